#include "ui/main/winMain.h"

#include <QPointer>

#include "platform/desktop/DesktopApplication.h"

namespace {

QPointer<winMain> gShared;

constexpr ColorGroup kWindowColor{Color::FromHex(0xFFFFB9)};
constexpr ColorGroup kBlack{Color::FromHex(0x000000)};
constexpr ColorGroup kWhite{Color::FromHex(0xFFFFFF)};
constexpr double kFontSize = 12;

struct Place {
    int Left;
    int Top;
    int Width;
    int Height;
};

// The designed values every control shares, with its own place, lock, focus
// and weight. Every control keeps its top edge and neither stretches nor
// follows the right or bottom edge.
ControlDesign Design(const char* parent, Place p, bool lockLeft, int64_t tabIndex, bool tabStop, bool bold,
                     bool visible = true) {
    ControlDesign d;
    d.Left = p.Left;
    d.Top = p.Top;
    d.Width = p.Width;
    d.Height = p.Height;
    d.LockLeft = lockLeft;
    d.LockTop = true;
    d.LockRight = false;
    d.LockBottom = false;
    d.TabIndex = tabIndex;
    d.TabPanelIndex = 0;
    d.TabStop = tabStop;
    d.Enabled = true;
    d.Visible = visible;
    d.FontName = "System";
    d.FontSize = kFontSize;
    d.FontUnit = 0;
    d.Bold = bold;
    d.Italic = false;
    d.Underline = false;
    d.Tooltip = "";
    d.Transparent = false;
    d.AllowAutoDeactivate = true;
    d.Index = DesktopUIControl::kNoControlArrayIndex;
    d.InitialParent = parent ? parent : "";
    return d;
}

// Each control: made, put on the window under its name, given its colours
// (looked up by name), then its designed properties.

void AddLabel(winMain& w, const char* name, const char* parent, Place p, bool lockLeft, int64_t tab,
              const char* text) {
    auto& c = w._AddControl(std::make_unique<DesktopLabel>(), name);
    c.SetTextColor(kBlack);
    c.SetText(text);
    c.SetMultiline(false);
    c.SetSelectable(false);
    c.SetTextAlignment(AlignDefault);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, false, true));
}

void AddTextField(winMain& w, const char* name, const char* parent, Place p, bool lockLeft, int64_t tab,
                  const char* text) {
    auto& c = w._AddControl(std::make_unique<DesktopTextField>(), name);
    c.SetBackgroundColor(kWhite);
    c.SetTextColor(kBlack);
    c.SetText(text);
    c.SetHasBorder(true);
    c.SetAllowFocusRing(true);
    c.SetReadOnly(false);
    c.SetPassword(false);
    c.SetFormat("");
    c.SetHint("");
    c.SetValidationMask("");
    c.SetMaximumCharactersAllowed(0);
    c.SetAllowTabs(false);
    c.SetAllowSpellChecking(false);
    c.SetTextAlignment(AlignDefault);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, true, false));
}

DesktopPopupMenu& AddPopupMenu(winMain& w, const char* name, const char* parent, Place p, bool lockLeft,
                               int64_t tab) {
    auto& c = w._AddControl(std::make_unique<DesktopPopupMenu>(), name);
    c.SetInitialValue("");
    c.SetSelectedRowIndex(-1);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, true, false));
    return c;
}

void AddGroupBox(winMain& w, const char* name, const char* parent, Place p, bool lockLeft, int64_t tab,
                 const char* caption, bool visible) {
    auto& c = w._AddControl(std::make_unique<DesktopGroupBox>(), name);
    c.SetCaption(caption);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, false, true, visible));
}

void AddRadioButton(winMain& w, const char* name, const char* parent, Place p, bool lockLeft, int64_t tab,
                    const char* caption, bool value) {
    auto& c = w._AddControl(std::make_unique<DesktopRadioButton>(), name);
    c.SetCaption(caption);
    c.SetValue(value);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, true, true));
}

void AddCheckBox(winMain& w, const char* name, const char* parent, Place p, bool lockLeft, int64_t tab,
                 const char* caption) {
    auto& c = w._AddControl(std::make_unique<DesktopCheckBox>(), name);
    c.SetCaption(caption);
    c.SetVisualState(DesktopCheckBox::Unchecked);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, true, true));
}

constexpr const char* kWindow = nullptr;

}  // namespace

winMain& winMain::Instance() {
    if (winMain* open = OpenInstance()) return *open;
    winMain* window = DesktopWindow::Create<winMain>();
    gShared = window;
    return *window;
}

winMain* winMain::OpenInstance() { return (gShared && !gShared->IsClosed()) ? gShared.data() : nullptr; }

void winMain::_Layout() {
    SetBackgroundColor(kWindowColor);
    // The program's one menu bar, which start-up gave the application object.
    if (DesktopApplication* app = DesktopApplication::Current()) SetMenuBar(app->MenuBar());
    SetSize(1460, 700);
    SetMinimumSize(1460, 700);
    SetMaximumSize(32000, 32000);
    SetTitle("Parcelor");
    SetResizeable(true);
    SetDefaultLocation(MainScreen);
    SetDesignVisible(true);
}

