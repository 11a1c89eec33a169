#include "ui/main/winMain.h"

// The handlers of the controls' events. Each control passes itself; the
// window reaches its controls through their accessors.

void winMain::popChapterRule_SelectionChanged(DesktopPopupMenu& /*sender*/) {}

void winMain::chkEnableCombine_ValueChanged(DesktopCheckBox& /*sender*/) {}

void winMain::btnBrowseCombineInputDir_Pressed(DesktopCustomButton& /*sender*/) {}

void winMain::btnBrowseCombineOutputFile_Pressed(DesktopCustomButton& /*sender*/) {}

void winMain::btnSplit_Pressed(DesktopCustomButton& /*sender*/) {}

void winMain::btnCancel_Pressed(DesktopCustomButton& /*sender*/) {}

void winMain::btnBrowseOutputDir_Pressed(DesktopCustomButton& /*sender*/) {}

void winMain::btnBrowseInput_Pressed(DesktopCustomButton& /*sender*/) {}
