/*
 * Implements the job record's locked steps. Each text accessor and each step that sets several
 * fields takes the one mutex, so the other thread sees all of a step or none of it. Start is
 * called before the worker runs and Finish is called last; questions and cancels fall in between.
 */
#include "engine/clsSplitJobState.h"

#include "platform/core/System.h"

std::string clsSplitJobState::CurrentMessage() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCurrentMessage;
}

void clsSplitJobState::SetCurrentMessage(std::string_view text) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCurrentMessage.assign(text);
}

std::string clsSplitJobState::DecisionTargetPath() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mDecisionTargetPath;
}

std::string clsSplitJobState::LogBuffer() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLogBuffer;
}

void clsSplitJobState::AppendLog(std::string_view text) {
    std::lock_guard<std::mutex> lock(mMutex);
    mLogBuffer.append(text);
    mLogBuffer.append(EndOfLine);
}

// The swap happens under the lock, so a line the worker appends lands either in the taken text or
// in the fresh empty buffer, and is never lost between the two.
std::string clsSplitJobState::TakeLog() {
    std::string taken;
    std::lock_guard<std::mutex> lock(mMutex);
    taken.swap(mLogBuffer);
    return taken;
}

void clsSplitJobState::Start() {
    std::lock_guard<std::mutex> lock(mMutex);
    CancelRequested = false;
    DecisionChoice = DecisionChoices::DecisionNone;
    NeedsDecision = false;
    mDecisionTargetPath.clear();
    ErrorsCount = 0;
    OutputFilesWritten = 0;
    // 1000 units is the same scale as PercentFromBytes, which reports progress from 0 to 1000.
    TotalUnits = 1000;
    DoneUnits = 0;
    mCurrentMessage = "Working...";
    // IsRunning is set last, under the lock. A RequestCancel waiting on the mutex therefore finds
    // CancelRequested already cleared and the job running, so its cancel counts for this job.
    IsRunning = true;
}

void clsSplitJobState::AskDecision(std::string_view path) {
    std::lock_guard<std::mutex> lock(mMutex);
    mDecisionTargetPath.assign(path);
    DecisionChoice = DecisionChoices::DecisionNone;
    NeedsDecision = true;
    mCurrentMessage = "Waiting for overwrite decision...";
}

void clsSplitJobState::AnswerDecision(int64_t choice) {
    std::lock_guard<std::mutex> lock(mMutex);
    DecisionChoice = choice;
    NeedsDecision = false;
}

bool clsSplitJobState::RequestCancel(std::string_view line) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The check runs under the same lock as Finish, so a cancel cannot set the flag after Finish
    // has chosen the status.
    if (!IsRunning) return false;
    CancelRequested = true;
    mLogBuffer.append(line);
    mLogBuffer.append(EndOfLine);
    return true;
}

bool clsSplitJobState::RequestStop() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!IsRunning) return false;
    CancelRequested = true;
    return true;
}

void clsSplitJobState::Finish() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (CancelRequested) {
        mCurrentMessage = "Cancelled";
    } else if (ErrorsCount > 0) {
        mCurrentMessage = "Completed with errors";
    } else {
        mCurrentMessage = "Completed";
    }
    // The release store comes after the final message is written, so the message is set before the
    // flag shows the job as ended.
    IsRunning.store(false, std::memory_order_release);
}
