#pragma once
// The program's one menu bar: File, Edit and Help. One shared instance,
// built on first use, is both the application's and the main window's menu
// bar. The bar only builds its items and attaches no handler to any of
// them: the quit item quits by itself, a window serves an item by
// registering a handler under the item's name, and an item that no window
// serves does nothing.
#include <memory>

#include "platform/desktop/DesktopMenuItem.h"

class MainMenuBar : public DesktopMenuBar {
public:
    MainMenuBar();

    // The shared instance, built on the first call. A failure while
    // building leaves no instance behind and reaches the caller.
    static MainMenuBar& Instance();
    // True once the shared instance exists.
    static bool HasInstance();
    // Lets go of the shared instance at the end of the run (while the Qt
    // application still exists).
    static void ReleaseInstance();
    // Lets go of the shared instance without taking it apart, for a process
    // that ends with the display already gone.
    static void AbandonInstance();

    void FileMenu();
    void EditMenu();
    void HelpMenu();
};
