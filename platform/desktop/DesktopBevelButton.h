#pragma once
// A flat-faced push button that takes its own face and caption colours,
// raising Pressed when clicked. The bevel, caption, icon and menu style
// values are kept as designed; this program's bevel buttons show a
// centred caption with no icon and no menu.
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/Color.h"
#include "platform/desktop/DesktopUIControl.h"

struct BevelButtonStyle {
    int64_t BevelStyle = 0;
    int64_t ButtonStyle = 0;
    int64_t CaptionAlignment = 3;
    int64_t CaptionDelta = 0;
    int64_t CaptionPosition = 1;
    int64_t IconAlignment = 0;
    int64_t IconDeltaX = 0;
    int64_t IconDeltaY = 0;
    int64_t MenuStyle = 0;
};

class DesktopBevelButton : public QPushButton, public DesktopUIControl {
public:
    DesktopBevelButton();
    ~DesktopBevelButton() override;

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    const BevelButtonStyle& Style() const { return mStyle; }
    void SetStyle(const BevelButtonStyle& style) { mStyle = style; }
    // The face takes the background colour only while HasBackgroundColor
    // is on; the caption takes the text colour.
    const std::optional<ColorGroup>& BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const ColorGroup& color);
    bool HasBackgroundColor() const { return mHasBackgroundColor; }
    void SetHasBackgroundColor(bool value);
    const std::optional<ColorGroup>& TextColor() const { return mTextColor; }
    void SetTextColor(const ColorGroup& color);
    // Whether a click gives the button the keyboard focus.
    bool AllowFocus() const { return mAllowFocus; }
    void SetAllowFocus(bool value);
    // A sticky button's state; this program's bevel buttons are not sticky.
    bool Value() const { return mValue; }
    void SetValue(bool value) { mValue = value; }

    // Raised once for each click, never while the button is disabled.
    std::function<void(DesktopBevelButton&)> Pressed;

    QSize CaptionSizeNeeded() const override;

protected:
    bool CanTakeFocus() const override { return mAllowFocus; }
    std::optional<QString> FullCaption() const override { return mCaption; }
    void ShowCaption(const QString& shown) override { setText(shown); }

private:
    void ApplyFace();

    QString mCaption;
    BevelButtonStyle mStyle;
    std::optional<ColorGroup> mBackgroundColor;
    bool mHasBackgroundColor = false;
    std::optional<ColorGroup> mTextColor;
    bool mAllowFocus = true;
    bool mValue = false;
};
