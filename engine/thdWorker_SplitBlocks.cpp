// The two block-reading splits: by size in UTF-8 bytes and by character
// count. Both stream the input in large blocks through one carry buffer and
// cut chunks off its front at the boundary the user chose.
//
// Cuts never depend on the block size: each one is decided from the text
// that follows the previous cut alone (its first `target` bytes or
// characters, plus, in the character split, the quotes and whitespace that
// follow a sentence end), and a cut whose decision needs text not read yet
// waits for the next block.
//
// The carry buffer keeps an offset to the uncut text and is compacted once
// per block, never once per chunk, so the cost stays linear in the input.
#include <limits>
#include <string>
#include <string_view>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/Text.h"

struct thdWorker::BlockCarry {
    InputText text;
    size_t start = 0;  // byte offset of the first character not yet cut off
    // Character split: the characters from `start` on are counted once, as
    // far as the next cut needs and no further; a count that runs into the
    // end of what has been read goes on from there with the next block.
    size_t counted = 0;        // bytes from `start` whose characters are counted
    int64_t countedChars = 0;  // the characters in them (at most the target)
    // Character split: a cut found whose extension over closing quotes and
    // whitespace ran into the end of what has been read. It is kept, so the
    // next block only has to show where the extension stops.
    bool pending = false;
    size_t pendingCut = 0;      // bytes from `start`, before the extension
    size_t pendingScanned = 0;  // bytes from `start` known to be quotes or whitespace

    std::string_view Rest() const { return text.View().substr(start); }
    void Compact() {
        text.DropFront(start);
        start = 0;
    }
};

namespace {

// Kilobytes to bytes; a setting too large to count in bytes means a target
// that is never reached.
int64_t SizeTargetBytes(int64_t kilobytes) {
    if (kilobytes < 1) kilobytes = 1;
    if (kilobytes > std::numeric_limits<int64_t>::max() / 1024) return std::numeric_limits<int64_t>::max();
    return kilobytes * 1024;
}

// The bytes of the whole characters at the front of `text` that fit in
// `budget` bytes. Only a budget smaller than the first character takes that
// character whole, so a cut is never empty.
int64_t WholeCharactersWithin(std::string_view text, int64_t budget) {
    if (budget >= static_cast<int64_t>(text.size())) return static_cast<int64_t>(text.size());
    int64_t cut = budget;
    while (cut > 0 && Text::IsContinuationByte(static_cast<unsigned char>(text[static_cast<size_t>(cut)]))) --cut;
    return cut > 0 ? cut : modTextSplitUtils::ByteOffsetForByteCount(text, budget);
}

}  // namespace

int64_t thdWorker::ExtendBoundaryForTrailingQuote(std::string_view text, int64_t cut) {
    return modTextSplitUtils::AdjustSentenceBoundaryBytes(text, cut);
}

bool thdWorker::DrainSizeBuffer(BlockCarry& carry, int64_t target, int64_t& number) {
    for (;;) {
        const std::string_view rest = carry.Rest();
        if (static_cast<int64_t>(rest.size()) < target) return true;
        if (ShouldStop()) return false;
        // The boundary is looked for only in the whole characters that fit
        // in the target, and without one the cut falls at the start of the
        // character the target ends in: a chunk never grows past the target.
        const int64_t window = WholeCharactersWithin(rest, target);
        int64_t cut =
            modTextSplitUtils::FindSizeBoundaryBytes(rest.substr(0, static_cast<size_t>(window)), SplitBoundaryMode);
        if (cut <= 0) cut = window;
        if (cut <= 0) return true;
        carry.start += static_cast<size_t>(cut);
        if (!WriteChunkText(rest.substr(0, static_cast<size_t>(cut)), number)) return false;
    }
}

bool thdWorker::DrainCharacterBuffer(BlockCarry& carry, int64_t target, bool atEnd, int64_t& number) {
    for (;;) {
        const std::string_view rest = carry.Rest();
        size_t cut = 0;
        size_t window = 0;  // the first `target` characters, when counted for this cut
        if (carry.pending) {
            // Only quotes and whitespace since the cut: the extension may go
            // on into text not read yet, unless this is the end of the input.
            const size_t other = rest.find_first_not_of("\" \t\r\n", carry.pendingScanned);
            if (other == std::string_view::npos && !atEnd) {
                carry.pendingScanned = rest.size();
                return true;
            }
            cut = carry.pendingCut;
            carry.pending = false;
        } else {
            if (rest.empty()) return true;
            int64_t wanted = target - carry.countedChars;
            carry.counted = Text::AdvanceCharacters(rest, carry.counted, wanted);
            carry.countedChars = target - wanted;
            if (wanted > 0) return true;  // fewer than `target` characters so far
            if (ShouldStop()) return false;
            window = carry.counted;
            const int64_t found = modTextSplitUtils::FindSizeBoundaryBytes(rest.substr(0, window), SplitBoundaryMode);
            cut = found > 0 ? static_cast<size_t>(found) : window;
        }

        const auto extended = static_cast<size_t>(ExtendBoundaryForTrailingQuote(rest, static_cast<int64_t>(cut)));
        if (!atEnd && extended == rest.size() && cut > 0 && modTextSplitUtils::IsSentenceMark(rest[cut - 1])) {
            carry.pending = true;
            carry.pendingCut = cut;
            carry.pendingScanned = rest.size();
            return true;
        }
        if (extended == 0) return true;
        carry.start += extended;
        // The characters counted beyond the cut count towards the next one;
        // only those few between the cut and the window's end are counted
        // again, to know how many they are.
        if (extended < window) {
            carry.counted = window - extended;
            carry.countedChars = Text::CharacterCount(rest.substr(extended, window - extended));
        } else {
            carry.counted = 0;
            carry.countedChars = 0;
        }
        if (!WriteChunkText(rest.substr(0, extended), number)) return false;
    }
}

void thdWorker::RunSplitBySize() {
    int64_t number = StartSequence;
    const int64_t target = SizeTargetBytes(TargetSizeKB);
    BlockCarry carry;
    const bool goOn = StreamInputBlocks(
        carry.text, [&] { carry.Compact(); }, [&](size_t) { return DrainSizeBuffer(carry, target, number); });
    // What is left is shorter than the target and becomes the last chunk,
    // unless the split was stopped or a chunk could not be written (then
    // nothing after it is written).
    if (goOn && !ShouldStop() && !carry.Rest().empty()) WriteChunkText(carry.Rest(), number);
}

void thdWorker::RunSplitByCharacterCount() {
    int64_t number = StartSequence;
    const int64_t target = TargetCharacterCount < 1 ? 1 : TargetCharacterCount;
    BlockCarry carry;
    const bool goOn = StreamInputBlocks(
        carry.text, [&] { carry.Compact(); },
        [&](size_t) { return DrainCharacterBuffer(carry, target, false, number); });
    if (goOn && !ShouldStop()) {
        // At the end of the input a cut still waiting for its extension is
        // made where the text ends; what is left after it is the last chunk.
        if (DrainCharacterBuffer(carry, target, true, number) && !ShouldStop() && !carry.Rest().empty())
            WriteChunkText(carry.Rest(), number);
    }
}
