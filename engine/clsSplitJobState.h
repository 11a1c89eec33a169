#pragma once
// The job record: the one object that the main window and the worker thread
// share while a job runs. Integers and flags are atomics; the texts and every
// step that touches more than one field sit under one mutex, so each of those
// steps is indivisible for the other thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/JobSettingCodes.h"

class clsSplitJobState {
public:
    clsSplitJobState() = default;
    clsSplitJobState(const clsSplitJobState&) = delete;
    clsSplitJobState& operator=(const clsSplitJobState&) = delete;
    virtual ~clsSplitJobState() = default;

    std::atomic<bool> CancelRequested{false};
    std::atomic<int64_t> DecisionChoice{DecisionChoices::DecisionNone};
    std::atomic<int64_t> DoneUnits{0};
    std::atomic<int64_t> ErrorsCount{0};
    std::atomic<bool> IsRunning{false};
    std::atomic<bool> NeedsDecision{false};
    std::atomic<int64_t> OutputFilesWritten{0};
    std::atomic<int64_t> TotalUnits{0};

    std::string CurrentMessage() const;
    void SetCurrentMessage(std::string_view text);
    std::string DecisionTargetPath() const;
    std::string LogBuffer() const;

    // Appends the text and the native line ending to the pending log.
    virtual void AppendLog(std::string_view text);

    // The window: takes the pending log and leaves it empty, in one step.
    std::string TakeLog();

    // The window: the start values of a job (running, 1000 units, none
    // done, "Working..."). Every other counter and flag is reset too, so a
    // record used again carries nothing of an earlier job (above all no
    // stale cancel); the pending log is left for the window to take.
    void Start();

    // The worker: opens an overwrite question about `path` (path, cleared
    // answer, question flag and status line, in one step).
    void AskDecision(std::string_view path);

    // The window: answers the open question (answer, then flag cleared).
    void AnswerDecision(int64_t choice);

    // The window: requests a stop while the job runs and logs `line`.
    // Returns False (and does nothing) when no job runs.
    bool RequestCancel(std::string_view line);

    // The same without a log line: asks a running job to stop (used when
    // its worker is let go before the job ended).
    bool RequestStop();

    // The worker: ends the job with its final status ("Cancelled" when a stop
    // was requested, else "Completed with errors" when errors were counted,
    // else "Completed"), then IsRunning False, in one step with the
    // window's cancel: a cancel either counts or finds the job ended. The
    // window that sees the job ended also sees the status and the log.
    void Finish();

private:
    mutable std::mutex mMutex;
    std::string mCurrentMessage;
    std::string mDecisionTargetPath;
    std::string mLogBuffer;
};
