#include "platform/core/Text.h"

#include <algorithm>

namespace Text {
namespace {
inline bool IsTrimSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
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
    return std::all_of(s.begin(), s.end(), IsTrimSpace);
}

namespace {
// Number of characters that begin in the eight bytes at p (bytes that are
// not 10xxxxxx continuation bytes).
inline int CharactersInWord(const char* p) {
    uint64_t w;
    __builtin_memcpy(&w, p, 8);
    const uint64_t continuation = w & ~(w << 1) & 0x8080808080808080ULL;
    return 8 - __builtin_popcountll(continuation);
}
}  // namespace

int64_t CharacterCount(std::string_view s) {
    int64_t n = 0;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) n += CharactersInWord(s.data() + i);
    for (; i < s.size(); ++i) n += !IsContinuationByte(static_cast<unsigned char>(s[i]));
    return n;
}

size_t ByteOffsetOfCharacter(std::string_view s, int64_t chars) {
    if (chars <= 0) return 0;
    size_t i = 0;
    // Whole words while they cannot hold the last character wanted, so the
    // cut always lands after a character's last byte.
    while (i + 8 <= s.size() && chars > 8) {
        chars -= CharactersInWord(s.data() + i);
        i += 8;
        while (i < s.size() && IsContinuationByte(static_cast<unsigned char>(s[i]))) ++i;
    }
    while (i < s.size() && chars > 0) {
        i += 1;
        while (i < s.size() && IsContinuationByte(static_cast<unsigned char>(s[i]))) ++i;
        --chars;
    }
    return i;
}

void AsciiLowerInPlace(std::string& s) {
    for (char& c : s) c = AsciiLower(c);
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
