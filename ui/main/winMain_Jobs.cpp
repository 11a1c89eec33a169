// The main window's side of a job: the run log, the job record, the start of
// a combine job, the 100 ms refresh that carries progress, status and log
// lines from the job record into the window, the overwrite question,
// Cancel, the end of a job and closing while a job runs.
//
// The worker never touches the window: everything passes through the job
// record, whose compound steps (taking the log, answering a question,
// cancelling) are each one locked step.
#include <QTimer>
#include <exception>
#include <string>

#include "engine/modTextSplitUtils.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/desktop/DateTime.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/EventGuard.h"
#include "ui/main/winMain.h"

namespace {

constexpr int64_t kTimerOff = 0;
constexpr int64_t kTimerRepeating = 2;

std::string NowText() { return DateTime::Now().ToString(DateTime::Short, DateTime::Short); }

}  // namespace

// ---- run log, job record and setting conversions ----

void winMain::AppendLog(std::string_view message) {
    // The worker's lines taken so far come first.
    ShowPendingLog(true);
    std::string entry(message);
    entry.append(EndOfLine);
    logStatus().AddText(entry);
    ScrollLogToBottom();
}

void winMain::ScrollLogToBottom() { logStatus().ScrollToEnd(); }

void winMain::ShowPendingLog(bool all) {
    if (mPendingLog.empty()) return;
    size_t take = mPendingLog.size();
    if (!all && take > kLogSliceBytes) {
        // Whole lines only; a single longer line goes at once.
        const size_t end = mPendingLog.rfind('\n', kLogSliceBytes - 1);
        take = end == std::string::npos ? mPendingLog.find('\n', kLogSliceBytes) : end + 1;
        if (take == std::string::npos) take = mPendingLog.size();
    }
    logStatus().AddText(std::string_view(mPendingLog).substr(0, take));
    mPendingLog.erase(0, take);
    ScrollLogToBottom();
    if (!mPendingLog.empty() && !mLogSliceScheduled) {
        // The rest follows as soon as the window has handled what waits.
        mLogSliceScheduled = true;
        QTimer::singleShot(0, this, [this] {
            mLogSliceScheduled = false;
            try {
                ShowPendingLog(false);
            } catch (const std::exception& e) {
                ReportUnexpected("Log", e.what());
            }
        });
    }
}

void winMain::PrepareJobState() {
    mJobState = std::make_shared<clsSplitJobState>();
    mJobState->Start();
    mDecisionPromptActive = false;
    mTickFailureReported = false;
    prgProgress().SetValue(0);
    AppendLog("Job started at " + NowText());
}

void winMain::ShowValidationError(std::string_view message) {
    AppendLog("Validation: " + std::string(message));
    MessageBox(message);
}

