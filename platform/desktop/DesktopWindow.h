#pragma once
// A top-level window with a menu bar and a content area below it. The
// window keeps its controls by name; their positions are window
// coordinates of the content area, also for controls inside group boxes,
// and their lock flags say how they follow the window when it is resized.
//
// A window is built by Create<W>(): the window's own properties
// (_Layout), then its controls (CreateControls), the keyboard focus order
// from the controls' TabIndex, the AddMenuHandlers event, the Opening event, and finally it is shown
// when its design says Visible. Closing a window destroys it.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/RuntimeException.h"
#include "platform/desktop/Color.h"
#include "platform/desktop/DesktopUIControl.h"
#include "platform/desktop/Timer.h"

class DesktopMenuBar;
class DesktopMenuItem;
class QCloseEvent;

// A window built, shown or closed on a thread other than the user-interface
// thread.
class ThreadAccessingUIException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class DesktopWindow : public QMainWindow {
public:
    enum Locations : int64_t { DefaultPlacement = 0, ParentWindow = 1, MainScreen = 2 };

    DesktopWindow();
    ~DesktopWindow() override;

    // Builds a window of class W (see above). A failure while building
    // destroys the half-built window and reaches the caller. Only the
    // user-interface thread builds windows: from any other thread it raises
    // ThreadAccessingUIException before anything is made.
    template <class W>
    static W* Create() {
        static_assert(std::is_base_of_v<DesktopWindow, W>);
        RequireUserInterfaceThread();
        auto window = std::make_unique<W>();
        window->Build();
        return window.release();
    }

    // ---- the window's own properties ----
    std::string Title() const;
    void SetTitle(std::string_view title);
    // The content area's size (the menu bar is not counted).
    int Width() const { return ContentSize().width(); }
    int Height() const { return ContentSize().height(); }
    void SetSize(int width, int height);
    int DesignWidth() const { return mDesignWidth; }
    int DesignHeight() const { return mDesignHeight; }
    int MinimumWidth() const { return mMinimumWidth; }
    int MinimumHeight() const { return mMinimumHeight; }
    void SetMinimumSize(int width, int height);
    int MaximumWidth() const { return mMaximumWidth; }
    int MaximumHeight() const { return mMaximumHeight; }
    void SetMaximumSize(int width, int height);
    bool Resizeable() const { return mResizeable; }
    void SetResizeable(bool value);
    int64_t DefaultLocation() const { return mDefaultLocation; }
    void SetDefaultLocation(int64_t value) { mDefaultLocation = value; }
    bool DesignVisible() const { return mDesignVisible; }
    void SetDesignVisible(bool value) { mDesignVisible = value; }
    // A background colour makes the whole window take a palette fitted to
    // it (dark text on a light colour, light text on a dark one), so every
    // caption stays readable whatever the desktop's theme. Setting a colour
    // also switches HasBackgroundColor on.
    //
    // With HasBackgroundColor off the window keeps its colour but shows the
    // desktop's background, except on a dark desktop: there the window's
    // controls, designed with dark text for the light default, would not
    // read, so the window takes its kept colour after all.
    bool HasBackgroundColor() const { return mHasBackgroundColor && mBackgroundColor.has_value(); }
    void SetHasBackgroundColor(bool value);
    std::optional<ColorGroup> BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const ColorGroup& color);

    // ---- the frame ----
    // Title-bar buttons. Desktops on Linux draw no full-screen button, so
    // that value is only kept. A window without a close button is closed by
    // the program (or the window manager), never from its title bar.
    bool HasCloseButton() const { return mHasCloseButton; }
    void SetHasCloseButton(bool value);
    bool HasMinimizeButton() const { return mHasMinimizeButton; }
    void SetHasMinimizeButton(bool value);
    bool HasMaximizeButton() const { return mHasMaximizeButton; }
    void SetHasMaximizeButton(bool value);
    bool HasFullScreenButton() const { return mHasFullScreenButton; }
    void SetHasFullScreenButton(bool value) { mHasFullScreenButton = value; }
    bool HasTitleBar() const { return mHasTitleBar; }
    void SetHasTitleBar(bool value);
    // 0: an ordinary document window, the only kind this program uses.
    int64_t Type() const { return mType; }
    void SetType(int64_t value) { mType = value; }
    bool FullScreen() const { return isFullScreen(); }
    void SetFullScreen(bool value);

    // Shows the window (placing it by DefaultLocation the first time it is
    // shown) in front of the others, without a parent window.
    void Show();

    // ---- menu bar (shared, not owned) ----
    DesktopMenuBar* MenuBar() const { return mMenuBar; }
    void SetMenuBar(DesktopMenuBar* bar);
    // The item of that name in the window's menu bar, or nullptr.
    DesktopMenuItem* MenuItem(std::string_view name) const;

    // ---- menu handlers, registered on the window by item name ----
    // When the item of that name is chosen, the handler of the active
    // window runs (or, when the active window has none for it, that of
    // another open window); it returns True when it handled the choice.
    void _AddMenuHandler(std::string name, std::function<bool()> handler);
    bool HasMenuHandler(std::string_view name) const;
    // Runs this window's handler for the item; False when it has none.
    bool HandleMenuItem(std::string_view name);
    // Runs the handler for a chosen item as described above; False when no
    // open window handled it.
    static bool DispatchMenuItem(std::string_view name);

    // ---- controls ----
    // Puts a new control, or a timer, on the window under its name. Names
    // are unique among the window's controls and timers together.
    template <class T>
    T& _AddControl(std::unique_ptr<T> control, std::string name) {
        static_assert(std::is_base_of_v<DesktopUIControl, T> || std::is_base_of_v<Timer, T>);
        T& ref = *control;
        if constexpr (std::is_base_of_v<Timer, T>) AddTimerImpl(control.get(), std::move(name));
        else AddControlImpl(control.get(), std::move(name));
        control.release();  // owned by the window's object tree from here on
        return ref;
    }
    // The control of that name, or nullptr.
    DesktopUIControl* Control(std::string_view name) const;
    // The timer of that name, or nullptr.
    Timer* TimerNamed(std::string_view name) const;
    // The control (or timer) of that name as class T; raises when it is
    // missing or of another class.
    template <class T>
    T& ControlAs(std::string_view name) const {
        T* t = nullptr;
        bool found;
        if constexpr (std::is_base_of_v<Timer, T>) {
            Timer* timer = TimerNamed(name);
            found = timer != nullptr || Control(name) != nullptr;
            t = dynamic_cast<T*>(timer);
        } else {
            DesktopUIControl* c = Control(name);
            found = c != nullptr || TimerNamed(name) != nullptr;
            t = dynamic_cast<T*>(c);
        }
        if (!found) throw RuntimeException("No control named " + std::string(name) + ".");
        if (t == nullptr) throw RuntimeException("Control " + std::string(name) + " is not of the expected class.");
        return *t;
    }
    // Every control in the order it was added.
    const std::vector<DesktopUIControl*>& Controls() const { return mControls; }
    // The controls that take focus with Tab, in focus order.
    std::vector<DesktopUIControl*> TabOrder() const;

    // The content area (below the menu bar) and its current size.
    QWidget* Content() const { return mContent; }
    QSize ContentSize() const;

    // Closes the window through its closing path.
    void Close() { close(); }
    // True once the window has closed (it is destroyed soon after).
    bool IsClosed() const { return mClosed; }

    // ---- used by the controls ----
    void ControlDesigned(DesktopUIControl& control);
    void ApplyLocks();

    // Shows or hides the window; the first showing places it by
    // DefaultLocation.
    void setVisible(bool visible) override;

