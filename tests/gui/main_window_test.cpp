/*
 * Checks the main window that winMain builds against a fixed design: its frame size, size limits,
 * placement and pale yellow background, then the first thirty controls row by row from kRows.
 * Further tests cover nesting in group boxes, the Tab focus order, positions that stay put when
 * the window grows, captions that fit, and text contrast on light and dark palettes. The helpers
 * from ControlChecks and GuiTestSupport do the per-control comparisons, while kRows and
 * kFocusOrder hold the expected values. The theme tests build their own window and put the
 * application palette back afterwards, since that palette is shared by every window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <string>
#include <vector>

#include "ControlChecks.h"
#include "GuiTestSupport.h"
#include "app/MainMenuBar.h"
#include "platform/desktop/DesktopControls.h"
#include "ui/main/winMain.h"
#include "winMainTestAccess.h"

namespace {

// One expected control: class, parent group by name, geometry in content-area coordinates, left
// lock, TabIndex, caption, its own Visible flag, and whether it really shows after building. The
// two flags differ only for children of hidden groups. For example, lblParaMode has ownVisible
// true but shown false because grpSplitByParagraph starts hidden.
struct Row {
    const char* name;
    Kind kind;
    const char* parent;  // nullptr: the window
    int left, top, width, height;
    bool lockLeft;
    int tabIndex;
    const char* text;  // label text, field text, caption; nullptr for popups
    bool ownVisible;
    bool shown;  // visible on the window right after building
};

// Shorthand so that rows whose parent is the window read as W.
constexpr const char* W = nullptr;

// Controls 1 to 30 in creation order.
const Row kRows[] = {
    {"lblInputFilePath", Kind::Label, W, 20, 20, 140, 22, true, 0, "Input File:", true, true},
    {"txtInputFilePath", Kind::TextField, W, 170, 18, 560, 26, true, 1, "", true, true},
    {"lblOutputDir", Kind::Label, W, 20, 60, 140, 22, true, 3, "Output Folder:", true, true},
    {"txtOutputDir", Kind::TextField, W, 170, 58, 560, 26, true, 4, "", true, true},
    {"lblBaseName", Kind::Label, W, 20, 100, 140, 22, true, 6, "Base File Name:", true, true},
    {"txtBaseName", Kind::TextField, W, 170, 98, 300, 26, true, 7, "", true, true},
    {"lblBaseHint", Kind::Label, W, 490, 100, 260, 22, false, 8, "(Defaults to Input File Name)", true, true},
    {"lblStartSeq", Kind::Label, W, 20, 140, 140, 22, true, 9, "Start Sequence #:", true, true},
    {"txtStartSeq", Kind::TextField, W, 170, 138, 80, 26, true, 10, "1", true, true},
    {"lblOutputNaming", Kind::Label, W, 270, 140, 140, 22, false, 11, "Output Naming:", true, true},
    {"popOutputNaming", Kind::Popup, W, 422, 136, 250, 28, false, 12, nullptr, true, true},
    {"lblSplitMethod", Kind::Label, W, 20, 180, 140, 22, true, 13, "Split Method:", true, true},
    {"popSplitMethod", Kind::Popup, W, 170, 176, 250, 28, true, 14, nullptr, true, true},
    {"grpSplitBySize", Kind::Group, W, 20, 220, 920, 200, true, 15, "Split By Size Options", true, true},
    {"lblTargetSize", Kind::Label, "grpSplitBySize", 40, 260, 180, 22, false, 16, "Target Split Size:", true, true},
    {"txtTargetSizeKB", Kind::TextField, "grpSplitBySize", 220, 258, 80, 26, false, 17, "15", true, true},
    {"lblKB", Kind::Label, "grpSplitBySize", 310, 260, 140, 22, false, 18, "(kilobytes)", true, true},
    {"grpBoundary", Kind::Group, "grpSplitBySize", 40, 300, 840, 110, false, 19, "Split Boundary", true, true},
    {"radNearestSentence", Kind::Radio, "grpBoundary", 60, 340, 200, 22, false, 20, "Nearest Sentence", true, true},
    {"radNearestParagraph1", Kind::Radio, "grpBoundary", 280, 340, 320, 22, false, 21,
     "Nearest Paragraph (One or more newlines)", true, true},
    {"radNearestParagraph2", Kind::Radio, "grpBoundary", 60, 370, 360, 22, false, 22,
     "Nearest Paragraph (Two or more newlines)", true, true},
    {"grpSplitByParagraph", Kind::Group, W, 20, 220, 920, 200, true, 23, "Split By Paragraph Options", false, false},
    {"lblParaMode", Kind::Label, "grpSplitByParagraph", 40, 260, 170, 22, true, 24, "Paragraph Breaks:", true, false},
    {"popParaMode", Kind::Popup, "grpSplitByParagraph", 220, 256, 260, 28, false, 25, nullptr, true, false},
    {"lblParaMaxSize", Kind::Label, "grpSplitByParagraph", 40, 300, 260, 22, true, 26,
     "Max Chunk Size (KB, optional):", true, false},
    {"txtParaMaxSizeKB", Kind::TextField, "grpSplitByParagraph", 310, 298, 120, 26, true, 27, "", true, false},
    {"grpSplitByKeyword", Kind::Group, W, 20, 220, 920, 200, true, 28, "Split By Keyword Options", false, false},
    {"lblKeyword", Kind::Label, "grpSplitByKeyword", 40, 250, 120, 22, true, 29, "Keyword:", true, false},
    {"txtKeyword", Kind::TextField, "grpSplitByKeyword", 200, 248, 420, 26, true, 30, "", true, false},
    {"chkKeywordKeepDelimiter", Kind::Check, "grpSplitByKeyword", 200, 280, 380, 22, true, 31,
     "Keep keyword as first line of next chunk", true, false},
};

// Every control of the window that Tab stops at, in TabIndex order.
const std::vector<std::string> kFocusOrder = {
    "txtInputFilePath",
    "txtOutputDir",
    "txtBaseName",
    "txtStartSeq",
    "popOutputNaming",
    "popSplitMethod",
    "txtTargetSizeKB",
    "radNearestSentence",
    "radNearestParagraph1",
    "radNearestParagraph2",
    "popParaMode",
    "txtParaMaxSizeKB",
    "txtKeyword",
    "chkKeywordKeepDelimiter",
    "popKeywordMode",
    "popChapterRule",
    "txtChapterRegex",
    "chkChapterKeepHeader",
    "chkEnableCombine",
    "txtCombineInputDir",
    "txtCombineOutputFile",
    "chkCombineSortNumeric",
    "chkCombineAddSeparator",
};

// The background expected on the window, its content area and every control; FrameValues also
// checks BackgroundColor against the same value as 0xFFFFB9.
const QColor kPaleYellow(0xFF, 0xFF, 0xB9);

// Text fields and popups use the regular weight; labels, groups, radio buttons and check boxes use
// bold.
bool IsBold(Kind k) { return k != Kind::TextField && k != Kind::Popup; }
// Labels and groups are never Tab stops; every other kind in kRows must be a TabStop and carry
// Qt::TabFocus.
bool TakesFocus(Kind k) { return k != Kind::Label && k != Kind::Group; }

class MainWindowTest : public WindowFixture<LayoutOnlyMain> {};

// ---------------------------------------------------------------- frame

TEST_F(MainWindowTest, FrameValues) {
    // The title is read through both the framework and Qt, so the two must agree.
    EXPECT_EQ(w->Title(), "Parcelor");
    EXPECT_EQ(w->windowTitle().toStdString(), "Parcelor");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->Width(), 1460);
    EXPECT_EQ(w->Height(), 700);
    // Width and Height measure the content area only, which is why they equal the content widget's
    // size and leave out the menu bar.
    EXPECT_EQ(w->Content()->size(), QSize(1460, 700));
    // The minimum equals the designed size, so the window cannot shrink below it.
    EXPECT_EQ(w->MinimumWidth(), 1460);
    EXPECT_EQ(w->MinimumHeight(), 700);
    EXPECT_EQ(w->MaximumWidth(), 32000);
    EXPECT_EQ(w->MaximumHeight(), 32000);
    EXPECT_TRUE(w->Resizeable());
    EXPECT_EQ(w->DefaultLocation(), DesktopWindow::MainScreen);
    ASSERT_TRUE(w->HasBackgroundColor());
    // ToHex packs the colour as 0xRRGGBB.
    EXPECT_EQ(w->BackgroundColor()->Value().ToHex(), 0xFFFFB9u);
    EXPECT_EQ(w->palette().color(QPalette::Window), kPaleYellow);
    EXPECT_EQ(w->Content()->palette().color(QPalette::Window), kPaleYellow);
    // Without autoFillBackground the content widget would not paint its Window colour, and the
    // pale yellow would not show behind the controls.
    EXPECT_TRUE(w->Content()->autoFillBackground());
    // Every window uses the one shared menu bar, not a copy of its own.
    EXPECT_EQ(w->MenuBar(), &MainMenuBar::Instance());
    // The content area lies below the menu bar.
    ASSERT_NE(w->menuWidget(), nullptr);
    // QRect::bottom() is top + height - 1, so the first free row below the menu bar is bottom() +
    // 1.
    EXPECT_GE(w->Content()->y(), w->menuWidget()->geometry().bottom() + 1);
    // The mask keeps only the window-type bits, so hint flags do not affect the comparison; the
    // window must be a plain top-level Window, not a dialog or tool window.
    EXPECT_EQ(w->windowFlags() & Qt::WindowType_Mask, Qt::Window);
}

TEST_F(MainWindowTest, CannotShrinkBelowTheDesignedSize) {
    // A request below the minimum is clamped back to 1460 x 700 of content.
    w->resize(300, 200);
    ProcessEvents();
    EXPECT_EQ(w->Width(), 1460);
    EXPECT_EQ(w->Height(), 700);
    // The menu bar's height is added because Height counts only the content area; a frame of 900 +
    // bar height leaves 900 for the content.
    w->resize(1700, 900 + w->menuWidget()->height());
    ProcessEvents();
    EXPECT_EQ(w->Width(), 1700);
    EXPECT_EQ(w->Height(), 900);
    // Enlarging the window leaves the content area's maximum at the 32000 limit.
    EXPECT_EQ(w->Content()->maximumSize(), QSize(32000, 32000));
}

TEST_F(MainWindowTest, OpensCentredOnTheMainScreen) {
    // availableGeometry leaves out panels and taskbars, so the window is centred in the usable
    // area.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->pos(), CentredTopLeft(w->size(), available));
}

TEST(CentredTopLeft, CentresAndKeepsTheCornerOnScreen) {
    // With a size of 1460 x 740 on 1920 x 1080: (1920 - 1460) / 2 = 230 and (1080 - 740) / 2 =
    // 170.
    EXPECT_EQ(CentredTopLeft(QSize(1460, 740), QRect(0, 0, 1920, 1080)), QPoint(230, 170));
    // The screen's origin is added: 100 + 230 = 330 and 30 + (1050 - 740) / 2 = 185.
    EXPECT_EQ(CentredTopLeft(QSize(1460, 740), QRect(100, 30, 1920, 1050)), QPoint(330, 185));
    // A window larger than the screen would get a negative corner, (800 - 1460) / 2 = -330, so it
    // is held at the screen's top-left.
    EXPECT_EQ(CentredTopLeft(QSize(1460, 740), QRect(0, 0, 800, 600)), QPoint(0, 0));
}

// ---------------------------------------------------------------- the thirty controls

TEST_F(MainWindowTest, ControlsTable) {
    // The first thirty of the window's 56 controls on screen (its timer is
    // kept apart from them).
    ASSERT_EQ(w->Controls().size(), 56u);
    // Row i must match Controls()[i], so kRows has to stay in creation order.
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& r = kRows[i];
        SCOPED_TRACE(r.name);
        DesktopUIControl& c = C(r.name);
        QWidget* widget = c.Widget();
        // The same object must be found both by name and by position.
        EXPECT_EQ(w->Controls()[i], &c) << "creation order";
        EXPECT_EQ(c.Name(), r.name);
        EXPECT_EQ(widget->objectName().toStdString(), r.name);
        EXPECT_TRUE(HasClass(&c, r.kind));

        // Parent group.
        ASSERT_NO_FATAL_FAILURE(ExpectParent(*w, c, r.parent));

        // Geometry, in window coordinates of the content area.
        EXPECT_EQ(c.Left(), r.left);
        EXPECT_EQ(c.Top(), r.top);
        EXPECT_EQ(c.Width(), r.width);
        EXPECT_EQ(c.Height(), r.height);
        // mapTo measures from the content area even when the widget's Qt parent is a group. So
        // Left and Top are window coordinates, not coordinates inside the group; for example,
        // lblTargetSize sits at 40,260 although grpSplitBySize starts at 20,220.
        EXPECT_EQ(widget->mapTo(w->Content(), QPoint(0, 0)), QPoint(r.left, r.top));
        EXPECT_EQ(widget->size(), QSize(r.width, r.height));

        // Locks.
        EXPECT_EQ(c.LockLeft(), r.lockLeft);
        // Only top and, where set, left locks hold. With right and bottom unlocked, no control
        // moves or stretches when the window grows, as
        // EnlargingTheWindowMovesAndStretchesNoneOfTheThirty checks.
        EXPECT_TRUE(c.LockTop());
        EXPECT_FALSE(c.LockRight());
        EXPECT_FALSE(c.LockBottom());

        // Focus.
        EXPECT_EQ(c.TabIndex(), r.tabIndex);
        // The framework's TabStop and Qt's focus policy must agree, or Tab would stop where the
        // design says it should not.
        EXPECT_EQ(c.TabStop(), TakesFocus(r.kind));
        EXPECT_EQ((widget->focusPolicy() & Qt::TabFocus) != 0, TakesFocus(r.kind));
        EXPECT_EQ(c.TabPanelIndex(), 0);

        // Caption or text.
        if (r.text != nullptr) {
            // Popups have no caption in the table, so they are checked for being empty instead.
            EXPECT_EQ(Caption(c, r.kind), r.text);
        } else {
            ExpectEmptyPopup(c);
        }

        // Font: "System" 12, bold or regular; the widget's font is the
        // desktop's family at 12 pixels or less.
        ExpectDesignedFont(c, 12, IsBold(r.kind));

        // Colours set in code, and only those.
        ASSERT_NO_FATAL_FAILURE(ExpectColoursSetInCode(c, r.kind));
        const QPalette& pal = widget->palette();
        if (r.kind == Kind::Label) {
            // Label text must stay black even while the window is inactive, since that palette
            // group is also checked.
            EXPECT_EQ(pal.color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::black));
        }
        // Every control stands on the pale yellow window.
        EXPECT_EQ(pal.color(QPalette::Window), kPaleYellow);

        // Visibility: the control's own, and on the window.
        ExpectVisibility(*w, c, r.ownVisible, r.shown);
        // isVisible is true only when every ancestor is shown, so children of a hidden group give
        // false even though their own Visible is true.
        EXPECT_EQ(widget->isVisible(), r.shown);

        // Values every control shares.
        EXPECT_TRUE(c.Enabled());
        EXPECT_TRUE(widget->isEnabledTo(w));
        ExpectSharedDesignValues(c);
        // None of the thirty belongs to a control array.
        EXPECT_EQ(c.Index(), DesktopUIControl::kNoControlArrayIndex);
    }
}

// Checks the defaults each kind of control must keep beyond the shared table columns.
TEST_F(MainWindowTest, ClassProperties) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        DesktopUIControl& c = C(r.name);
        if (r.kind == Kind::Label) {
            auto& l = dynamic_cast<DesktopLabel&>(c);
            EXPECT_FALSE(l.Multiline());
            EXPECT_FALSE(l.Selectable());
            EXPECT_EQ(l.TextAlignment(), AlignDefault);
            // Plain text and no interaction mean a label shows markup literally and cannot be
            // selected or clicked into.
            EXPECT_EQ(l.textFormat(), Qt::PlainText);
            EXPECT_EQ(l.textInteractionFlags(), Qt::NoTextInteraction);
        } else if (r.kind == Kind::TextField) {
            auto& t = dynamic_cast<DesktopTextField&>(c);
            EXPECT_TRUE(t.HasBorder());
            EXPECT_TRUE(t.hasFrame());
            EXPECT_TRUE(t.AllowFocusRing());
            EXPECT_FALSE(t.ReadOnly());
            EXPECT_FALSE(t.Password());
            EXPECT_EQ(t.echoMode(), QLineEdit::Normal);
            EXPECT_EQ(t.Format(), "");
            EXPECT_EQ(t.Hint(), "");
            EXPECT_EQ(t.ValidationMask(), "");
            EXPECT_EQ(t.MaximumCharactersAllowed(), 0);
            // A MaximumCharactersAllowed of 0 means no limit, so Qt's maxLength must be raised to
            // at least 1 << 30 (1073741824).
            EXPECT_GE(t.maxLength(), 1 << 30) << "no character limit";
            EXPECT_FALSE(t.AllowTabs());
            EXPECT_FALSE(t.AllowSpellChecking());
            EXPECT_EQ(t.TextAlignment(), AlignDefault);
        } else if (r.kind == Kind::Radio) {
            // Of the three radio buttons, only radNearestSentence starts selected.
            EXPECT_EQ(dynamic_cast<DesktopRadioButton&>(c).Value(), std::string(r.name) == "radNearestSentence");
        } else if (r.kind == Kind::Check) {
            auto& k = dynamic_cast<DesktopCheckBox&>(c);
            // Every check box starts fully unchecked, both in its visual state and in its value.
            EXPECT_EQ(k.VisualState(), DesktopCheckBox::Unchecked);
            EXPECT_FALSE(k.Value());
        }
    }
}

TEST_F(MainWindowTest, TextFieldsTakeAnyTextOfAnyLength) {
    auto& t = w->ControlAs<DesktopTextField>("txtInputFilePath");
    // A path of more than 100000 characters, containing markup and non-ASCII bytes, must come back
    // unchanged: it is neither truncated nor treated as rich text.
    const std::string longPath = "/home/user/" + std::string(100000, 'x') + "/<b>Book</b> \xC3\xA9.txt";
    t.SetText(longPath);
    EXPECT_EQ(t.Text(), longPath);
}

TEST_F(MainWindowTest, OnlyTheSplitMethodPopupHasAHandler) {
    for (const Row& r : kRows) {
        if (r.kind != Kind::Popup) continue;
        auto& pop = dynamic_cast<DesktopPopupMenu&>(C(r.name));
        // Converting the handler to bool tells whether one is set; of the three popups, only
        // popSplitMethod may have one.
        EXPECT_EQ(static_cast<bool>(pop.SelectionChanged), std::string(r.name) == "popSplitMethod") << r.name;
    }
    auto& check = w->ControlAs<DesktopCheckBox>("chkKeywordKeepDelimiter");
    // The check box has no ValueChanged handler either.
    EXPECT_FALSE(static_cast<bool>(check.ValueChanged));
    // The handler runs as a method of the window without failing.
    auto& method = w->ControlAs<DesktopPopupMenu>("popSplitMethod");
    method.AddRow("By size");
    method.AddRow("By paragraph");
    DialogHookGuard hook;
    // One answer is queued before the selection changes; if it is still pending afterwards, the
    // handler showed no failure dialog.
    Dialogs::SetNextAnswer("OK");
    // Selecting row 1 runs the SelectionChanged handler, which is why the popup was given two rows
    // first.
    method.SetSelectedRowIndex(1);
    EXPECT_EQ(Dialogs::PendingAnswers(), 1u) << "no failure was reported";
}

// ---------------------------------------------------------------- nesting

TEST_F(MainWindowTest, GroupBoxesCarryTheirControls) {
    auto& size = w->ControlAs<DesktopGroupBox>("grpSplitBySize");
    auto& para = w->ControlAs<DesktopGroupBox>("grpSplitByParagraph");
    // Showing the paragraph group and hiding the size group mirrors a switch of split method.
    para.SetVisible(true);
    size.SetVisible(false);
    ProcessEvents();
    for (const char* name : {"lblParaMode", "popParaMode", "lblParaMaxSize", "txtParaMaxSizeKB"})
        EXPECT_TRUE(C(name).Widget()->isVisibleTo(w)) << name;
    for (const char* name :
         {"txtTargetSizeKB", "grpBoundary", "radNearestSentence", "radNearestParagraph1", "radNearestParagraph2"}) {
        // isVisibleTo follows the parent chain, so hiding a group hides its children while their
        // own Visible flag stays true.
        EXPECT_FALSE(C(name).Widget()->isVisibleTo(w)) << name;
        EXPECT_TRUE(C(name).Visible()) << name << " keeps its own Visible";
    }
}

TEST_F(MainWindowTest, RadioButtonsFormOneGroup) {
    auto& s = w->ControlAs<DesktopRadioButton>("radNearestSentence");
    auto& p1 = w->ControlAs<DesktopRadioButton>("radNearestParagraph1");
    auto& p2 = w->ControlAs<DesktopRadioButton>("radNearestParagraph2");
    // The three buttons share grpBoundary as their parent, so choosing one clears the others. This
    // is checked both by setting a value and by the user's click path.
    p1.SetValue(true);
    EXPECT_FALSE(s.Value());
    EXPECT_TRUE(p1.Value());
    EXPECT_FALSE(p2.Value());
    p2.click();
    EXPECT_FALSE(s.Value());
    EXPECT_FALSE(p1.Value());
    EXPECT_TRUE(p2.Value());
}

// ---------------------------------------------------------------- focus

TEST_F(MainWindowTest, FocusOrderFollowsTabIndex) {
    std::vector<std::string> order;
    // TabOrder reaches past the thirty rows: kFocusOrder also names focusable controls from the
    // rest of the window.
    for (DesktopUIControl* c : w->TabOrder()) order.push_back(c->Name());
    EXPECT_EQ(order, kFocusOrder);

    // Qt's own focus chain visits them in the same order.
    std::vector<std::string> chain;
    // The walk starts at the first field and follows Qt's chain until it comes back to the start.
    QWidget* start = C("txtInputFilePath").Widget();
    QWidget* at = start;
    do {
        // Only a named control's own widget that takes Tab focus is kept, so inner widgets and
        // unnamed helpers in the chain are skipped.
        if (DesktopUIControl* c = w->Control(at->objectName().toStdString());
            c && c->Widget() == at && (at->focusPolicy() & Qt::TabFocus))
            chain.push_back(c->Name());
        at = at->nextInFocusChain();
    } while (at != start && chain.size() < 100);
    EXPECT_EQ(chain, kFocusOrder);
}

TEST_F(MainWindowTest, TabMovesThroughTheShownFieldsAndNeverALabel) {
    w->activateWindow();
    // Keyboard focus moves only inside the active window, so the window is activated before focus
    // is set.
    QApplication::setActiveWindow(w);
    C("txtInputFilePath").Widget()->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    std::vector<std::string> visited;
    // Fifteen presses cover the 13 expected stops, the wrap back to the first field, and one more.
    for (int i = 0; i < 15; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited.push_back(focus->objectName().toStdString());
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // sendEvent delivers the key at once, so focusWidget has already moved when the next pass
        // reads it.
        QCoreApplication::sendEvent(focus, &tab);
    }
    // The hidden groups' controls and the drawn buttons are skipped; focus
    // wraps round to the top.
    const std::vector<std::string> expected = {
        "txtInputFilePath",       "txtOutputDir",       "txtBaseName",          "txtStartSeq",
        "popOutputNaming",        "popSplitMethod",     "txtTargetSizeKB",      "radNearestSentence",
        "chkEnableCombine",       "txtCombineInputDir", "txtCombineOutputFile", "chkCombineSortNumeric",
        "chkCombineAddSeparator",
    };
    // As on every Linux desktop, Tab enters the radio group once, at the
    // chosen button (the arrow keys move within it); the focus chain keeps
    // all three in TabIndex order (FocusOrderFollowsTabIndex).
    ASSERT_EQ(visited.size(), 15u);
    // Only the first 13 visits are compared; the 14th, visited[13], must be the first field again
    // after the wrap.
    EXPECT_EQ(std::vector<std::string>(visited.begin(), visited.begin() + expected.size()), expected);
    EXPECT_EQ(visited[13], "txtInputFilePath");
    for (const std::string& name : visited) {
        DesktopUIControl* c = w->Control(name);
        ASSERT_NE(c, nullptr) << name;
        // Every widget that Tab reached must be a named control marked as a TabStop, so focus
        // never lands on a label or an unnamed widget.
        EXPECT_TRUE(c->TabStop()) << name;
    }
}

// ---------------------------------------------------------------- resizing

TEST_F(MainWindowTest, EnlargingTheWindowMovesAndStretchesNoneOfTheThirty) {
    std::vector<QRect> before;
    for (const Row& r : kRows)
        before.emplace_back(C(r.name).Left(), C(r.name).Top(), C(r.name).Width(), C(r.name).Height());
    // 2400 x 1300 is well above the designed 1460 x 700, so any stretching or moving would show.
    w->resize(2400, 1300);
    ProcessEvents();
    ASSERT_GT(w->Width(), 1460);
    ASSERT_GT(w->Height(), 700);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        DesktopUIControl& c = C(kRows[i].name);
        // Each control's Left, Top, Width and Height are compared with what it had before the
        // resize.
        EXPECT_EQ(QRect(c.Left(), c.Top(), c.Width(), c.Height()), before[i]) << kRows[i].name;
    }
}

// ---------------------------------------------------------------- captions

TEST_F(MainWindowTest, NoCaptionIsClipped) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        ExpectCaptionFits(C(r.name), r.kind);
    }
}

TEST_F(MainWindowTest, CaptionsChangedLaterStillFit) {
    // The controller switches texts and fills the popups; the font follows.
    auto& group = w->ControlAs<DesktopGroupBox>("grpSplitBySize");
    // Each new text is longer than the one it replaces, so the fit check has to account for the
    // wider caption.
    group.SetCaption("Split By Character Count Options");
    auto& label = w->ControlAs<DesktopLabel>("lblKB");
    label.SetText("(characters)");
    auto& pop = w->ControlAs<DesktopPopupMenu>("popOutputNaming");
    pop.AddRow("Number After Name (Base - 001.txt)");
    pop.AddRow("Number Before Name (001 - Base.txt)");
    ExpectCaptionFits(group, Kind::Group);
    ExpectCaptionFits(label, Kind::Label);
    ExpectCaptionFits(pop, Kind::Popup);
}

// ---------------------------------------------------------------- readability

void ExpectReadable(winMain& w) {
    // The thirty rows are checked against the pale yellow they stand on.
    ExpectRowsReadable(w, kRows, kPaleYellow);
    // The menu bar stands on the window too.
    const QPalette& bar = w.menuWidget()->palette();
    // Both the menu's button roles and its window roles need a contrast of at least 7.0 between
    // text and background.
    EXPECT_GE(Contrast(bar.color(QPalette::Active, QPalette::ButtonText), bar.color(QPalette::Button)), 7.0);
    EXPECT_GE(Contrast(bar.color(QPalette::Active, QPalette::WindowText), bar.color(QPalette::Window)), 7.0);
}

TEST_F(MainWindowTest, CaptionsReadableOnALightDesktop) { ExpectReadable(*w); }

TEST(MainWindowTheme, CaptionsReadableOnADarkDesktop) {
    const QPalette saved = QApplication::palette();
    // The dark palette is set before the window is built, so the window starts under the dark
    // theme.
    QApplication::setPalette(DarkPalette());
    winMain* w = DesktopWindow::Create<winMain>();
    ProcessEvents();
    ExpectReadable(*w);
    // This window is built outside the fixture, so the test deletes it and only then restores the
    // saved palette; otherwise the dark palette would carry into later tests.
    delete w;
    QApplication::setPalette(saved);
}

TEST(MainWindowTheme, ADarkDesktopChangingThemeWhileOpenKeepsCaptionsReadable) {
    const QPalette saved = QApplication::palette();
    winMain* w = DesktopWindow::Create<winMain>();
    ProcessEvents();
    // This time the palette changes after building, so the window must react to the theme change
    // while it is open.
    QApplication::setPalette(DarkPalette());
    ProcessEvents();
    ExpectReadable(*w);
    delete w;
    QApplication::setPalette(saved);
}

}  // namespace
