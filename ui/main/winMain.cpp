/*
 * Builds the main window's frame and every one of its controls, and keeps the single shared main
 * window. Each helper in the unnamed namespace makes one kind of control and hands it to the
 * window with _AddControl under its name. It then sets the control's look and finishes with a
 * ControlDesign from Design: place, edge locks, tab order, font, visibility and parent group.
 * CreateControls runs _CreateControls0 and then _CreateControls1, and the second continues
 * grpSplitByKeyword, which the first creates. Handlers are attached as lambdas that capture this
 * and forward to winMain members.
 */
#include "ui/main/winMain.h"

#include <QPointer>

#include "platform/desktop/DesktopApplication.h"

namespace {

// The last main window Instance built. The QPointer turns null when that window object is
// destroyed, and OpenInstance also ignores it once the window is closed.
QPointer<winMain> gShared;

constexpr ColorGroup kWindowColor{Color::FromHex(0xFFFFB9)};
constexpr ColorGroup kBlack{Color::FromHex(0x000000)};
constexpr ColorGroup kWhite{Color::FromHex(0xFFFFFF)};
constexpr double kFontSize = 12;

// Nearly every control keeps its top edge, and none of these stretches or
// follows the right or bottom edge.
ControlDesign Design(const char* parent, ControlPlace p, bool lockLeft, int64_t tabIndex, bool tabStop, bool bold,
                     bool visible = true, double fontSize = kFontSize, bool lockTop = true) {
    // lockTop defaults to true; among the callers shown, only lblProgress passes false.
    return MakeControlDesign(p, {lockLeft, lockTop, false, false}, tabIndex, tabStop, {"System", fontSize, bold},
                             visible, parent ? parent : "");
}

// Each control: made, put on the window under its name, given its colours
// (looked up by name), then its designed properties.

DesktopLabel& AddLabel(winMain& w, const char* name, const char* parent, ControlPlace p, bool lockLeft, int64_t tab,
                       const char* text, bool visible = true, double fontSize = kFontSize, bool bold = true,
                       bool lockTop = true) {
    // Labels are never tab stops. The returned reference lets the caller set more, as lblProgress
    // does with SetKeepFontSize.
    auto& c = w._AddControl(std::make_unique<DesktopLabel>(), name);
    c.SetTextColor(kBlack);
    c.SetText(text);
    c.SetMultiline(false);
    c.SetSelectable(false);
    c.SetTextAlignment(AlignDefault);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, false, bold, visible, fontSize, lockTop));
    return c;
}

void AddTextField(winMain& w, const char* name, const char* parent, ControlPlace p, bool lockLeft, int64_t tab,
                  const char* text, bool visible = true) {
    // Every text field is an editable, bordered tab stop in plain weight. Only its place, tab
    // index, start text and visibility vary.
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
    c.ApplyDesign(Design(parent, p, lockLeft, tab, true, false, visible));
}

DesktopPopupMenu& AddPopupMenu(winMain& w, const char* name, const char* parent, ControlPlace p, bool lockLeft,
                               int64_t tab) {
    auto& c = w._AddControl(std::make_unique<DesktopPopupMenu>(), name);
    // The popup starts with no selected row (-1). It is returned so that the caller can attach a
    // SelectionChanged handler.
    c.SetInitialValue("");
    c.SetSelectedRowIndex(-1);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, true, false));
    return c;
}

void AddGroupBox(winMain& w, const char* name, const char* parent, ControlPlace p, bool lockLeft, int64_t tab,
                 const char* caption, bool visible) {
    // Group boxes are not tab stops and have bold captions. Visibility is passed explicitly
    // because three of the four method groups start hidden.
    auto& c = w._AddControl(std::make_unique<DesktopGroupBox>(), name);
    c.SetCaption(caption);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, false, true, visible));
}

void AddRadioButton(winMain& w, const char* name, const char* parent, ControlPlace p, bool lockLeft, int64_t tab,
                    const char* caption, bool value) {
    auto& c = w._AddControl(std::make_unique<DesktopRadioButton>(), name);
    c.SetCaption(caption);
    // `value` is the start state; of the three boundary buttons only radNearestSentence is created
    // true.
    c.SetValue(value);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, true, true));
}

DesktopCheckBox& AddCheckBox(winMain& w, const char* name, const char* parent, ControlPlace p, bool lockLeft,
                             int64_t tab, const char* caption) {
    auto& c = w._AddControl(std::make_unique<DesktopCheckBox>(), name);
    c.SetCaption(caption);
    // Every check box starts unchecked. Two callers keep the returned reference to attach a
    // handler.
    c.SetVisualState(DesktopCheckBox::Unchecked);
    c.ApplyDesign(Design(parent, p, lockLeft, tab, true, true));
    return c;
}

