/*
 * Drives a QPushButton as a bevel button: each click runs Pressed through GuardEvent under the
 * control's name plus ".Pressed", caption changes refit the font, and colour setters write palette
 * roles through SetRoleColor. The face colour reaches the palette only once a colour is stored and
 * HasBackgroundColor is on, so either setter may be called first.
 */
#include "platform/desktop/DesktopBevelButton.h"

#include "platform/desktop/DesktopButton.h"
#include "platform/desktop/EventGuard.h"

DesktopBevelButton::DesktopBevelButton() : DesktopUIControl(this) {
    // Keeps the focus from making the button a dialog's default, so Return does not press it just
    // because it has the focus.
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, [this] {
        GuardEvent(Name() + ".Pressed", [this] {
            if (Pressed) Pressed(*this);
        });
    });
}

DesktopBevelButton::~DesktopBevelButton() {
    // Dropping the handler and the connection first means no click during teardown reaches a
    // handler.
    Pressed = nullptr;
    QObject::disconnect(this, &QPushButton::clicked, nullptr, nullptr);
}

std::string DesktopBevelButton::Caption() const { return mCaption.toStdString(); }

void DesktopBevelButton::SetCaption(std::string_view caption) {
    mCaption = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    setText(mCaption);
    RefitFont();
}

void DesktopBevelButton::SetBackgroundColor(const ColorGroup& color) {
    mBackgroundColor = color;
    ApplyFace();
}

void DesktopBevelButton::SetHasBackgroundColor(bool value) {
    mHasBackgroundColor = value;
    ApplyFace();
}

void DesktopBevelButton::ApplyFace() {
    if (mHasBackgroundColor && mBackgroundColor) SetRoleColor(QPalette::Button, *mBackgroundColor);
}

void DesktopBevelButton::SetTextColor(const ColorGroup& color) {
    mTextColor = color;
    SetRoleColor(QPalette::ButtonText, color);
}

void DesktopBevelButton::SetAllowFocus(bool value) {
    mAllowFocus = value;
    SetTabStop(TabStop());  // chooses the focus policy again
}

QSize DesktopBevelButton::CaptionSizeNeeded() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return PushButtonCaptionSize(*this, opt);
}
