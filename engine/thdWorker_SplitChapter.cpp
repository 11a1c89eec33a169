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
#include <optional>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/RegEx.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

void thdWorker::RunSplitByChapter() {
    const FolderItem input = GetSplitInputFile();
    auto in = BinaryInputStream::Open(input, mPreparedInputTextStart);
    const int64_t totalBytes = input.Length() - mPreparedInputTextStart;
    int64_t number = StartSequence;

    // The pattern goes through the same compile as the window's check; its
    // searches run under limits, and a limit hit ends the job as an error.
    std::optional<RegEx> regex;
    if (ChapterRule == ChapterRules::RegexPattern && !Text::IsBlank(ChapterRegexPattern))
        regex.emplace(RegEx::Compile(ChapterRegexPattern));
    RegEx* const pattern = regex ? &*regex : nullptr;

    InputText text;  // [chunkStart, lineStart): the current chapter; then unsplit text
    ReserveForInput(text, totalBytes, mSplitReadBlockBytes);
    size_t chunkStart = 0;
    size_t lineStart = 0;
    int64_t bytesDone = 0;  // the chapter text dealt with, as the rebuilt lines count it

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
        lineStart = next;
        return true;
    };

    if (!SplitInputLines(*in, text, chunkStart, lineStart, totalBytes, bytesDone, takeLine)) return;

    // The last line, when the input does not end with a line ending.
    if (lineStart < text.size) {
        bytesDone += static_cast<int64_t>(text.size - lineStart);
        if (!takeLine(text.size, text.size)) return;
    }
    // A chunk never ends with the input's final line ending.
    size_t end = text.size;
    if (end > 0 && text.data()[end - 1] == '\n' && lineStart == end) {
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
