// The combine job: which files, in which order, what the output holds, the
// output never read as one of its own inputs, failures and stops.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>

#include "WorkerHarness.h"
#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/FaultInjection.h"
#include "platform/core/TextStreams.h"
#include "support/BaselineLoops.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using modTextSplitUtils::CompareCombineFiles;
using modTextSplitUtils::ExtractNumericSequence;
using modTextSplitUtils::ListTextFiles;
using modTextSplitUtils::SortCombineFiles;

// Lists the items' names in their current order, for comparing with the expected lists.
std::vector<std::string> Names(const std::vector<FolderItem>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.Name());
    return names;
}

// The items lie under a folder that does not exist, so these sort tests need no files on disk.
std::vector<FolderItem> Items(const std::vector<std::string>& names) {
    std::vector<FolderItem> items;
    for (const auto& n : names) items.emplace_back(fs::path("/nowhere") / n);
    return items;
}

// The number is the first run of digits that is at least three long, taken whole. Report 2024 -
// 003 gives 2024, a1b22c333 gives 333, and Part 12 gives -1. Leading zeros add nothing, so the
// long run ending in 42 gives 42. A run past INT64_MAX gives INT64_MAX instead of wrapping.
TEST(ExtractNumericSequence, TakesTheRunThatStartsWithThreeDigits) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const std::pair<const char*, int64_t> cases[] = {
        {"Chunk - 001.txt", 1},
        {"001 - Chunk.txt", 1},
        {"Book - 999.txt", 999},
        {"Book - 1000.txt", 1000},
        {"Book - 1234.txt", 1234},
        {"Part 12.txt", -1},
        {"Report 2024 - 003.txt", 2024},
        {"a1b22c333", 333},
        {"12", -1},
        {"", -1},
        {"x0000000000000000000000000000042.txt", 42},
        {"Book - 9223372036854775807.txt", kMax},
        {"Book - 9223372036854775808.txt", kMax},
        {"Book - 99999999999999999999999999999.txt", kMax},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(ExtractNumericSequence(name), number) << name;
}

