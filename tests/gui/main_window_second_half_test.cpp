// The main window's controls below the keyword field: the keyword group's
// last row, the chapter and combine groups, the status line, progress bar,
// log, refresh timer and the drawn buttons; and the window's accessors.
// The window is checked as its creation leaves it, before it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControlChecks.h"
#include "GuiTestSupport.h"
#include "ui/main/winMain.h"
#include "winMainTestAccess.h"

namespace {

// Marks a row whose parent is the window itself, in place of a group name.
constexpr const char* W = nullptr;
// The window's background. The picture test and the readability checks expect it wherever no
// control paints.
const QColor kPaleYellow(0xFF, 0xFF, 0xB9);

// The design of one control as its creation should leave it. Positions are in the window's content
// coordinates, even for controls inside a group.
struct Row {
    const char* name;
    Kind kind;
    const char* parent;  // nullptr: the window
    int left, top, width, height;
    bool lockTop, lockRight, lockBottom;  // every control keeps its left edge
    int tabIndex;
    const char* text;  // caption or text; nullptr for popups and the bar
    double fontSize;   // 0: the desktop's own size
    bool bold;
    bool ownVisible;
    // Differs from ownVisible when a parent is hidden. lblChapterRule is visible itself
    // (ownVisible true), but grpSplitByChapter is not, so it is not shown.
    bool shown;  // visible on the window right after building
    bool enabled;
};

// Controls 31 to 57 in creation order (the timer, 53, has a table of its own).
const Row kRows[] = {
    {"lblKeywordMode", Kind::Label, "grpSplitByKeyword", 40, 320, 140, 22, true, false, false, 32, "Match Mode:", 12,
     true, true, false, true},
    {"popKeywordMode", Kind::Popup, "grpSplitByKeyword", 200, 316, 220, 28, true, false, false, 33, nullptr, 12, false,
     true, false, true},
    {"grpSplitByChapter", Kind::Group, W, 20, 220, 920, 200, true, false, false, 34, "Split By Chapter Options", 12,
     true, false, false, true},
    {"lblChapterRule", Kind::Label, "grpSplitByChapter", 40, 250, 200, 22, true, false, false, 35,
     "Chapter Detection:", 12, true, true, false, true},
    {"popChapterRule", Kind::Popup, "grpSplitByChapter", 250, 246, 320, 28, true, false, false, 36, nullptr, 12, false,
     true, false, true},
    {"lblChapterRegex", Kind::Label, "grpSplitByChapter", 40, 290, 160, 22, true, false, false, 37,
     "Regex Pattern:", 12, true, false, false, true},
    {"txtChapterRegex", Kind::TextField, "grpSplitByChapter", 210, 288, 360, 26, true, false, false, 38, "", 12, false,
     false, false, true},
    {"chkChapterKeepHeader", Kind::Check, "grpSplitByChapter", 250, 330, 280, 22, true, false, false, 39,
     "Keep chapter header in chunk", 12, true, true, false, true},
    {"grpCombine", Kind::Group, W, 20, 420, 920, 215, true, false, false, 40, "Combine Back Options", 12, true, true,
     true, true},
    {"chkEnableCombine", Kind::Check, "grpCombine", 40, 450, 260, 22, true, false, false, 41,
     "Enable Combine Back Mode", 12, true, true, true, true},
    {"lblCombineInputDir", Kind::Label, "grpCombine", 40, 480, 170, 22, true, false, false, 42,
     "Split Files Folder:", 12, true, true, true, true},
    {"txtCombineInputDir", Kind::TextField, "grpCombine", 220, 478, 430, 26, true, false, false, 43, "", 12, false,
     true, true, true},
    {"lblCombineOutputFile", Kind::Label, "grpCombine", 40, 520, 200, 22, true, false, false, 45,
     "Combined Output File:", 12, true, true, true, true},
    {"txtCombineOutputFile", Kind::TextField, "grpCombine", 250, 518, 400, 26, true, false, false, 46, "", 12, false,
     true, true, true},
    {"chkCombineSortNumeric", Kind::Check, "grpCombine", 40, 560, 320, 22, true, false, false, 48,
     "Sort by numeric sequence if present", 12, true, true, true, true},
    {"chkCombineAddSeparator", Kind::Check, "grpCombine", 380, 560, 280, 22, true, false, false, 49,
     "Insert blank line between files", 12, true, true, true, true},
    {"lblCombineHint", Kind::Label, "grpCombine", 40, 590, 520, 40, true, false, false, 50,
     "Combines .txt files in a folder into one output file.", 0, false, true, true, true},
    {"btnBrowseCombineInputDir", Kind::Button, "grpCombine", 670, 476, 210, 28, true, false, false, 52, "Browse...", 14,
     true, true, true, true},
    {"btnBrowseCombineOutputFile", Kind::Button, "grpCombine", 670, 514, 210, 28, true, false, false, 53, "Browse...",
     14, true, true, true, true},
    {"lblProgress", Kind::Label, W, 20, 640, 300, 22, false, false, false, 51, "Ready", 12, true, true, true, true},
    {"prgProgress", Kind::Progress, W, 20, 660, 620, 22, true, false, false, 52, nullptr, 0, false, true, true, true},
    {"logStatus", Kind::TextArea, W, 952, 20, 488, 664, true, true, true, 55, "", 0, false, true, true, true},
    {"btnSplit", Kind::Button, W, 652, 652, 176, 32, true, false, false, 56, "Split", 14, true, true, true, true},
    {"btnCancel", Kind::Button, W, 840, 652, 100, 32, true, false, false, 57, "Cancel", 14, true, true, true, false},
    {"btnBrowseOutputDir", Kind::Button, W, 750, 57, 190, 28, true, false, false, 58, "Browse...", 14, true, true, true,
     true},
    {"btnBrowseInput", Kind::Button, W, 750, 17, 190, 28, true, false, false, 59, "Browse...", 14, true, true, true,
     true},
};

// The drawn buttons' own colours: one face (also pressed, hovered and
// focused) and one border (also the split line).
struct ButtonColors {
    const char* name;
    Color face;
    Color border;
};
// The four Browse buttons share light blue with a blue border. Split is green and Cancel is red.
const ButtonColors kButtonColors[] = {
    {"btnBrowseCombineInputDir", Color::RGB(230, 230, 255), Color::RGB(0, 0, 255)},
    {"btnBrowseCombineOutputFile", Color::RGB(230, 230, 255), Color::RGB(0, 0, 255)},
    {"btnSplit", Color::RGB(128, 255, 128), Color::RGB(0, 128, 0)},
    {"btnCancel", Color::RGB(255, 145, 145), Color::RGB(255, 0, 0)},
    {"btnBrowseOutputDir", Color::RGB(230, 230, 255), Color::RGB(0, 0, 255)},
    {"btnBrowseInput", Color::RGB(230, 230, 255), Color::RGB(0, 0, 255)},
};

// Only text fields, popups and check boxes take the tab. Labels, groups, drawn buttons, the bar
// and the log never do.
bool TakesTab(Kind k) { return k == Kind::TextField || k == Kind::Popup || k == Kind::Check; }

class SecondHalfTest : public WindowFixture<LayoutOnlyMain> {};

// ---------------------------------------------------------------- the table

TEST_F(SecondHalfTest, ControlsTable) {
    // The thirty controls of the window's first half come first. The timer is not among the
    // controls, so 30 plus the 26 rows makes 56.
    ASSERT_EQ(w->Controls().size(), 30u + std::size(kRows));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& r = kRows[i];
        SCOPED_TRACE(r.name);
        // The lookup goes by name, so a control found under the wrong name fails the name checks
        // that follow.
        DesktopUIControl& c = C(r.name);
        QWidget* widget = c.Widget();
        // Creation order puts row i at position 30 + i.
        EXPECT_EQ(w->Controls()[30 + i], &c) << "creation order";
        EXPECT_EQ(c.Name(), r.name);
        EXPECT_EQ(widget->objectName().toStdString(), r.name);
        EXPECT_TRUE(HasClass(&c, r.kind));

        ASSERT_NO_FATAL_FAILURE(ExpectParent(*w, c, r.parent));

        EXPECT_EQ(QRect(c.Left(), c.Top(), c.Width(), c.Height()), QRect(r.left, r.top, r.width, r.height));
        // Maps through every parent group to the content widget. This proves that the design
        // rectangle and the real widget agree, not only the stored values.
        EXPECT_EQ(widget->mapTo(w->Content(), QPoint(0, 0)), QPoint(r.left, r.top));
        EXPECT_EQ(widget->size(), QSize(r.width, r.height));

        // All of these controls keep their left edge, so only the other three locks vary by row.
        EXPECT_TRUE(c.LockLeft());
        EXPECT_EQ(c.LockTop(), r.lockTop);
        EXPECT_EQ(c.LockRight(), r.lockRight);
        EXPECT_EQ(c.LockBottom(), r.lockBottom);

        EXPECT_EQ(c.TabIndex(), r.tabIndex);
        EXPECT_EQ(c.TabStop(), TakesTab(r.kind));
        // The widget's own focus policy must agree with TabStop, not just the stored flag.
        EXPECT_EQ((widget->focusPolicy() & Qt::TabFocus) != 0, TakesTab(r.kind));
        EXPECT_EQ(c.TabPanelIndex(), 0);

        if (r.text != nullptr) {
            EXPECT_EQ(Caption(c, r.kind), r.text);
        }
        if (r.kind == Kind::Popup) {
            ExpectEmptyPopup(c);
        }

        // Font: the desktop's family, bold or regular, at the designed
        // size (or smaller, had the caption not fitted).
        ExpectDesignedFont(c, r.fontSize, r.bold);

        // Colours set in code, and only those.
        ASSERT_NO_FATAL_FAILURE(ExpectColoursSetInCode(c, r.kind));

        ExpectVisibility(*w, c, r.ownVisible, r.shown);
        EXPECT_EQ(c.Enabled(), r.enabled);
        // isEnabledTo follows the parents up to the window, so a control inside a disabled group
        // would fail here.
        EXPECT_EQ(widget->isEnabledTo(w), r.enabled);

        ExpectSharedDesignValues(c);
    }
}

