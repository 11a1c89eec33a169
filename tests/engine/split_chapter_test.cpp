// Split by chapter: header rules, kept and dropped headers, the regular
// expression's limits, failures, overwrite answers and stops.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "WorkerHarness.h"
#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/FaultInjection.h"
#include "platform/core/Text.h"
#include "support/TempDir.h"

using namespace SplitMethods;
using namespace ChapterRules;
using namespace DecisionChoices;

namespace {

using Files = std::map<std::string, std::string>;

// Each test gets its own temporary folder. SetUp creates the output folder inside it, and TearDown
// clears fault injection so an armed fault cannot reach the next test.
class SplitChapter : public ::testing::Test {
protected:
    TempDir tmp;
    // This initializer uses tmp, so tmp must stay declared before out.
    FolderItem out = tmp.Child("out");
    // MakeWorker reads job when it is called, so the cases below replace job before building each
    // worker.
    std::shared_ptr<ScriptedJobState> job = std::make_shared<ScriptedJobState>();

    void SetUp() override { std::filesystem::create_directory(out.Path()); }
    void TearDown() override { FaultInjection::Clear(); }

    // Each call rewrites input.txt. Chunks are named from BaseName and StartSequence, giving "Book
    // - 001.txt" first; an empty pattern is the default.
    std::unique_ptr<thdWorker> MakeWorker(const std::string& input, int64_t rule, bool keepHeader,
                                          const std::string& pattern = "") {
        auto w = std::make_unique<thdWorker>();
        w->JobState = job;
        w->Mode = JobModes::Split;
        w->InputFile = tmp.Write("input.txt", input);
        w->OutputDirectory = out;
        w->BaseName = "Book";
        w->StartSequence = 1;
        w->SplitMethod = SplitByChapter;
        w->ChapterRule = rule;
        w->ChapterKeepHeader = keepHeader;
        w->ChapterRegexPattern = pattern;
        return w;
    }

    // Reads every regular file in the output folder into a map keyed by file name. The zero-padded
    // numbers keep the map in chunk order.
    Files Output() const {
        Files files;
        for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
            if (entry.is_regular_file()) files[entry.path().filename().string()] = TempDir::ReadPath(entry.path());
        }
        return files;
    }
};

struct ChapterCase {
    const char* name;
    const char* input;
    int64_t rule;
    bool keepHeader;
    const char* pattern;
    std::vector<std::string> chunks;  // contents of Book - 001.txt, 002, ...
};

