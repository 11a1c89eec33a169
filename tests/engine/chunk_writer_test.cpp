// Chunk writing and the overwrite question, answered from a second thread as
// the window answers it.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <thread>

#include "WorkerHarness.h"
#include "engine/thdWorker.h"
#include "platform/core/FaultInjection.h"
#include "platform/core/RuntimeException.h"
#include "support/TempDir.h"
#include "thdWorkerTestAccess.h"

using namespace DecisionChoices;
using namespace SplitMethods;
using namespace ChapterRules;

namespace {

// Each test writes into a fresh folder with a fresh job state. NamingMode 0 gives names such as
// Book - 001.txt.
class ChunkWriter : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_shared<clsSplitJobState>();
        worker.JobState = state;
        worker.BaseName = "Book";
        worker.NamingMode = 0;
        worker.OutputDirectory = dir.Item();
    }
    // Faults armed by a test are cleared here so they cannot reach the next test.
    void TearDown() override { FaultInjection::Clear(); }
    // number names the next chunk and is updated in place. It moves on once a chunk is written or
    // its name is skipped, and it stays put after a blank piece, a stop or a failure.
    bool Write(std::string_view text, int64_t& number) {
        return thdWorkerTestAccess::WriteChunkText(worker, text, number);
    }

    TempDir dir;
    std::shared_ptr<clsSplitJobState> state;
    thdWorker worker;
};

}  // namespace

// Starting at 998 shows the padding: at least three digits, four from 1000 on. The blank first
// piece makes no file and uses no number, so four files end at number 1002. The piece of curly
// quotes alone is written with its quotes made straight.
TEST_F(ChunkWriter, WritesExactlyThePieceAndNumbersOnlyRealFiles) {
    int64_t number = 998;
    struct Step {
        std::string text;
        const char* file;
        std::string content;
    };
    const Step steps[] = {
        {" \t\r\n ", nullptr, ""},  // blank: no file, no number
        {"\n\nfirst\n\n", "Book - 998.txt", "\n\nfirst\n\n"},
        {"\xE2\x80\x9C\xE2\x80\x9D", "Book - 999.txt", "\"\""},  // curly quotes only is not blank
        {"third", "Book - 1000.txt", "third"},
        {"fourth", "Book - 1001.txt", "fourth"},
    };
    for (const auto& s : steps) EXPECT_TRUE(Write(s.text, number));
    EXPECT_EQ(number, 1002);
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"Book - 1000.txt", "Book - 1001.txt", "Book - 998.txt", "Book - 999.txt"}));
    for (const auto& s : steps) {
        if (s.file) {
            EXPECT_EQ(dir.Read(s.file), s.content);
        }
    }
    EXPECT_EQ(state->OutputFilesWritten, 4);
    EXPECT_EQ(state->TakeLog(),
              "Wrote Book - 998.txt\nWrote Book - 999.txt\nWrote Book - 1000.txt\nWrote Book - 1001.txt\n");
    EXPECT_EQ(state->CurrentMessage(), "Writing Book - 1001.txt");
}

// NamingMode 1 puts the padded number before the base name.
TEST_F(ChunkWriter, NumberBeforeNameNaming) {
    worker.NamingMode = 1;
    int64_t number = 7;
    EXPECT_TRUE(Write("x", number));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"007 - Book.txt"});
}

