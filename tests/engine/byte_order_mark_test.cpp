// A UTF-8 byte-order mark at the very start of a file is the file's
// signature, not its text: every split method sees the text as if the mark
// were not there, no chunk and no temporary copy holds it, and a combine
// leaves the mark of each file out. A mark anywhere else is text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WorkerHarness.h"
#include "platform/core/Encodings.h"

using namespace SplitMethods;

namespace {

const std::string kMark(Encodings::UTF8ByteOrderMark);

struct MarkCase {
    const char* name;
    int64_t method;
    std::function<void(thdWorker&)> configure;
    std::string text;                 // the input after the mark
    std::vector<std::string> chunks;  // what that text splits into
};

// With TargetSizeKB 1 and NearestParagraph1 the cut falls after a line break. Two 701-byte lines
// are too large together and each fits alone, so they become two chunks.
void Size(thdWorker& w) {
    w.TargetSizeKB = 1;
    w.SplitBoundaryMode = SplitBoundaryModes::NearestParagraph1;
}
// Header lines are left out of the chunks. The ^BOOK pattern is used only by the RegexPattern
// rule.
void Chapter(thdWorker& w, int64_t rule) {
    w.ChapterRule = rule;
    w.ChapterKeepHeader = false;
    w.ChapterRegexPattern = "^BOOK";
}

// Each text must give the same chunks with a mark in front as without one. Text of blank lines
// alone gives no chunk at all. In the keyword and heading cases the first match starts at position
// 0 of the text that follows the mark.
std::vector<MarkCase> MarkCases() {
    const std::string longLine = std::string(700, 'a') + "\n";
    return {
        {"size", SplitBySize, Size, longLine + longLine, {longLine, longLine}},
        {"size, only blank lines", SplitBySize, Size, "\n\n \n\t\n", {}},
        {"size, text to normalise (a temporary copy)", SplitBySize, Size, "`quoted` text", {"'quoted' text"}},
        {"size, Windows-1252 text (a temporary copy)", SplitBySize, Size, "caf\xE9", {"caf\xC3\xA9"}},
        {"character count",
         SplitByCharacterCount,
         [](thdWorker& w) {
             w.TargetCharacterCount = 3;
             w.SplitBoundaryMode = SplitBoundaryModes::NearestParagraph1;
         },
         "ab\ncd\nef",
         {"ab\n", "cd\n", "ef"}},
        {"paragraph",
         SplitByParagraph,
         [](thdWorker& w) { w.ParagraphMode = ParagraphModes::OneOrMoreNewlines; },
         "A\n\nB",
         {"A\n\n", "B"}},
        {"paragraph, only blank lines",
         SplitByParagraph,
         [](thdWorker& w) { w.ParagraphMode = ParagraphModes::OneOrMoreNewlines; },
         "\n\n\n",
         {}},
        {"keyword at the very start",
         SplitByKeyword,
         [](thdWorker& w) {
             w.Keyword = "KEY";
             w.KeepKeywordDelimiter = false;
         },
         "KEY one KEY two",
         {" one ", " two"}},
        {"keyword at the very start, kept",
         SplitByKeyword,
         [](thdWorker& w) {
             w.Keyword = "key";
             w.KeywordMode = KeywordModes::CaseInsensitive;
             w.KeepKeywordDelimiter = true;
         },
         "KEY one KEY two",
         {"KEY one ", "KEY two"}},
        {"chapter lines, header left out",
         SplitByChapter,
         [](thdWorker& w) { Chapter(w, ChapterRules::ChapterLines); },
         "Chapter 1\none\nChapter 2\ntwo",
         {"one\n", "two"}},
        {"markdown headings, header left out",
         SplitByChapter,
         [](thdWorker& w) { Chapter(w, ChapterRules::MarkdownHeadings); },
         "# One\none\n# Two\ntwo",
         {"one\n", "two"}},
        {"pattern anchored at the line's start, header left out",
         SplitByChapter,
         [](thdWorker& w) { Chapter(w, ChapterRules::RegexPattern); },
         "BOOK I\none\nBOOK II\ntwo",
         {"one\n", "two"}},
    };
}

// Runs one split and requires it to complete; the log is printed if it does not. It also requires
// the input file to be unchanged byte for byte, then returns the chunk texts.
std::vector<std::string> Split(const MarkCase& c, const std::string& input) {
    SplitJobFixture job(input, c.method);
    c.configure(job.worker);
    job.Run();
    EXPECT_EQ(job.state->CurrentMessage(), "Completed") << job.state->TakeLog();
    EXPECT_EQ(TempDir::ReadPath(job.dir.Path() / "input.txt"), input) << "the input file was changed";
    return job.Texts();
}

TEST(ByteOrderMark, EverySplitMethodSeesTheTextAsIfTheMarkWereNotThere) {
    for (const MarkCase& c : MarkCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Split(c, c.text), c.chunks) << "without a mark";
        EXPECT_EQ(Split(c, kMark + c.text), c.chunks) << "with a mark";
    }
}

TEST(ByteOrderMark, AMarkAnywhereButTheVeryStartIsText) {
    const MarkCase c{"size", SplitBySize, Size, "", {}};
    // A mark between a and b is kept inside the single chunk.
    const std::string middle = "a" + kMark + "b";
    EXPECT_EQ(Split(c, middle), std::vector<std::string>{middle});
    // Only the first mark is the signature; a second one right behind it is text.
    EXPECT_EQ(Split(c, kMark + kMark + "x"), std::vector<std::string>{kMark + "x"});
}

// File 001 loses its mark and its CR LF becomes LF. File 002 holds only a mark, so it adds no
// line. File 003 keeps the mark in its middle. File 004 has no mark and gets a final LF.
TEST(ByteOrderMark, CombineLeavesOutTheMarkThatOpensEachFile) {
    TempDir tmp;
    std::filesystem::create_directory(tmp.Path() / "in");
    tmp.Write("in/Book - 001.txt", kMark + "one\r\n");
    tmp.Write("in/Book - 002.txt", kMark);
    tmp.Write("in/Book - 003.txt", kMark + "two " + kMark + "mid");
    tmp.Write("in/Book - 004.txt", "three");
    thdWorker w;
    w.Mode = JobModes::Combine;
    w.CombineInputDir = tmp.Child("in");
    w.CombineOutputFile = tmp.Child("combined.txt");
    w.CombineSortNumeric = true;
    const JobOutcome r = RunJob(w);
    EXPECT_EQ(r.CurrentMessage, "Completed");
    EXPECT_EQ(tmp.Read("combined.txt"), "one\ntwo " + kMark + "mid\nthree\n");
}

}  // namespace
