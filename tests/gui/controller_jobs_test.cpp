// The main window's job road, driven as a user would: fields filled in, the
// start button pressed, the refresh followed to the end of the job, with
// the dialog seam answering every dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/core/FaultInjection.h"
#include "platform/desktop/Dialogs.h"
#include "support/TempDir.h"
#include "ui/main/winMain.h"
#include "winMainTestAccess.h"

using namespace std::string_literals;

namespace {

// Lines of a text, without their line endings.
std::vector<std::string> Lines(const std::string& text) {
    // Splits on '\n' only, so a text ending in a newline gives no empty last entry, while "a\n\nb"
    // gives "a", "", "b"; an empty text gives no lines, which LastLogLine relies on.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// rfind from position 0 can only match at the start, so this is a prefix test; an empty prefix
// matches every string.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Adds each bool result as 0 or 1, giving the number of lines that begin with the prefix.
size_t CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& l : lines) n += StartsWith(l, prefix);
    return n;
}

// A text of `paragraphs` short paragraphs, about 60 bytes each.
std::string Book(int paragraphs) {
    // Each paragraph carries its own index and ends with a blank line, so paragraphs differ from
    // each other and a paragraph split finds one per iteration; rejoining chunks out of order
    // would change the text.
    std::string text;
    for (int i = 0; i < paragraphs; ++i)
        text += "Paragraph " + std::to_string(i) + " tells a short story. It ends here.\n\n";
    return text;
}

// Sets an environment variable for the length of a scope.
class ScopedEnv {
public:
    // Saves the previous value only when the variable was set, so the destructor can tell "was
    // unset" apart from "was empty"; the final argument 1 makes setenv overwrite any existing
    // value.
    ScopedEnv(const char* name, const std::string& value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Puts the saved value back, or removes the variable when there was none, so a test's change
    // never reaches the next test.
    ~ScopedEnv() {
        if (mOld) {
            ::setenv(mName, mOld->c_str(), 1);
        } else {
            ::unsetenv(mName);
        }
    }

private:
    // Only the pointer is kept, so the name passed in must outlive this object; the callers here
    // pass string literals.
    const char* mName;
    std::optional<std::string> mOld;
};

// Each test gets a new main window and a temporary folder holding an empty "out" folder; the
// helpers drive the window through its controls and read results back from the log, the status
// label and the files.
class WindowJobs : public ::testing::Test {
protected:
    // Events are processed once after creation so the window is settled before any test reads or
    // changes its controls.
    void SetUp() override {
        w = DesktopWindow::Create<winMain>();
        ProcessEvents();
        out = dir.Path() / "out";
        std::filesystem::create_directory(out);
    }
    void TearDown() override {
        // Clears injected faults first, since a HoldBeforeChunk hook captures a test-local object
        // that is already gone by now and must not fire in a later test.
        FaultInjection::Clear();
        // Tests that close the window themselves set w to nullptr, making this delete do nothing.
        delete w;
        // Lets events queued by the window's destruction run before the next test builds a new
        // window.
        ProcessEvents();
    }

    // Presses a button as the user would: only an enabled one reacts.
    void Press(DesktopCustomButton& button) {
        // ASSERT returns from this void helper on failure, so a disabled button is never
        // triggered, just as a real click would do nothing.
        ASSERT_TRUE(button.Enabled()) << button.Name() << " is disabled";
        // The handler is checked before it is called, so a button with no handler fails the test
        // instead of being invoked.
        ASSERT_TRUE(button.Pressed);
        button.Pressed(button);
    }

    // Runs the event loop (the refresh timer included) until `done`, or
    // fails after a generous time.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs) {
                ADD_FAILURE() << "timed out; log:\n" << Log();
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return true;
    }
    // A job counts as over once its "Job finished at " line reaches the log, which is the last
    // thing a job shows.
    size_t JobsFinished() const { return CountStartingWith(LogLines(), "Job finished at "); }
    // Presses Split (or Combine) and runs the job to its end.
    bool StartAndRunToEnd() {
        // The count is taken before the press so a finished line left by an earlier job in the
        // same log does not end the wait early.
        const size_t before = JobsFinished();
        Press(w->btnSplit());
        return RunUntil([&] { return JobsFinished() > before; });
    }
    bool RunToEnd() {
        // Waits for any finished line, so it only suits a log that held none before: the first job
        // of a test, or a log cleared by the test.
        return RunUntil([&] { return JobsFinished() > 0; });
    }

    std::string Log() const { return w->logStatus().Text(); }
    std::vector<std::string> LogLines() const { return Lines(Log()); }
    std::string LastLogLine() const {
        const auto lines = LogLines();
        // An empty log yields "" rather than failing, so comparisons on a log with no lines still
        // work.
        return lines.empty() ? "" : lines.back();
    }

    // A split set up to run: the input, the output folder, 1 KB chunks.
    void SetUpSplit(const std::string& inputName, const std::string& text) {
        // A 1 KB target makes even short books split into several chunks, and the base name "Book"
        // gives the "Book - NNN.txt" names the tests check.
        dir.Write(inputName, text);
        w->txtInputFilePath().SetText((dir.Path() / inputName).string());
        w->txtOutputDir().SetText(out.string());
        w->txtBaseName().SetText("Book");
        w->txtTargetSizeKB().SetText("1");
    }

    bool Idle() const {
        // Idle means all four at once: Split usable, Cancel not, the combine checkbox usable, and
        // the refresh timer stopped.
        return w->btnSplit().Enabled() && !w->btnCancel().Enabled() && w->chkEnableCombine().Enabled() &&
               w->tmrUIRefresh().RunMode() == Timer::Off;
    }

    std::vector<std::string> OutNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(out)) names.push_back(e.path().filename().string());
        // Directory order is unspecified, so names are sorted; with zero-padded numbers this puts
        // chunks in sequence order.
        std::sort(names.begin(), names.end());
        return names;
    }

    DialogHookGuard hook;
    TempDir dir;
    std::filesystem::path out;
    // Owned by the fixture and deleted in TearDown; a test that closes the window sets it to
    // nullptr.
    winMain* w = nullptr;
};

// ---- validation ----

