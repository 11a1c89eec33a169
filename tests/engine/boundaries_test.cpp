// Boundary finders and counters, in character positions and as byte offsets.
#include <gtest/gtest.h>

#include <string>

#include "engine/modTextSplitUtils.h"

using namespace SplitBoundaryModes;

using namespace modTextSplitUtils;

namespace {
const std::string LF = "\n";
const std::string CR = "\r";
const std::string Q = "\"";
// The multi-byte constants make a character position differ from a byte offset, so each case shows
// which of the two a function counts; GRIN is one character that takes four bytes.
const std::string E_ACUTE = "\xC3\xA9";       // U+00E9, 2 bytes
const std::string EURO = "\xE2\x82\xAC";      // U+20AC, 3 bytes
const std::string GRIN = "\xF0\x9F\x98\x80";  // U+1F600, 4 bytes
}  // namespace

// The result is the character index where the last match starts, or -1 when there is none. Matches
// may overlap: in a LF LF LF b the pair LF LF starts at 1 and at 2, so 2 is returned. Letter case
// counts, so bc in ABCabc is found at 4, not at 1. After GRIN the dot sits at character 2, not at
// byte 5.
TEST(LastIndexOf, FindsTheGreatestOverlappingOccurrence) {
    struct Case {
        std::string text, find;
        int64_t expected;
    };
    const Case cases[] = {
        {"a" + LF + LF + LF + "b", LF + LF, 2},
        {"a.b.c", ".", 3},
        {"abc", ".", -1},
        {"", ".", -1},
        {"ABCabc", "bc", 4},
        {"xYz", "Y", 1},
        {GRIN + "a.b", ".", 2},  // counted in characters, not bytes
        {E_ACUTE + E_ACUTE + ".", ".", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(LastIndexOf(c.text, c.find), c.expected) << c.text;
}

TEST(SentenceBoundary, CutsAfterTheLastMarkAndItsWhitespace) {
    struct Case {
        std::string text;
        int64_t expected;
    };
    const Case cases[] = {
        {"One. Two! Three", 10},
        {"No marks here", -1},
        {"Done.", 5},
        {"Done." + CR + LF + CR + LF + "Next", 9},
        {"Pi is 3.14", 8},
        {"Wait... what", 8},
        {"He said." + Q + " Next", 8},
        {"Is it? " + GRIN + " yes", 7},
        {GRIN + GRIN + "! x", 4},
        {"Tab.\t\tend", 6},
        {"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindSentenceBoundary(c.text), c.expected) << c.text;
        EXPECT_EQ(FindSizeBoundary(c.text, NearestSentence), c.expected) << c.text;
    }
}

// A cut moves only when the character before it is a mark: first past straight double quotes, then
// past whitespace, LF included. He said." Next at 8 passes the quote and the space and ends at 10.
// Done. "Next at 6 stays, because a space comes before it. Cuts at 0, at -1 or past the end (7 in
// Ab) come back as they were.
TEST(SentenceBoundary, AdjustmentSkipsQuotesThenWhitespaceOnlyAfterAMark) {
    struct Case {
        std::string text;
        int64_t cut, expected;
    };
    const Case cases[] = {
        {"He said." + Q + " Next", 8, 10},
        {"Done.", 0, 0},
        {"Done.", -1, -1},
        {"Done.", 5, 5},
        {"Done. " + Q + "Next", 6, 6},
        {"Done. Next", 5, 6},
        {"Done." + Q + Q + " Next", 5, 8},
        {"Done.  " + LF, 5, 8},
        {"Done.\xE2\x80\x9D Next", 5, 5},  // a curly quote is not skipped
        {GRIN + "." + Q + " x", 2, 4},
        {"Ab", 7, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustSentenceBoundaryForTrailingQuoteAndWhitespace(c.text, c.cut), c.expected)
            << c.text << " @" << c.cut;
}

// With blank false the cut is after the last LF; with blank true it is after the last LF of two or
// more in a row. Only LF counts here. A CR between the LFs, or a space on the middle line, leaves
// no blank line, so the result is -1, and a lone CR is no line break. EURO LF EURO cuts at
// character 2.
TEST(ParagraphBoundary, CutsAfterTheLastLineOrBlankLine) {
    struct Case {
        std::string text;
        bool blank;
        int64_t expected;
    };
    const Case cases[] = {
        {"a" + LF + "b" + LF + "c", false, 4},
        {"a" + LF + "b", true, -1},
        {"a" + LF + LF + LF + "b", true, 4},
        {"a" + CR + LF + CR + LF + "b", true, -1},
        {"a" + CR + LF + CR + LF + "b", false, 5},
        {"a" + LF + " " + LF + "b", true, -1},
        {"abc", false, -1},
        {"abc", true, -1},
        {"a" + CR + "b", false, -1},
        {EURO + LF + EURO, false, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(FindParagraphBoundary(c.text, c.blank), c.expected) << c.text;
}

// Modes 0, 1 and 2 pick the sentence, line and blank-line finders. Any other mode, negative or too
// large, gives -1 in both the character form and the byte form.
TEST(SizeBoundary, DispatchesOnTheBoundaryMode) {
    EXPECT_EQ(FindSizeBoundary("One. Two", 0), 5);
    EXPECT_EQ(FindSizeBoundary("a" + LF + "b", 1), 2);
    EXPECT_EQ(FindSizeBoundary("a" + LF + LF + "b", 2), 3);
    for (int64_t mode : {3, -1, 99}) {
        EXPECT_EQ(FindSizeBoundary("One. Two" + LF + LF + "x", mode), -1);
        EXPECT_EQ(FindSizeBoundaryBytes("One. Two" + LF + LF + "x", mode), -1);
    }
}

TEST(SizeBoundary, ByteFormsGiveTheSameCutAsByteOffsets) {
    const std::string text = E_ACUTE + "x. " + GRIN + LF + LF + EURO + "!";
    // Characters: é x . ␠ 😀 LF LF € !  -> the last mark is "!" at the end.
    EXPECT_EQ(FindSentenceBoundaryBytes(text), static_cast<int64_t>(text.size()));
    // The whole text takes 2+1+1+1+4+1+1+3+1 = 15 bytes. The blank-line cut is character 7 but
    // byte 11, because é takes 2 bytes and GRIN takes 4.
    EXPECT_EQ(FindParagraphBoundaryBytes(text, true), static_cast<int64_t>((E_ACUTE + "x. " + GRIN + LF + LF).size()));
    EXPECT_EQ(FindParagraphBoundary(text, true), 7);
    // The byte form passes the quote and the space that follow the mark, so 3 becomes 5.
    EXPECT_EQ(AdjustSentenceBoundaryBytes("ab." + Q + " c", 3), 5);
}

TEST(Counting, ByteLengthCountsUtf8Bytes) {
    EXPECT_EQ(ByteLength(""), 0);
    EXPECT_EQ(ByteLength("abc"), 3);
    EXPECT_EQ(ByteLength(E_ACUTE), 2);
    EXPECT_EQ(ByteLength(EURO), 3);
    EXPECT_EQ(ByteLength(GRIN), 4);
}

// The count is the number of characters that fit the byte budget, and a character that crosses the
// budget's end is counted whole. A non-empty text gives at least 1, even for a budget of 0 or
// less. In é é a budget of 3 ends inside the second é, so the count is 2.
TEST(Counting, CharacterIndexForByteCountTakesTheStraddlingCharacterWhole) {
    struct Case {
        std::string text;
        int64_t budget, expected;
    };
    const Case cases[] = {
        {"", 5, 0},          {"", 0, 0},          {"abc", 0, 1},         {"abc", -5, 1},
        {"abc", 2, 2},       {"abc", 10, 3},      {"a" + E_ACUTE, 2, 2}, {E_ACUTE + E_ACUTE, 3, 2},
        {GRIN + "a", 1, 1},  // a character above U+FFFF counts as one
        {GRIN + GRIN, 5, 2}, {GRIN + GRIN, 8, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(CharacterIndexForByteCount(c.text, c.budget), c.expected) << c.text;
    // The same cut given as a byte offset. One byte of GRIN a takes all of GRIN, giving 4; two
    // bytes of a é b end inside é, giving 3.
    EXPECT_EQ(ByteOffsetForByteCount(GRIN + "a", 1), 4);
    EXPECT_EQ(ByteOffsetForByteCount("a" + E_ACUTE + "b", 2), 3);
    EXPECT_EQ(ByteOffsetForByteCount("a" + E_ACUTE + "b", 3), 3);
}

// The result is done/total in tenths of a percent, rounded down, so 1/3 gives 333. A total of 0 or
// less, or a negative done, gives 0, and done past total gives 1000. At INT64_MAX done times 1000
// would not fit in int64_t, yet both cases there expect 1000.
TEST(Progress, PercentFromBytesIsTruncatedTenthsOfAPercent) {
    struct Case {
        int64_t done, total, expected;
    };
    const Case cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {5, -1, 0},
        {-5, 10, 0},
        {1, 3, 333},
        {2, 3, 666},
        {10, 10, 1000},
        {20, 10, 1000},
        {512, 1024, 500},
        {INT64_MAX, INT64_MAX, 1000},
        {INT64_MAX - 1, INT64_MAX, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentFromBytes(c.done, c.total), c.expected) << c.done << "/" << c.total;
}

TEST(Normalization, ReplacesTheFiveCharactersAndNothingElse) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"\xE2\x80\x9Chi\xE2\x80\x9D", "\"hi\""},
        {"a\xE2\x80\x94"
         "b",
         "a-b"},
        {"`tick` and \xC2\xB4"
         "acute",
         "'tick' and 'acute"},
        {"\xE2\x80\x98single\xE2\x80\x99 \xE2\x80\x93 " + E_ACUTE,
         "\xE2\x80\x98single\xE2\x80\x99 \xE2\x80\x93 " + E_ACUTE},
        {GRIN + "`", GRIN + "'"},
    };
    // The expected strings show what changes. Three multi-byte sequences become a straight double
    // quote or a hyphen, the backtick and one two-byte sequence become an apostrophe, and the
    // other sequences, E_ACUTE among them, stay. The check function must be true exactly when the
    // output differs.
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeSmartQuotes(c.in), c.out) << c.in;
        EXPECT_EQ(NeedsSmartQuoteNormalization(c.in), c.in != c.out) << c.in;
    }
}

// CR LF and a lone CR become LF, also when the pair is cut by the edge
// between two blocks: every cut of the input gives what one block gives.
TEST(LineEndings, FoldedAlikeWhereverTheBlocksMeet) {
    // Appends a block to the text and folds it there, as the readers do.
    const auto append = [](std::string& text, std::string_view block, bool& pendingCR) {
        const size_t before = text.size();
        text.append(block);
        // The call folds the block in place and returns its new length, so the text is cut back to
        // that length. A CR at a block's end becomes LF at once and sets pendingCR, which drops an
        // LF that opens the next block; that is why a\rb\r ends in LF with no block after it. The
        // empty block must leave pendingCR as it is.
        text.resize(before + modTextSplitUtils::MakeLineEndingsNative(text.data() + before, block.size(), pendingCR));
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a\nb", "a\nb"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r", "a\nb\n"},
        {"\r\r\n\n\r", "\n\n\n\n"},
        {"x\r\n\r\ny\r", "x\n\ny\n"},
    };
    for (const auto& [input, want] : cases) {
        // Every cut from 0 to the full size is tried, both empty halves included, so each CR LF
        // pair is split by one of the cuts.
        for (size_t cut = 0; cut <= input.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "input " << testing::PrintToString(input) << ", cut at " << cut);
            std::string text;
            bool pendingCR = false;
            append(text, std::string_view(input).substr(0, cut), pendingCR);
            append(text, "", pendingCR);  // an empty block changes nothing
            append(text, std::string_view(input).substr(cut), pendingCR);
            EXPECT_EQ(text, want);
        }
    }
}
