// The paragraph split: lines are gathered into paragraphs at blank lines,
// and each paragraph is written alone or packed with its neighbours into
// chunks up to a maximum size. A paragraph is never cut.
//
// Lines come from the buffered stream (no system call per line), the line,
// paragraph and pending chunk keep their storage from one use to the next,
// and only the current paragraph and the pending chunk are held in memory.
#include <limits>
#include <string>
#include <string_view>

#include "engine/thdWorker.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

namespace {

// Kilobytes to bytes; 0 or less means one chunk per paragraph, and a
// setting too large to count in bytes means a maximum that is never reached.
int64_t ParagraphMaxBytes(int64_t kilobytes) {
    if (kilobytes <= 0) return 0;
    if (kilobytes > (std::numeric_limits<int64_t>::max() >> 10)) return std::numeric_limits<int64_t>::max();
    return kilobytes << 10;
}

}  // namespace

bool thdWorker::ProcessParagraph(std::string_view paragraph, std::string& pendingChunk, int64_t maxBytes,
                                 int64_t& number) {
    if (Text::IsBlank(paragraph)) return true;
    if (maxBytes <= 0) return WriteChunkText(paragraph, number);

    const auto size = static_cast<int64_t>(paragraph.size());
    const auto pending = static_cast<int64_t>(pendingChunk.size());
    if (pending > 0 && size > maxBytes - pending) {
        if (!WriteChunkText(pendingChunk, number)) return false;
        pendingChunk.clear();
    }
    if (pendingChunk.empty() && size >= maxBytes) {
        // A paragraph that fills a chunk by itself goes out as it is,
        // without being copied into the pending chunk first.
        return WriteChunkText(paragraph, number);
    }
    pendingChunk.append(paragraph);
    if (static_cast<int64_t>(pendingChunk.size()) >= maxBytes) {
        if (!WriteChunkText(pendingChunk, number)) return false;
        pendingChunk.clear();
    }
    return true;
}

void thdWorker::RunSplitByParagraph() {
    const FolderItem file = GetSplitInputFile();
    auto in = TextInputStream::Open(file);
    int64_t number = StartSequence;
    std::string pendingChunk;
    const int64_t total = file.Length();
    in->Encoding = "UTF-8";
    const int64_t maxBytes = ParagraphMaxBytes(ParagraphMaxKB);

    std::string line;
    std::string paragraph;
    int64_t blankRun = 0;
    int64_t bytesRead = 0;
    bool goOn = true;
    while (goOn) {
        if (in->EndOfFile()) break;
        if (ShouldStop()) break;
        in->ReadLine(line);
        // Every line but the one that ends the input gets the native line
        // ending back, whatever ending it had.
        const bool last = in->EndOfFile();
        paragraph.append(line);
        int64_t size = static_cast<int64_t>(line.size());
        if (!last) {
            paragraph.append(EndOfLine);
            size += static_cast<int64_t>(EndOfLine.size());
        }
        const bool blank = Text::IsBlank(line);
        blankRun = blank ? blankRun + 1 : 0;
        const bool paragraphBreak = ParagraphMode == ParagraphModes::TwoOrMoreNewlines ? blankRun > 1 : blank;
        if (paragraphBreak) {
            goOn = ProcessParagraph(paragraph, pendingChunk, maxBytes, number);
            paragraph.clear();
            blankRun = 0;
        }
        bytesRead += size;
        UpdateProgress(bytesRead, total);
    }
    // After a stop, or a chunk that could not be written, nothing more is
    // written: text is never dropped from the middle of the output.
    if (goOn && !ShouldStop()) {
        if (ProcessParagraph(paragraph, pendingChunk, maxBytes, number) && !pendingChunk.empty())
            WriteChunkText(pendingChunk, number);
    }
    in->Close();
}