struct ValidationCase {
    // Names the case for SCOPED_TRACE so a failure says which change caused it.
    const char* what;
    std::function<void(winMain&, const TempDir&)> set;  // changes a good set-up
    const char* message;                                // nullptr: no validation message
};

// Every case starts from a setup that would run, changes one thing, and expects exactly one
// message box, the same text as the last log line, an idle window and no job start.
TEST_F(WindowJobs, SplitSettingsAreCheckedInOrderWithOneMessageEach) {
    dir.Write("in.txt", Book(50));
    dir.Write("notes.final.txt", Book(5));
    std::filesystem::create_directory(dir.Path() / "folder");
    // A named pipe exists in the file system but is not a regular file, so it checks that
    // existence alone is not accepted.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    const std::string in = (dir.Path() / "in.txt").string();

    // Builds a setter from a pointer to a field accessor; the text is captured by value so the
    // setter stays valid after this call returns.
    auto field = [](DesktopTextField& (winMain::*f)() const, std::string text) {
        return [f, text](winMain& win, const TempDir&) { (win.*f)().SetText(text); };
    };
    auto input = [&](std::string path) { return field(&winMain::txtInputFilePath, path); };
    // The row is an index into the split-method popup; each row from 1 to 4 is paired below with
    // the field that only that method reads.
    auto method = [](int64_t row) {
        return [row](winMain& win, const TempDir&) { win.popSplitMethod().SetSelectedRowIndex(row); };
    };
    // Runs a, then b, on the same window, so a case can choose a method and then fill its field.
    auto both = [](std::function<void(winMain&, const TempDir&)> a, std::function<void(winMain&, const TempDir&)> b) {
        return [a, b](winMain& win, const TempDir& d) {
            a(win, d);
            b(win, d);
        };
    };
    // The messages live in named strings so the c_str pointers stored in the table stay valid for
    // the whole loop.
    const std::string validInput = "Please choose a valid input text file.";
    const std::string validOutput = "Please choose an existing output folder.";
    const std::string seqInteger = "Start sequence must be an integer >= 1.";
    // "input and start both wrong" expects the input message, showing the first failing check
    // wins; an integer too large for 64 bits gets the integer message, while 0 and -3 parse and
    // get the range message.
    const ValidationCase cases[] = {
        {"blank input", input("   "), validInput.c_str()},
        {"input is a folder", input((dir.Path() / "folder").string()), validInput.c_str()},
        {"input missing", input((dir.Path() / "none.txt").string()), validInput.c_str()},
        {"input is a FIFO", input((dir.Path() / "fifo").string()), validInput.c_str()},
        {"input is a device", input("/dev/null"), validInput.c_str()},
        {"input relative", input("in.txt"), validInput.c_str()},
        {"input with a blank before it", input(" " + in), validInput.c_str()},
        {"input holding a NUL", input(in + "\0x"s), validInput.c_str()},
        {"input and start both wrong", both(input(""), field(&winMain::txtStartSeq, "abc")), validInput.c_str()},
        {"output blank", field(&winMain::txtOutputDir, ""), validOutput.c_str()},
        {"output is a file", field(&winMain::txtOutputDir, in), validOutput.c_str()},
        {"output missing", field(&winMain::txtOutputDir, (dir.Path() / "nowhere").string()), validOutput.c_str()},
        {"output relative", field(&winMain::txtOutputDir, "out"), validOutput.c_str()},
        {"start abc", field(&winMain::txtStartSeq, "abc"), seqInteger.c_str()},
        {"start empty", field(&winMain::txtStartSeq, ""), seqInteger.c_str()},
        {"start 7.5", field(&winMain::txtStartSeq, "7.5"), seqInteger.c_str()},
        {"start 1e3", field(&winMain::txtStartSeq, "1e3"), seqInteger.c_str()},
        {"start 0x10", field(&winMain::txtStartSeq, "0x10"), seqInteger.c_str()},
        {"start 1,000", field(&winMain::txtStartSeq, "1,000"), seqInteger.c_str()},
        {"start beyond 64 bits", field(&winMain::txtStartSeq, "99999999999999999999"), seqInteger.c_str()},
        {"start 0", field(&winMain::txtStartSeq, "0"), "Start sequence must be at least 1."},
        {"start -3", field(&winMain::txtStartSeq, "-3"), "Start sequence must be at least 1."},
        {"size x", field(&winMain::txtTargetSizeKB, "x"), "Enter a numeric target size in KB."},
        {"size 0", field(&winMain::txtTargetSizeKB, "0"), "Target split size must be greater than zero."},
        {"paragraph abc", both(method(1), field(&winMain::txtParaMaxSizeKB, "abc")),
         "Paragraph max size must be numeric."},
        {"paragraph 0", both(method(1), field(&winMain::txtParaMaxSizeKB, "0")),
         "Paragraph max size must be positive if provided."},
        {"paragraph -1", both(method(1), field(&winMain::txtParaMaxSizeKB, "-1")),
         "Paragraph max size must be positive if provided."},
        {"keyword blank", both(method(2), field(&winMain::txtKeyword, "   ")),
         "Keyword is required for keyword splitting."},
        {"chapter pattern blank",
         both(both(method(3), [](winMain& win, const TempDir&) { win.popChapterRule().SetSelectedRowIndex(2); }),
              field(&winMain::txtChapterRegex, "  ")),
         "Enter a regex pattern for chapter detection."},
        {"count abc", both(method(4), field(&winMain::txtTargetSizeKB, "abc")), "Enter a numeric character count."},
        {"count 0", both(method(4), field(&winMain::txtTargetSizeKB, "0")),
         "Character count must be greater than zero."},
        // Last: a popup without rows is the only way to have no method.
        {"no split method", [](winMain& win, const TempDir&) { win.popSplitMethod().RemoveAllRows(); },
         "Select a split method to continue."},
    };
    // Combine mode, method row 0, the input file and start 1 are reset before every case so one
    // case's change never carries into the next.
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.what);
        w->chkEnableCombine().SetValue(false);
        w->popSplitMethod().SetSelectedRowIndex(0);
        SetUpSplit("in.txt", Book(50));
        w->txtStartSeq().SetText("1");
        c.set(*w, dir);
        // Queues the answer for the one message box the failed check should show.
        Dialogs::SetNextAnswer("OK");
        Press(w->btnSplit());
        // The dialogs shown since the previous take; the counts in this file rely on each take
        // starting afresh.
        const auto shown = Dialogs::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, Dialogs::Kind::Message);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(LastLogLine(), "Validation: "s + c.message);
        EXPECT_TRUE(Idle());
        // No "Job started at " line anywhere shows the settings are checked before any job begins.
        EXPECT_EQ(Log().find("Job started at "), std::string::npos);
    }
    // Since no case started a job, the output folder must still be empty.
    EXPECT_TRUE(OutNames().empty());
}

