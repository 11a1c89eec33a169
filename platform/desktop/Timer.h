#pragma once
// A timer that raises Action on the user-interface thread. A window owns
// its timers like its controls and finds them by name; a timer that a
// window owned never fires once that window has closed or gone, so its
// handler can never reach a window that is no longer there.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

class DesktopWindow;

class Timer : public QObject {
public:
    // How the timer runs: not at all, or every Period milliseconds.
    enum RunModes : int64_t { Off = 0, Multiple = 2 };

    Timer();
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int64_t RunMode() const { return mRunMode; }
    // Off or Multiple; any other code is refused with an exception.
    void SetRunMode(int64_t mode);
    // Milliseconds between two firings (at least 1).
    int64_t Period() const { return mPeriod; }
    void SetPeriod(int64_t milliseconds);

    // The window that owns the timer, or nullptr when none was recorded or
    // it is gone.
    DesktopWindow* Window() const;
    const std::string& Name() const { return mName; }
    int64_t Index() const { return mIndex; }
    void SetIndex(int64_t index) { mIndex = index; }

    // Raised on each firing with the timer.
    std::function<void(Timer&)> Action;

private:
    friend class DesktopWindow;
    void Attach(DesktopWindow* window, std::string name);
    void Fire();
    void Restart();

    QTimer mTimer;
    QPointer<DesktopWindow> mOwner;
    bool mOwned = false;
    std::string mName;
    int64_t mIndex = -2147483648LL;
    int64_t mRunMode = Off;
    int64_t mPeriod = 1000;
};
