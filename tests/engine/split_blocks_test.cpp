// The split by size and the split by character count, run as whole jobs.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "WorkerHarness.h"
#include "engine/modTextSplitUtils.h"
#include "platform/core/FaultInjection.h"
#include "platform/core/Text.h"

using namespace SplitMethods;
using namespace SplitBoundaryModes;
using namespace DecisionChoices;

namespace {

using namespace modTextSplitUtils;

// Zero is a sentinel, never passed to SetReadBlockBytes: Split and the block loops leave the block
// size alone when they see it.
constexpr size_t kDefaultBlock = 0;  // keep the worker's own block size
// Block sizes run from one byte up, so two-, three- and four-byte characters and boundary marks
// straddle block edges in every way; the last entry runs with the worker's own size.
const size_t kBlockSizes[] = {1, 2, 3, 7, 64, kDefaultBlock};

// Appends piece `times` times; zero or a negative count gives an empty string.
std::string Repeat(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s.append(piece);
    return s;
}

// 1,000 sentences of exactly 100 characters: 98 letters, a full stop, a space.
std::string ThousandSentences() {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        // The letter changes with each sentence, cycling a to z, so chunks with shifted cuts
        // compare unequal; the whole text is 100,000 bytes.
        text.append(98, static_cast<char>('a' + i % 26));
        text.append(". ");
    }
    return text;
}

// One job's split settings; target is read as kilobytes or as characters, depending on method.
struct Settings {
    int64_t method;
    int64_t target;  // TargetSizeKB or TargetCharacterCount
    int64_t mode;    // SplitBoundaryMode
};

void Apply(SplitJobFixture& job, const Settings& s) {
    job.worker.SplitMethod = s.method;
    job.worker.SplitBoundaryMode = s.mode;
    // Only the field for the chosen method is written: SplitBySize sets the size target, and every
    // other method sets the character count.
    if (s.method == SplitBySize) {
        job.worker.TargetSizeKB = s.target;
    } else {
        job.worker.TargetCharacterCount = s.target;
    }
}

// Runs one job over `input` and returns the chunk texts, checking that the
// chunk numbers run from 1 without a gap and that the job completed.
std::vector<std::string> Split(std::string_view input, const Settings& s, size_t block = kDefaultBlock) {
    // The fixture is built with the input and method, then Apply overrides its settings before the
    // run.
    SplitJobFixture job(input, s.method);
    Apply(job, s);
    // The read block size must be set before Run, because it shapes how the input is read.
    if (block != kDefaultBlock) job.SetReadBlockBytes(block);
    job.Run();
    EXPECT_EQ(job.state->CurrentMessage(), "Completed");
    EXPECT_EQ(job.state->ErrorsCount, 0);
    // The fixture's asked count must stay at zero for these jobs.
    EXPECT_EQ(job.asked, 0);
    const auto chunks = job.Chunks();
    int64_t expected = 1;
    // The numbers must start at 1 and rise by one: a repeat or a skipped number fails here.
    for (const auto& [number, text] : chunks) EXPECT_EQ(number, expected++);
    // Every chunk must have been counted as one written file.
    EXPECT_EQ(job.state->OutputFilesWritten, static_cast<int64_t>(chunks.size()));
    return job.Texts();
}

std::vector<size_t> Lengths(const std::vector<std::string>& texts) {
    std::vector<size_t> lengths;
    for (const auto& t : texts) lengths.push_back(t.size());
    return lengths;
}

// Expands {length, count} runs: {{7100, 14}, {600, 1}} gives fourteen 7100s followed by one 600.
std::vector<size_t> LengthsOf(std::initializer_list<std::pair<size_t, int>> runs) {
    std::vector<size_t> lengths;
    for (auto [length, count] : runs) lengths.insert(lengths.end(), count, length);
    return lengths;
}

}  // namespace

