// The platform layer under the engine: streams, encodings, folder items.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "platform/core/Encodings.h"
#include "platform/core/FaultInjection.h"
#include "platform/core/FolderItem.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/core/TextStreams.h"
#include "support/TempDir.h"

// The input streams read regular files only; a FIFO with no writer is
// refused at once instead of blocking the open.
TEST(InputStreams, OpenRefusesWhatIsNotARegularFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path() / "folder");
    for (const std::filesystem::path& path :
         {dir.Path() / "pipe", dir.Path() / "folder", std::filesystem::path("/dev/null")}) {
        if (!std::filesystem::exists(path)) continue;
        SCOPED_TRACE(path.string());
        const FolderItem item(path);
        try {
            BinaryInputStream::Open(item);
            ADD_FAILURE() << "opened";
        } catch (const RuntimeException& e) {
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(FolderItem(dir.Path() / "pipe").KindName(), "a FIFO");
    EXPECT_EQ(FolderItem(dir.Path() / "missing").KindName(), "");
}

TEST(TextOutputStream, CreateReplacesTheEntryNotALinksTarget) {
    TempDir dir, elsewhere;
    elsewhere.Write("target.txt", "keep");
    std::filesystem::create_symlink(elsewhere.Path() / "target.txt", dir.Path() / "out.txt");
    auto out = TextOutputStream::Create(dir.Child("out.txt"));
    out->Write("new");
    out->WriteLine(" line");
    out->Close();
    EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "out.txt"));
    EXPECT_EQ(dir.Read("out.txt"), "new line\n");
    EXPECT_EQ(elsewhere.Read("target.txt"), "keep");
    EXPECT_EQ(TextOutputStream::CreateExclusive(dir.Child("out.txt"), 0600), nullptr);
    EXPECT_THROW(TextOutputStream::CreateExclusive(dir.Child("missing/out.txt"), 0600), RuntimeException);
}

TEST(TextOutputStream, WriteAndCloseFailuresRaise) {
    TempDir dir;
    for (auto op : {FaultInjection::Op::Write, FaultInjection::Op::Close}) {
        auto out = TextOutputStream::Create(dir.Child("o.txt"));
        out->Write(std::string(3 << 20, 'x'));  // large enough to go out before Close
        FaultInjection::Arm(op, "o.txt", ENOSPC);
        out->Write("tail");
        EXPECT_THROW(out->Close(), RuntimeException);
        FaultInjection::Clear();
    }
}

TEST(Encodings, StrictUtf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"ascii", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xC3", false},              // truncated
        {"\x80", false},              // stray continuation
        {"\xFF", false},
        {"\x93word\x94", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Encodings::IsValidUTF8(c.bytes), c.valid) << c.bytes;
    // Fed in pieces that split a character, the verdict is the same.
    Encodings::UTF8Validator v;
    EXPECT_TRUE(v.Feed("a\xF0\x9F"));
    EXPECT_FALSE(v.Finish());
    EXPECT_TRUE(v.Feed("\x98\x80"));
    EXPECT_TRUE(v.Finish());
}

TEST(Encodings, SingleByteConversions) {
    EXPECT_EQ(Encodings::ConvertWindows1252ToUTF8("\x80\x93\x94\x97\xE9"),
              "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x94\xC3\xA9");
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_FALSE(Encodings::IsDefinedInWindows1252(b));
        EXPECT_THROW(Encodings::ConvertWindows1252ToUTF8(std::string(1, static_cast<char>(b))), RuntimeException);
    }
    EXPECT_EQ(Encodings::ConvertLatin1ToUTF8("\x81\xE9\xFF"), "\xC2\x81\xC3\xA9\xC3\xBF");
}