TEST_F(WindowJobs, ABadChapterPatternShowsTheEnginesReason) {
    SetUpSplit("in.txt", Book(5));
    w->popSplitMethod().SetSelectedRowIndex(3);
    w->popChapterRule().SetSelectedRowIndex(2);
    w->txtChapterRegex().SetText("(unclosed");
    Dialogs::SetNextAnswer("OK");
    Press(w->btnSplit());
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    // The message must carry more than its fixed prefix, so the regex engine's own reason follows
    // it.
    EXPECT_TRUE(StartsWith(shown[0].text, "Invalid chapter regex: ")) << shown[0].text;
    EXPECT_GT(shown[0].text.size(), std::string("Invalid chapter regex: ").size());
}

// The base name is normalised and written back before the start sequence is checked, so a later
// failure still shows the cleaned name.
TEST_F(WindowJobs, TheBaseNameIsShownAsItWillBeUsedEvenWhenALaterCheckFails) {
    struct Case {
        const char* typed;
        const char* input;
        const char* shown;
    };
    // Worked cases: a blank name takes the input's name minus its last extension, so
    // "notes.final.txt" gives "notes.final" and ".profile" stays whole; "  a:b?c  " is trimmed and
    // ':' and '?' become '_', giving "a_b_c".
    const Case cases[] = {
        {"", "notes.final.txt", "notes.final"},
        {"   ", ".profile", ".profile"},
        {"  a:b?c  ", "notes.final.txt", "a_b_c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetUpSplit(c.input, Book(2));
        w->txtBaseName().SetText(c.typed);
        // Start 0 guarantees a failure after the base-name step, which the log line confirms.
        w->txtStartSeq().SetText("0");
        Dialogs::SetNextAnswer("OK");
        Press(w->btnSplit());
        EXPECT_EQ(w->txtBaseName().Text(), c.shown);
        EXPECT_EQ(LastLogLine(), "Validation: Start sequence must be at least 1.");
    }
}

TEST_F(WindowJobs, CombineSettingsAreCheckedInOrder) {
    std::filesystem::create_directory(dir.Path() / "chunks");
    dir.Write("chunks/a - 001.txt", "one\n");
    std::filesystem::create_directory(dir.Path() / "empty");
    std::filesystem::create_directory(dir.Path() / "empty/sub");
    dir.Write("empty/sub/deep - 001.txt", "deep\n");
    dir.Write("empty/notes.md", "not text\n");
    dir.Write("file.txt", "x");
    const std::string chunks = (dir.Path() / "chunks").string();
    const std::string target = (dir.Path() / "combined.txt").string();

    struct Case {
        const char* what;
        std::string folder;
        std::string output;
        const char* message;
    };
    const Case cases[] = {
        {"blank folder", " ", target, "Choose a valid folder containing split files."},
        {"folder is a file", (dir.Path() / "file.txt").string(), target,
         "Choose a valid folder containing split files."},
        {"folder missing", (dir.Path() / "gone").string(), target, "Choose a valid folder containing split files."},
        {"folder relative", "chunks", target, "Choose a valid folder containing split files."},
        {"blank output", chunks, "", "Choose a destination output file for the combined text."},
        {"relative output", chunks, "combined.txt", "Choose a destination output file for the combined text."},
        {"output is a folder", chunks, (dir.Path() / "empty").string(),
         "The combined output path must be a file, not a folder."},
        {"output folder missing", chunks, (dir.Path() / "gone/combined.txt").string(),
         "The combined output folder does not exist."},
        {"no .txt directly inside", (dir.Path() / "empty").string(), target,
         "No .txt files were found in the selected folder."},
    };
    // Set once for all cases; each case then changes only the two combine fields.
    w->chkEnableCombine().SetValue(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->txtInputFilePath().SetText("");  // split fields are never read in combine mode
        w->txtCombineInputDir().SetText(c.folder);
        w->txtCombineOutputFile().SetText(c.output);
        Dialogs::SetNextAnswer("OK");
        Press(w->btnSplit());
        const auto shown = Dialogs::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(LastLogLine(), "Validation: "s + c.message);
        EXPECT_TRUE(Idle());
    }
    // No case got past validation, so the target file was never created.
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The existing target triggers the combine's own question; "a - 002.TXT" checks that an upper-case
// extension is also combined.
TEST_F(WindowJobs, TheCombinesOwnOverwriteQuestion) {
    std::filesystem::create_directory(dir.Path() / "chunks");
    dir.Write("chunks/a - 001.txt", "one\n");
    dir.Write("chunks/a - 002.TXT", "two\n");
    std::filesystem::create_directory(dir.Path() / "empty");
    dir.Write("combined.txt", "old");
    const std::string target = (dir.Path() / "combined.txt").string();
    w->chkEnableCombine().SetValue(true);
    w->txtCombineOutputFile().SetText(target);

    // Declined, by Cancel or by closing the question: one log line, no box,
    // nothing written, and the next press asks again.
    for (const char* answer : {"Cancel", ""}) {
        SCOPED_TRACE(answer);
        w->txtCombineInputDir().SetText((dir.Path() / "chunks").string());
        Dialogs::SetNextAnswer(answer);
        Press(w->btnSplit());
        const auto shown = Dialogs::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, Dialogs::Kind::Question);
        EXPECT_EQ(shown[0].text, "The combined output file already exists. Overwrite it?");
        EXPECT_EQ(LastLogLine(), "Combine output overwrite cancelled.");
        EXPECT_TRUE(Idle());
        EXPECT_EQ(dir.Read("combined.txt"), "old");
    }

    // Agreed, with a folder without .txt files: the question comes first.
    w->txtCombineInputDir().SetText((dir.Path() / "empty").string());
    // Two answers are queued in order: Overwrite for the question, OK for the box about the
    // missing .txt files that follows it.
    Dialogs::SetNextAnswer("Overwrite");
    Dialogs::SetNextAnswer("OK");
    Press(w->btnSplit());
    auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::Question);
    EXPECT_EQ(shown[1].text, "No .txt files were found in the selected folder.");
    EXPECT_EQ(dir.Read("combined.txt"), "old");

    // Agreed: the job runs and replaces the file.
    w->txtCombineInputDir().SetText((dir.Path() / "chunks").string());
    // Only the question is answered here; the count of one dialog below shows the run itself asks
    // nothing more.
    Dialogs::SetNextAnswer("Overwrite");
    Press(w->btnSplit());
    EXPECT_EQ(w->lblProgress().Text(), "Combining...");
    ASSERT_TRUE(RunToEnd());
    // Both files are joined in name order and the old content is replaced.
    EXPECT_EQ(dir.Read("combined.txt"), "one\ntwo\n");
    EXPECT_EQ(w->lblProgress().Text(), "Completed");
    EXPECT_EQ(Dialogs::TakeShown().size(), 1u);
}

