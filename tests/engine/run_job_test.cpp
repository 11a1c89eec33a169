// bench/run_job end to end: settings from the command line, the log as it
// comes, the closing Name=value lines, overwrite answers, bad arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Result RunTool(const std::vector<std::string>& args) {
    std::string command = Quote(std::string(PARCELOR_BINARY_DIR) + "/bench/run_job");
    for (const auto& a : args) command += " " + Quote(a);
    command += " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

}  // namespace
