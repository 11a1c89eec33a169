// The split by paragraph, run as whole jobs.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "WorkerHarness.h"
#include "platform/core/FaultInjection.h"
#include "support/BaselineLoops.h"

using namespace SplitMethods;
using namespace ParagraphModes;
using namespace DecisionChoices;

namespace {

// A paragraph of exactly `bytes` bytes: a line of letters and a blank line.
std::string Paragraph(char letter, size_t bytes) { return std::string(bytes - 2, letter) + "\n\n"; }

// The sizes of the chunk texts in order, so the packing cases compare byte counts instead of long
// runs of letters.
std::vector<size_t> Lengths(const std::vector<std::string>& texts) {
    std::vector<size_t> lengths;
    for (const auto& t : texts) lengths.push_back(t.size());
    return lengths;
}

// Sets the paragraph mode and the maximum in KB on the job's worker, and returns the same job so
// Run can be chained.
SplitJobFixture& Configure(SplitJobFixture& job, int64_t paragraphMode, int64_t maxKB) {
    job.worker.ParagraphMode = paragraphMode;
    job.worker.ParagraphMaxKB = maxKB;
    return job;
}

}  // namespace

TEST(SplitParagraph, ParagraphsAndBlankLines) {
    struct Case {
        const char* what;
        int64_t mode;
        int64_t maxKB;
        std::string input;
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        {"one blank line ends a paragraph; a second one is a blank paragraph",
         OneOrMoreNewlines,
         0,
         "A1\nA2\n\nB1\n\n\nC1",
         {"A1\nA2\n\n", "B1\n\n", "C1"}},
        {"two blank lines end a paragraph", TwoOrMoreNewlines, 0, "A1\nA2\n\nB1\n\n\nC1", {"A1\nA2\n\nB1\n\n\n", "C1"}},
        {"a third blank line begins the next paragraph", TwoOrMoreNewlines, 0, "A\n\n\n\nB", {"A\n\n\n", "\nB"}},
        {"a fourth makes a blank paragraph", TwoOrMoreNewlines, 0, "A\n\n\n\n\nB", {"A\n\n\n", "B"}},
        {"leading blank lines, one at a time", OneOrMoreNewlines, 0, "\n\n\nX", {"X"}},
        {"leading blank lines, in pairs", TwoOrMoreNewlines, 0, "\n\n\nX", {"\nX"}},
        {"a line of blanks is a blank line and stays", OneOrMoreNewlines, 0, "A\n  \t\nB", {"A\n  \t\n", "B"}},
        {"the final line break is not written", OneOrMoreNewlines, 0, "A\nB\n", {"A\nB"}},
        {"no blank line: one chunk", TwoOrMoreNewlines, 0, "a\nb\nc\n", {"a\nb\nc"}},
        {"empty input", OneOrMoreNewlines, 0, "", {}},
        {"blank lines only", OneOrMoreNewlines, 3, "\n \n\t\n\n", {}},
        {"CR LF and CR line endings become LF", OneOrMoreNewlines, 0, "A\r\nB\r\n\r\nC\rD", {"A\nB\n\n", "C\nD"}},
        {"an unknown paragraph mode acts as one or more newlines", 5, 0, "A\n\nB", {"A\n\n", "B"}},
        {"a maximum of 0 or less: one chunk per paragraph", OneOrMoreNewlines, -1, "A\n\nB", {"A\n\n", "B"}},
        {"a maximum too large to count in bytes packs everything but blank paragraphs",
         OneOrMoreNewlines,
         std::numeric_limits<int64_t>::max(),
         "A\n\nB\n\n\nC",
         {"A\n\nB\n\nC"}},
        {"line endings cut by the edge of a block",
         OneOrMoreNewlines,
         0,
         "A\r\n\r\nB\r\r\nC\n\r",
         {"A\n\n", "B\n\n", "C\n"}},
        {"a last line that is blank", OneOrMoreNewlines, 0, "A\n\n", {"A\n"}},
        {"a lone line ending", OneOrMoreNewlines, 0, "\n", {}},
    };
    // Read in blocks of one byte up, so every line ending and blank line
    // meets a block's edge somewhere; the chunks must be the same each time.
    for (const auto& c : cases) {
        // A block of 0 leaves SetReadBlockBytes uncalled, so the worker reads with its own block
        // size.
        for (const size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{0}}) {
            SCOPED_TRACE(testing::Message() << c.what << ", block " << block);
            SplitJobFixture job(c.input, SplitByParagraph);
            if (block) job.SetReadBlockBytes(block);
            Configure(job, c.mode, c.maxKB).Run();
            EXPECT_EQ(job.Texts(), c.chunks);
            // Chunk numbers must run 1, 2, 3 with no gaps, even where blank paragraphs are dropped
            // and never written.
            int64_t expected = 1;
            for (const auto& [number, text] : job.Chunks()) EXPECT_EQ(number, expected++);
            EXPECT_EQ(job.state->CurrentMessage(), "Completed");
        }
    }
}

