/*
 * Stateless text helpers of the splitting engine. The boundary finders work on byte offsets, and
 * the character-position forms convert the byte result with Text::CharacterCount.
 * MakeLineEndingsNative rewrites a block in place and carries a trailing CR into the next call
 * through its flag. Detecting and replacing the five typographic characters share one scan,
 * NextSmartQuote, which skips 64-byte stretches with vector compares before checking single bytes.
 * Chunk names join a cleaned base name with a number padded to three digits.
 */
#include "engine/modTextSplitUtils.h"

#include <algorithm>
#include <cstring>

#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"

namespace modTextSplitUtils {
namespace {

inline bool IsBoundaryWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns the first position at or after `cut` that is not a space, tab, CR or LF; a `cut` at the
// end comes back unchanged.
int64_t SkipBoundaryWhitespace(std::string_view text, int64_t cut) {
    const auto n = static_cast<int64_t>(text.size());
    while (cut < n && IsBoundaryWhitespace(text[cut])) ++cut;
    return cut;
}

// Converts a byte cut (or -1) on a character boundary to a character cut.
int64_t ToCharacterCut(std::string_view text, int64_t byteCut) {
    // -1 (no boundary) and 0 need no counting and map to themselves.
    if (byteCut <= 0) return byteCut;
    return Text::CharacterCount(text.substr(0, static_cast<size_t>(byteCut)));
}

}  // namespace

// ------------------------------------------------------------ line endings

size_t MakeLineEndingsNative(char* data, size_t size, bool& pendingCR) {
    // An empty block returns 0 and leaves `pendingCR` as it was.
    if (size == 0) return 0;
    size_t from = 0;
    if (pendingCR && data[0] == '\n') from = 1;  // the end of the CR LF that ended the last block
    pendingCR = false;
    const void* cr = std::memchr(data + from, '\r', size - from);
    if (cr == nullptr) {
        if (from > 0) std::memmove(data, data + from, size - from);
        return size - from;
    }
    // Nothing before the first CR changes but its place.
    const auto first = static_cast<size_t>(static_cast<const char*>(cr) - data);
    if (from > 0) std::memmove(data, data + from, first - from);
    // `to` is the write position. Each step writes one byte and reads one or two, so `to` never
    // passes `i` and the in-place rewrite only overwrites bytes already read.
    size_t to = first - from;
    for (size_t i = first; i < size; ++i) {
        if (data[i] != '\r') {
            data[to++] = data[i];
            continue;
        }
        // A CR LF pair and a lone CR each become one LF; for example, the 6 bytes a CR LF b CR c
        // become the 5 bytes a LF b LF c.
        data[to++] = '\n';
        if (i + 1 < size && data[i + 1] == '\n') {
            ++i;
        } else if (i + 1 == size) {
            pendingCR = true;
        }
    }
    return to;
}

// ------------------------------------------------------------ byte offsets

int64_t FindSentenceBoundaryBytes(std::string_view text) {
    // The cut falls after the last sentence mark and any white space after it; for example, "Hi.
    // Yo" gives 4.
    size_t mark = text.find_last_of(SentenceMarks);
    if (mark == std::string_view::npos) return -1;
    return SkipBoundaryWhitespace(text, static_cast<int64_t>(mark) + 1);
}

int64_t AdjustSentenceBoundaryBytes(std::string_view text, int64_t cut) {
    const auto n = static_cast<int64_t>(text.size());
    // Cuts at either end, or cuts not directly after a sentence mark, are returned as given.
    // Otherwise closing double quotes and then white space join the earlier piece: in "Done.\"
    // Next", a cut at 5 moves to 7.
    if (cut <= 0 || cut >= n) return cut;
    if (!IsSentenceMark(text[cut - 1])) return cut;
    while (cut < n && text[cut] == '"') ++cut;
    return SkipBoundaryWhitespace(text, cut);
}

int64_t FindParagraphBoundaryBytes(std::string_view text, bool blankLine) {
    if (blankLine) {
        // The cut falls after the second LF of the last blank line, so the blank line stays with
        // the earlier piece; for example, "a\n\nb" gives 3.
        size_t pos = text.rfind("\n\n");
        return pos == std::string_view::npos ? -1 : static_cast<int64_t>(pos) + 2;
    }
    size_t pos = text.rfind('\n');
    return pos == std::string_view::npos ? -1 : static_cast<int64_t>(pos) + 1;
}

int64_t FindSizeBoundaryBytes(std::string_view text, int64_t boundaryMode) {
    switch (boundaryMode) {
        case SplitBoundaryModes::NearestParagraph2: return FindParagraphBoundaryBytes(text, true);
        case SplitBoundaryModes::NearestParagraph1: return FindParagraphBoundaryBytes(text, false);
        case SplitBoundaryModes::NearestSentence: return FindSentenceBoundaryBytes(text);
        // A boundary mode outside the three codes finds no boundary.
        default: return -1;
    }
}

int64_t ByteOffsetForByteCount(std::string_view text, int64_t budget) {
    if (text.empty()) return 0;
    const auto n = static_cast<int64_t>(text.size());
    // A budget of zero or less still takes the first character whole, so each call advances by at
    // least one character, clamped to the text when that sequence is cut short.
    if (budget <= 0) return std::min<int64_t>(n, Text::Utf8SequenceLength(static_cast<unsigned char>(text[0])));
    if (budget >= n) return n;
    // A character that straddles the budget is taken whole.
    int64_t cut = budget;
    while (cut < n && Text::IsContinuationByte(static_cast<unsigned char>(text[cut]))) ++cut;
    return cut;
}

// ------------------------------------------------------ character positions

int64_t LastIndexOf(std::string_view text, std::string_view find) {
    // An empty needle, or one longer than the text, has no match.
    if (find.empty() || text.size() < find.size()) return -1;
    // Searches backwards from the last possible start, ignoring letter case, and skips starts that
    // fall inside a multi-byte character. The byte index of the match is then returned as a
    // character index.
    for (size_t i = text.size() - find.size() + 1; i-- > 0;) {
        if (Text::EqualsIgnoreCase(text.substr(i, find.size()), find) &&
            !Text::IsContinuationByte(static_cast<unsigned char>(text[i])))
            return Text::CharacterCount(text.substr(0, i));
    }
    return -1;
}

int64_t FindSentenceBoundary(std::string_view text) { return ToCharacterCut(text, FindSentenceBoundaryBytes(text)); }

int64_t AdjustSentenceBoundaryForTrailingQuoteAndWhitespace(std::string_view text, int64_t cut) {
    // The character cut is turned into a byte cut, adjusted there, and the byte shift is added
    // back.
    if (cut <= 0 || cut >= Text::CharacterCount(text)) return cut;
    const auto byteCut = static_cast<int64_t>(Text::ByteOffsetOfCharacter(text, cut));
    // Only ASCII characters are skipped, so bytes moved are characters moved.
    return cut + (AdjustSentenceBoundaryBytes(text, byteCut) - byteCut);
}

int64_t FindParagraphBoundary(std::string_view text, bool blankLine) {
    return ToCharacterCut(text, FindParagraphBoundaryBytes(text, blankLine));
}

int64_t FindSizeBoundary(std::string_view text, int64_t boundaryMode) {
    return ToCharacterCut(text, FindSizeBoundaryBytes(text, boundaryMode));
}

int64_t ByteLength(std::string_view text) { return static_cast<int64_t>(text.size()); }

int64_t CharacterIndexForByteCount(std::string_view text, int64_t budget) {
    return Text::CharacterCount(text.substr(0, static_cast<size_t>(ByteOffsetForByteCount(text, budget))));
}

// ---------------------------------------------------------------- progress

int64_t PercentFromBytes(int64_t done, int64_t total) {
    // With no total the result is 0. The ratio is clamped, so done beyond total gives 1000, and it
    // is truncated, so 1 of 3 gives 333.
    if (total <= 0) return 0;
    double q = static_cast<double>(done) / static_cast<double>(total);
    q = std::clamp(q, 0.0, 1.0);
    return static_cast<int64_t>(q * 1000.0);
}

// ----------------------------------------------------------- normalisation

namespace {
// Returns the replacement of the character starting at text[i] and its
// length in bytes, or nullptr when it is not one of the five.
inline const char* SmartQuoteAt(std::string_view text, size_t i, size_t& len) {
    // Each case checks that the rest of its sequence lies inside the text before reading it, and
    // sets `len` to the number of bytes the replacement covers.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '`') {
        len = 1;
        return "'";
    }
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB4) {
        len = 2;
        return "'";
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        const auto d = static_cast<unsigned char>(text[i + 2]);
        len = 3;
        if (d == 0x9C || d == 0x9D) return "\"";
        if (d == 0x94) return "-";
    }
    return nullptr;
}