// The face is also used for the pressed, hover and focus states, so these buttons change colour
// only when disabled. The remaining fields are the same for every button.
TEST_F(SecondHalfTest, DrawnButtonsCarryTheirStyle) {
    for (const ButtonColors& b : kButtonColors) {
        SCOPED_TRACE(b.name);
        const CustomButtonStyle& s = w->ControlAs<DesktopCustomButton>(b.name).Style();
        EXPECT_EQ(s.ButtonColor, b.face);
        EXPECT_EQ(s.ButtonDownColor, b.face);
        EXPECT_EQ(s.ButtonHoverColor, b.face);
        EXPECT_EQ(s.FocusColor, b.face);
        EXPECT_EQ(s.BorderColor, b.border);
        EXPECT_EQ(s.SplitLineColor, b.border);
        EXPECT_EQ(s.TextColor, Color::RGB(0, 0, 0));
        EXPECT_EQ(s.DisabledButtonColor, Color::RGB(224, 224, 224));
        EXPECT_EQ(s.DisabledTextColor, Color::RGB(176, 176, 176));
        EXPECT_EQ(s.DisabledBorderColor, Color::RGB(176, 176, 176));
        EXPECT_FALSE(s.HasHoverColor);
        EXPECT_FALSE(s.HasDBBackColor);
        EXPECT_FALSE(s.SeparateDarkModeStyle);
        EXPECT_TRUE(s.UseSystemFocusColor);
        EXPECT_EQ(s.FocusDrawingType, 0);
        EXPECT_FALSE(s.AcceptFocus);
        EXPECT_EQ(s.ButtonType, 0);
        EXPECT_FALSE(s.ToolButton);
        EXPECT_FALSE(s.Value);
        EXPECT_EQ(s.ButtonShape, 0);
        EXPECT_EQ(s.ArcSize, 30.0);
        EXPECT_TRUE(s.HasBorder);
        EXPECT_FALSE(s.DoubleBuffer);
        EXPECT_FALSE(s.AutoWidth);
        EXPECT_EQ(s.MinWidth, 0);
        EXPECT_EQ(s.MaxWidth, 0);
        EXPECT_EQ(s.CaptionAlign, 2);
        EXPECT_EQ(s.CaptionPlacement, 0);
        EXPECT_EQ(s.CaptionDeltaX, 0);
        EXPECT_EQ(s.CaptionDeltaY, 0);
        EXPECT_EQ(s.IconAlign, 2);
        EXPECT_EQ(s.IconDeltaX, 0);
        EXPECT_EQ(s.IconDeltaY, 0);
        EXPECT_EQ(s.AccessibilityLabel, "");
    }
}

