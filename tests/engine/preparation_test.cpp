// Input preparation: which inputs are read as they are, which are converted
// into a temporary UTF-8 copy, and what that copy holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "engine/modTextSplitUtils.h"
#include "engine/thdWorker.h"
#include "platform/core/Encodings.h"
#include "platform/core/FaultInjection.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "support/BaselineLoops.h"
#include "support/TempDir.h"
#include "thdWorkerTestAccess.h"

using namespace SplitMethods;

namespace {

// What the preparation must produce, computed on the whole text at once:
// the text after the byte-order mark that opens the file, if any.
std::string WholeFileReference(std::string raw) {
    using namespace modTextSplitUtils;
    // The expected content is computed from the whole text at once. After dropping a leading
    // byte-order mark, valid UTF-8 is only normalised. Otherwise Windows-1252 is tried first, and
    // if it throws on an undefined byte, Latin-1 is used, which converts every byte.
    raw.erase(0, Encodings::ByteOrderMarkLength(raw));
    if (Encodings::IsValidUTF8(raw)) return NormalizeSmartQuotes(raw);
    try {
        return NormalizeSmartQuotes(Encodings::ConvertWindows1252ToUTF8(raw));
    } catch (const RuntimeException&) {
        return NormalizeSmartQuotes(Encodings::ConvertLatin1ToUTF8(raw));
    }
}

// TMPDIR is pointed at dir/tmp so the temporary copy is created where TempNames can list it. The
// shared state and worker serve the tests that use them; other tests build their own.
class Preparation : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "tmp");
        const char* old = std::getenv("TMPDIR");
        if (old) oldTmp = old;
        hadTmp = old != nullptr;
        setenv("TMPDIR", (dir.Path() / "tmp").c_str(), 1);
        state = std::make_shared<clsSplitJobState>();
        worker.JobState = state;
    }
    void TearDown() override {
        // Clearing injected faults here keeps a fault left armed by a failed test from affecting
        // the next test.
        FaultInjection::Clear();
        if (hadTmp) setenv("TMPDIR", oldTmp.c_str(), 1);
        else unsetenv("TMPDIR");
    }
    // An empty result means no temporary copy remains.
    std::vector<std::string> TempNames() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir.Path() / "tmp")) names.push_back(e.path().filename());
        return names;
    }

    TempDir dir;
    std::string oldTmp;
    bool hadTmp = false;
    std::shared_ptr<clsSplitJobState> state;
    thdWorker worker;
};

}  // namespace

