/*
 * Checks the shared main menu bar. MainMenuBar::Instance must return a single object, and a
 * freshly built bar's sixteen items must match kItems in depth-first building order, with their
 * names, parents, captions and shortcuts. The tests also check that the Qt actions behind the
 * items agree, and that winMain shows the shared bar and finds its items by name. Walk flattens
 * the item tree so the items can be compared with the table by position.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/MainMenuBar.h"
#include "platform/desktop/DesktopWindow.h"
#include "ui/main/winMain.h"

namespace {

// The expected values for one menu item. quitItem marks the only item that must be a
// DesktopQuitMenuItem. An empty shortcut means none was given, while nullptr marks a separator.
struct ItemRow {
    const char* name;
    bool quitItem;
    const char* parent;  // nullptr: the bar
    const char* caption;
    const char* shortcut;  // nullptr: not set (separators)
};

// The sixteen items in building order.
const ItemRow kItems[] = {
    {"FileMenu", false, nullptr, "&File", ""},
    {"FileQuit", true, "FileMenu", "&Quit", "Ctrl+Q"},
    {"EditMenu", false, nullptr, "&Edit", ""},
    {"EditUndo", false, "EditMenu", "&Undo", "Ctrl+Z"},
    {"EditSeparator1", false, "EditMenu", "-", nullptr},
    {"EditCut", false, "EditMenu", "Cu&t", "Ctrl+X"},
    {"EditCopy", false, "EditMenu", "&Copy", "Ctrl+C"},
    {"EditPaste", false, "EditMenu", "&Paste", "Ctrl+V"},
    {"EditClear", false, "EditMenu", "&Delete", ""},
    {"EditSeparator2", false, "EditMenu", "-", nullptr},
    {"EditSelectAll", false, "EditMenu", "Select &All", "Ctrl+A"},
    {"HelpMenu", false, nullptr, "&Help", ""},
    {"HelpDocumentation", false, "HelpMenu", "Documentation", ""},
    {"UntitledSeparator", false, "HelpMenu", "-", nullptr},
    {"HelpAbout", false, "HelpMenu", "About", ""},
    {"HelpLicenseAgreement", false, "HelpMenu", "License Agreement", ""},
};

// Every item below `item`, depth first in building order.
void Walk(DesktopMenuItem& item, std::vector<DesktopMenuItem*>& out) {
    // Each item comes before its own children, so the order runs FileMenu, FileQuit, EditMenu,
    // EditUndo and so on.
    for (size_t i = 0; i < item.Count(); ++i) {
        out.push_back(item.MenuAt(i));
        Walk(*item.MenuAt(i), out);
    }
}

TEST(MainMenuBar, SharedInstanceIsBuiltOnce) {
    MainMenuBar& a = MainMenuBar::Instance();
    MainMenuBar& b = MainMenuBar::Instance();
    EXPECT_EQ(&a, &b);
    // Three menus plus 1 + 8 + 4 items gives the 16 that the walk finds.
    ASSERT_EQ(a.Count(), 3u);
    EXPECT_EQ(a.MenuAt(0)->Count(), 1u);
    EXPECT_EQ(a.MenuAt(1)->Count(), 8u);
    EXPECT_EQ(a.MenuAt(2)->Count(), 4u);
    std::vector<DesktopMenuItem*> all;
    Walk(a, all);
    EXPECT_EQ(all.size(), 16u);
}

TEST(MainMenuBar, ItemsNamesCaptionsAndShortcuts) {
    // A bar as built: the shared one carries what an open main window did
    // to it (its Edit menu hidden).
    MainMenuBar bar;
    std::vector<DesktopMenuItem*> all;
    Walk(bar, all);
    ASSERT_EQ(all.size(), std::size(kItems));
    for (size_t i = 0; i < all.size(); ++i) {
        const ItemRow& row = kItems[i];
        DesktopMenuItem* item = all[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(item->Name(), row.name);
        // FindItem reaches items at any depth, while Child looks only at direct children, which is
        // why nested items go through their parent.
        EXPECT_EQ(bar.FindItem(row.name), item);
        EXPECT_EQ(dynamic_cast<DesktopQuitMenuItem*>(item) != nullptr, row.quitItem);
        if (row.parent == nullptr) {
            EXPECT_EQ(item->Parent(), &bar);
            EXPECT_EQ(bar.Child(row.name), item);
        } else {
            ASSERT_NE(item->Parent(), nullptr);
            EXPECT_EQ(item->Parent()->Name(), row.parent);
            EXPECT_EQ(bar.Child(row.parent)->Child(row.name), item);
        }
        EXPECT_EQ(item->Text(), row.caption);
        // Every item starts visible, enabled and auto-enabled.
        EXPECT_TRUE(item->AutoEnabled());
        EXPECT_TRUE(item->Visible());
        EXPECT_TRUE(item->Enabled());
        EXPECT_EQ(item->Shortcut(), row.shortcut ? row.shortcut : "");

        // What Qt shows.
        QAction* action = item->Action();
        ASSERT_NE(action, nullptr);
        // Separators carry the caption "-" and become Qt separator actions, so their text is not
        // compared.
        const bool separator = std::string(row.caption) == "-";
        EXPECT_EQ(action->isSeparator(), separator);
        EXPECT_EQ(item->IsSeparator(), separator);
        if (!separator) {
            EXPECT_EQ(action->text().toStdString(), row.caption);
        }
        // A separator's missing shortcut is compared as an empty key sequence.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut ? row.shortcut : "")));
        // Only the top-level menus own a QMenu.
        EXPECT_EQ(action->menu() != nullptr, row.parent == nullptr);
    }
}

TEST(MainMenuBar, OnlySixItemsHaveAShortcut) {
    std::vector<DesktopMenuItem*> all;
    Walk(MainMenuBar::Instance(), all);
    std::vector<std::string> withShortcut;
    for (DesktopMenuItem* item : all)
        if (!item->Action()->shortcut().isEmpty()) withShortcut.push_back(item->Name());
    EXPECT_EQ(withShortcut,
              (std::vector<std::string>{"FileQuit", "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"}));
}

TEST(MainMenuBar, MenusHoldTheirItemsInOrder) {
    MainMenuBar& bar = MainMenuBar::Instance();
    QMenu* edit = bar.Child("EditMenu")->Menu();
    ASSERT_NE(edit, nullptr);
    const QList<QAction*> actions = edit->actions();
    // The eight actions include the two separators, in building order.
    ASSERT_EQ(actions.size(), 8);
    for (int i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i], bar.Child("EditMenu")->MenuAt(static_cast<size_t>(i))->Action());
}

TEST(MainMenuBar, TheMainWindowShowsTheSharedBar) {
    // A window of its own, deleted at the end, so no fixture is involved.
    winMain* w = DesktopWindow::Create<winMain>();
    EXPECT_EQ(w->MenuBar(), &MainMenuBar::Instance());
    QMenuBar* qbar = w->menuBar();
    ASSERT_NE(qbar, nullptr);
    const QList<QAction*> top = qbar->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0], MainMenuBar::Instance().Child("FileMenu")->Action());
    EXPECT_EQ(top[1], MainMenuBar::Instance().Child("EditMenu")->Action());
    EXPECT_EQ(top[2], MainMenuBar::Instance().Child("HelpMenu")->Action());
    // Items are reached through the window by name; a change made that way
    // is a change to the shared bar.
    DesktopMenuItem* edit = w->MenuItem("EditMenu");
    ASSERT_EQ(edit, MainMenuBar::Instance().Child("EditMenu"));
    // Hiding through the window hides the shared bar's action, so the item is made visible again
    // before the test ends and later tests see it unchanged.
    edit->SetVisible(false);
    EXPECT_FALSE(MainMenuBar::Instance().Child("EditMenu")->Action()->isVisible());
    edit->SetVisible(true);
    EXPECT_EQ(w->MenuItem("HelpAbout"), MainMenuBar::Instance().FindItem("HelpAbout"));
    // An unknown name gives nullptr, not a failure.
    EXPECT_EQ(w->MenuItem("NoSuchItem"), nullptr);
    delete w;
}

}  // namespace
