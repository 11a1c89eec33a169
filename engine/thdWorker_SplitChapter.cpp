// Split by chapter: a header line closes the chapter gathered so far, which
// becomes one chunk file, and opens the next.
//
// The input is read in large blocks into one buffer that holds the current
// chapter and the text not yet split into lines; written chapters are
// dropped from its front once per block, so memory holds the current
// chapter and a block, and nothing is copied per line. Line endings are
// made native as text enters the buffer (CR LF and a lone CR end a line, as
// the line reader has it), and the input's final line ending is dropped,
// as a chunk built from read lines would not have it.
#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/RegEx.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

void thdWorker::RunSplitByChapter() {
    const FolderItem input = GetSplitInputFile();
    auto in = BinaryInputStream::Open(input);
    const int64_t totalBytes = input.Length();
    int64_t number = StartSequence;

    // The pattern goes through the same compile as the window's check; its
    // searches run under limits, and a limit hit ends the job as an error.
    std::optional<RegEx> regex;
    if (ChapterRule == ChapterRules::RegexPattern && !Text::IsBlank(ChapterRegexPattern))
        regex.emplace(RegEx::Compile(ChapterRegexPattern));
    RegEx* const pattern = regex ? &*regex : nullptr;

    std::string text;         // [chunkStart, lineStart): the current chapter; then unsplit text
    ReserveForInput(text, totalBytes, mSplitReadBlockBytes);
    std::string block;
    size_t chunkStart = 0;
    size_t lineStart = 0;
    // No line ending lies in [lineStart, scanFrom): a long line read over
    // many blocks is searched once, not again from its start per block.
    size_t scanFrom = 0;
    bool pendingCR = false;
    bool atEnd = false;
    int64_t bytesDone = 0;    // the chapter text dealt with, as the rebuilt lines count it
    // The share done changes only every thousandth of the input, so the
    // record is updated at that pace rather than once per line.
    const int64_t progressStep = std::max<int64_t>(1, totalBytes / 2000);
    int64_t nextProgressAt = 0;

    // Deals with one line, text[lineStart, lineEnd), and what follows it up
    // to `next`. False: the split ends here (a stop, or a chunk the writer
    // could not deal with, in which case no later chapter may take its place).
    auto takeLine = [&](size_t lineEnd, size_t next) {
        if (ShouldStop()) return false;
        const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        if (modTextSplitUtils::IsChapterHeader(line, ChapterRule, pattern)) {
            const std::string_view chunk(text.data() + chunkStart, lineStart - chunkStart);
            if (!Text::IsBlank(chunk) && !WriteChunkText(chunk, number)) return false;
            chunkStart = ChapterKeepHeader ? lineStart : next;
        }
        bytesDone += static_cast<int64_t>(next - lineStart);
        lineStart = next;
        if (bytesDone >= nextProgressAt) {
            UpdateProgress(bytesDone, totalBytes);
            nextProgressAt = bytesDone + progressStep;
        }
        return true;
    };

    for (;;) {
        // Only what is written goes: the current chapter and the unsplit
        // text move to the front.
        text.erase(0, chunkStart);
        lineStart -= chunkStart;
        scanFrom -= chunkStart;
        chunkStart = 0;

        if (atEnd) break;
        // A stop is seen once per block too, however long the line.
        if (ShouldStop()) return;
        in->Read(block, mSplitReadBlockBytes);
        if (block.empty()) break;
        atEnd = block.size() < mSplitReadBlockBytes;  // a short read is the last one
        modTextSplitUtils::AppendWithNativeLineEndings(text, block, pendingCR);

        for (;;) {
            scanFrom = std::max(scanFrom, lineStart);
            const void* lf = std::memchr(text.data() + scanFrom, '\n', text.size() - scanFrom);
            if (!lf) {
                scanFrom = text.size();
                break;
            }
            const auto lineEnd = static_cast<size_t>(static_cast<const char*>(lf) - text.data());
            if (!takeLine(lineEnd, lineEnd + 1)) return;
        }
    }

    // The last line, when the input does not end with a line ending.
    if (lineStart < text.size() && !takeLine(text.size(), text.size())) return;
    // A chunk never ends with the input's final line ending.
    size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n' && lineStart == end) {
        --end;
        --bytesDone;
    }
    UpdateProgress(bytesDone, totalBytes);
    if (chunkStart < end) {
        const std::string_view chunk(text.data() + chunkStart, end - chunkStart);
        if (!Text::IsBlank(chunk)) WriteChunkText(chunk, number);
    }
    in->Close();
}
