/*
 * Builds the shared about window and fills it in. Instance returns the open window, or creates one
 * and keeps a guarded pointer to it. The window is laid out by _Layout, and CreateControls adds
 * labels, buttons and an image viewer through local helpers and binds their events. Event_Opening
 * replaces the placeholder texts with the product name, the application's version and the credits,
 * then fits the donation picture to the viewer. The link and the picture open web addresses, OK
 * hides the window, and the licence button shows the licence window beside it.
 */
#include "ui/about/winAbout.h"

#include <QPointer>
#include <string>

#include "ProductSettings.h"
#include "platform/core/RuntimeException.h"
#include "platform/core/System.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/Dialogs.h"
#include "ui/about/DonatePayPal.h"
#include "ui/about/ProductText.h"
#include "ui/about/winLicense.h"

namespace {

// A QPointer turns null when the window is destroyed, so OpenInstance then returns nullptr and
// Instance builds a fresh window.
QPointer<winAbout> gShared;

constexpr ColorGroup kWhite{Color::FromHex(0xFFFFFF)};
constexpr ColorGroup kBlack{Color::FromHex(0x000000)};
constexpr ColorGroup kBlue{Color::FromHex(0x0000FF)};

// Every control keeps its top-left corner and shows from the start.
ControlDesign Design(ControlPlace place, int64_t tabIndex, bool tabStop, double fontSize, bool bold) {
    return MakeControlDesign(place, {}, tabIndex, tabStop, {"System", fontSize, bold});
}

DesktopLabel& AddLabel(winAbout& w, const char* name, const ColorGroup& color, const ControlDesign& d,
                       const std::string& text, bool multiline) {
    // The helper registers the control under its name, so the accessors below can find it by that
    // name.
    auto& c = w._AddControl(std::make_unique<DesktopLabel>(), name);
    c.SetTextColor(color);
    c.SetText(text);
    c.SetMultiline(multiline);
    c.SetSelectable(false);
    c.SetTextAlignment(AlignDefault);
    c.ApplyDesign(d);
    return c;
}

DesktopButton& AddButton(winAbout& w, const char* name, const ControlDesign& d, const char* caption) {
    auto& c = w._AddControl(std::make_unique<DesktopButton>(), name);
    c.SetCaption(caption);
    c.SetDefault(true);
    c.SetCancel(false);
    c.SetMacButtonStyle(0);
    c.ApplyDesign(d);
    return c;
}

}  // namespace

winAbout& winAbout::Instance() {
    // An open window is reused; one that has been closed is replaced by a new one.
    if (winAbout* open = OpenInstance()) return *open;
    winAbout* window = DesktopWindow::Create<winAbout>();
    gShared = window;
    return *window;
}

winAbout* winAbout::OpenInstance() { return (gShared && !gShared->IsClosed()) ? gShared.data() : nullptr; }

void winAbout::ShowInstance() { Instance().Show(); }

void winAbout::_Layout() {
    SetBackgroundColor(kWhite);
    SetSize(234, 398);
    SetMinimumSize(64, 64);
    SetMaximumSize(32000, 32000);
    SetType(0);
    SetTitle("About");
    SetHasCloseButton(false);
    SetHasMaximizeButton(false);
    SetHasMinimizeButton(false);
    SetHasFullScreenButton(false);
    SetHasTitleBar(true);
    SetResizeable(false);
    SetFullScreen(false);
    SetDefaultLocation(MainScreen);
    SetDesignVisible(false);
    SetHasBackgroundColor(false);
}

void winAbout::CreateControls() { _CreateControls0(); }

