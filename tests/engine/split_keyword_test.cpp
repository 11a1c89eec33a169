// The split by keyword, run as whole jobs.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "WorkerHarness.h"
#include "platform/core/FaultInjection.h"

using namespace SplitMethods;
using namespace KeywordModes;
using namespace DecisionChoices;

namespace {

// Zero is a sentinel: the case loop calls SetReadBlockBytes only for other sizes.
constexpr size_t kDefaultBlock = 0;  // keep the worker's own block size

// Sets the keyword, its match mode and whether the keyword stays in the chunk it opens. It returns
// the job so the call can be chained.
SplitJobFixture& Configure(SplitJobFixture& job, std::string keyword, int64_t mode, bool keep) {
    job.worker.Keyword = std::move(keyword);
    job.worker.KeywordMode = mode;
    job.worker.KeepKeywordDelimiter = keep;
    return job;
}

}  // namespace

// Each case runs with blocks from one byte up, so occurrences straddle
// blocks in every possible way; the chunks must be the same each time.
TEST(SplitKeyword, CutsAtEveryOccurrence) {
    const std::string book = "Intro\nChapter 1\nOne\nChapter 2\nTwo\n";
    // 50,000 + 2 + 100,000 + 2 + 1 = 150,003 bytes, the only input over 10,000 bytes.
    const std::string longStretch = std::string(50000, 'x') + "KW" + std::string(100000, 'y') + "KW" + "z";
    struct Case {
        const char* what;
        std::string keyword;
        int64_t mode;
        bool keep;
        std::string input;
        std::vector<std::string> chunks;
    };
    // Worked cases: with "aa" dropped, "aaaab" gives "b". The matches are at 0 and 2, because the
    // search resumes after each occurrence, and the empty piece between them uses no number. With
    // "aa" kept, "aaab" has one match, at 0, and stays whole. "aKWKWb" kept gives "a", "KW",
    // "KWb". Mode values 2 and -1 behave as Exact, and a whitespace-only remainder writes no file.
    const Case cases[] = {
        {"kept: the keyword opens the next chunk",
         "Chapter",
         Exact,
         true,
         book,
         {"Intro\n", "Chapter 1\nOne\n", "Chapter 2\nTwo\n"}},
        {"dropped", "Chapter", Exact, false, book, {"Intro\n", " 1\nOne\n", " 2\nTwo\n"}},
        {"never occurs: one chunk", "Chapter", Exact, true, "no such word here\n", {"no such word here\n"}},
        {"starts with it, dropped: no empty first chunk", "KW", Exact, false, "KWabcKWdef", {"abc", "def"}},
        {"starts with it, kept", "KW", Exact, true, "KWabcKWdef", {"KWabc", "KWdef"}},
        {"two in a row, dropped", "KW", Exact, false, "aKWKWb", {"a", "b"}},
        {"two in a row, kept", "KW", Exact, true, "aKWKWb", {"a", "KW", "KWb"}},
        {"ends with it, dropped", "KW", Exact, false, "aKW", {"a"}},
        {"ends with it, kept", "KW", Exact, true, "aKW \n", {"a", "KW \n"}},
        {"a blank remainder writes no file", "KW", Exact, false, "aKW \n\t", {"a"}},
        {"overlapping occurrences, kept", "aa", Exact, true, "aaab", {"aaab"}},
        {"overlapping occurrences, dropped", "aa", Exact, false, "aaaab", {"b"}},
        {"exact: case matters", "Chapter", Exact, true, "aCHAPTERb", {"aCHAPTERb"}},
        {"mode 2 acts as exact", "Chapter", 2, true, "aCHAPTERb", {"aCHAPTERb"}},
        {"mode -1 acts as exact", "Chapter", -1, true, "aCHAPTERb", {"aCHAPTERb"}},
        {"case-insensitive; chunks keep their case",
         "Chapter",
         CaseInsensitive,
         true,
         "aCHAPTERbchapterc",
         {"a", "CHAPTERb", "chapterc"}},
        {"case-insensitive, dropped", "chapter", CaseInsensitive, false, "aCHAPTERbChApTeRc", {"a", "b", "c"}},
        {"case-insensitive beyond ASCII",
         "\xC3\x89t\xC3\xA9",
         CaseInsensitive,
         false,
         "x\xC3\x89T\xC3\x89y \xC3\xA9T\xC3\xA9z",
         {"x", "y ", "z"}},
        {"case-insensitive Cyrillic",
         "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0",
         CaseInsensitive,
         true,
         "a\xD0\x93\xD0\x9B\xD0\x90\xD0\x92\xD0\x90 1",
         {"a", "\xD0\x93\xD0\x9B\xD0\x90\xD0\x92\xD0\x90 1"}},
        // Letter case as Unicode folds it, in every script; chunks keep the
        // input's letters, and an occurrence may differ in bytes from the
        // keyword (the Kelvin sign and the long s take more or fewer).
        {"Romanian: comma below, not cedilla",
         "ȘCOALA",
         CaseInsensitive,
         false,
         "x școala y Școala z şcoala",
         {"x ", " y ", " z şcoala"}},
        {"Ukrainian", "Ґанок", CaseInsensitive, false, "1 ґанок 2 ҐАНОК 3", {"1 ", " 2 ", " 3"}},
        {"Armenian", "Գլուխ", CaseInsensitive, true, "նախ ԳԼՈՒԽ 1 գլուխ 2", {"նախ ", "ԳԼՈՒԽ 1 ", "գլուխ 2"}},
        {"Vietnamese", "CHƯƠNG Ạ", CaseInsensitive, false, "mở chương ạ một Chương Ạ hai", {"mở ", " một ", " hai"}},
        {"Latin Extended-B digraphs", "ǅ", CaseInsensitive, false, "aǆbǄcǅd", {"a", "b", "c", "d"}},
        {"fullwidth letters",
         "ＣＨＡＰＴＥＲ",
         CaseInsensitive,
         true,
         "前ｃｈａｐｔｅｒ１ＣｈａｐｔｅＲ２",
         {"前", "ｃｈａｐｔｅｒ１", "ＣｈａｐｔｅＲ２"}},
        {"Greek final sigma", "ΟΔΟΣ", CaseInsensitive, false, "α οδος β ΟΔΟΣ γ οδοσ δ", {"α ", " β ", " γ ", " δ"}},
        {"an occurrence longer in bytes, kept",
         "k",
         CaseInsensitive,
         true,
         "x\xE2\x84\xAA"
         "a\xE2\x84\xAA"
         "b",
         {"x",
          "\xE2\x84\xAA"
          "a",
          "\xE2\x84\xAA"
          "b"}},
        {"an occurrence shorter in bytes, dropped",
         "\xC5\xBFix",
         CaseInsensitive,
         false,
         "1six2SIX3\xC5\xBFix4",
         {"1", "2", "3", "4"}},
        {"case-insensitive: the start of an occurrence at the end",
         "chapter",
         CaseInsensitive,
         true,
         "aCHAPTERbCHAP",
         {"a", "CHAPTERbCHAP"}},
        {"exact mode does not fold other scripts",
         "ȘCOALA",
         Exact,
         false,
         "x școala y ȘCOALA z",
         {"x școala y ", " z"}},
        {"exact mode keeps letter case beyond ASCII",
         "\xC3\xA9t\xC3\xA9",
         Exact,
         false,
         "x\xC3\x89T\xC3\x89y \xC3\xA9t\xC3\xA9z",
         {"x\xC3\x89T\xC3\x89y ", "z"}},
        {"a typographic keyword finds its plain form",
         "\xE2\x80\x9CNext\xE2\x80\x9D",
         Exact,
         false,
         "a\xE2\x80\x9CNext\xE2\x80\x9D"
         "b",
         {"a", "b"}},
        {"a keyword of multi-byte characters",
         "\xE2\x82\xAC\xE2\x82\xAC",
         Exact,
         false,
         "a\xE2\x82\xAC\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC"
         "b",
         {"a", "\xC3\xA9", "b"}},
        {"an empty keyword never matches", "", Exact, true, "some text", {"some text"}},
        {"a long stretch between two occurrences is kept whole",
         "KW",
         Exact,
         false,
         longStretch,
         {std::string(50000, 'x'), std::string(100000, 'y'), "z"}},
        {"empty input", "KW", Exact, true, "", {}},
    };
    for (const auto& c : cases) {
        for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{64}, kDefaultBlock}) {
            // Only the long-stretch input exceeds 10,000 bytes, so it runs only at 64 bytes and
            // the worker's own block size.
            if (c.input.size() > 10000 && block < 64) continue;
            SCOPED_TRACE(testing::Message() << c.what << ", block " << block);
            SplitJobFixture job(c.input, SplitByKeyword);
            Configure(job, c.keyword, c.mode, c.keep);
            if (block != kDefaultBlock) job.SetReadBlockBytes(block);
            job.Run();
            // The chunk texts must match in order for every block size.
            EXPECT_EQ(job.Texts(), c.chunks);
            int64_t expected = 1;
            // Numbers must run from 1 without a gap, even where dropped keywords leave empty
            // pieces that are not written.
            for (const auto& [number, text] : job.Chunks()) EXPECT_EQ(number, expected++);
            EXPECT_EQ(job.state->CurrentMessage(), "Completed");
        }
    }
}

TEST(SplitKeyword, ProgressOncePerBlock) {
    // 10,000 + 2 + 9,998 = 20,000 bytes in four blocks of 5000; the keyword starts at byte 10,000,
    // the first byte of the third block.
    SplitJobFixture job(std::string(10000, 'a') + "KW" + std::string(9998, 'b'), SplitByKeyword);
    Configure(job, "KW", Exact, false);
    job.SetReadBlockBytes(5000);
    job.Run();
    // The first chunk is cut during the third block, after two blocks were counted.
    EXPECT_EQ(job.state->DoneUnitsAtLog.at(2), 500);
    // The job ends with every input byte counted, at 1000 thousandths.
    EXPECT_EQ(job.state->DoneUnits, 1000);
}