TEST_F(Preparation, ConvertsOnlyWhatNeedsIt) {
    const std::string BOM = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string raw;
        bool copy;
        std::string expected;
    };
    // copy says whether a temporary copy is expected. One is made when the text is not valid UTF-8
    // or holds a character that normalisation replaces. A byte-order mark alone causes no copy;
    // the text start is moved past it instead. In "undefined byte inside the valid prefix", the
    // valid two-byte pair is still converted byte by byte, because one encoding is chosen for the
    // whole file.
    const Case cases[] = {
        {"empty", "", false, ""},
        {"ascii", "plain text\r\nline two\n", false, "plain text\r\nline two\n"},
        {"utf8 with accents", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", false,
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"utf8 backtick", "a`b", true, "a'b"},
        {"backtick inside a long ascii run", std::string(37, 'a') + "`" + std::string(40, 'b'), true,
         std::string(37, 'a') + "'" + std::string(40, 'b')},
        {"backtick beside an accent in one word", std::string(20, 'a') + "`\xC3\xA9" + std::string(20, 'b'), true,
         std::string(20, 'a') + "'\xC3\xA9" + std::string(20, 'b')},
        {"long ascii run with accents only", std::string(50, 'a') + "\xC3\xA9" + std::string(50, 'b'), false,
         std::string(50, 'a') + "\xC3\xA9" + std::string(50, 'b')},
        {"utf8 em dash",
         "a\xE2\x80\x94"
         "b",
         true, "a-b"},
        {"utf8 curly quotes", "\xE2\x80\x9Chi\xE2\x80\x9D", true, "\"hi\""},
        {"utf8 acute accent", "\xC2\xB4x", true, "'x"},
        {"byte-order mark: no copy, the text begins after it", BOM + "x", false, "x"},
        {"byte-order mark before text to normalise: the copy leaves it out", BOM + "x`", true, "x'"},
        {"byte-order mark before Windows-1252 text: the copy leaves it out", BOM + "caf\xE9", true, "caf\xC3\xA9"},
        {"only a byte-order mark", BOM, false, ""},
        {"a byte-order mark after the start is text", "x" + BOM, false, "x" + BOM},
        {"windows-1252", "\x93word\x94 \x97 \xB4 \xE9 \x80", true, "\"word\" - ' \xC3\xA9 \xE2\x82\xAC"},
        {"latin-1 fallback", "\x81\xE9\x93`\xB4", true, "\xC2\x81\xC3\xA9\xC2\x93''"},
        {"undefined byte inside the valid prefix", "\xC5\x81\xE9", true, "\xC3\x85\xC2\x81\xC3\xA9"},
        {"overlong utf8 is not utf8", "\xC0\xAF", true, "\xC3\x80\xC2\xAF"},
        {"truncated utf8 at the end", "ok\xE2\x82", true, "ok\xC3\xA2\xE2\x80\x9A"},
        {"valid stretch then an undefined byte, then an invalid one",
         "ab\xC5\x81"
         "cd\xF0\x9F\x98\x80"
         "ef\xE9",
         true,
         "ab\xC3\x85\xC2\x81"
         "cd\xC3\xB0\xC2\x9F\xC2\x98\xC2\x80"
         "ef\xC3\xA9"},
        {"four-byte characters only", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82", false,
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82"},
        {"stray continuation bytes",
         "a\x80\x80\x80\x80"
         "b",
         true,
         "a\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
         "b"},
    };
    // Examined in one pass, and in stretches on several threads meeting
    // anywhere inside the text.
    for (const int64_t perThread : {int64_t{64} << 20, int64_t{1}})
        for (const auto& c : cases) {
            // 64 MiB per thread examines each text in one stretch. 1 byte per thread gives
            // stretches that meet at every byte offset, including inside multi-byte characters.
            SCOPED_TRACE(std::string(c.what) + (perThread == 1 ? ", in stretches" : ""));
            // Checks the table against the reference first, so a wrong expected value is reported
            // as such rather than as a preparation fault.
            ASSERT_EQ(WholeFileReference(c.raw), c.expected);
            thdWorker w;
            thdWorkerTestAccess::SetExamineBytesPerThread(w, perThread);
            w.JobState = std::make_shared<clsSplitJobState>();
            w.InputFile = dir.Write("input.txt", c.raw);
            ASSERT_TRUE(thdWorkerTestAccess::PrepareSplitInputFile(w));
            EXPECT_EQ(thdWorkerTestAccess::PreparedInputIsTemp(w), c.copy);
            FolderItem prepared = thdWorkerTestAccess::GetSplitInputFile(w);
            // With no copy, the prepared file is the input itself; with a copy, it is a different
            // path.
            EXPECT_EQ(prepared.NativePath() == w.InputFile->NativePath(), !c.copy);
            // PreparedInputTextStart is where the text begins inside the prepared file. For an
            // uncopied file opening with a byte-order mark it lies past the mark; a copy leaves
            // the mark out, so its text starts at the beginning.
            EXPECT_EQ(TempDir::ReadPath(prepared.Path()).substr(thdWorkerTestAccess::PreparedInputTextStart(w)),
                      c.expected);
            // Exactly one log line either way, and which line it is tells whether a copy was made.
            EXPECT_EQ(w.JobState->TakeLog(), c.copy ? "Input file was normalized to a temporary UTF-8 file.\n"
                                                    : "Input file encoding detected as UTF-8.\n");
            EXPECT_EQ(dir.Read("input.txt"), c.raw);
            // Cleanup must leave the temporary folder empty, whether or not a copy was made.
            thdWorkerTestAccess::CleanupPreparedInputFile(w);
            EXPECT_TRUE(TempNames().empty());
        }
}

