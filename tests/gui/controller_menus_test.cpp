// The main window's menu items and Help actions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/DesktopMenuItem.h"
#include "platform/desktop/Dialogs.h"
#include "ui/about/winAbout.h"
#include "ui/about/winLicense.h"
#include "ui/main/winMain.h"
#include "winMainTestAccess.h"

using namespace std::string_literals;

namespace {

// Gives each test a new main window built through DesktopWindow::Create. The dialog hook is
// declared before the window pointer, and the window is deleted in TearDown, so the hook is in
// place for the window's whole life.
class ControllerMenus : public ::testing::Test {
protected:
    void SetUp() override {
        w = DesktopWindow::Create<winMain>();
        // Lets queued events run, so work posted while the window was created has finished before
        // a test inspects it.
        ProcessEvents();
    }
    void TearDown() override { delete w; }
    DialogHookGuard hook;
    winMain* w = nullptr;
};

// Checks each named menu item three ways: its Name matches, the menu bar's FindItem returns the
// very same object, and a second accessor call returns that object again. FileQuit is checked on
// its own because its accessor returns DesktopQuitMenuItem&, which does not fit the Accessor type.
TEST_F(ControllerMenus, EachItemIsReachedByItsName) {
    using Accessor = DesktopMenuItem& (winMain::*)();
    const struct {
        const char* name;
        Accessor get;
    } items[] = {
        {"HelpMenu", &winMain::HelpMenu},
        {"HelpLicenseAgreement", &winMain::HelpLicenseAgreement},
        {"HelpAbout", &winMain::HelpAbout},
        {"UntitledSeparator", &winMain::UntitledSeparator},
        {"HelpDocumentation", &winMain::HelpDocumentation},
        {"EditMenu", &winMain::EditMenu},
        {"EditSelectAll", &winMain::EditSelectAll},
        {"EditSeparator2", &winMain::EditSeparator2},
        {"EditClear", &winMain::EditClear},
        {"EditPaste", &winMain::EditPaste},
        {"EditCopy", &winMain::EditCopy},
        {"EditCut", &winMain::EditCut},
        {"EditSeparator1", &winMain::EditSeparator1},
        {"EditUndo", &winMain::EditUndo},
        {"FileMenu", &winMain::FileMenu},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        // Calls the accessor through the pointer to member on the window under test.
        DesktopMenuItem& found = (w->*item.get)();
        EXPECT_EQ(found.Name(), item.name);
        // Compares addresses, so a lookalike item with the same name would fail.
        EXPECT_EQ(&found, w->MenuBar()->FindItem(item.name)) << "the item of the window's own menu bar";
        EXPECT_EQ(&(w->*item.get)(), &found) << "the same item on every call";
    }
    DesktopQuitMenuItem& quit = w->FileQuit();
    EXPECT_EQ(quit.Name(), "FileQuit");
    // Quit must hang under the File menu itself, not merely share a name with some item there.
    EXPECT_EQ(quit.Parent(), &w->FileMenu());
}

// Only the three Help items have handlers on the window. The built-in Quit and Edit items and the
// three top-level menus have none.
TEST_F(ControllerMenus, TheHelpItemsHaveHandlersOnTheWindow) {
    for (const char* name : {"HelpAbout", "HelpDocumentation", "HelpLicenseAgreement"})
        EXPECT_TRUE(w->HasMenuHandler(name)) << name;
    for (const char* name : {"FileQuit", "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll",
                             "HelpMenu", "EditMenu", "FileMenu"})
        EXPECT_FALSE(w->HasMenuHandler(name)) << name << " runs no code of the program's own";
}

// A file written for the length of a scope.
class ScopedFile {
public:
    // Creates or truncates the file at the path with a one-line HTML page. The destructor removes
    // it again. A file already gone is not an error for std::filesystem::remove.
    explicit ScopedFile(std::string path) : mPath(std::move(path)) { std::ofstream(mPath) << "<html></html>\n"; }
    ~ScopedFile() { std::filesystem::remove(mPath); }
    // Copying is deleted so that only one object owns the path and removes the file.
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

private:
    std::string mPath;
};

// For each case, answers are queued in the order the dialogs should appear, followed by one
// "spare". After the trigger, exactly the spare must remain. For example, when the guide is
// missing, the queue is "OK", "spare", and one Message is recorded: the not-found line, a newline,
// then the path.
TEST_F(ControllerMenus, DocumentationOpensTheGuideBesideTheExecutableOrSaysWhereItBelongs) {
    const FolderItem exe = DesktopApplication::Current()->ExecutableFile();
    // The guide is expected as User.html in the folder of the running executable.
    const std::string path = exe.Parent().NativePath() + "/User.html";
    struct Case {
        const char* what;
        bool guideThere;
        const char* browser;  // the browser's answer; nullptr: no browser is asked
        const char* message;  // the message's first line; nullptr: no message
    };
    const Case cases[] = {
        {"the guide is missing", false, nullptr, "The user's guide was not found. It belongs here:"},
        {"a browser shows the guide", true, "", nullptr},
        {"no browser opens the guide", true, Dialogs::kURLNotOpened,
         "The user's guide could not be opened in a web browser. You can open it by hand from here:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's guide is removed when its ScopedFile dies at the end of the iteration. A
        // guide left behind would make the missing-guide case show the browser instead.
        ASSERT_FALSE(std::filesystem::exists(path)) << "the test program's folder holds no guide of its own";
        std::optional<ScopedFile> guide;
        // The file exists only in the cases that need it and only for this iteration.
        if (c.guideThere) guide.emplace(path);
        // The browser's answer decides whether the URL counts as opened. Dialogs::kURLNotOpened
        // leads to the fallback message.
        if (c.browser != nullptr) Dialogs::SetNextAnswer(c.browser);
        if (c.message != nullptr) Dialogs::SetNextAnswer("OK");
        Dialogs::SetNextAnswer("spare");
        w->HelpDocumentation().Action()->trigger();
        std::vector<Dialogs::Shown> expected;
        if (c.browser != nullptr) expected.push_back({Dialogs::Kind::ShowURL, "file://" + path, c.browser});
        if (c.message != nullptr) expected.push_back({Dialogs::Kind::Message, c.message + "\n"s + path, "OK"});
        const auto shown = Dialogs::TakeShown();
        // ASSERT stops the case here, so the loop below never indexes past either vector.
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].kind, expected[i].kind);
            EXPECT_EQ(shown[i].text, expected[i].text);
        }
        EXPECT_EQ(Dialogs::PendingAnswers(), 1u) << "nothing else is shown";
        // Clears recorded dialogs and leftover answers so they do not carry into the next case.
        Dialogs::ResetTestHook();
    }
    Dialogs::SetNextAnswer("OK");
    // Called directly after the last guide has been removed, so the not-found message appears and
    // takes the queued "OK". The handler returns true.
    EXPECT_TRUE(w->_HelpDocumentation_Action());
}

