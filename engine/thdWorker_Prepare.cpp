// Input preparation: the split methods read UTF-8 text in which curly double
// quotes, em dashes, backticks and acute accents have been made plain. A
// file that already is such text is read as it is; any other is converted
// into a temporary copy. The file is streamed twice at most (examine, then
// convert), so memory stays bounded whatever its size.
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>
#include <string>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/Encodings.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

namespace {

struct InputFacts {
    bool validUTF8 = true;
    bool needsNormalization = false;
    bool allDefinedIn1252 = true;
};

constexpr std::array<bool, 256> MakeUndefined1252() {
    std::array<bool, 256> t{};
    t[0x81] = t[0x8D] = t[0x8F] = t[0x90] = t[0x9D] = true;
    return t;
}
constexpr std::array<bool, 256> kUndefined1252 = MakeUndefined1252();

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;

inline uint64_t Load8(const unsigned char* p) {
    uint64_t w;
    __builtin_memcpy(&w, p, 8);
    return w;
}
inline bool HasBacktick(uint64_t w) {
    const uint64_t x = w ^ (kOnes * '`');
    return ((x - kOnes) & ~x & kHigh) != 0;
}

#if defined(__x86_64__)
// UTF-8 validation of whole 128-byte stretches, 32 bytes at a time, after
// the lookup method of Keiser and Lemire: each byte is checked with the
// byte before it by three table lookups on nibbles, and the bytes that must
// continue a three- or four-byte character by compares on the bytes two
// and three before it, so no branch depends on where the multi-byte
// characters are. The instructions (AVX2) are not in the baseline
// instruction set; they are asked of the processor at run time, and
// without them the byte-by-byte check does all of it.
namespace validation {

constexpr char kTooShort = 1 << 0;      // a lead not followed by a continuation
constexpr char kTooLong = 1 << 1;       // a continuation after an ASCII byte
constexpr char kOverlong3 = 1 << 2;     // E0 80..9F
constexpr char kTooLarge = 1 << 3;      // F4 90..BF, F5..FF 90..BF
constexpr char kSurrogate = 1 << 4;     // ED A0..BF
constexpr char kOverlong2 = 1 << 5;     // C0, C1
constexpr char kTooLarge1000 = 1 << 6;  // F5..FF 80..8F
constexpr char kOverlong4 = 1 << 6;     // F0 80..8F
constexpr char kTwoConts = -128;        // a continuation after a continuation (bit 7)
constexpr char kCarry = kTooShort | kTooLong | kTwoConts;

#define PARCELOR_AVX2 __attribute__((target("avx2")))

// A table of sixteen entries, once for each half of the register.
PARCELOR_AVX2 inline __m256i Table(char t0, char t1, char t2, char t3, char t4, char t5, char t6, char t7, char t8,
                                   char t9, char t10, char t11, char t12, char t13, char t14, char t15) {
    return _mm256_setr_epi8(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t0, t1, t2, t3, t4,
                            t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15);
}

struct Tables {
    __m256i byte1High, byte1Low, byte2High;
};

PARCELOR_AVX2 inline __m256i HighNibbles(__m256i v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The bytes `in` shifted by `k` (1 to 3) places, the last of `prev` first.
template <int k>
PARCELOR_AVX2 inline __m256i Before(__m256i in, __m256i prev) {
    return _mm256_alignr_epi8(in, _mm256_permute2x128_si256(prev, in, 0x21), 16 - k);
}

// The error bits of the 32 bytes `in` that follow `prev`.
PARCELOR_AVX2 inline __m256i CheckBytes(__m256i in, __m256i prev, const Tables& t) {
    const __m256i prev1 = Before<1>(in, prev);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(t.byte1High, HighNibbles(prev1)),
                         _mm256_shuffle_epi8(t.byte1Low, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(t.byte2High, HighNibbles(in)));
    const __m256i mustContinue = _mm256_and_si256(
        _mm256_or_si256(_mm256_subs_epu8(Before<2>(in, prev), _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80))),
                        _mm256_subs_epu8(Before<3>(in, prev), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)))),
        _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(mustContinue, special);
}

// Non-zero where a character that begins in `in` goes on past its end.
PARCELOR_AVX2 inline __m256i Incomplete(__m256i in) {
    const __m256i last = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                                          static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    return _mm256_subs_epu8(in, last);
}