// The size target bounds each chunk: the boundary is looked for only in the
// text whose size first reaches the target, not in everything read so far.
TEST(SplitBlocks, WorkedTextGivesTheTargetSizes) {
    const std::string text = ThousandSentences();
    struct Case {
        Settings settings;
        std::vector<size_t> lengths;
    };
    // Worked sizes for the 100,000-byte text of 100-byte sentences. For 1 KB = 1024 bytes, the
    // last sentence end at or below 1024 is at 1000, giving 100 chunks of 1000. For 7 KB = 7168,
    // it is 7100; 14 × 7100 = 99,400, leaving 600. For 20 KB = 20,480, it is 20,400; 4 × 20,400 =
    // 81,600, leaving 18,400. With a count of 1000 characters, ten sentences fit exactly. With
    // 150, only one sentence fits, giving 1000 chunks of 100.
    const Case cases[] = {
        {{SplitBySize, 1, NearestSentence}, LengthsOf({{1000, 100}})},
        {{SplitBySize, 7, NearestSentence}, LengthsOf({{7100, 14}, {600, 1}})},
        {{SplitBySize, 20, NearestSentence}, LengthsOf({{20400, 4}, {18400, 1}})},
        {{SplitByCharacterCount, 1000, NearestSentence}, LengthsOf({{1000, 100}})},
        {{SplitByCharacterCount, 150, NearestSentence}, LengthsOf({{100, 1000}})},
    };
    for (const auto& c : cases) {
        // 4096 and 8192 are not multiples of 100, so sentence ends fall at different offsets
        // inside each block.
        for (size_t block : {size_t{4096}, size_t{8192}, kDefaultBlock}) {
            SCOPED_TRACE(testing::Message()
                         << "method " << c.settings.method << " target " << c.settings.target << " block " << block);
            const auto texts = Split(text, c.settings, block);
            EXPECT_EQ(Lengths(texts), c.lengths);
            std::string joined;
            for (const auto& t : texts) joined += t;
            // This text has no blank piece, so the chunks joined must give back the input byte for
            // byte.
            EXPECT_EQ(joined, text);
        }
    }
}