TEST(FolderItem, RemoveTakesTheEntryItself) {
    TempDir dir, elsewhere;
    elsewhere.Write("target.txt", "keep");
    std::filesystem::create_symlink(elsewhere.Path() / "target.txt", dir.Path() / "link.txt");
    std::filesystem::create_symlink(dir.Path() / "gone", dir.Path() / "dangling");
    EXPECT_TRUE(dir.Child("dangling").Exists());
    dir.Child("link.txt").Remove();
    dir.Child("dangling").Remove();
    EXPECT_TRUE(dir.Names().empty());
    EXPECT_EQ(elsewhere.Read("target.txt"), "keep");
    std::filesystem::create_directories(dir.Path() / "full" / "x");
    EXPECT_THROW(dir.Child("full").Remove(), RuntimeException);
    EXPECT_THROW(dir.Child("missing").Remove(), RuntimeException);
}

TEST(FolderItem, QueriesAndChildren) {
    TempDir dir;
    dir.Write("a.txt", "12345");
    std::filesystem::create_directory(dir.Path() / "sub");
    FolderItem a = dir.Child("a.txt");
    EXPECT_EQ(a.Length(), 5);
    EXPECT_EQ(a.Name(), "a.txt");
    EXPECT_FALSE(a.IsFolder());
    EXPECT_TRUE(dir.Item().IsFolder());
    EXPECT_EQ(a.Parent().NativePath(), dir.Path().string());
    EXPECT_EQ(dir.Item().Children().size(), 2u);
    EXPECT_THROW(dir.Child("missing").Length(), RuntimeException);
    EXPECT_THROW(a.Children(), RuntimeException);
    std::filesystem::create_symlink(dir.Path() / "a.txt", dir.Path() / "l.txt");
    EXPECT_TRUE(a.IsSameFileAs(dir.Child("l.txt")));
    EXPECT_FALSE(a.IsSameFileAs(dir.Child("sub")));
}

