// The drawn push button, the progress bar and the window-owned timer of
// the desktop layer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "GuiTestSupport.h"
#include "platform/core/RuntimeException.h"
#include "platform/desktop/DesktopCustomButton.h"
#include "platform/desktop/DesktopProgressBar.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/Timer.h"

namespace {

// A window that lays itself out at 400 by 300 and adds no controls of its own, so each test adds
// only the control it checks.
class EmptyWindow : public DesktopWindow {
protected:
    void _Layout() override {
        SetSize(400, 300);
        SetTitle("Test");
    }
};

// Builds a design at the given rectangle, bold and without a tab stop. The default of 14 is the
// size that ALongCaptionGetsASmallerFontInsteadOfClipping expects to see restored.
ControlDesign At(int l, int t, int w, int h, double fontSize = 14) {
    ControlDesign d;
    d.Left = l;
    d.Top = t;
    d.Width = w;
    d.Height = h;
    d.FontSize = fontSize;
    d.Bold = true;
    d.TabStop = false;
    return d;
}

// Every colour but the pressed one matches the main window's Split button. Fields not set here
// keep the style's defaults, which the disabled-state checks use.
CustomButtonStyle TestStyle() {
    CustomButtonStyle s;
    s.ButtonColor = Color::RGB(128, 255, 128);
    s.ButtonDownColor = Color::RGB(10, 20, 30);  // distinct, to see the pressed face
    s.ButtonHoverColor = Color::RGB(128, 255, 128);
    s.FocusColor = Color::RGB(128, 255, 128);
    s.BorderColor = Color::RGB(0, 128, 0);
    s.SplitLineColor = Color::RGB(0, 128, 0);
    return s;
}

// Drops any alpha so that a style colour compares equal to an opaque pixel of a rendered image.
QColor Q(Color c) { return QColor(c.Red, c.Green, c.Blue); }

// Sends a left-button press at `press` and a release at `release`
// (widget coordinates), as a user's mouse would.
void Click(QWidget* widget, QPoint press, QPoint release, Qt::MouseButton button = Qt::LeftButton) {
    // The press carries the button both as the cause and as the held set.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(press), widget->mapToGlobal(QPointF(press)), button, button,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    // The move to the release point runs before the release, so the widget sees the pointer leave
    // its rectangle when the release point lies outside it. The button stays in the held set
    // during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(release), widget->mapToGlobal(QPointF(release)), Qt::NoButton, button,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(release), widget->mapToGlobal(QPointF(release)), button,
                   Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the counters are already updated when Click returns.
    QCoreApplication::sendEvent(widget, &up);
}

// Each test gets a fresh window holding one drawn button named "btn", 176 by 32 at (20, 20). The
// Pressed handler counts the calls and records the sender, so a test can check both.
class DrawnButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = DesktopWindow::Create<EmptyWindow>();
        b = &w->_AddControl(std::make_unique<DesktopCustomButton>(), "btn");
        b->SetStyle(TestStyle());
        b->SetCaption("Split");
        b->ApplyDesign(At(20, 20, 176, 32));
        b->Pressed = [this](DesktopCustomButton& sender) {
            ++pressed;
            sender_ = &sender;
        };
        // Lets the window finish its pending events before a test sends input or reads pixels.
        ProcessEvents();
    }
    // The button is not deleted separately: _AddControl took its unique_ptr, so it goes with the
    // window.
    void TearDown() override { delete w; }
    // The image starts fully transparent, so pixels the button never paints keep alpha 0. The
    // corner checks rely on that.
    QImage Picture() {
        QImage image(b->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The button alone, without the window's background behind it.
        b->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }
    DesktopWindow* w = nullptr;
    DesktopCustomButton* b = nullptr;
    int pressed = 0;
    DesktopCustomButton* sender_ = nullptr;
};

