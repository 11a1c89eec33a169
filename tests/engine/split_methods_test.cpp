// What every split method does alike, run once per method: the overwrite
// answers in the middle of a split, a stop in the middle, a chunk that
// cannot be replaced, and a read error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WorkerHarness.h"
#include "platform/core/FaultInjection.h"

using namespace DecisionChoices;

namespace {

// A paragraph of exactly `bytes` bytes: a line of letters and a blank line.
std::string Paragraph(char letter, size_t bytes) { return std::string(bytes - 2, letter) + "\n\n"; }

struct Method {
    const char* name;
    int64_t method;
    std::function<void(thdWorker&)> configure;
    size_t readBlockBytes;  // 0: the worker's own
    // An input that splits into exactly these four chunks.
    std::string input;
    std::vector<std::string> chunks;
    // An input longer than one read block, whose first chunk is written
    // before the next read. Empty for the paragraph split, which reads
    // through the line reader and has a read-error test of its own.
    std::string readErrorInput;
    std::string readErrorFirstChunk;
};

void PrintTo(const Method& m, std::ostream* os) { *os << m.name; }

const std::string kBlock4 =
    std::string(1024, 'a') + std::string(1024, 'b') + std::string(1024, 'c') + std::string(1024, 'd');
const std::vector<std::string> kBlockChunks = {std::string(1024, 'a'), std::string(1024, 'b'), std::string(1024, 'c'),
                                               std::string(1024, 'd')};

const Method kMethods[] = {
    {"Size", SplitMethods::SplitBySize,
     [](thdWorker& w) {
         w.TargetSizeKB = 1;
         w.SplitBoundaryMode = SplitBoundaryModes::NearestSentence;
     },
     1000, kBlock4, kBlockChunks, std::string(3000, 'r'), std::string(1024, 'r')},
    {"CharacterCount", SplitMethods::SplitByCharacterCount,
     [](thdWorker& w) {
         w.TargetCharacterCount = 1024;
         w.SplitBoundaryMode = SplitBoundaryModes::NearestSentence;
     },
     1000, kBlock4, kBlockChunks, std::string(3000, 'r'), std::string(1024, 'r')},
    {"Paragraph",
     SplitMethods::SplitByParagraph,
     [](thdWorker& w) {
         w.ParagraphMode = ParagraphModes::OneOrMoreNewlines;
         w.ParagraphMaxKB = 0;
     },
     0,
     "A\n\nB\n\nC\n\nD",
     {"A\n\n", "B\n\n", "C\n\n", "D"},
     "",
     ""},
    {"ParagraphWithMaximum",
     SplitMethods::SplitByParagraph,
     [](thdWorker& w) {
         w.ParagraphMode = ParagraphModes::OneOrMoreNewlines;
         w.ParagraphMaxKB = 1;
     },
     0,
     Paragraph('A', 1024) + Paragraph('B', 1024) + Paragraph('C', 1024) + "D",
     {Paragraph('A', 1024), Paragraph('B', 1024), Paragraph('C', 1024), "D"},
     "",
     ""},
    {"Keyword",
     SplitMethods::SplitByKeyword,
     [](thdWorker& w) {
         w.Keyword = "KW";
         w.KeywordMode = KeywordModes::Exact;
         w.KeepKeywordDelimiter = false;
     },
     3,
     "aKWbKWcKWd",
     {"a", "b", "c", "d"},
     "aKW" + std::string(3000, 'b'),
     "a"},
    {"Chapter",
     SplitMethods::SplitByChapter,
     [](thdWorker& w) {
         w.ChapterRule = ChapterRules::ChapterLines;
         w.ChapterKeepHeader = true;
     },
     8,
     "Chapter 1\na\nChapter 2\nb\nChapter 3\nc\nChapter 4\nd",
     {"Chapter 1\na\n", "Chapter 2\nb\n", "Chapter 3\nc\n", "Chapter 4\nd"},
     "Chapter 1\na\nChapter 2\n" + std::string(3000, 'b'),
     "Chapter 1\na\n"},
};

class SplitMethod : public ::testing::TestWithParam<Method> {
protected:
    void TearDown() override { FaultInjection::Clear(); }