void winAbout::_CreateControls0() {
    winAbout& w = *this;
    // These texts are placeholders that Event_Opening overwrites.
    AddLabel(w, "lblProgramName", kBlack, Design({10, 7, 212, 35}, 0, true, 20, false), "Program Name", false);
    AddLabel(w, "lblVersionNumber", kBlack, Design({10, 54, 212, 27}, 1, true, 16, false), "Version Number", false);
    AddLabel(w, "lblCopywrite", kBlack, Design({10, 93, 212, 59}, 2, false, 12, false), "Copywrite Information\n",
             true);

    DesktopButton& ok = AddButton(w, "Button1", Design({81, 356, 80, 22}, 3, true, 12, true), "OK");
    ok.Pressed = [this](DesktopButton& sender) { Button1_Pressed(sender); };

    ControlDesign linkDesign = Design({20, 198, 200, 20}, 4, true, 0, false);
    linkDesign.Underline = true;
    DesktopLabel& link = AddLabel(w, "lblLink", kBlue, linkDesign, ProductSettings::MakerDomainText, false);
    link.setCursor(Qt::PointingHandCursor);
    link.MouseDown = [this](DesktopLabel& sender, int64_t x, int64_t y) { return lblLink_MouseDown(sender, x, y); };

    auto& viewer = _AddControl(std::make_unique<DesktopImageViewer>(), "imgDonate");
    // This may be nullptr when the picture file could not be loaded; Event_Opening then leaves the
    // viewer empty.
    viewer.SetImage(DonatePayPal());
    viewer.ApplyDesign(Design({24, 239, 190, 105}, 5, true, 0, false));
    viewer.setCursor(Qt::PointingHandCursor);
    viewer.MouseDown = [this](DesktopImageViewer& sender, int64_t x, int64_t y) {
        return imgDonate_MouseDown(sender, x, y);
    };

    DesktopButton& license =
        AddButton(w, "btnLicense", Design({52, 164, 130, 22}, 6, true, 12, true), "License Agreement");
    license.Pressed = [this](DesktopButton& sender) { btnLicense_Pressed(sender); };
}

DesktopLabel& winAbout::lblProgramName() { return ControlAs<DesktopLabel>("lblProgramName"); }
DesktopLabel& winAbout::lblVersionNumber() { return ControlAs<DesktopLabel>("lblVersionNumber"); }
DesktopLabel& winAbout::lblCopywrite() { return ControlAs<DesktopLabel>("lblCopywrite"); }
DesktopButton& winAbout::Button1() { return ControlAs<DesktopButton>("Button1"); }
DesktopLabel& winAbout::lblLink() { return ControlAs<DesktopLabel>("lblLink"); }
DesktopImageViewer& winAbout::imgDonate() { return ControlAs<DesktopImageViewer>("imgDonate"); }
DesktopButton& winAbout::btnLicense() { return ControlAs<DesktopButton>("btnLicense"); }

namespace {
const DesktopApplication& TheApplication() {
    const DesktopApplication* app = DesktopApplication::Current();
    // Throws when no application object exists, because the version cannot be read without one.
    if (app == nullptr) throw RuntimeException("The application object does not exist.");
    return *app;
}
}  // namespace

void winAbout::Event_Opening() {
    lblProgramName().SetText(ProductText::ProductName);

    // For example, major 1, minor 4 and bug 0 give the text "1.4.0".
    lblVersionNumber().SetText(std::to_string(TheApplication().MajorVersion()) + "." +
                               std::to_string(TheApplication().MinorVersion()) + "." +
                               std::to_string(TheApplication().BugVersion()));

    std::string credits = std::string("Written by: ") + ProductText::AuthorName;
    credits += EndOfLine;
    credits += std::string("Copywrite: ") + ProductSettings::ReleaseDateText;
    credits += EndOfLine;
    credits += std::string("Copywrite by: ") + ProductText::AuthorName;
    lblCopywrite().SetText(credits);

    // The shared picture is stretched onto a new one of the viewer's size;
    // the shared one stays as it is.
    const std::shared_ptr<Picture> shared = imgDonate().Image();
    // With no picture loaded, there is nothing to fit.
    if (!shared) return;
    auto fitted = std::make_shared<Picture>(imgDonate().Width(), imgDonate().Height());
    // The whole source is scaled into the viewer's size; a source twice the viewer's size is drawn
    // at half scale.
    fitted->Graphics().DrawPicture(*shared, 0, 0, fitted->Width(), fitted->Height(), 0, 0, shared->Width(),
                                   shared->Height());
    imgDonate().SetImage(std::move(fitted));
}

// Hides the window instead of closing it, so the next Instance call can find it and reuse it.
void winAbout::Button1_Pressed(DesktopButton& /*sender*/) { Instance().hide(); }

bool winAbout::lblLink_MouseDown(DesktopLabel& /*sender*/, int64_t /*x*/, int64_t /*y*/) {
    // The desktop opens the address or it does not; either way nothing is
    // reported, and the window goes on.
    (void)Dialogs::ShowURL(ProductSettings::MakerSiteURL);
    return false;
}

bool winAbout::imgDonate_MouseDown(DesktopImageViewer& /*sender*/, int64_t /*x*/, int64_t /*y*/) {
    (void)Dialogs::ShowURL(ProductSettings::DonationPageURL);
    return false;
}

void winAbout::btnLicense_Pressed(DesktopButton& /*sender*/) {
    // Shown beside the about window, which stays open.
    winLicense::Instance().setVisible(true);
}