// Large inputs are streamed in blocks; what straddles a block edge must come
// out exactly as if the whole file had been converted at once.
TEST_F(Preparation, StreamingMatchesTheWholeFileConversion) {
    // 4 MiB is the block size the cases are built around. Each case puts a multi-byte character
    // across a block edge, or a deciding byte after the first block. In "em dash across the edge",
    // the three bytes occupy offsets block-1 to block+1.
    const size_t block = 4 << 20;
    struct Case {
        const char* what;
        std::string raw;
    };
    std::vector<Case> cases = {
        {"em dash across the edge", std::string(block - 1, 'a') + "\xE2\x80\x94" + "b"},
        {"acute accent across the edge", std::string(block - 1, 'a') + "\xC2\xB4" + "b"},
        {"euro across the edge, backtick later", std::string(block - 2, 'a') + "\xE2\x82\xAC" + "x`"},
        {"invalid byte only after the first block", "\x93q\x94" + std::string(block + 10, 'z') + "\xE9"},
        {"undefined byte in a valid prefix longer than a block", "\xC5\x81" + std::string(block + 10, 'z') + "\xE9"},
        {"undefined byte only after the first block", "\x93q\x94" + std::string(block + 10, 'z') + "\x8D"},
    };
    // 1 MiB per thread splits these texts, which are over 4 MiB, into several stretches, so
    // stretch seams and block edges are both exercised.
    for (const int64_t perThread : {int64_t{64} << 20, int64_t{1} << 20})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (perThread < (64 << 20) ? ", in stretches" : ""));
            thdWorker w;
            thdWorkerTestAccess::SetExamineBytesPerThread(w, perThread);
            w.JobState = std::make_shared<clsSplitJobState>();
            w.InputFile = dir.Write("big.txt", c.raw);
            ASSERT_TRUE(thdWorkerTestAccess::PrepareSplitInputFile(w));
            ASSERT_TRUE(thdWorkerTestAccess::PreparedInputIsTemp(w));
            // In the last two cases the deciding byte lies past the first block, yet the output
            // must equal the whole-file conversion. The encoding choice must therefore account for
            // bytes the first block does not hold.
            EXPECT_TRUE(TempDir::ReadPath(thdWorkerTestAccess::GetSplitInputFile(w).Path()) ==
                        WholeFileReference(c.raw));
            thdWorkerTestAccess::CleanupPreparedInputFile(w);
        }
}

// The examination checks long stretches many bytes at a time: on random
// text of every kind of character, with one fault of every kind placed
// anywhere (also across the seams of its stretches and blocks), it must
// agree with the strict validator on whether the text is UTF-8, and find
// every character the normalisation replaces.
TEST_F(Preparation, TheExaminationAgreesWithTheStrictValidatorAnywhereInTheText) {
    // Index 0 is a plain letter, which most rounds use most of the time. The others include
    // characters normalisation replaces (backtick, acute accent, curly quotes, em dash) and
    // characters of two to four bytes that it leaves alone.
    const std::vector<std::string> characters = {"a",
                                                 " ",
                                                 "\n",
                                                 "`",
                                                 "\xC3\xA9",
                                                 "\xC2\xB4",
                                                 "\xD0\x94",
                                                 "\xC3\xB4",
                                                 "\xE2\x82\xAC",
                                                 "\xE2\x80\x9C",
                                                 "\xE2\x80\x9D",
                                                 "\xE2\x80\x94",
                                                 "\xE2\x80\xA6",
                                                 "\xED\x9F\xBF",
                                                 "\xEF\xBF\xBD",
                                                 "\xF0\x9F\x98\x80",
                                                 "\xF4\x8F\xBF\xBF",
                                                 "\xE0\xA0\x80",
                                                 "\xF0\x90\x80\x80"};
    // Whether a faulty round's text counts as UTF-8 is decided by the strict validator at runtime,
    // not by this list.
    const std::vector<std::string> faults = {"\x80",
                                             "\xBF",
                                             "\xC0\x80",
                                             "\xC1\xBF",
                                             "\xE0\x9F\xBF",
                                             "\xED\xA0\x80",
                                             "\xF0\x8F\xBF\xBF",
                                             "\xF4\x90\x80\x80",
                                             "\xF5\x80\x80\x80",
                                             "\xFF",
                                             "\xC3",
                                             "\xE2\x82",
                                             "\xF0\x9F\x98",
                                             "\xC3\xA9\xA9",
                                             "\xE2\x80\x9C\x9C"};
    // A fixed seed gives the same texts on every run, so a failing round repeats.
    std::mt19937 random(2026);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // The round number picks each variation independently. Odd rounds run without AVX2, every
    // third round is dense, rounds with round % 4 of 2 or 3 get a fault, round % 4 == 0 uses
    // 97-byte stretches, and round % 5 == 0 uses 67-byte blocks.
    for (int round = 0; round < 1200; ++round) {
        // Half the rounds without AVX2, as on a processor that lacks it.
        std::optional<BaselineLoops> baseline;
        // The BaselineLoops object lives only for this iteration, because the optional is
        // destroyed at the end of each round.
        if (round % 2 == 1) baseline.emplace();
        std::string text;
        // The length is a target of 1 to 400 bytes; the loop below may overshoot it by one
        // character.
        const size_t length = 1 + pick(400);
        // Mostly plain letters, as in a book; some rounds dense with others.
        const bool dense = round % 3 == 0;
        while (text.size() < length) text += characters[dense || pick(8) == 0 ? pick(characters.size()) : 0];
        if (round % 4 >= 2) {
            const std::string& fault = faults[pick(faults.size())];
            size_t at = pick(text.size() + 1);
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
            text.insert(at, fault);
        }
        SCOPED_TRACE(::testing::PrintToString(text) + (baseline ? ", baseline loops" : ""));
        const bool valid = Encodings::IsValidUTF8(text);
        // A copy is expected exactly when the text is not valid UTF-8 or holds something
        // normalisation replaces.
        const bool copy = !valid || modTextSplitUtils::NeedsSmartQuoteNormalization(text);
        thdWorker w;
        w.JobState = std::make_shared<clsSplitJobState>();
        // 97 and 67 are small, odd sizes, so seams fall at ever-changing offsets within characters
        // and faults.
        thdWorkerTestAccess::SetExamineBytesPerThread(w, round % 4 == 0 ? 97 : int64_t{64} << 20);
        thdWorkerTestAccess::SetPrepareBlockBytes(w, round % 5 == 0 ? 67 : size_t{1} << 20);
        w.InputFile = dir.Write("random.txt", text);
        ASSERT_TRUE(thdWorkerTestAccess::PrepareSplitInputFile(w));
        ASSERT_EQ(thdWorkerTestAccess::PreparedInputIsTemp(w), copy);
        EXPECT_TRUE(TempDir::ReadPath(thdWorkerTestAccess::GetSplitInputFile(w).Path()) == WholeFileReference(text));
        thdWorkerTestAccess::CleanupPreparedInputFile(w);
    }
}

