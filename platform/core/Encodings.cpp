/*
 * Checks UTF-8 and converts Windows-1252 and Latin-1 text to UTF-8. UTF8Validator is a small state
 * machine: between Feed calls it keeps how many continuation bytes are still owed and the allowed
 * range of the next one, so a character split across two pieces is still checked. IsValidUTF8 runs
 * it over one whole buffer. Both converters map each input byte to a code point and pass it to
 * AppendUTF8. Only the Windows-1252 converter can throw, because five of its bytes are undefined.
 */
#include "platform/core/Encodings.h"

#include "platform/core/RuntimeException.h"

namespace Encodings {

bool UTF8Validator::Feed(std::string_view bytes) {
    // Once a byte has been rejected the state stays invalid, and every later Feed returns false
    // without reading its input.
    if (!mValid) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // mPending is 0 only at a character boundary, so the ASCII fast path never skips a
        // continuation byte that an earlier piece still owes.
        if (mPending == 0) {
            // Fast path over ASCII, eight bytes at a time.
            while (end - p >= 8) {
                uint64_t word;
                // memcpy avoids an unaligned load. The mask tests the top bit of all eight bytes
                // at once, so "abcdefgh" is skipped in one step, while any byte of 0x80 or more
                // drops to byte-by-byte handling.
                __builtin_memcpy(&word, p, 8);
                if (word & 0x8080808080808080ULL) break;
                p += 8;
            }
            // The input ended exactly on a character boundary.
            if (p >= end) break;
            unsigned char c = *p++;
            // Any other byte must be a lead byte. For E0, ED, F0 and F4 the lead narrows the range
            // of the first continuation byte, which keeps out overlong forms, surrogates and
            // values above U+10FFFF. C0, C1, F5 to FF and stray continuation bytes reach the final
            // else.
            if (c < 0x80) continue;
            // One row per kind of lead byte: the table reads better than the formatter's layout.
            // clang-format off
            if (c >= 0xC2 && c <= 0xDF) { mPending = 1; mLow = 0x80; mHigh = 0xBF; }
            else if (c == 0xE0) { mPending = 2; mLow = 0xA0; mHigh = 0xBF; }
            else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) { mPending = 2; mLow = 0x80; mHigh = 0xBF; }
            else if (c == 0xED) { mPending = 2; mLow = 0x80; mHigh = 0x9F; }  // no surrogates
            else if (c == 0xF0) { mPending = 3; mLow = 0x90; mHigh = 0xBF; }
            else if (c >= 0xF1 && c <= 0xF3) { mPending = 3; mLow = 0x80; mHigh = 0xBF; }
            else if (c == 0xF4) { mPending = 3; mLow = 0x80; mHigh = 0x8F; }
            else { mValid = false; return false; }
            // clang-format on
        } else {
            unsigned char c = *p++;
            // For example, E0 followed by 0x80 fails here because mLow is 0xA0, which rejects an
            // overlong three-byte form.
            if (c < mLow || c > mHigh) {
                mValid = false;
                return false;
            }
            --mPending;
            // Only the first continuation byte has a narrowed range, so the later ones go back to
            // 80..BF.
            mLow = 0x80;
            mHigh = 0xBF;
        }
    }
    // True means nothing invalid has been seen yet. A truncated final character leaves mPending
    // above 0, and only Finish reports that.
    return true;
}

bool IsValidUTF8(std::string_view bytes) {
    UTF8Validator v;
    // The result of Feed can be ignored because Finish already reports both a rejected byte and an
    // unfinished last character.
    v.Feed(bytes);
    return v.Finish();
}

namespace {
// Windows-1252 0x80..0x9F; 0 marks the five undefined bytes.
// clang-format off
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// clang-format on
}  // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
    // Bytes 0x80..0x9F come from the table, where undefined bytes give 0. Every other byte maps to
    // its own value, the same as in Latin-1.
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return byte;
}

// Byte 0 needs its own test because its code point, 0, is also the table's mark for an undefined
// byte.
bool IsDefinedInWindows1252(unsigned char byte) { return byte == 0 || Windows1252CodePoint(byte) != 0; }

// Uses 1 to 4 bytes depending on the size of cp. For example, 0xE9 is below 0x800, so it becomes
// 0xC0|(0xE9>>6)=0xC3 followed by 0x80|(0xE9&0x3F)=0xA9.
void AppendUTF8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string ConvertWindows1252ToUTF8(std::string_view bytes) {
    std::string out;
    // Each input byte yields at least one output byte. The extra eighth is room for multi-byte
    // characters, and the string grows if more is needed.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        // The message gives the byte as two uppercase hex digits taken from its high and low
        // nibbles. For example, 0x81 becomes "81".
        if (!IsDefinedInWindows1252(b))
            throw RuntimeException("The text is not valid Windows-1252: byte 0x" +
                                   std::string(1, "0123456789ABCDEF"[b >> 4]) +
                                   std::string(1, "0123456789ABCDEF"[b & 15]) + " is undefined.");
        AppendUTF8(out, Windows1252CodePoint(b));
    }
    return out;
}

std::string ConvertLatin1ToUTF8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // Every Latin-1 byte equals its code point, so this never fails. Bytes of 0x80 and above
    // become two bytes each.
    for (char ch : bytes) AppendUTF8(out, static_cast<unsigned char>(ch));
    return out;
}

}  // namespace Encodings
