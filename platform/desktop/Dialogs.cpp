#include "platform/desktop/Dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>

#include "platform/core/RuntimeException.h"

namespace Dialogs {
namespace {

struct Queued {
    std::string answer;
    bool fail = false;  // raise instead of answering; `answer` is the message
};
std::deque<Queued> gAnswers;
std::vector<Shown> gShown;

// Takes the queued answer for a dialog about to be shown, recording it
// (or raising the queued failure).
std::optional<std::string> TakeAnswer(Kind kind, std::string_view text) {
    if (gAnswers.empty()) return std::nullopt;
    Queued next = std::move(gAnswers.front());
    gAnswers.pop_front();
    if (next.fail) throw RuntimeException(next.answer);
    gShown.push_back(Shown{kind, std::string(text), next.answer});
    return next.answer;
}

QString Utf8ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A message box: plain text, the program's name (the application's name)
// as title.
void PrepareBox(QMessageBox& box, std::string_view text) {
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setTextFormat(Qt::PlainText);
    box.setText(Utf8ToQ(text));
}

void PrepareQuestion(QMessageBox& box, std::string_view text) {
    PrepareBox(box, text);
    box.setIcon(QMessageBox::Question);
}

// The text of a message box, shown whole. QMessageBox's own label wraps
// plain text only where a line may break (at a space), so a path longer
// than the box is wide would run past the box's edge and be cut off. This
// view breaks a line at a space where it can and anywhere in a word where
// it must. It holds the text exactly as given, as plain text, with nothing
// inserted, so what the user selects and copies is the real text.
class MessageText final : public QTextEdit {
public:
    MessageText(const QString& text, const QLabel& standIn, QWidget* parent) : QTextEdit(parent), mText(text) {
        setObjectName(QStringLiteral("messageText"));
        setFrameShape(QFrame::NoFrame);
        setReadOnly(true);
        setUndoRedoEnabled(false);
        // Selectable and focusable as the box's style makes its label.
        setTextInteractionFlags(standIn.textInteractionFlags());
        setFocusPolicy(standIn.focusPolicy());
        setTabChangesFocus(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document()->setDocumentMargin(0);
        setPlainText(text);
        viewport()->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        FollowWindowText();

        // Lines measured at any width, without touching the shown document.
        mMeasure.setDocumentMargin(0);
        mMeasure.setDefaultFont(font());
        QTextOption option = mMeasure.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        mMeasure.setDefaultTextOption(option);
        mMeasure.setPlainText(text);
    }

    int heightForWidth(int width) const override {
        const QMargins m = contentsMargins();
        mMeasure.setTextWidth(std::max(1, width - m.left() - m.right()));
        return static_cast<int>(std::ceil(mMeasure.size().height())) + m.top() + m.bottom();
    }

    // As wide as the longest line, up to a comfortable measure of text;
    // the box takes its width from this.
    QSize sizeHint() const override {
        mMeasure.setTextWidth(-1);
        const int natural = static_cast<int>(std::ceil(mMeasure.size().width()));
        const QMargins m = contentsMargins();
        const int width = std::min(natural, WrapWidth()) + m.left() + m.right();
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    const QString& Text() const { return mText; }

    // Index in the given text of a document position: each character is
    // one position, and so is a CR LF pair.
    qsizetype TextIndex(int position) const {
        qsizetype i = 0;
        for (int p = 0; p < position && i < mText.size(); ++p) i += IsLineEndPair(i) ? 2 : 1;
        return i;
    }
    // The document position of an index in the given text; the LF of a
    // CR LF pair lies past the pair.
    int Position(qsizetype index) const {
        int p = 0;
        for (qsizetype i = 0; i < index && i < mText.size(); ++p) i += IsLineEndPair(i) ? 2 : 1;
        return p;
    }

protected:
    void changeEvent(QEvent* event) override {
        QTextEdit::changeEvent(event);
        if (event->type() == QEvent::PaletteChange) FollowWindowText();
        if (event->type() == QEvent::FontChange) {
            mMeasure.setDefaultFont(font());
            updateGeometry();
        }
    }

    // The selection as it is in the given text. The document turns a line
    // end into a paragraph end and reads some characters back changed (a
    // no-break space as a space, CR LF as LF); the given text does not.
    QMimeData* createMimeDataFromSelection() const override {
        const QTextCursor cursor = textCursor();
        const qsizetype from = TextIndex(cursor.selectionStart());
        const qsizetype to = TextIndex(cursor.selectionEnd());
        auto* selected = new QMimeData;
        selected->setText(mText.mid(from, to - from));
        return selected;
    }

private:
    // The widest a line runs before it wraps: about 60 characters, and
    // never more than half the screen, however long a word.
    static constexpr int kCharactersPerLine = 60;
    int WrapWidth() const {
        int width = fontMetrics().averageCharWidth() * kCharactersPerLine;
        if (const QScreen* s = screen()) width = std::min(width, s->availableGeometry().width() / 2);
        return width;
    }

    bool IsLineEndPair(qsizetype i) const {
        return mText.at(i) == u'\r' && i + 1 < mText.size() && mText.at(i + 1) == u'\n';
    }

    // Drawn in the window's text colour on the box's own background, as
    // the label it stands in for.
    void FollowWindowText() {
        QPalette p = palette();
        bool changed = false;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QBrush text = p.brush(group, QPalette::WindowText);
            if (p.brush(group, QPalette::Text) == text) continue;
            p.setBrush(group, QPalette::Text, text);
            changed = true;
        }
        if (changed) setPalette(p);
    }

    QString mText;
    mutable QTextDocument mMeasure;
};

// The message as assistive technology (a screen reader) finds it: as it
// finds a label's text. A text view would otherwise show itself as an
// editable text area with no name, which a screen reader does not read out
// when the box appears; a label's name it does. So the view is a label here,
// named with the whole message, and its text is read-only, selectable as the
// view is. Offsets count the characters of the given text (a CR LF pair is
// two), so what is read is the text exactly as given. The scroll area's own
// parts and the box's label kept inside the view are not shown to it.
class MessageTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MessageTextAccessible(MessageText& view) : QAccessibleWidget(&view, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && View().accessibleName().isEmpty()) return View().Text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText =
            (View().textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) != 0;
        return state;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // ---- the text ----
    QString text(int startOffset, int endOffset) const override {
        const QString& all = View().Text();
        const qsizetype from = std::clamp<qsizetype>(startOffset, 0, all.size());
        const qsizetype to = std::clamp<qsizetype>(endOffset, from, all.size());
        return all.mid(from, to - from);
    }
    int characterCount() const override { return static_cast<int>(View().Text().size()); }
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        // One look for the whole text.
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // ---- selection and cursor, those of the view ----
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = View().textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection()) return;
        *startOffset = Offset(cursor.selectionStart());
        *endOffset = Offset(cursor.selectionEnd());
    }
    int selectionCount() const override { return View().textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0) return;
        QTextCursor cursor = View().textCursor();
        cursor.clearSelection();
        View().setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        QTextCursor cursor = View().textCursor();
        cursor.setPosition(View().Position(startOffset));
        cursor.setPosition(View().Position(endOffset), QTextCursor::KeepAnchor);
        View().setTextCursor(cursor);
    }
    int cursorPosition() const override { return Offset(View().textCursor().position()); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = View().textCursor();
        cursor.setPosition(View().Position(position));
        View().setTextCursor(cursor);
    }

    // ---- where the characters are on the screen ----
    QRect characterRect(int offset) const override {
        const QTextDocument& document = *View().document();
        const int position = View().Position(offset);
        const QTextBlock block = document.findBlock(position);
        if (!block.isValid() || block.layout() == nullptr) return {};
        const int inBlock = position - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        if (!line.isValid()) return {};
        const qreal left = line.cursorToX(inBlock);
        const qreal right = line.cursorToX(inBlock + 1);
        const QPointF at = document.documentLayout()->blockBoundingRect(block).topLeft() - ScrolledBy();
        const QRectF character =
            QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height()).translated(at);
        return QRect(View().viewport()->mapToGlobal(character.topLeft().toPoint()), character.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inView = View().viewport()->mapFromGlobal(point);
        if (!View().viewport()->rect().contains(inView)) return -1;
        return Offset(View().cursorForPosition(inView).position());
    }
    // The whole text is shown; there is nothing to scroll to.
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}

