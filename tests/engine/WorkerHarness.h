#pragma once
// Runs whole jobs on small fixtures, as the window runs them: a private
// folder holding the input file and an output folder, a fresh job record
// started with the window's start values, and a stand-in for the window
// that answers overwrite questions from a second thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/clsSplitJobState.h"
#include "engine/thdWorker.h"
#include "support/TempDir.h"
#include "thdWorkerTestAccess.h"

// A job record that lets a test act at an exact point inside a running
// method: it can request a stop the moment the worker logs a given line
// (for example "Wrote Book - 002.txt") or run any step then, and it notes
// the progress figure at every line logged.
class ScriptedJobState : public clsSplitJobState {
public:
    std::string StopAfterLine;
    std::function<void(std::string_view line)> OnLog;
    std::vector<int64_t> DoneUnitsAtLog;

    void AppendLog(std::string_view text) override {
        clsSplitJobState::AppendLog(text);
        DoneUnitsAtLog.push_back(DoneUnits);
        if (!StopAfterLine.empty() && text == StopAfterLine) CancelRequested = true;
        if (OnLog) OnLog(text);
    }
};

// Plays the window's side of the overwrite question: answers each question
// with the next answer of a list. kStopInstead requests a stop while the
// worker waits instead of answering. Questions beyond the list are answered
// with Cancel, so a test never hangs.
class WindowStandIn {
public:
    static constexpr int64_t kStopInstead = -1;

    WindowStandIn(clsSplitJobState& state, std::vector<int64_t> answers)
        : mState(state), mAnswers(std::move(answers)), mThread([this] { Loop(); }) {}
    ~WindowStandIn() {
        mDone = true;
        mThread.join();
    }
    int Asked() const { return mAsked; }
    // The paths of the files asked about, in order (read once the stand-in is done).
    const std::vector<std::string>& Paths() const { return mPaths; }

private:
    void Loop() {
        while (!mDone) {
            if (mState.NeedsDecision) {
                const size_t i = static_cast<size_t>(mAsked.load());
                const int64_t answer = i < mAnswers.size() ? mAnswers[i] : DecisionChoices::DecisionCancel;
                mPaths.push_back(mState.DecisionTargetPath());
                ++mAsked;
                if (answer == kStopInstead) {
                    mState.CancelRequested = true;
                    while (mState.NeedsDecision && !mDone) std::this_thread::yield();
                } else {
                    mState.AnswerDecision(answer);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    clsSplitJobState& mState;
    std::vector<int64_t> mAnswers;
    std::atomic<int> mAsked{0};
    std::vector<std::string> mPaths;
    std::atomic<bool> mDone{false};
    std::thread mThread;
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
inline JobOutcome RunJob(thdWorker& worker, int64_t answer = DecisionChoices::DecisionCancel) {
    if (!worker.JobState) worker.JobState = std::make_shared<ScriptedJobState>();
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

// One split job over `input`, writing "Book - NNN.txt" files into the
// fixture's "out" folder.
class SplitJobFixture {
public:
    explicit SplitJobFixture(std::string_view input, int64_t splitMethod) {
        std::filesystem::create_directory(dir.Path() / "out");
        state->Start();
        worker.JobState = state;
        worker.Mode = JobModes::Split;
        worker.InputFile = dir.Write("input.txt", input);
        worker.OutputDirectory = Out();
        worker.BaseName = "Book";
        worker.NamingMode = 0;
        worker.StartSequence = 1;
        worker.SplitMethod = splitMethod;
    }

    FolderItem Out() const { return dir.Child("out"); }
    std::filesystem::path OutPath(const std::string& name) const { return dir.Path() / "out" / name; }
    void PutExisting(const std::string& name, std::string_view bytes) const { dir.Write("out/" + name, bytes); }
    void SetReadBlockBytes(size_t bytes) { thdWorkerTestAccess::SetSplitReadBlockBytes(worker, bytes); }

    // Runs the whole job frame on this thread; `answers` go to any overwrite
    // question, answered from a second thread.
    void Run(std::vector<int64_t> answers = {}) {
        WindowStandIn window(*state, std::move(answers));
        worker.RunJobHere();
        asked = window.Asked();
    }

    // The chunk files by number; any other file in the folder fails the test.
    std::map<int64_t, std::string> Chunks() const {
        std::map<int64_t, std::string> chunks;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "out")) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with("Book - ") || !name.ends_with(".txt") || !entry.is_regular_file()) {
                ADD_FAILURE() << "unexpected entry in the output folder: " << name;
                continue;
            }
            const int64_t number = std::stoll(name.substr(7, name.size() - 11));
            chunks[number] = TempDir::ReadPath(entry.path());
        }
        return chunks;
    }
    // The chunk texts in number order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (auto& [number, text] : Chunks()) texts.push_back(text);
        return texts;
    }
    // The log lines the job wrote (taken from the record).
    std::vector<std::string> LogLines() { return ::LogLines(state->TakeLog()); }

    TempDir dir;
    std::shared_ptr<ScriptedJobState> state = std::make_shared<ScriptedJobState>();
    thdWorker worker;
    int asked = 0;
};
