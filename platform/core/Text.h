#pragma once
// Text helpers shared by the whole program. Text is UTF-8 in std::string;
// a character is a Unicode code point.
#include <cstdint>
#include <string>
#include <string_view>

namespace Text {

// The program's one trim: removes spaces, tabs, line feeds, carriage
// returns, vertical tabs and form feeds at both ends.
std::string_view Trim(std::string_view s);
std::string_view TrimLeft(std::string_view s);
bool IsBlank(std::string_view s);

// The whole number written in `s`: an optional sign and ASCII digits, and
// nothing else (no blanks, separators, decimal point, exponent or base
// prefix), within 64 bits. Raises RuntimeException for any other text; the
// caller trims first when blanks around the number are to be allowed.
int64_t ToInteger(std::string_view s);

// Number of bytes of the UTF-8 sequence that starts with `lead`
// (1 for ASCII and for stray continuation bytes).
inline int Utf8SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}
inline bool IsContinuationByte(unsigned char b) { return (b & 0xC0) == 0x80; }

// Bytes at the end of the text that begin a character whose other bytes
// are not there yet (0 when the text ends on a whole character).
size_t IncompleteTailLength(std::string_view s);

// Number of characters (code points) in UTF-8 text.
int64_t CharacterCount(std::string_view s);
// Byte offset just after the first `chars` characters (clamped to the text).
size_t ByteOffsetOfCharacter(std::string_view s, int64_t chars);
// Moves from byte offset `from` (a character's start) over `chars`
// characters, or to the end of the text when it holds fewer, and returns
// the byte offset reached; `chars` is left with the number not passed (0
// when all were). A count can thus be resumed as more text arrives.
size_t AdvanceCharacters(std::string_view s, size_t from, int64_t& chars);

// Lower-cases the letters whose lower case takes as many bytes: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic. Every other character is
// left as it is, so byte positions stay aligned with the original text.
void LowerInPlace(std::string& s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix);

}  // namespace Text