// Whether a byte may end one of the five characters: the backtick (0x60)
// and the last bytes of the others (0xB4, 0x94, 0x9C, 0x9D) are rare in
// text, so they are looked for many bytes at a time and only a hit is
// looked at closely.
inline bool MayEndSmartQuote(unsigned char c) { return c == 0x60 || c == 0xB4 || c == 0x94 || c == 0x9C || c == 0x9D; }

// The start of the first 64-byte stretch of p[i, n) holding a byte that may
// end one of the five characters (or, `withCR`, a carriage return), or of
// the last bytes too few for a stretch. One source of generic vectors,
// built twice: for the baseline instruction set and for AVX2, which is used
// when the processor has it.
template <bool withCR>
__attribute__((always_inline)) inline size_t SkipPlainStretchesWith(const unsigned char* p, size_t i, size_t n) {
    // Two 32-byte vectors cover each 64-byte stretch. Each compare yields all-ones bytes where it
    // holds, so a nonzero word means a candidate lies in the stretch, and the loop stops at that
    // stretch's start.
    typedef unsigned char Bytes32 __attribute__((vector_size(32)));
    for (; i + 64 <= n; i += 64) {
        Bytes32 a, b;
        std::memcpy(&a, p + i, 32);
        std::memcpy(&b, p + i + 32, 32);
        // Masking off the lowest bit lets one compare match both 0x9C and 0x9D.
        Bytes32 hit = (a == 0x60) | (a == 0xB4) | (a == 0x94) | ((a & 0xFE) == 0x9C) | (b == 0x60) | (b == 0xB4) |
                      (b == 0x94) | ((b & 0xFE) == 0x9C);
        if constexpr (withCR) hit |= (a == '\r') | (b == '\r');
        uint64_t words[4];
        std::memcpy(words, &hit, 32);
        if ((words[0] | words[1] | words[2] | words[3]) != 0) break;
    }
    return i;
}
#if defined(__x86_64__)
template <bool withCR>
__attribute__((target("avx2"))) size_t SkipPlainStretchesAvx2(const unsigned char* p, size_t i, size_t n) {
    return SkipPlainStretchesWith<withCR>(p, i, n);
}
#endif
template <bool withCR>
size_t SkipPlainStretches(const unsigned char* p, size_t i, size_t n) {
#if defined(__x86_64__)
    // The processor check picks the AVX2 build at run time; on other targets only the baseline
    // build exists.
    if (System::ProcessorHasAvx2()) return SkipPlainStretchesAvx2<withCR>(p, i, n);
#endif
    return SkipPlainStretchesWith<withCR>(p, i, n);
}