TEST_F(WindowJobs, AFailureInsideTheStartIsLoggedAndShownAndTheWindowStaysUsable) {
    std::filesystem::create_directory(dir.Path() / "chunks");
    dir.Write("chunks/a - 001.txt", "one\n");
    dir.Write("combined.txt", "old");
    w->chkEnableCombine().SetValue(true);
    w->txtCombineInputDir().SetText((dir.Path() / "chunks").string());
    w->txtCombineOutputFile().SetText((dir.Path() / "combined.txt").string());
    // Makes the next dialog, the overwrite question, fail; the queued OK then answers the box that
    // reports that failure.
    Dialogs::SetNextFailure("the question could not be shown");
    Dialogs::SetNextAnswer("OK");  // the report of it
    // Catches what the press writes to standard error while it runs, so it does not mix into the
    // test output.
    StderrCapture debugLog;
    Press(w->btnSplit());
    debugLog.Finish();
    EXPECT_EQ(LastLogLine(), "Unexpected error: the question could not be shown");
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("the question could not be shown"), std::string::npos);
    EXPECT_TRUE(Idle());
    // The failure happened before the job started, so the old file is untouched.
    EXPECT_EQ(dir.Read("combined.txt"), "old");
    // The next press works.
    Dialogs::SetNextAnswer("Overwrite");
    ASSERT_TRUE(StartAndRunToEnd());
    EXPECT_EQ(dir.Read("combined.txt"), "one\n");
}

// ---- jobs to the end ----

TEST_F(WindowJobs, ASplitRunsFromTheWindowToItsEnd) {
    const std::string text = Book(200);  // about 12 KB
    SetUpSplit("in.txt", text);
    // Blanks around the number are accepted, and 3 becomes the first chunk's number, giving "Book
    // - 003.txt" first.
    w->txtStartSeq().SetText(" 3 ");
    Press(w->btnSplit());
    // Running: only Cancel can be used; the status line says what is done.
    EXPECT_EQ(w->lblProgress().Text(), "Splitting...");
    EXPECT_FALSE(w->btnSplit().Enabled());
    EXPECT_TRUE(w->btnCancel().Enabled());
    EXPECT_FALSE(w->txtInputFilePath().Enabled());
    EXPECT_FALSE(w->txtCombineInputDir().Enabled());
    // The refresh timer repeats for as long as the job runs.
    EXPECT_EQ(w->tmrUIRefresh().RunMode(), Timer::Multiple);
    ASSERT_TRUE(RunToEnd());

    EXPECT_TRUE(Idle());
    EXPECT_TRUE(w->txtInputFilePath().Enabled());
    EXPECT_EQ(w->lblProgress().Text(), "Completed");
    EXPECT_EQ(w->prgProgress().MaximumValue(), 1000);
    EXPECT_EQ(w->prgProgress().Value(), 0);  // all units done shows empty

    const auto names = OutNames();
    ASSERT_GE(names.size(), 10u);
    EXPECT_EQ(names.front(), "Book - 003.txt");
    std::string joined;
    // Joining the chunks in sorted name order must give back the input byte for byte, so no text
    // is lost, repeated or reordered.
    for (const auto& n : names) joined += TempDir::ReadPath(out / n);
    EXPECT_EQ(joined, text);

    // The log: the start line, every line of the job, then the counts and
    // the finishing line.
    const auto lines = LogLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(StartsWith(lines[0], "Job started at ")) << lines[0];
    EXPECT_EQ(lines[1], "Split job started");
    EXPECT_EQ(CountStartingWith(lines, "Wrote "), names.size());
    EXPECT_EQ(lines[lines.size() - 2], std::to_string(names.size()) + " file(s) written.");
    EXPECT_TRUE(StartsWith(lines.back(), "Job finished at ")) << lines.back();
    EXPECT_EQ(CountStartingWith(lines, "Job finished at "), 1u);
    // "Job finished at " is 16 characters and "Job started at " is 15, so this compares only the
    // two time stamps' lengths.
    EXPECT_EQ(lines.back().substr(16).size(), lines[0].substr(15).size());  // one form for both times
}

