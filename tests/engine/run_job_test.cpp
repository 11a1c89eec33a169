// bench/run_job end to end: settings from the command line, the log as it
// comes, the closing Name=value lines, overwrite answers, bad arguments.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode = -1;
    std::string out;
};

// Runs the tool in a child process, standard error with standard output.
// The child can be given a file-size limit (RLIMIT_FSIZE, in bytes) and a
// temporary folder of its own.
Result RunTool(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY,
               const std::string& tmpDir = "") {
    // Everything the child needs is made before the fork: it only calls
    // what is safe in a child of a process with threads.
    const std::string tool = std::string(PARCELOR_BINARY_DIR) + "/bench/run_job";
    std::vector<std::string> argStrings = {tool};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (!tmpDir.empty() && std::string_view(*e).starts_with("TMPDIR=")) continue;
        else envStrings.emplace_back(*e);
    if (!tmpDir.empty()) envStrings.push_back("TMPDIR=" + tmpDir);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    Result r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        ::execve(tool.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) r.out += "\n[ended by signal " + std::to_string(WTERMSIG(status)) + "]";
    }
    return r;
}

TEST(RunJob, SplitsAndCombinesAFileFromTheCommandLine) {
    TempDir tmp;
    tmp.Write("novel.txt", "Chapter 1\na\nChapter 2\nb\n");
    fs::create_directory(tmp.Path() / "out");
    std::ofstream(tmp.Path() / "out" / "novel - 002.txt") << "old";

    const std::vector<std::string> split = {"Mode=0",
                                            "InputFile=" + (tmp.Path() / "novel.txt").string(),
                                            "OutputDirectory=" + (tmp.Path() / "out").string(),
                                            "SplitMethod=3",
                                            "ChapterRule=0",
                                            "ChapterKeepHeader=0"};
    auto withAnswer = split;
    withAnswer.insert(withAnswer.begin(), "--answer=skip");
    Result r = RunTool(withAnswer);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Split job started\n"
                     "Input file encoding detected as UTF-8.\n"
                     "Wrote novel - 001.txt\n"
                     "CurrentMessage=Completed\n"
                     "ErrorsCount=0\n"
                     "OutputFilesWritten=1\n");
    EXPECT_EQ(tmp.Read("out/novel - 001.txt"), "a\n");
    EXPECT_EQ(tmp.Read("out/novel - 002.txt"), "old");

    // Without an answer the question is cancelled; the job still ran.
    r = RunTool(split);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("CurrentMessage=Cancelled\n"), std::string::npos) << r.out;

    r = RunTool({"--answer=overwrite", "Mode=1", "CombineInputDir=" + (tmp.Path() / "out").string(),
                 "CombineOutputFile=" + (tmp.Path() / "all.txt").string(), "CombineSortNumeric=1",
                 "CombineAddSeparator=1"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Combine job started\n"
                     "Reading novel - 001.txt\n"
                     "Reading novel - 002.txt\n"
                     "CurrentMessage=Completed\n"
                     "ErrorsCount=0\n"
                     "OutputFilesWritten=1\n");
    EXPECT_EQ(tmp.Read("all.txt"), "a\n\nold\n");
}

TEST(RunJob, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"Colour=blue"}, {"SplitMethod=three"}, {"ChapterKeepHeader=yes"}, {"--answer=maybe"}, {"InputFile"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        const Result r = RunTool(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find("usage: run_job"), std::string::npos) << r.out;
    }
}

TEST(RunJob, HelpListsTheSettingsAndTheOptions) {
    const Result r = RunTool({"--help"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const char* word : {"usage: run_job", "--answer=", "--cancel-after=", "Mode", "SplitMethod",
                             "4 by character count", "StartSequence", "[1]", "CombineAddSeparator"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word << " missing from:\n" << r.out;
}

// A write past the file-size limit fails with "File too large" and takes
// the write-error road: counted and logged, the half-written file removed,
// the old combined output kept, the process alive to say so.
TEST(RunJob, AWritePastTheFileSizeLimitIsAnErrorNotTheEndOfTheProcess) {
    constexpr rlim_t kLimit = 500 * 1024;
    std::string plain;
    while (plain.size() < 1'500'000) plain += "A plain line of the book, with nothing to convert in it at all.\n";
    std::string latin1 = plain;
    latin1[10] = '\xE9';  // not UTF-8: the split first writes a converted copy

    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> settings;
        const char* logged;
    };
    const Case cases[] = {
        {"a chunk", plain, {"Mode=0", "SplitMethod=0", "TargetSizeKB=1000"}, "Worker error: Cannot write"},
        {"the converted copy",
         latin1,
         {"Mode=0", "SplitMethod=0", "TargetSizeKB=1000"},
         "Could not prepare UTF-8 input file: "},
        {"the combined output", plain, {"Mode=1", "CombineSortNumeric=1"}, "Worker error: Cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        fs::create_directory(tmp.Path() / "out");
        fs::create_directory(tmp.Path() / "tmp");
        tmp.Write("book.txt", c.input);
        tmp.Write("out/book - 001.txt", plain.substr(0, 400'000));
        tmp.Write("out/book - 002.txt", plain.substr(0, 400'000));
        tmp.Write("all.txt", "old");
        std::vector<std::string> args = {"InputFile=" + (tmp.Path() / "book.txt").string(),
                                         "OutputDirectory=" + (tmp.Path() / "out").string(),
                                         "CombineInputDir=" + (tmp.Path() / "out").string(),
                                         "CombineOutputFile=" + (tmp.Path() / "all.txt").string(), "StartSequence=3"};
        args.insert(args.end(), c.settings.begin(), c.settings.end());
        const Result r = RunTool(args, kLimit, (tmp.Path() / "tmp").string());

        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find(c.logged), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("File too large"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("CurrentMessage=Completed with errors\nErrorsCount=1\nOutputFilesWritten=0\n"),
                  std::string::npos)
            << r.out;
        // Nothing new is left: no cut-off chunk, no converted copy, no
        // unfinished combined text; the old output is as it was.
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(tmp.Path()))
            if (e.is_regular_file()) left.push_back(fs::relative(e.path(), tmp.Path()).string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"all.txt", "book.txt", "out/book - 001.txt", "out/book - 002.txt"}));
        EXPECT_EQ(tmp.Read("all.txt"), "old");
    }
}

}  // namespace