TEST_F(SplitChapter, HeaderRulesAndKeptOrDroppedHeaders) {
    // Worked rules: a dropped header leaves only its body, so two headers in a row leave a blank
    // first piece, and that piece uses no number. Text after the last line break loses its final
    // line ending ("x\ny\n" gives "x\ny"). The pattern runs on the line as read, so "  Chapter 2"
    // fails ^ and "Chapter 3 end" fails $. "^.{3}$" matches the five-byte line of three characters
    // but not "ab". The "(?-i)" prefix turns letter case back on.
    const ChapterCase cases[] = {
        {"lines starting with Chapter, header kept",
         "Title\n\nChapter 1\na\nChapter 2\nb",
         ChapterLines,
         true,
         "",
         {"Title\n\n", "Chapter 1\na\n", "Chapter 2\nb"}},
        {"header dropped", "Title\n\nChapter 1\na\nChapter 2\nb", ChapterLines, false, "", {"Title\n\n", "a\n", "b"}},
        {"blank text before the first header uses no number",
         "\n \n\t\nChapter 1\na\n",
         ChapterLines,
         true,
         "",
         {"Chapter 1\na"}},
        {"two headers in a row, kept",
         "Chapter 1\nChapter 2\nb",
         ChapterLines,
         true,
         "",
         {"Chapter 1\n", "Chapter 2\nb"}},
        {"two headers in a row, dropped", "Chapter 1\nChapter 2\nb", ChapterLines, false, "", {"b"}},
        {"header as the last line", "a\nChapter 9", ChapterLines, true, "", {"a\n", "Chapter 9"}},
        {"no header: whole input less its final line ending", "x\ny\n", ChapterLines, true, "", {"x\ny"}},
        {"blank input writes nothing", " \n\n", ChapterLines, true, "", {}},
        {"empty input writes nothing", "", ChapterLines, true, "", {}},
        {"letter case and indentation; a later Chapter is no header",
         "  chapter 12\nx\nCHAPTER ONE\ny\nChapterhouse\nz\nThe Chapter Ends\nw",
         ChapterLines,
         true,
         "",
         {"  chapter 12\nx\n", "CHAPTER ONE\ny\n", "Chapterhouse\nz\nThe Chapter Ends\nw"}},
        {"markdown headings",
         "intro\n# Title\na\n  ## Sub title\nb\n#\nc\n#word\nd\n#word then blank\ne",
         MarkdownHeadings,
         true,
         "",
         {"intro\n", "# Title\na\n", "  ## Sub title\nb\n#\nc\n#word\nd\n", "#word then blank\ne"}},
        {"pattern runs on the line as read; $ matches at its end",
         "Chapter 1\na\n  Chapter 2\nb\nChapter 3 end\nc\nChapter 4\nd",
         RegexPattern,
         true,
         "^Chapter \\d+$",
         {"Chapter 1\na\n  Chapter 2\nb\nChapter 3 end\nc\n", "Chapter 4\nd"}},
        {"pattern counts characters, not bytes",
         "x\n\xC3\xA9t\xC3\xA9\ny\nab\nz",
         RegexPattern,
         true,
         "^.{3}$",
         {"x\n", "\xC3\xA9t\xC3\xA9\ny\nab\nz"}},
        {"pattern ignores letter case unless it says otherwise",
         "Intro\nChapter 1\na\nchapter 2\nb",
         RegexPattern,
         true,
         "^chapter",
         {"Intro\n", "Chapter 1\na\n", "chapter 2\nb"}},
        {"pattern that makes letter case count",
         "Intro\nChapter 1\na\nchapter 2\nb",
         RegexPattern,
         true,
         "(?-i)^chapter",
         {"Intro\nChapter 1\na\n", "chapter 2\nb"}},
        {"blank pattern: no header",
         "Chapter 1\na\nChapter 2\nb",
         RegexPattern,
         true,
         "  ",
         {"Chapter 1\na\nChapter 2\nb"}},
        {"unknown rule: no header", "Chapter 1\na\n# Two\nb", 5, true, "", {"Chapter 1\na\n# Two\nb"}},
        {"CR LF and lone CR line endings become native",
         "Chapter 1\r\na\rChapter 2\r\nb\r\n",
         ChapterLines,
         true,
         "",
         {"Chapter 1\na\n", "Chapter 2\nb"}},
    };
    for (const ChapterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty output folder and a fresh job state, so files and counts
        // from earlier cases do not carry over.
        std::filesystem::remove_all(out.Path());
        std::filesystem::create_directory(out.Path());
        job = std::make_shared<ScriptedJobState>();
        auto w = MakeWorker(c.input, c.rule, c.keepHeader, c.pattern);
        const JobOutcome r = RunJob(*w);
        Files expected;
        // The expected names number chunks from 1 with three digits, matching StartSequence 1.
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Book - %03zu.txt", i + 1);
            expected[name] = c.chunks[i];
        }
        EXPECT_EQ(Output(), expected);
        EXPECT_EQ(r.CurrentMessage, "Completed");
        EXPECT_EQ(r.ErrorsCount, 0);
        // Only non-blank chunks are written, so the count equals the expected chunk list's size.
        EXPECT_EQ(r.OutputFilesWritten, static_cast<int64_t>(c.chunks.size()));
    }
}

// The chunks a line-by-line reading gives: each line rebuilt with LF but
// the last, a chunk cut before every header line.
std::vector<std::string> ModelChapters(const std::string& input, bool keepHeader) {
    // Lines end at LF, at a lone CR, or at CR LF taken as one ending. An input ending in a line
    // ending adds no empty last line, because the loop stops at the input's end.
    std::vector<std::string> lines;
    for (size_t i = 0; i < input.size();) {
        size_t j = input.find_first_of("\r\n", i);
        if (j == std::string::npos) j = input.size();
        lines.push_back(input.substr(i, j - i));
        // A CR is joined with its LF only when the LF follows within the input; a trailing lone CR
        // ends its line alone.
        if (j < input.size()) j += (input[j] == '\r' && j + 1 < input.size() && input[j + 1] == '\n') ? 2 : 1;
        i = j;
    }
    std::vector<std::string> chunks;
    std::string chunk;
    for (size_t k = 0; k < lines.size(); ++k) {
        // Every line but the last is rebuilt with LF, which drops the input's final line ending
        // and normalises CR and CR LF.
        const std::string rebuilt = lines[k] + (k + 1 < lines.size() ? "\n" : "");
        if (modTextSplitUtils::IsChapterHeader(lines[k], ChapterLines, nullptr)) {
            // Blank text before a header is dropped rather than written as a chunk.
            if (!Text::IsBlank(chunk)) chunks.push_back(chunk);
            // A header opens the new chunk when kept; otherwise the chunk starts empty and the
            // header line is lost.
            chunk = keepHeader ? rebuilt : "";
        } else {
            chunk += rebuilt;
        }
    }
    if (!Text::IsBlank(chunk)) chunks.push_back(chunk);
    return chunks;
}

