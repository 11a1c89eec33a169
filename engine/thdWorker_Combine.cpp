// The combine job: joins the ".txt" files of a folder into one file, line by
// line, every line ended by the native line ending.
//
// The combined text is written into a new file beside the output, created
// exclusively under a name that is not a ".txt" name, and takes the
// output's place (its directory entry, never a link's target) only once
// all of it was written and closed. A cancel or a failure removes it and
// leaves an existing output exactly as it was.
#include <memory>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/core/TextStreams.h"

namespace {

// A new file beside `output` for the text that will replace it.
std::unique_ptr<TextOutputStream> CreateBeside(const FolderItem& output, FolderItem& created) {
    const FolderItem folder = output.Parent();
    const int64_t ticks = System::Ticks();
    for (int64_t attempt = 0; attempt < 10000; ++attempt) {
        FolderItem candidate = folder.Child(output.Name() + "." + std::to_string(ticks + attempt) + ".part");
        if (auto out = TextOutputStream::CreateExclusive(candidate, 0666)) {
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

    FolderItem partial;
    auto out = CreateBeside(*CombineOutputFile, partial);
    out->Encoding = "UTF-8";
    try {
        for (int64_t i = 0; i < count; ++i) {
            if (ShouldStop()) break;
            const FolderItem& file = files[static_cast<size_t>(i)];
            const std::string name = file.Name();
            JobState->SetCurrentMessage("Combining " + name);
            Log("Reading " + name);
            if (!modTextSplitUtils::AppendCombineFileLines(file, *out, [this] { return ShouldStop(); })) break;
            if (CombineAddSeparator && i + 1 < count) out->Write(EndOfLine);
            JobState->DoneUnits = i + 1;
        }
        if (ShouldStop()) {
            // Cancelled: nothing is written and the old output stays.
            out.reset();
            RemoveQuietly(partial);
            return;
        }
        out->Close();
        partial.RenameTo(*CombineOutputFile);
    } catch (...) {
        out.reset();
        RemoveQuietly(partial);
        throw;
    }
    JobState->OutputFilesWritten = 1;
}
