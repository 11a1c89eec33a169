// The worker's frame: shared services, the run event and the split dispatch.
#include "engine/thdWorker.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/modTextSplitUtils.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/TextStreams.h"

thdWorker::~thdWorker() {
    // A worker let go while its job still runs (it may be waiting for an
    // overwrite answer that will never come) is asked to stop, then waited
    // for; joining without asking could wait for ever.
    if (IsJoinable() && JobState) JobState->RequestStop();
    Join();
}

bool thdWorker::ShouldStop() const { return JobState->CancelRequested.load(); }

void thdWorker::UpdateProgress(int64_t doneBytes, int64_t totalBytes) {
    JobState->DoneUnits = modTextSplitUtils::PercentFromBytes(doneBytes, totalBytes);
}

void thdWorker::Log(std::string_view line) { JobState->AppendLog(line); }

// Room for the whole input is reserved at once: no page of it is used
// before text is written there, and the buffer is never copied into a
// larger one as it grows, which would hold the text twice for a moment (and
// touch every byte again). Where the system refuses that much room at once,
// the buffer grows as it must.
void thdWorker::ReserveForInput(std::string& text, int64_t inputBytes, size_t blockBytes) {
    try {
        text.reserve(static_cast<size_t>(std::max<int64_t>(inputBytes, 0)) + 2 * blockBytes + 8);
    } catch (const std::exception&) {
    }
}

bool thdWorker::StreamInputBlocks(std::string& text, const std::function<void()>& beforeRead,
                                  const std::function<bool(size_t appended)>& onBlock) {
    const FolderItem file = GetSplitInputFile();
    const int64_t total = file.Length() - mPreparedInputTextStart;
    auto in = TextInputStream::Open(file, mPreparedInputTextStart);
    in->Encoding = "UTF-8";
    ReserveForInput(text, total, mSplitReadBlockBytes);
    int64_t done = 0;
    for (;;) {
        if (in->EndOfFile() || ShouldStop()) return true;
        beforeRead();
        const size_t got = in->ReadBlock(text, mSplitReadBlockBytes);
        if (got == 0) return true;
        const bool goOn = onBlock(got);
        done += static_cast<int64_t>(got);
        UpdateProgress(done, total);
        if (!goOn) return false;
    }
}

bool thdWorker::SplitInputLines(BinaryInputStream& in, std::string& text, size_t& keepFrom, size_t& lineStart,
                                bool holdLastLineEnd,
                                const std::function<bool(size_t lineEnd, size_t next)>& takeLine) {
    std::string block;
    size_t scanFrom = 0;  // no line ending lies in [lineStart, scanFrom): a long line is searched once
    bool pendingCR = false;
    bool atEnd = false;
    for (;;) {
        // Only what is written goes: the text still needed and the unsplit
        // text move to the front, once per block.
        text.erase(0, keepFrom);
        lineStart -= keepFrom;
        scanFrom -= keepFrom;
        keepFrom = 0;

        if (atEnd) return true;
        // A stop is seen once per block too, however long the line.
        if (ShouldStop()) return false;
        in.Read(block, mSplitReadBlockBytes);
        if (block.empty()) return true;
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
            if (holdLastLineEnd && lineEnd + 1 == text.size()) {
                scanFrom = lineEnd;
                break;
            }
            if (!takeLine(lineEnd, lineEnd + 1)) return false;
        }
    }
}

void thdWorker::Event_Run() {
    if (!JobState) return;
    try {
        try {
            switch (static_cast<int64_t>(Mode)) {
                case static_cast<int64_t>(JobModes::Split):
                    Log("Split job started");
                    RunSplitJob();
                    break;
                case static_cast<int64_t>(JobModes::Combine):
                    Log("Combine job started");
                    RunCombineJob();
                    break;
                default: Log("Unknown job mode."); break;
            }
        } catch (const std::exception& e) {
            ++JobState->ErrorsCount;
            Log(std::string("Worker error: ") + e.what());
        } catch (...) {
            ++JobState->ErrorsCount;
            Log("Worker error: an unknown failure ended the job.");
        }
    } catch (...) {
        // Even the report of a failure failed (out of memory): the final
        // steps below must still run, so the window sees the job end.
    }
    try {
        CleanupPreparedInputFile();
    } catch (...) {
    }
    JobState->Finish();
}

void thdWorker::RunSplitJob() {
    // Only a regular file is split: a FIFO could block the job before it
    // starts, a device could feed it for ever. A missing input is left to
    // the preparation, which reports it.
    if (InputFile) {
        const std::string kind = InputFile->KindName();
        if (!kind.empty() && !InputFile->IsRegularFile())
            throw RuntimeException("\"" + InputFile->NativePath() + "\" is " + kind +
                                   ", not a regular file; only a regular file can be split.");
    }
    if (!PrepareSplitInputFile()) return;
    switch (SplitMethod) {
        case SplitMethods::SplitBySize: RunSplitBySize(); break;
        case SplitMethods::SplitByParagraph: RunSplitByParagraph(); break;
        case SplitMethods::SplitByKeyword: RunSplitByKeyword(); break;
        case SplitMethods::SplitByChapter: RunSplitByChapter(); break;
        case SplitMethods::SplitByCharacterCount: RunSplitByCharacterCount(); break;
        default: Log("No split method selected."); break;
    }
}