protected:
    virtual void _Layout() {}
    virtual void CreateControls() {}
    // Raised once while the window is built, after its controls exist and
    // before Opening, for the window to register its menu handlers.
    virtual void AddMenuHandlers(DesktopWindow& /*target*/) {}
    virtual void Event_Opening() {}
    // The window is closing (by its close button, Close() or quitting).
    virtual void Event_Closing() {}

    void closeEvent(QCloseEvent* event) override;

private:
    class ContentArea;
    class ThemeWatch;
    static void RequireUserInterfaceThread();
    void Build();
    void AddControlImpl(DesktopUIControl* control, std::string name);
    void AddTimerImpl(Timer* timer, std::string name);
    void CheckNewName(const std::string& name) const;
    void ApplyTabOrder();
    void ApplySizeLimits();
    void PlaceOnScreen();
    void ApplyBackground();
    void ApplyTitleBar();

    QWidget* mContent;
    DesktopMenuBar* mMenuBar = nullptr;
    std::vector<DesktopUIControl*> mControls;
    std::map<std::string, DesktopUIControl*, std::less<>> mByName;
    std::map<std::string, std::function<bool()>, std::less<>> mMenuHandlers;
    std::map<std::string, Timer*, std::less<>> mTimers;
    int mDesignWidth = 640;
    int mDesignHeight = 480;
    int mMinimumWidth = 0;
    int mMinimumHeight = 0;
    int mMaximumWidth = 32000;
    int mMaximumHeight = 32000;
    bool mResizeable = true;
    int64_t mDefaultLocation = MainScreen;
    bool mDesignVisible = true;
    bool mBuilt = false;
    bool mClosed = false;
    bool mPlaced = false;
    std::optional<ColorGroup> mBackgroundColor;
    bool mHasBackgroundColor = false;
    bool mPaintsColor = false;
    bool mHasCloseButton = true;
    bool mHasMinimizeButton = true;
    bool mHasMaximizeButton = true;
    bool mHasFullScreenButton = false;
    bool mHasTitleBar = true;
    int64_t mType = 0;
};

// Where a window of `size` goes to stand centred in `available`; a window
// larger than that keeps its top-left corner inside it.
QPoint CentredTopLeft(QSize size, QRect available);
