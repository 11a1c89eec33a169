// What the window's fields turn into: whole numbers, file items for typed
// paths, the kinds of file that can be split, and the home folder.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "support/TempDir.h"

using namespace std::string_literals;

TEST(ToInteger, AcceptsOnlyASignAndDigitsWithin64Bits) {
    struct Case {
        std::string text;
        std::optional<int64_t> value;  // nothing: the conversion fails
    };
    // The rows probe both int64 limits, where INT64_MAX and INT64_MIN are accepted and one past
    // each is refused, then forms a lenient parser might take: a lone or doubled sign, a decimal
    // point, an exponent, a hex prefix, digit separators, outer spaces, another script's digits
    // and a NUL after a valid digit.
    const Case cases[] = {
        {"7", 7},
        {"0", 0},
        {"-3", -3},
        {"+12", 12},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"7.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"1,000", std::nullopt},
        {"1 000", std::nullopt},
        {" 7", std::nullopt},  // the caller trims
        {"7 ", std::nullopt},
        {"abc", std::nullopt},
        {"١٢", std::nullopt},  // digits of another script
        {"7\0"s + "1", std::nullopt},
    };
    for (const Case& c : cases) {
        // The input is quoted in the failure trace so that the empty string and the rows with
        // spaces stay visible; the NUL row keeps its inner byte because it is built as a
        // std::string.
        SCOPED_TRACE("\"" + c.text + "\"");
        // An empty optional marks a row that must throw rather than return any value.
        if (c.value) {
            EXPECT_EQ(Text::ToInteger(c.text), *c.value);
        } else {
            EXPECT_THROW(Text::ToInteger(c.text), RuntimeException);
        }
    }
}

TEST(FolderItem, FromNativePathRefusesTextsThatNameNoFile) {
    // Inner and trailing spaces come back unchanged, so the path text is neither trimmed nor
    // normalised.
    EXPECT_EQ(FolderItem::FromNativePath("/tmp/a b ").NativePath(), "/tmp/a b ");
    EXPECT_THROW(FolderItem::FromNativePath(""), RuntimeException);
    // With a NUL inside, the system would see only "/tmp/a".
    EXPECT_THROW(FolderItem::FromNativePath("/tmp/a\0b"s), RuntimeException);
}

TEST(FolderItem, IsRegularFileOnlyForRegularFilesThroughLinks) {
    TempDir dir;
    dir.Write("file.txt", "text");
    std::filesystem::create_directory(dir.Path() / "folder");
    std::filesystem::create_symlink(dir.Path() / "file.txt", dir.Path() / "link.txt");
    std::filesystem::create_symlink(dir.Path() / "gone.txt", dir.Path() / "dangling.txt");
    // The named pipe is made with owner read and write; ASSERT stops the test if this fails,
    // because the fifo row needs it.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);

    struct Case {
        std::string name;
        bool regular;
    };
    // A link counts when it resolves to a regular file, while a dangling link and a missing name
    // both give false rather than throwing.
    const Case cases[] = {
        {"file.txt", true}, {"link.txt", true},      {"folder", false},
        {"fifo", false},    {"dangling.txt", false}, {"missing.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dir.Child(c.name).IsRegularFile(), c.regular);
    }
    // /dev/null is a character device, so it must be refused even though it exists.
    EXPECT_FALSE(FolderItem("/dev/null").IsRegularFile());

    // A socket.
    const std::filesystem::path socketPath = dir.Path() / "s";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path has a fixed size, and addr was zeroed, so a strictly shorter path keeps its
    // terminating NUL; longer temp paths skip the socket row instead of truncating it.
    if (socketPath.native().size() < sizeof addr.sun_path) {
        std::copy(socketPath.native().begin(), socketPath.native().end(), addr.sun_path);
        // Binding creates the socket file that the next check examines.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_FALSE(FolderItem(socketPath).IsRegularFile());
    }
    ::close(fd);
}

TEST(SpecialFolder, UserHomeIsHomeWhenAbsolute) {
    const char* saved = std::getenv("HOME");
    // HOME is copied before setenv because the pointer from getenv may not survive the change, and
    // the optional keeps an unset HOME apart from an empty one.
    const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(SpecialFolder::UserHome().NativePath(), "/home/someone");
    // A relative HOME is not trusted: the account's own home is used.
    ::setenv("HOME", "relative", 1);
    const std::string fallback = SpecialFolder::UserHome().NativePath();
    // Only the leading slash is checked, because the account's real home differs from machine to
    // machine.
    EXPECT_EQ(fallback.front(), '/');
    // HOME is restored, or unset if it was absent, so later tests see the environment unchanged.
    if (old) {
        ::setenv("HOME", old->c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}