TEST(SortCombineFiles, OrdersByNumberThenNameOrByNameAlone) {
    struct Case {
        const char* name;
        bool numberedFirst;
        std::vector<std::string> listed;
        std::vector<std::string> sorted;
    };
    // With numbers first, numbered files come before the rest, lowest number first. The unnumbered
    // files, and files with equal numbers, then go by name with letter case ignored. By name
    // alone, names compare by character codes, so Book - 1000 comes before Book - 999.
    const Case cases[] = {
        {"numbered first",
         true,
         {"notes.txt", "Book - 010.txt", "Book - 002.txt", "Alpha.txt"},
         {"Book - 002.txt", "Book - 010.txt", "Alpha.txt", "notes.txt"}},
        {"names only",
         false,
         {"notes.txt", "Book - 010.txt", "Book - 002.txt", "Alpha.txt"},
         {"Alpha.txt", "Book - 002.txt", "Book - 010.txt", "notes.txt"}},
        {"names only: 1000 before 999",
         false,
         {"Book - 999.txt", "Book - 1000.txt"},
         {"Book - 1000.txt", "Book - 999.txt"}},
        {"numbers past 999 keep their order",
         true,
         {"Book - 1001.txt", "Book - 101.txt", "Book - 1000.txt", "Book - 100.txt"},
         {"Book - 100.txt", "Book - 101.txt", "Book - 1000.txt", "Book - 1001.txt"}},
        {"a number in the base name: the chunk numbers decide by value",
         true,
         {"History 1914 - 1001.txt", "History 1914 - 101.txt", "History 1914 - 1000.txt", "History 1914 - 099.txt",
          "History 1914 - 100.txt", "History 1914 - 99.txt", "notes.txt"},
         {"History 1914 - 099.txt", "History 1914 - 99.txt", "History 1914 - 100.txt", "History 1914 - 101.txt",
          "History 1914 - 1000.txt", "History 1914 - 1001.txt", "notes.txt"}},
        {"equal numbers: a run of digits sorts among other characters by its first digit's code",
         true,
         {"Vol 2024 a.txt", "vol 2024 10.txt", "Vol 2024 -.txt", "Vol 2024 5.txt"},
         {"Vol 2024 -.txt", "Vol 2024 5.txt", "vol 2024 10.txt", "Vol 2024 a.txt"}},
        {"names only: the chunk numbers decide by character codes",
         false,
         {"History 1914 - 101.txt", "History 1914 - 1000.txt", "History 1914 - 100.txt"},
         {"History 1914 - 100.txt", "History 1914 - 1000.txt", "History 1914 - 101.txt"}},
        {"equal numbers: name decides, letter case ignored",
         true,
         {"b - 001.txt", "A - 001.txt"},
         {"A - 001.txt", "b - 001.txt"}},
        {"saturated numbers: name decides",
         true,
         {"x 99999999999999999999999.txt", "w 99999999999999999999998.txt", "Book - 5.txt"},
         {"w 99999999999999999999998.txt", "x 99999999999999999999999.txt", "Book - 5.txt"}},
        // Names equal but for letter case tie; the exchange sort swaps the
        // first of them behind the second when a lower name is found.
        {"ties keep the exchange sort's order", false, {"b.txt", "B.txt", "a.txt"}, {"a.txt", "B.txt", "b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto files = Items(c.listed);
        // In the History cases every name's first three-digit run is 1914, so all the numbers tie
        // and the name decides. With numbers first, the digit runs inside the names compare by
        // value, which puts 099 and 99 before 100 and 1000 before 1001. By name alone, 1000 comes
        // before 101.
        SortCombineFiles(files, c.numberedFirst);
        // In the Vol case 2024 ties, and the tails sort -, 5, 10, a: 5 comes before 10 by value,
        // and the rest sort by the code of the first digit. The two long runs both reach INT64_MAX
        // and tie, so w comes before x. Book - 5 has no three-digit run and goes last.
        EXPECT_EQ(Names(files), c.sorted);
    }
}

// The order the files must come out in: the plain exchange sort.
void ExchangeSort(std::vector<FolderItem>& files, bool numberedFirst) {
    // Files are swapped whenever the one at i compares greater than the one at j, and equal files
    // are never swapped. That fixes where ties end up; the ties case traces to a B b.
    for (size_t i = 0; i + 1 < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (CompareCombineFiles(files[i], files[j], numberedFirst) > 0) std::swap(files[i], files[j]);
}

// A fixed seed means every run sees the same 3000 lists. The first 2000 lists hold up to 12 names
// and the rest up to 60. Both modes are checked, and the first difference ends the test and names
// its round.
TEST(SortCombineFiles, GivesExactlyTheExchangeSortOrderOnRandomLists) {
    // Few distinct names with letter-case variants, so ties are frequent.
    const char* stems[] = {
        "a",     "A",     "b",      "B",      "ab",    "aB",          "Ab",           "x 001",
        "X 001", "x 002", "x 1000", "X 1000", "y 001", "y 1914 - 99", "y 1914 - 099", "Y 1914 - 100"};
    const char* extensions[] = {".txt", ".TXT", ".Txt"};
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::uniform_int_distribution<size_t> sizeDist(0, round < 2000 ? 12 : 60);
        const size_t n = sizeDist(rng);
        std::vector<std::string> names;
        for (size_t i = 0; i < n; ++i)
            names.push_back(std::string(stems[rng() % std::size(stems)]) + extensions[rng() % std::size(extensions)]);
        for (bool numberedFirst : {false, true}) {
            auto expected = Items(names);
            ExchangeSort(expected, numberedFirst);
            auto actual = Items(names);
            SortCombineFiles(actual, numberedFirst);
            ASSERT_EQ(Names(actual), Names(expected)) << "round " << round << ", numbered first " << numberedFirst;
        }
    }
}

// Only names ending in .txt, in upper or lower case, count, and only when they lead to a regular
// file, directly or through a link. Folders, a link to a folder, a dangling link, a named pipe,
// files inside sub, c.txt.bak and d.text are all left out.
TEST(ListTextFiles, ListsRegularTextFilesDirectlyInTheFolder) {
    TempDir tmp;
    tmp.Write("a.TXT", "a");
    tmp.Write("b.txt", "b");
    tmp.Write("c.txt.bak", "c");
    tmp.Write("d.text", "d");
    fs::create_directory(tmp.Path() / "folder.txt");
    fs::create_directory(tmp.Path() / "sub");
    tmp.Write("sub/inner.txt", "x");
    fs::create_symlink(tmp.Path() / "b.txt", tmp.Path() / "link-to-file.txt");
    fs::create_symlink(tmp.Path() / "gone", tmp.Path() / "dangling.txt");
    fs::create_symlink(tmp.Path() / "sub", tmp.Path() / "link-to-folder.txt");
    ASSERT_EQ(::mkfifo((tmp.Path() / "pipe.txt").c_str(), 0600), 0);

    auto names = Names(ListTextFiles(tmp.Item()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.TXT", "b.txt", "link-to-file.txt"}));

    // No folder, a missing folder or the path of a file each give an empty list.
    EXPECT_TRUE(ListTextFiles(std::nullopt).empty());
    EXPECT_TRUE(ListTextFiles(tmp.Child("missing")).empty());
    EXPECT_TRUE(ListTextFiles(tmp.Child("b.txt")).empty());
}

// ------------------------------------------------------------------ the job

class Combine : public ::testing::Test {
public:
    // tmp is declared before in and output because both are built from it, and members are
    // initialised in declaration order.
    TempDir tmp;
    FolderItem in = tmp.Child("in");
    FolderItem output = tmp.Child("combined.txt");
    // The job state is shared with each worker. Tests replace it before a run so the run starts
    // with empty counts and an empty log.
    std::shared_ptr<ScriptedJobState> job = std::make_shared<ScriptedJobState>();

    void SetUp() override { fs::create_directory(in.Path()); }
    void TearDown() override { FaultInjection::Clear(); }

    void Put(const std::string& name, std::string_view bytes) { tmp.Write("in/" + name, bytes); }

    // Files of unfinished combined text (".part") left anywhere in the fixture.
    int PartialFiles() const {
        // The search covers the whole fixture folder, so a .part file left beside an output
        // outside in is counted too.
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(tmp.Path()))
            if (e.path().extension() == ".part") ++n;
        return n;
    }

    // numberedFirst sets CombineSortNumeric and separator sets CombineAddSeparator. The output
    // goes to the fixture's output, which a case may point elsewhere first.
    JobOutcome Run(bool numberedFirst = true, bool separator = false) {
        thdWorker w;
        w.JobState = job;
        w.Mode = JobModes::Combine;
        w.CombineInputDir = in;
        w.CombineOutputFile = output;
        w.CombineSortNumeric = numberedFirst;
        w.CombineAddSeparator = separator;
        return RunJob(w);
    }
};

TEST_F(Combine, JoinsLinesInOrderWithNativeLineEndings) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        bool separator;
        std::string expected;
    };
    // With a separator an empty line goes between files but not after the last, giving x LF, an
    // empty line, y LF. An empty file adds no line, yet the separators on both sides of it are
    // written, so x is followed by two empty lines and then z.
    const Case cases[] = {
        {"separator between files, none after the last",
         {{"Book - 002.txt", "y"}, {"Book - 001.txt", "x\n"}},
         true,
         "x\n\ny\n"},
        {"no separator", {{"Book - 002.txt", "y"}, {"Book - 001.txt", "x\n"}}, false, "x\ny\n"},
        {"last line without line ending gets one", {{"a 001.txt", "one\ntwo"}}, false, "one\ntwo\n"},
        {"empty file adds no line; its separator is still written",
         {{"a 001.txt", "x"}, {"a 002.txt", ""}, {"a 003.txt", "z"}},
         true,
         "x\n\n\nz\n"},
        {"CR LF and lone CR become LF; blank lines stay",
         {{"a 001.txt", "a\r\nb\rc\r\r\n\nd\r"}},
         false,
         "a\nb\nc\n\n\nd\n"},
        {"typographic characters made plain",
         {{"a 001.txt", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94 `t\xC2\xB4 caf\xC3\xA9"}},
         false,
         "\"q\" - 't' caf\xC3\xA9\n"},
        {"a Windows-1252 file: the backtick, ASCII in every encoding, made plain; the other four stay",
         {{"a 001.txt", "\x93q\x94 \x97 `t\xB4"}},
         false,
         "\x93q\x94 \x97 't\xB4\n"},
        {"bytes that are not UTF-8 pass unchanged",
         {{"a 001.txt", "a\xFF\xFE"
                        "b\n\xE2"}},
         false,
         "a\xFF\xFE"
         "b\n\xE2\n"},
    };
    // For a CR LF b CR c CR CR LF LF d CR the output has six lines: c ends at its CR, the CR LF
    // after it ends an empty line, and the LF ends another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(in.Path());
        fs::create_directory(in.Path());
        for (const auto& [name, bytes] : c.files) Put(name, bytes);
        job = std::make_shared<ScriptedJobState>();
        const JobOutcome r = Run(true, c.separator);
        // The single high bytes of the Windows-1252 file match no sequence that is normalised, so
        // only its backtick changes. In the last case the bytes that are not UTF-8, including a
        // lone lead byte at the end, pass through, and the unfinished last line still gets an LF.
        EXPECT_EQ(TempDir::ReadPath(output.Path()), c.expected);
        EXPECT_EQ(r.CurrentMessage, "Completed");
        EXPECT_EQ(r.OutputFilesWritten, 1);
        // Each input file counts as one unit, in the total and in the done count.
        EXPECT_EQ(r.TotalUnits, static_cast<int64_t>(c.files.size()));
        EXPECT_EQ(r.DoneUnits, static_cast<int64_t>(c.files.size()));
    }
}

TEST_F(Combine, LogsEachFileAndReplacesAnExistingOutput) {
    Put("Book - 010.txt", "ten");
    Put("Book - 002.txt", "two");
    Put("notes.txt", "n");
    // The old output is longer than the new text, so any leftover tail would show in the result.
    tmp.Write("combined.txt", "old content that is longer than the new one");
    const JobOutcome r = Run();
    EXPECT_EQ(TempDir::ReadPath(output.Path()), "two\nten\nn\n");
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{"Combine job started", "Reading Book - 002.txt",
                                                   "Reading Book - 010.txt", "Reading notes.txt"}));
    EXPECT_EQ(r.ErrorsCount, 0);
}