TEST(FolderItem, UrlPathEncodesEverythingButPlainPathCharacters) {
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/opt/parcelor/User.html", "file:///opt/parcelor/User.html"},
        {"/home/a b/Gu\xC3\xAF"
         "de-1_2~.html",
         "file:///home/a%20b/Gu%C3%AFde-1_2~.html"},
        {"/x/#?%&+;=\"'<>.html", "file:///x/%23%3F%25%26%2B%3B%3D%22%27%3C%3E.html"},
        {"/bad/\xFF.html", "file:///bad/%FF.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderItem(c.path).URLPath(), c.url) << c.path;
    // A relative path becomes absolute first.
    const std::string relative = FolderItem("User.html").URLPath();
    EXPECT_EQ(relative.rfind("file:///", 0), 0u);
    EXPECT_EQ(relative.substr(relative.size() - 10), "/User.html");
}

TEST(Text, LowerKeepsEveryCharactersLength) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"ABC xyz 123", "abc xyz 123"},
        {"\xC3\x89T\xC3\x89 \xC3\x97", "\xC3\xA9t\xC3\xA9 \xC3\x97"},  // multiplication sign stays
        {"\xC5\x81\xC3\x93"
         "D\xC5\xB9 \xC5\xB8",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA \xC3\xBF"},                                    // Polish, Y with diaeresis
        {"\xC4\xB0", "\xC4\xB0"},                                  // dotted capital I stays (its lower case is shorter)
        {"\xCE\xA3\xCE\x86\xCE\x8F", "\xCF\x83\xCE\xAC\xCF\x8E"},  // Greek
        {"\xD0\x81\xD0\xAF", "\xD1\x91\xD1\x8F"},                  // Cyrillic
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x98\x80"},  // no case
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        Text::LowerInPlace(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(Text, TrimAndCase) {
    EXPECT_EQ(Text::Trim(" \t\r\n a b \n"), "a b");
    EXPECT_TRUE(Text::IsBlank(" \t\r\n"));
    EXPECT_FALSE(Text::IsBlank("\xC2\xA0"));
    EXPECT_TRUE(Text::StartsWithIgnoreCase("CHAPTER one", "chapter"));
    EXPECT_TRUE(Text::EndsWithIgnoreCase("a.TXT", ".txt"));
    EXPECT_EQ(Text::CharacterCount("a\xF0\x9F\x98\x80\xC3\xA9"), 3);
    EXPECT_EQ(Text::ByteOffsetOfCharacter("a\xF0\x9F\x98\x80\xC3\xA9", 2), 5u);
}

// The counters work a word at a time; compare them with a plain walk over
// texts long enough for that, with characters of every length.
TEST(Text, CountersAgreeWithACharacterWalk) {
    const std::string pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "bc", " "};
    std::string text;
    std::vector<size_t> starts;  // byte offset of each character
    for (int i = 0; i < 300; ++i) {
        const std::string& p = pieces[(i * 7 + i / 3) % 6];
        for (size_t k = 0; k < p.size(); k += Text::Utf8SequenceLength(static_cast<unsigned char>(p[k])))
            starts.push_back(text.size() + k);
        text += p;
    }
    starts.push_back(text.size());
    EXPECT_EQ(Text::CharacterCount(text), static_cast<int64_t>(starts.size() - 1));
    for (size_t chars = 0; chars < starts.size(); ++chars) {
        ASSERT_EQ(Text::ByteOffsetOfCharacter(text, static_cast<int64_t>(chars)), starts[chars]) << chars;
        ASSERT_EQ(Text::CharacterCount(std::string_view(text).substr(0, starts[chars])), static_cast<int64_t>(chars));
    }
    EXPECT_EQ(Text::ByteOffsetOfCharacter(text, 100000), text.size());
}

TEST(SpecialFolder, TemporaryHonoursTmpdir) {
    const char* old = std::getenv("TMPDIR");
    std::string saved = old ? old : "";
    setenv("TMPDIR", "/some/where", 1);
    EXPECT_EQ(SpecialFolder::Temporary().NativePath(), "/some/where");
    unsetenv("TMPDIR");
    EXPECT_EQ(SpecialFolder::Temporary().NativePath(), "/tmp");
    if (old) setenv("TMPDIR", saved.c_str(), 1);
}

// Once the file-size signal is caught, a write past the limit fails with
// EFBIG and the process lives on; a program started afterwards still begins
// with the signal at its default action. A caught signal always returns to
// its default when a program is started, but an ignored or a blocked one is
// passed on to it, so those are what the started program is asked about.
TEST(System, FileSizeLimitSignalFailsTheWriteButIsNotPassedOnToStartedPrograms) {
    // The test process gets its own disposition back however the test ends.
    struct RestoreSignal {
        struct sigaction saved {};
        RestoreSignal() { ::sigaction(SIGXFSZ, nullptr, &saved); }
        ~RestoreSignal() { ::sigaction(SIGXFSZ, &saved, nullptr); }
    } restore;
    System::CatchFileSizeLimitSignal();

    // The limit is set in a child, so this process stays unlimited. The
    // child reports the errno of the write that failed as its exit status.
    TempDir tmp;
    const std::string path = (tmp.Path() / "limited.txt").string();
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) ::_exit(126);
        static const char block[4096] = {};
        for (size_t done = 0; done < sizeof block;) {
            const ssize_t n = ::write(fd, block + done, sizeof block - done);
            if (n < 0) ::_exit(errno);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);  // all written: the limit did not hold
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    EXPECT_EQ(std::filesystem::file_size(path), 1024u);

    // A started program shows its own signal dispositions in /proc.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t started = ::fork();
    ASSERT_GE(started, 0);
    if (started == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl("/bin/cat", "cat", "/proc/self/status", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    ASSERT_EQ(::waitpid(started, &status, 0), started);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;

    const uint64_t bit = uint64_t{1} << (SIGXFSZ - 1);
    for (const std::string field : {"SigIgn:", "SigBlk:"}) {
        const size_t at = report.find("\n" + field);
        ASSERT_NE(at, std::string::npos) << report;
        uint64_t mask = 0;
        std::istringstream(report.substr(at + 1 + field.size())) >> std::hex >> mask;
        EXPECT_EQ(mask & bit, 0u) << field << " of the started program holds SIGXFSZ";
    }
}
