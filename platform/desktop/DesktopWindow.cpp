/*
 * Implements a main window whose central widget is a content area holding the window's named
 * controls and timers. Build runs _Layout, CreateControls, the tab order, AddMenuHandlers and
 * Opening, then shows the window if its design says so. Setters only store a property and call one
 * Apply method, which pushes the stored values onto Qt: size limits, palette or title-bar flags.
 * Menu handlers are kept by item name, and DispatchMenuItem looks in the active window first, then
 * in any other open one. One program-wide watcher reapplies every window's background when the
 * desktop palette changes.
 */
#include "platform/desktop/DesktopWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "platform/desktop/DesktopMenuItem.h"
#include "platform/desktop/EventGuard.h"

// The content area: repositions the controls whenever it changes size.
class DesktopWindow::ContentArea : public QWidget {
public:
    explicit ContentArea(DesktopWindow* window) : QWidget(window), mWindow(window) {}

protected:
    // The base handler runs first, so the controls read the area's new size; a failure in a
    // control's locks is caught by GuardEvent rather than escaping into Qt's event loop.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        GuardEvent("window resize", [this] { mWindow->ApplyLocks(); });
    }

private:
    DesktopWindow* mWindow;
};

// Qt tells the application object, not the windows, that the desktop's
// colours changed; one watcher for the whole program passes it on to every
// window, which then chooses its background again.
class DesktopWindow::ThemeWatch : public QObject {
public:
    using QObject::QObject;

    // The static QPointer turns null if the watcher is destroyed along with the application, so a
    // later window can install a new one. Before the application exists nothing is installed, and
    // the next window's constructor tries again.
    static void Start() {
        static QPointer<ThemeWatch> watch;
        QCoreApplication* app = QCoreApplication::instance();
        if (watch || app == nullptr) return;
        watch = new ThemeWatch(app);
        app->installEventFilter(watch);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
            GuardEvent("desktop theme change", [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* window = dynamic_cast<DesktopWindow*>(w)) window->ApplyBackground();
            });
        }
        // The filter returns false, so the palette change still reaches the application and every
        // other receiver.
        return false;
    }
};

