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

int64_t CharacterCount(std::string_view s) {
    int64_t n = 0;
    for (unsigned char c : s) n += !IsContinuationByte(c);
    return n;
}

size_t ByteOffsetOfCharacter(std::string_view s, int64_t chars) {
    if (chars <= 0) return 0;
    size_t i = 0;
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