// A stop set before the call makes it return false without using the number or creating a file.
TEST_F(ChunkWriter, AStopRequestedBeforehandWritesNothing) {
    state->CancelRequested = true;
    int64_t number = 1;
    EXPECT_FALSE(Write("text", number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(dir.Names().empty());
}

// Overwrite writes the file and counts it. Skip keeps the old file but still uses number 1, so the
// number moves to 2 and the status stays at the waiting message. Cancel, and a stop while waiting,
// both return false, keep number 1 and leave CancelRequested set. No case leaves NeedsDecision set
// or counts an error.
TEST_F(ChunkWriter, OverwriteQuestionAnswers) {
    struct Case {
        const char* what;
        int64_t answer;  // or a stop arriving while the worker waits
        bool result;
        int64_t numberAfter;
        std::string contentAfter;
        bool cancelAfter;
        int64_t written;
        const char* status;
    };
    const Case cases[] = {
        {"overwrite", DecisionOverwrite, true, 2, "new", false, 1, "Writing Book - 001.txt"},
        {"skip", DecisionSkip, true, 2, "old", false, 0, "Waiting for overwrite decision..."},
        {"cancel", DecisionCancel, false, 1, "old", true, 0, "Waiting for overwrite decision..."},
        {"stop while waiting", WindowStandIn::kStopInstead, false, 1, "old", true, 0,
         "Waiting for overwrite decision..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new state for each case keeps the counts, the log and the stop flag of the previous
        // case away.
        state = std::make_shared<clsSplitJobState>();
        worker.JobState = state;
        dir.Write("Book - 001.txt", "old");
        int64_t number = 1;
        bool result;
        {
            WindowStandIn window(*state, {c.answer});
            result = Write("new", number);
            // Exactly one question must be asked, and it must name the full path of the existing
            // file.
            EXPECT_EQ(window.Asked(), 1);
            EXPECT_EQ(window.Paths().at(0), (dir.Path() / "Book - 001.txt").string());
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(number, c.numberAfter);
        EXPECT_EQ(dir.Read("Book - 001.txt"), c.contentAfter);
        EXPECT_EQ(state->CancelRequested, c.cancelAfter);
        EXPECT_EQ(state->OutputFilesWritten, c.written);
        EXPECT_FALSE(state->NeedsDecision);
        EXPECT_EQ(state->CurrentMessage(), c.status);
        EXPECT_EQ(state->ErrorsCount, 0);
    }
}

// Overwriting replaces the directory entry: a link in the chunk's place is
// removed, and the file it pointed to is left as it was.
TEST_F(ChunkWriter, OverwriteNeverWritesThroughALink) {
    TempDir elsewhere;
    elsewhere.Write("precious.txt", "keep me");
    std::filesystem::create_symlink(elsewhere.Path() / "precious.txt", dir.Path() / "Book - 001.txt");
    int64_t number = 1;
    {
        WindowStandIn window(*state, {DecisionOverwrite});
        EXPECT_TRUE(Write("chunk", number));
    }
    // is_symlink looks at the entry itself, so false means the link was replaced by a file, not
    // written through.
    EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "Book - 001.txt"));
    EXPECT_EQ(dir.Read("Book - 001.txt"), "chunk");
    EXPECT_EQ(elsewhere.Read("precious.txt"), "keep me");
}

// A file that appears between the look for it and the creation of the chunk
// (another program writing there) is asked about, never replaced silently.
TEST_F(ChunkWriter, AFileAppearingJustBeforeTheWriteIsAskedAbout) {
    struct Case {
        int64_t answer;
        bool result;
        const char* content;
        int64_t numberAfter;
    };
    const Case cases[] = {
        {DecisionSkip, true, "theirs", 2},
        {DecisionOverwrite, true, "ours", 2},
        {DecisionCancel, false, "theirs", 1},
    };
    for (const auto& c : cases) {
        state = std::make_shared<clsSplitJobState>();
        worker.JobState = state;
        // Removes the file the previous case left, so the writer's look for the name finds
        // nothing.
        std::filesystem::remove(dir.Path() / "Book - 001.txt");
        // The hook runs just before the chunk file is created, after the writer has looked for the
        // name. Skip and cancel keep the other file's text, and only cancel leaves the number at
        // 1.
        FaultInjection::Before(FaultInjection::Op::Create, "Book - 001.txt",
                               [&] { dir.Write("Book - 001.txt", "theirs"); });
        int64_t number = 1;
        WindowStandIn window(*state, {c.answer});
        EXPECT_EQ(Write("ours", number), c.result);
        EXPECT_EQ(window.Asked(), 1);
        EXPECT_EQ(dir.Read("Book - 001.txt"), c.content);
        EXPECT_EQ(number, c.numberAfter);
    }
}

TEST_F(ChunkWriter, AFailedRemovalIsCountedAndAskedAgainForTheSameName) {
    // A non-empty folder in the chunk's place cannot be removed, even by root.
    std::filesystem::create_directories(dir.Path() / "Book - 001.txt" / "inside");
    int64_t number = 1;
    // Two overwrite answers are scripted because each of the two calls asks again.
    WindowStandIn window(*state, {DecisionOverwrite, DecisionOverwrite});
    EXPECT_FALSE(Write("one", number));
    EXPECT_FALSE(Write("two", number));
    // A failed removal uses no number and does not stop the job. Each attempt counts one error and
    // logs one line.
    EXPECT_EQ(number, 1);
    EXPECT_EQ(state->ErrorsCount, 2);
    const std::string log = state->TakeLog();
    EXPECT_TRUE(log.starts_with("Unable to remove existing file: ")) << log;
    EXPECT_NE(log.find("\nUnable to remove existing file: "), std::string::npos) << log;
    EXPECT_FALSE(state->CancelRequested);
    EXPECT_EQ(window.Paths(), (std::vector<std::string>(2, (dir.Path() / "Book - 001.txt").string())));
}

TEST_F(ChunkWriter, AWriteOrCloseFailureRaisesAndLeavesNoHalfFile) {
    // For each operation a fault with ENOSPC is armed on this name only. The call throws; nothing
    // is counted or logged, and no file, whole or partial, is left. The fault is cleared before
    // the next operation is armed.
    for (auto op : {FaultInjection::Op::Write, FaultInjection::Op::Close, FaultInjection::Op::Create}) {
        FaultInjection::Arm(op, "Book - 005.txt", ENOSPC);
        int64_t number = 5;
        EXPECT_THROW(Write("text", number), RuntimeException);
        FaultInjection::Clear();
        EXPECT_EQ(number, 5);
        EXPECT_EQ(state->OutputFilesWritten, 0);
        EXPECT_EQ(state->LogBuffer(), "");
        EXPECT_TRUE(dir.Names().empty());
    }
}

// The largest number names one more chunk; only a chunk after it fails,
// before anything of it is written, and the number never wraps.
TEST_F(ChunkWriter, TheChunkNumberNeverWraps) {
    // At INT64_MAX the chunk is still written and the number stays there instead of wrapping. The
    // name carries all nineteen digits.
    int64_t number = INT64_MAX;
    EXPECT_TRUE(Write("last", number));
    EXPECT_EQ(number, INT64_MAX);
    EXPECT_EQ(dir.Read("Book - 9223372036854775807.txt"), "last");
    // The blank piece succeeds because it needs no number. The next real piece throws before
    // anything of it is created.
    EXPECT_TRUE(Write(" \n", number));  // a blank piece needs no number
    EXPECT_THROW(Write("one too many", number), RuntimeException);
    EXPECT_EQ(number, INT64_MAX);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"Book - 9223372036854775807.txt"});
    EXPECT_EQ(dir.Read("Book - 9223372036854775807.txt"), "last");
    EXPECT_EQ(state->OutputFilesWritten, 1);
}

