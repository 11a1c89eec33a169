// Chunk writing and the overwrite question asked through the job record.
#include <functional>
#include <limits>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"

namespace {

enum class NewFile { Written, Exists, Stopped };

// Writes the text into a new file of that name. Exists, writing nothing,
// when an entry of that name exists (one that appeared after it was looked
// for is never replaced without asking). A large chunk goes out in pieces
// with a look at the stop request between them; a stop then removes what
// was written of it (Stopped), so a cancel never waits for a long write.
NewFile WriteNewFile(const FolderItem& file, std::string_view text, const std::function<bool()>& shouldStop) {
    constexpr size_t kPiece = size_t{8} << 20;
    auto out = TextOutputStream::CreateExclusive(file, 0666);
    if (!out) return NewFile::Exists;
    bool stopped = false;
    try {
        for (size_t at = 0; at < text.size(); at += kPiece) {
            if (at > 0 && shouldStop()) {
                stopped = true;
                break;
            }
            out->Write(text.substr(at, kPiece));
        }
        if (!stopped) out->Close();
    } catch (...) {
        // A chunk file that was not completely written is not left behind
        // looking like a good one.
        out.reset();
        try {
            file.Remove();
        } catch (...) {
        }
        throw;
    }
    if (!stopped) return NewFile::Written;
    out.reset();
    try {
        file.Remove();
    } catch (...) {
    }
    return NewFile::Stopped;
}

}  // namespace

bool thdWorker::WriteChunkText(std::string_view text, int64_t& number) {
    if (ShouldStop()) return false;

    std::string normalized;
    std::string_view clean = text;
    if (!mPreparedInputIsNormalized && modTextSplitUtils::NeedsSmartQuoteNormalization(text)) {
        normalized = modTextSplitUtils::NormalizeSmartQuotes(text);
        clean = normalized;
    }
    if (Text::IsBlank(clean)) return true;

    // The largest number has been used: this chunk has no name to take.
    if (mChunkNumbersUsedUp)
        throw RuntimeException("The chunk number cannot go beyond " +
                               std::to_string(std::numeric_limits<int64_t>::max()) + ".");
    if (!OutputDirectory) throw RuntimeException("No output folder was chosen.");
    const FolderItem file = modTextSplitUtils::BuildOutputFolderItem(BaseName, number, NamingMode, *OutputDirectory);

    for (;;) {
        bool skip = false;
        if (!EnsureOutputFile(file, skip)) return false;
        if (skip) {
            AdvanceChunkNumber(number);
            return true;
        }
        const NewFile result = WriteNewFile(file, clean, [this] { return ShouldStop(); });
        if (result == NewFile::Stopped) return false;
        if (result == NewFile::Written) break;
        // A file of that name is there after all: ask about it.
    }
    ++JobState->OutputFilesWritten;
    const std::string name = file.Name();
    JobState->SetCurrentMessage("Writing " + name);
    Log("Wrote " + name);
    AdvanceChunkNumber(number);
    return true;
}

// The number after a chunk written or skipped. The largest number is not
// passed: it is marked as used, and only a further chunk fails for it.
void thdWorker::AdvanceChunkNumber(int64_t& number) {
    if (number == std::numeric_limits<int64_t>::max()) {
        mChunkNumbersUsedUp = true;
        return;
    }
    ++number;
}

bool thdWorker::EnsureOutputFile(const FolderItem& file, bool& skip) {
    skip = false;
    if (!file.Exists()) return true;

    // A chunk named like the file being split (its own entry, or the same
    // file through a link) would destroy the input if it were replaced: it
    // is never removed or written, and no question is asked about it.
    const bool isInput =
        (InputFile && file.IsSameFileAs(*InputFile)) || (mPreparedInputFile && file.IsSameFileAs(*mPreparedInputFile));
    if (isInput) {
        ++JobState->ErrorsCount;
        Log("Unable to write chunk file: \"" + file.NativePath() + "\" is the file being split.");
        return false;
    }

    JobState->AskDecision(file.NativePath());
    while (JobState->DecisionChoice.load() == DecisionChoices::DecisionNone && !ShouldStop()) Thread::SleepCurrent(50);
    JobState->NeedsDecision = false;

    if (ShouldStop()) return false;

    switch (JobState->DecisionChoice.load()) {
        case DecisionChoices::DecisionOverwrite: try { file.Remove();
            } catch (const std::exception& e) {
                ++JobState->ErrorsCount;
                Log(std::string("Unable to remove existing file: ") + e.what());
                return false;
            }
            JobState->DecisionChoice = DecisionChoices::DecisionNone;
            return true;
        case DecisionChoices::DecisionSkip:
            skip = true;
            JobState->DecisionChoice = DecisionChoices::DecisionNone;
            return true;
        case DecisionChoices::DecisionCancel:
            JobState->CancelRequested = true;
            JobState->DecisionChoice = DecisionChoices::DecisionNone;
            return false;
        default:
            // An answer of no known kind removes nothing; the writer then
            // finds the file still there and asks again.
            JobState->DecisionChoice = DecisionChoices::DecisionNone;
            return true;
    }
}