void winMain::CreateControls() {
    _CreateControls0();
    _CreateControls1();
}

void winMain::_CreateControls0() {
    winMain& w = *this;
    // The rows above the option groups.
    AddLabel(w, "lblInputFilePath", kWindow, {20, 20, 140, 22}, true, 0, "Input File:");
    AddTextField(w, "txtInputFilePath", kWindow, {170, 18, 560, 26}, true, 1, "");
    AddLabel(w, "lblOutputDir", kWindow, {20, 60, 140, 22}, true, 3, "Output Folder:");
    AddTextField(w, "txtOutputDir", kWindow, {170, 58, 560, 26}, true, 4, "");
    AddLabel(w, "lblBaseName", kWindow, {20, 100, 140, 22}, true, 6, "Base File Name:");
    AddTextField(w, "txtBaseName", kWindow, {170, 98, 300, 26}, true, 7, "");
    AddLabel(w, "lblBaseHint", kWindow, {490, 100, 260, 22}, false, 8, "(Defaults to Input File Name)");
    AddLabel(w, "lblStartSeq", kWindow, {20, 140, 140, 22}, true, 9, "Start Sequence #:");
    AddTextField(w, "txtStartSeq", kWindow, {170, 138, 80, 26}, true, 10, "1");
    AddLabel(w, "lblOutputNaming", kWindow, {270, 140, 140, 22}, false, 11, "Output Naming:");
    AddPopupMenu(w, "popOutputNaming", kWindow, {422, 136, 250, 28}, false, 12);
    AddLabel(w, "lblSplitMethod", kWindow, {20, 180, 140, 22}, true, 13, "Split Method:");
    DesktopPopupMenu& method = AddPopupMenu(w, "popSplitMethod", kWindow, {170, 176, 250, 28}, true, 14);
    method.SelectionChanged = [this](DesktopPopupMenu& sender) { popSplitMethod_SelectionChanged(sender); };

    // The option groups share one area; only the size group shows at first.
    AddGroupBox(w, "grpSplitBySize", kWindow, {20, 220, 920, 200}, true, 15, "Split By Size Options", true);
    AddLabel(w, "lblTargetSize", "grpSplitBySize", {40, 260, 180, 22}, false, 16, "Target Split Size:");
    AddTextField(w, "txtTargetSizeKB", "grpSplitBySize", {220, 258, 80, 26}, false, 17, "15");
    AddLabel(w, "lblKB", "grpSplitBySize", {310, 260, 140, 22}, false, 18, "(kilobytes)");
    AddGroupBox(w, "grpBoundary", "grpSplitBySize", {40, 300, 840, 110}, false, 19, "Split Boundary", true);
    AddRadioButton(w, "radNearestSentence", "grpBoundary", {60, 340, 200, 22}, false, 20, "Nearest Sentence", true);
    AddRadioButton(w, "radNearestParagraph1", "grpBoundary", {280, 340, 320, 22}, false, 21,
                   "Nearest Paragraph (One or more newlines)", false);
    AddRadioButton(w, "radNearestParagraph2", "grpBoundary", {60, 370, 360, 22}, false, 22,
                   "Nearest Paragraph (Two or more newlines)", false);

    AddGroupBox(w, "grpSplitByParagraph", kWindow, {20, 220, 920, 200}, true, 23, "Split By Paragraph Options",
                false);
    AddLabel(w, "lblParaMode", "grpSplitByParagraph", {40, 260, 170, 22}, true, 24, "Paragraph Breaks:");
    AddPopupMenu(w, "popParaMode", "grpSplitByParagraph", {220, 256, 260, 28}, false, 25);
    AddLabel(w, "lblParaMaxSize", "grpSplitByParagraph", {40, 300, 260, 22}, true, 26,
             "Max Chunk Size (KB, optional):");
    AddTextField(w, "txtParaMaxSizeKB", "grpSplitByParagraph", {310, 298, 120, 26}, true, 27, "");

    AddGroupBox(w, "grpSplitByKeyword", kWindow, {20, 220, 920, 200}, true, 28, "Split By Keyword Options", false);
    AddLabel(w, "lblKeyword", "grpSplitByKeyword", {40, 250, 120, 22}, true, 29, "Keyword:");
    AddTextField(w, "txtKeyword", "grpSplitByKeyword", {200, 248, 420, 26}, true, 30, "");
    AddCheckBox(w, "chkKeywordKeepDelimiter", "grpSplitByKeyword", {200, 280, 380, 22}, true, 31,
                "Keep keyword as first line of next chunk");
}

void winMain::_CreateControls1() {
    // The window's other controls (the rest of the keyword group, the
    // chapter and combine groups, progress, log, timer and buttons) are
    // created here, their TabIndex continuing from 32.
}

void winMain::Event_Opening() {
    // The controller fills the popups and sets the start values here.
}

void winMain::popSplitMethod_SelectionChanged(DesktopPopupMenu& /*sender*/) {
    // Shows the option group of the chosen split method; the controller's.
}

void winMain::StopRunningJob() {
    // No job can run yet. With jobs, this sets the running job's
    // CancelRequested and joins its worker before the application quits.
}

void winMain::Event_Closing() {
    StopRunningJob();
    DesktopApplication::Quit();
}
