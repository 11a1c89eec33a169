/*
 * Tests the desktop control layer on its own, with no program window involved. The helper At fills
 * a ControlDesign. Small DesktopWindow subclasses override _Layout, and LockWindow also overrides
 * CreateControls; DesktopWindow::Create runs these when it builds the window. SizedWindow reads
 * static flags inside _Layout, so a test must set them before calling Create. Each test builds its
 * own window, adds controls by name with _AddControl, applies designs, checks sizes, fonts, texts,
 * events and recorded dialogs, then deletes the window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/core/RuntimeException.h"
#include "platform/desktop/DesktopButton.h"
#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/DesktopCustomButton.h"
#include "platform/desktop/DesktopMenuItem.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/EventGuard.h"

namespace {

// Builds a design at window coordinates with the four edge locks and a 12 px font. The parent
// names a group box; the empty default places the control straight on the window, as these tests
// use it.
ControlDesign At(int l, int t, int w, int h, bool ll, bool lt, bool lr, bool lb, const char* parent = "") {
    ControlDesign d;
    d.Left = l;
    d.Top = t;
    d.Width = w;
    d.Height = h;
    d.LockLeft = ll;
    d.LockTop = lt;
    d.LockRight = lr;
    d.LockBottom = lb;
    d.FontSize = 12;
    d.InitialParent = parent;
    return d;
}

// A small window with one control for each way of locking, one group box
// that stretches, and controls inside it.
class LockWindow : public DesktopWindow {
protected:
    // Size and minimum size are both 400x300. The designed size is therefore the starting point
    // every lock offset below is measured from.
    void _Layout() override {
        SetBackgroundColor(ColorGroup(Color::FromHex(0xFFFFB9)));
        SetSize(400, 300);
        SetMinimumSize(400, 300);
        SetTitle("Locks");
    }
    // The group box is added and designed before its two children, because a child whose
    // InitialParent names no existing control is refused with a RuntimeException.
    void CreateControls() override {
        Add("topLeft", At(10, 10, 50, 20, true, true, false, false));
        Add("stretchX", At(10, 40, 100, 20, true, true, true, false));
        Add("followRight", At(300, 70, 80, 20, false, true, true, false));
        Add("followBottom", At(10, 260, 80, 20, true, false, false, true));
        Add("stretchBoth", At(150, 100, 100, 100, true, true, true, true));
        Add("unlocked", At(200, 10, 50, 20, false, false, false, false));
        _AddControl(std::make_unique<DesktopGroupBox>(), "group");
        ControlAs<DesktopGroupBox>("group").SetCaption("Group");
        ControlAs<DesktopGroupBox>("group").ApplyDesign(At(20, 200, 200, 90, true, true, true, false));
        // Child positions are given in window coordinates, not relative to the group: 140,230 lies
        // inside the group at 20,200.
        Add("inGroupRight", At(140, 230, 60, 20, false, true, true, false, "group"));
        Add("inGroupLeft", At(30, 230, 60, 20, true, true, false, false, "group"));
    }

private:
    // Each entry is a label showing "x", placed by its design.
    void Add(const char* name, const ControlDesign& d) {
        _AddControl(std::make_unique<DesktopLabel>(), name);
        ControlAs<DesktopLabel>(name).SetText("x");
        ControlAs<DesktopLabel>(name).ApplyDesign(d);
    }
};

// Reads a control's place as the layer reports it, in window coordinates even for controls inside
// a group box.
QRect Bounds(DesktopWindow& w, const char* name) {
    DesktopUIControl* c = w.Control(name);
    return QRect(c->Left(), c->Top(), c->Width(), c->Height());
}

// Resizing 400x300 to 500x350 adds 100 to the width and 50 to the height. A right lock alone moves
// a control right by 100, so followRight goes from 300 to 400. Left and right locks together
// stretch it, so stretchX goes from 100 to 200 wide. A bottom lock alone moves followBottom from
// 260 to 310. Controls with no locks stay where they are. Inside the group, which grows by 100,
// inGroupRight follows the group's right edge from 140 to 240.
TEST(DesktopWindowLocks, ResizeMovesAndStretchesOnlyWhatTheLocksSay) {
    LockWindow* w = DesktopWindow::Create<LockWindow>();
    ProcessEvents();
    ASSERT_EQ(w->Content()->size(), QSize(400, 300));
    EXPECT_EQ(Bounds(*w, "inGroupRight"), QRect(140, 230, 60, 20)) << "window coordinates inside a group box";

    w->resize(500, 350);
    ProcessEvents();
    ASSERT_EQ(w->Content()->size(), QSize(500, 350));
    EXPECT_EQ(Bounds(*w, "topLeft"), QRect(10, 10, 50, 20));
    EXPECT_EQ(Bounds(*w, "stretchX"), QRect(10, 40, 200, 20));
    EXPECT_EQ(Bounds(*w, "followRight"), QRect(400, 70, 80, 20));
    EXPECT_EQ(Bounds(*w, "followBottom"), QRect(10, 310, 80, 20));
    EXPECT_EQ(Bounds(*w, "stretchBoth"), QRect(150, 100, 200, 150));
    EXPECT_EQ(Bounds(*w, "unlocked"), QRect(200, 10, 50, 20));
    EXPECT_EQ(Bounds(*w, "group"), QRect(20, 200, 300, 90));
    // Inside the group: locks follow the group box's edges.
    EXPECT_EQ(Bounds(*w, "inGroupRight"), QRect(240, 230, 60, 20));
    EXPECT_EQ(Bounds(*w, "inGroupLeft"), QRect(30, 230, 60, 20));

    // Back to the designed size: back to the designed places.
    w->resize(400, 300);
    ProcessEvents();
    EXPECT_EQ(Bounds(*w, "stretchX"), QRect(10, 40, 100, 20));
    EXPECT_EQ(Bounds(*w, "inGroupRight"), QRect(140, 230, 60, 20));
    delete w;
}

// A window with only a size, to which tests add controls after Create.
class EmptyWindow : public DesktopWindow {
protected:
    void _Layout() override { SetSize(300, 200); }
};

// A window whose size limits are set in a chosen order, with or without a
// menu bar.
class SizedWindow : public DesktopWindow {
public:
    // These settings are read by _Layout during Create. They must be set before each Create and
    // apply to every SizedWindow built afterwards.
    static inline bool sResizeable = true;
    static inline bool sSizeLast = false;
    static inline DesktopMenuBar* sBar = nullptr;

protected:
    void _Layout() override {
        if (!sSizeLast) SetSize(240, 180);
        SetMinimumSize(64, 64);
        SetMaximumSize(32000, 32000);
        SetResizeable(sResizeable);
        // With sSizeLast, the size is set after SetResizeable, so the test covers both orders of
        // these calls.
        if (sSizeLast) SetSize(240, 180);
        SetMenuBar(sBar);
    }
};

// A fixed window's own minimum and maximum equal its designed size plus any menu bar: 240x180, or
// 240x(180+bar). A resize to 500x400 is then refused. A resizable window takes 500x400, and its
// content gets 400 minus the bar in height. Turning resizing back on must free the window again.
TEST(DesktopWindowSize, AWindowThatCannotBeResizedHoldsItsOwnFrameAtTheDesignedSize) {
    DesktopMenuBar bar;
    auto menu = std::make_unique<DesktopMenuItem>();
    menu->SetName("M");
    menu->SetText("&Menu");
    bar.AddMenu(std::move(menu));
    const struct {
        const char* what;
        bool resizeable, sizeLast, menuBar;
    } cases[] = {
        {"fixed", false, false, false},
        {"fixed, size set after the switch", false, true, false},
        {"fixed, with a menu bar", false, false, true},
        {"resizable", true, false, false},
        {"resizable, with a menu bar", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SizedWindow::sResizeable = c.resizeable;
        SizedWindow::sSizeLast = c.sizeLast;
        SizedWindow::sBar = c.menuBar ? &bar : nullptr;
        SizedWindow* w = DesktopWindow::Create<SizedWindow>();
        ProcessEvents();
        // With a menu bar, the bar's height is added to the window's outer height but not to its
        // content.
        const int barHeight = c.menuBar ? w->menuWidget()->height() : 0;
        EXPECT_EQ(w->size(), QSize(240, 180 + barHeight));
        if (!c.resizeable) {
            // The limits the window manager reads are the window's own.
            EXPECT_EQ(w->minimumSize(), QSize(240, 180 + barHeight));
            EXPECT_EQ(w->maximumSize(), QSize(240, 180 + barHeight));
        } else {
            EXPECT_EQ(w->minimumSize(), QSize(64, 64 + barHeight));
            EXPECT_GE(w->maximumWidth(), 32000);
        }
        w->resize(500, 400);
        ProcessEvents();
        EXPECT_EQ(w->Content()->size(), c.resizeable ? QSize(500, 400 - barHeight) : QSize(240, 180));
        EXPECT_EQ(w->size(), c.resizeable ? QSize(500, 400) : QSize(240, 180 + barHeight)) << "no bare band";
        // Resizable again: free between its limits once more.
        w->SetResizeable(true);
        w->resize(300, 250);
        ProcessEvents();
        EXPECT_EQ(w->size(), QSize(300, 250));
        delete w;
    }
    // Cleared because the bar lives on this test's stack, and a later Create would otherwise read
    // a dangling pointer.
    SizedWindow::sBar = nullptr;
}

// Control returns nullptr for an unknown name. ControlAs throws RuntimeException for an unknown
// name or for a control that is not of the asked type; a base type such as DesktopUIControl is
// accepted. Adding a duplicate or empty name throws, and so does a design whose parent is not a
// group box or does not exist.
TEST(DesktopWindowControls, NamesAreUniqueAndLookUpIsTypeChecked) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& label = w->_AddControl(std::make_unique<DesktopLabel>(), "lblA");
    EXPECT_EQ(w->Control("lblA"), &label);
    EXPECT_EQ(&w->ControlAs<DesktopLabel>("lblA"), &label);
    EXPECT_EQ(&w->ControlAs<DesktopUIControl>("lblA"), static_cast<DesktopUIControl*>(&label));
    EXPECT_THROW(w->ControlAs<DesktopTextField>("lblA"), RuntimeException);
    EXPECT_THROW(w->ControlAs<DesktopLabel>("missing"), RuntimeException);
    EXPECT_EQ(w->Control("missing"), nullptr);
    EXPECT_THROW(w->_AddControl(std::make_unique<DesktopLabel>(), "lblA"), RuntimeException);
    EXPECT_THROW(w->_AddControl(std::make_unique<DesktopLabel>(), ""), RuntimeException);
    // A parent that is not a group box is refused.
    w->_AddControl(std::make_unique<DesktopLabel>(), "lblB");
    EXPECT_THROW(w->ControlAs<DesktopLabel>("lblB").ApplyDesign(At(0, 0, 10, 10, true, true, false, false, "lblA")),
                 RuntimeException);
    EXPECT_THROW(w->ControlAs<DesktopLabel>("lblB").ApplyDesign(At(0, 0, 10, 10, true, true, false, false, "missing")),
                 RuntimeException);
    delete w;
}

// The label shows markup characters as written and gives back exactly the text it was set to.
TEST(DesktopControls, LabelsShowPlainText) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& label = w->_AddControl(std::make_unique<DesktopLabel>(), "lbl");
    label.SetText("<b>/tmp/a&b</b>");
    label.ApplyDesign(At(0, 0, 280, 22, true, true, false, false));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.Text(), "<b>/tmp/a&b</b>");
    delete w;
}

// Adding rows selects nothing and fires no event. Choosing row 1 fires SelectionChanged once, and
// adding a row keeps that choice. An out-of-range row reads as "". SetInitialValue replaces all
// rows with its newline-separated lines, so "a\nb" leaves two rows, not five.
TEST(DesktopControls, PopupRowsAndSelection) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& pop = w->_AddControl(std::make_unique<DesktopPopupMenu>(), "pop");
    pop.ApplyDesign(At(0, 0, 200, 28, true, true, false, false));
    int events = 0;
    pop.SelectionChanged = [&](DesktopPopupMenu& sender) {
        EXPECT_EQ(&sender, &pop);
        ++events;
    };
    pop.AddRow("One");
    pop.AddRow("Two");
    EXPECT_EQ(pop.RowCount(), 2);
    EXPECT_EQ(pop.SelectedRowIndex(), -1) << "adding rows chooses none";
    EXPECT_EQ(events, 0);
    pop.SetSelectedRowIndex(1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(pop.SelectedRowText(), "Two");
    pop.AddRow("Three");
    EXPECT_EQ(pop.SelectedRowIndex(), 1) << "adding keeps the choice";
    EXPECT_EQ(pop.RowTextAt(2), "Three");
    EXPECT_EQ(pop.RowTextAt(3), "");
    pop.SetSelectedRowIndex(-1);
    EXPECT_EQ(pop.SelectedRowIndex(), -1);
    pop.SetInitialValue("a\nb");
    EXPECT_EQ(pop.RowCount(), 2);
    EXPECT_EQ(pop.RowTextAt(1), "b");
    delete w;
}

// The throwing handler must not escape SetSelectedRowIndex. Instead, stderr names the control and
// its event, as "pop.SelectionChanged", together with the message, and one dialog shows the
// message. The queued "OK" answers that dialog.
TEST(DesktopControls, AFailingHandlerIsReportedAndStopsAtItsBoundary) {
    DialogHookGuard hook;
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& pop = w->_AddControl(std::make_unique<DesktopPopupMenu>(), "pop");
    pop.ApplyDesign(At(0, 0, 200, 28, true, true, false, false));
    pop.AddRow("One");
    pop.SelectionChanged = [](DesktopPopupMenu&) { throw std::runtime_error("handler failed"); };
    Dialogs::SetNextAnswer("OK");
    StderrCapture capture;
    EXPECT_NO_THROW(pop.SetSelectedRowIndex(0));
    const std::string err = capture.Finish();
    EXPECT_NE(err.find("pop.SelectionChanged"), std::string::npos) << err;
    EXPECT_NE(err.find("handler failed"), std::string::npos) << err;
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("handler failed"), std::string::npos);
    delete w;
}

// SetValue and a user click each fire ValueChanged once; the click toggles the value from true
// back to false.
TEST(DesktopControls, CheckBoxValueChanged) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& check = w->_AddControl(std::make_unique<DesktopCheckBox>(), "chk");
    check.SetCaption("Check");
    check.ApplyDesign(At(0, 0, 200, 22, true, true, false, false));
    int events = 0;
    check.ValueChanged = [&](DesktopCheckBox&) { ++events; };
    check.SetValue(true);
    EXPECT_TRUE(check.Value());
    EXPECT_EQ(check.VisualState(), DesktopCheckBox::Checked);
    EXPECT_EQ(events, 1);
    check.click();
    EXPECT_FALSE(check.Value());
    EXPECT_EQ(events, 2);
    delete w;
}

// The bold 12 px caption is too wide for 200 px, so the label takes a smaller font until its size
// hint fits. Setting a short text returns it to the designed 12 px.
TEST(DesktopControls, ALongCaptionGetsASmallerFontInsteadOfClipping) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& label = w->_AddControl(std::make_unique<DesktopLabel>(), "lbl");
    label.SetText("A caption far too long for its little label");
    ControlDesign d = At(0, 0, 200, 22, true, true, false, false);
    d.Bold = true;
    label.ApplyDesign(d);
    EXPECT_LT(label.font().pixelSize(), 12);
    EXPECT_LE(label.sizeHint().width(), 200);
    EXPECT_TRUE(label.CaptionFits());
    label.SetText("Short");
    EXPECT_EQ(label.font().pixelSize(), 12) << "back to the designed size when it fits";
    delete w;
}

// How a text too long for its control is shown. A status line and a text
// field keep their designed 12 px; a fixed caption shrinks, never below
// 9 px, and past that shows its middle elided with the whole text in its
// tooltip. The caption or text read back is always the whole one.
// Adds a control that shows its text as a caption, and how to read it back.
template <class Control>
DesktopUIControl* AddCaptioned(EmptyWindow& w, const std::string& caption, std::function<std::string()>& read) {
    // Every case uses the name "c" in a new window, so names never clash.
    auto& control = w._AddControl(std::make_unique<Control>(), "c");
    control.SetCaption(caption);
    // The reader refers to the control, so it is valid only until the window is deleted at the end
    // of the case.
    read = [&control] { return control.Caption(); };
    return &control;
}

// The long status text is used at width 300 or 200. The boundary label is given exactly the width
// its text needs in bold at 11 px, so it must shrink to 9 to 11 px without eliding. Controls that
// are far too long reach the 9 px floor and are elided, with the whole text in the tooltip. A
// status line and a text field stay at 12 px; only the status line elides.
TEST(DesktopControls, LongTextsStayReadable) {
    const std::string status = "Writing The Complete Annotated Collected Works of Somebody Volume Two - 11794.txt";
    const std::string boundary = "Nearest Paragraph (Two or more newlines)";
    QFont eleven = QApplication::font();
    eleven.setBold(true);
    eleven.setPixelSize(11);
    // The 2 px added to the measured width leaves room for rounding, so the label fits at 11 px.
    const int fitsAtEleven = QFontMetrics(eleven).boundingRect(QString::fromStdString(boundary)).width() + 2;

    enum class K { StatusLine, TextField, Label, CheckBox, RadioButton, PushButton, DrawnButton };
    const struct {
        const char* what;
        K kind;
        int width;
        std::string text;
        int minPixels, maxPixels;
        bool elided;
    } cases[] = {
        {"status line, long text", K::StatusLine, 300, status, 12, 12, true},
        {"status line, short text", K::StatusLine, 300, "Ready", 12, 12, false},
        {"text field, long text", K::TextField, 300, status, 12, 12, false},
        {"label a little too long", K::Label, fitsAtEleven, boundary, 9, 11, false},
        {"label far too long", K::Label, 200, status, 9, 9, true},
        {"check box far too long", K::CheckBox, 200, status, 9, 9, true},
        {"radio button far too long", K::RadioButton, 200, status, 9, 9, true},
        {"push button far too long", K::PushButton, 200, status, 9, 9, true},
        {"drawn button far too long", K::DrawnButton, 200, status, 9, 9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
        DesktopUIControl* control = nullptr;
        std::function<std::string()> text;
        switch (c.kind) {
            case K::StatusLine:
            case K::Label: {
                auto& l = w->_AddControl(std::make_unique<DesktopLabel>(), "c");
                // This flag is the only difference between a status line and a label.
                l.SetKeepFontSize(c.kind == K::StatusLine);
                l.SetText(c.text);
                control = &l;
                text = [&l] { return l.Text(); };
                break;
            }
            case K::TextField: {
                auto& t = w->_AddControl(std::make_unique<DesktopTextField>(), "c");
                t.SetText(c.text);
                control = &t;
                text = [&t] { return t.Text(); };
                break;
            }
            case K::CheckBox: control = AddCaptioned<DesktopCheckBox>(*w, c.text, text); break;
            case K::RadioButton: control = AddCaptioned<DesktopRadioButton>(*w, c.text, text); break;
            case K::PushButton: control = AddCaptioned<DesktopButton>(*w, c.text, text); break;
            case K::DrawnButton: control = AddCaptioned<DesktopCustomButton>(*w, c.text, text); break;
        }
        // A text field is designed 26 px high; every other control 24 px. All are bold.
        ControlDesign d = At(0, 0, c.width, c.kind == K::TextField ? 26 : 24, true, true, false, false);
        d.Bold = true;
        control->ApplyDesign(d);
        // The font size is read from the widget after the design has been applied.
        const int px = control->Widget()->font().pixelSize();
        EXPECT_GE(px, c.minPixels);
        EXPECT_LE(px, c.maxPixels);
        EXPECT_EQ(control->CaptionElided(), c.elided);
        EXPECT_TRUE(control->CaptionFits());
        EXPECT_EQ(text(), c.text) << "the whole text is read back";
        // The tooltip carries the whole text only when the text is elided; otherwise it stays
        // empty, since this design sets no tooltip.
        EXPECT_EQ(control->Widget()->toolTip().toStdString(), c.elided ? c.text : "");
        if (c.kind == K::StatusLine || c.kind == K::Label) {
            const QString shown = dynamic_cast<DesktopLabel*>(control)->text();
            // U+2026 is the ellipsis character; it appears in the shown text exactly when the
            // caption is elided.
            EXPECT_EQ(shown.contains(QChar(0x2026)), c.elided) << shown.toStdString();
            if (c.elided) {
                // The shown text must still end with the file name, so the eliding removed the
                // middle of the text.
                EXPECT_TRUE(shown.endsWith(QStringLiteral("11794.txt"))) << "the middle goes, the ends stay";
            }
        }
        delete w;
    }
}

// Once a shorter text fits, the status line shows it whole, and both Qt's tooltip and Tooltip
// return to the designed "Progress" instead of the elided text.
TEST(DesktopControls, AStatusLineShowsTheWholeTextAgainWhenItFits) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& label = w->_AddControl(std::make_unique<DesktopLabel>(), "lbl");
    label.SetKeepFontSize(true);
    ControlDesign d = At(0, 0, 300, 22, true, true, false, false);
    d.Tooltip = "Progress";
    label.ApplyDesign(d);
    label.SetText("Writing The Complete Annotated Collected Works of Somebody Volume Two - 11794.txt");
    ASSERT_TRUE(label.CaptionElided());
    label.SetText("Completed");
    EXPECT_FALSE(label.CaptionElided());
    EXPECT_EQ(label.text().toStdString(), "Completed");
    EXPECT_EQ(label.toolTip().toStdString(), "Progress") << "its own tooltip again";
    EXPECT_EQ(label.Tooltip(), "Progress");
    delete w;
}

// AddText appends to the end and keeps markup as literal characters.
TEST(DesktopControls, TextAreaAppendsAtTheEnd) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& area = w->_AddControl(std::make_unique<DesktopTextArea>(), "log");
    area.ApplyDesign(At(0, 0, 280, 180, true, true, false, false));
    area.SetText("one\n");
    area.AddText("two\n");
    area.AddText("<i>three</i>\n");
    EXPECT_EQ(area.Text(), "one\ntwo\n<i>three</i>\n");
    delete w;
}

// Text is compared after every append, so a change in any piece fails at that piece. The pieces
// include a CR LF ending, a lone CR, an invalid byte, an empty string and a four-byte character.
// SetText then replaces all earlier text and keeps its CR LF.
TEST(DesktopControls, TextAreaGivesBackExactlyWhatWasAppended) {
    // Texts the area shows differently from how they came: other line
    // endings, a no-break space, a line separator, bytes that are no UTF-8.
    const std::vector<std::string> pieces = {
        "Job started\n",
        "windows line\r\n",
        "old mac line\r",
        "no\xC2\xA0"
        "break\n",
        "line\xE2\x80\xA8separator\n",
        "bad \xFF byte\n",
        "",
        "tab\there\n",
        "\xF0\x9F\x98\x80 emoji",
    };
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& area = w->_AddControl(std::make_unique<DesktopTextArea>(), "log");
    area.SetReadOnly(true);
    area.ApplyDesign(At(0, 0, 280, 180, true, true, false, false));
    std::string expected;
    for (const std::string& piece : pieces) {
        area.AddText(piece);
        expected += piece;
        EXPECT_EQ(area.Text(), expected);
    }
    area.SetText("fresh\r\n");
    EXPECT_EQ(area.Text(), "fresh\r\n");
    delete w;
}

TEST(DesktopControls, TextAreaKeepsTheEndInViewAsTextIsAdded) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& area = w->_AddControl(std::make_unique<DesktopTextArea>(), "log");
    area.SetReadOnly(true);
    area.ApplyDesign(At(0, 0, 280, 180, true, true, false, false));
    ProcessEvents();
    // 500 lines are enough to overflow a 180 px high area, so the scroll bar gets a range.
    for (int i = 0; i < 500; ++i) area.AddText("Created chunk " + std::to_string(i) + "\n");
    ProcessEvents();
    QScrollBar* bar = area.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // QTextDocument counts the final paragraph separator as a character, so the last cursor
    // position is characterCount minus one.
    EXPECT_EQ(area.textCursor().position(), area.document()->characterCount() - 1) << "the cursor at the end";
    EXPECT_FALSE(area.isUndoRedoEnabled()) << "a read-only log keeps no undo history";
    delete w;
}

// Start and length count characters, not the UTF-16 units of Qt's own cursor positions. The text
// holds a, b, the emoji, c, the line feed, d, é, f: eight characters. Start 5 with length 100 is
// cut at the end to d, é, f, length 3. Start 500 reads back as 8. Start -4 reads back as 0.
TEST(DesktopControls, TextAreaSelectionCountsCharacters) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& area = w->_AddControl(std::make_unique<DesktopTextArea>(), "log");
    area.ApplyDesign(At(0, 0, 280, 180, true, true, false, false));
    // Eight characters: a four-byte emoji counts one, the line feed one.
    area.SetText("ab\xF0\x9F\x98\x80"
                 "c\nd\xC3\xA9"
                 "f");
    struct Case {
        int64_t start, length;
        const char* selected;  // as Qt gives it, a line break as U+2029
        int64_t readStart, readLength;
    };
    const Case cases[] = {
        {0, 0, "", 0, 0},
        {2, 2,
         "\xF0\x9F\x98\x80"
         "c",
         2, 2},
        {3, 3,
         "c\xE2\x80\xA9"
         "d",
         3, 3},
        {5, 100,
         "d\xC3\xA9"
         "f",
         5, 3},
        {8, 0, "", 8, 0},
        {500, 0, "", 8, 0},  // past the end: the end
        {-4, 1, "a", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
        area.SetSelectionStart(c.start);
        area.SetSelectionLength(c.length);
        EXPECT_EQ(area.textCursor().selectedText().toStdString(), c.selected);
        EXPECT_EQ(area.SelectionStart(), c.readStart);
        EXPECT_EQ(area.SelectionLength(), c.readLength);
    }
    delete w;
}

TEST(DesktopControls, TextAreaFollowsWhatTheUserTyped) {
    EmptyWindow* w = DesktopWindow::Create<EmptyWindow>();
    auto& area = w->_AddControl(std::make_unique<DesktopTextArea>(), "notes");
    area.ApplyDesign(At(0, 0, 280, 180, true, true, false, false));
    area.SetText("one\n");
    area.moveCursor(QTextCursor::End);
    area.insertPlainText("typed");
    area.AddText("\nadded");
    // AddText appends after what the user typed, so it works from the document's current content
    // rather than from earlier calls.
    EXPECT_EQ(area.Text(), "one\ntyped\nadded");
    delete w;
}

// Answers are consumed in queue order: "OK" goes to the message, and "" goes to ShowURL, which
// then returns true. TakeShown returns both records in the order shown and empties the record, and
// no answers remain queued.
TEST(DialogSeam, AnswersAreQueuedAndRecorded) {
    DialogHookGuard hook;
    Dialogs::SetNextAnswer("OK");
    Dialogs::SetNextAnswer("");
    MessageBox("File exists:\n/tmp/<x>.txt");
    EXPECT_TRUE(Dialogs::ShowURL("file:///tmp/doc.html"));
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::Message);
    EXPECT_EQ(shown[0].text, "File exists:\n/tmp/<x>.txt");
    EXPECT_EQ(shown[0].answer, "OK");
    EXPECT_EQ(shown[1].kind, Dialogs::Kind::ShowURL);
    EXPECT_EQ(shown[1].text, "file:///tmp/doc.html");
    EXPECT_EQ(Dialogs::PendingAnswers(), 0u);
    EXPECT_TRUE(Dialogs::TakeShown().empty());
}

// A text of "-" makes the item a separator. FindItem searches submenus too and returns nullptr for
// an unknown name. A menu added after AttachTo must still appear in the attached QMenuBar, taking
// its actions from one to two.
TEST(DesktopMenu, ItemsFoundByNameAndSeparators) {
    DesktopMenuBar bar;
    auto menu = std::make_unique<DesktopMenuItem>();
    menu->SetName("M");
    menu->SetText("&Menu");
    bar.AddMenu(std::move(menu));
    auto sep = std::make_unique<DesktopMenuItem>();
    sep->SetName("S");
    sep->SetText("-");
    bar.Child("M")->AddMenu(std::move(sep));
    EXPECT_EQ(bar.FindItem("S")->Parent(), bar.Child("M"));
    EXPECT_TRUE(bar.FindItem("S")->Action()->isSeparator());
    EXPECT_EQ(bar.FindItem("nothing"), nullptr);
    QMenuBar qbar;
    bar.AttachTo(&qbar);
    ASSERT_EQ(qbar.actions().size(), 1);
    auto later = std::make_unique<DesktopMenuItem>();
    later->SetName("L");
    later->SetText("&Later");
    bar.AddMenu(std::move(later));
    EXPECT_EQ(qbar.actions().size(), 2) << "menus added later show too";
}

}  // namespace
