// The keyword split: the text is cut at every occurrence of a keyword,
// which either opens the next chunk or is dropped.
//
// The input is streamed in large blocks through a carry buffer that holds
// the text since the last cut. Each search resumes where the previous one
// stopped (less the longest occurrence's length, for one that straddles
// two blocks), so every byte is searched about once and the cuts are those
// of a search from the front, whatever the block size.
//
// The exact mode compares bytes (memmem). The case-insensitive mode
// searches the keyword as a caseless literal of the regular-expression
// engine, which folds letter case as Unicode does for every script and
// reports each occurrence's place in the text itself: no folded copy of
// the text is made. Such an occurrence has as many characters as the
// keyword, though not always as many bytes, so a cut uses the occurrence's
// own end.
//
// The keyword is normalised like the input (curly double quotes, em dash,
// backtick, acute accent made plain), or a keyword holding one of those
// could never be found in the prepared text.
#include <string.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/RegEx.h"
#include "platform/core/Text.h"

struct thdWorker::KeywordCarry {
    std::string keyword;            // as searched, normalised like the input
    std::optional<RegEx> caseless;  // case-insensitive mode: the keyword as a caseless literal
    // Bytes the longest occurrence can take: the keyword's own length when
    // exact; four bytes per character when letter case is ignored.
    size_t longest = 0;
    bool keepKeyword = false;

    InputText text;    // the text read since the last compaction
    size_t start = 0;  // where the chunk being gathered begins
    // No occurrence that counts begins between `start` and `searchFrom`.
    size_t searchFrom = 0;
    // Whether `searchFrom` has been placed for the chunk being gathered
    // (that needs to know whether the chunk opens with the keyword).
    bool searchPlaced = false;

    void Compact() {
        text.DropFront(start);
        searchFrom -= std::min(searchFrom, start);
        start = 0;
    }
};

bool thdWorker::ProcessKeywordBuffer(KeywordCarry& carry, int64_t& number) {
    const size_t length = carry.keyword.size();
    if (length == 0) return true;  // an empty keyword never matches
    const std::string_view text = carry.text.View();
    for (;;) {
        if (carry.start >= text.size()) return true;
        if (ShouldStop()) return false;
        if (!carry.searchPlaced) {
            // A chunk kept opening with its keyword is not cut again there.
            size_t openingEnd = carry.start;
            if (carry.caseless) {
                if (carry.keepKeyword) {
                    // Only the bytes an occurrence can take are shown: the
                    // anchored test is not given the whole buffer to look at.
                    const std::string_view head = std::string_view(text).substr(carry.start, carry.longest);
                    size_t end = 0;
                    switch (carry.caseless->MatchAt(head, 0, end)) {
                        case RegEx::AnchoredMatch::Partial: return true;  // more text decides
                        case RegEx::AnchoredMatch::Yes: openingEnd = carry.start + end; break;
                        case RegEx::AnchoredMatch::No: break;
                    }
                }
            } else {
                if (text.size() - carry.start < length) return true;
                if (carry.keepKeyword && text.compare(carry.start, length, carry.keyword) == 0)
                    openingEnd = carry.start + length;
            }
            carry.searchFrom = openingEnd;
            carry.searchPlaced = true;
        }
        size_t at = 0;
        size_t end = 0;
        bool found = false;
        if (carry.caseless) {
            found = carry.searchFrom < text.size() && carry.caseless->Find(text, carry.searchFrom, at, end);
        } else if (carry.searchFrom < text.size()) {
            const void* hit =
                ::memmem(text.data() + carry.searchFrom, text.size() - carry.searchFrom, carry.keyword.data(), length);
            if (hit) {
                found = true;
                at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
                end = at + length;
            }
        }
        if (!found) {
            // An occurrence may still begin in the last `longest` - 1 bytes;
            // the next search starts at the first character among them.
            if (text.size() + 1 > carry.longest) {
                size_t from = text.size() + 1 - carry.longest;
                while (from > carry.searchFrom && Text::IsContinuationByte(static_cast<unsigned char>(text[from])))
                    --from;
                carry.searchFrom = std::max(carry.searchFrom, from);
            }
            return true;
        }
        const std::string_view chunk = std::string_view(text).substr(carry.start, at - carry.start);
        carry.start = carry.keepKeyword ? at : end;
        carry.searchPlaced = false;
        if (!WriteChunkText(chunk, number)) return false;
    }
}

void thdWorker::RunSplitByKeyword() {
    KeywordCarry carry;
    carry.keyword = modTextSplitUtils::NormalizeSmartQuotes(Keyword);
    carry.keepKeyword = KeepKeywordDelimiter;
    carry.longest = carry.keyword.size();
    if (KeywordMode == KeywordModes::CaseInsensitive && !carry.keyword.empty()) {
        carry.caseless.emplace(RegEx::CompileCaselessLiteral(carry.keyword));
        carry.longest = 4 * static_cast<size_t>(Text::CharacterCount(carry.keyword));
    }

    int64_t number = StartSequence;
    const bool goOn = StreamInputBlocks(
        carry.text, [&] { carry.Compact(); }, [&](size_t) { return ProcessKeywordBuffer(carry, number); });
    // The text after the last occurrence is the last chunk, unless the
    // split was stopped or a chunk could not be written.
    if (goOn && !ShouldStop() && carry.start < carry.text.size)
        WriteChunkText(carry.text.View().substr(carry.start), number);
}
