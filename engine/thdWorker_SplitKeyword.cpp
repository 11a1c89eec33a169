// The keyword split: the text is cut at every occurrence of a keyword,
// which either opens the next chunk or is dropped.
//
// The input is streamed in large blocks through a carry buffer that holds
// the text since the last cut. Each search resumes where the previous one
// stopped (less the keyword's length, for an occurrence that straddles two
// blocks), so every byte is searched about once and the cuts are those of a
// search from the front, whatever the block size.
//
// Case-insensitive matching lower-cases the keyword and the text with the
// folding that keeps every character's length (ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters); other characters must match
// exactly. The folded copy stays byte for byte aligned with the text, so a
// position found in the copy is the same position in the text, and only
// newly read text is folded.
//
// The keyword is normalised like the input (curly double quotes, em dash,
// backtick, acute accent made plain), or a keyword holding one of those
// could never be found in the prepared text.
#include <string.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/Text.h"

struct thdWorker::KeywordCarry {
    std::string keyword;  // as searched: folded in the case-insensitive mode
    bool foldCase = false;
    bool keepKeyword = false;

    std::string text;    // the text read since the last compaction
    std::string folded;  // its folded copy (case-insensitive mode only)
    size_t start = 0;    // where the chunk being gathered begins
    // No occurrence that counts begins between `start` and `searchFrom`.
    size_t searchFrom = 0;
    // Whether `searchFrom` has been placed for the chunk being gathered
    // (that needs the keyword's length in text after `start`).
    bool searchPlaced = false;

    const std::string& Searched() const { return foldCase ? folded : text; }
    void Compact() {
        if (start == 0) return;
        text.erase(0, start);
        if (foldCase) folded.erase(0, start);
        searchFrom -= std::min(searchFrom, start);
        start = 0;
    }
};

bool thdWorker::ProcessKeywordBuffer(KeywordCarry& carry, int64_t& number) {
    const size_t length = carry.keyword.size();
    if (length == 0) return true;  // an empty keyword never matches
    for (;;) {
        const std::string& searched = carry.Searched();
        if (carry.start >= searched.size()) return true;
        if (ShouldStop()) return false;
        if (!carry.searchPlaced) {
            if (searched.size() - carry.start < length) return true;
            // A chunk kept opening with its keyword is not cut again there.
            const bool opensWithKeyword = searched.compare(carry.start, length, carry.keyword) == 0;
            carry.searchFrom = carry.start + (carry.keepKeyword && opensWithKeyword ? length : 0);
            carry.searchPlaced = true;
        }
        const void* hit = nullptr;
        if (carry.searchFrom < searched.size())
            hit = ::memmem(searched.data() + carry.searchFrom, searched.size() - carry.searchFrom,
                           carry.keyword.data(), length);
        if (!hit) {
            // An occurrence may still begin in the last length - 1 bytes.
            if (searched.size() + 1 > length) carry.searchFrom = std::max(carry.searchFrom, searched.size() + 1 - length);
            return true;
        }
        const auto at = static_cast<size_t>(static_cast<const char*>(hit) - searched.data());
        const std::string_view chunk = std::string_view(carry.text).substr(carry.start, at - carry.start);
        carry.start = carry.keepKeyword ? at : at + length;
        carry.searchPlaced = false;
        if (!WriteChunkText(chunk, number)) return false;
    }
}

void thdWorker::RunSplitByKeyword() {
    KeywordCarry carry;
    carry.keyword = modTextSplitUtils::NormalizeSmartQuotes(Keyword);
    carry.foldCase = KeywordMode == CaseInsensitive;
    carry.keepKeyword = KeepKeywordDelimiter;
    if (carry.foldCase) Text::LowerInPlace(carry.keyword);

    int64_t number = StartSequence;
    const bool goOn = StreamInputBlocks(
        carry.text, [&] { carry.Compact(); },
        [&](size_t appended) {
            if (carry.foldCase) {
                std::string folded = carry.text.substr(carry.text.size() - appended);
                Text::LowerInPlace(folded);
                carry.folded.append(folded);
            }
            return ProcessKeywordBuffer(carry, number);
        });
    // The text after the last occurrence is the last chunk, unless the
    // split was stopped or a chunk could not be written.
    if (goOn && !ShouldStop() && carry.start < carry.text.size())
        WriteChunkText(std::string_view(carry.text).substr(carry.start), number);
}