// Index of the next of the five characters at or after `i`, or npos.
size_t NextSmartQuote(std::string_view text, size_t i, size_t& len, const char*& repl) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const size_t from = i;
    while (i < n) {
        // After each skip, up to 64 bytes are checked one by one before skipping again, so the
        // stretch where the vector scan stopped is searched in full.
        i = SkipPlainStretches<false>(p, i, n);
        const size_t stop = std::min(n, i + 64);
        for (; i < stop; ++i) {
            const unsigned char c = p[i];
            if (!MayEndSmartQuote(c)) continue;
            // The character that this byte ends; it must begin at or after `from`.
            const size_t back = c == 0x60 ? 0 : c == 0xB4 ? 1 : 2;
            if (i < from + back) continue;
            // The length check keeps only a character that ends at this byte, not a different
            // sequence that happens to begin `back` bytes earlier.
            if ((repl = SmartQuoteAt(text, i - back, len)) && len == back + 1) return i - back;
        }
    }
    return std::string_view::npos;
}
}  // namespace

bool HoldsLineEndingOrSmartQuoteToChange(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    // The bytes left after the vector skip are checked one by one, and the first candidate byte
    // returns at once without confirming a whole character.
    for (size_t i = SkipPlainStretches<true>(p, 0, text.size()); i < text.size(); ++i)
        if (p[i] == '\r' || MayEndSmartQuote(p[i])) return true;
    return false;
}

bool NeedsSmartQuoteNormalization(std::string_view text) {
    size_t len;
    const char* repl;
    return NextSmartQuote(text, 0, len, repl) != std::string_view::npos;
}

std::string NormalizeSmartQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    size_t len = 0;
    const char* repl = nullptr;
    // Copies the plain run before each match and then its replacement, resuming after the replaced
    // bytes. Text with no match comes out unchanged.
    for (size_t i; (i = NextSmartQuote(text, start, len, repl)) != std::string_view::npos;) {
        out.append(text.substr(start, i - start));
        out.append(repl);
        start = i + len;
    }
    out.append(text.substr(start));
    return out;
}

// ------------------------------------------------------------- chunk names

