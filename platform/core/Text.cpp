#include "platform/core/Text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/core/RuntimeException.h"

namespace Text {
namespace {
inline bool IsTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

std::string_view TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && IsTrimSpace(s[b])) ++b;
    return s.substr(b);
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    size_t e = s.size();
    while (e > 0 && IsTrimSpace(s[e - 1])) --e;
    return s.substr(0, e);
}

bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return IsTrimSpace(c); });
}

int64_t ToInteger(std::string_view s) {
    std::string_view digits = s;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    const bool allDigits =
        !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!allDigits) throw RuntimeException("\"" + std::string(s) + "\" is not a whole number.");
    // Parsed with its sign so that the most negative value fits.
    std::string text = negative ? "-" : "";
    text.append(digits);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw RuntimeException("\"" + std::string(s) + "\" is too large a number.");
    return value;
}

namespace {
// Characters are counted as the bytes that are not continuation bytes
// (10xxxxxx). The counting never calls a population count: the baseline
// x86-64 instruction set has none, and the library's stand-in for it would
// cost more than the rest of the loop.
#ifdef __SSE2__
// 0xFF in each lane whose byte is a continuation byte: as signed bytes,
// they are the ones below -64.
inline __m128i ContinuationLanes(const char* p) {
    return _mm_cmplt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(-64));
}
// The sum of the sixteen byte lanes.
inline int64_t SumOfLanes(__m128i lanes) {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}
// Continuation bytes among the kStretch at p.
constexpr size_t kStretch = 64;
inline int64_t ContinuationBytesInStretch(const char* p) {
    const __m128i minus = _mm_add_epi8(_mm_add_epi8(ContinuationLanes(p), ContinuationLanes(p + 16)),
                                       _mm_add_epi8(ContinuationLanes(p + 32), ContinuationLanes(p + 48)));
    return SumOfLanes(_mm_sub_epi8(_mm_setzero_si128(), minus));
}
#else
// Continuation bytes among the kStretch at p, summed by one multiplication.
constexpr size_t kStretch = 8;
inline int64_t ContinuationBytesInStretch(const char* p) {
    uint64_t w;
    __builtin_memcpy(&w, p, 8);
    const uint64_t marks = (w & ~(w << 1) & 0x8080808080808080ULL) >> 7;
    return static_cast<int64_t>((marks * 0x0101010101010101ULL) >> 56);
}
#endif
}  // namespace

size_t IncompleteTailLength(std::string_view s) {
    size_t back = 0;
    while (back < s.size() && back < 3 && IsContinuationByte(static_cast<unsigned char>(s[s.size() - 1 - back])))
        ++back;
    if (back == s.size()) return 0;
    const auto lead = static_cast<unsigned char>(s[s.size() - 1 - back]);
    if (lead < 0xC0) return 0;
    return static_cast<size_t>(Utf8SequenceLength(lead)) > back + 1 ? back + 1 : 0;
}

int64_t CharacterCount(std::string_view s) {
    const char* p = s.data();
    const size_t n = s.size();
    size_t i = 0;
    int64_t continuation = 0;
#ifdef __SSE2__
    while (i + 16 <= n) {
        // Up to 255 blocks are counted in the byte lanes before they overflow.
        const size_t end = i + 16 * std::min<size_t>((n - i) / 16, 255);
        __m128i minus = _mm_setzero_si128();
        for (; i < end; i += 16) minus = _mm_add_epi8(minus, ContinuationLanes(p + i));
        continuation += SumOfLanes(_mm_sub_epi8(_mm_setzero_si128(), minus));
    }
#else
    for (; i + kStretch <= n; i += kStretch) continuation += ContinuationBytesInStretch(p + i);
#endif
    for (; i < n; ++i) continuation += IsContinuationByte(static_cast<unsigned char>(p[i]));
    return static_cast<int64_t>(n) - continuation;
}

size_t AdvanceCharacters(std::string_view s, size_t from, int64_t& chars) {
    const char* p = s.data();
    const size_t n = s.size();
    size_t i = std::min(from, n);
    // Whole stretches while they begin no more characters than are to be
    // passed: the place wanted, a character's start, lies beyond them.
    while (i + kStretch <= n) {
        const int64_t starts = static_cast<int64_t>(kStretch) - ContinuationBytesInStretch(p + i);
        if (starts > chars) break;
        chars -= starts;
        i += kStretch;
    }
    for (; i < n; ++i) {
        if (IsContinuationByte(static_cast<unsigned char>(p[i]))) continue;
        if (chars <= 0) return i;
        --chars;
    }
    return n;
}

size_t ByteOffsetOfCharacter(std::string_view s, int64_t chars) {
    if (chars <= 0) return 0;
    return AdvanceCharacters(s, 0, chars);
}

namespace {
// The simple lower case of a code point from U+00C0 to U+047F, where it has
// one of two bytes as well; otherwise the code point itself.
char32_t LowerOfTwoByteLetter(char32_t cp) {
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;  // Latin-1
    if (cp == 0x130) return cp;                                    // dotted capital I lowers to a one-byte "i"
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp | 1;
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp & 1) ? cp + 1 : cp;
    if (cp == 0x178) return 0xFF;
    if (cp == 0x386) return 0x3AC;
    if (cp >= 0x388 && cp <= 0x38A) return cp + 0x25;
    if (cp == 0x38C) return 0x3CC;
    if (cp == 0x38E || cp == 0x38F) return cp + 0x3F;
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 0x20;  // Greek
    if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;                 // Cyrillic
    if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
    if (cp >= 0x460 && cp <= 0x47F) return cp | 1;
    return cp;
}
}  // namespace

void LowerInPlace(std::string& s) {
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            s[i] = AsciiLower(s[i]);
            ++i;
            continue;
        }
        if (c >= 0xC3 && c <= 0xD1 && i + 1 < n && IsContinuationByte(static_cast<unsigned char>(s[i + 1]))) {
            const char32_t cp = (static_cast<char32_t>(c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            const char32_t lower = LowerOfTwoByteLetter(cp);
            if (lower != cp) {
                s[i] = static_cast<char>(0xC0 | (lower >> 6));
                s[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
            }
            i += 2;
            continue;
        }
        ++i;
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && EqualsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace Text