TEST_F(ChunkWriter, ABaseNameThatLeavesTheFolderIsRefused) {
    // A base name with .. would put the file in the parent folder. The write throws, and no such
    // file may exist there.
    worker.BaseName = "../escape";
    int64_t number = 1;
    EXPECT_THROW(Write("text", number), RuntimeException);
    EXPECT_TRUE(dir.Names().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape - 001.txt"));
}

// A chunk named like the file being split (the input's own entry, a link to
// it, a second hard link of it) is never replaced: one error, a clear line,
// no question, the input untouched, and the split ends there.
TEST(ChunkWriterJob, AChunkThatWouldReplaceTheInputIsNeverWritten) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<fs::path(const TempDir&)> arrange;
    };
    // Each case returns the path the job reads as its input. In the first and last cases the
    // chunk's name is the input's own entry; in the other two it is a link to the input.
    const Case cases[] = {
        {"the input's own entry",
         [](const TempDir& d) { return d.Write("out/Book - 001.txt", "Chapter 1\na\nChapter 2\nb").Path(); }},
        {"a symbolic link to the input",
         [](const TempDir& d) {
             const fs::path input = d.Write("source.txt", "Chapter 1\na\nChapter 2\nb").Path();
             fs::create_symlink(input, d.Path() / "out" / "Book - 001.txt");
             return input;
         }},
        {"a hard link of the input",
         [](const TempDir& d) {
             const fs::path input = d.Write("source.txt", "Chapter 1\na\nChapter 2\nb").Path();
             fs::create_hard_link(input, d.Path() / "out" / "Book - 001.txt");
             return input;
         }},
        {"the input reached through a link",
         [](const TempDir& d) {
             d.Write("out/Book - 001.txt", "Chapter 1\na\nChapter 2\nb");
             fs::create_symlink(d.Path() / "out" / "Book - 001.txt", d.Path() / "link.txt");
             return d.Path() / "link.txt";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        fs::create_directory(d.Path() / "out");
        const fs::path input = c.arrange(d);
        thdWorker w;
        w.JobState = std::make_shared<ScriptedJobState>();
        w.Mode = JobModes::Split;
        w.InputFile = FolderItem(input);
        w.OutputDirectory = d.Child("out");
        w.BaseName = "Book";
        w.StartSequence = 1;
        w.SplitMethod = SplitByChapter;
        w.ChapterRule = ChapterLines;
        w.ChapterKeepHeader = true;
        // DecisionOverwrite is scripted, yet QuestionsAsked must be 0: the clash is refused
        // without a question and counted as one error, and no chunk is written.
        const JobOutcome r = RunJob(w, DecisionOverwrite);
        EXPECT_EQ(r.QuestionsAsked, 0);
        EXPECT_EQ(r.ErrorsCount, 1);
        EXPECT_EQ(r.OutputFilesWritten, 0);
        EXPECT_EQ(r.CurrentMessage, "Completed with errors");
        const auto lines = r.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Unable to write chunk file: \"" + (d.Path() / "out" / "Book - 001.txt").string() +
                                    "\" is the file being split.");
        // Both paths must still hold the original text, and no second chunk may follow.
        EXPECT_EQ(TempDir::ReadPath(input), "Chapter 1\na\nChapter 2\nb");
        EXPECT_EQ(TempDir::ReadPath(d.Path() / "out" / "Book - 001.txt"), "Chapter 1\na\nChapter 2\nb");
        EXPECT_FALSE(fs::exists(d.Path() / "out" / "Book - 002.txt"));
    }
}

