#include "platform/desktop/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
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
