/*
 * Builds the licence window and fills it with the licence text. One tracked pointer, gOpen, lets
 * Instance hand back the open window or build a new one, and ShowInstance shows whatever Instance
 * returns. _Layout sets the frame and _CreateControls0 adds the text area and the OK button.
 * Event_Opening writes the text from LicenseAgreementText into the area, and OK closes the window.
 */
#include "ui/about/winLicense.h"

#include <QPointer>

#include "ProductSettings.h"
#include "platform/core/System.h"
#include "ui/about/ProductText.h"

namespace {

// The last window Instance built. As a QPointer it turns null by itself when that window object is
// destroyed. A window that is closed but still exists is filtered out by OpenInstance.
QPointer<winLicense> gOpen;

constexpr ColorGroup kWhite{Color::FromHex(0xFFFFFF)};
constexpr ColorGroup kBlack{Color::FromHex(0x000000)};
constexpr ColorGroup kLightGreen{Color::RGB(128, 255, 128)};

}  // namespace

std::string LicenseAgreementText() {
    const std::string lines[] = {
        "\U0001F4C4 Donationware License Agreement",
        "",
        std::string("Software Title: ") + ProductText::ProductName,
        std::string("Author: ") + ProductText::AuthorName,
        "",
        "Parcelor is donationware: you may download, install and use it free of charge, for as long as you "
        "like, with every feature enabled.",
        "",
        "\U0001F496 If Parcelor is useful to you, a voluntary donation of any amount helps its development go on. "
        "A donation is never required and unlocks nothing extra.",
        "",
        "\u2696\uFE0F Terms of Use",
        " - You may use Parcelor on any number of computers, at home or at work.",
        " - You may give unchanged copies of Parcelor to others for non-commercial purposes, free of charge.",
        " - You may not sell Parcelor or present it as your own work.",
        " - You may not remove or change this license or the author's name.",
        "",
        "\u26A0\uFE0F Disclaimer",
        "Parcelor is provided \"as-is\", without warranty of any kind; the author is not liable for lost data or "
        "any other damage arising from its use, so keep copies of the files that matter to you.",
        "",
        "\U0001F4AC Contact",
        "Questions, bug reports and suggestions are welcome:",
        std::string("\U0001F310 ") + ProductSettings::MakerDomainText,
        std::string("\u2709\uFE0F ") + ProductSettings::SupportEmailAddress,
    };
    std::string text;
    // EndOfLine goes before every line but the first, so 22 lines get 21 line ends and the text
    // ends without one. Each empty element becomes a blank line between two line ends.
    for (size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0) text += EndOfLine;
        text += lines[i];
    }
    return text;
}

winLicense& winLicense::Instance() {
    if (winLicense* open = OpenInstance()) return *open;
    winLicense* window = DesktopWindow::Create<winLicense>();
    // Replaces any earlier, closed window, so the next OpenInstance finds this one.
    gOpen = window;
    return *window;
}

// Returns null both when the tracked window is gone and when it still exists but is closed. In
// either case Instance builds a new one.
winLicense* winLicense::OpenInstance() { return (gOpen && !gOpen->IsClosed()) ? gOpen.data() : nullptr; }

void winLicense::ShowInstance() { Instance().Show(); }

void winLicense::_Layout() {
    SetBackgroundColor(kWhite);
    SetSize(600, 576);
    SetMinimumSize(64, 64);
    SetMaximumSize(32000, 32000);
    SetType(0);
    SetTitle("License Agreement");
    // With no close, minimise or maximise buttons, OK is the window's own way to close it.
    SetHasCloseButton(false);
    SetHasMaximizeButton(false);
    SetHasMinimizeButton(false);
    SetHasFullScreenButton(false);
    SetHasTitleBar(true);
    SetResizeable(true);
    SetFullScreen(false);
    SetDefaultLocation(MainScreen);
    SetDesignVisible(true);
    SetHasBackgroundColor(false);
}

void winLicense::CreateControls() { _CreateControls0(); }

void winLicense::_CreateControls0() {
    {
        auto& c = _AddControl(std::make_unique<DesktopTextArea>(), "txtLicense");
        c.SetBackgroundColor(kWhite);
        c.SetTextColor(kBlack);
        c.SetHasBorder(true);
        c.SetHasHorizontalScrollbar(false);
        c.SetHasVerticalScrollbar(true);
        c.SetAllowTabs(false);
        c.SetReadOnly(false);
        c.SetText("");
        // All four edges are locked, so the area stretches with the window. It starts 600 wide and
        // 537 high, which leaves 39 px (576 − 537) below it for the OK row.
        c.ApplyDesign(MakeControlDesign({0, 0, 600, 537}, {true, true, true, true}, 0, false, {"System", 14, false}));
    }
    {
        auto& c = _AddControl(std::make_unique<DesktopBevelButton>(), "btnOK");
        c.SetBackgroundColor(kLightGreen);
        c.SetTextColor(kBlack);
        c.SetAllowFocus(true);
        c.SetHasBackgroundColor(true);
        c.SetStyle(BevelButtonStyle{});
        c.SetValue(false);
        c.SetCaption("OK");
        // Locked to the right and bottom only, so OK keeps its corner. 505 + 84 = 589 leaves 11 px
        // to the right edge, and 543 + 24 = 567 leaves 9 px to the bottom.
        c.ApplyDesign(
            MakeControlDesign({505, 543, 84, 24}, {false, false, true, true}, 1, false, {"Consolas", 15, true}));
        c.Pressed = [this](DesktopBevelButton& sender) { btnOK_Pressed(sender); };
    }
}

DesktopTextArea& winLicense::txtLicense() { return ControlAs<DesktopTextArea>("txtLicense"); }

DesktopBevelButton& winLicense::btnOK() { return ControlAs<DesktopBevelButton>("btnOK"); }

void winLicense::Event_Opening() {
    // One assignment of the whole text: a failure leaves the area empty,
    // never half-filled.
    txtLicense().SetText(LicenseAgreementText());
}

// Closes the window Instance returns, the tracked open one. The text area and anything typed into
// it go with it.
void winLicense::btnOK_Pressed(DesktopBevelButton& /*sender*/) { Instance().Close(); }
