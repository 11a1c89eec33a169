// The job frame: start lines, dispatch, the catch around the job's work and
// the final steps (temporary copy removed, final status, running flag).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <iostream>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "WorkerHarness.h"
#include "engine/thdWorker.h"
#include "support/TempDir.h"

using namespace SplitMethods;
using namespace ChapterRules;
using namespace DecisionChoices;

namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder with an empty "out" child and a second, separate folder that
// TMPDIR points at. The job's temporary UTF-8 copy therefore lands where a test can check that it
// is gone, and TearDown puts TMPDIR back as it was.
class Frame : public ::testing::Test {
public:
    TempDir tmp;
    TempDir temporaryFolder;  // where the job puts its UTF-8 copy
    std::string oldTmpDir;
    // Records whether TMPDIR was set at all, so that TearDown unsets a variable that was absent
    // rather than setting it to an empty string.
    bool hadTmpDir = false;

    // The third argument 1 makes setenv replace any existing TMPDIR, so every test sees its own
    // temporary folder whatever the environment held.
    void SetUp() override {
        if (const char* t = std::getenv("TMPDIR")) {
            hadTmpDir = true;
            oldTmpDir = t;
        }
        ::setenv("TMPDIR", temporaryFolder.Path().c_str(), 1);
        // The "out" folder must exist before a job runs. Only the case that wants a failure points
        // OutputDirectory at a folder that is never created.
        fs::create_directory(tmp.Path() / "out");
    }
    // Runs after each test, passed or failed, so a changed TMPDIR never leaks into later tests in
    // the same process.
    void TearDown() override {
        if (hadTmpDir) {
            ::setenv("TMPDIR", oldTmpDir.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    // A chapter split of two chapters into tmp/out.
    void SplitTwoChapters(thdWorker& w, std::string_view input) {
        w.Mode = JobModes::Split;
        w.InputFile = tmp.Write("input.txt", input);
        w.OutputDirectory = tmp.Child("out");
        w.BaseName = "Book";
        // Starting at 1 makes the first chunk "Book - 001.txt" and the second "Book - 002.txt".
        // These are the names the log expectations and the OnLog triggers in the cases below
        // compare against.
        w.StartSequence = 1;
        w.SplitMethod = SplitByChapter;
        w.ChapterRule = ChapterLines;
        w.ChapterKeepHeader = true;
    }
};

// Table-driven. Each case arranges the worker and a scripted job record, runs the job with
// "overwrite" as the answer to any question, and then checks four things: the log lines in order,
// the final status, the error count, and that the running flag is cleared and the temporary folder
// is empty.
TEST_F(Frame, FinalStatusesAndLogLines) {
    struct Case {
        const char* name;
        // The arrange step receives the fixture, the worker and the scripted record. A case can
        // therefore set inputs and also hook OnLog to throw or to request a cancel at one chosen
        // log line.
        std::function<void(Frame&, thdWorker&, ScriptedJobState&)> arrange;
        std::vector<std::string> lines;  // a line ending in "..." is compared as a prefix
        const char* status;
        int64_t errors;
    };
    const Case cases[] = {
        {"no split method",
         [](Frame& f, thdWorker& w, ScriptedJobState&) {
             f.SplitTwoChapters(w, "Chapter 1\na\n");
             // 7 matches no split method. The log still shows the preparation line before "No
             // split method selected.", and this ends "Completed" with no error counted.
             w.SplitMethod = 7;
         },
         {"Split job started", "Input file encoding detected as UTF-8.", "No split method selected."},
         "Completed",
         0},
        {"unknown job mode",
         [](Frame&, thdWorker& w, ScriptedJobState&) { w.Mode = static_cast<JobModes>(2); },
         {"Unknown job mode."},
         "Completed",
         0},
        {"platform failure inside a split method, temporary copy made",
         [](Frame& f, thdWorker& w, ScriptedJobState&) {
             // The backtick makes preparation write a normalised temporary copy. The failure that
             // follows therefore happens while a copy exists, and the final empty-folder check
             // shows the copy is still removed.
             f.SplitTwoChapters(w, "Chapter 1\n`a`\n");
             // This folder is never created, so writing the first chunk fails. The message is
             // compared only as far as "Worker error: Cannot create", and exactly one error is
             // counted.
             w.OutputDirectory = f.tmp.Child("missing");
         },
         {"Split job started", "Input file was normalized to a temporary UTF-8 file.",
          "Worker error: Cannot create ..."},
         "Completed with errors",
         1},
        {"failure of another kind",
         [](Frame& f, thdWorker& w, ScriptedJobState& job) {
             f.SplitTwoChapters(w, "Chapter 1\n`a`\nChapter 2\nb");
             // Throwing from the log hook once the first chunk is reported shows that the frame
             // catches a std::exception: it logs "Worker error: " followed by its what() text,
             // counts one error, and no second chunk is logged.
             job.OnLog = [](std::string_view line) {
                 if (line == "Wrote Book - 001.txt") throw std::logic_error("unexpected state");
             };
         },
         {"Split job started", "Input file was normalized to a temporary UTF-8 file.", "Wrote Book - 001.txt",
          "Worker error: unexpected state"},
         "Completed with errors",
         1},
        {"failure that is no exception class",
         [](Frame& f, thdWorker& w, ScriptedJobState& job) {
             f.SplitTwoChapters(w, "Chapter 1\na\nChapter 2\nb");
             job.OnLog = [](std::string_view line) {
                 // 42 is not an exception class, yet the frame still logs a "Worker error: " line
                 // (compared as a prefix only) and counts one error.
                 if (line == "Wrote Book - 001.txt") throw 42;
             };
         },
         {"Split job started", "Input file encoding detected as UTF-8.", "Wrote Book - 001.txt", "Worker error: ..."},
         "Completed with errors",
         1},
        {"cancel wins over a counted error",
         [](Frame& f, thdWorker& w, ScriptedJobState& job) {
             f.SplitTwoChapters(w, "Chapter 1\na\nChapter 2\nb");
             // A folder with a child, named like the first chunk, cannot be removed for the
             // overwrite. This produces "Unable to remove existing file: ..." and one counted
             // error.
             fs::create_directories(f.tmp.Path() / "out" / "Book - 001.txt" / "x");
             job.OnLog = [&job](std::string_view line) {
                 // The cancel is requested right after that counted error. The expected status is
                 // "Cancelled" with ErrorsCount 1, so a cancel outranks errors in the final
                 // status.
                 if (line.starts_with("Unable to remove existing file: ")) job.CancelRequested = true;
             };
         },
         {"Split job started", "Input file encoding detected as UTF-8.", "Unable to remove existing file: ..."},
         "Cancelled",
         1},
        {"cancel after the last chunk was written",
         [](Frame& f, thdWorker& w, ScriptedJobState& job) {
             f.SplitTwoChapters(w, "Chapter 1\na\nChapter 2\nb");
             job.OnLog = [&job](std::string_view line) {
                 // The cancel arrives only after both chunks are written and logged. The status is
                 // still "Cancelled", because it is settled at the end from the flag, not from
                 // whether work remained.
                 if (line == "Wrote Book - 002.txt") job.CancelRequested = true;
             };
         },
         {"Split job started", "Input file encoding detected as UTF-8.", "Wrote Book - 001.txt",
          "Wrote Book - 002.txt"},
         "Cancelled",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output folder is emptied before each case, so a chunk left by an earlier case cannot
        // trigger an overwrite question in a later one.
        fs::remove_all(tmp.Path() / "out");
        fs::create_directory(tmp.Path() / "out");
        // A fresh job record for each case, so no cancel, error count or hook carries over between
        // cases.
        auto job = std::make_shared<ScriptedJobState>();
        thdWorker w;
        w.JobState = job;
        c.arrange(*this, w, *job);
        const JobOutcome r = RunJob(w, DecisionOverwrite);
        const auto lines = r.Lines();
        // If the counts differ, ASSERT ends the whole test here, before lines[i] could be read out
        // of range. The full log is printed to help diagnose the mismatch.
        ASSERT_EQ(lines.size(), c.lines.size()) << r.Log;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& want = c.lines[i];
            if (want.ends_with("...")) {
                // For "Worker error: ..." the prefix is "Worker error: ". rfind with start
                // position 0 returns 0 only when the line begins with that prefix.
                EXPECT_EQ(lines[i].rfind(want.substr(0, want.size() - 3), 0), 0u) << lines[i];
            } else {
                EXPECT_EQ(lines[i], want);
            }
        }
        EXPECT_EQ(r.CurrentMessage, c.status);
        EXPECT_EQ(r.ErrorsCount, c.errors);
        EXPECT_FALSE(job->IsRunning);
        // Whatever happened, the job's temporary copy is gone.
        EXPECT_TRUE(fs::is_empty(temporaryFolder.Path()));
    }
}

// Only a regular file is split. A FIFO without a writer, a device that
// never ends and a folder are refused at once, before anything is opened
// or written; a link to a regular file is followed.
TEST_F(Frame, OnlyARegularFileIsSplit) {
    // With no writer, opening this FIFO for reading would block. The test can only finish if the
    // refusal comes before any open.
    ASSERT_EQ(::mkfifo((tmp.Path() / "pipe.txt").c_str(), 0600), 0);
    fs::create_directory(tmp.Path() / "folder.txt");
    tmp.Write("real.txt", "Chapter 1\na\n");
    fs::create_symlink(tmp.Path() / "real.txt", tmp.Path() / "link.txt");
    struct Case {
        const char* what;
        fs::path input;
        // The word the error message uses for the input's kind. nullptr marks the one case that is
        // expected to split normally.
        const char* kind;
    };
    const Case cases[] = {
        {"FIFO without a writer", tmp.Path() / "pipe.txt", "a FIFO"},
        {"endless character device", "/dev/zero", "a character device"},
        {"empty character device", "/dev/null", "a character device"},
        {"folder", tmp.Path() / "folder.txt", "a folder"},
        {"link to a regular file", tmp.Path() / "link.txt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // /dev/zero or /dev/null may be absent on some machines; such a case is reported on stdout
        // and skipped rather than failed.
        if (!fs::exists(c.input)) {
            std::cout << "skipped, the machine has no " << c.input << "\n";
            continue;
        }
        fs::remove_all(tmp.Path() / "out");
        fs::create_directory(tmp.Path() / "out");
        thdWorker w;
        w.JobState = std::make_shared<ScriptedJobState>();
        // Sets every split option and writes a placeholder input; the next line then swaps in the
        // input under test while keeping those options.
        SplitTwoChapters(w, "unused");
        w.InputFile = FolderItem(c.input);
        const JobOutcome r = RunJob(w);
        if (c.kind) {
            // Exactly two lines are expected, with no encoding line, so the refusal comes before
            // preparation. The quoted path and the kind word are part of the message.
            EXPECT_EQ(r.Lines(),
                      (std::vector<std::string>{"Split job started",
                                                "Worker error: \"" + c.input.string() + "\" is " + c.kind +
                                                    ", not a regular file; only a regular file can be split."}));
            EXPECT_EQ(r.CurrentMessage, "Completed with errors");
            EXPECT_EQ(r.ErrorsCount, 1);
            EXPECT_TRUE(fs::is_empty(tmp.Path() / "out"));
        } else {
            EXPECT_EQ(r.CurrentMessage, "Completed");
            // The link is followed to real.txt, whose single chapter gives exactly one chunk.
            EXPECT_EQ(r.OutputFilesWritten, 1);
        }
        EXPECT_TRUE(fs::is_empty(temporaryFolder.Path()));
    }
}

// The window lets go of a worker that waits for an overwrite answer (it is
// closed, say): the worker is asked to stop and ends, writing nothing and
// leaving the existing file as it was.
TEST_F(Frame, AWorkerLetGoWhileWaitingForAnAnswerStopsAndEnds) {
    // A real job record, not a scripted one, so the worker genuinely waits for an answer that
    // never comes.
    auto state = std::make_shared<clsSplitJobState>();
    auto w = std::make_unique<thdWorker>();
    w->JobState = state;
    SplitTwoChapters(*w, "Chapter 1\na\nChapter 2\nb\n");
    // An existing first chunk makes the worker ask whether to overwrite it. The file's content is
    // checked at the end.
    tmp.Write("out/Book - 001.txt", "keep me");
    state->Start();
    // Run returns while the job goes on elsewhere, which is why the next line polls, up to 10000
    // times 1 ms, for the question to appear.
    w->Run();
    for (int i = 0; i < 10000 && !state->NeedsDecision; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(state->NeedsDecision);

    std::atomic<bool> destroyed{false};
    // The worker is destroyed on another thread, so a destructor that never returns cannot hang
    // the main thread. The main thread gives it about ten seconds.
    std::thread letGo([&] {
        w.reset();
        destroyed = true;
    });
    for (int i = 0; i < 10000 && !destroyed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!destroyed) {
        ADD_FAILURE() << "the worker's destructor did not end";
        state->CancelRequested = true;  // let the test end
    }
    letGo.join();
    EXPECT_FALSE(state->IsRunning);
    // Letting go of the worker shows up as a cancel: the status is "Cancelled" and no chunk is
    // counted.
    EXPECT_EQ(state->CurrentMessage(), "Cancelled");
    EXPECT_EQ(state->OutputFilesWritten, 0);
    EXPECT_EQ(tmp.Read("out/Book - 001.txt"), "keep me");
    EXPECT_EQ(tmp.Names().size(), 2u);
    // Together with the "keep me" check above, this shows the existing chunk is the one in "out"
    // and was not replaced.
    EXPECT_EQ(fs::directory_iterator(tmp.Path() / "out")->path().filename(), "Book - 001.txt");
}

// No JobState is set. RunJobHere then does nothing, and the empty output folder shows that no
// chunk was written.
TEST_F(Frame, WithoutAJobRecordNothingHappens) {
    thdWorker w;
    SplitTwoChapters(w, "Chapter 1\na\n");
    w.RunJobHere();
    EXPECT_TRUE(fs::is_empty(tmp.Path() / "out"));
}

}  // namespace
