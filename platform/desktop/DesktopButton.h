#pragma once
// A push button of the desktop's own look, raising Pressed when clicked.
#include <QPushButton>
#include <QStyleOptionButton>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/desktop/DesktopUIControl.h"

class DesktopButton : public QPushButton, public DesktopUIControl {
public:
    DesktopButton();
    ~DesktopButton() override;

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // A default button is drawn as such, and Return presses it while it
    // has the focus.
    bool Default() const { return mDefault; }
    void SetDefault(bool value);
    // Kept for the design; Escape presses no button of a plain window.
    bool Cancel() const { return mCancel; }
    void SetCancel(bool value) { mCancel = value; }
    // A macOS look; kept for the design, drawn as the desktop's push button.
    int64_t MacButtonStyle() const { return mMacButtonStyle; }
    void SetMacButtonStyle(int64_t value) { mMacButtonStyle = value; }

    // Raised once for each click (press and release on the button, or the
    // keyboard), never while the button is disabled.
    std::function<void(DesktopButton&)> Pressed;

    QSize CaptionSizeNeeded() const override;

protected:
    std::optional<QString> FullCaption() const override { return mCaption; }
    void ShowCaption(const QString& shown) override { setText(shown); }

private:
    QString mCaption;
    bool mDefault = false;
    bool mCancel = false;
    int64_t mMacButtonStyle = 0;
};

// What a push button's caption needs as the button draws it: its text
// inside the label area the style draws it in (the button less its frame).
// The style's size hint asks for more (margins and a minimum width for a
// button laid out by size hints), which a placed button never shows.
QSize PushButtonCaptionSize(const QPushButton& button, QStyleOptionButton option);
