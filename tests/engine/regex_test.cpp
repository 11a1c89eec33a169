// The one compile function for chapter patterns: UTF mode, clear messages
// for refused patterns, and limits that stop a runaway search.
#include <gtest/gtest.h>

#include "platform/core/RegEx.h"
#include "platform/core/RuntimeException.h"

namespace {

TEST(RegEx, SearchesInUtfMode) {
    struct Case {
        const char* pattern;
        const char* subject;
        bool matches;
    };
    const Case cases[] = {
        {"^Chapter \\d+$", "Chapter 12", true},
        {"^Chapter \\d+$", "  Chapter 12", false},
        {"^Chapter \\d+$", "Chapter 12 and more", false},
        {"Chapter", "the Chapter ends", true},
        {"chapter", "CHAPTER", true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},  // beyond ASCII too
        {"(?-i)chapter", "Chapter", false},
        {"^.$", "\xC3\xA9", true},  // one character of two bytes
        {"^..$", "\xC3\xA9", false},
        {"^\\x{1F600}$", "\xF0\x9F\x98\x80", true},  // one character of four bytes
        {"Chapter", "Chapter \xFF\xFE", true},       // bytes that are not UTF-8 do not fail the search
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        RegEx re = RegEx::Compile(c.pattern);
        EXPECT_EQ(re.Search(c.subject), c.matches) << c.subject;
    }
}

TEST(RegEx, RefusedPatternsSayWhyAndWhere) {
    struct Case {
        const char* pattern;
        const char* message;
    };
    const Case cases[] = {
        {"(Chapter", "Invalid regular expression: missing closing parenthesis (at the end of the pattern)."},
        {"a{2,1}b", "Invalid regular expression: numbers out of order in {} quantifier (at character 6)."},
        {"\xC3\xA9[",
         "Invalid regular expression: missing terminating ] for character class (at the end of the pattern)."},
        {"\xC3\xA9\xC3\xA9)", "Invalid regular expression: unmatched closing parenthesis (at character 3)."},
        {"\xFF", nullptr},   // not UTF-8
        {"a\\Cb", nullptr},  // one byte could split a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        try {
            RegEx::Compile(c.pattern);
            ADD_FAILURE() << "compiled";
        } catch (const RuntimeException& e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            } else {
                EXPECT_EQ(std::string(e.what()).rfind("Invalid regular expression: ", 0), 0u) << e.what();
            }
        }
    }
}

TEST(RegEx, RunawaySearchIsStoppedByALimit) {
    const char* patterns[] = {"^(a+)+$", "(a|aa)+$", "^(\\w+\\s?)*$"};
    const std::string subject = std::string(40, 'a') + "!";
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        RegEx re = RegEx::Compile(pattern);
        try {
            re.Search(subject);
            ADD_FAILURE() << "the search ended without hitting a limit";
        } catch (const RuntimeException& e) {
            EXPECT_NE(std::string(e.what()).find("needed too much work"), std::string::npos) << e.what();
        }
        // The object stays usable after a stopped search.
        EXPECT_TRUE(re.Search("aaa"));
    }
}

}  // namespace
