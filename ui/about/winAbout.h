#pragma once
// The about window: the program's name, version and credits, a link to
// the maker's web site, the donation picture (a link to the donation
// page), OK, which hides the window, and "License Agreement", which shows
// the licence window beside it. One about window serves the whole run: it
// is built hidden on first use and shown and hidden from then on.
#include "platform/desktop/DesktopButton.h"
#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/DesktopImageViewer.h"
#include "platform/desktop/DesktopWindow.h"

class winAbout : public DesktopWindow {
public:
    winAbout() = default;

    // The about window, shown or hidden; built (hidden) when there is none.
    // A failure while building reaches the caller.
    static winAbout& Instance();
    // The about window, or nullptr; builds nothing.
    static winAbout* OpenInstance();
    // The Help menu's "About": the about window, shown in front without a
    // parent window.
    static void ShowInstance();

    // ---- controls, looked up by name on every call ----
    DesktopLabel& lblProgramName();
    DesktopLabel& lblVersionNumber();
    DesktopLabel& lblCopywrite();
    DesktopButton& Button1();
    DesktopImageViewer& imgDonate();
    DesktopButton& btnLicense();

    // ---- handlers ----
    void Button1_Pressed(DesktopButton& sender);
    bool lblLink_MouseDown(DesktopLabel& sender, int64_t x, int64_t y);
    bool imgDonate_MouseDown(DesktopImageViewer& sender, int64_t x, int64_t y);
    void btnLicense_Pressed(DesktopButton& sender);

protected:
    void _Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    void Event_Opening() override;

private:
    DesktopLabel& lblLink();
};
