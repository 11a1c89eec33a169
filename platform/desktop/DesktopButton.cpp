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

std::string DesktopButton::Caption() const { return text().toStdString(); }

void DesktopButton::SetCaption(std::string_view caption) {
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    RefitFont();
}

void DesktopButton::SetDefault(bool value) {
    mDefault = value;
    setDefault(value);
}

QSize DesktopButton::CaptionSizeNeeded() const {
    // The caption as the style lays it out, without the minimum width the
    // style would like for an empty button.
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QFontMetrics fm = fontMetrics();
    return style()->sizeFromContents(QStyle::CT_PushButton, &opt, fm.size(Qt::TextShowMnemonic, text()), this);
}