// Large inputs whose line endings, header lines and chapters cross the
// one-mebibyte seams give what reading line by line gives.
TEST_F(SplitChapter, LargeInputsGiveWhatALineReaderWouldGive) {
    // The inputs are built so that line endings, header lines and chapters sit at or across
    // multiples of this size.
    constexpr size_t kMiB = 1 << 20;
    std::vector<std::string> inputs;
    // A fixed seed keeps the random input the same on every run.
    std::mt19937 rng(11);
    const char* endings[] = {"\n", "\r\n", "\r", "\n\n"};
    std::string random;
    // The text grows past 3 MiB + 777 bytes, so it crosses three seams and ends partway into a
    // fourth mebibyte.
    for (int n = 1; random.size() < 3 * kMiB + 777; ++n) {
        // About one line in 40 is a header, sometimes indented and in lower case. Other lines are
        // a run of up to 299 copies of one letter, ending in a two-byte character.
        if (rng() % 40 == 0) random += (rng() % 2 ? "  chapter " : "Chapter ") + std::to_string(n);
        else random += std::string(rng() % 300, static_cast<char>('a' + rng() % 26)) + "\xC3\xA9";
        random += endings[rng() % std::size(endings)];
    }
    inputs.push_back(random);
    for (size_t before : {1, 2, 5}) {
        // A header line, and a CR LF pair, across the seam.
        inputs.push_back("intro\n" + std::string(kMiB - 6 - before, 'x') + "\nChapter 2\r\nbody\r\n");
        // The CR sits at kMiB − before. With before = 1, the CR is the seam's last byte and its LF
        // follows the seam; with 2, "Chapter 3" starts at the seam.
        inputs.push_back(std::string(kMiB - before, 'y') + "\r\nChapter 3\rrest\n");
    }
    // A chapter larger than a block, and one ending the input with a header.
    inputs.push_back("Chapter 1\n" + std::string(2 * kMiB + 3, 'z') + "\nChapter 2\nend\nChapter 3\n");
    for (bool keep : {true, false}) {
        for (size_t k = 0; k < inputs.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "input " << k << ", header kept " << keep);
            std::filesystem::remove_all(out.Path());
            std::filesystem::create_directory(out.Path());
            job = std::make_shared<ScriptedJobState>();
            auto w = MakeWorker(inputs[k], ChapterLines, keep);
            const JobOutcome r = RunJob(*w);
            const std::vector<std::string> want = ModelChapters(inputs[k], keep);
            const Files files = Output();
            // Asserting on the count first keeps the loop below from indexing past the end of
            // want.
            ASSERT_EQ(files.size(), want.size());
            size_t i = 0;
            for (const auto& [name, content] : files) {
                // The contents are compared with == rather than ASSERT_EQ, so a failure prints
                // sizes instead of megabytes of text.
                ASSERT_TRUE(content == want[i]) << name << ": " << content.size() << " bytes, want " << want[i].size();
                ++i;
            }
            EXPECT_EQ(r.CurrentMessage, "Completed");
        }
    }
}