// The drawn buttons: one face colour at rest, pressed, hovered and focused,
// one border colour (also the split line), black caption in bold 14, the
// kit's grey disabled look, corners of arc 30, and no keyboard focus.
DesktopCustomButton& AddCustomButton(winMain& w, const char* name, const char* parent, ControlPlace p, int64_t tab,
                                     const char* caption, bool enabled, Color face, Color border) {
    auto& c = w._AddControl(std::make_unique<DesktopCustomButton>(), name);
    CustomButtonStyle style;
    style.ButtonColor = face;
    style.ButtonDownColor = face;
    style.ButtonHoverColor = face;
    style.FocusColor = face;
    style.BorderColor = border;
    style.SplitLineColor = border;
    style.TextColor = Color::RGB(0, 0, 0);
    style.DisabledButtonColor = Color::RGB(224, 224, 224);
    style.DisabledTextColor = Color::RGB(176, 176, 176);
    style.DisabledBorderColor = Color::RGB(176, 176, 176);
    style.HasHoverColor = false;
    style.HasDBBackColor = false;
    style.SeparateDarkModeStyle = false;
    style.UseSystemFocusColor = true;
    style.FocusDrawingType = 0;
    style.AcceptFocus = false;
    style.ButtonType = 0;
    style.ToolButton = false;
    style.Value = false;
    style.ButtonShape = 0;
    style.ArcSize = 30.0;
    style.HasBorder = true;
    style.DoubleBuffer = false;
    style.AutoWidth = false;
    style.MinWidth = 0;
    style.MaxWidth = 0;
    style.CaptionAlign = 2;
    style.CaptionPlacement = 0;
    style.CaptionDeltaX = 0;
    style.CaptionDeltaY = 0;
    style.IconAlign = 2;
    style.IconDeltaX = 0;
    style.IconDeltaY = 0;
    style.AccessibilityLabel = "";
    c.SetStyle(style);
    c.SetCaption(caption);
    // Custom buttons always lock left and top and are never tab stops. They get their enabled
    // state through the design's Enabled field; only btnCancel is created disabled.
    ControlDesign d = Design(parent, p, true, tab, false, true, true, 14);
    d.Enabled = enabled;
    c.ApplyDesign(d);
    return c;
}

// The face and border shared by the four Browse buttons; Split and Cancel pass their own green and
// red pairs.
constexpr Color kBrowseFace = Color::RGB(230, 230, 255);
constexpr Color kBrowseBorder = Color::RGB(0, 0, 255);

// Passed as the parent, kWindow becomes the empty name in Design and puts a control straight on
// the window instead of in a group.
constexpr const char* kWindow = nullptr;

}  // namespace

winMain& winMain::Instance() {
    if (winMain* open = OpenInstance()) return *open;
    winMain* window = DesktopWindow::Create<winMain>();
    // Replaces any earlier, closed window, so the next OpenInstance returns this one.
    gShared = window;
    return *window;
}

winMain* winMain::OpenInstance() { return (gShared && !gShared->IsClosed()) ? gShared.data() : nullptr; }

