// The combine job: joins the ".txt" files of a folder into one file, line by
// line, every line ended by the native line ending.
//
// The combined text is written into a new file beside the output, created
// exclusively under a short name of its own that is not a ".txt" name, and
// takes the output's place (its directory entry, never a link's target)
// only once all of it was written and closed. A cancel or a failure
// removes it and leaves an existing output exactly as it was. Every
// failure names the output the user chose, never that file.
//
// A replaced output keeps its permission bits: the new file is private
// while it is written and is given the old file's bits before it takes
// its place. Where the file system refuses to set them (some network
// shares and shared folders of virtual machines refuse any change of
// mode), the new file keeps the mode it was given, the combine still
// completes and the log says so. A new output gets the usual mode (0666
// less the umask).
#include <cstring>
#include <memory>
#include <optional>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/core/TextStreams.h"

namespace {

// A new file beside `output` for the text that will replace it. Its name
// stays short whatever the output's length, so that every output name the
// file system accepts can be combined into.
std::unique_ptr<TextOutputStream> CreateBeside(const FolderItem& output, unsigned mode, FolderItem& created) {
    const FolderItem folder = output.Parent();
    const int64_t ticks = System::Ticks();
    for (int64_t attempt = 0; attempt < 10000; ++attempt) {
        FolderItem candidate = folder.Child(".parcelor_combine_" + std::to_string(ticks + attempt) + ".part");
        if (auto out = TextOutputStream::CreateExclusive(candidate, mode, output.NativePath())) {
            created = std::move(candidate);
            return out;
        }
    }
    throw RuntimeException("No free name for the combined text beside \"" + output.NativePath() + "\".");
}

void RemoveQuietly(const FolderItem& file) {
    try {
        if (file.Exists()) file.Remove();
    } catch (...) {
        // The failure that ended the job is the one to report.
    }
}

}  // namespace

void thdWorker::RunCombineJob() {
    std::vector<FolderItem> files = modTextSplitUtils::ListTextFiles(CombineInputDir);
    // The output's own entry is never one of its inputs when it lies in the
    // folder under a ".txt" name. Another entry of the same file (a link to
    // it, or the output being a link to an input) is an input like any
    // other: the output is written anew and only its own entry replaced.
    if (CombineOutputFile && CombineInputDir && CombineOutputFile->Parent().IsSameFileAs(*CombineInputDir)) {
        const std::string outputName = CombineOutputFile->Name();
        std::erase_if(files, [&](const FolderItem& f) { return f.Name() == outputName; });
    }
    if (files.empty()) {
        Log("No .txt files found to combine.");
        return;
    }
    if (!CombineOutputFile) throw RuntimeException("No output file was chosen.");

    modTextSplitUtils::SortCombineFiles(files, CombineSortNumeric);
    const auto count = static_cast<int64_t>(files.size());
    JobState->TotalUnits = count;
    JobState->DoneUnits = 0;

    const std::optional<unsigned> replacedBits = CombineOutputFile->PermissionBits();
    std::string buffer;  // one for all the files
    FolderItem partial;
    auto out = CreateBeside(*CombineOutputFile, replacedBits ? 0600 : 0666, partial);
    out->Encoding = "UTF-8";
    try {
        for (int64_t i = 0; i < count; ++i) {
            if (ShouldStop()) break;
            const FolderItem& file = files[static_cast<size_t>(i)];
            const std::string name = file.Name();
            JobState->SetCurrentMessage("Combining " + name);
            Log("Reading " + name);
            if (!modTextSplitUtils::AppendCombineFileLines(
                    file, *out, [this] { return ShouldStop(); }, buffer))
                break;
            if (CombineAddSeparator && i + 1 < count) out->Write(EndOfLine);
            JobState->DoneUnits = i + 1;
        }
        if (ShouldStop()) {
            // Cancelled: nothing is written and the old output stays.
            out.reset();
            RemoveQuietly(partial);
            return;
        }
        const int modeRefused = replacedBits ? out->SetPermissionBits(*replacedBits) : 0;
        out->Close();
        partial.RenameTo(*CombineOutputFile);
        if (modeRefused != 0) {
            Log("Could not copy the old permissions to \"" + CombineOutputFile->NativePath() +
                "\": " + std::strerror(modeRefused));
        }
    } catch (...) {
        out.reset();
        RemoveQuietly(partial);
        throw;
    }
    JobState->OutputFilesWritten = 1;
}