// Content built of line endings and multi-byte characters at every offset
// (and placed across the one-mebibyte seams), against a line-by-line model.
TEST_F(Combine, LargeFilesGiveWhatALineReaderWouldGive) {
    // The model splits at CR LF, a lone CR or LF, normalises each line, and ends every line with
    // LF, the last one included. A CR as the very last byte ends a line, and no empty line follows
    // it.
    auto model = [](const std::string& text) {
        std::string out;
        size_t i = 0;
        while (i < text.size()) {
            size_t j = text.find_first_of("\r\n", i);
            if (j == std::string::npos) j = text.size();
            out += modTextSplitUtils::NormalizeSmartQuotes(text.substr(i, j - i));
            out += '\n';
            if (j < text.size()) j += (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ? 2 : 1;
            i = j;
        }
        return out;
    };
    const std::string pieces[] = {
        "abc",          " ", "\r\n",     "\r",       "\n",           "\xE2\x80\x9C",    "\xE2\x80\x9D",
        "\xE2\x80\x94", "`", "\xC2\xB4", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::vector<std::string> contents;
    std::mt19937 rng(7);
    // The random text has seed 7 and is a little over 3 MiB, so it crosses several of the
    // one-mebibyte seams.
    std::string random;
    while (random.size() < (3u << 20) + 12345) random += pieces[rng() % std::size(pieces)];
    contents.push_back(random);
    constexpr size_t kMiB = 1 << 20;
    for (const std::string& piece : pieces) {
        // before runs from 1 to the piece's size plus one, and the piece is placed twice right
        // after the x run. That puts the 1 MiB mark inside the first copy, between the two copies,
        // or inside the second.
        for (size_t before = 1; before <= piece.size() + 1; ++before) {
            std::string text(kMiB - before, 'x');
            text += piece;
            text += piece;
            text += "tail";
            contents.push_back(text);
        }
    }
    for (size_t k = 0; k < 2 * contents.size(); ++k) {
        // Each content twice: with AVX2 where the processor has it, and without.
        std::optional<BaselineLoops> baseline;
        // On the second pass over the contents a BaselineLoops is held for the whole iteration.
        if (k >= contents.size()) baseline.emplace();
        SCOPED_TRACE(testing::Message() << k % contents.size() << (baseline ? ", baseline loops" : ""));
        fs::remove_all(in.Path());
        fs::create_directory(in.Path());
        Put("a 001.txt", contents[k % contents.size()]);
        job = std::make_shared<ScriptedJobState>();
        Run();
        const std::string got = TempDir::ReadPath(output.Path());
        const std::string want = model(contents[k % contents.size()]);
        // The offset of the first difference is printed in place of the strings themselves, which
        // run to megabytes.
        const auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
        ASSERT_TRUE(got == want) << "sizes " << got.size() << " and " << want.size() << ", first difference at byte "
                                 << (diff.first - got.begin());
    }
}

// A program must be able to put its own chunks back together: a base name
// holding a year gives every chunk the same sequence number, and past
// chunk 999 the chunk numbers still have to come back in order. Cuts after
// line breaks keep every line ending, so the round trip is exact.
TEST_F(Combine, PutsBackASplitOfANameWithAYearPastChunk999) {
    std::string text;
    // About 1.5 MB of lines made of letters, digits and spaces, each ending in LF. Normalisation
    // changes none of it, so the combine must give it back byte for byte.
    for (int i = 0; text.size() < 1'500'000; ++i)
        text += "Line " + std::to_string(i) + " " + std::string(20 + i % 61, static_cast<char>('a' + i % 26)) + "\n";
    thdWorker split;
    split.Mode = JobModes::Split;
    split.InputFile = tmp.Write("History 1914.txt", text);
    split.OutputDirectory = in;
    split.BaseName = "History 1914";
    split.StartSequence = 1;
    split.SplitMethod = 0;        // by size
    split.SplitBoundaryMode = 1;  // after the last line break
    split.TargetSizeKB = 1;
    const JobOutcome cut = RunJob(split);
    ASSERT_EQ(cut.ErrorsCount, 0);
    // More than 1000 chunks of about 1 KB each, so four-digit chunk numbers are reached.
    ASSERT_GT(cut.OutputFilesWritten, 1000);
    ASSERT_TRUE(fs::exists(in.Path() / "History 1914 - 1000.txt"));

    // Every chunk name's first three-digit run is 1914, so the numbers tie. The names then put 999
    // before 1000 because their digit runs compare by value.
    const JobOutcome r = Run(true);
    EXPECT_EQ(r.CurrentMessage, "Completed");
    const std::string got = TempDir::ReadPath(output.Path());
    const auto diff = std::mismatch(got.begin(), got.end(), text.begin(), text.end());
    EXPECT_TRUE(got == text) << "sizes " << got.size() << " and " << text.size() << ", first difference at byte "
                             << (diff.first - got.begin());
}

// Only the output's own directory entry is left out of the inputs. A link
// to the output, or the output being a link to an input, makes no input
// disappear: the output is written as a new file and only its own entry is
// replaced, so the linked file is read, never written.
TEST_F(Combine, OnlyTheOutputsOwnEntryIsLeftOutOfTheInputs) {
    struct Case {
        const char* name;
        std::function<void(Combine&)> arrange;
        std::string expected;  // the output afterwards
        bool nothingToCombine;
        const char* otherAfter = nullptr;  // what "b 002.txt" in the folder holds afterwards
    };
    const Case cases[] = {
        {"output in the input folder",
         [](Combine& t) {
             t.Put("a 001.txt", "a");
             t.Put("out.txt", "old");
             t.output = t.in.Child("out.txt");
         },
         "a\n", false},
        {"output in the input folder, reached by another path",
         [](Combine& t) {
             t.Put("a 001.txt", "a");
             t.Put("out.txt", "old");
             fs::create_directory_symlink(t.in.Path(), t.tmp.Path() / "same");
             t.output = t.tmp.Child("same/out.txt");
         },
         "a\n", false},
        {"output in the input folder, a hard link of an input there",
         [](Combine& t) {
             t.Put("b 002.txt", "b");
             // out.txt and b 002.txt name one file. Only the out.txt entry is left out, so b
             // 002.txt is read, and the new output replaces only the out.txt entry.
             fs::create_hard_link(t.in.Path() / "b 002.txt", t.in.Path() / "out.txt");
             t.output = t.in.Child("out.txt");
         },
         "b\n", false, "b"},
        {"a symbolic link in the folder to the output",
         [](Combine& t) {
             t.Put("a 001.txt", "a");
             t.tmp.Write("combined.txt", "old");
             // The link in the folder is read as an input, so the old output gives the second line
             // old before the new output takes its place.
             fs::create_symlink(t.output.Path(), t.in.Path() / "b 002.txt");
         },
         "a\nold\n", false},
        {"a hard link in the folder to the output",
         [](Combine& t) {
             t.Put("a 001.txt", "a");
             t.tmp.Write("combined.txt", "old");
             fs::create_hard_link(t.output.Path(), t.in.Path() / "b 002.txt");
         },
         "a\nold\n", false, "old"},
        {"the output is a symbolic link to a file in the folder",
         [](Combine& t) {
             t.Put("a 001.txt", "a");
             t.Put("b 002.txt", "b");
             // The output is a link to b 002.txt. b 002.txt is still read, and the link is
             // replaced by a regular file, so b 002.txt keeps b.
             fs::create_symlink(t.in.Path() / "b 002.txt", t.output.Path());
         },
         "a\nb\n", false, "b"},
        {"the output is a hard link of a file in the folder",
         [](Combine& t) {
             t.Put("a 001.txt", "a");
             t.Put("b 002.txt", "b");
             fs::create_hard_link(t.in.Path() / "b 002.txt", t.output.Path());
         },
         "a\nb\n", false, "b"},
        {"the output is the only text file: nothing to combine, output untouched",
         [](Combine& t) {
             t.Put("out.txt", "old");
             t.output = t.in.Child("out.txt");
         },
         "old", true},
        {"no text files at all: output untouched",
         [](Combine& t) {
             t.Put("a.md", "a");
             t.tmp.Write("combined.txt", "old");
         },
         "old", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output path, the folder, the same link and any old output are reset, because cases
        // change them.
        output = tmp.Child("combined.txt");
        fs::remove_all(in.Path());
        fs::remove(tmp.Path() / "same");
        fs::remove(output.Path());
        fs::create_directory(in.Path());
        c.arrange(*this);
        job = std::make_shared<ScriptedJobState>();
        const JobOutcome r = Run();
        EXPECT_EQ(TempDir::ReadPath(output.Path()), c.expected);
        EXPECT_EQ(r.CurrentMessage, "Completed");
        EXPECT_EQ(r.ErrorsCount, 0);
        // With nothing to combine the job still completes without error, but it writes and counts
        // no output.
        if (c.nothingToCombine) {
            EXPECT_EQ(r.Lines(), (std::vector<std::string>{"Combine job started", "No .txt files found to combine."}));
            EXPECT_EQ(r.OutputFilesWritten, 0);
        } else {
            EXPECT_EQ(r.OutputFilesWritten, 1);
            EXPECT_FALSE(fs::is_symlink(output.Path()));
        }
        // The output is a new file: neither a link's target nor another
        // name of the old file is changed.
        if (c.otherAfter) {
            EXPECT_EQ(TempDir::ReadPath(in.Path() / "b 002.txt"), c.otherAfter);
        }
        EXPECT_EQ(PartialFiles(), 0);
    }
}

// A combine that fails or is cancelled writes nothing: an old output stays
// byte for byte as it was (or no output appears), nothing is counted as
// written, and the unfinished text beside the output is removed.
TEST_F(Combine, AFailedOrCancelledCombineLeavesTheOldOutput) {
    struct Case {
        const char* name;
        std::function<void(Combine&)> arrange;
        const char* logPrefix;  // of the last line
        int64_t doneUnits;
        const char* status;
    };
    // doneUnits counts the inputs finished before the end. A missing output folder fails before
    // any input is read. A folder in the output's place, and failures to write, close or rename,
    // fail only after all three. A read failure on b 002.txt comes after one. The two stops leave
    // 1 and 3 done, and no error is counted for them.
    const Case cases[] = {
        {"output folder missing", [](Combine& t) { t.output = t.tmp.Child("missing/combined.txt"); },
         "Worker error: Cannot create ", 0, "Completed with errors"},
        {"output path is a folder", [](Combine& t) { fs::create_directories(t.output.Path() / "x"); },
         "Worker error: Cannot replace ", 3, "Completed with errors"},
        {"an input cannot be read",
         [](Combine&) { FaultInjection::Arm(FaultInjection::Op::Read, "b 002.txt", EIO, -1); },
         "Worker error: Cannot read ", 1, "Completed with errors"},
        {"the new output cannot be written",
         [](Combine&) { FaultInjection::Arm(FaultInjection::Op::Write, "combined.txt", ENOSPC, -1); },
         "Worker error: Cannot write ", 3, "Completed with errors"},
        {"the new output cannot be closed",
         [](Combine&) { FaultInjection::Arm(FaultInjection::Op::Close, "combined.txt", EIO, -1); },
         "Worker error: Cannot close ", 3, "Completed with errors"},
        {"the new output cannot take the old one's place",
         [](Combine&) { FaultInjection::Arm(FaultInjection::Op::Rename, "combined.txt", EACCES, -1); },
         "Worker error: Cannot replace ", 3, "Completed with errors"},
        {"cancelled while an input is read",
         [](Combine& t) {
             // OnLog sees each line as it is logged, so the stop is set once b 002.txt is
             // announced.
             t.job->OnLog = [&t](std::string_view line) {
                 if (line == "Reading b 002.txt") t.job->CancelRequested = true;
             };
         },
         "Reading b 002.txt", 1, "Cancelled"},
        {"cancelled after the last input",
         [](Combine& t) {
             t.job->OnLog = [&t](std::string_view line) {
                 if (line == "Reading c 003.txt") {
                     // The stop comes from a read hook on c 003.txt, armed once that file is
                     // announced, so it arrives as the last input is read.
                     FaultInjection::Before(FaultInjection::Op::Read, "c 003.txt",
                                            [&t] { t.job->CancelRequested = true; });
                 }
             };
         },
         "Reading c 003.txt", 3, "Cancelled"},
    };
    for (const bool oldOutput : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (oldOutput ? ", old output present" : ", no old output"));
            fs::remove_all(output.Path());
            output = tmp.Child("combined.txt");
            Put("a 001.txt", "a");
            Put("b 002.txt", "b");
            Put("c 003.txt", "c");
            job = std::make_shared<ScriptedJobState>();
            c.arrange(*this);
            const bool outputIsFolder = fs::is_directory(output.Path());
            // An old output can only be written where the path is not a folder and its parent
            // exists. Its CR LF, é and backtick would all change if the combine rewrote it.
            if (oldOutput && !outputIsFolder && fs::is_directory(output.Path().parent_path()))
                tmp.Write("combined.txt", "old\r\noutput \xC3\xA9`");
            const bool hadOld = fs::is_regular_file(output.Path());
            const JobOutcome r = Run();
            FaultInjection::Clear();
            // A stop is no error, and each failure case counts exactly one.
            EXPECT_EQ(r.ErrorsCount, std::string(c.status) == "Cancelled" ? 0 : 1);
            EXPECT_EQ(r.CurrentMessage, c.status);
            EXPECT_EQ(r.OutputFilesWritten, 0);
            EXPECT_EQ(r.DoneUnits, c.doneUnits);
            const auto lines = r.Lines();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back().rfind(c.logPrefix, 0), 0u) << lines.back();
            // A failure of the output names the file the user chose, never
            // the file the text is written into before it takes its place.
            if (std::string(c.logPrefix) != "Worker error: Cannot read " && std::string(c.status) != "Cancelled") {
                EXPECT_NE(lines.back().find("\"" + output.NativePath() + "\""), std::string::npos) << lines.back();
            }
            EXPECT_EQ(lines.back().find(".part"), std::string::npos) << lines.back();
            // An old output must stay byte for byte. With none, no output may appear, unless the
            // output path is the folder the case created.
            if (hadOld) {
                EXPECT_EQ(TempDir::ReadPath(output.Path()), "old\r\noutput \xC3\xA9`");
            } else if (!outputIsFolder) {
                EXPECT_FALSE(fs::exists(output.Path()));
            }
            EXPECT_EQ(PartialFiles(), 0);
        }
    }
}

