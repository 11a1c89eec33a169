// The main window's side of the menu bar: each item reached by its name,
// the handlers of the Help items registered on the window, and the Help
// actions.
#include <string>

#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/Dialogs.h"
#include "ui/about/winAbout.h"
#include "ui/about/winLicense.h"
#include "ui/main/winMain.h"

namespace {

// The item of that name in the window's menu bar, as class T. Looked up
// afresh on every call; a missing bar or item, or one of another class,
// raises.
template <class T = DesktopMenuItem>
T& MenuItemAs(const winMain& window, const char* name) {
    if (window.MenuBar() == nullptr) throw RuntimeException("The main window has no menu bar.");
    DesktopMenuItem* item = window.MenuItem(name);
    if (item == nullptr) throw RuntimeException(std::string("No menu item named ") + name + ".");
    T* typed = dynamic_cast<T*>(item);
    if (typed == nullptr) throw RuntimeException(std::string("Menu item ") + name + " is not of the expected class.");
    return *typed;
}

}  // namespace

DesktopMenuItem& winMain::HelpMenu() { return MenuItemAs(*this, "HelpMenu"); }
DesktopMenuItem& winMain::HelpLicenseAgreement() { return MenuItemAs(*this, "HelpLicenseAgreement"); }
DesktopMenuItem& winMain::HelpAbout() { return MenuItemAs(*this, "HelpAbout"); }
DesktopMenuItem& winMain::UntitledSeparator() { return MenuItemAs(*this, "UntitledSeparator"); }
DesktopMenuItem& winMain::HelpDocumentation() { return MenuItemAs(*this, "HelpDocumentation"); }
DesktopMenuItem& winMain::EditMenu() { return MenuItemAs(*this, "EditMenu"); }
DesktopMenuItem& winMain::EditSelectAll() { return MenuItemAs(*this, "EditSelectAll"); }
DesktopMenuItem& winMain::EditSeparator2() { return MenuItemAs(*this, "EditSeparator2"); }
DesktopMenuItem& winMain::EditClear() { return MenuItemAs(*this, "EditClear"); }
DesktopMenuItem& winMain::EditPaste() { return MenuItemAs(*this, "EditPaste"); }
DesktopMenuItem& winMain::EditCopy() { return MenuItemAs(*this, "EditCopy"); }
DesktopMenuItem& winMain::EditCut() { return MenuItemAs(*this, "EditCut"); }
DesktopMenuItem& winMain::EditSeparator1() { return MenuItemAs(*this, "EditSeparator1"); }
DesktopMenuItem& winMain::EditUndo() { return MenuItemAs(*this, "EditUndo"); }
DesktopMenuItem& winMain::FileMenu() { return MenuItemAs(*this, "FileMenu"); }
DesktopQuitMenuItem& winMain::FileQuit() { return MenuItemAs<DesktopQuitMenuItem>(*this, "FileQuit"); }

void winMain::AddMenuHandlers(DesktopWindow& target) {
    winMain& window = dynamic_cast<winMain&>(target);
    _AddMenuHandler("HelpAbout", [&window] { return window._HelpAbout_Action(); });
    _AddMenuHandler("HelpDocumentation", [&window] { return window._HelpDocumentation_Action(); });
    _AddMenuHandler("HelpLicenseAgreement", [&window] { return window._HelpLicenseAgreement_Action(); });
}

// Both windows are not modal: the main window, its job and its refresh go on.
bool winMain::_HelpAbout_Action() {
    winAbout::Instance().Show();
    return true;
}

bool winMain::_HelpLicenseAgreement_Action() {
    winLicense::Instance().Show();
    return true;
}

bool winMain::_HelpDocumentation_Action() {
    DesktopApplication* app = DesktopApplication::Current();
    if (app == nullptr) return true;
    const FolderItem page = app->ExecutableFile().Parent().Child(kDocumentationFile);
    // When the guide is missing or no browser opens it, the user is told
    // where it belongs, so it can be found and opened by hand. A browser is
    // not handed a missing page: it would report it in its own way, if at all.
    if (!page.IsRegularFile()) {
        MessageBox("The user's guide was not found. It belongs here:" + std::string(EndOfLine) + page.NativePath());
    } else if (!Dialogs::ShowURL(page.URLPath())) {
        MessageBox("The user's guide could not be opened in a web browser. You can open it by hand from here:" +
                   std::string(EndOfLine) + page.NativePath());
    }
    return true;
}