// The maximum is 1 KB, 1024 bytes. Tracing the first case: 600 + 300 = 900 fits; adding 500 would
// make 1400, so 900 is written and 500 waits; 500 + 2000 would also pass 1024, so 500 is written
// and 2000 stands alone.
TEST(SplitParagraph, PackingUpToTheMaximum) {
    struct Case {
        const char* what;
        std::string input;
        std::vector<size_t> lengths;
    };
    const Case cases[] = {
        {"600, 300, 500, 2000",
         Paragraph('a', 600) + Paragraph('b', 300) + Paragraph('c', 500) + std::string(2000, 'd'),
         {900, 500, 2000}},
        {"500 and 524 fill one chunk exactly", Paragraph('a', 500) + Paragraph('b', 524) + "z", {1024, 1}},
        {"500 and 525 do not fit together", Paragraph('a', 500) + Paragraph('b', 525) + "z", {500, 526}},
        {"a large paragraph after a pending one",
         Paragraph('a', 100) + Paragraph('b', 3000) + Paragraph('c', 100),
         {100, 3000, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SplitJobFixture job(c.input, SplitByParagraph);
        Configure(job, OneOrMoreNewlines, 1).Run();
        EXPECT_EQ(Lengths(job.Texts()), c.lengths);
        std::string joined;
        for (const auto& t : job.Texts()) joined += t;
        // The joined chunks equal the input, except that an input ending in a blank line loses its
        // final line break; in the last case this is why the third paragraph comes out as 99
        // bytes.
        EXPECT_EQ(joined, c.input.ends_with("\n\n") ? c.input.substr(0, c.input.size() - 1) : c.input);
    }
}

// The split reads only the blank lines closely and passes over the lines
// between them whole; on random text of every kind of line, read in blocks
// of every size, it must cut exactly where a line-by-line reading does.
TEST(SplitParagraph, CutsWhereALineByLineReadingDoes) {
    // The chunks a line-by-line reading gives: line endings made native,
    // the last line without its line ending, a paragraph ended by a blank
    // line (two in a row for TwoOrMoreNewlines), paragraphs packed up to
    // the maximum, blank ones dropped.
    auto model = [](std::string text, int64_t mode, int64_t maxBytes) {
        // CR LF and a lone CR each fold into one LF; the CR LF case skips its LF so it is not
        // counted twice.
        std::string folded;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') {
                folded += text[i];
                continue;
            }
            folded += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
        // The last line is written without its line break.
        if (!folded.empty() && folded.back() == '\n') folded.pop_back();
        std::vector<std::string> paragraphs;
        std::string paragraph;
        int blankRun = 0;
        // Runs while at <= size, so the text after the last LF, even when empty, is still read as
        // a last line.
        for (size_t at = 0; at <= folded.size();) {
            const size_t lf = std::min(folded.find('\n', at), folded.size());
            const std::string line = folded.substr(at, lf - at);
            const bool last = lf == folded.size();
            paragraph += line + (last ? "" : "\n");
            // Only spaces, tabs, vertical tabs and form feeds make a blank line; the multibyte
            // pieces count as text.
            const bool blank = line.find_first_not_of(" \t\v\f") == std::string::npos;
            blankRun = blank ? blankRun + 1 : 0;
            // In TwoOrMoreNewlines, a paragraph ends at the second blank line in a row, and the
            // run resets, so a third blank line begins the next paragraph.
            if (mode == TwoOrMoreNewlines ? blankRun > 1 : blank) {
                paragraphs.push_back(paragraph);
                paragraph.clear();
                blankRun = 0;
            }
            at = lf + 1;
        }
        // The last paragraph is pushed even if it is empty; the blank check below drops it.
        paragraphs.push_back(paragraph);
        std::vector<std::string> chunks;
        std::string pending;
        for (const std::string& p : paragraphs) {
            // Blank paragraphs are skipped before packing, so they never make a chunk or add to
            // one.
            if (p.find_first_not_of(" \t\n\r\v\f") == std::string::npos) continue;
            if (maxBytes <= 0) {
                chunks.push_back(p);
                continue;
            }
            // A pending paragraph is written first whenever adding the next one would pass the
            // maximum.
            if (!pending.empty() && static_cast<int64_t>(pending.size() + p.size()) > maxBytes) {
                chunks.push_back(pending);
                pending.clear();
            }
            pending += p;
            // Reaching the maximum exactly writes at once, so 500 + 524 makes one chunk of 1024.
            if (static_cast<int64_t>(pending.size()) >= maxBytes) {
                chunks.push_back(pending);
                pending.clear();
            }
        }
        if (!pending.empty()) chunks.push_back(pending);
        return chunks;
    };
    // The line feed appears three times, so line breaks and blank lines are drawn more often than
    // any other piece.
    const char* const pieces[] = {"word", "an other", " ",    "\t", "\v",       "\f",           "\n",
                                  "\n",   "\n",       "\r\n", "\r", "\xC2\xA0", "\xE2\x82\xAC", "."};
    // A fixed seed, so each run tests the same 600 inputs.
    std::mt19937 random(7);
    for (int round = 0; round < 600; ++round) {
        // Half the rounds without AVX2, as on a processor that lacks it.
        std::optional<BaselineLoops> baseline;
        // The BaselineLoops object lives only for this round and is destroyed when the optional
        // goes out of scope.
        if (round % 2 == 1) baseline.emplace();
        std::string input;
        const size_t count = random() % 120;
        for (size_t k = 0; k < count; ++k) input += pieces[random() % std::size(pieces)];
        // Mode, maximum and block follow round % 4, % 3 and % 7, and baseline follows round % 2,
        // so every 84 rounds cover each mix of them; 600 rounds cover every mix several times.
        const int64_t mode = round % 4 < 2 ? OneOrMoreNewlines : TwoOrMoreNewlines;
        const int64_t maxKB = round % 3 == 0 ? 0 : 1;
        const size_t block = std::vector<size_t>{1, 2, 3, 5, 17, 64, 0}[round % 7];
        SCOPED_TRACE(testing::Message() << testing::PrintToString(input) << ", mode " << mode << ", maximum " << maxKB
                                        << " KB, block " << block << (baseline ? ", baseline loops" : ""));
        SplitJobFixture job(input, SplitByParagraph);
        if (block) job.SetReadBlockBytes(block);
        Configure(job, mode, maxKB).Run();
        // The model takes the maximum in bytes, so KB is multiplied by 1024.
        EXPECT_EQ(job.Texts(), model(input, mode, maxKB * 1024));
    }
}

// Progress counts the rebuilt lines, so an input that ends with a line
// break stops one byte short.
TEST(SplitParagraph, Progress) {
    std::string input;
    // 1000 lines of nine digits and an LF, 10 bytes each.
    for (int i = 0; i < 1000; ++i) input += "123456789\n";
    ASSERT_EQ(input.size(), 10000u);
    SplitJobFixture job(input, SplitByParagraph);
    job.Run();
    EXPECT_EQ(job.state->DoneUnits, 999);
}

TEST(SplitParagraph, AReadErrorFailsTheJob) {
    // Large enough that the stream reads it in more than one piece.
    std::string input;
    // 300000 paragraphs of 6 bytes, 1,800,000 bytes in all; packed just under 100 KB a chunk, as
    // the maximum set below allows, the whole input would fill 18 files.
    for (int i = 0; i < 300000; ++i) input += "line\n\n";
    SplitJobFixture job(input, SplitByParagraph);
    Configure(job, OneOrMoreNewlines, 100);
    // The fault is armed from the log only once the first chunk is written, so the reads that
    // follow fail with EIO while the split is under way.
    job.state->OnLog = [](std::string_view line) {
        if (line == "Wrote Book - 001.txt") FaultInjection::Arm(FaultInjection::Op::Read, "input.txt", EIO, -1);
    };
    job.Run();
    // This plain TEST has no TearDown, so the fault is cleared here, before it could reach later
    // tests.
    FaultInjection::Clear();
    EXPECT_EQ(job.state->ErrorsCount, 1);
    EXPECT_EQ(job.state->CurrentMessage(), "Completed with errors");
    const auto lines = job.LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("Worker error: Cannot read")) << lines.back();
    // Fewer than 17 files shows the split stopped at the read error instead of reading on to the
    // end.
    EXPECT_LT(job.state->OutputFilesWritten, 17);
}
