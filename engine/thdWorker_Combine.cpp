// The combine job: joins the ".txt" files of a folder into one file, line by
// line, every line ended by the native line ending.
#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/core/TextStreams.h"

void thdWorker::RunCombineJob() {
    std::vector<FolderItem> files = modTextSplitUtils::ListTextFiles(CombineInputDir);
    // The output is never one of its own inputs, whether it lies in the
    // folder under a ".txt" name or is reached there through a link.
    if (CombineOutputFile) {
        std::erase_if(files, [&](const FolderItem& f) { return f.IsSameFileAs(*CombineOutputFile); });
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

    auto out = TextOutputStream::Create(*CombineOutputFile);
    out->Encoding = "UTF-8";
    try {
        for (int64_t i = 0; i < count; ++i) {
            if (ShouldStop()) break;
            const FolderItem& file = files[static_cast<size_t>(i)];
            const std::string name = file.Name();
            JobState->SetCurrentMessage("Combining " + name);
            Log("Reading " + name);
            modTextSplitUtils::AppendCombineFileLines(file, *out, [this] { return ShouldStop(); });
            if (CombineAddSeparator && i + 1 < count) out->Write(EndOfLine);
            JobState->DoneUnits = i + 1;
        }
        out->Close();
    } catch (...) {
        try {
            out->Close();
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    JobState->OutputFilesWritten = 1;
}