// The maximum of 1000 fits an int, so the Qt range matches it one to one.
TEST_F(SecondHalfTest, StatusBarAndLogStartEmpty) {
    auto& bar = w->ControlAs<DesktopProgressBar>("prgProgress");
    EXPECT_FALSE(bar.Indeterminate());
    EXPECT_EQ(bar.MaximumValue(), 1000);
    EXPECT_EQ(bar.Value(), 0.0);
    EXPECT_EQ(bar.maximum(), 1000);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_FALSE(bar.isTextVisible());

    auto& log = w->ControlAs<DesktopTextArea>("logStatus");
    EXPECT_EQ(log.Text(), "");
    EXPECT_TRUE(log.ReadOnly());
    EXPECT_FALSE(log.AllowTabs());
    EXPECT_TRUE(log.HasBorder());
    EXPECT_TRUE(log.HasVerticalScrollbar());
    EXPECT_FALSE(log.HasHorizontalScrollbar());
    EXPECT_EQ(log.lineWrapMode(), QPlainTextEdit::WidgetWidth) << "no horizontal scroll bar: long lines wrap";
}

TEST_F(SecondHalfTest, TheRefreshTimerIsOffWithAPeriodOf100) {
    Timer& t = w->ControlAs<Timer>("tmrUIRefresh");
    EXPECT_EQ(&t, &w->tmrUIRefresh());
    EXPECT_EQ(t.RunMode(), Timer::Off);
    EXPECT_EQ(t.Period(), 100);
    // An empty std::function: nothing is bound, so the timer would do nothing even if it ran.
    EXPECT_FALSE(static_cast<bool>(t.Action));
    EXPECT_EQ(t.Window(), w);
    EXPECT_EQ(t.Name(), "tmrUIRefresh");
    // The timer is reachable through ControlAs and the accessor, but Control finds only on-screen
    // controls.
    EXPECT_EQ(w->Control("tmrUIRefresh"), nullptr) << "no control on screen";
}

