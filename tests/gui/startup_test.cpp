/*
 * Tests the start-up path. OpeningFixture builds an App with the main menu bar, queues dialog
 * answers and can swap in a self-test that counts its runs. Open sets the command line, raises
 * Opening and returns whatever reached standard error. The Opening tests check when the boundary
 * self-test runs, what it prints and when a message box appears. The Startup tests call
 * _EarlyStartup and then _LateStartup, and check the version data, the window titles and how
 * quitting or closing the main window ends the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>

#include "GuiTestSupport.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/Version.h"
#include "platform/desktop/DesktopMenuItem.h"
#include "ui/about/winAbout.h"
#include "ui/about/winLicense.h"
#include "ui/main/winMain.h"

namespace {

// The report the passing self-test writes, which the real self-test is also expected to print word
// for word.
const std::string kPass = "PASS sentence boundary regression tests (5 cases)\n";
// A failing report. It spans two lines so the test can check that the whole text reaches standard
// error.
const std::string kFail = "FAIL sentence boundary regression tests (1/5 failed)\n"
                          "FAIL trailing_quote_stays_with_sentence: expected [He said.\" ] got [He said.]\n";

// An application object as start-up makes it, with a self-test that counts
// its runs.
struct OpeningFixture : ::testing::Test {
    // Start-up gives the application the main menu bar, so the fixture does the same before any
    // Opening is raised.
    OpeningFixture() { app.SetMenuBar(&MainMenuBar::Instance()); }
    DialogHookGuard hook;
    App app;
    // Counts calls to the swapped-in self-test, so a test can tell "not run" apart from "run and
    // passed".
    int runs = 0;

    void UseSelfTest(bool pass, std::string report) {
        // The lambda takes pass and report by value, so a later UseSelfTest call replaces it
        // entirely; runs is reached through this, so it must not outlive the fixture.
        app.SelfTest = [this, pass, report](std::string& out) {
            ++runs;
            out = report;
            return pass;
        };
    }
    // Raises Opening with the given command line; returns what went to
    // standard error.
    std::string Open(std::vector<std::string> argv) {
        // The arguments must be in place before RaiseOpening, because the switch is read from the
        // command line during Opening.
        SetArguments(std::move(argv));
        // Capture starts before the raise, so every write to standard error during Opening lands
        // in the returned text.
        StderrCapture capture;
        app.RaiseOpening();
        return capture.Finish();
    }
};

TEST_F(OpeningFixture, WithoutTheSwitchNothingRuns) {
    UseSelfTest(false, kFail);
    // The queued "OK" is a probe: if it is still pending afterwards, no message box asked for it.
    Dialogs::SetNextAnswer("OK");
    EXPECT_EQ(Open({"parcelor"}), "");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Dialogs::PendingAnswers(), 1u);
    EXPECT_TRUE(Dialogs::TakeShown().empty());
}

// No UseSelfTest here, so the app's own self-test runs, and it must print exactly kPass.
TEST_F(OpeningFixture, PassingSelfTestWritesItsReportAndShowsNoBox) {
    // The real self-test.
    Dialogs::SetNextAnswer("OK");
    EXPECT_EQ(Open({"parcelor", "--self-test-boundary"}), kPass);
    EXPECT_EQ(Dialogs::PendingAnswers(), 1u);
    EXPECT_TRUE(Dialogs::TakeShown().empty());
}

TEST_F(OpeningFixture, FailingSelfTestWritesItsReportThenShowsTheBox) {
    UseSelfTest(false, kFail);
    // A failing run takes the queued "OK" for its message box, so no answers are pending
    // afterwards.
    Dialogs::SetNextAnswer("OK");
    EXPECT_EQ(Open({"parcelor", "--self-test-boundary"}), kFail);
    EXPECT_EQ(runs, 1);
    const std::vector<Dialogs::Shown> shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::Message);
    EXPECT_EQ(shown[0].text, "Sentence boundary regression tests failed. Check debug log for details.");
    EXPECT_EQ(Dialogs::PendingAnswers(), 0u);
}

// The switch matches regardless of case and with surrounding quotes, and it runs once even when
// repeated. An "=value" suffix or any extra characters mean it does not match.
TEST_F(OpeningFixture, SwitchVariants) {
    struct Case {
        std::vector<std::string> argv;
        int runs;
    } cases[] = {
        {{"parcelor", "--SELF-TEST-BOUNDARY"}, 1},
        {{"parcelor", "\"--self-test-boundary\""}, 1},
        {{"parcelor", "--self-test-boundary", "--self-test-boundary"}, 1},
        {{"parcelor", "--self-test-boundary=1"}, 0},
        {{"parcelor", "--self-test-boundaryx"}, 0},
    };
    for (const Case& c : cases) {
        // Each case resets the counter and reinstalls a passing self-test, so no case sees
        // another's count.
        runs = 0;
        UseSelfTest(true, kPass);
        const std::string err = Open(c.argv);
        EXPECT_EQ(runs, c.runs) << c.argv[1];
        // Standard error holds the pass report only when the self-test ran; otherwise it stays
        // empty.
        EXPECT_EQ(err, c.runs ? kPass : "") << c.argv[1];
    }
}

TEST_F(OpeningFixture, TheProgramGoesOnAfterAFailedSelfTest) {
    UseSelfTest(false, kFail);
    Dialogs::SetNextAnswer("OK");
    Open({"parcelor", "--self-test-boundary"});
    // After a failed self-test and its message box, the main window can still be created and
    // shown.
    winMain* w = DesktopWindow::Create<winMain>();
    EXPECT_TRUE(w->isVisible());
    delete w;
}

TEST(Opening, AFailureInsideOpeningIsReportedNotThrown) {
    DialogHookGuard hook;
    App app;
    // The explicit bool return type is needed because a lambda whose only statement is a throw
    // would otherwise be deduced as returning void.
    app.SelfTest = [](std::string&) -> bool { throw std::runtime_error("boom"); };
    SetArguments({"parcelor", "--self-test-boundary"});
    Dialogs::SetNextAnswer("OK");
    StderrCapture capture;
    app.RaiseOpening();
    const std::string err = capture.Finish();
    // The exception's message ends up on standard error instead of leaving RaiseOpening, and one
    // dialog reports it.
    EXPECT_NE(err.find("boom"), std::string::npos);
    EXPECT_EQ(Dialogs::TakeShown().size(), 1u);
}

TEST(Startup, VersionDataAndMenuBarComeBeforeAnyWindow) {
    Startup::_EarlyStartup();
    App* app = App::Instance();
    ASSERT_NE(app, nullptr);
    // The build's one version number, in parts and as text.
    EXPECT_EQ(app->MajorVersion(), ParcelorVersion::Major);
    EXPECT_EQ(app->MinorVersion(), ParcelorVersion::Minor);
    EXPECT_EQ(app->BugVersion(), ParcelorVersion::Bug);
    EXPECT_EQ(app->Version(), std::to_string(app->MajorVersion()) + "." + std::to_string(app->MinorVersion()) + "." +
                                  std::to_string(app->BugVersion()));
    // For a final-stage build, the non-release number is 0 and the stage code is 3.
    EXPECT_EQ(app->NonReleaseVersion(), 0);
    EXPECT_EQ(app->StageCode(), DesktopApplication::Final);
    EXPECT_EQ(app->StageCode(), 3);
    EXPECT_EQ(app->Description(), "");
    EXPECT_EQ(app->MenuBar(), &MainMenuBar::Instance());
    // _EarlyStartup opens no main window; that is left to _LateStartup.
    EXPECT_EQ(winMain::OpenInstance(), nullptr);
    EXPECT_EQ(QApplication::applicationDisplayName().toStdString(), "Parcelor");
    EXPECT_FALSE(app->ExecutableFile().NativePath().empty());
}

// On X11 Qt appends the application's display name, when one was set, to
// every window title that does not already end in it ("About — Parcelor").
// That happens in the X11 plug-in, which the offscreen platform does not
// run: what this test can see is that start-up sets no display name of its
// own, and that each window is given exactly its designed title.
TEST(Startup, WindowTitlesReachTheDesktopAsDesigned) {
    Startup::_EarlyStartup();
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "Parcelor");
    // Without a display name of its own, the display name is the
    // application name and follows it.
    QCoreApplication::setApplicationName(QStringLiteral("Renamed"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "Renamed");
    QCoreApplication::setApplicationName(QStringLiteral("Parcelor"));

    const struct {
        std::function<DesktopWindow&()> open;
        const char* title;
    } windows[] = {
        {[]() -> DesktopWindow& { return winMain::Instance(); }, "Parcelor"},
        {[]() -> DesktopWindow& { return winAbout::Instance(); }, "About"},
        {[]() -> DesktopWindow& { return winLicense::Instance(); }, "License Agreement"},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.title);
        // Each window comes from its shared accessor. After it is shown and events are processed
        // it has a native handle, and its title can be read there.
        DesktopWindow& w = c.open();
        w.Show();
        ProcessEvents();
        ASSERT_NE(w.windowHandle(), nullptr);
        EXPECT_EQ(w.windowHandle()->title().toStdString(), c.title);
        // Deleting each window before the next one keeps the accessors from handing back a window
        // left over from this loop.
        delete &w;
    }
    // Runs any deferred deletions left over from the windows above.
    ProcessEvents();
}

TEST(Startup, LateStartupOpensTheMainWindowWithTheApplicationsBar) {
    Startup::_EarlyStartup();
    Startup::_LateStartup();
    winMain* w = winMain::OpenInstance();
    ASSERT_NE(w, nullptr);
    // Once the main window is open, Instance returns that same window and does not build a second
    // one.
    EXPECT_EQ(&winMain::Instance(), w);  // the accessor finds the open window
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->MenuBar(), App::Instance()->MenuBar());
    delete w;
    // Deleting the window clears what OpenInstance reports.
    EXPECT_EQ(winMain::OpenInstance(), nullptr);
}

// Quit, from the File menu, closes the main window through its own closing
// path and ends the event loop.
TEST(Startup, QuitClosesTheMainWindowAndEndsTheEventLoop) {
    Startup::_EarlyStartup();
    Startup::_LateStartup();
    // A QPointer turns null when the window is destroyed, so the test can tell "closed" apart from
    // "deleted".
    QPointer<winMain> w = winMain::OpenInstance();
    ASSERT_TRUE(w);
    bool closedBeforeLoopEnded = false;
    // The trigger is posted with a zero timer, so it runs only once exec has started the event
    // loop.
    QTimer::singleShot(0, [] { MainMenuBar::Instance().FindItem("FileQuit")->Action()->trigger(); });
    QTimer safety;
    safety.setSingleShot(true);
    // If the loop never ends on its own, the safety timer ends it after ten seconds with status
    // 99, and the status check then fails.
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(10000);
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { closedBeforeLoopEnded = w && w->IsClosed(); });
    const int status = QApplication::exec();
    QObject::disconnect(watch);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(closedBeforeLoopEnded || !w);
    // Lets the deferred deletion of the closed window run before checking that the pointer is now
    // null.
    ProcessEvents();
    EXPECT_FALSE(w) << "a closed window is destroyed";
    EXPECT_EQ(winMain::OpenInstance(), nullptr);
}

TEST(Startup, ClosingTheMainWindowQuits) {
    Startup::_EarlyStartup();
    Startup::_LateStartup();
    QPointer<winMain> w = winMain::OpenInstance();
    ASSERT_TRUE(w);
    // Closing is posted so it happens inside the running loop. Closing the last main window is
    // what must make exec return 0.
    QTimer::singleShot(0, [w] { w->Close(); });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    ProcessEvents();
    EXPECT_FALSE(w);
}

}  // namespace