// The search for a line's end resumes where it stopped: a line read over
// tens of thousands of tiny blocks is searched once (from its start every
// block, this input would take minutes), and the cuts never depend on the
// block size, also where CR LF pairs and headers meet a block's edge.
TEST_F(SplitChapter, ALongLineOverManyTinyBlocksKeepsItsCuts) {
    struct Case {
        std::string input;
        std::vector<size_t> blocks;
    };
    // In the first case, the 4 MiB line read in 64-byte blocks takes 65,536 blocks. The second
    // case puts a lone CR before a CR LF, headers after CR LF and after a lone CR, and a blank
    // line, all under blocks of 1 to 7 bytes.
    const Case cases[] = {
        {"Intro\r\nChapter 1\n" + std::string(4 << 20, 'w') + "\r\nChapter 2\rend", {64}},
        {"a\r\r\nChapter 1\r\nb\rChapter 2\n\nc\r\n", {1, 2, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        for (const size_t block : c.blocks) {
            for (const bool keep : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << c.input.size() << " bytes, block " << block << ", header kept " << keep);
                std::filesystem::remove_all(out.Path());
                std::filesystem::create_directory(out.Path());
                job = std::make_shared<ScriptedJobState>();
                auto w = MakeWorker(c.input, ChapterLines, keep);
                // The block size is set through the test access hook before the run.
                thdWorkerTestAccess::SetSplitReadBlockBytes(*w, block);
                const JobOutcome r = RunJob(*w);
                EXPECT_EQ(r.CurrentMessage, "Completed");
                const std::vector<std::string> want = ModelChapters(c.input, keep);
                const Files files = Output();
                ASSERT_EQ(files.size(), want.size());
                size_t i = 0;
                // EXPECT lets the remaining files still be checked after one mismatch.
                for (const auto& [name, content] : files) EXPECT_TRUE(content == want[i++]) << name;
            }
        }
    }
}

TEST_F(SplitChapter, NumbersStartAtStartSequenceAndProgressCountsRebuiltLines) {
    std::string input = "Chapter 1\n";
    // 10 bytes for the header plus 4995 × 2 gives 10,000 bytes.
    for (int i = 0; i < 4995; ++i) input += "x\n";  // 10,000 bytes, ending with a line break
    auto w = MakeWorker(input, ChapterLines, true);
    // The first file takes its number from StartSequence: 41 gives "Book - 041.txt".
    w->StartSequence = 41;
    const JobOutcome r = RunJob(*w);
    // The rebuilt lines total 9999 bytes, since the last LF is dropped; 9999 × 1000 / 10000
    // truncates to 999.
    EXPECT_EQ(r.DoneUnits, 999);  // the final line ending is not counted
    const Files files = Output();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, "Book - 041.txt");
}

TEST_F(SplitChapter, FailuresEndTheJobAsWorkerErrors) {
    struct ErrorCase {
        const char* name;
        const char* pattern;
        std::string input;
        bool failReads;
        const char* logPrefix;
    };
    // A line of 40 a's followed by b cannot match ^(a+)+$. The nested repetition then backtracks
    // exponentially, which trips the engine's match limit.
    const std::string runaway = "Chapter 1\nx\n" + std::string(40, 'a') + "b\nChapter 2\ny";
    const ErrorCase cases[] = {
        {"pattern the engine refuses", "(", "Chapter 1\na", false, "Worker error: Invalid regular expression: "},
        {"runaway pattern hits the match limit", "^(a+)+$", runaway, false,
         "Worker error: The regular expression \"^(a+)+$\" was stopped because it needed too much work"},
        {"read error after preparation", "", "Chapter 1\na\nChapter 2\nb", true, "Worker error: Cannot read "},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(out.Path());
        std::filesystem::create_directory(out.Path());
        job = std::make_shared<ScriptedJobState>();
        const std::string inputPath = (tmp.Path() / "input.txt").string();
        // The fault is armed from the log callback when the encoding line is logged. Reads during
        // preparation therefore succeed, and later reads of the input fail with EIO.
        if (c.failReads) {
            job->OnLog = [&](std::string_view line) {
                if (line == "Input file encoding detected as UTF-8.")
                    FaultInjection::Arm(FaultInjection::Op::Read, inputPath, EIO, -1);
            };
        }
        // An empty pattern selects ChapterLines; any other pattern selects RegexPattern.
        auto w = MakeWorker(c.input, *c.pattern ? RegexPattern : ChapterLines, true, c.pattern);
        const JobOutcome r = RunJob(*w);
        // Clearing right after the run keeps the armed fault from reaching later cases.
        FaultInjection::Clear();
        EXPECT_EQ(r.ErrorsCount, 1);
        EXPECT_EQ(r.CurrentMessage, "Completed with errors");
        // A failed job must leave no chunk file behind.
        EXPECT_TRUE(Output().empty());
        const auto lines = r.Lines();
        ASSERT_FALSE(lines.empty());
        // rfind with position 0 is a prefix test: the last log line must start with the case's
        // text.
        EXPECT_EQ(lines.back().rfind(c.logPrefix, 0), 0u) << lines.back();
    }
}

}  // namespace
