// The main window's menu items and Help actions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <string>

#include "GuiTestSupport.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/DesktopMenuItem.h"
#include "platform/desktop/Dialogs.h"
#include "ui/main/winMain.h"

namespace {

class ControllerMenus : public ::testing::Test {
protected:
    void SetUp() override {
        w = DesktopWindow::Create<winMain>();
        ProcessEvents();
    }
    void TearDown() override { delete w; }
    DialogHookGuard hook;
    winMain* w = nullptr;
};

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
        DesktopMenuItem& found = (w->*item.get)();
        EXPECT_EQ(found.Name(), item.name);
        EXPECT_EQ(&found, w->MenuBar()->FindItem(item.name)) << "the item of the window's own menu bar";
        EXPECT_EQ(&(w->*item.get)(), &found) << "the same item on every call";
    }
    DesktopQuitMenuItem& quit = w->FileQuit();
    EXPECT_EQ(quit.Name(), "FileQuit");
    EXPECT_EQ(quit.Parent(), &w->FileMenu());
}

TEST_F(ControllerMenus, TheHelpItemsHaveHandlersOnTheWindow) {
    for (const char* name : {"HelpDocumentation"}) EXPECT_TRUE(w->HasMenuHandler(name)) << name;
    for (const char* name : {"FileQuit", "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear",
                             "EditSelectAll", "HelpMenu", "EditMenu", "FileMenu"})
        EXPECT_FALSE(w->HasMenuHandler(name)) << name << " runs no code of the program's own";
}

TEST_F(ControllerMenus, DocumentationOpensTheGuideBesideTheExecutableWhetherOrNotItIsThere) {
    const FolderItem exe = DesktopApplication::Current()->ExecutableFile();
    const FolderItem page = exe.Parent().Child("User.html");
    ASSERT_FALSE(page.Exists()) << "the test program's folder holds no guide";
    Dialogs::SetNextAnswer("");
    Dialogs::SetNextAnswer("spare");
    w->HelpDocumentation().Action()->trigger();
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 1u) << "the URL is opened, and nothing else is shown";
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::ShowURL);
    EXPECT_EQ(shown[0].text, "file://" + exe.Parent().NativePath() + "/User.html");
    EXPECT_EQ(Dialogs::PendingAnswers(), 1u);
    EXPECT_TRUE(w->_HelpDocumentation_Action());
}

}  // namespace