// A large chunk goes out in pieces and a stop between them ends the write:
// what was written of the chunk is removed and nothing is counted.
TEST(ChunkWriterStop, AStopDuringALargeChunkRemovesWhatWasWritten) {
    TempDir dir;
    auto state = std::make_shared<clsSplitJobState>();
    thdWorker worker;
    worker.JobState = state;
    worker.BaseName = "Book";
    worker.OutputDirectory = dir.Item();
    const std::string chunk(20 << 20, 'x');  // three pieces
    // The hook sets the stop just before a write to this chunk's file. The call must return false,
    // leave no file, and keep the number and the count as they were.
    FaultInjection::Before(FaultInjection::Op::Write, "Book - 001.txt", [&] { state->CancelRequested = true; });
    int64_t number = 1;
    EXPECT_FALSE(thdWorkerTestAccess::WriteChunkText(worker, chunk, number));
    // The hook holds the local state by reference, so it is cleared before that state goes away.
    FaultInjection::Clear();
    EXPECT_EQ(number, 1);
    EXPECT_EQ(state->OutputFilesWritten, 0);
    EXPECT_TRUE(dir.Names().empty());
}

// A job started at the largest number the window accepts completes when
// its input makes one chunk; one more chunk fails the job before anything
// of it is written.
TEST(ChunkWriterJob, TheLargestStartNumberNamesTheLastChunkThereCanBe) {
    struct Case {
        const char* input;
        std::vector<std::string> files;
        const char* status;
        const char* lastLine;
    };
    const Case cases[] = {
        {"Chapter 1\none chunk",
         {"Book - 9223372036854775807.txt"},
         "Completed",
         "Wrote Book - 9223372036854775807.txt"},
        {"Chapter 1\na\nChapter 2\nb",
         {"Book - 9223372036854775807.txt"},
         "Completed with errors",
         "Worker error: The chunk number cannot go beyond 9223372036854775807."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        SplitJobFixture job(c.input, SplitByChapter);
        job.worker.ChapterRule = ChapterLines;
        job.worker.ChapterKeepHeader = true;
        // With one chapter the job completes. With two chapters the first chunk is written and the
        // second fails with the logged message, so either way exactly one file is counted.
        job.worker.StartSequence = INT64_MAX;
        job.Run();
        EXPECT_EQ(job.state->CurrentMessage(), c.status);
        EXPECT_EQ(job.state->OutputFilesWritten, 1);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(job.dir.Path() / "out"))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, c.files);
        const auto lines = job.LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.lastLine);
    }
}
