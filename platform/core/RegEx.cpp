#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/core/RegEx.h"

#include <pcre2.h>

#include "platform/core/RuntimeException.h"
#include "platform/core/Text.h"

namespace {

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
}

// JIT stack: starts small, grows on demand up to this size.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 4 * 1024 * 1024;

}  // namespace

struct RegEx::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_jit_stack* jitStack = nullptr;

    ~Impl() {
        if (data) pcre2_match_data_free(data);
        if (jitStack) pcre2_jit_stack_free(jitStack);
        if (context) pcre2_match_context_free(context);
        if (code) pcre2_code_free(code);
    }
};

RegEx::RegEx(std::unique_ptr<Impl> impl, std::string pattern) : mImpl(std::move(impl)), mPattern(std::move(pattern)) {}
RegEx::RegEx(RegEx&& other) noexcept = default;
RegEx& RegEx::operator=(RegEx&& other) noexcept = default;
RegEx::~RegEx() = default;

RegEx RegEx::Compile(std::string_view pattern) {
    // UTF mode; bytes of a subject that are not valid UTF-8 simply never
    // match; "\C" (one byte, which could split a character) is refused.
    // Letter case is ignored, as in every other search of the program;
    // "(?-i)" in a pattern makes it count.
    return CompileWithOptions(pattern, PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C | PCRE2_CASELESS);
}

RegEx RegEx::CompileCaselessLiteral(std::string_view text) {
    // In UTF mode caseless matching follows Unicode's case folding for every
    // character beyond ASCII (and K, S with the Kelvin and long s signs).
    // PCRE2_UCP, which only changes \d, \w and the like, cannot be given
    // with PCRE2_LITERAL and is not needed for a literal.
    return CompileWithOptions(text, PCRE2_LITERAL | PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF);
}

RegEx RegEx::CompileWithOptions(std::string_view pattern, uint32_t options) {
    auto impl = std::make_unique<Impl>();
    int error = 0;
    PCRE2_SIZE offset = 0;
    impl->code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, nullptr);
    if (!impl->code) {
        std::string where;
        if (offset >= pattern.size()) {
            where = "at the end of the pattern";
        } else {
            where = "at character " + std::to_string(Text::CharacterCount(pattern.substr(0, offset)) + 1);
        }
        throw RuntimeException("Invalid regular expression: " + ErrorText(error) + " (" + where + ").");
    }

    impl->context = pcre2_match_context_create(nullptr);
    impl->data = pcre2_match_data_create(1, nullptr);
    if (!impl->context || !impl->data) throw RuntimeException("Not enough memory for the regular expression.");
    pcre2_set_match_limit(impl->context, kMatchLimit);
    pcre2_set_depth_limit(impl->context, kDepthLimit);
    pcre2_set_heap_limit(impl->context, kHeapLimitKiB);

    // The JIT is an optimisation: where it is not available (or refuses this
    // pattern) the interpreter runs under the same limits.
    if (pcre2_jit_compile(impl->code, PCRE2_JIT_COMPLETE) == 0) {
        impl->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        if (impl->jitStack) pcre2_jit_stack_assign(impl->context, nullptr, impl->jitStack);
    }
    return RegEx(std::move(impl), std::string(pattern));
}

bool RegEx::Search(std::string_view subject) { return Match(subject, 0, 0) >= 0; }

bool RegEx::Find(std::string_view subject, size_t start, size_t& matchBegin, size_t& matchEnd) {
    if (Match(subject, start, 0) < 0) return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(mImpl->data);
    matchBegin = ovector[0];
    matchEnd = ovector[1];
    return true;
}

RegEx::AnchoredMatch RegEx::MatchAt(std::string_view subject, size_t start, size_t& matchEnd) {
    const int rc = Match(subject, start, PCRE2_ANCHORED | PCRE2_PARTIAL_HARD);
    if (rc == PCRE2_ERROR_PARTIAL) return AnchoredMatch::Partial;
    if (rc < 0) return AnchoredMatch::No;
    matchEnd = pcre2_get_ovector_pointer(mImpl->data)[1];
    return AnchoredMatch::Yes;
}

int RegEx::Match(std::string_view subject, size_t start, uint32_t options) {
    const int rc = pcre2_match(mImpl->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                               options, mImpl->data, mImpl->context);
    if (rc >= 0 || rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) return rc;
    switch (rc) {
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_JIT_STACKLIMIT:
        case PCRE2_ERROR_NOMEMORY:
            throw RuntimeException("The regular expression \"" + mPattern +
                                   "\" was stopped because it needed too much work on one text (" + ErrorText(rc) +
                                   ").");
        default: throw RuntimeException("The regular expression \"" + mPattern + "\" failed: " + ErrorText(rc) + ".");
    }
}
