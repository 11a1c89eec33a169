/*
 * Implements each desktop control on its Qt widget. Setters convert UTF-8 text with Q, store what
 * Qt cannot give back (full captions, colours, alignment codes) and call RefitFont after any
 * change to what the text needs. Widget signals are wrapped so the public handler runs inside
 * GuardEvent under the control's name plus the event name. Every control answers CaptionSizeNeeded
 * from its font and the style's frame. The text area keeps an exact copy of the text set in code
 * until someone else edits it, and converts between code-point counts and document positions for
 * the selection.
 */
#include "platform/desktop/DesktopControls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/desktop/EventGuard.h"

namespace {

// The length is passed explicitly, so the view need not end in a null.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// AlignDefault, AlignLeft and any unknown code all give left alignment.
Qt::Alignment HorizontalAlignment(int64_t code) {
    switch (code) {
        case AlignCenter: return Qt::AlignHCenter;
        case AlignRight: return Qt::AlignRight;
        default: return Qt::AlignLeft;
    }
}

// Width of a single line as drawn (the larger of advance and ink).
int LineWidth(const QFontMetrics& fm, const QString& text) {
    if (text.isEmpty()) return 0;
    // An italic or overhanging glyph can draw past its advance, so taking the larger width keeps
    // its ink inside the measure.
    return std::max(fm.horizontalAdvance(text), fm.boundingRect(text).width());
}

}  // namespace

// ---------------------------------------------------------------- label

DesktopLabel::DesktopLabel() : DesktopUIControl(this) {
    // Plain text keeps markup-like characters in a path or user input shown literally rather than
    // rendered.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
}

std::string DesktopLabel::Text() const { return mText.toStdString(); }

void DesktopLabel::SetText(std::string_view text) {
    mText = Q(text);
    setText(mText);
    RefitFont();
}

void DesktopLabel::SetMultiline(bool value) {
    setWordWrap(value);
    // A wrapped label sits at the top and a single line sits in the middle; the horizontal part
    // keeps the stored alignment code.
    setAlignment(HorizontalAlignment(mTextAlignment) | (value ? Qt::AlignTop : Qt::AlignVCenter));
    // Putting back the whole text undoes any shortened caption a one-line label was showing, since
    // a wrapped label shows all of it.
    setText(mText);
    RefitFont();
}

void DesktopLabel::SetKeepFontSize(bool value) {
    mKeepFontSize = value;
    RefitFont();
}

std::optional<QString> DesktopLabel::FullCaption() const {
    if (wordWrap()) return std::nullopt;
    return mText;
}

void DesktopLabel::SetSelectable(bool value) {
    mSelectable = value;
    setTextInteractionFlags(value ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

void DesktopLabel::SetTextAlignment(int64_t value) {
    mTextAlignment = value;
    // The vertical part follows the wrap mode, matching SetMultiline.
    setAlignment(HorizontalAlignment(value) | (wordWrap() ? Qt::AlignTop : Qt::AlignVCenter));
}

void DesktopLabel::SetTextColor(const ColorGroup& color) {
    mTextColor = color;
    SetRoleColor(QPalette::WindowText, color);
}

void DesktopLabel::mousePressEvent(QMouseEvent* event) {
    // The base class handles the press first. The position is copied into the lambda, and
    // MouseDown's result is discarded.
    QLabel::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    GuardEvent(Name() + ".MouseDown", [this, at] {
        if (MouseDown) (void)MouseDown(*this, at.x(), at.y());
    });
}

QSize DesktopLabel::CaptionSizeNeeded() const {
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    // Both the contents margins and margin(), which applies on every side, count toward the size.
    const int extraW = m.left() + m.right() + 2 * margin();
    const int extraH = m.top() + m.bottom() + 2 * margin();
    if (wordWrap()) {
        // Wrapping uses the designed width less the margins, at least 1. For example, a 120-pixel
        // design with margin 2 and no contents margins wraps at 116.
        const int width = std::max(1, DesignBounds().width() - extraW);
        // The very tall rectangle lets the text take as many lines as it needs.
        const QRect r = fm.boundingRect(QRect(0, 0, width, INT_MAX / 4), Qt::TextWordWrap | Qt::AlignLeft, text());
        return QSize(std::min(r.width(), width) + extraW, r.height() + extraH);
    }
    // One line is measured from text(), which is what the label shows now.
    return QSize(LineWidth(fm, text()) + extraW, fm.height() + extraH);
}

// ---------------------------------------------------------------- text field

DesktopTextField::DesktopTextField() : DesktopUIControl(this) { SetMaximumCharactersAllowed(0); }

std::string DesktopTextField::Text() const { return text().toStdString(); }

void DesktopTextField::SetText(std::string_view text) {
    setText(Q(text));
    RefitFont();
}

void DesktopTextField::SetPassword(bool value) { setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal); }

void DesktopTextField::SetHasBorder(bool value) {
    setFrame(value);
    RefitFont();
}

std::string DesktopTextField::Hint() const { return placeholderText().toStdString(); }
void DesktopTextField::SetHint(std::string_view hint) { setPlaceholderText(Q(hint)); }

void DesktopTextField::SetMaximumCharactersAllowed(int64_t count) {
    mMaximumCharactersAllowed = count;
    // Zero, negatives and counts too large for int all mean no limit, so QLineEdit gets INT_MAX.
    // For example, 10 gives 10 and -5 gives INT_MAX.
    setMaxLength(count > 0 && count < INT_MAX ? static_cast<int>(count) : INT_MAX);
}

void DesktopTextField::SetTextAlignment(int64_t value) {
    mTextAlignment = value;
    setAlignment(HorizontalAlignment(value) | Qt::AlignVCenter);
}

void DesktopTextField::SetTextColor(const ColorGroup& color) {
    mTextColor = color;
    SetRoleColor(QPalette::Text, color);
}

void DesktopTextField::SetBackgroundColor(const ColorGroup& color) {
    mBackgroundColor = color;
    SetRoleColor(QPalette::Base, color);
}

QSize DesktopTextField::CaptionSizeNeeded() const {
    // One line with the field's own margins (as QLineEdit lays it out: 2
    // pixels left and right, 1 above and below) inside its frame. A text
    // longer than the field scrolls, so only the line's height counts.
    const QFontMetrics fm = fontMetrics();
    const QMargins tm = textMargins();
    const QSize line(2 * 2 + 1 + tm.left() + tm.right(), fm.height() + 2 * 1 + tm.top() + tm.bottom());
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // The style adds its frame around that line, giving the whole field's size for the current
    // font.
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, line, this);
}

