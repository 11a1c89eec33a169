#pragma once
// The licence-agreement window: the program's donationware licence in an
// editable text area, with an OK button that closes the window. At most
// one is open at a time; OK discards it (and whatever was typed into it),
// and the next opening builds a new one with the full text.
#include <string>

#include "platform/desktop/DesktopBevelButton.h"
#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/DesktopWindow.h"

class winLicense : public DesktopWindow {
public:
    winLicense() = default;

    // The open licence window; when none is open, a new one is built
    // (laid out, its controls created, its text filled in) and shown. A
    // failure while building reaches the caller.
    static winLicense& Instance();
    // The open licence window, or nullptr; builds nothing.
    static winLicense* OpenInstance();
    // The Help menu's "License Agreement": the open or a new licence
    // window, shown in front without a parent window.
    static void ShowInstance();

    // ---- controls, looked up by name on every call ----
    DesktopTextArea& txtLicense();
    DesktopBevelButton& btnOK();

    // ---- handlers ----
    void btnOK_Pressed(DesktopBevelButton& sender);

protected:
    void _Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    void Event_Opening() override;
};

// The licence text: 22 lines joined by EndOfLine, with no line end after
// the last.
std::string LicenseAgreementText();