// ---------------------------------------------------------------- resizing

TEST_F(SecondHalfTest, EnlargingTheWindowStretchesTheLogAndMovesNothingElse) {
    // Snapshots every control before the resize, in the same order as the comparison loop.
    std::vector<QRect> before;
    for (DesktopUIControl* c : w->Controls()) before.emplace_back(c->Left(), c->Top(), c->Width(), c->Height());
    const int dw = 333, dh = 211;
    w->resize(w->width() + dw, w->height() + dh);
    ProcessEvents();
    // The designed size is 1460 by 700. With dw 333 and dh 211 the window becomes 1793 by 911.
    ASSERT_EQ(w->Width(), 1460 + dw);
    ASSERT_EQ(w->Height(), 700 + dh);
    for (size_t i = 0; i < w->Controls().size(); ++i) {
        DesktopUIControl* c = w->Controls()[i];
        const QRect now(c->Left(), c->Top(), c->Width(), c->Height());
        if (c->Name() == "logStatus") {
            // Only the log is locked on the right and the bottom. It is designed to end at 952 +
            // 488 = 1440 and 20 + 664 = 684, leaving gaps of 20 and 16 to the 1460 by 700 window.
            // It grows by exactly dw and dh, so the gaps stay the same.
            EXPECT_EQ(now, QRect(952, 20, 488 + dw, 664 + dh));
            EXPECT_EQ(w->Width() - (now.x() + now.width()), 20) << "right edge 20 from the window's";
            EXPECT_EQ(w->Height() - (now.y() + now.height()), 16) << "bottom edge 16 from the window's";
        } else {
            EXPECT_EQ(now, before[i]) << c->Name();
        }
    }
}

// ---------------------------------------------------------------- captions

