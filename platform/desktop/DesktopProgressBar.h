#pragma once
// A horizontal progress bar showing Value of MaximumValue, with no text
// drawn over it. Any 64-bit maximum is shown in proportion (Qt's own bar
// counts in int), and a value outside 0..MaximumValue shows as the nearer
// end.
#include <QProgressBar>
#include <cstdint>

#include "platform/desktop/DesktopUIControl.h"

class DesktopProgressBar : public QProgressBar, public DesktopUIControl {
public:
    DesktopProgressBar();

    double Value() const { return mValue; }
    void SetValue(double value);
    int64_t MaximumValue() const { return mMaximum; }
    void SetMaximumValue(int64_t maximum);
    // True: a busy bar that shows no amount.
    bool Indeterminate() const { return mIndeterminate; }
    void SetIndeterminate(bool value);

    // No caption: nothing can clip.
    QSize CaptionSizeNeeded() const override { return QSize(0, 0); }

protected:
    bool CanTakeFocus() const override { return false; }

private:
    void Show();

    double mValue = 0;
    int64_t mMaximum = 100;
    bool mIndeterminate = false;
};
