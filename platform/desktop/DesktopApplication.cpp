/*
 * Tracks the current application in a file-level pointer, stacked through mPrevious. Quitting
 * closes each visible DesktopWindow, then stops Qt's event loop.
 */
#include "platform/desktop/DesktopApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <vector>

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/EventGuard.h"

namespace {
DesktopApplication* gCurrent = nullptr;
bool gQuitting = false;
}  // namespace

DesktopApplication::DesktopApplication() : mPrevious(gCurrent) { gCurrent = this; }

DesktopApplication::~DesktopApplication() {
    // Restores the previous object only when this one is current, so out-of-order destruction
    // leaves gCurrent alone.
    if (gCurrent == this) gCurrent = mPrevious;
}

DesktopApplication* DesktopApplication::Current() { return gCurrent; }

void DesktopApplication::_x_SetVersionData(const VersionData& data) { mVersion = data; }

FolderItem DesktopApplication::ExecutableFile() const {
    return FolderItem(QCoreApplication::applicationFilePath().toStdString());
}

void DesktopApplication::RaiseOpening() {
    GuardEvent("App.Opening", [this] { Event_Opening(); });
}

void DesktopApplication::Quit() {
    if (gQuitting) return;  // a window's closing handler quitting again
    gQuitting = true;
    // Clears gQuitting on every way out of Quit, an exception included, so a later Quit works
    // again.
    struct Reset {
        ~Reset() { gQuitting = false; }
    } reset;

    // QPointer turns null when a window is deleted while another closes, and the loop below skips
    // it.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<DesktopWindow*>(w) != nullptr && w->isVisible()) windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows)
        if (w) w->close();
    QCoreApplication::quit();
}
