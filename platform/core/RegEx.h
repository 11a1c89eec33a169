#pragma once
// Regular expressions (PCRE2, 8-bit, UTF mode). One compile function serves
// both the window, which checks a pattern the user typed and shows the
// message of a refused one, and the worker, which searches with it.
//
// Every search runs under match, depth and heap limits, so a pattern that
// would backtrack for hours fails with RuntimeException instead of hanging
// the job. The compiled pattern is JIT-compiled when the library can.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class RegEx {
public:
    // Work allowed for one search before it is stopped.
    static constexpr uint32_t kMatchLimit = 10'000'000;
    static constexpr uint32_t kDepthLimit = 250'000;
    static constexpr uint32_t kHeapLimitKiB = 32 * 1024;

    // Compiles `pattern` (UTF-8, UTF mode; letter case is ignored unless the
    // pattern says "(?-i)"). Raises RuntimeException with a message for the
    // user when the pattern is not valid.
    static RegEx Compile(std::string_view pattern);

    // Compiles `text` as a literal (no character in it is special) that
    // matches without regard to letter case in every script: Unicode's
    // case folding, one character for one, so "ȘCOALA" finds "școala" and
    // "ΟΔΟΣ" finds "οδος". An occurrence may take more or fewer bytes than
    // `text` (the Kelvin sign matches "k").
    static RegEx CompileCaselessLiteral(std::string_view text);

    RegEx(RegEx&& other) noexcept;
    RegEx& operator=(RegEx&& other) noexcept;
    RegEx(const RegEx&) = delete;
    RegEx& operator=(const RegEx&) = delete;
    ~RegEx();

    const std::string& Pattern() const { return mPattern; }

    // True when the pattern matches somewhere in `subject`. Bytes that are
    // not valid UTF-8 never match but do not fail the search. Raises
    // RuntimeException when a limit is hit or the search fails otherwise.
    // One object serves one thread at a time (it owns its match buffers).
    bool Search(std::string_view subject);

    // The first match that begins at or after byte `start` (a character
    // boundary): True with its byte range in the subject, False when there
    // is none. Raises like Search.
    bool Find(std::string_view subject, size_t start, size_t& matchBegin, size_t& matchEnd);

    // Whether a match begins exactly at byte `start`. Partial: the subject
    // ends before it can tell, all of it from `start` on being the start of
    // a possible match. On Yes, `matchEnd` is where the match ends.
    enum class AnchoredMatch { No, Partial, Yes };
    AnchoredMatch MatchAt(std::string_view subject, size_t start, size_t& matchEnd);

private:
    struct Impl;
    static RegEx CompileWithOptions(std::string_view pattern, uint32_t options);
    // Runs one match; returns PCRE2's result after turning failures into
    // RuntimeException.
    int Match(std::string_view subject, size_t start, uint32_t options);
    explicit RegEx(std::unique_ptr<Impl> impl, std::string pattern);
    std::unique_ptr<Impl> mImpl;
    std::string mPattern;
};
