/*
 * Wraps a repeating QTimer whose timeout runs Action inside GuardEvent, so no exception reaches
 * Qt's dispatch. Mode and period changes restart the QTimer; a timer attached to a window turns
 * itself off at its first tick after that window closes or is destroyed.
 */
#include "platform/desktop/Timer.h"

#include <algorithm>
#include <climits>

#include "platform/core/RuntimeException.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/EventGuard.h"

Timer::Timer() {
    mTimer.setSingleShot(false);
    mTimer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&mTimer, &QTimer::timeout, [this] { Fire(); });
}

Timer::~Timer() {
    mTimer.stop();
    Action = nullptr;
}

void Timer::SetRunMode(int64_t mode) {
    if (mode != Off && mode != Multiple)
        throw RuntimeException("A timer runs off (0) or repeating (2), not in mode " + std::to_string(mode) + ".");
    mRunMode = mode;
    // Restart stops the QTimer for Off; for Multiple, starting again also restarts the countdown.
    Restart();
}

void Timer::SetPeriod(int64_t milliseconds) {
    // QTimer takes an int: 0 or less becomes 1, and 5000000000 becomes INT_MAX.
    mPeriod = std::clamp<int64_t>(milliseconds, 1, INT_MAX);
    if (mRunMode != Off) Restart();
}

void Timer::Restart() {
    if (mRunMode == Off) {
        mTimer.stop();
        return;
    }
    mTimer.start(static_cast<int>(mPeriod));
}

DesktopWindow* Timer::Window() const { return mOwner.data(); }

void Timer::Attach(DesktopWindow* window, std::string name) {
    mOwner = window;
    mOwned = true;
    mName = std::move(name);
    setObjectName(QString::fromStdString(mName));
    setParent(window);
}

void Timer::Fire() {
    // mOwned keeps a never-attached timer, whose owner pointer is always null, running.
    if (mOwned && (mOwner.isNull() || mOwner->IsClosed())) {
        // The window is closing or gone: its handler must not run again.
        mRunMode = Off;
        mTimer.stop();
        return;
    }
    // The report names the timer as given to Attach, for example "Timer1.Action".
    GuardEvent(mName.empty() ? std::string("timer Action") : mName + ".Action", [this] {
        if (Action) Action(*this);
    });
}
