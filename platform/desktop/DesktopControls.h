#pragma once
// The controls of a DesktopWindow, each a Qt widget with the common
// DesktopUIControl side. Texts cross into Qt as UTF-8; every text that can
// hold a path or user input is shown as plain text.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/Color.h"
#include "platform/desktop/DesktopUIControl.h"

// Text alignment codes: 0 default, 1 left, 2 centre, 3 right.
enum TextAlignments : int64_t { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

class DesktopLabel : public QLabel, public DesktopUIControl {
public:
    DesktopLabel();

    std::string Text() const;
    void SetText(std::string_view text);
    bool Multiline() const { return wordWrap(); }
    void SetMultiline(bool value);
    bool Selectable() const { return mSelectable; }
    void SetSelectable(bool value);
    int64_t TextAlignment() const { return mTextAlignment; }
    void SetTextAlignment(int64_t value);
    const std::optional<ColorGroup>& TextColor() const { return mTextColor; }
    void SetTextColor(const ColorGroup& color);
    // A label whose text changes as the program runs (a status line) keeps
    // its designed font size and elides the middle of a text too long for
    // it; Text still gives the whole text.
    bool KeepsFontSize() const override { return mKeepFontSize; }
    void SetKeepFontSize(bool value);

    // Raised when a mouse button goes down on the label, with the press
    // position in the label's coordinates; the result is the handler's.
    std::function<bool(DesktopLabel&, int64_t x, int64_t y)> MouseDown;

    QSize CaptionSizeNeeded() const override;

protected:
    bool CanTakeFocus() const override { return false; }
    void mousePressEvent(QMouseEvent* event) override;
    // Only a one-line label elides; a multi-line one wraps its whole text.
    std::optional<QString> FullCaption() const override;
    void ShowCaption(const QString& shown) override { setText(shown); }

private:
    QString mText;
    bool mKeepFontSize = false;
    bool mSelectable = false;
    int64_t mTextAlignment = AlignDefault;
    std::optional<ColorGroup> mTextColor;
};

class DesktopTextField : public QLineEdit, public DesktopUIControl {
public:
    DesktopTextField();

    std::string Text() const;
    void SetText(std::string_view text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    bool Password() const { return echoMode() == QLineEdit::Password; }
    void SetPassword(bool value);
    bool HasBorder() const { return hasFrame(); }
    void SetHasBorder(bool value);
    bool AllowFocusRing() const { return mAllowFocusRing; }
    void SetAllowFocusRing(bool value) { mAllowFocusRing = value; }
    std::string Hint() const;
    void SetHint(std::string_view hint);
    // 0: no limit.
    int64_t MaximumCharactersAllowed() const { return mMaximumCharactersAllowed; }
    void SetMaximumCharactersAllowed(int64_t count);
    // Kept for the controller; no text field of this program uses them.
    const std::string& Format() const { return mFormat; }
    void SetFormat(std::string format) { mFormat = std::move(format); }
    const std::string& ValidationMask() const { return mValidationMask; }
    void SetValidationMask(std::string mask) { mValidationMask = std::move(mask); }
    bool AllowTabs() const { return mAllowTabs; }
    void SetAllowTabs(bool value) { mAllowTabs = value; }
    bool AllowSpellChecking() const { return mAllowSpellChecking; }
    void SetAllowSpellChecking(bool value) { mAllowSpellChecking = value; }
    int64_t TextAlignment() const { return mTextAlignment; }
    void SetTextAlignment(int64_t value);
    const std::optional<ColorGroup>& TextColor() const { return mTextColor; }
    void SetTextColor(const ColorGroup& color);
    const std::optional<ColorGroup>& BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const ColorGroup& color);

    QSize CaptionSizeNeeded() const override;

private:
    bool mAllowFocusRing = true;
    int64_t mMaximumCharactersAllowed = 0;
    std::string mFormat;
    std::string mValidationMask;
    bool mAllowTabs = false;
    bool mAllowSpellChecking = false;
    int64_t mTextAlignment = AlignDefault;
    std::optional<ColorGroup> mTextColor;
    std::optional<ColorGroup> mBackgroundColor;
};

// A multi-line plain-text area. Text added at the end is appended, never
// rewritten, at a cost that grows with the new text alone; Text gives back
// exactly the text set and appended (line endings and every other
// character as they came) as long as nobody typed into the area.
class DesktopTextArea : public QPlainTextEdit, public DesktopUIControl {
public:
    DesktopTextArea();