std::string FormatOutputFileName(std::string_view baseName, int64_t number, int64_t namingMode) {
    // The magnitude is taken in unsigned arithmetic, so negating the smallest int64 value does not
    // overflow.
    const bool negative = number < 0;
    const auto magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    std::string digits = std::to_string(magnitude);
    // Numbers are zero-padded to at least three digits: 7 gives "007", 1234 stays "1234", and -7
    // gives "-007".
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    if (negative) digits.insert(0, 1, '-');
    std::string name;
    // Any naming mode other than NumberBeforeName puts the number after the name: ("Book", 7, 0)
    // gives "Book - 007.txt".
    if (namingMode == NamingModes::NumberBeforeName) {
        name.append(digits).append(" - ").append(baseName);
    } else {
        name.append(baseName).append(" - ").append(digits);
    }
    name.append(".txt");
    return name;
}

FolderItem BuildOutputFolderItem(std::string_view baseName, int64_t number, int64_t namingMode,
                                 const FolderItem& folder) {
    // The window always cleans the base name; the engine still never lets
    // one name a file outside the output folder.
    if (baseName.find('/') != std::string_view::npos || baseName.find('\0') != std::string_view::npos)
        throw RuntimeException("The base name \"" + std::string(baseName.substr(0, baseName.find('\0'))) +
                               "\" holds a character that file names cannot hold.");
    return folder.Child(FormatOutputFileName(baseName, number, namingMode));
}

std::string SanitizeBaseName(std::string_view baseName) {
    std::string name(Text::Trim(baseName));
    // A name that is empty after trimming becomes "Chunk". Otherwise each of the nine listed
    // characters becomes '_', so "a:b?" gives "a_b_".
    if (name.empty()) return "Chunk";
    constexpr std::string_view kUnsafe = "\\/:*?<>|\"";
    for (char& c : name)
        if (kUnsafe.find(c) != std::string_view::npos) c = '_';
    return name;
}

std::string BaseNameFromFile(const std::optional<FolderItem>& file) {
    if (!file) return "Chunk";
    std::string name = file->Name();
    // Only the last extension is removed, and a dot at position 0 is kept. So ".txt" stays ".txt",
    // and "a.b.txt" gives "a.b".
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return SanitizeBaseName(name);
}

// --------------------------------------------------------------- self-test

bool RunSentenceBoundaryRegressionTests(std::string& report) {
    struct Case {
        const char* name;
        const char* input;
        const char* expected;
    };
    // Each input marks the proposed cut with '|', which is removed before adjusting. The expected
    // text is what lies before the adjusted cut.
    static constexpr Case kCases[] = {
        {"trailing_quote_stays_with_sentence", "He said.|\" Next", "He said.\" "},
        {"leading_quote_stays_with_next_sentence", "Done. |\"Next", "Done. "},
        {"space_after_punctuation_stays_with_sentence", "Done.| Next", "Done. "},
        {"no_punctuation_no_adjustment", "Alpha |\"beta", "Alpha "},
        {"punctuation_quote_then_space_stays_with_sentence", "Done.|\" Next", "Done.\" "},
    };
    constexpr int kCaseCount = static_cast<int>(std::size(kCases));

    report.clear();
    std::string failures;
    int failed = 0;
    for (const Case& c : kCases) {
        std::string_view input = c.input;
        size_t marker = input.find('|');
        if (marker == std::string_view::npos) {
            failures.append("FAIL ").append(c.name).append(": missing boundary marker").append(EndOfLine);
            ++failed;
            continue;
        }
        // The cut is the character count before the marker, so the marker takes no position in the
        // text being tested.
        int64_t cut = Text::CharacterCount(input.substr(0, marker));
        std::string text;
        for (char ch : input)
            if (ch != '|') text.push_back(ch);
        cut = AdjustSentenceBoundaryForTrailingQuoteAndWhitespace(text, cut);
        std::string taken = text.substr(0, Text::ByteOffsetOfCharacter(text, cut));
        if (!Text::EqualsIgnoreCase(taken, c.expected)) {
            failures.append("FAIL ").append(c.name).append(": expected [").append(c.expected);
            failures.append("] got [").append(taken).append("]").append(EndOfLine);
            ++failed;
        }
    }
    // A failing report states the failure count out of all cases, followed by one line for each
    // failed case.
    if (failed > 0) {
        report = "FAIL sentence boundary regression tests (" + std::to_string(failed) + "/" +
                 std::to_string(kCaseCount) + " failed)" + std::string(EndOfLine) + failures;
        return false;
    }
    report =
        "PASS sentence boundary regression tests (" + std::to_string(kCaseCount) + " cases)" + std::string(EndOfLine);
    return true;
}

}  // namespace modTextSplitUtils
