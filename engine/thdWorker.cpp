// The worker's frame: shared services, the run event and the split dispatch.
#include "engine/thdWorker.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/modTextSplitUtils.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/Text.h"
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
void thdWorker::ReserveForInput(InputText& text, int64_t inputBytes, size_t blockBytes) {
    try {
        text.storage.reserve(static_cast<size_t>(std::max<int64_t>(inputBytes, 0)) + 2 * blockBytes + 8);
    } catch (const std::exception&) {
    }
}

char* thdWorker::InputText::Room(size_t bytes) {
    if (storage.size() < size + bytes) storage.resize(size + bytes);
    return storage.data() + size;
}

void thdWorker::InputText::DropFront(size_t bytes) {
    if (bytes == 0) return;
    std::memmove(storage.data(), storage.data() + bytes, size - bytes);
    size -= bytes;
}

bool thdWorker::StreamInputBlocks(InputText& text, const std::function<void()>& beforeRead,
                                  const std::function<bool(size_t appended)>& onBlock) {
    const FolderItem file = GetSplitInputFile();
    const int64_t total = file.Length() - mPreparedInputTextStart;
    auto in = BinaryInputStream::Open(file, mPreparedInputTextStart);
    ReserveForInput(text, total, mSplitReadBlockBytes);
    const size_t block = std::max<size_t>(mSplitReadBlockBytes, 1);
    // The bytes of a character that the last read cut off: they open the
    // next block, so a block always ends on a whole character.
    char cutOff[4];
    size_t cutOffBytes = 0;
    int64_t done = 0;
    for (bool atEnd = false; !atEnd;) {
        if (ShouldStop()) return true;
        beforeRead();
        char* room = text.Room(cutOffBytes + block);
        std::memcpy(room, cutOff, cutOffBytes);
        const size_t got = in->ReadInto(room + cutOffBytes, block);
        atEnd = got < block;  // a short read is the last one
        const size_t have = cutOffBytes + got;
        // At the end of the input a cut-off character goes as it is.
        cutOffBytes = atEnd ? 0 : Text::IncompleteTailLength(std::string_view(room, have));
        std::memcpy(cutOff, room + have - cutOffBytes, cutOffBytes);
        const size_t appended = have - cutOffBytes;
        if (appended == 0) continue;  // a block smaller than a character
        text.size += appended;
        const bool goOn = onBlock(appended);
        done += static_cast<int64_t>(appended);
        UpdateProgress(done, total);
        if (!goOn) return false;
    }
    return true;
}

namespace {

// Finds the line feeds of a text in order, 64 bytes at a time: the places
// of those in one window of the text are taken as a mask at once, so a
// line costs a bit scan rather than a search of its own. Windows lie on
// multiples of 64 from the text's start, so each is looked at once.
class LineFeedFinder {
public:
    static constexpr size_t kNone = std::string::npos;

    // The first line feed in text[from, size), or kNone. The bytes of a
    // window once looked at must not change until Reset().
    size_t Next(const char* text, size_t size, size_t from) {
        for (;;) {
            if (from >= size) return kNone;
            const size_t window = from & ~size_t{63};
            if (!mValid || window != mWindow) {
                if (window + 64 > size) {
                    // The last bytes, too few for a window.
                    const void* lf = std::memchr(text + from, '\n', size - from);
                    return lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) : kNone;
                }
                mWindow = window;
                mMask = LineFeeds64(text + window);
                mValid = true;
            }
            const uint64_t ahead = mMask >> (from - mWindow);
            if (ahead != 0) return from + static_cast<size_t>(__builtin_ctzll(ahead));
            from = mWindow + 64;
        }
    }
    void Reset() { mValid = false; }

private:
    static uint64_t LineFeeds64(const char* p) {
#ifdef __SSE2__
        const __m128i lf = _mm_set1_epi8('\n');
        const auto part = [&](int k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
        };
        return part(0) | part(1) << 16 | part(2) << 32 | part(3) << 48;
#else
        uint64_t mask = 0;
        for (int k = 0; k < 64; ++k) mask |= static_cast<uint64_t>(p[k] == '\n') << k;
        return mask;
#endif
    }

    bool mValid = false;
    size_t mWindow = 0;
    uint64_t mMask = 0;
};

}  // namespace

bool thdWorker::ReadBlockOfLines(BinaryInputStream& in, InputText& text, bool& pendingCR, bool& atEnd) const {
    const size_t block = std::max<size_t>(mSplitReadBlockBytes, 1);
    char* room = text.Room(block);
    const size_t got = in.ReadInto(room, block);
    atEnd = got < block;  // a short read is the last one
    if (got == 0) return false;
    text.size += modTextSplitUtils::MakeLineEndingsNative(room, got, pendingCR);
    return true;
}

bool thdWorker::SplitInputLines(BinaryInputStream& in, InputText& text, size_t& keepFrom, size_t& lineStart,
                                int64_t totalBytes, int64_t& doneBytes,
                                const std::function<bool(size_t lineEnd, size_t next)>& takeLine) {
    size_t scanFrom = 0;  // no line ending lies in [lineStart, scanFrom): a long line is searched once
    bool pendingCR = false;
    bool atEnd = false;
    LineFeedFinder lineFeeds;
    for (;;) {
        // Only what is written goes: the text still needed and the unsplit
        // text move to the front, once per block.
        text.DropFront(keepFrom);
        lineStart -= keepFrom;
        scanFrom -= keepFrom;
        keepFrom = 0;
        lineFeeds.Reset();

        if (atEnd) return true;
        // A stop is seen once per block too, however long the line.
        if (ShouldStop()) return false;
        if (!ReadBlockOfLines(in, text, pendingCR, atEnd)) return true;

        for (;;) {
            scanFrom = std::max(scanFrom, lineStart);
            const size_t lineEnd = lineFeeds.Next(text.data(), text.size, scanFrom);
            if (lineEnd == LineFeedFinder::kNone) {
                scanFrom = text.size;
                break;
            }
            doneBytes += static_cast<int64_t>(lineEnd + 1 - lineStart);
            if (!takeLine(lineEnd, lineEnd + 1)) return false;
        }
        UpdateProgress(doneBytes, totalBytes);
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