// Sets the umask for one test and puts the old one back however it ends.
class UmaskFor {
public:
    // ::umask sets the new mask and returns the old one, which the destructor restores.
    explicit UmaskFor(mode_t mask) : mOld(::umask(mask)) {}
    ~UmaskFor() { ::umask(mOld); }
    UmaskFor(const UmaskFor&) = delete;
    UmaskFor& operator=(const UmaskFor&) = delete;

private:
    mode_t mOld;
};

// A replaced output keeps its permission bits, whatever the umask; a new
// output gets the usual mode. Where the file system refuses to set a mode
// the combine still completes: the new file keeps the mode it was given
// (private while written) and the log says the old one was not copied. A
// mode the new file has already is not set again, so such a file system
// never refuses it.
TEST_F(Combine, AReplacedOutputKeepsItsPermissionBits) {
    // Under umask 022 a new file would lose the group and other write bits, so 0666 surviving
    // shows the bits are copied from the old output.
    const UmaskFor mask(022);
    Put("a 001.txt", "a");
    struct Case {
        const char* name;
        mode_t oldBits;
        bool refused;
        mode_t newBits;
        bool setAgain;  // a change of mode is asked of the file system
    };
    // A refused change leaves the new file at 0600. Where the old bits are 0600 already no change
    // is asked for, so nothing is refused and no line is logged.
    const Case cases[] = {
        {"private", 0600, false, 0600, false},
        {"group may read", 0640, false, 0640, true},
        {"everyone may write", 0666, false, 0666, true},
        {"read-only", 0444, false, 0444, true},
        {"refused: group may read", 0640, true, 0600, true},
        {"refused: read-only", 0444, true, 0600, true},
        {"refused but private already", 0600, true, 0600, false},
    };
    const std::string refusal =
        "Could not copy the old permissions to \"" + output.NativePath() + "\": " + std::strerror(EPERM);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(output.Path());
        tmp.Write("combined.txt", "old");
        ASSERT_EQ(::chmod(output.Path().c_str(), c.oldBits), 0);
        bool asked = false;
        // Arm makes the permission change fail with EPERM, while Before only records that the
        // change was asked for.
        if (c.refused) {
            FaultInjection::Arm(FaultInjection::Op::SetPermissions, "combined.txt", EPERM, -1);
        } else {
            FaultInjection::Before(FaultInjection::Op::SetPermissions, "combined.txt", [&asked] { asked = true; });
        }
        job = std::make_shared<ScriptedJobState>();
        const JobOutcome r = Run();
        FaultInjection::Clear();
        EXPECT_EQ(r.CurrentMessage, "Completed");
        EXPECT_EQ(r.ErrorsCount, 0);
        EXPECT_EQ(r.OutputFilesWritten, 1);
        EXPECT_EQ(TempDir::ReadPath(output.Path()), "a\n");
        const auto lines = r.Lines();
        const auto refusals = std::count(lines.begin(), lines.end(), refusal);
        // Where the file system refuses, only its refusal shows that it was asked.
        const bool askedToSet = c.refused ? refusals == 1 : asked;
        EXPECT_EQ(askedToSet, c.setAgain) << r.Log;
        if (!c.setAgain) {
            EXPECT_EQ(refusals, 0) << r.Log;
        }
        struct stat st {};
        ASSERT_EQ(::stat(output.Path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.newBits);
        EXPECT_EQ(PartialFiles(), 0);
    }
    // Without an old output the new one gets 0644, which is 0666 with the umask's 022 removed.
    fs::remove(output.Path());
    job = std::make_shared<ScriptedJobState>();
    EXPECT_EQ(Run().CurrentMessage, "Completed");
    struct stat st {};
    ASSERT_EQ(::stat(output.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Every output name the file system takes can be combined into, the
// longest included: the text is written beside it under a short name.
TEST_F(Combine, AnOutputNameOfAnyLengthTheFileSystemTakesIsCombinedInto) {
    Put("a 001.txt", "a");
    for (const size_t length : {size_t{200}, size_t{244}, size_t{255}}) {
        SCOPED_TRACE(length);
        // length counts the whole name, .txt included. 255 bytes is the name limit of common Linux
        // file systems, so no ending can be added to a name of that length.
        output = tmp.Child(std::string(length - 4, 'n') + ".txt");
        // Each length is combined into twice: once as a new file and once over an old one.
        for (const bool replace : {false, true}) {
            if (replace) tmp.Write(output.Name(), "old");
            job = std::make_shared<ScriptedJobState>();
            const JobOutcome r = Run();
            EXPECT_EQ(r.CurrentMessage, "Completed") << r.Log;
            EXPECT_EQ(TempDir::ReadPath(output.Path()), "a\n");
        }
        EXPECT_EQ(PartialFiles(), 0);
    }
}

// A stop is seen before every block, also inside one long line: the copy
// ends there and says so.
TEST(AppendCombineFileLines, AStopEndsTheCopyBeforeTheNextBlock) {
    TempDir tmp;
    std::string line(100'000, 'x');
    line += "\r\n";
    std::string text;
    for (int i = 0; i < 40; ++i) text += line;  // about 4 MB of long CR LF lines
    const FolderItem file = tmp.Write("long.txt", text);
    const std::string whole = std::string(100'000, 'x') + "\n";
    // The same buffer is passed to every call and reused across them.
    std::string buffer;
    for (const int blocksBeforeStop : {0, 1, 2}) {
        SCOPED_TRACE(blocksBeforeStop);
        auto out = TextOutputStream::Create(tmp.Child("out.txt"));
        int asked = 0;
        // The callback returns true from call blocksBeforeStop+1 onwards. With 0 the very first
        // check stops the copy, so the output is empty and the call returns false.
        EXPECT_FALSE(modTextSplitUtils::AppendCombineFileLines(
            file, *out, [&] { return asked++ >= blocksBeforeStop; }, buffer));
        out->Close();
        const std::string got = tmp.Read("out.txt");
        EXPECT_EQ(asked, blocksBeforeStop + 1);
        EXPECT_EQ(got.empty(), blocksBeforeStop == 0);
        EXPECT_LT(got.size(), 40 * whole.size());
        // Whatever was written must be a prefix of the folded text: whole lines of 100000 x each
        // ending in LF, the last one perhaps cut short.
        for (size_t at = 0; at < got.size(); at += whole.size())
            EXPECT_EQ(got.compare(at, whole.size(), whole.substr(0, got.size() - at)), 0);
    }
    auto out = TextOutputStream::Create(tmp.Child("out.txt"));
    // With no stop the whole file is copied, and each CR LF becomes LF: 40 lines of 100001 bytes.
    EXPECT_TRUE(modTextSplitUtils::AppendCombineFileLines(
        file, *out, [] { return false; }, buffer));
    out->Close();
    EXPECT_EQ(tmp.Read("out.txt").size(), 40 * whole.size());
}

}  // namespace