TEST_F(WindowJobs, EveryLogLineOfAManyChunkJobIsShownOnceAndInOrder) {
    std::string text;
    // 3000 paragraphs with paragraph splitting and no maximum size give exactly 3000 chunks and
    // 3000 "Wrote " lines.
    for (int i = 0; i < 3000; ++i) text += "Line " + std::to_string(i) + ".\n\n";
    dir.Write("in.txt", text);
    w->txtInputFilePath().SetText((dir.Path() / "in.txt").string());
    w->txtOutputDir().SetText(out.string());
    w->txtBaseName().SetText("L");
    w->popSplitMethod().SetSelectedRowIndex(1);  // one chunk per paragraph
    w->txtParaMaxSizeKB().SetText("");
    Press(w->btnSplit());
    ASSERT_TRUE(RunToEnd());
    const auto lines = LogLines();
    std::vector<std::string> wrote;
    for (const auto& l : lines)
        if (StartsWith(l, "Wrote ")) wrote.push_back(l);
    ASSERT_EQ(wrote.size(), 3000u);
    // Samples i = 0, 499, 998 … 2994; %03zu pads to at least three digits, so i = 0 gives "L -
    // 001.txt" and i = 2994 gives "L - 2995.txt".
    for (size_t i = 0; i < wrote.size(); i += 499) {
        char name[32];
        std::snprintf(name, sizeof name, "L - %03zu.txt", i + 1);
        EXPECT_NE(wrote[i].find(name), std::string::npos) << wrote[i];
    }
    EXPECT_EQ(lines[lines.size() - 2], "3000 file(s) written.");
}

TEST_F(WindowJobs, ACombineRunsFromTheWindowToItsEnd) {
    std::filesystem::create_directory(dir.Path() / "chunks");
    // Written out of order, with 010 among them, so plain name order and numeric order would
    // differ.
    dir.Write("chunks/Book - 010.txt", "ten\n");
    dir.Write("chunks/Book - 002.txt", "two\n");
    dir.Write("chunks/Book - 001.txt", "one\n");
    dir.Write("chunks/Book - 003.txt", "three\n");
    w->chkEnableCombine().SetValue(true);
    w->chkCombineSortNumeric().SetValue(true);
    w->chkCombineAddSeparator().SetValue(true);
    w->txtCombineInputDir().SetText((dir.Path() / "chunks").string());
    w->txtCombineOutputFile().SetText((dir.Path() / "all.txt").string());
    Press(w->btnSplit());
    EXPECT_EQ(w->lblProgress().Text(), "Combining...");
    ASSERT_TRUE(RunToEnd());
    // Numeric sort orders 1, 2, 3, 10, and the separator puts a blank line between files but none
    // after the last.
    EXPECT_EQ(dir.Read("all.txt"), "one\n\ntwo\n\nthree\n\nten\n");
    EXPECT_EQ(w->lblProgress().Text(), "Completed");
    // The bar counts combined input files, here 4.
    EXPECT_EQ(w->prgProgress().MaximumValue(), 4);
    EXPECT_EQ(w->prgProgress().Value(), 0);
    const auto lines = LogLines();
    EXPECT_EQ(CountStartingWith(lines, "Reading "), 4u);
    EXPECT_EQ(lines[lines.size() - 2], "1 file(s) written.");
    // Combine mode stays: the split controls stay disabled, the combine ones
    // enabled.
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(w->txtInputFilePath().Enabled());
    EXPECT_TRUE(w->txtCombineInputDir().Enabled());
    EXPECT_EQ(w->btnSplit().Caption(), "Combine");
}

TEST_F(WindowJobs, AHomeRelativePathMeansTheHomeFolder) {
    // HOME points at the temporary folder so "~/" paths resolve inside it.
    ScopedEnv home("HOME", dir.Path().string());
    dir.Write("in.txt", Book(3));
    w->txtInputFilePath().SetText("~/in.txt");
    w->txtOutputDir().SetText("~/out");
    w->txtBaseName().SetText("");
    Press(w->btnSplit());
    ASSERT_TRUE(RunToEnd());
    // A blank base name takes the input file's name without its extension, here "in", and the
    // small book gives one chunk.
    EXPECT_EQ(OutNames(), (std::vector<std::string>{"in - 001.txt"}));
}

// ---- the overwrite question ----

TEST_F(WindowJobs, TheOverwriteQuestionIsAnsweredEachWay) {
    struct Case {
        const char* answer;  // "" closes the question another way
        const char* status;
        const char* firstChunk;  // content of "Book - 001.txt" afterwards
        bool secondWritten;
    };
    // Only "Book - 001.txt" exists beforehand, so each run meets exactly one collision, on the
    // first chunk.
    const std::string text = "First chunk text.\n\n" + std::string(1100, 'x') + "\n\nSecond chunk.\n";
    const Case cases[] = {
        {"Overwrite", "Completed", nullptr, true},
        {"Skip", "Completed", "old", true},
        {"Cancel", "Cancelled", "old", false},
        {"", "Cancelled", "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The output folder is rebuilt each case so earlier runs leave only the one old file.
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        std::ofstream(out / "Book - 001.txt") << "old";
        SetUpSplit("in.txt", text);
        w->popSplitMethod().SetSelectedRowIndex(1);
        w->txtParaMaxSizeKB().SetText("");
        Dialogs::SetNextAnswer(c.answer);
        ASSERT_TRUE(StartAndRunToEnd());
        const auto shown = Dialogs::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, Dialogs::Kind::OverwritePrompt);
        EXPECT_EQ(shown[0].text, "File exists:\n" + (out / "Book - 001.txt").string() + "\nChoose an action.");
        EXPECT_EQ(w->lblProgress().Text(), c.status);
        const std::string first = TempDir::ReadPath(out / "Book - 001.txt");
        if (c.firstChunk) {
            EXPECT_EQ(first, c.firstChunk);
        } else {
            EXPECT_NE(first.find("First chunk text."), std::string::npos) << first;
        }
        EXPECT_EQ(std::filesystem::exists(out / "Book - 002.txt"), c.secondWritten);
        EXPECT_TRUE(Idle());
    }
}

TEST_F(WindowJobs, EachExistingFileGetsItsOwnQuestion) {
    std::ofstream(out / "Book - 001.txt") << "old one";
    std::ofstream(out / "Book - 002.txt") << "old two";
    SetUpSplit("in.txt", "First.\n\nSecond.\n\nThird.\n");
    w->popSplitMethod().SetSelectedRowIndex(1);
    w->txtParaMaxSizeKB().SetText("");
    // Answers are used in the order asked: Skip for 001, Overwrite for 002; 003 did not exist and
    // is written without a question.
    Dialogs::SetNextAnswer("Skip");
    Dialogs::SetNextAnswer("Overwrite");
    ASSERT_TRUE(StartAndRunToEnd());
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("Book - 001.txt"), std::string::npos);
    EXPECT_NE(shown[1].text.find("Book - 002.txt"), std::string::npos);
    EXPECT_EQ(dir.Read("out/Book - 001.txt"), "old one");
    EXPECT_NE(dir.Read("out/Book - 002.txt"), "old two");
    EXPECT_TRUE(std::filesystem::exists(out / "Book - 003.txt"));
    EXPECT_EQ(w->lblProgress().Text(), "Completed");
}

