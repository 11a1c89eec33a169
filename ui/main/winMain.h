#pragma once
// The main window: every setting of a split or combine job, the progress,
// the status line and the log. This file holds the window's frame and the
// creation of its controls; its behaviour (popup rows, start values, the
// option group of the chosen method, dialogs, validation, jobs) is the
// controller's.
#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/DesktopWindow.h"

class winMain : public DesktopWindow {
public:
    winMain() = default;

    // The open main window; when none is open, a new one is built (laid
    // out, its controls created, opened and shown). A failure while
    // building reaches the caller.
    static winMain& Instance();
    // The open main window, or nullptr; builds nothing.
    static winMain* OpenInstance();

    // ---- handlers ----
    void popSplitMethod_SelectionChanged(DesktopPopupMenu& sender);

protected:
    void _Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    void _CreateControls1();
    void Event_Opening() override;
    void Event_Closing() override;

private:
    // Cancels a running job and waits for its worker, so that quitting
    // never leaves a chunk file half-written or the temporary copy behind.
    void StopRunningJob();
};
