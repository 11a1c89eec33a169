// The paragraph split: lines are gathered into paragraphs at blank lines,
// and each paragraph is written alone or packed with its neighbours into
// chunks up to a maximum size. A paragraph is never cut.
//
// The input is read in large blocks into one buffer that holds the current
// paragraph and the text not yet split into lines; a line is never copied
// out of it, so memory holds the current paragraph once, the pending chunk
// and a block. The search for a line's end resumes where it stopped, and a
// stop is seen once per block, however long a line is.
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
    auto in = BinaryInputStream::Open(file, mPreparedInputTextStart);
    int64_t number = StartSequence;
    std::string pendingChunk;
    const int64_t total = file.Length() - mPreparedInputTextStart;
    const int64_t maxBytes = ParagraphMaxBytes(ParagraphMaxKB);

    // [paragraphStart, lineStart): the paragraph gathered so far, its lines
    // ended by LF; then the text not yet split into lines. Line endings are
    // made native as text enters (CR LF and a lone CR end a line, as the
    // line reader has it), and the line that ends the input gets no line
    // ending, as a line read last would not have one.
    InputText text;
    ReserveForInput(text, total, mSplitReadBlockBytes);
    size_t paragraphStart = 0;
    size_t lineStart = 0;
    int64_t blankRun = 0;
    int64_t bytesRead = 0;  // of the lines dealt with, as rebuilt

    // Deals with the line text[lineStart, lineEnd) whose rebuilt form runs
    // to `next`. False: the split ends (a chunk that could not be written,
    // also because a stop was requested; a stop is looked for once per
    // block as well).
    auto takeLine = [&](size_t lineEnd, size_t next) {
        const bool blank = Text::IsBlank(text.View().substr(lineStart, lineEnd - lineStart));
        blankRun = blank ? blankRun + 1 : 0;
        const bool paragraphBreak = ParagraphMode == ParagraphModes::TwoOrMoreNewlines ? blankRun > 1 : blank;
        lineStart = next;
        if (paragraphBreak) {
            const std::string_view paragraph = text.View().substr(paragraphStart, next - paragraphStart);
            paragraphStart = next;
            blankRun = 0;
            if (!ProcessParagraph(paragraph, pendingChunk, maxBytes, number)) return false;
        }
        return true;
    };

    // A line ending that is the last byte read so far may be the input's
    // last: that line waits until more is read or the input ends.
    if (!SplitInputLines(*in, text, paragraphStart, lineStart, true, total, bytesRead, takeLine)) return;

    // The line that ends the input, without its line ending.
    const std::string_view all = text.View();
    const size_t end = (!all.empty() && all.back() == '\n') ? all.size() - 1 : all.size();
    if (lineStart < end || end < all.size()) {
        bytesRead += static_cast<int64_t>(end - lineStart);
        if (!takeLine(end, end)) return;
        UpdateProgress(bytesRead, total);
    }
    // After a stop, or a chunk that could not be written, nothing more is
    // written: text is never dropped from the middle of the output.
    if (ShouldStop()) return;
    const std::string_view paragraph = all.substr(paragraphStart, end - paragraphStart);
    if (ProcessParagraph(paragraph, pendingChunk, maxBytes, number) && !pendingChunk.empty())
        WriteChunkText(pendingChunk, number);
    in->Close();
}