// Only the first case presses and releases inside a 176 by 32 button. A release at x 300 or at y
// 60 lies outside it, so Pressed must not run.
TEST_F(DrawnButtonTest, PressedOnlyOnAClickInsideAnEnabledButton) {
    struct Case {
        const char* what;
        QPoint press, release;
        bool enabled;
        Qt::MouseButton button;
        int expected;
    };
    const Case cases[] = {
        {"press and release inside", {10, 10}, {150, 20}, true, Qt::LeftButton, 1},
        {"released outside", {10, 10}, {300, 20}, true, Qt::LeftButton, 0},
        {"released below", {10, 10}, {10, 60}, true, Qt::LeftButton, 0},
        {"disabled", {10, 10}, {10, 10}, false, Qt::LeftButton, 0},
        {"right button", {10, 10}, {10, 10}, true, Qt::RightButton, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters and the enabled state are reset for every case, so the disabled case cannot
        // leak into the right-button case after it.
        pressed = 0;
        sender_ = nullptr;
        b->SetEnabled(c.enabled);
        Click(b, c.press, c.release, c.button);
        EXPECT_EQ(pressed, c.expected);
        if (c.expected > 0) {
            EXPECT_EQ(sender_, b);
        }
        // Checked in every case, including the refused ones: no path may leave the button drawn as
        // held.
        EXPECT_FALSE(b->isDown()) << "back up after the release";
    }
}

// Sends the press and the release by hand so the button can be disabled between them. A release on
// a button that was enabled at the press still raises nothing.
TEST_F(DrawnButtonTest, DisabledWhileHeldDownRaisesNothing) {
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 10), b->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &down);
    EXPECT_TRUE(b->isDown());
    b->SetEnabled(false);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 10), b->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &up);
    EXPECT_EQ(pressed, 0);
}

// The drawn button has no focus policy, so the window's tab order stays empty.
TEST_F(DrawnButtonTest, NeverTakesTheKeyboardFocus) {
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w->TabOrder().empty());
    // An ampersand is shown as written and makes no shortcut.
    b->SetCaption("Save & Quit");
    EXPECT_EQ(b->Caption(), "Save & Quit");
    // A Qt button would turn "& Q" into a mnemonic. This one keeps the text verbatim and registers
    // no shortcut.
    EXPECT_TRUE(b->shortcut().isEmpty());
}

TEST_F(DrawnButtonTest, DrawsARoundedFaceInItsStateColours) {
    const CustomButtonStyle s = b->Style();
    struct Case {
        const char* what;
        std::function<void()> set;
        Color face, border;
    };
    const Case cases[] = {
        {"at rest", [this] { b->SetEnabled(true); }, s.ButtonColor, s.BorderColor},
        {"held down", [this] { b->setDown(true); }, s.ButtonDownColor, s.BorderColor},
        {"disabled", [this] { b->setDown(false), b->SetEnabled(false); }, s.DisabledButtonColor, s.DisabledBorderColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(b->FaceColorNow(), c.face);
        EXPECT_EQ(b->BorderColorNow(), c.border);
        const QImage image = Picture();
        // The face, away from the caption; the border at the middle of the
        // left edge; the corner outside the rounding stays unpainted.
        EXPECT_EQ(image.pixelColor(20, 4), Q(c.face));
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), Q(c.border));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    }
    // The loop ends in the disabled case, so the disabled text colour is in force here.
    EXPECT_EQ(b->TextColorNow(), s.DisabledTextColor);
    b->SetEnabled(true);
    EXPECT_EQ(b->TextColorNow(), s.TextColor);
}

TEST_F(DrawnButtonTest, TheCaptionIsDrawnInTheTextColour) {
    const QImage image = Picture();
    int dark = 0;
    // The face (128, 255, 128) is far lighter than 60, so only caption pixels count. More than 20
    // of them shows that the caption was drawn in black.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 60) ++dark;
    EXPECT_GT(dark, 20) << "black caption pixels on the light face";
}