    std::string Text() const;
    void SetText(std::string_view text);
    // Appends the text at the end and brings the end into view.
    void AddText(std::string_view text);
    void ScrollToEnd();
    // The selection, in characters from the start of the text. Setting the
    // start puts the insertion point there (with nothing selected) and
    // brings it into view; a start at or past the end is the end, at no
    // cost that grows with the text. Reading it counts through the text.
    int64_t SelectionStart() const;
    void SetSelectionStart(int64_t position);
    int64_t SelectionLength() const;
    void SetSelectionLength(int64_t length);
    bool ReadOnly() const { return isReadOnly(); }
    // A read-only area keeps no undo history.
    void SetReadOnly(bool value);
    const std::optional<ColorGroup>& TextColor() const { return mTextColor; }
    void SetTextColor(const ColorGroup& color);
    const std::optional<ColorGroup>& BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const ColorGroup& color);
    bool HasBorder() const { return frameShape() != QFrame::NoFrame; }
    void SetHasBorder(bool value);
    // A vertical scroll bar is always shown; without a horizontal one, long
    // lines wrap at the area's width.
    bool HasVerticalScrollbar() const { return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }
    void SetHasVerticalScrollbar(bool value);
    bool HasHorizontalScrollbar() const { return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }
    void SetHasHorizontalScrollbar(bool value);
    // Without tabs, the Tab key moves the focus on instead of typing a tab.
    bool AllowTabs() const { return !tabChangesFocus(); }
    void SetAllowTabs(bool value) { setTabChangesFocus(!value); }

    QSize CaptionSizeNeeded() const override;

private:
    std::optional<ColorGroup> mTextColor;
    std::optional<ColorGroup> mBackgroundColor;
    // The text as given, while it is what the area holds.
    std::string mText;
    int64_t mCharacters = 0;  // in mText
    bool mTextExact = true;
    bool mEditingInCode = false;

    // The document position of a character position, and back.
    int DocumentPosition(int64_t characters) const;
    int64_t Characters(int documentPosition) const;
};

class DesktopPopupMenu : public QComboBox, public DesktopUIControl {
public:
    DesktopPopupMenu();
    ~DesktopPopupMenu() override;

    // Appends a row; adding rows never chooses one.
    void AddRow(std::string_view text);
    void RemoveAllRows();
    int64_t RowCount() const { return count(); }
    std::string RowTextAt(int64_t row) const;
    // Rows separated by line feeds; setting it replaces the rows.
    void SetInitialValue(std::string_view rows);
    std::string InitialValue() const { return mInitialValue; }
    // -1: no row chosen.
    int64_t SelectedRowIndex() const { return currentIndex(); }
    void SetSelectedRowIndex(int64_t row);
    std::string SelectedRowText() const;

    // Raised whenever the chosen row changes, by the user or in code.
    std::function<void(DesktopPopupMenu&)> SelectionChanged;

    QSize CaptionSizeNeeded() const override;

private:
    std::string mInitialValue;
};

class DesktopGroupBox : public QGroupBox, public DesktopUIControl {
public:
    DesktopGroupBox();

    std::string Caption() const;
    void SetCaption(std::string_view caption);

    QSize CaptionSizeNeeded() const override;

protected:
    bool CanTakeFocus() const override { return false; }
    bool CanHoldControls() const override { return true; }
};

// Radio buttons sharing a parent form one group: choosing one clears the others.
class DesktopRadioButton : public QRadioButton, public DesktopUIControl {
public:
    DesktopRadioButton();

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    bool Value() const { return isChecked(); }
    void SetValue(bool value);

    QSize CaptionSizeNeeded() const override;

protected:
    std::optional<QString> FullCaption() const override { return mCaption; }
    void ShowCaption(const QString& shown) override { setText(shown); }

private:
    QString mCaption;
};

class DesktopCheckBox : public QCheckBox, public DesktopUIControl {
public:
    enum VisualStates : int64_t { Unchecked = 0, Checked = 1, Indeterminate = 2 };

    DesktopCheckBox();
    ~DesktopCheckBox() override;

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    bool Value() const { return checkState() == Qt::Checked; }
    void SetValue(bool value);
    int64_t VisualState() const;
    void SetVisualState(int64_t state);

    // Raised whenever the state changes, by the user or in code.
    std::function<void(DesktopCheckBox&)> ValueChanged;

    QSize CaptionSizeNeeded() const override;

protected:
    std::optional<QString> FullCaption() const override { return mCaption; }
    void ShowCaption(const QString& shown) override { setText(shown); }

private:
    QString mCaption;
};
