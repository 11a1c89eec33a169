#pragma once
// Text encodings: strict UTF-8 validity and conversion of Windows-1252 and
// ISO-8859-1 to UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace Encodings {

// The UTF-8 byte-order mark. At the very start of a file it is the file's
// signature, not its text.
inline constexpr std::string_view UTF8ByteOrderMark = "\xEF\xBB\xBF";
// The bytes of a byte-order mark that `start` (a file's first bytes) opens
// with: 3 or 0.
inline size_t ByteOrderMarkLength(std::string_view start) {
    return start.substr(0, UTF8ByteOrderMark.size()) == UTF8ByteOrderMark ? UTF8ByteOrderMark.size() : 0;
}

// Strict UTF-8 test (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUTF8(std::string_view bytes);

// Validates UTF-8 fed in pieces of any size.
class UTF8Validator {
public:
    // Feeds the next bytes; returns False once the data is known to be invalid.
    bool Feed(std::string_view bytes);
    // True when everything fed so far is complete, valid UTF-8.
    bool Finish() const { return mValid && mPending == 0; }
    bool Valid() const { return mValid; }

private:
    bool mValid = true;
    int mPending = 0;           // continuation bytes still expected
    unsigned char mLow = 0x80;  // allowed range of the next continuation byte
    unsigned char mHigh = 0xBF;
};

// Windows-1252: five byte values (0x81, 0x8D, 0x8F, 0x90, 0x9D) are undefined.
bool IsDefinedInWindows1252(unsigned char byte);
// The code point of a byte in Windows-1252 (0 for undefined bytes).
char32_t Windows1252CodePoint(unsigned char byte);

// Appends the UTF-8 form of a code point.
void AppendUTF8(std::string& out, char32_t cp);

// Converts whole texts; raises RuntimeException when a byte has no mapping.
std::string ConvertWindows1252ToUTF8(std::string_view bytes);
std::string ConvertLatin1ToUTF8(std::string_view bytes);

}  // namespace Encodings