// Small fixtures for the rules of each method, each run with blocks from
// one byte up: the chunks must not change with the block size.
TEST(SplitBlocks, EdgeCasesAtEveryBlockSize) {
    const std::string e = "\xC3\xA9";             // é, two bytes
    const std::string han = "\xE4\xB8\xAD";       // 中, three bytes
    const std::string grin = "\xF0\x9F\x98\x80";  // 😀, four bytes
    struct Case {
        const char* what;
        Settings settings;
        std::string input;
        std::vector<std::string> chunks;
    };
    // Ten thousand bytes with no boundary are cut every 1024 bytes: 9 × 1024 = 9216, leaving 784.
    const std::string tenThousand(10000, 'x');
    // Worked byte counts for the size cases at 1 KB = 1024 bytes. "a" plus 511 two-byte characters
    // is 1023 bytes, and the next would end at 1025, so it opens chunk two (489 left). "ab" plus
    // 340 three-byte characters is 1022, and the next would end at 1025. "ab" plus 255 four-byte
    // characters is 1022, and the next would end at 1026. 256 four-byte characters end exactly at
    // 1024 and stay. In the unknown-mode case, 1000 + 2 + 22 = 1024. A target of -3 becomes 1024
    // bytes. Both huge targets overflow when multiplied by 1024, and the whole input stays one
    // chunk.
    const std::vector<Case> cases = {
        {"size: empty input", {SplitBySize, 1, NearestSentence}, "", {}},
        {"size: whitespace only", {SplitBySize, 1, NearestSentence}, std::string(3000, ' ') + "\n\t\r\n", {}},
        {"size: shorter than the target", {SplitBySize, 1, NearestSentence}, "One. Two", {"One. Two"}},
        {"size: no boundary cuts where the size reaches the target",
         {SplitBySize, 1, NearestSentence},
         tenThousand,
         {std::string(1024, 'x'), std::string(1024, 'x'), std::string(1024, 'x'), std::string(1024, 'x'),
          std::string(1024, 'x'), std::string(1024, 'x'), std::string(1024, 'x'), std::string(1024, 'x'),
          std::string(1024, 'x'), std::string(784, 'x')}},
        // Without a boundary a character that straddles the target opens
        // the next chunk: no chunk is larger than the target.
        {"size: a two-byte character straddling the target opens the next chunk",
         {SplitBySize, 1, NearestSentence},
         "a" + Repeat(e, 1000),
         {"a" + Repeat(e, 511), Repeat(e, 489)}},
        {"size: a three-byte character straddling the target opens the next chunk",
         {SplitBySize, 1, NearestSentence},
         "ab" + Repeat(han, 400),
         {"ab" + Repeat(han, 340), Repeat(han, 60)}},
        {"size: a four-byte character straddling the target opens the next chunk",
         {SplitBySize, 1, NearestSentence},
         "ab" + Repeat(grin, 300),
         {"ab" + Repeat(grin, 255), Repeat(grin, 45)}},
        {"size: a character ending exactly at the target stays",
         {SplitBySize, 1, NearestSentence},
         Repeat(grin, 300),
         {Repeat(grin, 256), Repeat(grin, 44)}},
        {"size: a quote behind the mark opens the next chunk",
         {SplitBySize, 1, NearestSentence},
         std::string(1000, 'a') + ".\" " + std::string(100, 'b'),
         {std::string(1000, 'a') + ".", "\" " + std::string(100, 'b')}},
        {"size: whitespace after the mark stays, up to the window's end",
         {SplitBySize, 1, NearestSentence},
         std::string(1022, 'a') + ".    z",
         {std::string(1022, 'a') + ". ", "   z"}},
        {"size: after the last line break",
         {SplitBySize, 1, NearestParagraph1},
         std::string(600, 'a') + "\n" + std::string(300, 'b') + "\n" + std::string(300, 'c'),
         {std::string(600, 'a') + "\n" + std::string(300, 'b') + "\n", std::string(300, 'c')}},
        {"size: after the last blank line",
         {SplitBySize, 1, NearestParagraph2},
         std::string(500, 'a') + "\n\n" + std::string(300, 'b') + "\n" + std::string(300, 'c'),
         {std::string(500, 'a') + "\n\n", std::string(300, 'b') + "\n" + std::string(300, 'c')}},
        {"size: an unknown boundary mode cuts at the size",
         {SplitBySize, 1, 7},
         std::string(1000, 'a') + ". " + std::string(100, 'b'),
         {std::string(1000, 'a') + ". " + std::string(22, 'b'), std::string(78, 'b')}},
        {"size: a target of 0 or less is 1 KB",
         {SplitBySize, -3, 7},
         std::string(1500, 'q'),
         {std::string(1024, 'q'), std::string(476, 'q')}},
        {"size: a target too large to count in bytes is never reached",
         {SplitBySize, std::numeric_limits<int64_t>::max(), NearestSentence},
         tenThousand,
         {tenThousand}},
        {"size: a target just past the byte range is never reached",
         {SplitBySize, std::numeric_limits<int64_t>::max() / 1024 + 1, NearestSentence},
         "A. B. C.",
         {"A. B. C."}},
        {"characters: the cut is extended over a closing quote and a space",
         {SplitByCharacterCount, 9, NearestSentence},
         "He said.\" Next one.",
         {"He said.\" ", "Next one."}},
        {"characters: no boundary cuts at the target",
         {SplitByCharacterCount, 4, NearestSentence},
         "abcdefghij",
         {"abcd", "efgh", "ij"}},
        {"characters: a blank piece uses no number",
         {SplitByCharacterCount, 5, NearestParagraph1},
         "abc\n\n\n\nabc",
         {"abc\n\n", "abc"}},
        {"characters: target 1 in sentence mode",
         {SplitByCharacterCount, 1, NearestSentence},
         "One. Two. Three.",
         {"O", "n", "e", ". ", "T", "w", "o", ". ", "T", "h", "r", "e", "e", "."}},
        {"characters: a target of 0 or less is 1", {SplitByCharacterCount, 0, 7}, "ab", {"a", "b"}},
        {"characters: the extension runs past the window over quotes, then whitespace",
         {SplitByCharacterCount, 6, NearestSentence},
         "First.\"\"   \n Next",
         {"First.\"\"   \n ", "Next"}},
        {"characters: a quote after whitespace opens the next chunk",
         {SplitByCharacterCount, 6, NearestSentence},
         "First. \"Second",
         {"First. ", "\"Secon", "d"}},
        {"characters: an extension reaching the end of the input ends there",
         {SplitByCharacterCount, 3, NearestSentence},
         "Ab.\"\" \n",
         {"Ab.\"\" \n"}},
        {"characters: counted in characters, not bytes",
         {SplitByCharacterCount, 2, NearestSentence},
         Repeat(e, 5),
         {Repeat(e, 2), Repeat(e, 2), e}},
        {"characters: an unknown mode still extends after a mark",
         {SplitByCharacterCount, 3, 9},
         "ab.  cd",
         {"ab.  ", "cd"}},
    };
    // Each case runs at every block size and must give the same listed chunks every time.
    for (const auto& c : cases) {
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << c.what << ", block " << block);
            // Split also checks completion, zero errors, gap-free numbering and the written-file
            // count for each run.
            EXPECT_EQ(Split(c.input, c.settings, block), c.chunks);
        }
    }
}

