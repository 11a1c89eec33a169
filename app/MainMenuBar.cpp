/*
 * Builds the program's menu bar and keeps one shared instance of it in a file-scope pointer.
 * Instance builds it on the first call. The constructor adds the File, Edit and Help menus in that
 * order: it makes each menu with NewItem, then finds it again through Child by the name it was
 * given and fills it.
 */
#include "app/MainMenuBar.h"

#include <optional>
#include <string>

namespace {

std::unique_ptr<MainMenuBar> gInstance;

// Every item is built the same way; separators keep the default (no)
// shortcut, every other item has its shortcut set, empty or not.
template <class Item = DesktopMenuItem>
std::unique_ptr<DesktopMenuItem> NewItem(const char* name, const char* caption, std::optional<const char*> shortcut) {
    // Item lets the quit entry be made as a DesktopQuitMenuItem while every entry is handed back
    // as a plain DesktopMenuItem pointer.
    auto item = std::make_unique<Item>();
    item->SetName(name);
    item->SetAutoEnabled(true);
    item->SetText(caption);
    item->SetVisible(true);
    if (shortcut) item->SetShortcut(*shortcut);
    return item;
}

constexpr std::nullopt_t kNoShortcut = std::nullopt;

}  // namespace

MainMenuBar::MainMenuBar() {
    FileMenu();
    EditMenu();
    HelpMenu();
}

MainMenuBar& MainMenuBar::Instance() {
    if (!gInstance) gInstance = std::make_unique<MainMenuBar>();
    return *gInstance;
}

bool MainMenuBar::HasInstance() { return gInstance != nullptr; }

void MainMenuBar::ReleaseInstance() { gInstance.reset(); }

// release() gives up ownership without running the destructor, so none of the bar's items is taken
// apart, and HasInstance reports false afterwards.
void MainMenuBar::AbandonInstance() { (void)gInstance.release(); }

void MainMenuBar::FileMenu() {
    AddMenu(NewItem("FileMenu", "&File", ""));
    // Child has to come after AddMenu, because it looks up the menu just added by its name, so the
    // two names on these lines must match.
    Child("FileMenu")->AddMenu(NewItem<DesktopQuitMenuItem>("FileQuit", "&Quit", "Ctrl+Q"));
}

void MainMenuBar::EditMenu() {
    AddMenu(NewItem("EditMenu", "&Edit", ""));
    DesktopMenuItem* edit = Child("EditMenu");
    edit->AddMenu(NewItem("EditUndo", "&Undo", "Ctrl+Z"));
    edit->AddMenu(NewItem("EditSeparator1", "-", kNoShortcut));
    edit->AddMenu(NewItem("EditCut", "Cu&t", "Ctrl+X"));
    edit->AddMenu(NewItem("EditCopy", "&Copy", "Ctrl+C"));
    edit->AddMenu(NewItem("EditPaste", "&Paste", "Ctrl+V"));
    edit->AddMenu(NewItem("EditClear", "&Delete", ""));
    edit->AddMenu(NewItem("EditSeparator2", "-", kNoShortcut));
    edit->AddMenu(NewItem("EditSelectAll", "Select &All", "Ctrl+A"));
}

void MainMenuBar::HelpMenu() {
    AddMenu(NewItem("HelpMenu", "&Help", ""));
    DesktopMenuItem* help = Child("HelpMenu");
    help->AddMenu(NewItem("HelpDocumentation", "Documentation", ""));
    help->AddMenu(NewItem("UntitledSeparator", "-", kNoShortcut));
    help->AddMenu(NewItem("HelpAbout", "About", ""));
    help->AddMenu(NewItem("HelpLicenseAgreement", "License Agreement", ""));
}