// The open windows of class W.
template <class W>
int OpenWindows() {
    // Hidden windows still count; only a window that reports IsClosed is left out.
    int n = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<W*>(t); d != nullptr && !d->IsClosed()) ++n;
    return n;
}

// About is a single non-modal window. Triggering it again adds no second window. Its OK button
// hides the window rather than closing it, and the next About shows the same object.
TEST_F(ControllerMenus, AboutShowsTheOneAboutWindowAgainAndAgain) {
    w->HelpAbout().Action()->trigger();
    ProcessEvents();
    winAbout* about = winAbout::OpenInstance();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    w->HelpAbout().Action()->trigger();
    ProcessEvents();
    EXPECT_EQ(OpenWindows<winAbout>(), 1);

    // Its OK button only hides it; the next About shows the same window.
    about->Button1().click();
    ProcessEvents();
    EXPECT_FALSE(about->isVisible());
    w->HelpAbout().Action()->trigger();
    ProcessEvents();
    EXPECT_EQ(winAbout::OpenInstance(), about);
    EXPECT_TRUE(about->isVisible());
    // Because About is not modal, the main window stays enabled while it is open.
    EXPECT_TRUE(w->isEnabled()) << "the main window stays usable";
    // Hidden again so no visible About window is left for later tests.
    about->hide();
}

