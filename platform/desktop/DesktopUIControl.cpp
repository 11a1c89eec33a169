/*
 * Holds what every control shares. Attach names the control for its window, ApplyDesign then
 * parents, places and styles it, and ApplyLocks re-places it whenever its parent's size changes.
 * Designed bounds stay in window coordinates and become parent-local by subtracting the parent's
 * designed top-left. RefitFont builds the widget's font from the designed font fields, then
 * shrinks or elides the caption through the subclass hooks CaptionSizeNeeded, FullCaption and
 * ShowCaption.
 */
#include "platform/desktop/DesktopUIControl.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "platform/core/RuntimeException.h"
#include "platform/desktop/DesktopWindow.h"

// Copies only the given fields; every other field keeps its ControlDesign default.
ControlDesign MakeControlDesign(ControlPlace place, ControlLocks locks, int64_t tabIndex, bool tabStop,
                                ControlFont font, bool visible, std::string initialParent) {
    ControlDesign d;
    d.Left = place.Left;
    d.Top = place.Top;
    d.Width = place.Width;
    d.Height = place.Height;
    d.LockLeft = locks.Left;
    d.LockTop = locks.Top;
    d.LockRight = locks.Right;
    d.LockBottom = locks.Bottom;
    d.TabIndex = tabIndex;
    d.TabStop = tabStop;
    d.Visible = visible;
    d.FontName = std::move(font.Name);
    d.FontSize = font.Size;
    d.Bold = font.Bold;
    d.InitialParent = std::move(initialParent);
    return d;
}

// A zero resolve mask marks no role as set, so setPalette with mOwnColors overrides only the roles
// that SetRoleColor later adds.
DesktopUIControl::DesktopUIControl(QWidget* self) : mWidget(self) { mOwnColors.setResolveMask(0); }

DesktopUIControl::~DesktopUIControl() = default;

void DesktopUIControl::Attach(DesktopWindow* window, std::string name) {
    mWindow = window;
    mName = std::move(name);
    mWidget->setObjectName(QString::fromStdString(mName));
}

void DesktopUIControl::ApplyDesign(const ControlDesign& d) {
    // Attach must come first; the window supplies the content widget, the design size and the
    // other controls.
    if (mWindow == nullptr) throw RuntimeException("Control " + mName + " is not on a window.");

    mIndex = d.Index;
    // Nesting: a control inside a group box is a child widget of it.
    QWidget* parentWidget = mWindow->Content();
    mParent = nullptr;
    // Without a group box, the parent frame is the window's design area at the origin.
    mDesignParent = QRect(0, 0, mWindow->DesignWidth(), mWindow->DesignHeight());
    if (!d.InitialParent.empty()) {
        DesktopUIControl* box = mWindow->Control(d.InitialParent);
        if (box == nullptr) throw RuntimeException("No control named " + d.InitialParent + ".");
        if (!box->CanHoldControls())
            throw RuntimeException("Control " + d.InitialParent + " is not of the expected class.");
        mParent = box;
        parentWidget = box->Widget();
        mDesignParent = box->DesignBounds();
    }
    if (mWidget->parentWidget() != parentWidget) mWidget->setParent(parentWidget);

    mDesign = QRect(d.Left, d.Top, d.Width, d.Height);
    mLockLeft = d.LockLeft;
    mLockTop = d.LockTop;
    mLockRight = d.LockRight;
    mLockBottom = d.LockBottom;
    mTabIndex = d.TabIndex;
    mTabPanelIndex = d.TabPanelIndex;
    mTabStop = d.TabStop;
    ApplyFocusPolicy();
    mTransparent = d.Transparent;
    mAllowAutoDeactivate = d.AllowAutoDeactivate;
    SetTooltip(d.Tooltip);
    mFontName = d.FontName;
    mFontSize = d.FontSize;
    mFontUnit = d.FontUnit;
    mBold = d.Bold;
    mItalic = d.Italic;
    mUnderline = d.Underline;

    mDesigned = true;
    // At its designed place; the locks apply from the window's first resize on.
    mWidget->setGeometry(mDesign.translated(-mDesignParent.topLeft()));
    RefitFont();
    SetEnabled(d.Enabled);
    SetVisible(d.Visible);
    mWindow->ControlDesigned(*this);
}

void DesktopUIControl::ApplyLocks() {
    if (!mDesigned) return;
    const QRect local = mDesign.translated(-mDesignParent.topLeft());
    // The current size of the group box widget or of the window's content area.
    const QSize now = mParent ? mParent->Widget()->size() : mWindow->ContentSize();
    const int dw = now.width() - mDesignParent.width();
    const int dh = now.height() - mDesignParent.height();

    int x = local.x(), w = local.width();
    // If the parent was designed 300 wide and is now 400, dw is 100. With both horizontal locks
    // the width grows by 100; with only the right lock x moves by 100; otherwise the control stays
    // put. A shrinking parent never makes the width negative.
    if (mLockRight && mLockLeft) w = std::max(0, w + dw);
    else if (mLockRight) x += dw;
    int y = local.y(), h = local.height();
    if (mLockBottom && mLockTop) h = std::max(0, h + dh);
    else if (mLockBottom) y += dh;
    mWidget->setGeometry(x, y, w, h);
}

int DesktopUIControl::Left() const {
    // Maps through any nested group boxes to window content coordinates.
    return mWindow ? mWidget->mapTo(mWindow->Content(), QPoint(0, 0)).x() : mWidget->x();
}
int DesktopUIControl::Top() const {
    return mWindow ? mWidget->mapTo(mWindow->Content(), QPoint(0, 0)).y() : mWidget->y();
}
int DesktopUIControl::Width() const { return mWidget->width(); }
int DesktopUIControl::Height() const { return mWidget->height(); }

