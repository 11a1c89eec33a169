// Chunk file names and base names.
#include <gtest/gtest.h>

#include "engine/modTextSplitUtils.h"
#include "platform/core/RuntimeException.h"

using namespace modTextSplitUtils;

// Mode 1 puts the number first; any other mode, including 2 and -1, puts the base name first.
// Numbers are padded with zeros to three digits and wider numbers are written in full, up to
// INT64_MAX.
TEST(Naming, FormatOutputFileNamePadsToThreeDigits) {
    struct Case {
        const char* base;
        int64_t number, mode;
        const char* expected;
    };
    const Case cases[] = {
        {"Book", 7, 0, "Book - 007.txt"},
        {"Book", 7, 1, "007 - Book.txt"},
        {"Book", 42, 0, "Book - 042.txt"},
        {"Book", 999, 1, "999 - Book.txt"},
        {"Book", 1000, 0, "Book - 1000.txt"},
        {"Book", 10000, 1, "10000 - Book.txt"},
        {"Book", 7, 2, "Book - 007.txt"},
        {"Book", 7, -1, "Book - 007.txt"},
        {"Book", INT64_MAX, 0, "Book - 9223372036854775807.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatOutputFileName(c.base, c.number, c.mode), c.expected);
}

TEST(Naming, BuildOutputFolderItemNamesAChildOfTheFolder) {
    // The folder does not exist, so building an output item only composes a path and needs nothing
    // on disk.
    FolderItem folder("/nonexistent/out");
    FolderItem item = BuildOutputFolderItem("Book", 7, 0, folder);
    EXPECT_EQ(item.NativePath(), "/nonexistent/out/Book - 007.txt");
    EXPECT_EQ(item.Name(), "Book - 007.txt");
}

TEST(Naming, BuildOutputFolderItemRefusesANameThatLeavesTheFolder) {
    FolderItem folder("/tmp/out");
    EXPECT_THROW(BuildOutputFolderItem("../../etc/x", 1, 0, folder), RuntimeException);
    // The explicit length 3 keeps the embedded NUL in the string. Like the ".." parts, it raises
    // RuntimeException instead of being sanitised.
    EXPECT_THROW(BuildOutputFolderItem(std::string("a\0b", 3), 1, 0, folder), RuntimeException);
}

TEST(Naming, SanitizeBaseName) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  My Book \t", "My Book"},
        {"a/b:c", "a_b_c"},
        {"draft*?", "draft__"},
        {"a\\b", "a_b"},
        {"\"name\"", "_name_"},
        {"a.b.c", "a.b.c"},
        {"   ", "Chunk"},
        {"", "Chunk"},
        {"<x|y>", "_x_y_"},
        {"Caf\xC3\xA9 / \xE2\x82\xAC", "Caf\xC3\xA9 _ \xE2\x82\xAC"},
    };
    for (const auto& c : cases) EXPECT_EQ(SanitizeBaseName(c.in), c.out) << c.in;
}

// Only the text after the last dot is dropped, and a name starting with a dot keeps it. The result
// is then sanitised, so " .txt" leaves a blank " " and becomes "Chunk". No item at all also gives
// "Chunk".
TEST(Naming, BaseNameFromFileDropsTheLastExtension) {
    EXPECT_EQ(BaseNameFromFile(std::nullopt), "Chunk");
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"notes.txt", "notes"}, {"archive.tar.gz", "archive.tar"},
        {"report.", "report"},  {".profile", ".profile"},
        {"README", "README"},   {"a:b?.txt", "a_b_"},
        {" .txt", "Chunk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseNameFromFile(FolderItem(std::string("/some/folder/") + c.name)), c.expected) << c.name;
}