// A mixed text with sentence marks, quotes, runs of whitespace and line
// breaks, and characters of one to four bytes: every block size gives the
// chunks of one read of the whole text, and no text is lost.
TEST(SplitBlocks, ChunksDoNotDependOnTheBlockSize) {
    // The pieces mix sentence marks, quotes after marks, runs of whitespace, LF, blank lines, CR
    // LF, and characters of two, three and four bytes.
    const char* pieces[] = {"word", " ",  ". ",       "!\"",          "?\"\" ",           "\n",   "\n\n", "   ",
                            "\t",   "\"", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "end.", "\r\n", "x"};
    std::string text;
    // A fixed seed and a linear congruential step make the text the same on every run; the upper
    // bits, taken by the shift, pick the piece.
    uint32_t seed = 12345;
    // The loop stops once 5000 bytes are reached, so the text may end a few bytes past 5000.
    while (text.size() < 5000) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % std::size(pieces)];
    }
    const Settings settings[] = {
        {SplitBySize, 1, NearestSentence},
        {SplitBySize, 1, NearestParagraph1},
        {SplitBySize, 1, NearestParagraph2},
        {SplitBySize, 2, 5},
        {SplitByCharacterCount, 13, NearestSentence},
        {SplitByCharacterCount, 200, NearestSentence},
        {SplitByCharacterCount, 40, NearestParagraph1},
        {SplitByCharacterCount, 90, NearestParagraph2},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(testing::Message() << "method " << s.method << " target " << s.target << " mode " << s.mode);
        // The reference chunks come from the worker's own block size; the smaller blocks below
        // must reproduce them exactly.
        const auto whole = Split(text, s);
        // Only blank pieces are dropped.
        std::string joined;
        for (const auto& t : whole) joined += t;
        // Blank chunks are dropped, so whitespace may go missing from the output. Comparing only
        // the non-blank bytes, taken one at a time on both sides, proves nothing else is lost or
        // reordered.
        std::string nonBlank, expectedNonBlank;
        for (char ch : joined)
            if (!Text::IsBlank(std::string_view(&ch, 1))) nonBlank += ch;
        for (char ch : text)
            if (!Text::IsBlank(std::string_view(&ch, 1))) expectedNonBlank += ch;
        EXPECT_EQ(nonBlank, expectedNonBlank);
        if (s.method == SplitBySize) {
            // A size chunk must never exceed target × 1024 bytes, even with multi-byte characters
            // at the cut.
            for (const auto& t : whole) EXPECT_LE(t.size(), static_cast<size_t>(s.target * 1024));
        }
        // Blocks of 1, 3 and 17 bytes split four-byte characters and CR LF pairs at many offsets.
        for (size_t block : {size_t{1}, size_t{3}, size_t{17}, size_t{4096}}) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            EXPECT_EQ(Split(text, s, block), whole);
        }
    }
}

// Progress is reported once per block, after that block's chunks, as the
// share of the input's bytes read; an empty input reports none.
TEST(SplitBlocks, ProgressOncePerBlock) {
    // 100,000 bytes at 1 KB with no boundary give 97 chunks of 1024 and one of 672, so 98 files.
    SplitJobFixture job(std::string(100000, 'x'), SplitBySize);
    job.worker.TargetSizeKB = 1;
    job.SetReadBlockBytes(8192);
    job.Run();
    std::vector<int64_t> seen;
    // DoneUnitsAtLog holds one value per log line; runs of equal values are collapsed so each
    // progress step appears once.
    for (int64_t units : job.state->DoneUnitsAtLog)
        if (seen.empty() || seen.back() != units) seen.push_back(units);
    std::vector<int64_t> expected;
    // Progress is in thousandths of the input's bytes. Block k starts at k × 8192 bytes, so the
    // steps are 0, 81 (8192000 / 100000 truncated), 163, and so on up to block 12 at 983. 13 ×
    // 8192 would pass 100,000.
    for (int64_t block = 0; block * 8192 < 100000; ++block) expected.push_back(block * 8192 * 1000 / 100000);
    expected.push_back(1000);  // the last chunk follows the last block
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(job.state->DoneUnits, 1000);
    // Must match the 98 chunks worked out for this input.
    EXPECT_EQ(job.state->OutputFilesWritten, 98);

    // An empty input gives no chunk, no progress and no log line beyond these two.
    SplitJobFixture empty("", SplitByCharacterCount);
    empty.worker.TargetCharacterCount = 10;
    empty.Run();
    EXPECT_EQ(empty.state->DoneUnits, 0);
    EXPECT_TRUE(empty.Chunks().empty());
    EXPECT_EQ(empty.LogLines(),
              (std::vector<std::string>{"Split job started", "Input file encoding detected as UTF-8."}));
}
