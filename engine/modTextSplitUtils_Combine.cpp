// Which files a combine job joins, in which order, and how each is copied.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/modTextSplitUtils.h"
#include "platform/core/Encodings.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

namespace modTextSplitUtils {
namespace {

constexpr size_t kBlock = 1 << 20;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a file is compared by, computed once per file.
struct CombineKey {
    int64_t number;      // the sequence number, or -1
    std::string folded;  // the name in lower case
};

CombineKey KeyOf(const FolderItem& file) {
    CombineKey key;
    key.folded = file.Name();
    key.number = ExtractNumericSequence(key.folded);
    Text::LowerInPlace(key.folded);
    return key;
}

inline int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// Compares two lower-cased names with every run of digits taken by its
// value ("99" before "100" before "1000"), the rest by character codes.
// A run of digits sorts where its first digit would, against any other
// character, so this is a consistent order. Runs of equal value ("007" and
// "7") compare equal here.
int CompareWithNumbersByValue(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (!IsDigit(a[i]) || !IsDigit(b[j])) {
            // Byte order of UTF-8 is the order of character codes.
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        while (i < a.size() && a[i] == '0') ++i;
        while (j < b.size() && b[j] == '0') ++j;
        size_t ai = i, bj = j;
        while (ai < a.size() && IsDigit(a[ai])) ++ai;
        while (bj < b.size() && IsDigit(b[bj])) ++bj;
        // Without leading zeros, the longer run is the larger value.
        if (ai - i != bj - j) return ai - i < bj - j ? -1 : 1;
        const int c = a.substr(i, ai - i).compare(b.substr(j, bj - j));
        if (c != 0) return Sign(c);
        i = ai;
        j = bj;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

int CompareKeys(const CombineKey& a, const CombineKey& b, bool numberedFirst) {
    if (numberedFirst) {
        const bool aNumbered = a.number >= 0;
        const bool bNumbered = b.number >= 0;
        if (aNumbered && bNumbered && a.number != b.number) return a.number < b.number ? -1 : 1;
        if (aNumbered && !bNumbered) return -1;
        if (!aNumbered && bNumbered) return 1;
        // Equal numbers: a number in the base name (a year, a volume) gives
        // every chunk the same one, and the chunk numbers then decide only
        // when they are read by value too: "- 099", "- 100", "- 1000".
        const int byValue = CompareWithNumbersByValue(a.folded, b.folded);
        if (byValue != 0) return byValue;
    }
    return Sign(a.folded.compare(b.folded));
}

// Counts, over positions 0..n-1, how many marked positions lie before a given one.
class PositionCounter {
public:
    explicit PositionCounter(size_t n) : mTree(n + 1, 0) {}
    void Mark(size_t pos) {
        for (size_t i = pos + 1; i < mTree.size(); i += i & (~i + 1)) ++mTree[i];
    }
    int64_t MarkedBefore(size_t pos) const {
        int64_t sum = 0;
        for (size_t i = pos; i > 0; i -= i & (~i + 1)) sum += mTree[i];
        return sum;
    }

private:
    std::vector<int64_t> mTree;
};

}  // namespace

std::vector<FolderItem> ListTextFiles(const std::optional<FolderItem>& folder) {
    std::vector<FolderItem> files;
    if (!folder || !folder->Exists() || !folder->IsFolder()) return files;
    for (FolderItem& child : folder->Children()) {
        if (!Text::EndsWithIgnoreCase(child.Name(), ".txt")) continue;
        // Links are followed. Only regular files are joined: a folder is not
        // text, and reading a pipe or a device could block the job for ever.
        struct stat st;
        if (::stat(child.Path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files.push_back(std::move(child));
    }
    return files;
}

int64_t ExtractNumericSequence(std::string_view name) {
    for (size_t i = 0; i + 3 <= name.size(); ++i) {
        if (!IsDigit(name[i]) || !IsDigit(name[i + 1]) || !IsDigit(name[i + 2])) continue;
        // The whole run of digits counts, so chunk 1000 sorts after chunk 999.
        constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
        int64_t value = 0;
        for (size_t j = i; j < name.size() && IsDigit(name[j]); ++j) {
            const int digit = name[j] - '0';
            value = (value > (kMax - digit) / 10) ? kMax : value * 10 + digit;
        }
        return value;
    }
    return -1;
}

int CompareCombineFiles(const FolderItem& a, const FolderItem& b, bool numberedFirst) {
    return CompareKeys(KeyOf(a), KeyOf(b), numberedFirst);
}

// The order is the one of an exchange sort that, for each position i in
// turn, swaps in every later file that compares below the file then at i.
// Files of different keys end up in key order; what needs care is the order
// among files whose keys tie (names that differ only in letter case), which
// the exchange sort permutes. For one class K of tied files:
//  - each pass i outputs one file of a lower class while any is left, and
//    the slots holding lower files lose exactly their first one per pass
//    (the swapped chain moves each lower record to the next record's slot);
//  - a file of K moves only when it is the first of K and stands before
//    every lower file; it then moves to that pass's first lower slot, past
//    the other files of K in between, and nothing else reorders K.
// So a file of K "joins" the rotating front once the pass count reaches the
// number of lower files before it, and every later pass moves the first
// joined file behind the others. Replaying that per class needs only the
// counts of lower files before each member (a Fenwick tree) and a rotation
// between joins: O(n log n) overall, plus the size of each tie class times
// its number of distinct join points.
void SortCombineFiles(std::vector<FolderItem>& files, bool numberedFirst) {
    const size_t n = files.size();
    if (n < 2) return;
    std::vector<CombineKey> keys;
    keys.reserve(n);
    for (const FolderItem& f : files) keys.push_back(KeyOf(f));

    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    // Stable, so each tie class lists its members by their listed position.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareKeys(keys[a], keys[b], numberedFirst) < 0; });

    bool anyTie = false;
    for (size_t i = 1; i < n && !anyTie; ++i)
        anyTie = CompareKeys(keys[order[i - 1]], keys[order[i]], numberedFirst) == 0;

    if (anyTie) {
        PositionCounter lower(n);
        std::vector<size_t> joined;
        std::vector<size_t> late;
        for (size_t begin = 0; begin < n;) {
            size_t end = begin + 1;
            while (end < n && CompareKeys(keys[order[begin]], keys[order[end]], numberedFirst) == 0) ++end;
            if (end - begin > 1) {
                // `begin` files of lower classes are output before this class.
                const auto passes = static_cast<int64_t>(begin);
                joined.clear();
                late.clear();
                int64_t pass = 0;
                for (size_t k = begin; k < end; ++k) {
                    const int64_t joinAt = lower.MarkedBefore(order[k]);
                    if (joinAt >= passes) {
                        late.push_back(order[k]);  // after every lower file: never moves
                        continue;
                    }
                    if (!joined.empty() && joinAt > pass) {
                        const auto r = static_cast<size_t>((joinAt - pass) % static_cast<int64_t>(joined.size()));
                        std::rotate(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(r), joined.end());
                    }
                    pass = joinAt;
                    joined.push_back(order[k]);
                }
                if (!joined.empty()) {
                    const auto r = static_cast<size_t>((passes - pass) % static_cast<int64_t>(joined.size()));
                    std::rotate(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(r), joined.end());
                }
                size_t out = begin;
                for (size_t idx : joined) order[out++] = idx;
                for (size_t idx : late) order[out++] = idx;
                for (size_t k = begin; k < end; ++k) lower.Mark(order[k]);
            } else {
                lower.Mark(order[begin]);
            }
            begin = end;
        }
    }

    std::vector<FolderItem> sorted;
    sorted.reserve(n);
    for (size_t idx : order) sorted.push_back(std::move(files[idx]));
    files = std::move(sorted);
}

// Copies one file's lines to `out`. What the line reader would give line
// by line (CR LF and a lone CR read as line endings; the last line ended
// like every other) is produced a block at a time, so nothing is done per
// line. Each block is read into the buffer, made native there and written
// from there: a byte is copied in and out once, and a block without any of
// the five typographic characters goes out as it came. A stop is seen
// before every block.
//
// Every read lands at the start of a 4 KiB stretch of the buffer. Blocks
// are read from file positions that are whole multiples of 4 KiB, so the
// kernel copies each page of the file to the same offset within 4 KiB of
// memory. Where the destination lies a few bytes past that offset (1 to 31
// here, and a 1 MiB allocation from malloc begins 16 bytes into its page),
// each load of the copy meets a store just made 4 KiB further back, and on
// processors such as AMD's Zen 3 the read took about five times as long.
bool AppendCombineFileLines(const FolderItem& file, TextOutputStream& out, const std::function<bool()>& shouldStop,
                            std::string& buffer) {
    auto in = BinaryInputStream::Open(file);
    // Room in front of the block for the bytes of a character cut off by
    // the last one, and for moving the block to the start of a stretch.
    constexpr size_t kCarryRoom = 3;
    constexpr uintptr_t kStretch = 4096;
    if (buffer.size() < kCarryRoom + kStretch + kBlock) buffer.resize(kCarryRoom + kStretch + kBlock);
    const uintptr_t start = reinterpret_cast<uintptr_t>(buffer.data()) + kCarryRoom;
    char* const block = buffer.data() + kCarryRoom + (kStretch - start % kStretch) % kStretch;
    size_t carried = 0;      // bytes just before `block` of a character whose other bytes are still to come
    bool pendingCR = false;  // the last byte read was a CR: an LF right after it belongs to it
    bool midLine = false;    // what was read of this file does not end a line
    bool atEnd = false;

    // Writes the text's whole characters, the five typographic ones made
    // plain; a character cut off at the end waits for the rest of its bytes.
    auto emit = [&](std::string_view text) {
        if (NeedsSmartQuoteNormalization(text)) {
            out.Write(NormalizeSmartQuotes(text));
        } else {
            out.Write(text);
        }
    };

    bool first = true;
    while (!atEnd) {
        if (shouldStop()) return false;
        size_t got = in->ReadInto(block, kBlock);
        if (got == 0) break;
        atEnd = got < kBlock;  // a short read is the last one
        // The byte-order mark that opens a file is its signature, not text
        // of the combined file (nothing is carried into the first block).
        char* begin = block;
        if (first) {
            const size_t mark = Encodings::ByteOrderMarkLength(std::string_view(block, got));
            begin += mark;
            got -= mark;
            first = false;
        }
        // Most blocks hold nothing to change: one look says so, and they go
        // out as they came.
        const bool plain = !pendingCR && !HoldsLineEndingOrSmartQuoteToChange(std::string_view(begin, got));
        const size_t made = plain ? got : MakeLineEndingsNative(begin, got, pendingCR);
        if (made > 0) midLine = begin[made - 1] != '\n';
        const std::string_view text(begin - carried, carried + made);
        const size_t whole = text.size() - Text::IncompleteTailLength(text);
        if (plain) {
            out.Write(text.substr(0, whole));
        } else {
            emit(text.substr(0, whole));
        }
        carried = text.size() - whole;
        std::memmove(block - carried, text.data() + whole, carried);
    }
    // A character cut short by the end of the file goes out as it is.
    if (carried > 0) emit(std::string_view(block - carried, carried));
    if (midLine) out.Write(EndOfLine);
    in->Close();
    return true;
}

}  // namespace modTextSplitUtils