// Non-zero where a byte may end a multi-byte character the normalisation
// replaces (B4, 94, 9C or 9D); rare enough in most text to look closer
// only then.
PARCELOR_AVX2 inline __m256i MaybeReplaced(__m256i in) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(in, _mm256_set1_epi8(static_cast<char>(0xB4))),
                                           _mm256_cmpeq_epi8(in, _mm256_set1_epi8(static_cast<char>(0x94)))),
                           _mm256_cmpeq_epi8(_mm256_and_si256(in, _mm256_set1_epi8(static_cast<char>(0xFE))),
                                             _mm256_set1_epi8(static_cast<char>(0x9C))));
}

// Non-zero where a byte ends C2 B4 (acute accent), E2 80 9C or E2 80 9D
// (curly double quotes) or E2 80 94 (em dash). In valid UTF-8 these bytes
// in a row are always those characters.
PARCELOR_AVX2 inline __m256i Replaced(__m256i in, __m256i prev) {
    const __m256i prev1 = Before<1>(in, prev);
    const __m256i acute = _mm256_and_si256(_mm256_cmpeq_epi8(prev1, _mm256_set1_epi8(static_cast<char>(0xC2))),
                                           _mm256_cmpeq_epi8(in, _mm256_set1_epi8(static_cast<char>(0xB4))));
    const __m256i e280 =
        _mm256_and_si256(_mm256_cmpeq_epi8(Before<2>(in, prev), _mm256_set1_epi8(static_cast<char>(0xE2))),
                         _mm256_cmpeq_epi8(prev1, _mm256_set1_epi8(static_cast<char>(0x80))));
    const __m256i third =
        _mm256_or_si256(_mm256_cmpeq_epi8(in, _mm256_set1_epi8(static_cast<char>(0x94))),
                        _mm256_cmpeq_epi8(_mm256_and_si256(in, _mm256_set1_epi8(static_cast<char>(0xFE))),
                                          _mm256_set1_epi8(static_cast<char>(0x9C))));
    return _mm256_or_si256(acute, _mm256_and_si256(e280, third));
}

PARCELOR_AVX2 inline bool AnySet(__m256i v) { return !_mm256_testz_si256(v, v); }

// Checks p[0, n) from the start in whole 128-byte stretches for as long as
// they are valid UTF-8, setting `replaced` when they hold one of the
// characters the normalisation replaces. Returns the start of a character
// before which every byte is valid: the byte-by-byte check goes on from
// there, with the last bytes and with a stretch found wrong, where it pins
// the fault down.
PARCELOR_AVX2 size_t ValidStretchesAvx2(const unsigned char* p, size_t n, bool& replaced) {
    constexpr char kLarge = kTooLarge | kTooLarge1000;
    const Tables t{
        Table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts, kTwoConts,
              kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
              kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),
        Table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
              kCarry | kLarge, kCarry | kLarge, kCarry | kLarge, kCarry | kLarge, kCarry | kLarge, kCarry | kLarge,
              kCarry | kLarge, kCarry | kLarge, kCarry | kLarge | kSurrogate, kCarry | kLarge, kCarry | kLarge),
        Table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
              kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
              kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
              kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
              kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort, kTooShort)};
    const __m256i backtick = _mm256_set1_epi8('`');
    __m256i prev = _mm256_setzero_si256();
    __m256i prevIncomplete = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 64));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 96));
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        __m256i error;
        if (_mm256_movemask_epi8(any) == 0) {
            // Plain ASCII: only a character left open before it is wrong.
            error = prevIncomplete;
            prevIncomplete = _mm256_setzero_si256();
        } else {
            error = _mm256_or_si256(_mm256_or_si256(CheckBytes(a, prev, t), CheckBytes(b, a, t)),
                                    _mm256_or_si256(CheckBytes(c, b, t), CheckBytes(d, c, t)));
            prevIncomplete = Incomplete(d);
        }
        if (AnySet(error)) break;
        if (!replaced) {
            const __m256i ticks =
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, backtick), _mm256_cmpeq_epi8(b, backtick)),
                                _mm256_or_si256(_mm256_cmpeq_epi8(c, backtick), _mm256_cmpeq_epi8(d, backtick)));
            const __m256i maybe = _mm256_or_si256(_mm256_or_si256(MaybeReplaced(a), MaybeReplaced(b)),
                                                  _mm256_or_si256(MaybeReplaced(c), MaybeReplaced(d)));
            replaced = AnySet(ticks) ||
                       (AnySet(maybe) && AnySet(_mm256_or_si256(_mm256_or_si256(Replaced(a, prev), Replaced(b, a)),
                                                                _mm256_or_si256(Replaced(c, b), Replaced(d, c)))));
        }
        prev = d;
    }
    // Back to the start of a character the good stretches end inside of.
    return i - Text::IncompleteTailLength(std::string_view(reinterpret_cast<const char*>(p), i));
}

}  // namespace validation
#endif