// While the license window is open, a second trigger shows the same window; the text typed into it
// survives, which proves it was not rebuilt. After OK, the next trigger builds a fresh window with
// the original license text.
TEST_F(ControllerMenus, LicenseAgreementShowsOneWindowAndANewOneAfterItsOk) {
    w->HelpLicenseAgreement().Action()->trigger();
    ProcessEvents();
    winLicense* first = winLicense::OpenInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    first->txtLicense().SetText("typed over");
    w->HelpLicenseAgreement().Action()->trigger();
    ProcessEvents();
    EXPECT_EQ(OpenWindows<winLicense>(), 1);
    EXPECT_EQ(winLicense::OpenInstance(), first);
    EXPECT_EQ(first->txtLicense().Text(), "typed over") << "the open window is shown, not rebuilt";

    // OK closes it; the next choice builds a new window with the full text.
    QPointer<winLicense> closed(first);
    first->btnOK().click();
    ProcessEvents();
    EXPECT_TRUE(closed.isNull() || closed->IsClosed());
    w->HelpLicenseAgreement().Action()->trigger();
    ProcessEvents();
    winLicense* second = winLicense::OpenInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(OpenWindows<winLicense>(), 1);
    EXPECT_NE(second->txtLicense().Text(), "typed over");
    second->Close();
    ProcessEvents();
}

// A running job is placed in the window through the test access, and the refresh timer is set to
// repeat. All three Help items are then opened, and the job is moved on to 500 units with a new
// message. The progress bar and label must still follow the job, and the job must be left running,
// not cancelled, with the timer unchanged.
TEST_F(ControllerMenus, HelpWhileAJobRunsLeavesTheJobAndItsProgressGoingOn) {
    // A job as the window follows it: its record running, the refresh on.
    auto job = std::make_shared<clsSplitJobState>();
    job->Start();
    winMainTestAccess::JobState(*w) = job;
    w->tmrUIRefresh().SetRunMode(Timer::Multiple);
    job->DoneUnits = 100;

    // One answer for whichever dialog Documentation shows, so it does not wait for one.
    Dialogs::SetNextAnswer("");
    for (DesktopMenuItem* item : {&w->HelpAbout(), &w->HelpLicenseAgreement(), &w->HelpDocumentation()})
        item->Action()->trigger();
    ProcessEvents();
    ASSERT_NE(winAbout::OpenInstance(), nullptr);
    ASSERT_NE(winLicense::OpenInstance(), nullptr);

    job->DoneUnits = 500;
    job->SetCurrentMessage("Writing book - 005.txt");
    QElapsedTimer clock;
    clock.start();
    // Waits for the refresh to show 500, processing events for at most 20 ms per call. It gives up
    // after 5000 ms so a refresh that has stopped fails the test instead of hanging it.
    while (w->prgProgress().Value() != 500 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(w->prgProgress().Value(), 500) << "the refresh goes on while the Help windows are open";
    EXPECT_EQ(w->lblProgress().Text(), "Writing book - 005.txt");
    EXPECT_TRUE(job->IsRunning);
    EXPECT_FALSE(job->CancelRequested);
    EXPECT_EQ(w->tmrUIRefresh().RunMode(), Timer::Multiple);

    // The timer is stopped before the Help windows go, so no refresh runs against the job during
    // cleanup.
    w->tmrUIRefresh().SetRunMode(Timer::Off);
    winAbout::OpenInstance()->hide();
    winLicense::OpenInstance()->Close();
    ProcessEvents();
}

// The guide shipped beside the program: plain HTML that stands alone.
TEST(UserGuide, StandsAloneAndEveryLinkLeadsSomewhere) {
    // Opens the copy of User.html in the build folder; the test fails at once if that copy is
    // missing.
    std::ifstream in(std::string(PARCELOR_BINARY_DIR) + "/User.html", std::ios::binary);
    ASSERT_TRUE(in) << "User.html is copied beside the executable";
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string html = buffer.str();
    EXPECT_NE(html.find("<title>"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    // Nothing is fetched from anywhere: no scripts, pictures, style sheets or fonts.
    for (const char* outside : {"<script", "src=", "<link", "@import", "url(", "http:", "https:", "<img", "<iframe"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    std::set<std::string> ids;
    // Collects every id value. The \b keeps names that merely end in "id", such as a "grid"
    // attribute, from counting.
    const std::regex id(R"re(\bid="([^"]+)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1]);
    // The capture may be empty, so an empty href is caught by the ASSERT below rather than
    // skipped.
    const std::regex href(R"re(href="([^"]*)")re");
    int links = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it) {
        ++links;
        const std::string target = (*it)[1];
        ASSERT_FALSE(target.empty());
        EXPECT_EQ(target[0], '#') << target << " points outside the page";
        // Drops the '#', so href="#setup" needs an element with id="setup".
        EXPECT_TRUE(ids.count(target.substr(1))) << target << " has no section";
    }
    // A page with no links at all fails, so the loop above cannot pass vacuously.
    EXPECT_GT(links, 0);
}

}  // namespace
