/*
 * Gives tests static pass-throughs into thdWorker's private steps and fields: each call forwards
 * to the member of the same name on the worker passed in, and the three setters overwrite private
 * block sizes, so a test can run one step alone or force reads and examinations in small blocks.
 */
#pragma once
// Reaches the worker's private steps so tests can drive one at a time.
#include <optional>
#include <string_view>

#include "engine/thdWorker.h"

class thdWorkerTestAccess {
public:
    static bool PrepareSplitInputFile(thdWorker& w) { return w.PrepareSplitInputFile(); }
    static FolderItem GetSplitInputFile(const thdWorker& w) { return w.GetSplitInputFile(); }
    static void CleanupPreparedInputFile(thdWorker& w) { w.CleanupPreparedInputFile(); }
    static bool PreparedInputIsTemp(const thdWorker& w) { return w.mPreparedInputIsTemp; }
    static int64_t PreparedInputTextStart(const thdWorker& w) { return w.mPreparedInputTextStart; }
    static const std::optional<FolderItem>& PreparedInputFile(const thdWorker& w) { return w.mPreparedInputFile; }
    // The chunk number is taken by reference, so whatever value the worker leaves in it reaches
    // the caller's variable.
    static bool WriteChunkText(thdWorker& w, std::string_view text, int64_t& number) {
        return w.WriteChunkText(text, number);
    }
    // The skip flag is an out-parameter taken by reference, read back by the test after the call.
    static bool EnsureOutputFile(thdWorker& w, const FolderItem& file, bool& skip) {
        return w.EnsureOutputFile(file, skip);
    }
    static void UpdateProgress(thdWorker& w, int64_t done, int64_t total) { w.UpdateProgress(done, total); }
    static void SetExamineBytesPerThread(thdWorker& w, int64_t bytes) { w.mExamineBytesPerThread = bytes; }
    static void SetPrepareBlockBytes(thdWorker& w, size_t bytes) { w.mPrepareBlockBytes = bytes; }
    static void SetSplitReadBlockBytes(thdWorker& w, size_t bytes) { w.mSplitReadBlockBytes = bytes; }
};