TEST_F(DrawnButtonTest, CornersFollowTheArcSizeAndNeverExceedHalfTheHeight) {
    // The button is 32 high. The second check asks for an arc of 100 and gets 16, which is half of
    // 32, so the radius is capped at half the height.
    EXPECT_DOUBLE_EQ(b->CornerRadius(), 15.0);
    CustomButtonStyle s = b->Style();
    s.ArcSize = 100;
    b->SetStyle(s);
    EXPECT_DOUBLE_EQ(b->CornerRadius(), 16.0);
}

TEST_F(DrawnButtonTest, ALongCaptionGetsASmallerFontInsteadOfClipping) {
    // The font shrinks only while the caption needs it. Going back to a short caption restores the
    // designed 14 px, so the design size is kept rather than overwritten.
    EXPECT_EQ(b->font().pixelSize(), 14);
    EXPECT_TRUE(b->font().bold());
    b->SetCaption("A caption far too long for this drawn button");
    EXPECT_LT(b->font().pixelSize(), 14);
    EXPECT_TRUE(b->CaptionFits());
    b->SetCaption("Split");
    EXPECT_EQ(b->font().pixelSize(), 14);
}

TEST_F(DrawnButtonTest, AFailingHandlerIsReportedNotThrown) {
    // The exception must not escape the click. The message is prefixed with the control's name and
    // the event, and it is written to stderr. The queued "OK" being used up shows that a dialog
    // took an answer.
    b->Pressed = [](DesktopCustomButton&) { throw RuntimeException("boom"); };
    DialogHookGuard hook;
    Dialogs::SetNextAnswer("OK");
    StderrCapture err;
    Click(b, {10, 10}, {10, 10});
    EXPECT_NE(err.Finish().find("btn.Pressed: boom"), std::string::npos);
    EXPECT_EQ(Dialogs::PendingAnswers(), 0u);
}

// ---------------------------------------------------------------- progress bar

TEST(DesktopProgressBar, ShowsTheValueInProportionToAnyMaximum) {
    // qtMaximum and qtValue are what the underlying QProgressBar ends up with. A maximum of 0
    // becomes 1, because a Qt range of 0 to 0 shows a busy bar. A maximum of 6e9 cannot fit an
    // int, so it is scaled to 1 << 30 units, and the value 3e9 becomes 1 << 29, keeping the half.
    // Values beyond either end and NaN are clamped.
    struct Case {
        int64_t maximum;
        double value;
        int qtMaximum, qtValue;
    };
    const Case cases[] = {
        {1000, 0, 1000, 0},
        {1000, 250, 1000, 250},
        {1000, 1000, 1000, 1000},
        {1000, 1500, 1000, 1000},  // beyond the maximum: full
        {1000, -3, 1000, 0},
        {0, 5, 1, 0},  // no units: an empty bar, not a busy one
        {6'000'000'000, 3'000'000'000, 1 << 30, 1 << 29},
        {1000, std::numeric_limits<double>::quiet_NaN(), 1000, 0},
    };
    DesktopProgressBar bar;
    EXPECT_FALSE(bar.isTextVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maximum) + " " + std::to_string(c.value));
        bar.SetMaximumValue(c.maximum);
        bar.SetValue(c.value);
        // The bar keeps the requested 64-bit maximum as given, whatever scale it hands to Qt.
        EXPECT_EQ(bar.MaximumValue(), c.maximum);
        EXPECT_EQ(bar.minimum(), 0);
        EXPECT_EQ(bar.maximum(), c.qtMaximum);
        EXPECT_EQ(bar.value(), c.qtValue);
    }
}

// ---------------------------------------------------------------- timer

// Runs the event loop until `done` or a generous deadline.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
    // Waits at most 10 ms inside each processEvents call and sleeps 1 ms between rounds so the
    // loop does not spin. done() is checked once more at the end, so a condition met right at the
    // deadline still counts.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

