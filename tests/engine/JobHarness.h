#pragma once
// Runs engine jobs in tests the way the window does: a started job record,
// the worker on its own thread, overwrite questions answered as told.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/clsSplitJobState.h"
#include "engine/thdWorker.h"

// A job record that lets a test act when a given log line is written (for
// example request a stop right after a chunk file was written).
class HookedJobState : public clsSplitJobState {
public:
    std::function<void(std::string_view line)> OnLine;
    void AppendLog(std::string_view text) override {
        clsSplitJobState::AppendLog(text);
        if (OnLine) OnLine(text);
    }
};

inline std::vector<std::string> LogLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct JobOutcome {
    std::string Log;
    std::string CurrentMessage;
    int64_t ErrorsCount = 0;
    int64_t OutputFilesWritten = 0;
    int64_t DoneUnits = 0;
    int64_t TotalUnits = 0;
    int QuestionsAsked = 0;
    std::vector<std::string> Lines() const { return LogLines(Log); }
};

// Starts the record, runs the worker on its thread and answers every
// overwrite question with `answer` (DecisionOverwrite, DecisionSkip or
// DecisionCancel) until the job ends.
inline JobOutcome RunJob(thdWorker& worker, int64_t answer = DecisionCancel) {
    if (!worker.JobState) worker.JobState = std::make_shared<HookedJobState>();
    clsSplitJobState& job = *worker.JobState;
    job.Start();
    JobOutcome outcome;
    worker.Run();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (job.IsRunning.load(std::memory_order_acquire)) {
        if (job.NeedsDecision) {
            ++outcome.QuestionsAsked;
            job.AnswerDecision(answer);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            job.CancelRequested = true;
            ADD_FAILURE() << "the job did not end in time";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.Join();
    outcome.Log = job.TakeLog();
    outcome.CurrentMessage = job.CurrentMessage();
    outcome.ErrorsCount = job.ErrorsCount;
    outcome.OutputFilesWritten = job.OutputFilesWritten;
    outcome.DoneUnits = job.DoneUnits;
    outcome.TotalUnits = job.TotalUnits;
    return outcome;
}