// ApplySizeLimits runs before any SetSize, so a new window starts with the default 640 by 480
// design and limits of 0 to 32000.
DesktopWindow::DesktopWindow() : mContent(new ContentArea(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(mContent);
    mContent->setObjectName(QStringLiteral("content"));
    ApplySizeLimits();
    ThemeWatch::Start();
}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::RequireUserInterfaceThread() {
    if (QCoreApplication::instance() == nullptr || QThread::currentThread() != QCoreApplication::instance()->thread())
        throw ThreadAccessingUIException("A window can be built only on the user-interface thread.");
}

// mBuilt is set only after the one ApplyTabOrder pass, so controls designed during CreateControls
// do not each rebuild the focus order. Controls designed later do.
void DesktopWindow::Build() {
    _Layout();
    CreateControls();
    ApplyTabOrder();
    mBuilt = true;
    AddMenuHandlers(*this);
    Event_Opening();
    if (mDesignVisible) show();
}

void DesktopWindow::setVisible(bool visible) {
    if (visible && !mPlaced) {
        mPlaced = true;
        PlaceOnScreen();
    }
    QMainWindow::setVisible(visible);
}

void DesktopWindow::Show() {
    show();
    raise();
    activateWindow();
}

std::string DesktopWindow::Title() const { return windowTitle().toStdString(); }

void DesktopWindow::SetTitle(std::string_view title) {
    setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

QSize DesktopWindow::ContentSize() const { return mContent->size(); }

// The menu bar's height is added so that the content area, not the frame, gets the requested size.
// For example, 640 by 480 with a 24-pixel bar resizes the window to 640 by 504.
void DesktopWindow::SetSize(int width, int height) {
    mDesignWidth = width;
    mDesignHeight = height;
    ApplySizeLimits();  // a window that cannot be resized takes the new size as its only one
    mContent->resize(width, height);
    const int bar = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(width, height + bar);
}

void DesktopWindow::SetMinimumSize(int width, int height) {
    mMinimumWidth = width;
    mMinimumHeight = height;
    ApplySizeLimits();
}

void DesktopWindow::SetMaximumSize(int width, int height) {
    mMaximumWidth = width;
    mMaximumHeight = height;
    ApplySizeLimits();
}

void DesktopWindow::SetResizeable(bool value) {
    mResizeable = value;
    ApplySizeLimits();
}

void DesktopWindow::ApplySizeLimits() {
    // The limits are the content area's; the window's layout adds the menu bar.
    if (mResizeable) {
        mContent->setMinimumSize(mMinimumWidth, mMinimumHeight);
        // Maximums are clamped to QWIDGETSIZE_MAX; the default of 32000 lies below it and passes
        // unchanged.
        mContent->setMaximumSize(std::min(mMaximumWidth, QWIDGETSIZE_MAX), std::min(mMaximumHeight, QWIDGETSIZE_MAX));
        // The layout alone gives the window its smallest size again.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->invalidate();  // QMainWindow always has its layout
        layout()->activate();
    } else {
        mContent->setFixedSize(mDesignWidth, mDesignHeight);
        // The window manager reads the window's own limits, not the content
        // area's: without them it lets the frame grow around the fixed
        // content and leaves a bare band beside it.
        layout()->activate();
        // totalMinimumSize includes the menu bar, so the frame is fixed to exactly the design size
        // plus the bar.
        setFixedSize(layout()->totalMinimumSize());
    }
}

void DesktopWindow::SetBackgroundColor(const ColorGroup& color) {
    mBackgroundColor = color;
    mHasBackgroundColor = true;
    ApplyBackground();
}

void DesktopWindow::SetHasBackgroundColor(bool value) {
    mHasBackgroundColor = value;
    ApplyBackground();
}

void DesktopWindow::ApplyBackground() {
    // Lightness runs from 0 to 255, so a desktop window colour below the midpoint counts as dark.
    // With a kept colour, the flag off and a desktop lightness of 40, the window still paints its
    // colour.
    const bool darkDesktop = QApplication::palette().color(QPalette::Window).lightness() < 128;
    const bool paint = mBackgroundColor.has_value() && (mHasBackgroundColor || darkDesktop);
    if (paint) {
        const Color c = mBackgroundColor->Value();
        const QColor window(c.Red, c.Green, c.Blue);
        // QPalette(button, window) derives the other roles from the window's
        // lightness: black text on white fields for a light colour.
        setPalette(QPalette(window, window));
    } else if (mPaintsColor) {
        // The default palette is restored only when this window painted before, so a palette it
        // never set is left alone.
        setPalette(QPalette());  // the desktop's own again
    }
    mPaintsColor = paint;
    setAutoFillBackground(paint);
    mContent->setAutoFillBackground(paint);
}

void DesktopWindow::SetHasCloseButton(bool value) {
    mHasCloseButton = value;
    ApplyTitleBar();
}
void DesktopWindow::SetHasMinimizeButton(bool value) {
    mHasMinimizeButton = value;
    ApplyTitleBar();
}
void DesktopWindow::SetHasMaximizeButton(bool value) {
    mHasMaximizeButton = value;
    ApplyTitleBar();
}
void DesktopWindow::SetHasTitleBar(bool value) {
    mHasTitleBar = value;
    ApplyTitleBar();
}

void DesktopWindow::ApplyTitleBar() {
    // Only the buttons asked for: the customised hint drops the defaults.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (mHasTitleBar) flags |= Qt::WindowTitleHint;
    else flags |= Qt::FramelessWindowHint;
    if (mHasCloseButton) flags |= Qt::WindowCloseButtonHint;
    if (mHasMinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (mHasMaximizeButton) flags |= Qt::WindowMaximizeButtonHint;
    const bool shown = isVisible();
    setWindowFlags(flags);
    // Visibility is read before setWindowFlags, because the call hides a shown window and
    // isVisible would then be false.
    if (shown) show();  // changing the flags hides a shown window
}

void DesktopWindow::SetFullScreen(bool value) {
    // Only the full-screen bit changes, so other state bits such as maximized are kept.
    setWindowState(value ? (windowState() | Qt::WindowFullScreen) : (windowState() & ~Qt::WindowFullScreen));
}

// A null bar removes the menu widget; otherwise a new non-native QMenuBar is made for this window.
// The non-native bar sits in the window's layout, which is what SetSize adds for.
void DesktopWindow::SetMenuBar(DesktopMenuBar* bar) {
    mMenuBar = bar;
    if (bar == nullptr) {
        setMenuWidget(nullptr);
        return;
    }
    auto* qbar = new QMenuBar(this);
    qbar->setNativeMenuBar(false);
    bar->AttachTo(qbar);
    setMenuBar(qbar);
    // SetSize runs again so the window grows by the new bar's height and the content area keeps
    // its design size.
    SetSize(mDesignWidth, mDesignHeight);
}

DesktopMenuItem* DesktopWindow::MenuItem(std::string_view name) const {
    return mMenuBar ? mMenuBar->FindItem(name) : nullptr;
}

void DesktopWindow::_AddMenuHandler(std::string name, std::function<bool()> handler) {
    // A second handler under the same name replaces the first. An empty function counts as no
    // handler in HasMenuHandler and HandleMenuItem.
    mMenuHandlers[std::move(name)] = std::move(handler);
}

bool DesktopWindow::HasMenuHandler(std::string_view name) const {
    auto it = mMenuHandlers.find(name);
    return it != mMenuHandlers.end() && it->second;
}

bool DesktopWindow::HandleMenuItem(std::string_view name) {
    auto it = mMenuHandlers.find(name);
    if (it == mMenuHandlers.end() || !it->second) return false;
    // A copy: the handler may close this window.
    const std::function<bool()> handler = it->second;
    return handler();
}

// Closed windows are skipped because closeEvent marks them before their deferred deletion. The
// first window that has a handler decides the result: a false from it is returned without asking
// the others.
bool DesktopWindow::DispatchMenuItem(std::string_view name) {
    auto open = [](QWidget* w) -> DesktopWindow* {
        auto* window = dynamic_cast<DesktopWindow*>(w);
        return (window != nullptr && !window->IsClosed()) ? window : nullptr;
    };
    if (DesktopWindow* active = open(QApplication::activeWindow()); active && active->HasMenuHandler(name))
        return active->HandleMenuItem(name);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (DesktopWindow* window = open(w); window && window->HasMenuHandler(name))
            return window->HandleMenuItem(name);
    return false;
}

void DesktopWindow::CheckNewName(const std::string& name) const {
    // The check compares against this window's own thread. Controls and timers share one
    // namespace, so a timer named like a control is refused.
    if (QThread::currentThread() != thread())
        throw RuntimeException("A control can be added to a window only on the user-interface thread.");
    if (name.empty()) throw RuntimeException("A control needs a name.");
    if (mByName.count(name) != 0 || mTimers.count(name) != 0)
        throw RuntimeException("The window already has a control named " + name + ".");
}

void DesktopWindow::AddTimerImpl(Timer* timer, std::string name) {
    CheckNewName(name);
    timer->Attach(this, name);
    mTimers.emplace(std::move(name), timer);
}

Timer* DesktopWindow::TimerNamed(std::string_view name) const {
    auto it = mTimers.find(name);
    return it == mTimers.end() ? nullptr : it->second;
}

void DesktopWindow::AddControlImpl(DesktopUIControl* control, std::string name) {
    CheckNewName(name);
    // The widget moves into the content area, so it is placed relative to the content and
    // destroyed with the window.
    control->Widget()->setParent(mContent);
    control->Attach(this, name);
    // mControls keeps the order of adding, which both ApplyLocks and TabOrder rely on.
    mControls.push_back(control);
    mByName.emplace(std::move(name), control);
}

DesktopUIControl* DesktopWindow::Control(std::string_view name) const {
    auto it = mByName.find(name);
    return it == mByName.end() ? nullptr : it->second;
}

void DesktopWindow::ControlDesigned(DesktopUIControl& /*control*/) {
    // A control designed after the window was built joins the focus order.
    if (mBuilt) ApplyTabOrder();
}

void DesktopWindow::ApplyLocks() {
    // Creation order puts every group box before the controls inside it,
    // so each control sees its parent's new size.
    for (DesktopUIControl* c : mControls) c->ApplyLocks();
}

std::vector<DesktopUIControl*> DesktopWindow::TabOrder() const {
    std::vector<DesktopUIControl*> order;
    for (DesktopUIControl* c : mControls)
        if (c->TabStop() && (c->Widget()->focusPolicy() & Qt::TabFocus)) order.push_back(c);
    // The stable sort keeps the order of adding among equal indexes: A(2), B(1), C(1) gives B, C,
    // A.
    std::stable_sort(order.begin(), order.end(), [](const DesktopUIControl* a, const DesktopUIControl* b) {
        return a->TabIndex() < b->TabIndex();
    });
    return order;
}

void DesktopWindow::ApplyTabOrder() {
    const std::vector<DesktopUIControl*> order = TabOrder();
    // Each pair of neighbours is chained; with fewer than two controls nothing is set.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
}

QPoint CentredTopLeft(QSize size, QRect available) {
    // A window of 800 by 600 in an area of 1920 by 1040 at the origin gets x 560 and y 220. A
    // window 2000 wide gets x -40, which the max below clamps to 0.
    int x = available.x() + (available.width() - size.width()) / 2;
    int y = available.y() + (available.height() - size.height()) / 2;
    return QPoint(std::max(x, available.x()), std::max(y, available.y()));
}

void DesktopWindow::PlaceOnScreen() {
    // Only MainScreen placement moves the window; the other locations leave placement to the
    // window system.
    if (mDefaultLocation != MainScreen) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // Activating the layout first lets size() include the menu bar and content before centring.
    if (layout() != nullptr) layout()->activate();
    move(CentredTopLeft(size(), screen->availableGeometry()));
}

void DesktopWindow::closeEvent(QCloseEvent* event) {
    // mClosed is set before Event_Closing, so menu dispatch already treats the window as closed
    // while its handler runs. The event is always accepted, so Closing cannot cancel the close,
    // and WA_DeleteOnClose then deletes the window.
    mClosed = true;
    GuardEvent("window closing", [this] { Event_Closing(); });
    event->accept();
}
