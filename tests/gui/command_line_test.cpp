/*
 * Tests for ReadCommandLine, which splits a command-line string into tokens, strips quotes, loads
 * the argument list and matches switches. The split tables expect only the blank to separate
 * tokens, with a double quote holding blanks inside one token. StripQuotes is checked on its own
 * and on the split results. Every load test first gives an argument list to SetArguments, then
 * calls CommandLineLoad, then reads Arguments or HasArgument, so each load replaces the
 * process-wide list the next query sees. CommandLineText goes the other way and joins tokens back
 * into one string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/ReadCommandLine.h"

namespace {

using Tokens = std::vector<std::string>;
// A one-character string holding a double quote, so the cases build quoted inputs by concatenation
// instead of escapes.
const std::string Q = "\"";

// One table row: the input text, the tokens SplitPreservingQuotes should return with their quotes
// kept, and those tokens after StripQuotes.
struct SplitCase {
    const char* label;
    std::string text;
    Tokens split;     // SplitPreservingQuotes
    Tokens stripped;  // each token after StripQuotes
};

// Worked example: in "prog  " + Q + "a b" + Q + "   c", the runs of blanks act as single
// separators and the quoted blank stays inside the second token, which gives three tokens. Tab and
// line break count as ordinary characters, an unterminated quote runs to the end of the text, and
// multibyte bytes pass through unchanged.
std::vector<SplitCase> SplitCases() {
    return {
        {"runs of blanks and a quoted blank",
         "prog  " + Q + "a b" + Q + "   c",
         {"prog", Q + "a b" + Q, "c"},
         {"prog", "a b", "c"}},
        {"quote opening inside a token",
         "prog --out=" + Q + "My Docs/x" + Q + " y",
         {"prog", "--out=" + Q + "My Docs/x" + Q, "y"},
         {"prog", "--out=" + Q + "My Docs/x", "y"}},
        {"quotes in the middle keep one token",
         "a" + Q + "b c" + Q + "d",
         {"a" + Q + "b c" + Q + "d"},
         {"a" + Q + "b c" + Q + "d"}},
        {"unterminated quote runs to the end",
         "prog " + Q + "unterminated arg",
         {"prog", Q + "unterminated arg"},
         {"prog", "unterminated arg"}},
        {"two quotes become an empty token", "prog " + Q + Q, {"prog", Q + Q}, {"prog", ""}},
        {"a lone quote becomes an empty token", "prog " + Q, {"prog", Q}, {"prog", ""}},
        {"a tab is not a separator",
         "prog\t--self-test-boundary",
         {"prog\t--self-test-boundary"},
         {"prog\t--self-test-boundary"}},
        {"leading and trailing blanks", "   a  ", {"a"}, {"a"}},
        {"empty text", "", {}, {}},
        {"only blanks", "    ", {}, {}},
        {"line break is ordinary", "a\nb c", {"a\nb", "c"}, {"a\nb", "c"}},
        {"non-ASCII text",
         "pr\xC3\xB6g \"\xE2\x80\x9C x\"",
         {"pr\xC3\xB6g", "\"\xE2\x80\x9C x\""},
         {"pr\xC3\xB6g", "\xE2\x80\x9C x"}},
    };
}

// Stripping runs on the split tokens rather than the raw text, so when a split row is wrong its
// stripped row fails as well; SCOPED_TRACE names the row in both messages.
TEST(ReadCommandLine, SplitAndStripTable) {
    for (const SplitCase& c : SplitCases()) {
        SCOPED_TRACE(c.label);
        const Tokens split = ReadCommandLine::SplitPreservingQuotes(c.text);
        EXPECT_EQ(split, c.split);
        Tokens stripped;
        for (const std::string& t : split) stripped.push_back(ReadCommandLine::StripQuotes(t));
        EXPECT_EQ(stripped, c.stripped);
    }
}

// StripQuotes removes at most one quote from each end and leaves inner quotes alone: Q + Q + Q
// loses its first and last quote and keeps the middle one, and a lone quote counts as a leading
// quote and leaves an empty string.
TEST(ReadCommandLine, StripQuotesTable) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {Q + "abc" + Q, "abc"},
        {Q + "abc", "abc"},
        {"abc" + Q, "abc"},
        {"a" + Q + "b", "a" + Q + "b"},
        {Q, ""},
        {Q + Q, ""},
        {Q + Q + Q, Q},
        {"", ""},
        {"abc", "abc"},
        {Q + Q + "x" + Q + Q, Q + "x" + Q},
    };
    // The input goes in brackets in the failure message so that empty and quote-only inputs stay
    // readable.
    for (const Case& c : cases) EXPECT_EQ(ReadCommandLine::StripQuotes(c.in), c.out) << "input [" << c.in << "]";
}

TEST(ReadCommandLine, HasArgumentBeforeAnyLoadIsFalse) {
    // ctest runs each test in a fresh process, where nothing has loaded the
    // command line yet; run alone, the list may hold an earlier test's tokens.
    if (!ReadCommandLine::Arguments().empty()) GTEST_SKIP() << "command line already loaded in this process";
    // The empty string is asked for as well, and even it matches nothing while the list is empty.
    EXPECT_FALSE(ReadCommandLine::HasArgument("--self-test-boundary"));
    EXPECT_FALSE(ReadCommandLine::HasArgument(""));
}

// One row: the tokens handed to SetArguments, and whether "--self-test-boundary" should then be
// found.
struct SwitchCase {
    Tokens argv;
    bool found;
};

// A switch matches a whole token, ignores case and ignores surrounding quotes. Prefixes, suffixes,
// "=value" forms and a single dash do not match. A tab keeps "parcelor\t--self-test-boundary" as
// one token, so it is not found. The first token is searched like the rest, and the empty string
// never matches, even when the list holds an empty token.
TEST(ReadCommandLine, HasArgumentTable) {
    const SwitchCase cases[] = {
        {{"parcelor"}, false},
        {{"parcelor", "--self-test-boundary"}, true},
        {{"parcelor", "--SELF-TEST-BOUNDARY"}, true},
        {{"parcelor", Q + "--self-test-boundary" + Q}, true},
        {{"parcelor", "--self-test-boundary", "--self-test-boundary"}, true},
        {{"parcelor", "--self-test-boundary=1"}, false},
        {{"parcelor", "--self-test-boundaryx"}, false},
        {{"parcelor", "x--self-test-boundary"}, false},
        {{"parcelor", "-self-test-boundary"}, false},
        {{"parcelor", "--self-test"}, false},
        {{"parcelor\t--self-test-boundary"}, false},
        {{"parcelor", "a b", "--self-test-boundary"}, true},
        {{"--self-test-boundary"}, true},  // the first token counts too
        {{"parcelor", ""}, false},
    };
    for (const SwitchCase& c : cases) {
        // Each row loads its own list; this relies on CommandLineLoad replacing the earlier row's
        // tokens, which LoadReplacesTheEarlierList checks.
        SetArguments(c.argv);
        ReadCommandLine::CommandLineLoad();
        std::string shown;
        // Each token goes in brackets so that empty tokens and blanks show in the failure message.
        for (const std::string& a : c.argv) shown += "[" + a + "]";
        EXPECT_EQ(ReadCommandLine::HasArgument("--self-test-boundary"), c.found) << shown;
        EXPECT_FALSE(ReadCommandLine::HasArgument("")) << shown;
    }
}

// Tokens given through SetArguments are taken as they are: blanks are not split again and an empty
// token is kept. Matching compares whole tokens without regard to case, so the whole path matches
// in other case but "a" does not match "a b".
TEST(ReadCommandLine, ArgumentsWithBlanksStayWhole) {
    SetArguments({"/opt/My Apps/parcelor", "a b", "", "c"});
    ReadCommandLine::CommandLineLoad();
    EXPECT_EQ(ReadCommandLine::Arguments(), (Tokens{"/opt/My Apps/parcelor", "a b", "", "c"}));
    EXPECT_TRUE(ReadCommandLine::HasArgument("a b"));
    EXPECT_TRUE(ReadCommandLine::HasArgument("/OPT/my apps/PARCELOR"));
    EXPECT_FALSE(ReadCommandLine::HasArgument("a"));
}

// A second load with the same arguments leaves one copy of the list, not two.
TEST(ReadCommandLine, LoadingTwiceKeepsOneList) {
    SetArguments({"parcelor", "--self-test-boundary", "x"});
    ReadCommandLine::CommandLineLoad();
    ReadCommandLine::CommandLineLoad();
    EXPECT_EQ(ReadCommandLine::Arguments(), (Tokens{"parcelor", "--self-test-boundary", "x"}));
}

// The second load drops the switch that the first load found.
TEST(ReadCommandLine, LoadReplacesTheEarlierList) {
    SetArguments({"parcelor", "--self-test-boundary"});
    ReadCommandLine::CommandLineLoad();
    SetArguments({"parcelor"});
    ReadCommandLine::CommandLineLoad();
    EXPECT_FALSE(ReadCommandLine::HasArgument("--self-test-boundary"));
    EXPECT_EQ(ReadCommandLine::Arguments(), (Tokens{"parcelor"}));
}

// Only tokens that are empty or contain a blank are wrapped in quotes, and single blanks join the
// tokens. An empty list gives an empty string.
TEST(ReadCommandLine, CommandLineTextQuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(ReadCommandLine::CommandLineText({"prog", "a b", "", "c"}), "prog " + Q + "a b" + Q + " " + Q + Q + " c");
    EXPECT_EQ(ReadCommandLine::CommandLineText({}), "");
}

}  // namespace
