#include "ui/main/winMain.h"

// The handlers of the controls' events. Each control passes itself; the
// window reaches its controls through their accessors.

void winMain::btnSplit_Pressed(DesktopCustomButton& /*sender*/) {}

void winMain::btnCancel_Pressed(DesktopCustomButton& /*sender*/) {}