// Examines the raw bytes in one streaming pass. While the bytes are valid
// UTF-8 it validates them and notes any of the five characters the
// normalisation replaces; once they are not, only the question whether
// Windows-1252 defines every byte remains, and reading stops as soon as
// that is answered. (The valid prefix before that point is checked for
// undefined bytes afterwards, in the rare case it matters.)
class InputExaminer {
public:
    InputFacts facts;

    // Scans p[0, n); returns how many bytes were consumed. A character cut
    // off at the end (when more is to come) is left for the next call.
    size_t Scan(const unsigned char* p, size_t n, bool last) {
        size_t i = facts.validUTF8 ? ScanValid(p, n, last) : 0;
        if (!facts.validUTF8) {
            if (validPrefix < 0) validPrefix = consumed + static_cast<int64_t>(i);
            ScanUndefined(p + i, n - i);
            consumed += static_cast<int64_t>(n);
            return n;
        }
        consumed += static_cast<int64_t>(i);
        return i;
    }

    // Bytes at the start of the file that were valid UTF-8 before the first
    // invalid one (-1 while the whole file is valid).
    int64_t validPrefix = -1;

    void ScanUndefined(const unsigned char* p, size_t n) {
        size_t i = 0;
        while (facts.allDefinedIn1252 && i < n) {
            if (i + 8 <= n && !(Load8(p + i) & kHigh)) {
                i += 8;
                continue;
            }
            if (kUndefined1252[p[i]]) facts.allDefinedIn1252 = false;
            ++i;
        }
    }

    // True when reading on cannot change any answer.
    bool Settled() const { return !facts.validUTF8 && !facts.allDefinedIn1252; }

private:
    size_t ScanValid(const unsigned char* p, size_t n, bool last) {
        size_t i = 0;
#if defined(__x86_64__)
        if (System::ProcessorHasAvx2()) i = validation::ValidStretchesAvx2(p, n, facts.needsNormalization);
#endif
        while (i < n) {
            i = SkipAscii(p, i, n);
            if (i >= n) break;
            const unsigned char c = p[i];
            if (c < 0x80) {
                if (c == '`') facts.needsNormalization = true;
                ++i;
                continue;
            }
            size_t len;
            unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
            if (c >= 0xC2 && c <= 0xDF) len = 2;
            else if (c == 0xE0) {
                len = 3;
                lo = 0xA0;
            } else if (c == 0xED) {
                len = 3;
                hi = 0x9F;
            }  // no surrogates
            else if (c >= 0xE1 && c <= 0xEF)
                len = 3;
            else if (c == 0xF0) {
                len = 4;
                lo = 0x90;
            } else if (c == 0xF4) {
                len = 4;
                hi = 0x8F;
            } else if (c >= 0xF1 && c <= 0xF3) len = 4;
            else return Invalid(i);
            if (i + len > n) {
                if (!last) return i;  // the rest of this character comes with the next read
                return Invalid(i);    // cut off by the end of the file
            }
            if (p[i + 1] < lo || p[i + 1] > hi) return Invalid(i);
            for (size_t k = 2; k < len; ++k)
                if (!Text::IsContinuationByte(p[i + k])) return Invalid(i);
            if ((c == 0xC2 && p[i + 1] == 0xB4) ||
                (c == 0xE2 && p[i + 1] == 0x80 && (p[i + 2] == 0x9C || p[i + 2] == 0x9D || p[i + 2] == 0x94)))
                facts.needsNormalization = true;
            i += len;
        }
        return i;
    }

    // Skips plain ASCII from `i` on, noting backticks; returns the index of
    // the first byte that may need a closer look (or a short tail's start).
    size_t SkipAscii(const unsigned char* p, size_t i, size_t n) {
#ifdef __SSE2__
        const __m128i backtick = _mm_set1_epi8('`');
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const int high = _mm_movemask_epi8(v);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, backtick))) facts.needsNormalization = true;
            if (high) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(high)));
        }
