/*
 * Draws a push button by hand and reports clicks through Pressed. SetCaption and SetStyle store
 * their values and call RefitFont, which uses FullCaption and ShowCaption to choose the font and
 * set mShown. mShown is the text that paintEvent draws and that CaptionSizeNeeded measures. The
 * colour methods read the style and the widget's current state each time the button paints.
 */
#include "platform/desktop/DesktopCustomButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/desktop/EventGuard.h"

namespace {

// Room kept between the caption and the border on each side.
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 2;

// Builds the QColor from the red, green and blue channels alone.
QColor Q(Color c) { return QColor(c.Red, c.Green, c.Blue); }

}  // namespace

DesktopCustomButton::DesktopCustomButton() : DesktopUIControl(this) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(false);
    setAutoRepeat(false);
    // QAbstractButton emits clicked only on a release inside the button, and never while it is
    // disabled. The handler runs through GuardEvent under "<name>.Pressed", and an unset Pressed
    // is skipped.
    QObject::connect(this, &QAbstractButton::clicked, [this](bool) {
        GuardEvent(Name() + ".Pressed", [this] {
            if (Pressed) Pressed(*this);
        });
    });
}

DesktopCustomButton::~DesktopCustomButton() {
    // Handlers often belong to the window, which may already be going.
    Pressed = nullptr;
    // Also drops the clicked connection, so no click can reach the lambda that captures this while
    // the object is torn down.
    QObject::disconnect(this, &QAbstractButton::clicked, nullptr, nullptr);
}

void DesktopCustomButton::SetCaption(std::string_view caption) {
    // Kept apart from QAbstractButton's text, which would turn an "&" into
    // a keyboard shortcut.
    mCaption = std::string(caption);
    setAccessibleName(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    RefitFont();
    update();
}

void DesktopCustomButton::SetStyle(const CustomButtonStyle& style) {
    mStyle = style;
    SetTabStop(TabStop());  // the focus policy follows AcceptFocus
    // An empty label leaves whatever accessible description was set before.
    if (!mStyle.AccessibilityLabel.empty()) setAccessibleDescription(QString::fromStdString(mStyle.AccessibilityLabel));
    RefitFont();
    update();
}

// The states are checked in order of precedence: disabled, then pressed, then hovered (only with
// HasHoverColor), then focused. A button pressed under the mouse therefore shows ButtonDownColor.
Color DesktopCustomButton::FaceColorNow() const {
    if (!isEnabled()) return mStyle.DisabledButtonColor;
    if (isDown()) return mStyle.ButtonDownColor;
    if (mStyle.HasHoverColor && underMouse()) return mStyle.ButtonHoverColor;
    if (hasFocus()) return mStyle.FocusColor;
    return mStyle.ButtonColor;
}

Color DesktopCustomButton::BorderColorNow() const {
    return isEnabled() ? mStyle.BorderColor : mStyle.DisabledBorderColor;
}

Color DesktopCustomButton::TextColorNow() const { return isEnabled() ? mStyle.TextColor : mStyle.DisabledTextColor; }

double DesktopCustomButton::CornerRadius() const {
    // Half the arc diameter, capped at half the shorter side. For example, ArcSize 30 on an 80x20
    // button gives 15, capped to 10; a negative ArcSize gives 0.
    return std::clamp(mStyle.ArcSize / 2.0, 0.0, std::min(width(), height()) / 2.0);
}

void DesktopCustomButton::ShowCaption(const QString& shown) {
    mShown = shown;
    update();
}

QSize DesktopCustomButton::CaptionSizeNeeded() const {
    const QFontMetrics fm = fontMetrics();
    const QString& text = mShown;
    // Takes the larger of advance and ink width, because italic or overhanging glyphs can reach
    // past the advance. Empty text needs no width but still one line of height.
    const int line = text.isEmpty() ? 0 : std::max(fm.horizontalAdvance(text), fm.boundingRect(text).width());
    const int border = mStyle.HasBorder ? 1 : 0;
    // Example: a 40-pixel caption with a border and CaptionDeltaX of -3 needs 40 + 2*(8+1) + 3 =
    // 61 pixels.
    return QSize(line + 2 * (kPaddingX + border) + static_cast<int>(std::abs(mStyle.CaptionDeltaX)),
                 fm.height() + 2 * (kPaddingY + border) + static_cast<int>(std::abs(mStyle.CaptionDeltaY)));
}

QSize DesktopCustomButton::sizeHint() const { return CaptionSizeNeeded(); }

void DesktopCustomButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the 1-pixel pen on whole pixels, inside the widget. The radius
    // shrinks by the same 0.5 to match.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::max(0.0, CornerRadius() - 0.5);
    p.setPen(mStyle.HasBorder ? QPen(Q(BorderColorNow()), 1.0) : QPen(Qt::NoPen));
    p.setBrush(Q(FaceColorNow()));
    p.drawRoundedRect(box, radius, radius);

    p.setPen(Q(TextColorNow()));
    p.setFont(font());
    // The offsets move the whole centring box, so the caption shifts by exactly those deltas.
    // Anything pushed past the edge is clipped.
    const QRect textBox =
        rect().translated(static_cast<int>(mStyle.CaptionDeltaX), static_cast<int>(mStyle.CaptionDeltaY));
    p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, mShown);
}