// The copy is named "parcelor_utf8_" plus a decimal number plus ".txt", lives in the temporary
// folder, and is readable and writable by its owner only (mode 0600).
TEST_F(Preparation, TheCopyIsPrivateAndNamedWithTicks) {
    worker.InputFile = dir.Write("input.txt", "a`b");
    ASSERT_TRUE(thdWorkerTestAccess::PrepareSplitInputFile(worker));
    FolderItem copy = thdWorkerTestAccess::GetSplitInputFile(worker);
    EXPECT_EQ(copy.Parent().NativePath(), (dir.Path() / "tmp").string());
    const std::string name = copy.Name();
    ASSERT_TRUE(name.starts_with("parcelor_utf8_") && name.ends_with(".txt")) << name;
    // 14 is the prefix's length and 18 adds the four bytes of ".txt", leaving just the number.
    const std::string digits = name.substr(14, name.size() - 18);
    EXPECT_FALSE(digits.empty());
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
    struct stat st;
    ASSERT_EQ(::stat(copy.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    thdWorkerTestAccess::CleanupPreparedInputFile(worker);
    EXPECT_FALSE(copy.Exists());
}

// An existing entry of the copy's name (here a link to the input itself) is
// neither removed nor written through: the copy takes the next free number.
TEST_F(Preparation, ATakenNameIsLeftAloneAndTheNextNumberUsed) {
    const std::string raw = "a`b";
    worker.InputFile = dir.Write("input.txt", raw);
    const int64_t now = System::Ticks();
    // Fills 3000 names numbered from the current tick onward with links to the input. The copy
    // must skip every taken name rather than replace one or write through a link into the input.
    for (int64_t t = now; t < now + 3000; ++t)
        std::filesystem::create_symlink(dir.Path() / "input.txt",
                                        dir.Path() / "tmp" / ("parcelor_utf8_" + std::to_string(t) + ".txt"));
    ASSERT_TRUE(thdWorkerTestAccess::PrepareSplitInputFile(worker));
    FolderItem copy = thdWorkerTestAccess::GetSplitInputFile(worker);
    EXPECT_FALSE(std::filesystem::is_symlink(copy.Path()));
    EXPECT_EQ(TempDir::ReadPath(copy.Path()), "a'b");
    EXPECT_EQ(dir.Read("input.txt"), raw);
    thdWorkerTestAccess::CleanupPreparedInputFile(worker);
    // All 3000 links remain after cleanup, and the copy itself is gone.
    EXPECT_EQ(TempNames().size(), 3000u);
}

// Each way the input can fail to be read counts one error and logs the reason with the input's
// name. The prepared input stays the original, no copy is left, and the input's content is
// unchanged.
TEST_F(Preparation, AnUnreadableInputCountsOneErrorAndStaysUntouched) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const std::string raw = "text`";
    const Case cases[] = {
        {"a folder in place of the file",
         [&] {
             worker.InputFile = dir.Child("folder");
             std::filesystem::create_directory(dir.Path() / "folder");
         }},
        {"a missing file", [&] { worker.InputFile = dir.Child("missing.txt"); }},
        {"a read error",
         [&] {
             worker.InputFile = dir.Write("input.txt", raw);
             FaultInjection::Arm(FaultInjection::Op::Read, "input.txt", EIO);
         }},
        {"a failing open",
         [&] {
             worker.InputFile = dir.Write("input.txt", raw);
             FaultInjection::Arm(FaultInjection::Op::Open, "input.txt", EACCES);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so ErrorsCount starts at 0 and the log holds only this
        // case's lines.
        state = std::make_shared<clsSplitJobState>();
        worker.JobState = state;
        c.arrange();
        EXPECT_FALSE(thdWorkerTestAccess::PrepareSplitInputFile(worker));
        // Cleared before the checks, so the next case starts with only the fault it arms itself.
        FaultInjection::Clear();
        EXPECT_EQ(state->ErrorsCount, 1);
        const std::string log = state->TakeLog();
        EXPECT_TRUE(log.starts_with("Could not prepare UTF-8 input file: ")) << log;
        EXPECT_NE(log.find(worker.InputFile->Name()), std::string::npos) << log;
        // When preparation fails, the prepared file still refers to the input itself, not to a
        // copy.
        EXPECT_EQ(thdWorkerTestAccess::PreparedInputFile(worker)->NativePath(), worker.InputFile->NativePath());
        EXPECT_FALSE(thdWorkerTestAccess::PreparedInputIsTemp(worker));
        // Only cases with a real input.txt can check that its content was left alone.
        if (worker.InputFile->Name() == "input.txt") {
            EXPECT_EQ(dir.Read("input.txt"), raw);
        }
        EXPECT_TRUE(TempNames().empty());
        thdWorkerTestAccess::CleanupPreparedInputFile(worker);
    }
}

// The Windows-1252 quotes force a copy, and writing or closing it fails with ENOSPC. The job logs
// the failure, counts one error, and stops before dispatch (no "No split method selected."). The
// partial copy is still removed at the end.
TEST_F(Preparation, ACopyWhoseWritingFailedIsRemovedAtTheJobsEnd) {
    for (auto op : {FaultInjection::Op::Write, FaultInjection::Op::Close}) {
        state = std::make_shared<clsSplitJobState>();
        thdWorker w;
        w.JobState = state;
        w.Mode = JobModes::Split;
        w.SplitMethod = 99;
        w.InputFile = dir.Write("input.txt", "\x93quoted\x94");
        FaultInjection::Arm(op, "parcelor_utf8_", ENOSPC);
        w.RunJobHere();
        FaultInjection::Clear();
        EXPECT_EQ(state->ErrorsCount, 1);
        const std::string log = state->TakeLog();
        EXPECT_TRUE(log.starts_with("Split job started\nCould not prepare UTF-8 input file: ")) << log;
        EXPECT_EQ(log.find("No split method selected."), std::string::npos) << log;
        EXPECT_EQ(state->CurrentMessage(), "Completed with errors");
        EXPECT_TRUE(TempNames().empty());
    }
}

// The em dash forces a copy. Even though no split method matches and nothing is split, the job
// ends "Completed" with no error, removes its copy, and leaves the input as it was.
TEST_F(Preparation, TheJobRemovesItsCopyAndLeavesTheInput) {
    worker.Mode = JobModes::Split;
    worker.SplitMethod = 7;
    worker.InputFile = dir.Write("input.txt", "a\xE2\x80\x94"
                                              "b");
    state->Start();
    worker.RunJobHere();
    EXPECT_EQ(state->TakeLog(),
              "Split job started\nInput file was normalized to a temporary UTF-8 file.\nNo split method selected.\n");
    EXPECT_EQ(state->CurrentMessage(), "Completed");
    EXPECT_EQ(state->ErrorsCount, 0);
    EXPECT_FALSE(state->IsRunning);
    EXPECT_TRUE(TempNames().empty());
    EXPECT_EQ(dir.Read("input.txt"), "a\xE2\x80\x94"
                                     "b");
}

// A copy that cannot be removed is logged but not counted as an error. The worker forgets it
// anyway, so it stays in the temporary folder as the one remaining entry.
TEST_F(Preparation, AFailedRemovalOfTheCopyIsLoggedButNotCounted) {
    worker.InputFile = dir.Write("input.txt", "a`b");
    ASSERT_TRUE(thdWorkerTestAccess::PrepareSplitInputFile(worker));
    // Discards the preparation line, so only what cleanup logs is checked.
    state->TakeLog();
    FaultInjection::Arm(FaultInjection::Op::Remove, "parcelor_utf8_", EBUSY);
    thdWorkerTestAccess::CleanupPreparedInputFile(worker);
    EXPECT_TRUE(state->TakeLog().starts_with("Could not remove temporary UTF-8 input file: "));
    EXPECT_EQ(state->ErrorsCount, 0);
    EXPECT_FALSE(thdWorkerTestAccess::PreparedInputFile(worker).has_value());
    EXPECT_EQ(TempNames().size(), 1u);
}

// A stop is seen once per block of the examination and of the conversion:
// the job ends "Cancelled" within a block or two of the request, writes no
// chunk, counts no error and leaves no copy behind.
TEST_F(Preparation, AStopDuringThePreparationEndsItWithinABlock) {
    namespace fs = std::filesystem;
    // 64-byte blocks over at least 200 blocks of text mean the stop comes long before the input is
    // finished.
    constexpr size_t kBlock = 64;
    std::string utf8;
    while (utf8.size() < 200 * kBlock) utf8 += "plain words and caf\xC3\xA9 ";
    struct Case {
        const char* what;
        std::string raw;
        bool stopWhileConverting;
    };
    // stopWhileConverting chooses which phase's reads are counted: false counts reads made before
    // any copy exists (the examination), true counts reads made while the copy exists.
    const Case cases[] = {
        {"examining UTF-8 that needs nothing", utf8, false},
        {"examining Windows-1252", "\x93" + utf8 + "\xE9", false},
        {"normalising UTF-8 into the copy", utf8 + "`", true},
        {"converting Windows-1252 into the copy", "\x93" + utf8 + "\xE9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.Path() / "out");
        fs::create_directory(dir.Path() / "out");
        auto job = std::make_shared<clsSplitJobState>();
        thdWorker w;
        w.JobState = job;
        w.Mode = JobModes::Split;
        // A 1 KB target would write chunks if the job got that far, so the empty output folder
        // shows the stop came during preparation.
        w.SplitMethod = SplitBySize;
        w.TargetSizeKB = 1;
        w.BaseName = "Book";
        w.StartSequence = 1;
        w.OutputDirectory = dir.Child("out");
        w.InputFile = dir.Write("input.txt", c.raw);
        thdWorkerTestAccess::SetPrepareBlockBytes(w, kBlock);

        // Counts the reads of the input; the fifth one counted (of the
        // conversion, or of the examination) requests the stop.
        int counted = 0;
        int afterStop = 0;
        // The hook re-registers itself for the input's next read, so every read of input.txt
        // passes through it.
        std::function<void()> onRead = [&] {
            // The phase is inferred from whether a copy exists in the temporary folder.
            const bool converting = !TempNames().empty();
            if (job->CancelRequested) {
                ++afterStop;
            } else if (converting == c.stopWhileConverting && ++counted == 5) {
                job->CancelRequested = true;
            }
            FaultInjection::Before(FaultInjection::Op::Read, "input.txt", onRead);
        };
        FaultInjection::Before(FaultInjection::Op::Read, "input.txt", onRead);
        job->Start();
        w.RunJobHere();
        FaultInjection::Clear();

        EXPECT_EQ(counted, 5);
        // At most one read after the request means the stop is seen within a block, before the
        // next block is read.
        EXPECT_LE(afterStop, 1);
        EXPECT_EQ(job->CurrentMessage(), "Cancelled");
        EXPECT_EQ(job->ErrorsCount, 0);
        EXPECT_EQ(job->OutputFilesWritten, 0);
        EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
        EXPECT_TRUE(TempNames().empty());
        EXPECT_EQ(dir.Read("input.txt"), c.raw);
    }
}