std::optional<FolderItem> winMain::PathToFolderItem(std::string_view path) const {
    if (Text::IsBlank(path)) return std::nullopt;
    std::string native(path);
    try {
        if (native == "~" || native.rfind("~/", 0) == 0) {
            native = SpecialFolder::UserHome().NativePath() + native.substr(1);
        } else if (native.front() != '/') {
            // A relative path would resolve against whatever folder the
            // program was started from: never guess.
            return std::nullopt;
        }
        return FolderItem::FromNativePath(native);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int64_t winMain::SplitBoundarySelection() {
    if (radNearestParagraph2().Value()) return 2;
    if (radNearestParagraph1().Value()) return 1;
    return 0;
}

// ---- starting jobs ----

void winMain::btnSplit_Pressed(DesktopCustomButton& /*button*/) {
    try {
        if (chkEnableCombine().Value()) {
            StartCombineJob();
        } else {
            StartSplitJob();
        }
    } catch (const std::exception& e) {
        ReportUnexpected("Split", e.what());
    } catch (...) {
        ReportUnexpected("Split", "unknown failure");
    }
}

void winMain::LaunchJob(const std::function<void(thdWorker&)>& configure, std::string_view status) {
    PrepareJobState();
    try {
        mWorker = mMakeWorker();
        configure(*mWorker);
        mWorker->Run();
    } catch (const std::exception& e) {
        EndUnstartedJob(e.what());
        return;
    } catch (...) {
        EndUnstartedJob("unknown failure");
        return;
    }
    lblProgress().SetText(status);
    tmrUIRefresh().SetRunMode(kTimerRepeating);
    UpdateRunState(true);
}

void winMain::EndUnstartedJob(std::string_view what) {
    // No thread runs the job: end it here as the worker would. The refresh
    // ends a job once its worker has returned, and there may be no worker
    // at all (it could not be made), so the window's side ends here too.
    ++mJobState->ErrorsCount;
    mJobState->AppendLog("Worker error: " + std::string(what));
    mJobState->Finish();
    mPendingLog += mJobState->TakeLog();
    EndJob();
}

void winMain::StartCombineJob() {
    const std::optional<FolderItem> folder = PathToFolderItem(txtCombineInputDir().Text());
    if (!folder || !folder->Exists() || !folder->IsFolder()) {
        ShowValidationError("Choose a valid folder containing split files.");
        return;
    }
    const std::optional<FolderItem> output = PathToFolderItem(txtCombineOutputFile().Text());
    if (!output) {
        ShowValidationError("Choose a destination output file for the combined text.");
        return;
    }
    if (output->IsFolder()) {
        ShowValidationError("The combined output path must be a file, not a folder.");
        return;
    }
    if (!output->Parent().IsFolder()) {
        ShowValidationError("The combined output folder does not exist.");
        return;
    }
    if (output->Exists() &&
        !Dialogs::AskToProceed("The combined output file already exists. Overwrite it?", "Overwrite", "Cancel")) {
        AppendLog("Combine output overwrite cancelled.");
        return;
    }
    std::vector<FolderItem> files;
    try {
        files = modTextSplitUtils::ListTextFiles(folder);
    } catch (const std::exception& e) {
        ShowValidationError(e.what());
        return;
    }
    if (files.empty()) {
        ShowValidationError("No .txt files were found in the selected folder.");
        return;
    }

    const bool sortNumeric = chkCombineSortNumeric().Value();
    const bool addSeparator = chkCombineAddSeparator().Value();
    LaunchJob(
        [&](thdWorker& w) {
            w.JobState = mJobState;
            w.Mode = JobModes::Combine;
            w.CombineInputDir = folder;
            w.CombineOutputFile = output;
            w.CombineSortNumeric = sortNumeric;
            w.CombineAddSeparator = addSeparator;
        },
        "Combining...");
}

// ---- job monitoring ----

void winMain::HandleUIRefresh(Timer& /*timer*/) {
    try {
        if (!mJobState) return;
        // Kept for the whole tick: the overwrite question below runs a
        // nested event loop.
        const std::shared_ptr<clsSplitJobState> job = mJobState;
        // The running flag first: when it reads False, the worker has made
        // its last log append before, so the log taken below is complete.
        const bool jobEnded = !job->IsRunning.load(std::memory_order_acquire);

        const int64_t total = job->TotalUnits.load();
        const int64_t done = job->DoneUnits.load();
        if (total > 0) prgProgress().SetMaximumValue(total);
        prgProgress().SetValue(static_cast<double>(done == total ? 0 : done));

        const std::string message = job->CurrentMessage();
        if (!message.empty()) lblProgress().SetText(message);

        mPendingLog += job->TakeLog();
        ShowPendingLog(false);

        HandleCollisionDecision();
        CheckWorkerCompletion(jobEnded);
    } catch (const std::exception& e) {
        if (!mTickFailureReported) {
            mTickFailureReported = true;
            ReportUnexpected("Refresh", e.what());
        }
    } catch (...) {
        if (!mTickFailureReported) {
            mTickFailureReported = true;
            ReportUnexpected("Refresh", "unknown failure");
        }
    }
}

void winMain::CheckWorkerCompletion(bool jobEnded) {
    // EndJob clears mWorker, so a job's end is handled once, also when a
    // tick nested in the overwrite question saw it first.
    if (!mJobState || !jobEnded || !mWorker) return;
    // The worker has made its last write; its thread only returns now.
    mWorker->Join();
    EndJob();
}

void winMain::EndJob() {
    ShowPendingLog(true);
    tmrUIRefresh().SetRunMode(kTimerOff);
    UpdateRunState(false);
    lblProgress().SetText(mJobState->CurrentMessage());
    if (const int64_t written = mJobState->OutputFilesWritten.load(); written > 0)
        AppendLog(std::to_string(written) + " file(s) written.");
    if (const int64_t errors = mJobState->ErrorsCount.load(); errors > 0)
        AppendLog(std::to_string(errors) + " error(s) encountered.");
    AppendLog("Job finished at " + NowText());
    mWorker.reset();
}

void winMain::btnCancel_Pressed(DesktopCustomButton& /*button*/) {
    try {
        if (!mJobState) return;
        // The test of the running flag, the stop request and its log line
        // are one step: a cancel either counts or finds the job ended.
        if (!mJobState->RequestCancel("Cancellation requested...")) return;
        lblProgress().SetText("Cancelling...");
    } catch (const std::exception& e) {
        ReportUnexpected("Cancel", e.what());
    }
}

void winMain::HandleCollisionDecision() {
    if (!mJobState || !mJobState->NeedsDecision.load() || mDecisionPromptActive) return;
    const std::shared_ptr<clsSplitJobState> job = mJobState;
    mDecisionPromptActive = true;
    // The guard is cleared on every path, also when the dialog fails.
    struct ClearGuard {
        bool& flag;
        ~ClearGuard() { flag = false; }
    } clear{mDecisionPromptActive};

    int64_t answer = DecisionChoices::DecisionCancel;
    try {
        std::string text = "File exists:";
        text.append(EndOfLine).append(job->DecisionTargetPath()).append(EndOfLine).append("Choose an action.");
        switch (Dialogs::AskOverwriteSkipCancel(text)) {
            case Dialogs::OverwriteChoice::Overwrite: answer = DecisionChoices::DecisionOverwrite; break;
            case Dialogs::OverwriteChoice::Skip: answer = DecisionChoices::DecisionSkip; break;
            case Dialogs::OverwriteChoice::Cancel: answer = DecisionChoices::DecisionCancel; break;
        }
    } catch (const std::exception& e) {
        // The worker waits without time-out: a question that cannot be
        // asked is answered Cancel rather than left open.
        answer = DecisionChoices::DecisionCancel;
        AppendLog("Could not ask about the existing file: " + std::string(e.what()));
    } catch (...) {
        answer = DecisionChoices::DecisionCancel;
    }
    job->AnswerDecision(answer);
}

// ---- closing ----

void winMain::StopRunningJob() {
    if (mJobState && mJobState->IsRunning.load()) mJobState->CancelRequested = true;
    // The worker sees the request within a block, removes its temporary
    // copy and ends; nothing of the job outlives the window.
    if (mWorker) {
        mWorker->Join();
        mWorker.reset();
    }
}

void winMain::Event_Closing() {
    try {
        StopRunningJob();
    } catch (...) {
        // Closing is never refused.
    }
    DesktopApplication::Quit();
}

winMain::~winMain() {
    try {
        StopRunningJob();
    } catch (...) {
    }
}

// ---- unexpected failures ----

void winMain::ReportUnexpected(std::string_view where, std::string_view what) {
    try {
        AppendLog("Unexpected error: " + std::string(what));
    } catch (...) {
    }
    ReportUnhandledException(where, what);
}
