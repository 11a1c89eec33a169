#pragma once
// Text encodings: strict UTF-8 validity and conversion of Windows-1252 and
// ISO-8859-1 to UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace Encodings {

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