private:
    MessageText& View() const { return *static_cast<MessageText*>(widget()); }
    int Offset(int position) const { return static_cast<int>(View().TextIndex(position)); }
    QPointF ScrolledBy() const {
        return QPointF(View().horizontalScrollBar()->value(), View().verticalScrollBar()->value());
    }
};

QAccessibleInterface* MessageTextAccessibility(const QString& /*className*/, QObject* object) {
    if (auto* view = dynamic_cast<MessageText*>(object)) return new MessageTextAccessible(*view);
    return nullptr;
}

// Puts the text view in the place of the box's label (found by the name Qt
// gives it; a box without it keeps its label), also where assistive
// technology finds the box's parts, before the buttons. The label stays
// hidden and keeps the text for what reads it from the box; it moves into
// the view, which owns it from then on (the box deletes it with the view)
// and hides it from assistive technology, so the message is found once.
// Called once the box is otherwise complete: setting an icon rebuilds the
// box's layout around its label.
void ShowTextInFull(QMessageBox& box) {
    static const bool accessible = [] {
        QAccessible::installFactory(MessageTextAccessibility);
        return true;
    }();
    (void)accessible;
    QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr || box.layout() == nullptr) return;
    auto view = std::make_unique<MessageText>(box.text(), *label, &box);
    std::unique_ptr<QLayoutItem> old(box.layout()->replaceWidget(label, view.get()));
    if (!old) return;
    label->hide();
    // Assistive technology finds a box's parts in the order of its
    // children; the label was among them.
    view->stackUnder(label);
    label->setParent(view.get());
    view.release();
}