// Lets the event loop run for a while, for checks that nothing happens.
void RunFor(int ms) {
    // The condition is never true, so the loop always runs for the full time.
    WaitFor([] { return false; }, ms);
}

TEST(WindowTimer, RepeatsUntilSwitchedOff) {
    Timer t;
    int fired = 0;
    Timer* seen = nullptr;
    t.Action = [&](Timer& sender) {
        ++fired;
        seen = &sender;
    };
    // A period of 5 ms with the timer still off: 50 ms of events must fire nothing. After
    // Multiple, three firings prove that it repeats rather than firing once.
    t.SetPeriod(5);
    RunFor(50);
    EXPECT_EQ(fired, 0) << "off until its run mode says otherwise";
    t.SetRunMode(Timer::Multiple);
    ASSERT_TRUE(WaitFor([&] { return fired >= 3; }));
    EXPECT_EQ(seen, &t);
    t.SetRunMode(Timer::Off);
    const int atStop = fired;
    RunFor(50);
    EXPECT_EQ(fired, atStop);
    // Changing the run mode leaves the period alone.
    EXPECT_EQ(t.Period(), 5);
}

TEST(WindowTimer, RefusesRunModesItDoesNotHave) {
    Timer t;
    // Each refused mode throws, and none of them changes the mode, which stays Off.
    for (int64_t mode : {1, 3, -1}) EXPECT_THROW(t.SetRunMode(mode), RuntimeException) << mode;
    EXPECT_EQ(t.RunMode(), Timer::Off);
}

TEST(WindowTimer, IsFoundByNameAndGoesWithItsWindow) {
    auto* w = DesktopWindow::Create<EmptyWindow>();
    QPointer<Timer> t = &w->_AddControl(std::make_unique<Timer>(), "tmr");
    EXPECT_EQ(&w->ControlAs<Timer>("tmr"), t.data());
    EXPECT_EQ(t->Window(), w);
    // A name shared with a control of another class is refused, both on lookup by class and on a
    // second add.
    EXPECT_THROW(w->ControlAs<DesktopCustomButton>("tmr"), RuntimeException);
    EXPECT_THROW(w->_AddControl(std::make_unique<DesktopCustomButton>(), "tmr"), RuntimeException)
        << "one name, one object";
    delete w;
    EXPECT_TRUE(t.isNull());
}

TEST(WindowTimer, NeverFiresOnceItsWindowHasClosed) {
    auto* w = DesktopWindow::Create<EmptyWindow>();
    auto& t = w->_AddControl(std::make_unique<Timer>(), "tmr");
    // The counter sits behind a shared_ptr copied into Action, so it stays valid for as long as
    // anything holds the handler.
    auto fired = std::make_shared<int>(0);
    t.Action = [fired](Timer&) { ++*fired; };
    t.SetPeriod(5);
    t.SetRunMode(Timer::Multiple);
    ASSERT_TRUE(WaitFor([&] { return *fired > 0; }));
    // Closed but not yet destroyed, as a closing window is until its
    // deletion comes round.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->Close();
    ASSERT_TRUE(w->IsClosed());
    const int atClose = *fired;
    RunFor(60);
    EXPECT_EQ(*fired, atClose);
    delete w;
}

TEST(WindowTimer, ControlsAreAddedOnTheInterfaceThreadOnly) {
    auto* w = DesktopWindow::Create<EmptyWindow>();
    std::string failure;
    // The exception is caught on the other thread because it cannot cross join(). join() also
    // makes the write to failure visible here.
    std::thread other([&] {
        try {
            w->_AddControl(std::make_unique<Timer>(), "tmr");
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    other.join();
    EXPECT_EQ(failure, "A control can be added to a window only on the user-interface thread.");
    // The refused add leaves nothing behind under the name.
    EXPECT_EQ(w->TimerNamed("tmr"), nullptr);
    delete w;
}

}  // namespace