    std::unique_ptr<SplitJobFixture> Job(const std::string& input) const {
        auto job = std::make_unique<SplitJobFixture>(input, GetParam().method);
        GetParam().configure(job->worker);
        if (GetParam().readBlockBytes != 0) job->SetReadBlockBytes(GetParam().readBlockBytes);
        return job;
    }
};

// Overwrite questions asked in the middle of a running split, answered from
// a second thread as the window answers them. Chunk 2 exists already.
TEST_P(SplitMethod, OverwriteAnswersInsideARunningSplit) {
    const std::vector<std::string>& c = GetParam().chunks;
    struct Case {
        const char* what;
        int64_t answer;
        std::vector<std::string> texts;
        int64_t written;
        const char* status;
    };
    const Case cases[] = {
        {"overwrite", DecisionOverwrite, {c[0], c[1], c[2], c[3]}, 4, "Completed"},
        {"skip", DecisionSkip, {c[0], "old", c[2], c[3]}, 3, "Completed"},
        {"cancel", DecisionCancel, {c[0], "old"}, 1, "Cancelled"},
        {"stop while waiting", WindowStandIn::kStopInstead, {c[0], "old"}, 1, "Cancelled"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto job = Job(GetParam().input);
        job->PutExisting("Book - 002.txt", "old");
        job->Run({k.answer});
        EXPECT_EQ(job->asked, 1);
        EXPECT_EQ(job->Texts(), k.texts);
        EXPECT_EQ(job->state->OutputFilesWritten, k.written);
        EXPECT_EQ(job->state->CurrentMessage(), k.status);
        EXPECT_EQ(job->state->ErrorsCount, 0);
        EXPECT_FALSE(job->state->IsRunning);
    }
}

// A stop after the second chunk: the files written stay, and nothing more
// is written, neither the chunk being gathered nor the rest as a last chunk.
TEST_P(SplitMethod, AStopInTheMiddleWritesNothingMore) {
    auto job = Job(GetParam().input);
    job->state->StopAfterLine = "Wrote Book - 002.txt";
    job->Run();
    const std::vector<std::string>& c = GetParam().chunks;
    EXPECT_EQ(job->Texts(), (std::vector<std::string>{c[0], c[1]}));
    EXPECT_EQ(job->state->OutputFilesWritten, 2);
    EXPECT_EQ(job->state->CurrentMessage(), "Cancelled");
}

// An existing chunk file that cannot be removed ends the method there: no
// later chunk is written, so no text goes missing from the middle of the
// output, and the job ends with errors.
TEST_P(SplitMethod, AChunkThatCannotBeReplacedEndsTheSplit) {
    auto job = Job(GetParam().input);
    std::filesystem::create_directories(job->OutPath("Book - 002.txt") / "inside");
    job->Run({DecisionOverwrite, DecisionOverwrite, DecisionOverwrite});
    EXPECT_EQ(job->asked, 1);
    EXPECT_EQ(TempDir::ReadPath(job->OutPath("Book - 001.txt")), GetParam().chunks[0]);
    EXPECT_FALSE(std::filesystem::exists(job->OutPath("Book - 003.txt")));
    EXPECT_EQ(job->state->OutputFilesWritten, 1);
    EXPECT_EQ(job->state->ErrorsCount, 1);
    EXPECT_EQ(job->state->CurrentMessage(), "Completed with errors");
    const auto lines = job->LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Wrote Book - 001.txt");
    EXPECT_TRUE(lines[3].starts_with("Unable to remove existing file: ")) << lines[3];
}

// A read error is a failure of the job, never an early end of the input.
class SplitMethodReading : public SplitMethod {};

TEST_P(SplitMethodReading, AReadErrorFailsTheJob) {
    auto job = Job(GetParam().readErrorInput);
    job->state->OnLog = [](std::string_view line) {
        if (line == "Wrote Book - 001.txt") FaultInjection::Arm(FaultInjection::Op::Read, "input.txt", EIO, -1);
    };
    job->Run();
    FaultInjection::Clear();
    EXPECT_EQ(job->Texts(), std::vector<std::string>{GetParam().readErrorFirstChunk});
    EXPECT_EQ(job->state->ErrorsCount, 1);
    EXPECT_EQ(job->state->CurrentMessage(), "Completed with errors");
    const auto lines = job->LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("Worker error: Cannot read")) << lines.back();
}

std::string NameOf(const ::testing::TestParamInfo<Method>& method) { return method.param.name; }

std::vector<Method> ReadingInBlocks() {
    std::vector<Method> methods;
    for (const Method& m : kMethods)
        if (!m.readErrorInput.empty()) methods.push_back(m);
    return methods;
}

INSTANTIATE_TEST_SUITE_P(Methods, SplitMethod, ::testing::ValuesIn(kMethods), NameOf);
INSTANTIATE_TEST_SUITE_P(Methods, SplitMethodReading, ::testing::ValuesIn(ReadingInBlocks()), NameOf);

}  // namespace