// Shows the finished box and waits for the user's answer.
void Run(QMessageBox& box) {
    ShowTextInFull(box);
    box.exec();
}

QWidget* DialogParent() {
    QWidget* w = QApplication::activeWindow();
    if (w == nullptr) w = QApplication::activeModalWidget();
    return w;
}

}  // namespace

void MessageBox(std::string_view text) {
    if (TakeAnswer(Kind::Message, text)) return;
    QMessageBox box(DialogParent());
    PrepareBox(box, text);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    Run(box);
}

bool ShowURL(std::string_view url) {
    if (auto answer = TakeAnswer(Kind::ShowURL, url)) return *answer != kURLNotOpened;
    return QDesktopServices::openUrl(
        QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode));
}

// ---- file and folder pickers ----

namespace {

// A queued answer stands for the picked path; "" for a cancel.
std::optional<std::optional<FolderItem>> TakePicked(Kind kind, std::string_view text) {
    std::optional<std::string> answer = TakeAnswer(kind, text);
    if (!answer) return std::nullopt;
    if (answer->empty()) return std::optional<FolderItem>();
    return std::optional<FolderItem>(FolderItem(*answer));
}

// Shows the dialog; the picked path goes back to the file system's own
// bytes, so a name that is not UTF-8 still names the same file.
std::optional<FolderItem> Pick(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    return FolderItem(QFile::encodeName(files.front()).toStdString());
}

}  // namespace

std::optional<FolderItem> OpenFileDialog() {
    if (auto picked = TakePicked(Kind::OpenFile, "")) return *picked;
    QFileDialog dialog(DialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Pick(dialog);
}

std::optional<FolderItem> SaveFileDialog(std::string_view suggestedFileName) {
    if (auto picked = TakePicked(Kind::SaveFile, suggestedFileName)) return *picked;
    QFileDialog dialog(DialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(QString::fromUtf8(suggestedFileName.data(), static_cast<qsizetype>(suggestedFileName.size())));
    return Pick(dialog);
}

std::optional<FolderItem> SelectFolderDialog() {
    if (auto picked = TakePicked(Kind::SelectFolder, "")) return *picked;
    QFileDialog dialog(DialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return Pick(dialog);
}

// ---- questions that can destroy a file ----

OverwriteChoice AskOverwriteSkipCancel(std::string_view text) {
    if (auto answer = TakeAnswer(Kind::OverwritePrompt, text)) {
        if (*answer == "Overwrite") return OverwriteChoice::Overwrite;
        if (*answer == "Skip") return OverwriteChoice::Skip;
        return OverwriteChoice::Cancel;
    }
    QMessageBox box(DialogParent());
    PrepareQuestion(box, text);
    QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::AcceptRole);
    QPushButton* skip = box.addButton(QStringLiteral("Skip"), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(skip);
    box.setEscapeButton(cancel);
    Run(box);
    const QAbstractButton* pressed = box.clickedButton();
    if (pressed == overwrite) return OverwriteChoice::Overwrite;
    if (pressed == skip) return OverwriteChoice::Skip;
    return OverwriteChoice::Cancel;
}

bool AskToProceed(std::string_view text, std::string_view proceedCaption, std::string_view cautiousCaption) {
    if (auto answer = TakeAnswer(Kind::Question, text)) return *answer == proceedCaption;
    QMessageBox box(DialogParent());
    PrepareQuestion(box, text);
    QPushButton* proceed = box.addButton(Utf8ToQ(proceedCaption), QMessageBox::AcceptRole);
    QPushButton* cautious = box.addButton(Utf8ToQ(cautiousCaption), QMessageBox::RejectRole);
    box.setDefaultButton(cautious);
    box.setEscapeButton(cautious);
    Run(box);
    return box.clickedButton() == proceed;
}

void SetNextAnswer(std::string answer) { gAnswers.push_back(Queued{std::move(answer), false}); }

void SetNextFailure(std::string message) { gAnswers.push_back(Queued{std::move(message), true}); }

size_t PendingAnswers() { return gAnswers.size(); }

std::vector<Shown> TakeShown() {
    std::vector<Shown> out;
    out.swap(gShown);
    return out;
}

void ResetTestHook() {
    gAnswers.clear();
    gShown.clear();
}

}  // namespace Dialogs