void winMain::_Layout() {
    SetBackgroundColor(kWindowColor);
    // The program's one menu bar, which start-up gave the application object.
    if (DesktopApplication* app = DesktopApplication::Current()) SetMenuBar(app->MenuBar());
    SetSize(1460, 700);
    // The minimum equals the design size, 1460 × 700, so the window can only grow. The log, locked
    // on all four edges, takes up the growth. At x 952 and width 488 it ends at 1440, 20 px from
    // the right edge.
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
    // The path fields run from x 170 to 730 (170 + 560), 20 px short of the Browse buttons at x
    // 750.
    AddTextField(w, "txtInputFilePath", kWindow, {170, 18, 560, 26}, true, 1, "");
    AddLabel(w, "lblOutputDir", kWindow, {20, 60, 140, 22}, true, 3, "Output Folder:");
    AddTextField(w, "txtOutputDir", kWindow, {170, 58, 560, 26}, true, 4, "");
    AddLabel(w, "lblBaseName", kWindow, {20, 100, 140, 22}, true, 6, "Base File Name:");
    AddTextField(w, "txtBaseName", kWindow, {170, 98, 300, 26}, true, 7, "");
    AddLabel(w, "lblBaseHint", kWindow, {490, 100, 260, 22}, false, 8, "(Defaults to Input File Name)");
    AddLabel(w, "lblStartSeq", kWindow, {20, 140, 140, 22}, true, 9, "Start Sequence #:");
    // The sequence field starts as "1" and txtTargetSizeKB as "15" kilobytes; every other field
    // starts empty.
    AddTextField(w, "txtStartSeq", kWindow, {170, 138, 80, 26}, true, 10, "1");
    AddLabel(w, "lblOutputNaming", kWindow, {270, 140, 140, 22}, false, 11, "Output Naming:");
    AddPopupMenu(w, "popOutputNaming", kWindow, {422, 136, 250, 28}, false, 12);
    AddLabel(w, "lblSplitMethod", kWindow, {20, 180, 140, 22}, true, 13, "Split Method:");
    DesktopPopupMenu& method = AddPopupMenu(w, "popSplitMethod", kWindow, {170, 176, 250, 28}, true, 14);
    // Like every handler hookup here, the lambda forwards the sender to the winMain member for
    // that event.
    method.SelectionChanged = [this](DesktopPopupMenu& sender) { popSplitMethod_SelectionChanged(sender); };

    // The option groups share one area; only the size group shows at first.
    AddGroupBox(w, "grpSplitBySize", kWindow, {20, 220, 920, 200}, true, 15, "Split By Size Options", true);
    // Each child's place lies inside its group's rectangle when read in window coordinates. For
    // example, grpBoundary runs from y 300 to 410, within grpSplitBySize's 220 to 420.
    AddLabel(w, "lblTargetSize", "grpSplitBySize", {40, 260, 180, 22}, false, 16, "Target Split Size:");
    AddTextField(w, "txtTargetSizeKB", "grpSplitBySize", {220, 258, 80, 26}, false, 17, "15");
    AddLabel(w, "lblKB", "grpSplitBySize", {310, 260, 140, 22}, false, 18, "(kilobytes)");
    AddGroupBox(w, "grpBoundary", "grpSplitBySize", {40, 300, 840, 110}, false, 19, "Split Boundary", true);
    AddRadioButton(w, "radNearestSentence", "grpBoundary", {60, 340, 200, 22}, false, 20, "Nearest Sentence", true);
    AddRadioButton(w, "radNearestParagraph1", "grpBoundary", {280, 340, 320, 22}, false, 21,
                   "Nearest Paragraph (One or more newlines)", false);
    AddRadioButton(w, "radNearestParagraph2", "grpBoundary", {60, 370, 360, 22}, false, 22,
                   "Nearest Paragraph (Two or more newlines)", false);

    AddGroupBox(w, "grpSplitByParagraph", kWindow, {20, 220, 920, 200}, true, 23, "Split By Paragraph Options", false);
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
    winMain& w = *this;
    // The last row of the keyword group.
    AddLabel(w, "lblKeywordMode", "grpSplitByKeyword", {40, 320, 140, 22}, true, 32, "Match Mode:");
    AddPopupMenu(w, "popKeywordMode", "grpSplitByKeyword", {200, 316, 220, 28}, true, 33);

    // The chapter group, hidden until the chapter method is chosen; its
    // pattern row shows only for the pattern rule.
    AddGroupBox(w, "grpSplitByChapter", kWindow, {20, 220, 920, 200}, true, 34, "Split By Chapter Options", false);
    AddLabel(w, "lblChapterRule", "grpSplitByChapter", {40, 250, 200, 22}, true, 35, "Chapter Detection:");
    DesktopPopupMenu& rule = AddPopupMenu(w, "popChapterRule", "grpSplitByChapter", {250, 246, 320, 28}, true, 36);
    rule.SelectionChanged = [this](DesktopPopupMenu& sender) { popChapterRule_SelectionChanged(sender); };
    // The regex label and field are the only rows of the chapter group created invisible.
    AddLabel(w, "lblChapterRegex", "grpSplitByChapter", {40, 290, 160, 22}, true, 37, "Regex Pattern:", false);
    AddTextField(w, "txtChapterRegex", "grpSplitByChapter", {210, 288, 360, 26}, true, 38, "", false);
    AddCheckBox(w, "chkChapterKeepHeader", "grpSplitByChapter", {250, 330, 280, 22}, true, 39,
                "Keep chapter header in chunk");

    // The combine group below the option groups.
    AddGroupBox(w, "grpCombine", kWindow, {20, 420, 920, 215}, true, 40, "Combine Back Options", true);
    // The combine group starts at y 420, where the shared option area (220 + 200) ends. It reaches
    // 635, just above the status line at y 640.
    DesktopCheckBox& combine =
        AddCheckBox(w, "chkEnableCombine", "grpCombine", {40, 450, 260, 22}, true, 41, "Enable Combine Back Mode");
    combine.ValueChanged = [this](DesktopCheckBox& sender) { chkEnableCombine_ValueChanged(sender); };
    AddLabel(w, "lblCombineInputDir", "grpCombine", {40, 480, 170, 22}, true, 42, "Split Files Folder:");
    AddTextField(w, "txtCombineInputDir", "grpCombine", {220, 478, 430, 26}, true, 43, "");
    AddLabel(w, "lblCombineOutputFile", "grpCombine", {40, 520, 200, 22}, true, 45, "Combined Output File:");
    AddTextField(w, "txtCombineOutputFile", "grpCombine", {250, 518, 400, 26}, true, 46, "");
    AddCheckBox(w, "chkCombineSortNumeric", "grpCombine", {40, 560, 320, 22}, true, 48,
                "Sort by numeric sequence if present");
    AddCheckBox(w, "chkCombineAddSeparator", "grpCombine", {380, 560, 280, 22}, true, 49,
                "Insert blank line between files");
    // The positional defaults are written out to reach `bold`. This is the only plain-weight
    // label, and its font size is passed as 0.
    AddLabel(w, "lblCombineHint", "grpCombine", {40, 590, 520, 40}, true, 50,
             "Combines .txt files in a folder into one output file.", true, 0, false);
    // Both combine Browse buttons end at x 880 (670 + 210), the same right edge as grpBoundary (40
    // + 840).
    DesktopCustomButton& browseFolder =
        AddCustomButton(w, "btnBrowseCombineInputDir", "grpCombine", {670, 476, 210, 28}, 52, "Browse...", true,
                        kBrowseFace, kBrowseBorder);
    browseFolder.Pressed = [this](DesktopCustomButton& sender) { btnBrowseCombineInputDir_Pressed(sender); };
    DesktopCustomButton& browseOutput =
        AddCustomButton(w, "btnBrowseCombineOutputFile", "grpCombine", {670, 514, 210, 28}, 53, "Browse...", true,
                        kBrowseFace, kBrowseBorder);
    browseOutput.Pressed = [this](DesktopCustomButton& sender) { btnBrowseCombineOutputFile_Pressed(sender); };

    // Status line, progress bar and the log, which fills the right-hand
    // column and grows with the window. The status line follows no edge
    // but the left one; a long status (a chunk's file name) is elided
    // rather than shrunk to an unreadable size.
    AddLabel(w, "lblProgress", kWindow, {20, 640, 300, 22}, true, 51, "Ready", true, kFontSize, true, false)
        .SetKeepFontSize(true);

    auto& bar = w._AddControl(std::make_unique<DesktopProgressBar>(), "prgProgress");
    bar.SetIndeterminate(false);
    // The bar's range is 0 to 1000, so a value of 500 fills it halfway; it starts empty and
    // determinate.
    bar.SetMaximumValue(1000);
    bar.SetValue(0);
    bar.ApplyDesign(Design(kWindow, {20, 660, 620, 22}, true, 52, false, false, true, 0));

    auto& log = w._AddControl(std::make_unique<DesktopTextArea>(), "logStatus");
    log.SetBackgroundColor(kWhite);
    log.SetTextColor(kBlack);
    log.SetText("");
    log.SetReadOnly(true);
    log.SetAllowTabs(false);
    log.SetHasBorder(true);
    log.SetHasVerticalScrollbar(true);
    log.SetHasHorizontalScrollbar(false);
    log.ApplyDesign(MakeControlDesign({952, 20, 488, 664}, {true, true, true, true}, 55, false, {"System", 0, false}));

    // The refresh timer: off until a job runs, ten ticks a second then.
    auto& timer = w._AddControl(std::make_unique<Timer>(), "tmrUIRefresh");
    timer.SetRunMode(Timer::Off);
    timer.SetPeriod(100);

    // Split and Cancel under the combine group.
    DesktopCustomButton& split = AddCustomButton(w, "btnSplit", kWindow, {652, 652, 176, 32}, 56, "Split", true,
                                                 Color::RGB(128, 255, 128), Color::RGB(0, 128, 0));
    split.Pressed = [this](DesktopCustomButton& sender) { btnSplit_Pressed(sender); };
    // Cancel is created disabled. Split ends at x 828 (652 + 176), 12 px before Cancel, and Cancel
    // ends at 940, the group boxes' right edge (20 + 920).
    DesktopCustomButton& cancel = AddCustomButton(w, "btnCancel", kWindow, {840, 652, 100, 32}, 57, "Cancel", false,
                                                  Color::RGB(255, 145, 145), Color::RGB(255, 0, 0));
    cancel.Pressed = [this](DesktopCustomButton& sender) { btnCancel_Pressed(sender); };

    // The Browse buttons of the output-folder and input rows.
    DesktopCustomButton& browseOutputDir = AddCustomButton(w, "btnBrowseOutputDir", kWindow, {750, 57, 190, 28}, 58,
                                                           "Browse...", true, kBrowseFace, kBrowseBorder);
    browseOutputDir.Pressed = [this](DesktopCustomButton& sender) { btnBrowseOutputDir_Pressed(sender); };
    DesktopCustomButton& browseInput = AddCustomButton(w, "btnBrowseInput", kWindow, {750, 17, 190, 28}, 59,
                                                       "Browse...", true, kBrowseFace, kBrowseBorder);
    browseInput.Pressed = [this](DesktopCustomButton& sender) { btnBrowseInput_Pressed(sender); };
}
