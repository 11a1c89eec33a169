// The job record shared by the window and the worker.
#include <gtest/gtest.h>

#include <thread>

#include "engine/clsSplitJobState.h"

using namespace DecisionChoices;

TEST(JobRecord, FreshRecordHoldsEmptyValues) {
    clsSplitJobState r;
    EXPECT_FALSE(r.IsRunning);
    EXPECT_FALSE(r.CancelRequested);
    EXPECT_FALSE(r.NeedsDecision);
    EXPECT_EQ(r.DecisionChoice, 0);
    EXPECT_EQ(r.DoneUnits, 0);
    EXPECT_EQ(r.ErrorsCount, 0);
    EXPECT_EQ(r.OutputFilesWritten, 0);
    EXPECT_EQ(r.TotalUnits, 0);
    EXPECT_EQ(r.CurrentMessage(), "");
    EXPECT_EQ(r.DecisionTargetPath(), "");
    EXPECT_EQ(r.LogBuffer(), "");
}

TEST(JobRecord, AppendLogAddsOneLineEndingPerEntry) {
    clsSplitJobState r;
    r.AppendLog("Split job started");
    r.AppendLog("No split method selected.");
    r.AppendLog("");
    r.AppendLog("two\nlines");
    EXPECT_EQ(r.TakeLog(), "Split job started\nNo split method selected.\n\ntwo\nlines\n");
    EXPECT_EQ(r.LogBuffer(), "");
}

TEST(JobRecord, StartAndFinishFramesAJob) {
    clsSplitJobState r;
    r.Start();
    EXPECT_TRUE(r.IsRunning);
    EXPECT_EQ(r.TotalUnits, 1000);
    EXPECT_EQ(r.DoneUnits, 0);
    EXPECT_EQ(r.CurrentMessage(), "Working...");
    r.Finish();
    EXPECT_FALSE(r.IsRunning);
    EXPECT_EQ(r.CurrentMessage(), "Completed");
}

// A record used for a second job starts as clean as a new one: no stale
// cancel, answer, question, error or file count from the first.
TEST(JobRecord, StartClearsWhatAnEarlierJobLeft) {
    clsSplitJobState r;
    r.Start();
    r.AskDecision("/out/Book - 001.txt");
    r.AnswerDecision(DecisionSkip);
    r.AskDecision("/out/Book - 002.txt");
    r.CancelRequested = true;
    r.ErrorsCount = 3;
    r.OutputFilesWritten = 7;
    r.TotalUnits = 12;
    r.DoneUnits = 12;
    r.Finish();

    r.Start();
    EXPECT_TRUE(r.IsRunning);
    EXPECT_FALSE(r.CancelRequested);
    EXPECT_FALSE(r.NeedsDecision);
    EXPECT_EQ(r.DecisionChoice, DecisionNone);
    EXPECT_EQ(r.DecisionTargetPath(), "");
    EXPECT_EQ(r.ErrorsCount, 0);
    EXPECT_EQ(r.OutputFilesWritten, 0);
    EXPECT_EQ(r.TotalUnits, 1000);
    EXPECT_EQ(r.DoneUnits, 0);
    EXPECT_EQ(r.CurrentMessage(), "Working...");
    r.Finish();
    EXPECT_EQ(r.CurrentMessage(), "Completed");
}

TEST(JobRecord, FinalStatusPriority) {
    struct Case {
        bool cancel;
        int64_t errors;
        const char* status;
    };
    const Case cases[] = {
        {false, 0, "Completed"},
        {false, 2, "Completed with errors"},
        {true, 0, "Cancelled"},
        {true, 3, "Cancelled"},
    };
    for (const auto& c : cases) {
        clsSplitJobState r;
        r.Start();
        r.CancelRequested = c.cancel;
        r.ErrorsCount = c.errors;
        r.Finish();
        EXPECT_EQ(r.CurrentMessage(), c.status);
    }
}

// A cancel racing the end of the job either makes it "Cancelled" or finds it
// already ended (and logs nothing): never a logged cancel on a "Completed" job.
TEST(JobRecord, ACancelRacingTheEndIsNeverLost) {
    for (int i = 0; i < 2000; ++i) {
        clsSplitJobState r;
        r.Start();
        std::thread worker([&] { r.Finish(); });
        const bool cancelled = r.RequestCancel("Cancellation requested...");
        worker.join();
        EXPECT_EQ(r.CurrentMessage(), cancelled ? "Cancelled" : "Completed");
        EXPECT_EQ(r.LogBuffer(), cancelled ? "Cancellation requested...\n" : "");
    }
}

TEST(JobRecord, CancelOnlyWhileRunning) {
    clsSplitJobState r;
    EXPECT_FALSE(r.RequestCancel("Cancellation requested..."));
    EXPECT_FALSE(r.CancelRequested);
    EXPECT_EQ(r.LogBuffer(), "");
    r.Start();
    EXPECT_TRUE(r.RequestCancel("Cancellation requested..."));
    EXPECT_TRUE(r.CancelRequested);
    EXPECT_EQ(r.LogBuffer(), "Cancellation requested...\n");
}

TEST(JobRecord, QuestionAndAnswerAreEachOneStep) {
    clsSplitJobState r;
    r.DecisionChoice = DecisionSkip;
    r.AskDecision("/out/Book - 001.txt");
    EXPECT_TRUE(r.NeedsDecision);
    EXPECT_EQ(r.DecisionChoice, DecisionNone);
    EXPECT_EQ(r.DecisionTargetPath(), "/out/Book - 001.txt");
    EXPECT_EQ(r.CurrentMessage(), "Waiting for overwrite decision...");
    r.AnswerDecision(DecisionOverwrite);
    EXPECT_FALSE(r.NeedsDecision);
    EXPECT_EQ(r.DecisionChoice, DecisionOverwrite);
}

// A reader that takes the log while a writer appends loses no line, and a
// reader that sees the job ended finds every line and the final status.
TEST(JobRecord, NoLineIsLostBetweenThreads) {
    clsSplitJobState r;
    r.Start();
    constexpr int kLines = 20000;
    std::thread worker([&] {
        for (int i = 0; i < kLines; ++i) r.AppendLog(std::to_string(i));
        r.Finish();
    });
    std::string seen;
    for (;;) {
        bool running = r.IsRunning.load(std::memory_order_acquire);
        seen += r.TakeLog();
        if (!running) break;
    }
    worker.join();
    EXPECT_EQ(r.CurrentMessage(), "Completed");
    std::string expected;
    for (int i = 0; i < kLines; ++i) expected += std::to_string(i) + "\n";
    EXPECT_EQ(seen, expected);
}