TEST_F(SecondHalfTest, NoCaptionIsClipped) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        ExpectCaptionFits(C(r.name), r.kind);
    }
    // The Split button also says "Combine" in combine mode.
    auto& split = w->ControlAs<DesktopCustomButton>("btnSplit");
    // "Combine" must fit the button as designed, without widening the button.
    split.SetCaption("Combine");
    ExpectCaptionFits(split, Kind::Button);
    EXPECT_EQ(QRect(split.Left(), split.Top(), split.Width(), split.Height()), QRect(652, 652, 176, 32));
}

// Texts that change as the program runs keep the designed 12 px: the status
// line elides a long status, a field scrolls a long name or path.
TEST_F(SecondHalfTest, LongStatusNameAndPathKeepTheirDesignedSize) {
    // Strings longer than their controls, to test how long text is handled.
    const std::string status = "Writing The Complete Annotated Collected Works of Somebody Volume Two - 11794.txt";
    const std::string name = "The Complete Annotated Collected Works of Somebody Volume Two";
    const std::string path = "/home/someone/Documents/Books/Collected Works/" + name + "/" + name + ".txt";
    const struct {
        const char* name;
        std::string text;
        bool elided;
    } cases[] = {
        {"lblProgress", status, true},
        {"txtBaseName", name, false},
        {"txtInputFilePath", path, false},
        {"txtCombineOutputFile", path, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopUIControl& control = C(c.name);
        // A label takes the elided path. Every other case is a text field, and a failed reference
        // cast there would throw.
        if (auto* label = dynamic_cast<DesktopLabel*>(&control)) {
            label->SetText(c.text);
            EXPECT_EQ(label->Text(), c.text);
            ExpectCaptionFits(control, Kind::Label);
        } else {
            auto& field = dynamic_cast<DesktopTextField&>(control);
            field.SetText(c.text);
            EXPECT_EQ(field.Text(), c.text);
        }
        // Unlike a drawn button, which shrinks its font, these controls keep 12 px.
        EXPECT_EQ(control.Widget()->font().pixelSize(), 12);
        EXPECT_EQ(control.CaptionElided(), c.elided);
        // Only an elided label carries the full text as a tooltip. A field keeps no tooltip.
        EXPECT_EQ(control.Widget()->toolTip().toStdString(), c.elided ? c.text : "");
    }
}

void ExpectReadable(winMain& w) { ExpectRowsReadable(w, kRows, kPaleYellow); }

TEST_F(SecondHalfTest, ReadableOnALightDesktop) { ExpectReadable(*w); }

// The palette is set before the window is built, so the window picks it up at creation. It is
// restored afterwards so that later tests see the usual desktop.
TEST(SecondHalfTheme, ReadableOnADarkDesktop) {
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    winMain* w = DesktopWindow::Create<LayoutOnlyMain>();
    ProcessEvents();
    ExpectReadable(*w);
    delete w;
    QApplication::setPalette(saved);
}

TEST(SecondHalfLocale, TheSameWindowInAnyLocale) {
    const QLocale saved;
    // Each locale becomes the default before a fresh window is built, so the layout and the
    // captions are read under it. The saved default is put back after the loop.
    for (const char* name : {"de_DE", "tr_TR", "ar_EG", "zh_CN", "C"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        winMain* w = DesktopWindow::Create<LayoutOnlyMain>();
        ProcessEvents();
        for (const Row& r : kRows) {
            SCOPED_TRACE(r.name);
            DesktopUIControl& c = *w->Control(r.name);
            EXPECT_EQ(QRect(c.Left(), c.Top(), c.Width(), c.Height()), QRect(r.left, r.top, r.width, r.height));
            if (r.text != nullptr) {
                EXPECT_EQ(Caption(c, r.kind), r.text);
            }
            ExpectCaptionFits(c, r.kind);
        }
        delete w;
    }
    QLocale::setDefault(saved);
}

// ---------------------------------------------------------------- picture

// The window as drawn offscreen: the drawn buttons in their colours, the
// white log on the pale window. The picture is kept in the build folder.
TEST_F(SecondHalfTest, ThePictureShowsTheButtonsAndTheLog) {
    const QImage picture = w->Content()->grab().toImage();
    // Dividing by the device pixel ratio compares logical sizes, whatever the screen's scale.
    ASSERT_EQ(picture.size() / picture.devicePixelRatio(), QSize(1460, 700));
    picture.save(QStringLiteral(PARCELOR_BINARY_DIR "/main_window.png"));
    const qreal ratio = picture.devicePixelRatio();
    // Spots are given in logical coordinates and scaled to the image's device pixels.
    const auto at = [&](int x, int y) { return picture.pixelColor(QPoint(x, y) * ratio); };
    struct Spot {
        const char* what;
        int x, y;
        QColor colour;
    };
    // Split spans 652 to 828 and 652 to 684, so (672, 668) is on its face and (652, 668) is on its
    // left border at mid-height. (652, 652) lies outside Split's rounded corner, so the window
    // shows there. The groups end at 940 and the log starts at 952, so x 946 falls between them.
    const Spot spots[] = {
        {"Split face", 672, 668, QColor(128, 255, 128)},
        {"Split border", 652, 668, QColor(0, 128, 0)},
        {"Cancel, disabled", 860, 668, QColor(224, 224, 224)},
        {"Cancel border, disabled", 840, 668, QColor(176, 176, 176)},
        {"input Browse face", 770, 31, QColor(230, 230, 255)},
        {"input Browse border, top edge", 845, 17, QColor(0, 0, 255)},
        {"folder Browse face", 690, 490, QColor(230, 230, 255)},
        {"log", 1200, 400, QColor(Qt::white)},
        {"window between the groups and the log", 946, 300, kPaleYellow},
        {"window left of Split's rounded corner", 652, 652, kPaleYellow},
    };
    for (const Spot& s : spots) EXPECT_EQ(at(s.x, s.y).name(), s.colour.name()) << s.what;

    // Half way: the bar's left part is filled, its right part not.
    w->prgProgress().SetValue(500);
    const QImage half = w->Content()->grab().toImage();
    const auto halfAt = [&](int x, int y) { return half.pixelColor(QPoint(x, y) * ratio); };
    EXPECT_NE(halfAt(100, 671), halfAt(560, 671));
    EXPECT_EQ(halfAt(560, 671), at(560, 671)) << "the empty part as before";
}

// ---------------------------------------------------------------- handlers

TEST_F(SecondHalfTest, EightControlsHaveTheirHandlersAndNoOtherHas) {
    // Eight handlers in all: popChapterRule, chkEnableCombine and the six drawn buttons.
    EXPECT_TRUE(static_cast<bool>(w->ControlAs<DesktopPopupMenu>("popChapterRule").SelectionChanged));
    EXPECT_FALSE(static_cast<bool>(w->ControlAs<DesktopPopupMenu>("popKeywordMode").SelectionChanged));
    EXPECT_TRUE(static_cast<bool>(w->ControlAs<DesktopCheckBox>("chkEnableCombine").ValueChanged));
    for (const char* name : {"chkChapterKeepHeader", "chkCombineSortNumeric", "chkCombineAddSeparator"})
        EXPECT_FALSE(static_cast<bool>(w->ControlAs<DesktopCheckBox>(name).ValueChanged)) << name;
    for (const ButtonColors& b : kButtonColors)
        EXPECT_TRUE(static_cast<bool>(w->ControlAs<DesktopCustomButton>(b.name).Pressed)) << b.name;
}

// ---------------------------------------------------------------- accessors

// Each accessor with the name it finds and the control it should return.
struct Accessor {
    // The control's name, as Control and TimerNamed look it up.
    const char* name;
    // Returns the object's most-derived address, so it compares equal whatever base the accessor's
    // return type is.
    std::function<const void*(const winMain&)> get;
};
// The whole object's address, whichever base the accessor returns.
#define ACCESSOR(n)                                                            \
    {                                                                          \
#n, [](const winMain& w) { return dynamic_cast<const void*>(&w.n()); } \
    }
// One entry per accessor: the 56 controls and the timer, 57 in all.
const Accessor kAccessors[] = {
    ACCESSOR(lblInputFilePath),
    ACCESSOR(txtInputFilePath),
    ACCESSOR(lblOutputDir),
    ACCESSOR(txtOutputDir),
    ACCESSOR(lblBaseName),
    ACCESSOR(txtBaseName),
    ACCESSOR(lblBaseHint),
    ACCESSOR(lblStartSeq),
    ACCESSOR(txtStartSeq),
    ACCESSOR(lblOutputNaming),
    ACCESSOR(popOutputNaming),
    ACCESSOR(lblSplitMethod),
    ACCESSOR(popSplitMethod),
    ACCESSOR(grpSplitBySize),
    ACCESSOR(lblTargetSize),
    ACCESSOR(txtTargetSizeKB),
    ACCESSOR(lblKB),
    ACCESSOR(grpBoundary),
    ACCESSOR(radNearestSentence),
    ACCESSOR(radNearestParagraph1),
    ACCESSOR(radNearestParagraph2),
    ACCESSOR(grpSplitByParagraph),
    ACCESSOR(lblParaMode),
    ACCESSOR(popParaMode),
    ACCESSOR(lblParaMaxSize),
    ACCESSOR(txtParaMaxSizeKB),
    ACCESSOR(grpSplitByKeyword),
    ACCESSOR(lblKeyword),
    ACCESSOR(txtKeyword),
    ACCESSOR(chkKeywordKeepDelimiter),
    ACCESSOR(lblKeywordMode),
    ACCESSOR(popKeywordMode),
    ACCESSOR(grpSplitByChapter),
    ACCESSOR(lblChapterRule),
    ACCESSOR(popChapterRule),
    ACCESSOR(lblChapterRegex),
    ACCESSOR(txtChapterRegex),
    ACCESSOR(chkChapterKeepHeader),
    ACCESSOR(grpCombine),
    ACCESSOR(chkEnableCombine),
    ACCESSOR(lblCombineInputDir),
    ACCESSOR(txtCombineInputDir),
    ACCESSOR(lblCombineOutputFile),
    ACCESSOR(txtCombineOutputFile),
    ACCESSOR(chkCombineSortNumeric),
    ACCESSOR(chkCombineAddSeparator),
    ACCESSOR(lblCombineHint),
    ACCESSOR(btnBrowseCombineInputDir),
    ACCESSOR(btnBrowseCombineOutputFile),
    ACCESSOR(lblProgress),
    ACCESSOR(prgProgress),
    ACCESSOR(logStatus),
    ACCESSOR(tmrUIRefresh),
    ACCESSOR(btnSplit),
    ACCESSOR(btnCancel),
    ACCESSOR(btnBrowseOutputDir),
    ACCESSOR(btnBrowseInput),
};
#undef ACCESSOR

TEST_F(SecondHalfTest, EveryAccessorReturnsItsControl) {
    // Guards against an accessor being added to the window without a row here.
    ASSERT_EQ(std::size(kAccessors), 57u);
    for (const Accessor& a : kAccessors) {
        SCOPED_TRACE(a.name);
        // The timer is not among the controls, so a miss on Control falls back to TimerNamed.
        // dynamic_cast to const void* brings both to the full object's address.
        const void* expected = w->Control(a.name) ? dynamic_cast<const void*>(w->Control(a.name))
                                                  : dynamic_cast<const void*>(w->TimerNamed(a.name));
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(a.get(*w), expected);
        // A second call must find the same object, not a new one.
        EXPECT_EQ(a.get(*w), expected) << "the same control on every call";
    }
    // A value written through one call is read back through the next.
    w->txtBaseName().SetText("Book");
    EXPECT_EQ(w->txtBaseName().Text(), "Book");
}

TEST(MainWindowAccess, AnAccessorRefusesAMissingControlOrOneOfAnotherClass) {
    // A window whose log was swapped for a control of another class: the
    // accessor finds the change and refuses the cast.
    class Swapped : public winMain {
    protected:
        // Taking "logStatus" first makes the base step throw when it reaches the log. The step
        // stops there, so controls created before the log exist and later ones do not.
        void CreateControls() override {
            _AddControl(std::make_unique<DesktopLabel>(), "logStatus");
            try {
                winMain::CreateControls();
            } catch (const std::exception&) {
            }
        }
        // Overridden to do nothing, so the window's opening handler does not run.
        void Event_Opening() override {}
    };
    Swapped* w = DesktopWindow::Create<Swapped>();
    // The control exists but is a label, so the accessor's cast fails.
    EXPECT_THROW(w->logStatus(), RuntimeException);
    // btnSplit comes after the log, which is where the step stopped.
    EXPECT_THROW(w->btnSplit(), RuntimeException) << "never created";
    // lblProgress was created before the log, so its accessor works.
    EXPECT_NO_THROW(w->lblProgress());
    delete w;
}

// ---------------------------------------------------------------- failures

// A window with a control already standing under one of the names the
// creation step will add: the window refuses that control, which is a
// failure in the middle of the step. The failure is kept, so that the
// window can be examined.
class FailingWindow : public winMain {
public:
    // Create takes no arguments, so the name to take is passed through a static. Each test clears
    // it once done.
    static inline std::string takenName;
    // The message of the exception that stopped creation, or empty if creation completed.
    std::string failure;

protected:
    // The taken name is added before the base step runs. The step then fails when it reaches the
    // same name, and its exception is kept rather than left to escape Create.
    void CreateControls() override {
        _AddControl(std::make_unique<DesktopLabel>(), takenName);
        try {
            winMain::CreateControls();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    void Event_Opening() override {}
};

TEST(MainWindowCreation, AFailureStopsTheStepWithTheControlsBeforeItComplete) {
    struct Case {
        // The name already taken, which makes the step stop right there.
        const char* taken;  // the control whose creation fails
        // The last control of the step that exists. lastComplete may be the timer, which only
        // TimerNamed finds.
        const char* lastComplete;
        const char* firstMissing;
    };
    const Case cases[] = {
        {"btnSplit", "tmrUIRefresh", "btnCancel"},
        {"popChapterRule", "lblChapterRule", "lblChapterRegex"},
        // A failure among the first thirty: the second step never runs.
        {"txtKeyword", "lblKeyword", "lblKeywordMode"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.taken);
        FailingWindow::takenName = k.taken;
        auto* w = DesktopWindow::Create<FailingWindow>();
        // The message names the control that could not be added.
        EXPECT_EQ(w->failure, std::string("The window already has a control named ") + k.taken + ".");
        // The stand-in is the only control under that name.
        EXPECT_NE(dynamic_cast<DesktopLabel*>(w->Control(k.taken)), nullptr);
        EXPECT_TRUE(w->Control(k.lastComplete) != nullptr || w->TimerNamed(k.lastComplete) != nullptr);
        EXPECT_EQ(w->Control(k.firstMissing), nullptr);
        EXPECT_EQ(w->TimerNamed(k.firstMissing), nullptr);
        // The taken name was added first, so the last entry in Controls is the last one the step
        // created. When the last control to complete is the timer, which is not in Controls, that
        // entry is logStatus, the control created before it.
        EXPECT_EQ(w->Controls().back()->Name(),
                  w->Control(k.lastComplete) ? std::string(k.lastComplete) : std::string("logStatus"))
            << "nothing after the failure";
        delete w;
    }
    FailingWindow::takenName.clear();
}

TEST(MainWindowCreation, ControlsBeforeAFailureKeepTheirValuesAndHandlers) {
    // btnBrowseOutputDir follows btnCancel, the timer and the log. Those three should be complete,
    // with their values and handlers set, while btnBrowseInput after it is missing.
    FailingWindow::takenName = "btnBrowseOutputDir";
    auto* w = DesktopWindow::Create<FailingWindow>();
    EXPECT_FALSE(w->failure.empty());
    EXPECT_EQ(w->btnCancel().Caption(), "Cancel");
    EXPECT_FALSE(w->btnCancel().Enabled());
    EXPECT_TRUE(static_cast<bool>(w->btnCancel().Pressed));
    EXPECT_EQ(w->tmrUIRefresh().Period(), 100);
    // The log's background is set in code to white, the same colour the picture test finds at
    // (1200, 400).
    EXPECT_EQ(w->logStatus().BackgroundColor()->Value().ToHex(), 0xFFFFFFu);
    EXPECT_EQ(w->Control("btnBrowseInput"), nullptr);
    delete w;
    FailingWindow::takenName.clear();
}

}  // namespace