void DesktopUIControl::SetTabStop(bool value) {
    mTabStop = value;
    ApplyFocusPolicy();
}

void DesktopUIControl::ApplyFocusPolicy() {
    if (!CanTakeFocus()) mWidget->setFocusPolicy(Qt::NoFocus);
    else mWidget->setFocusPolicy(mTabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Qt sets WA_ForceDisabled only on a widget disabled itself, so a disabled group box does not make
// its children report false.
bool DesktopUIControl::Enabled() const { return !mWidget->testAttribute(Qt::WA_ForceDisabled); }
void DesktopUIControl::SetEnabled(bool value) { mWidget->setEnabled(value); }
// isHidden reflects only the control's own hide, not a hidden ancestor.
bool DesktopUIControl::Visible() const { return !mWidget->isHidden(); }
void DesktopUIControl::SetVisible(bool value) { mWidget->setVisible(value); }

void DesktopUIControl::SetTooltip(std::string text) {
    mTooltip = std::move(text);
    // While the caption is elided, the tooltip shows the full caption. The new text is stored and
    // shown once elision ends.
    if (!mElided) mWidget->setToolTip(QString::fromStdString(mTooltip));
}

void DesktopUIControl::SetFontName(std::string name) {
    mFontName = std::move(name);
    RefitFont();
}
void DesktopUIControl::SetFontSize(double size) {
    mFontSize = size;
    RefitFont();
}
void DesktopUIControl::SetBold(bool value) {
    mBold = value;
    RefitFont();
}
void DesktopUIControl::SetItalic(bool value) {
    mItalic = value;
    RefitFont();
}
void DesktopUIControl::SetUnderline(bool value) {
    mUnderline = value;
    RefitFont();
}

bool DesktopUIControl::CaptionFits() const {
    const QSize need = CaptionSizeNeeded();
    // A designed control is fitted to its designed size, not to a size stretched by the locks.
    const QSize have = mDesigned ? mDesign.size() : mWidget->size();
    return need.width() <= have.width() && need.height() <= have.height();
}

void DesktopUIControl::RefitFont() {
    QFont font = QApplication::font();
    // Both empty and "System" keep the application font's family.
    if (!mFontName.empty() && mFontName != "System") font.setFamilies({QString::fromStdString(mFontName)});
    font.setBold(mBold);
    font.setItalic(mItalic);
    font.setUnderline(mUnderline);

    int nominal;
    // A size of 0 or less uses the application font's pixel size. Points convert by screen DPI: 12
    // points at 96 DPI gives lround(16.0) = 16 pixels. Any other unit is taken as pixels.
    if (mFontSize <= 0) {
        nominal = QFontInfo(QApplication::font()).pixelSize();
    } else if (mFontUnit == 2) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        nominal = static_cast<int>(std::lround(mFontSize * dpi / 72.0));
    } else {
        nominal = static_cast<int>(std::lround(mFontSize));
    }
    nominal = std::max(nominal, kMinimumFontPixels);
    // A control that keeps its size stops the shrink loop at its nominal size.
    const int smallest = KeepsFontSize() ? nominal : kMinimumFontPixels;

    const std::optional<QString> full = FullCaption();
    // The full caption is shown again before measuring, so a text elided earlier does not make the
    // fit look easier than it is.
    if (full) ShowCaption(*full);
    // Steps down one pixel at a time. A 13-pixel caption that first fits at 11 tries 13, 12 and
    // 11. An undesigned control keeps its nominal size.
    for (int px = nominal;; --px) {
        font.setPixelSize(px);
        mWidget->setFont(font);
        if (!mDesigned || px <= smallest || CaptionFits()) break;
    }

    // Only excess width is elided; excess height is left to clip.
    const bool elide = full && mDesigned && CaptionSizeNeeded().width() > mDesign.width();
    if (elide) ElideCaption(*full);
    // Shows the full caption as the tooltip while eliding, and restores the stored tooltip when
    // elision ends. Otherwise the tooltip is left alone.
    if (elide || mElided) mWidget->setToolTip(elide ? *full : QString::fromStdString(mTooltip));
    mElided = elide;
}

void DesktopUIControl::ElideCaption(const QString& full) {
    // The room for the text is what the control leaves it at its designed
    // width; ink reaching past the advance can take a pixel or two more.
    const QFontMetrics fm(mWidget->font());
    // The room is the design width minus the non-text part of the needed width. For example, a
    // design width of 60 and a need of 61 for a 40-pixel text leave 21 for padding, so the room is
    // 39.
    int room = mDesign.width() - (CaptionSizeNeeded().width() - fm.horizontalAdvance(full));
    // Narrows the elided text one pixel at a time until the measured control fits. If no room is
    // left, the caption shows empty.
    for (; room > 0; --room) {
        ShowCaption(fm.elidedText(full, Qt::ElideMiddle, room));
        if (CaptionSizeNeeded().width() <= mDesign.width()) return;
    }
    ShowCaption(QString());
}

void DesktopUIControl::SetRoleColor(QPalette::ColorRole role, const ColorGroup& color) {
    const Color c = color.Value();
    const QColor qc(c.Red, c.Green, c.Blue);
    // Roles set by earlier calls stay in mOwnColors, so each call adds one role without undoing
    // the others.
    mOwnColors.setColor(QPalette::Active, role, qc);
    mOwnColors.setColor(QPalette::Inactive, role, qc);
    mWidget->setPalette(mOwnColors);
}