#endif
        for (; i + 8 <= n; i += 8) {
            const uint64_t w = Load8(p + i);
            if (HasBacktick(w)) facts.needsNormalization = true;
            if (w & kHigh) break;
        }
        for (; i < n && p[i] < 0x80; ++i)
            if (p[i] == '`') facts.needsNormalization = true;
        return i;
    }

    size_t Invalid(size_t at) {
        facts.validUTF8 = false;
        return at;
    }

    int64_t consumed = 0;
};

// Asked once per block by every long loop of the preparation: True once
// a stop has been requested, and the preparation then ends at once.
using StopTest = std::function<bool()>;

// What one stretch of the file holds.
struct RangeFacts {
    InputFacts facts;
    int64_t validBytes = 0;  // bytes from the start known to be valid UTF-8
};

// Examines [begin, end) of the file (end < 0: to the end of the file).
// Returns early, with what it has, when a stop is requested.
RangeFacts ExamineRange(const FolderItem& file, int64_t begin, int64_t end, size_t block, const StopTest& stop) {
    InputExaminer examiner;
    auto in = BinaryInputStream::Open(file);
    std::string buffer(block + 4, '\0');
    size_t carried = 0;
    int64_t pos = begin;
    while (!examiner.Settled() && !stop()) {
        const size_t want =
            end < 0 ? block : static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block), end - pos));
        const size_t got = want > 0 ? in->ReadAt(buffer.data() + carried, want, pos) : 0;
        pos += static_cast<int64_t>(got);
        const size_t have = carried + got;
        const size_t used = examiner.Scan(reinterpret_cast<const unsigned char*>(buffer.data()), have, got == 0);
        carried = have - used;
        if (got == 0) break;
        std::memmove(buffer.data(), buffer.data() + used, carried);
    }
    in->Close();
    RangeFacts range;
    range.facts = examiner.facts;
    range.validBytes = examiner.facts.validUTF8 ? pos - begin : examiner.validPrefix;
    return range;
}

// True when Windows-1252 defines every byte of [begin, begin + length)
// (or a stop was requested before that was known).
bool RangeDefinedIn1252(const FolderItem& file, int64_t begin, int64_t length, size_t block, const StopTest& stop) {
    InputExaminer examiner;
    auto in = BinaryInputStream::Open(file);
    std::string buffer(block, '\0');
    for (int64_t pos = begin; pos < begin + length && examiner.facts.allDefinedIn1252 && !stop();) {
        const size_t got =
            in->ReadAt(buffer.data(),
                       static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block), begin + length - pos)), pos);
        if (got == 0) break;
        examiner.ScanUndefined(reinterpret_cast<const unsigned char*>(buffer.data()), got);
        pos += static_cast<int64_t>(got);
    }
    in->Close();
    return examiner.facts.allDefinedIn1252;
}

