// Split by chapter: a header line closes the chapter gathered so far, which
// becomes one chunk file, and opens the next. The input is read a line at a
// time; memory holds the current chapter and one line.
#include <optional>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/RegEx.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

namespace {

// A line as it goes into a chunk: with the native line ending, except the
// line after which the input ends.
void AppendRebuiltLine(std::string& chunk, std::string_view line, bool lastLine) {
    chunk.append(line);
    if (!lastLine) chunk.append(EndOfLine);
}

}  // namespace

void thdWorker::RunSplitByChapter() {
    const FolderItem input = GetSplitInputFile();
    auto in = TextInputStream::Open(input);
    in->Encoding = "UTF-8";
    const int64_t totalBytes = input.Length();
    int64_t number = StartSequence;

    // The pattern goes through the same compile as the window's check; its
    // searches run under limits, and a limit hit ends the job as an error.
    std::optional<RegEx> regex;
    if (ChapterRule == RegexPattern && !Text::IsBlank(ChapterRegexPattern))
        regex.emplace(RegEx::Compile(ChapterRegexPattern));
    RegEx* const pattern = regex ? &*regex : nullptr;

    std::string chunk;
    std::string line;
    int64_t bytesRead = 0;
    // The share done changes only every thousandth of the input, so the
    // record is updated at that pace rather than once per line.
    const int64_t progressStep = std::max<int64_t>(1, totalBytes / 2000);
    int64_t nextProgressAt = 0;

    while (!in->EndOfFile()) {
        if (ShouldStop()) break;
        in->ReadLine(line);
        const bool lastLine = in->EndOfFile();
        if (modTextSplitUtils::IsChapterHeader(line, ChapterRule, pattern)) {
            // A chunk the writer could not deal with (a stop, a cancel, an
            // old file that could not be removed) ends the split here: no
            // later chapter is written in its place.
            if (!Text::IsBlank(chunk) && !WriteChunkText(chunk, number)) return;
            chunk.clear();
            if (ChapterKeepHeader) AppendRebuiltLine(chunk, line, lastLine);
        } else {
            AppendRebuiltLine(chunk, line, lastLine);
        }
        bytesRead += static_cast<int64_t>(line.size()) + (lastLine ? 0 : static_cast<int64_t>(EndOfLine.size()));
        if (bytesRead >= nextProgressAt) {
            UpdateProgress(bytesRead, totalBytes);
            nextProgressAt = bytesRead + progressStep;
        }
    }
    UpdateProgress(bytesRead, totalBytes);

    if (!Text::IsBlank(chunk)) WriteChunkText(chunk, number);
    in->Close();
}