// ---------------------------------------------------------------- text area

DesktopTextArea::DesktopTextArea() : DesktopUIControl(this) {
    // Lines wrap at the area's width until a horizontal scroll bar is asked for.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Typing (or pasting) changes the text in ways Text cannot follow
    // cheaply; from then on it reads the area itself.
    QObject::connect(document(), &QTextDocument::contentsChange, [this](int, int, int) {
        // SetText and AddText raise mEditingInCode around their own changes, so only other edits
        // make Text read the document.
        if (!mEditingInCode) mTextExact = false;
    });
}

std::string DesktopTextArea::Text() const {
    if (mTextExact) return mText;
    return toPlainText().toStdString();
}

namespace {
// Characters (code points) in UTF-8 text: every byte that does not continue
// a character begins one.
int64_t CountCharacters(std::string_view text) {
    int64_t n = 0;
    // Continuation bytes have the form 10xxxxxx. For example, "é" is C3 A9, where only C3 counts,
    // giving 1.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void DesktopTextArea::SetText(std::string_view text) {
    // The flag must be up while Qt changes the document, because contentsChange arrives during
    // setPlainText.
    mEditingInCode = true;
    setPlainText(Q(text));
    mEditingInCode = false;
    mText.assign(text);
    mCharacters = CountCharacters(text);
    // Setting the text makes the copy exact again, even after the user has typed.
    mTextExact = true;
}

void DesktopTextArea::AddText(std::string_view text) {
    // An empty text changes nothing and does not scroll.
    if (text.empty()) return;
    mEditingInCode = true;
    // A cursor of its own inserts at the end without going through the widget's cursor;
    // ScrollToEnd then moves the insertion point to the end.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(Q(text));
    mEditingInCode = false;
    // Once the copy is no longer exact, appending to it would not match the area, so it is left
    // alone.
    if (mTextExact) {
        mText.append(text);
        mCharacters += CountCharacters(text);
    }
    ScrollToEnd();
}

int DesktopTextArea::DocumentPosition(int64_t characters) const {
    // characterCount includes the closing paragraph separator, so the last position before it is
    // one less.
    const int end = document()->characterCount() - 1;
    if (characters <= 0) return 0;
    // With an exact count, a position at or past the end needs no scan of the text.
    if (mTextExact && characters >= mCharacters) return end;
    const QString all = toPlainText();
    int64_t seen = 0;
    int i = 0;
    // A surrogate pair is one character but two positions. For example, in "a", an emoji and "b",
    // character 2 lands at position 3.
    while (i < all.size() && seen < characters) {
        i += (all.at(i).isHighSurrogate() && i + 1 < all.size() && all.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++seen;
    }
    // A count past the text stops at the end.
    return std::min(i, end);
}

int64_t DesktopTextArea::Characters(int documentPosition) const {
    const QString all = toPlainText();
    // A position past the text is cut to its length.
    const int stop = std::min<int>(documentPosition, static_cast<int>(all.size()));
    int64_t n = 0;
    // Each UTF-16 unit counts except a low surrogate, so a pair counts once.
    for (int i = 0; i < stop; ++i) n += !all.at(i).isLowSurrogate();
    return n;
}

int64_t DesktopTextArea::SelectionStart() const { return Characters(textCursor().selectionStart()); }

int64_t DesktopTextArea::SelectionLength() const {
    const QTextCursor cursor = textCursor();
    // selectionEnd is never before selectionStart, so a selection made backwards still gives a
    // positive length.
    return Characters(cursor.selectionEnd()) - Characters(cursor.selectionStart());
}

void DesktopTextArea::SetSelectionStart(int64_t position) {
    QTextCursor cursor = textCursor();
    // Moving without KeepAnchor leaves nothing selected.
    cursor.setPosition(DocumentPosition(position));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void DesktopTextArea::SetSelectionLength(int64_t length) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    // The selection restarts at its start, and a length of zero or less leaves nothing selected.
    // For example, start 5 with length 3 selects up to character 8.
    cursor.setPosition(start);
    if (length > 0) cursor.setPosition(DocumentPosition(Characters(start) + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void DesktopTextArea::ScrollToEnd() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    // Setting the scroll bar after the cursor move makes the view end at its very bottom.
    if (QScrollBar* bar = verticalScrollBar()) bar->setValue(bar->maximum());
}

void DesktopTextArea::SetReadOnly(bool value) {
    setReadOnly(value);
    setUndoRedoEnabled(!value);
}

void DesktopTextArea::SetTextColor(const ColorGroup& color) {
    mTextColor = color;
    SetRoleColor(QPalette::Text, color);
}

void DesktopTextArea::SetBackgroundColor(const ColorGroup& color) {
    mBackgroundColor = color;
    SetRoleColor(QPalette::Base, color);
}

void DesktopTextArea::SetHasBorder(bool value) { setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame); }

void DesktopTextArea::SetHasVerticalScrollbar(bool value) {
    // The vertical bar is either always shown or never shown, not shown only when needed.
    setVerticalScrollBarPolicy(value ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void DesktopTextArea::SetHasHorizontalScrollbar(bool value) {
    setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A horizontal bar appears only when a line is too wide, and lines stop wrapping while it is
    // on.
    setLineWrapMode(value ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

QSize DesktopTextArea::CaptionSizeNeeded() const {
    // Leaves room for one average character and one line inside the frame on both sides.
    const int frame = 2 * frameWidth();
    return QSize(frame + fontMetrics().averageCharWidth(), frame + fontMetrics().height());
}

// ---------------------------------------------------------------- popup menu

DesktopPopupMenu::DesktopPopupMenu() : DesktopUIControl(this) {
    // Not editable, so only listed rows can be chosen.
    setEditable(false);
    // currentIndexChanged fires for changes in code as well as by the user, so both raise
    // SelectionChanged.
    QObject::connect(this, &QComboBox::currentIndexChanged, [this](int) {
        GuardEvent(Name() + ".SelectionChanged", [this] {
            if (SelectionChanged) SelectionChanged(*this);
        });
    });
}

DesktopPopupMenu::~DesktopPopupMenu() {
    // Handlers often belong to the window, which may already be going.
    SelectionChanged = nullptr;
    QObject::disconnect(this, &QComboBox::currentIndexChanged, nullptr, nullptr);
}

void DesktopPopupMenu::AddRow(std::string_view text) {
    // The choice before the add decides whether Qt's automatic choice of the first row is undone.
    const int selected = currentIndex();
    {
        // QComboBox chooses the first row added to an empty popup; ours
        // does not, so that choice is undone before anyone hears of it.
        QSignalBlocker block(this);
        addItem(Q(text));
        // With signals blocked, neither the add nor this reset raises SelectionChanged.
        if (selected < 0) setCurrentIndex(-1);
    }
    RefitFont();
}

void DesktopPopupMenu::RemoveAllRows() {
    clear();
    RefitFont();
}

std::string DesktopPopupMenu::RowTextAt(int64_t row) const {
    // An index out of range, such as -1, gives an empty text.
    return (row >= 0 && row < count()) ? itemText(static_cast<int>(row)).toStdString() : std::string();
}

void DesktopPopupMenu::SetInitialValue(std::string_view rows) {
    mInitialValue = std::string(rows);
    // Clearing first, and AddRow never choosing a row, means the new rows start with none chosen.
    RemoveAllRows();
    size_t start = 0;
    // Each line feed ends a row. "a", line feed, "b", line feed gives rows a and b with no
    // trailing empty row; two line feeds in a row give an empty row between them; an empty text
    // gives no rows.
    while (start < rows.size()) {
        size_t end = rows.find('\n', start);
        if (end == std::string_view::npos) end = rows.size();
        AddRow(rows.substr(start, end - start));
        start = end + 1;
    }
}

void DesktopPopupMenu::SetSelectedRowIndex(int64_t row) {
    // An out-of-range row clears the choice, as -1 does.
    setCurrentIndex(row >= 0 && row < count() ? static_cast<int>(row) : -1);
}

std::string DesktopPopupMenu::SelectedRowText() const { return RowTextAt(currentIndex()); }

QSize DesktopPopupMenu::CaptionSizeNeeded() const {
    const QFontMetrics fm = fontMetrics();
    int width = 0;
    // The widest row sets the width, so the closed popup fits any row it may show.
    for (int i = 0; i < count(); ++i) width = std::max(width, LineWidth(fm, itemText(i)));
    const QSize line(width, std::max(static_cast<int>(std::ceil(QFontMetricsF(font()).height())), 14) + 2);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style grows that line into a whole combo box, frame and arrow included.
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, line, this);
}

// ---------------------------------------------------------------- group box

DesktopGroupBox::DesktopGroupBox() : DesktopUIControl(this) { setFocusPolicy(Qt::NoFocus); }

std::string DesktopGroupBox::Caption() const { return title().toStdString(); }

void DesktopGroupBox::SetCaption(std::string_view caption) {
    setTitle(Q(caption));
    RefitFont();
}

// Qt's own minimum, which makes room for the title.
QSize DesktopGroupBox::CaptionSizeNeeded() const { return minimumSizeHint(); }

// ---------------------------------------------------------------- radio button

namespace {
template <class Button>
QSize ButtonCaptionSize(const Button& b, QStyleOptionButton& opt, QStyle::ContentsType type) {
    const QFontMetrics fm = b.fontMetrics();
    // An empty rect asks the style only for the text's extent, with mnemonics taken into account.
    const QSize text = b.style()->itemTextRect(fm, QRect(), Qt::TextShowMnemonic, false, b.text()).size();
    return b.style()->sizeFromContents(type, &opt, text, &b);
}
}  // namespace

// Auto-exclusive buttons under one parent form the group.
DesktopRadioButton::DesktopRadioButton() : DesktopUIControl(this) { setAutoExclusive(true); }

std::string DesktopRadioButton::Caption() const { return mCaption.toStdString(); }

void DesktopRadioButton::SetCaption(std::string_view caption) {
    mCaption = Q(caption);
    setText(mCaption);
    RefitFont();
}

void DesktopRadioButton::SetValue(bool value) {
    // Checking a button clears the others through exclusivity; clearing a button that is not
    // checked does nothing.
    if (value) {
        setChecked(true);
    } else if (isChecked()) {
        // An exclusive group keeps one button chosen; clearing the chosen
        // one leaves the group with none.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    }
}

QSize DesktopRadioButton::CaptionSizeNeeded() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return ButtonCaptionSize(*this, opt, QStyle::CT_RadioButton);
}

// ---------------------------------------------------------------- check box

DesktopCheckBox::DesktopCheckBox() : DesktopUIControl(this) {
    // stateChanged fires for changes in code too, so SetValue and SetVisualState also raise
    // ValueChanged.
    QObject::connect(this, &QCheckBox::stateChanged, [this](int) {
        GuardEvent(Name() + ".ValueChanged", [this] {
            if (ValueChanged) ValueChanged(*this);
        });
    });
}

DesktopCheckBox::~DesktopCheckBox() {
    // Dropping the handler and the connection first means no change during teardown reaches a
    // handler.
    ValueChanged = nullptr;
    QObject::disconnect(this, &QCheckBox::stateChanged, nullptr, nullptr);
}

std::string DesktopCheckBox::Caption() const { return mCaption.toStdString(); }

void DesktopCheckBox::SetCaption(std::string_view caption) {
    mCaption = Q(caption);
    setText(mCaption);
    RefitFont();
}

// False also turns an indeterminate state into unchecked.
void DesktopCheckBox::SetValue(bool value) { setCheckState(value ? Qt::Checked : Qt::Unchecked); }

int64_t DesktopCheckBox::VisualState() const {
    switch (checkState()) {
        case Qt::Checked: return Checked;
        case Qt::PartiallyChecked: return Indeterminate;
        default: return Unchecked;
    }
}

void DesktopCheckBox::SetVisualState(int64_t state) {
    // Tristate is only ever turned on here, never off, so after one indeterminate state the user's
    // clicks can cycle through it too.
    if (state == Indeterminate) setTristate(true);
    // Any unknown state is taken as unchecked.
    setCheckState(state == Checked ? Qt::Checked : state == Indeterminate ? Qt::PartiallyChecked : Qt::Unchecked);
}

QSize DesktopCheckBox::CaptionSizeNeeded() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return ButtonCaptionSize(*this, opt, QStyle::CT_CheckBox);
}
