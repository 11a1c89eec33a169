#include "platform/desktop/DesktopProgressBar.h"

#include <algorithm>
#include <cmath>

namespace {
// The finest steps Qt's bar is given; larger maximums are scaled to it.
constexpr int64_t kMostSteps = 1 << 30;
}  // namespace

DesktopProgressBar::DesktopProgressBar() : DesktopUIControl(this) {
    setOrientation(Qt::Horizontal);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    Show();
}

void DesktopProgressBar::SetValue(double value) {
    mValue = value;
    Show();
}

void DesktopProgressBar::SetMaximumValue(int64_t maximum) {
    mMaximum = maximum;
    Show();
}

void DesktopProgressBar::SetIndeterminate(bool value) {
    mIndeterminate = value;
    Show();
}

void DesktopProgressBar::Show() {
    if (mIndeterminate) {
        setRange(0, 0);
        return;
    }
    const int64_t maximum = std::max<int64_t>(mMaximum, 0);
    // Qt shows a range of 0..0 as busy; an empty maximum shows an empty bar.
    const int steps = static_cast<int>(std::clamp<int64_t>(maximum, 1, kMostSteps));
    setRange(0, steps);
    const double value = std::isfinite(mValue) ? std::clamp(mValue, 0.0, static_cast<double>(maximum)) : 0.0;
    const double shown = maximum > kMostSteps ? value / static_cast<double>(maximum) * steps : value;
    setValue(static_cast<int>(std::min<double>(std::floor(shown), steps)));
}
