#include "platform/desktop/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <deque>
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

// A message box for a question: plain text, the program's name (the
// application's name) as title.
void PrepareQuestion(QMessageBox& box, std::string_view text) {
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(Utf8ToQ(text));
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
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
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
    box.exec();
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
    box.exec();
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