// Runs fn(0) .. fn(n - 1), each on a thread of its own (fn(0) on this one),
// and passes on the first failure once all have ended.
template <class F>
void ParallelFor(size_t n, F fn) {
    std::vector<std::exception_ptr> failures(n);
    auto guarded = [&](size_t k) {
        try {
            fn(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (size_t k = 1; k < n; ++k) {
        try {
            threads.emplace_back(guarded, k);
        } catch (...) {
            guarded(k);  // no thread to be had: do that part here
        }
    }
    guarded(0);
    for (auto& t : threads) t.join();
    for (auto& f : failures)
        if (f) std::rethrow_exception(f);
}

// The facts of the whole file. A large file is examined in stretches on
// several threads at once, each beginning at the start of a character; the
// answers combine into the same facts a single pass gives. Nothing when a
// stop was requested.
std::optional<InputFacts> ExamineInput(const FolderItem& file, int64_t bytesPerThread, size_t block,
                                       const StopTest& stop) {
    const int64_t size = file.Length();
    const auto cores = static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency()));
    const auto parts = static_cast<size_t>(
        std::clamp<int64_t>(size / std::max<int64_t>(1, bytesPerThread), 1, std::min<int64_t>(cores, 8)));

    std::vector<int64_t> offsets{0};
    if (parts > 1) {
        auto in = BinaryInputStream::Open(file);
        for (size_t k = 1; k < parts; ++k) {
            int64_t at = size / static_cast<int64_t>(parts) * static_cast<int64_t>(k);
            char head[3];
            const size_t got = in->ReadAt(head, sizeof head, at);
            size_t skip = 0;
            while (skip < got && Text::IsContinuationByte(static_cast<unsigned char>(head[skip]))) ++skip;
            at += static_cast<int64_t>(skip);
            if (at > offsets.back() && at < size) offsets.push_back(at);
        }
        in->Close();
    }
    const size_t n = offsets.size();
    offsets.push_back(n > 1 ? size : -1);  // a single pass reads on to the real end

    std::vector<RangeFacts> ranges(n);
    ParallelFor(n, [&](size_t k) { ranges[k] = ExamineRange(file, offsets[k], offsets[k + 1], block, stop); });
    if (stop()) return std::nullopt;

    InputFacts facts;
    for (const RangeFacts& r : ranges) {
        facts.validUTF8 = facts.validUTF8 && r.facts.validUTF8;
        facts.needsNormalization = facts.needsNormalization || r.facts.needsNormalization;
        facts.allDefinedIn1252 = facts.allDefinedIn1252 && r.facts.allDefinedIn1252;
    }
    if (!facts.validUTF8 && facts.allDefinedIn1252) {
        // The stretches that were valid UTF-8 were not asked about
        // Windows-1252; now that the file is not UTF-8 they decide it too.
        std::vector<char> defined(n, 1);
        ParallelFor(n, [&](size_t k) {
            if (ranges[k].validBytes > 0)
                defined[k] = RangeDefinedIn1252(file, offsets[k], ranges[k].validBytes, block, stop);
        });
        if (stop()) return std::nullopt;
        facts.allDefinedIn1252 = std::all_of(defined.begin(), defined.end(), [](char d) { return d != 0; });
    }
    return facts;
}

// The UTF-8 bytes each input byte becomes: converted from Windows-1252 or
// ISO-8859-1 and then normalised, in one table (at most three bytes each).
struct SingleByteTable {
    unsigned char bytes[256][3];
    unsigned char length[256];
};

SingleByteTable MakeSingleByteTable(bool windows1252) {
    SingleByteTable table{};
    for (int b = 0; b < 256; ++b) {
        char32_t cp = windows1252 ? Encodings::Windows1252CodePoint(static_cast<unsigned char>(b)) : b;
        std::string utf8;
        Encodings::AppendUTF8(utf8, cp);
        utf8 = modTextSplitUtils::NormalizeSmartQuotes(utf8);
        table.length[b] = static_cast<unsigned char>(utf8.size());
        for (size_t i = 0; i < utf8.size(); ++i) table.bytes[b][i] = static_cast<unsigned char>(utf8[i]);
    }
    return table;
}

// Both conversions return False, leaving the copy unfinished, when a stop
// is requested.
bool WriteSingleByteConversion(const FolderItem& input, int64_t from, TextOutputStream& out, bool windows1252,
                               size_t blockBytes, const StopTest& stop) {
    const SingleByteTable table = MakeSingleByteTable(windows1252);
    auto in = BinaryInputStream::Open(input, from);
    std::string block;
    std::string converted;
    for (;;) {
        if (stop()) return false;
        in->Read(block, blockBytes);
        if (block.empty()) break;
        converted.resize(block.size() * 3);
        auto* dst = reinterpret_cast<unsigned char*>(converted.data());
        for (char ch : block) {
            const auto b = static_cast<unsigned char>(ch);
            // Three bytes are always stored; only `length` of them count.
            dst[0] = table.bytes[b][0];
            dst[1] = table.bytes[b][1];
            dst[2] = table.bytes[b][2];
            dst += table.length[b];
        }
        out.Write(std::string_view(converted.data(), dst - reinterpret_cast<unsigned char*>(converted.data())));
    }
    in->Close();
    return true;
}

bool WriteNormalizedUTF8(const FolderItem& input, int64_t from, TextOutputStream& out, size_t blockBytes,
                         const StopTest& stop) {
    auto in = BinaryInputStream::Open(input, from);
    std::string block;
    std::string pending;  // bytes of a character cut off at the end of the last block
    for (;;) {
        if (stop()) return false;
        in->Read(block, blockBytes);
        if (block.empty()) break;
        pending.append(block);
        // Keep back a character whose bytes are not all here yet.
        const size_t whole = pending.size() - Text::IncompleteTailLength(pending);
        out.Write(modTextSplitUtils::NormalizeSmartQuotes(std::string_view(pending).substr(0, whole)));
        pending.erase(0, whole);
    }
    out.Write(modTextSplitUtils::NormalizeSmartQuotes(pending));
    in->Close();
    return true;
}

// The bytes of the byte-order mark the file opens with (0 when none).
int64_t ByteOrderMarkBytes(const FolderItem& file) {
    auto in = BinaryInputStream::Open(file);
    char head[3];
    const size_t got = in->ReadAt(head, sizeof head, 0);
    in->Close();
    return static_cast<int64_t>(Encodings::ByteOrderMarkLength(std::string_view(head, got)));
}

}  // namespace

