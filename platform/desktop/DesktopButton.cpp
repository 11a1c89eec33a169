/*
 * Implements the plain push button and the caption measure it shares with the bevel button. A
 * click runs Pressed through GuardEvent. SetCaption keeps the full text for FullCaption and refits
 * the font. CaptionSizeNeeded fills a style option from the button's current state and passes it
 * to PushButtonCaptionSize.
 */
#include "platform/desktop/DesktopButton.h"

#include <QStyle>
#include <QStyleOptionButton>

#include "platform/desktop/EventGuard.h"

DesktopButton::DesktopButton() : DesktopUIControl(this) {
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, [this] {
        GuardEvent(Name() + ".Pressed", [this] {
            if (Pressed) Pressed(*this);
        });
    });
}

DesktopButton::~DesktopButton() {
    // Handlers often belong to the window, which may already be going.
    Pressed = nullptr;
    QObject::disconnect(this, &QPushButton::clicked, nullptr, nullptr);
}

std::string DesktopButton::Caption() const { return mCaption.toStdString(); }

void DesktopButton::SetCaption(std::string_view caption) {
    mCaption = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    setText(mCaption);
    RefitFont();
}

void DesktopButton::SetDefault(bool value) {
    mDefault = value;
    setDefault(value);
}

QSize DesktopButton::CaptionSizeNeeded() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return PushButtonCaptionSize(*this, opt);
}

QSize PushButtonCaptionSize(const QPushButton& button, QStyleOptionButton option) {
    // The option is a copy, so setting its rect to the button's own rect leaves the caller's
    // option unchanged.
    option.rect = button.rect();
    const QRect label = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    // The frame is the button less its label area. For example, a 100x30 button with an 88x22
    // label and 60x16 of text needs 72x24.
    return text + (option.rect.size() - label.size());
}