TEST_F(WindowJobs, AQuestionThatCannotBeShownIsAnsweredCancelAndTheNextJobAsksAgain) {
    std::ofstream(out / "Book - 001.txt") << "old";
    SetUpSplit("in.txt", Book(3));
    // A question that cannot be shown counts as Cancel: the job ends cancelled, the reason is
    // logged and the old file stays.
    Dialogs::SetNextFailure("the desktop refused the dialog");
    Press(w->btnSplit());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(w->lblProgress().Text(), "Cancelled");
    EXPECT_NE(Log().find("the desktop refused the dialog"), std::string::npos);
    EXPECT_EQ(dir.Read("out/Book - 001.txt"), "old");
    EXPECT_TRUE(Idle());

    // The guard was cleared: the next job's question is asked.
    Dialogs::SetNextAnswer("Skip");
    ASSERT_TRUE(StartAndRunToEnd());
    EXPECT_EQ(Dialogs::TakeShown().size(), 1u);
    EXPECT_EQ(w->lblProgress().Text(), "Completed");
}

// ---- cancel, closing, a failed start ----

// Holds the worker just before it creates the chunk file named `name`, until
// released; tells when it is held.
class HoldBeforeChunk {
public:
    // The hook runs on the worker thread just before the named chunk is created; it marks itself
    // held, then waits for release or 20 seconds, so a failed test cannot hang forever.
    explicit HoldBeforeChunk(const std::string& name) {
        FaultInjection::Before(FaultInjection::Op::Create, name, [this] {
            held = true;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!released && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    // Atomic because the worker thread writes held and the test thread reads it, and the reverse
    // for released.
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
};

TEST_F(WindowJobs, CancelStopsTheJobAndIsLoggedBehindTheWorkersLines) {
    // Cancel before any job does nothing.
    w->btnCancel_Pressed(w->btnCancel());
    EXPECT_EQ(Log(), "");

    SetUpSplit("in.txt", Book(200));
    // Holding before chunk 3 means chunks 1 and 2 are written before Cancel is pressed.
    HoldBeforeChunk hold("Book - 003.txt");
    Press(w->btnSplit());
    ASSERT_TRUE(RunUntil([&] { return hold.held.load(); }));
    Press(w->btnCancel());
    // The status changes at once, while the worker is still held.
    EXPECT_EQ(w->lblProgress().Text(), "Cancelling...");
    hold.released = true;
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(w->lblProgress().Text(), "Cancelled");
    EXPECT_TRUE(Idle());
    const auto lines = LogLines();
    const auto cancelAt = std::find(lines.begin(), lines.end(), "Cancellation requested...");
    ASSERT_NE(cancelAt, lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Wrote Book - 001.txt"), 1);
    // The worker's lines from before the cancel appear ahead of the window's own cancellation
    // line.
    EXPECT_LT(std::find(lines.begin(), lines.end(), "Wrote Book - 002.txt"), cancelAt);
    EXPECT_LT(OutNames().size(), 5u);

    // After the end, Cancel changes nothing.
    const std::string before = Log();
    // Called directly again, since Cancel is disabled once the job is over.
    w->btnCancel_Pressed(w->btnCancel());
    ProcessEvents();
    EXPECT_EQ(Log(), before);
    EXPECT_EQ(w->lblProgress().Text(), "Cancelled");
}

TEST_F(WindowJobs, ClosingDuringAJobStopsItAndWaitsForIt) {
    // A Windows-1252 input is split through a temporary UTF-8 copy.
    TempDir temporary;
    // TMPDIR points at a folder the test owns, so the temporary UTF-8 copy can be seen appearing
    // and disappearing.
    ScopedEnv tmp("TMPDIR", temporary.Path().string());
    std::string text = Book(300);
    // Byte 0xE9 on its own is not valid UTF-8, so the input is not taken as UTF-8.
    text += "Caf\xE9.\n";
    SetUpSplit("in.txt", text);
    HoldBeforeChunk hold("Book - 002.txt");
    Press(w->btnSplit());
    ASSERT_TRUE(RunUntil([&] { return hold.held.load(); }));
    ASSERT_FALSE(temporary.Names().empty());  // the copy exists while the job runs
    // Close blocks this thread until the worker ends, so a second thread must release the hold, or
    // Close would wait out the hook's 20-second limit.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hold.released = true;
    });
    w->Close();  // asks nothing, is never refused, and returns once the worker ended
    // The window is gone after Close, so TearDown has nothing to delete.
    w = nullptr;
    releaser.join();
    ProcessEvents();
    // The temporary copy is removed once the job has ended.
    EXPECT_TRUE(temporary.Names().empty());
    // The job stopped at the next chunk: no half-written chunk, no more files.
    const auto names = OutNames();
    EXPECT_LE(names.size(), 2u);
    EXPECT_EQ(Dialogs::TakeShown().size(), 0u);
}

TEST_F(WindowJobs, AWorkerThatCannotBeMadeOrStartedLeavesTheWindowIdleAndUsable) {
    using MakeWorker = std::function<std::unique_ptr<thdWorker>()>;
    struct Case {
        const char* what;
        std::function<void()> failNextLaunch;
        const char* error;  // the start of the log line that reports it
    };
    // Keeps the real factory so it can be restored after each failing start.
    const MakeWorker makeWorker = winMainTestAccess::MakeWorker(*w);
    // Returns a step that replaces the window's worker factory with `fail` for the next start.
    const auto failToMake = [&](MakeWorker fail) { return [this, fail] { winMainTestAccess::MakeWorker(*w) = fail; }; };
    const Case cases[] = {
        {"no thread can be started", [] { FaultInjection::Arm(FaultInjection::Op::StartThread, "", EAGAIN); },
         "Worker error: "},
        {"no memory for the worker", failToMake([]() -> std::unique_ptr<thdWorker> { throw std::bad_alloc(); }),
         "Worker error: std::bad_alloc"},
        {"the worker fails with no standard exception", failToMake([]() -> std::unique_ptr<thdWorker> { throw 42; }),
         "Worker error: unknown failure"},
    };
    SetUpSplit("in.txt", Book(10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        w->logStatus().SetText("");
        // Arms the failure for this press only; the real factory is restored straight after the
        // press so the follow-up run works.
        c.failNextLaunch();
        Press(w->btnSplit());
        winMainTestAccess::MakeWorker(*w) = makeWorker;
        ProcessEvents();
        EXPECT_TRUE(Idle());
        EXPECT_FALSE(winMainTestAccess::JobState(*w)->IsRunning.load());
        EXPECT_EQ(winMainTestAccess::Worker(*w), nullptr);
        EXPECT_EQ(w->lblProgress().Text(), "Completed with errors");
        const auto lines = LogLines();
        // Exactly four lines: the start, the error, the error count and the finish, with nothing
        // from a worker.
        ASSERT_EQ(lines.size(), 4u) << Log();
        EXPECT_TRUE(StartsWith(lines[0], "Job started at ")) << lines[0];
        EXPECT_TRUE(StartsWith(lines[1], c.error)) << lines[1];
        EXPECT_EQ(lines[2], "1 error(s) encountered.");
        EXPECT_TRUE(StartsWith(lines[3], "Job finished at ")) << lines[3];
        EXPECT_TRUE(OutNames().empty());

        // The next start works.
        ASSERT_TRUE(StartAndRunToEnd());
        EXPECT_EQ(w->lblProgress().Text(), "Completed");
        EXPECT_FALSE(OutNames().empty());
    }
}

TEST_F(WindowJobs, TwoJobsInARowEachCountOnlyTheirOwn) {
    SetUpSplit("in.txt", Book(40));  // about 2.4 KB: 3 chunks of 1 KB
    Press(w->btnSplit());
    ASSERT_TRUE(RunToEnd());
    // The first job's count is kept to show the second job, with a 100 KB target, reports only its
    // own single file.
    const size_t first = OutNames().size();
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    w->txtTargetSizeKB().SetText("100");
    ASSERT_TRUE(StartAndRunToEnd());
    const auto lines = LogLines();
    EXPECT_EQ(lines[lines.size() - 2], "1 file(s) written.");
    EXPECT_GT(first, 1u);
    EXPECT_EQ(w->lblProgress().Text(), "Completed");
}

// ---- the refresh tick against a job record alone ----

using Access = winMainTestAccess;

TEST_F(WindowJobs, PathFieldsNameAnAbsolutePathOrNothing) {
    ScopedEnv home("HOME", "/home/someone");
    struct Case {
        std::string text;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"/tmp/a.txt", "/tmp/a.txt"},
        {"/tmp/a.txt ", "/tmp/a.txt "},  // used exactly as typed
        {" /tmp/a.txt", std::nullopt},   // a relative path, never guessed at
        {"a.txt", std::nullopt},
        {"./a.txt", std::nullopt},
        {"../a.txt", std::nullopt},
        {"~", "/home/someone"},
        {"~/books/a.txt", "/home/someone/books/a.txt"},
        {"~other/a.txt", std::nullopt},
        {"/tmp/a\0b.txt"s, std::nullopt},  // the file layer refuses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        const std::optional<FolderItem> item = Access::PathToFolderItem(*w, c.text);
        ASSERT_EQ(item.has_value(), c.path.has_value());
        if (item) {
            EXPECT_EQ(item->NativePath(), *c.path);
        }
    }
}

TEST_F(WindowJobs, ATickCopiesProgressStatusAndLogAndChangesNothingWithoutAJob) {
    // No job record: nothing changes and no question is asked.
    Dialogs::SetNextAnswer("Overwrite");
    const std::string status = w->lblProgress().Text();
    // With no job record a tick changes nothing and leaves the queued answer unused.
    Access::HandleUIRefresh(*w);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(w->lblProgress().Text(), status);
    EXPECT_EQ(Dialogs::PendingAnswers(), 1u);
    // Drops the unused answer so it cannot answer a later dialog.
    Dialogs::ResetTestHook();

    auto job = std::make_shared<clsSplitJobState>();
    job->Start();
    Access::JobState(*w) = job;
    struct Tick {
        int64_t total, done;
        const char* message;
        std::vector<const char*> lines;
        int64_t maximum;  // the bar afterwards
        double value;
        const char* status;
    };
    // Worked ticks: an empty message keeps the previous status; total 0 keeps the maximum at 4
    // with value 0; 4 of 4 done shows an empty bar.
    const Tick ticks[] = {
        {1000, 250, "Writing <i>a</i>.txt", {"one", "two", "three"}, 1000, 250, "Writing <i>a</i>.txt"},
        {4, 2, "", {}, 4, 2, "Writing <i>a</i>.txt"},                           // an empty status leaves the line
        {0, 0, "Working...", {""}, 4, 0, "Working..."},                         // no units: the maximum stays
        {4, 4, "Combining d.txt", {"x\ty <b>z</b>"}, 4, 0, "Combining d.txt"},  // all done shows empty
    };
    std::string expectedLog;
    for (const Tick& t : ticks) {
        job->TotalUnits = t.total;
        job->DoneUnits = t.done;
        job->SetCurrentMessage(t.message);
        for (const char* line : t.lines) {
            job->AppendLog(line);
            expectedLog += std::string(line) + "\n";
        }
        Access::HandleUIRefresh(*w);
        EXPECT_EQ(w->prgProgress().MaximumValue(), t.maximum);
        EXPECT_EQ(w->prgProgress().Value(), t.value);
        EXPECT_EQ(w->lblProgress().Text(), t.status);
        // Plain text, so "<i>a</i>" shows as typed.
        EXPECT_EQ(w->lblProgress().textFormat(), Qt::PlainText);  // a file name is never markup
        EXPECT_EQ(Log(), expectedLog);
        // Each tick takes every pending line out of the job's buffer.
        EXPECT_EQ(job->LogBuffer(), "");
    }
}

TEST_F(WindowJobs, ABurstOfLinesIsShownInWholeLinesWithoutHoldingTheWindow) {
    auto job = std::make_shared<clsSplitJobState>();
    job->Start();
    Access::JobState(*w) = job;
    std::string all;
    for (int i = 0; i < 5000; ++i) {
        const std::string line = "Wrote Book - " + std::to_string(i) + ".txt";
        job->AppendLog(line);
        all += line + "\n";
    }
    Access::HandleUIRefresh(*w);
    const std::string first = Log();
    EXPECT_FALSE(first.empty());
    // One tick shows less than a quarter of the lines, cut at a line end, and what is shown is
    // exactly the start of the full text.
    EXPECT_LT(first.size(), all.size() / 4);  // one tick shows a slice
    EXPECT_EQ(first.back(), '\n');
    EXPECT_EQ(all.compare(0, first.size(), first), 0);
    // The rest follows without another tick.
    ASSERT_TRUE(RunUntil([&] { return Log().size() == all.size(); }, 5000));
    EXPECT_EQ(Log(), all);
    // A line the window logs itself comes after all of the job's, also
    // while some of them still wait to be shown.
    for (int i = 0; i < 5000; ++i) job->AppendLog("more " + std::to_string(i));
    Access::HandleUIRefresh(*w);
    Dialogs::SetNextAnswer("OK");
    w->chkEnableCombine().SetValue(true);
    w->txtCombineInputDir().SetText("");
    Press(w->btnSplit());
    const auto lines = LogLines();
    // 10000 job lines plus the window's validation line make 10001 lines, so "more 4999" is at
    // index 9999 and the window's line is last.
    ASSERT_EQ(lines.size(), 10001u);
    EXPECT_EQ(lines[9999], "more 4999");
    EXPECT_EQ(lines.back(), "Validation: Choose a valid folder containing split files.");
}

TEST_F(WindowJobs, TheOverwritePromptAnswersOnceAndNeverTwice) {
    auto job = std::make_shared<clsSplitJobState>();
    job->Start();
    Access::JobState(*w) = job;
    struct Case {
        const char* answer;
        int64_t choice;
    };
    const Case cases[] = {{"Overwrite", DecisionChoices::DecisionOverwrite},
                          {"Skip", DecisionChoices::DecisionSkip},
                          {"Cancel", DecisionChoices::DecisionCancel},
                          {"", DecisionChoices::DecisionCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Raises the job's question; the handler shows the prompt, stores the choice and clears
        // NeedsDecision.
        job->AskDecision("/out/Book - 001.txt");
        Dialogs::SetNextAnswer(c.answer);
        Access::HandleCollisionDecision(*w);
        EXPECT_EQ(job->DecisionChoice.load(), c.choice);
        EXPECT_FALSE(job->NeedsDecision.load());
        EXPECT_FALSE(Access::DecisionPromptActive(*w));
        const auto shown = Dialogs::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "File exists:\n/out/Book - 001.txt\nChoose an action.");
    }
    // While a question is on screen, a tick asks nothing more.
    job->AskDecision("/out/Book - 002.txt");
    // Marks a prompt as already on screen, so the tick must neither ask again nor use the queued
    // answer.
    Access::DecisionPromptActive(*w) = true;
    Dialogs::SetNextAnswer("Overwrite");
    Access::HandleUIRefresh(*w);
    EXPECT_TRUE(job->NeedsDecision.load());
    EXPECT_EQ(Dialogs::PendingAnswers(), 1u);
}

TEST_F(WindowJobs, NoLineOfAJobIsLostOrShownTwiceWhateverTheTicksTiming) {
    // A worker stand-in appends lines and ends while the window ticks as
    // fast as it can; every run must show every line once, before the
    // counts and the finishing line.
    for (int run = 0; run < 200; ++run) {
        auto job = std::make_shared<clsSplitJobState>();
        job->Start();
        Access::JobState(*w) = job;
        // A worker object that is never started; the loop below stops once a tick clears it after
        // the job finishes.
        Access::Worker(*w) = std::make_unique<thdWorker>();  // never started
        std::thread worker([job] {
            for (int i = 0; i < 40; ++i) {
                job->AppendLog("line " + std::to_string(i));
                // Yields every eighth line so the appends and ticks interleave differently between
                // runs.
                if (i % 8 == 0) std::this_thread::yield();
            }
            // One written file makes the counts line "1 file(s) written."
            ++job->OutputFilesWritten;
            job->Finish();
        });
        while (Access::Worker(*w)) Access::HandleUIRefresh(*w);
        worker.join();
        std::vector<std::string> lines;
        for (const auto& l : LogLines())
            if (StartsWith(l, "line ")) lines.push_back(l);
        ASSERT_EQ(lines.size(), 40u) << "run " << run;
        for (int i = 0; i < 40; ++i) ASSERT_EQ(lines[static_cast<size_t>(i)], "line " + std::to_string(i));
        const auto all = LogLines();
        ASSERT_EQ(all[all.size() - 3], "line 39");
        ASSERT_EQ(all[all.size() - 2], "1 file(s) written.");
        // Clears the log so each run counts only its own lines.
        w->logStatus().SetText("");
    }
}

}  // namespace

// ---- the single main window ----

TEST(MainWindowInstance, OneWindowOpenedOnceAndNeverBuiltOffTheInterfaceThread) {
    // No window exists before the first Instance call.
    ASSERT_EQ(winMain::OpenInstance(), nullptr);
    // From another thread: refused before anything is built.
    bool refused = false;
    // Instance called off the interface thread throws before building anything, so OpenInstance
    // stays empty.
    std::thread other([&] {
        try {
            winMain::Instance();
        } catch (const ThreadAccessingUIException&) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(winMain::OpenInstance(), nullptr);

    // On the interface thread: built once, found again.
    winMain& first = winMain::Instance();
    first.txtBaseName().SetText("kept");
    // The second call returns the same window; the kept text shows it was not opened a second
    // time.
    winMain& second = winMain::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.txtBaseName().Text(), "kept");  // no second Opening reset it
    // The window was created by Instance, and deleting it clears the open instance.
    delete &first;
    ProcessEvents();
    EXPECT_EQ(winMain::OpenInstance(), nullptr);
}
