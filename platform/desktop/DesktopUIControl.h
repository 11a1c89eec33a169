#pragma once
// The common side of every control on a DesktopWindow: its name, the
// geometry it was designed with (in window coordinates, also inside group
// boxes), the lock flags that say how it follows a resized window, focus,
// state, font and colours.
//
// Fonts: "System" is the desktop's own font family. Sizes are in the same
// layout units as positions (logical pixels), so a design size of 12 is a
// 12-pixel font, scaled with the rest on high-resolution screens.
//
// Fitting the text: when the designed size would not fit the control's
// designed bounds (a substitute face can be wider than the designed one),
// the control takes the largest smaller size that fits, but never less than
// a readable kMinimumFontPixels (a smaller designed size is raised to it).
// What still does not fit at that size depends on the control:
// - a one-line caption (a label, a push, bevel or drawn button, a check box,
//   a radio button) shows its middle elided, with the whole text in its
//   tooltip;
// - a popup menu (its widest row), a group box (its title) and a label of
//   several lines (its wrapped lines) are not shortened: at
//   kMinimumFontPixels, what still does not fit is cut off at the control's
//   edge. A word wider than a label of several lines is cut off at any size;
// - a text field and a text area only need room for one line: a text field
//   scrolls a longer text, a text area wraps or scrolls it;
// - a progress bar and an image viewer show no text.
// Eliding shortens a caption's width only: a control lower than one line at
// kMinimumFontPixels cuts that line at its top and bottom. A label told to
// keep its designed size (a status line, whose text changes as the program
// runs) never shrinks: on one line it elides at once, on several it is cut
// off. Fitting is done for the designed bounds, not again when a window's
// resize stretches a control.
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop/Color.h"

class QWidget;
class DesktopWindow;

struct ControlDesign {
    // Window coordinates of the content area (below the menu bar).
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool LockLeft = true;
    bool LockTop = true;
    bool LockRight = false;
    bool LockBottom = false;
    int64_t TabIndex = 0;
    int64_t TabPanelIndex = 0;
    bool TabStop = true;
    bool Enabled = true;
    bool Visible = true;
    std::string FontName = "System";
    double FontSize = 0;   // 0: the desktop's own size
    int64_t FontUnit = 0;  // 0 and 1: layout units (pixels); 2: points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::string Tooltip;
    bool Transparent = false;
    bool AllowAutoDeactivate = true;
    int64_t Index = -2147483648LL;  // not part of a control array
    std::string InitialParent;      // name of the enclosing group box; empty: the window
};

// What sets one control's design apart from another's; everything else
// keeps the defaults above, which every control shares.
struct ControlPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};
struct ControlLocks {
    bool Left = true;
    bool Top = true;
    bool Right = false;
    bool Bottom = false;
};
struct ControlFont {
    std::string Name = "System";
    double Size = 0;
    bool Bold = false;
};
ControlDesign MakeControlDesign(ControlPlace place, ControlLocks locks, int64_t tabIndex, bool tabStop,
                                ControlFont font, bool visible = true, std::string initialParent = "");

class DesktopUIControl {
public:
    static constexpr int64_t kNoControlArrayIndex = -2147483648LL;
    static constexpr int kMinimumFontPixels = 9;

    virtual ~DesktopUIControl();
    DesktopUIControl(const DesktopUIControl&) = delete;
    DesktopUIControl& operator=(const DesktopUIControl&) = delete;

    QWidget* Widget() const { return mWidget; }
    const std::string& Name() const { return mName; }
    int64_t Index() const { return mIndex; }
    DesktopWindow* Window() const { return mWindow; }
    // The group box it sits in, or nullptr when it belongs to the window.
    DesktopUIControl* Parent() const { return mParent; }

    // Applies the designed properties. Place the control on its window first.
    void ApplyDesign(const ControlDesign& design);

    // ---- geometry: current, in window coordinates ----
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    QRect DesignBounds() const { return mDesign; }
    bool LockLeft() const { return mLockLeft; }
    bool LockTop() const { return mLockTop; }
    bool LockRight() const { return mLockRight; }
    bool LockBottom() const { return mLockBottom; }

    // ---- focus ----
    int64_t TabIndex() const { return mTabIndex; }
    int64_t TabPanelIndex() const { return mTabPanelIndex; }
    bool TabStop() const { return mTabStop; }
    void SetTabStop(bool value);

    // ---- state (the control's own, not its group box's) ----
    bool Enabled() const;
    void SetEnabled(bool value);
    bool Visible() const;
    void SetVisible(bool value);
    const std::string& Tooltip() const { return mTooltip; }
    void SetTooltip(std::string text);
    bool Transparent() const { return mTransparent; }
    bool AllowAutoDeactivate() const { return mAllowAutoDeactivate; }

    // ---- font (as designed; the widget's font may be smaller to fit) ----
    const std::string& FontName() const { return mFontName; }
    double FontSize() const { return mFontSize; }
    int64_t FontUnit() const { return mFontUnit; }
    bool Bold() const { return mBold; }
    bool Italic() const { return mItalic; }
    bool Underline() const { return mUnderline; }
    void SetFontName(std::string name);
    void SetFontSize(double size);
    void SetBold(bool value);
    void SetItalic(bool value);
    void SetUnderline(bool value);

    // The size the caption, as shown, needs with the widget's current font.
    virtual QSize CaptionSizeNeeded() const = 0;
    bool CaptionFits() const;
    // True while the caption shows shortened.
    bool CaptionElided() const { return mElided; }
    // True for a control that keeps its designed font size whatever its text.
    virtual bool KeepsFontSize() const { return false; }

protected:
    explicit DesktopUIControl(QWidget* self);
    // Chooses the font again (after the caption or the rows changed), and
    // elides a one-line caption that fits at no readable size.
    void RefitFont();
    // A one-line caption that can be shown elided: the whole caption, and
    // showing another text in its place. Other controls have none.
    virtual std::optional<QString> FullCaption() const { return std::nullopt; }
    virtual void ShowCaption(const QString& /*shown*/) {}
    // Sets a colour role for the active and inactive states; the disabled
    // look stays the window's.
    void SetRoleColor(QPalette::ColorRole role, const ColorGroup& color);
    // The focus policy for a TabStop value (labels and group boxes never
    // take focus).
    virtual bool CanTakeFocus() const { return true; }
    // True for a control that other controls can sit in (a group box): a
    // design's InitialParent must name one.
    virtual bool CanHoldControls() const { return false; }

private:
    friend class DesktopWindow;
    void Attach(DesktopWindow* window, std::string name);
    // Places the widget from its design and its parent's current size.
    void ApplyLocks();
    void ApplyFocusPolicy();
    void ElideCaption(const QString& full);

    QWidget* mWidget;
    DesktopWindow* mWindow = nullptr;
    DesktopUIControl* mParent = nullptr;
    std::string mName;
    int64_t mIndex = kNoControlArrayIndex;
    bool mDesigned = false;
    QRect mDesign;        // window coordinates
    QRect mDesignParent;  // the parent's bounds at design time, window coordinates
    bool mLockLeft = true;
    bool mLockTop = true;
    bool mLockRight = false;
    bool mLockBottom = false;
    int64_t mTabIndex = 0;
    int64_t mTabPanelIndex = 0;
    bool mTabStop = true;
    std::string mTooltip;
    bool mElided = false;
    bool mTransparent = false;
    bool mAllowAutoDeactivate = true;
    std::string mFontName = "System";
    double mFontSize = 0;
    int64_t mFontUnit = 0;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    QPalette mOwnColors;  // only the roles set on this control; the rest follows the window
};