bool thdWorker::PrepareSplitInputFile() {
    mPreparedInputFile = InputFile;
    mPreparedInputIsTemp = false;
    try {
        if (!InputFile) throw RuntimeException("No input file was chosen.");
        // A stop is seen once per block of the examination and of the
        // conversion; the preparation then ends without a word, writing no
        // chunk, and the job ends "Cancelled" (an unfinished copy goes at
        // its end).
        const StopTest stop = [this] { return ShouldStop(); };
        const std::optional<InputFacts> examined =
            ExamineInput(*InputFile, mExamineBytesPerThread, mPrepareBlockBytes, stop);
        if (!examined) return false;
        const InputFacts& facts = *examined;
        // A mark at the very start is the file's signature: whatever the
        // encoding, no split method and no copy sees it.
        const int64_t mark = ByteOrderMarkBytes(*InputFile);
        if (facts.validUTF8 && !facts.needsNormalization) {
            mPreparedInputTextStart = mark;
            mPreparedInputIsNormalized = true;
            Log("Input file encoding detected as UTF-8.");
            return true;
        }

        // The copy is a new file of our own: created exclusively, owner-only,
        // never following a link and never replacing an existing file (the
        // input itself included); a taken name moves on to the next number.
        const FolderItem temporary = SpecialFolder::Temporary();
        if (!temporary.IsFolder())
            throw RuntimeException("The temporary folder \"" + temporary.NativePath() + "\" does not exist.");
        const int64_t ticks = System::Ticks();
        std::unique_ptr<TextOutputStream> out;
        for (int64_t attempt = 0; !out; ++attempt) {
            if (attempt >= 10000)
                throw RuntimeException("No free name for a temporary file in \"" + temporary.NativePath() + "\".");
            FolderItem candidate = temporary.Child("parcelor_utf8_" + std::to_string(ticks + attempt) + ".txt");
            out = TextOutputStream::CreateExclusive(candidate, 0600);
            if (out) mTempCopyOnDisk = candidate;
        }

        // The conversion's blocks are larger: it writes as it reads.
        const size_t convertBlock = mPrepareBlockBytes * 4;
        const bool complete = facts.validUTF8 ? WriteNormalizedUTF8(*InputFile, mark, *out, convertBlock, stop)
                                              : WriteSingleByteConversion(*InputFile, mark, *out,
                                                                          facts.allDefinedIn1252, convertBlock, stop);
        if (!complete) return false;
        out->Close();

        mPreparedInputFile = mTempCopyOnDisk;
        mPreparedInputIsTemp = true;
        mPreparedInputIsNormalized = true;
        Log("Input file was normalized to a temporary UTF-8 file.");
        return true;
    } catch (const std::exception& e) {
        mPreparedInputFile = InputFile;
        mPreparedInputIsTemp = false;
        ++JobState->ErrorsCount;
        Log(std::string("Could not prepare UTF-8 input file: ") + e.what());
        return false;
    }
}

FolderItem thdWorker::GetSplitInputFile() const {
    if (mPreparedInputFile) return *mPreparedInputFile;
    if (InputFile) return *InputFile;
    throw RuntimeException("No input file was chosen.");
}

void thdWorker::CleanupPreparedInputFile() {
    // The copy made by this job goes, whether or not its writing succeeded.
    if (mTempCopyOnDisk && mTempCopyOnDisk->Exists()) {
        try {
            mTempCopyOnDisk->Remove();
        } catch (const std::exception& e) {
            Log(std::string("Could not remove temporary UTF-8 input file: ") + e.what());
        }
    }
    mTempCopyOnDisk.reset();
    mPreparedInputFile.reset();
    mPreparedInputIsTemp = false;
    mPreparedInputIsNormalized = false;
    mPreparedInputTextStart = 0;
}
