#pragma once
// A push button that draws itself: a rounded face with a border and a
// centred caption, in the colours of its style, the same in light and dark
// desktop themes. A click (press and release inside the button) raises
// Pressed; a press released outside does not, nor anything while the
// button is disabled. By default it never takes the keyboard focus.
#include <QAbstractButton>
#include <functional>
#include <string>
#include <string_view>

#include "platform/desktop/Color.h"
#include "platform/desktop/DesktopUIControl.h"

// Every style value a drawn button carries. Only the colours, the shape,
// the border, the hover switch, the caption offsets and focus change how
// it looks or behaves; the other codes are kept as given.
struct CustomButtonStyle {
    Color ButtonColor = Color::RGB(240, 240, 240);  // the face at rest
    Color ButtonDownColor = Color::RGB(208, 208, 208);
    Color ButtonHoverColor = Color::RGB(240, 240, 240);
    Color FocusColor = Color::RGB(240, 240, 240);
    Color BorderColor = Color::RGB(128, 128, 128);
    Color SplitLineColor = Color::RGB(128, 128, 128);
    Color TextColor = Color::RGB(0, 0, 0);
    Color DisabledButtonColor = Color::RGB(224, 224, 224);
    Color DisabledTextColor = Color::RGB(176, 176, 176);
    Color DisabledBorderColor = Color::RGB(176, 176, 176);
    bool HasHoverColor = false;  // the hover colour is used only when set
    bool HasDBBackColor = false;
    bool SeparateDarkModeStyle = false;
    bool UseSystemFocusColor = true;
    int64_t FocusDrawingType = 0;
    bool AcceptFocus = false;
    int64_t ButtonType = 0;
    bool ToolButton = false;
    bool Value = false;
    int64_t ButtonShape = 0;  // 0: rectangle with rounded corners
    double ArcSize = 30.0;    // diameter of the corners' arcs
    bool HasBorder = true;
    bool DoubleBuffer = false;
    bool AutoWidth = false;
    int64_t MinWidth = 0;
    int64_t MaxWidth = 0;
    int64_t CaptionAlign = 2;  // 2: centred
    int64_t CaptionPlacement = 0;
    int64_t CaptionDeltaX = 0;
    int64_t CaptionDeltaY = 0;
    int64_t IconAlign = 2;
    int64_t IconDeltaX = 0;
    int64_t IconDeltaY = 0;
    std::string AccessibilityLabel;
};

class DesktopCustomButton : public QAbstractButton, public DesktopUIControl {
public:
    DesktopCustomButton();
    ~DesktopCustomButton() override;

    std::string Caption() const { return mCaption; }
    void SetCaption(std::string_view caption);
    const CustomButtonStyle& Style() const { return mStyle; }
    void SetStyle(const CustomButtonStyle& style);

    // The colours the button is drawn in right now (disabled, pressed,
    // hovered, focused or at rest).
    Color FaceColorNow() const;
    Color BorderColorNow() const;
    Color TextColorNow() const;
    // The corner radius used for the current size.
    double CornerRadius() const;

    // Raised with the button when the user clicks it.
    std::function<void(DesktopCustomButton&)> Pressed;

    QSize CaptionSizeNeeded() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool CanTakeFocus() const override { return mStyle.AcceptFocus; }
    std::optional<QString> FullCaption() const override { return QString::fromStdString(mCaption); }
    void ShowCaption(const QString& shown) override;

private:
    std::string mCaption;
    QString mShown;  // the caption as drawn, elided when it does not fit
    CustomButtonStyle mStyle;
};
