#include "platform/desktop/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <optional>

namespace Dialogs {
namespace {

std::deque<std::string> gAnswers;
std::vector<Shown> gShown;

// Takes the queued answer for a dialog about to be shown, recording it.
std::optional<std::string> TakeAnswer(Kind kind, std::string_view text) {
    if (gAnswers.empty()) return std::nullopt;
    std::string answer = std::move(gAnswers.front());
    gAnswers.pop_front();
    gShown.push_back(Shown{kind, std::string(text), answer});
    return answer;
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
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool ShowURL(std::string_view url) {
    if (TakeAnswer(Kind::ShowURL, url)) return true;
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

void SetNextAnswer(std::string answer) { gAnswers.push_back(std::move(answer)); }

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
