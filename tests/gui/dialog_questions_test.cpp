// The two questions that can destroy a file: the overwrite prompt and the
// go-ahead question. Neither defaults to the destructive answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/core/RuntimeException.h"
#include "platform/desktop/Dialogs.h"

namespace {

struct SeenBox {
    std::vector<std::string> buttons;
    std::string defaultButton;
    std::string escapeButton;
    Qt::TextFormat format = Qt::AutoText;
    std::string title;
};

// Runs `ask` with a real message box; once the box is up, records it and
// then lets `act` close it.
template <class Ask>
auto WithRealBox(Ask ask, SeenBox& seen, std::function<void(QMessageBox&)> act) {
    QTimer::singleShot(0, [&seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no message box is shown";
            return;
        }
        for (QAbstractButton* b : box->buttons()) seen.buttons.push_back(b->text().toStdString());
        if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text().toStdString();
        if (box->escapeButton()) seen.escapeButton = box->escapeButton()->text().toStdString();
        seen.format = box->textFormat();
        seen.title = box->windowTitle().toStdString();
        act(*box);
    });
    return ask();
}

void PressEscape(QMessageBox& box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

void PressEnter(QMessageBox& box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

std::function<void(QMessageBox&)> ClickButton(std::string caption) {
    return [caption](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            if (b->text().toStdString() == caption) b->click();
    };
}

}  // namespace

TEST(OverwritePrompt, OffersThreeButtonsDefaultsToSkipAndEscapeCancels) {
    DialogHookGuard hook;
    using Dialogs::OverwriteChoice;
    struct Case {
        const char* what;
        std::function<void(QMessageBox&)> act;
        OverwriteChoice answer;
    };
    const Case cases[] = {
        {"Escape", PressEscape, OverwriteChoice::Cancel},
        {"Enter takes the default", PressEnter, OverwriteChoice::Skip},
        {"Overwrite", ClickButton("Overwrite"), OverwriteChoice::Overwrite},
        {"Skip", ClickButton("Skip"), OverwriteChoice::Skip},
        {"Cancel", ClickButton("Cancel"), OverwriteChoice::Cancel},
        {"closed", [](QMessageBox& box) { box.close(); }, OverwriteChoice::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeenBox seen;
        const OverwriteChoice answer = WithRealBox(
            [] { return Dialogs::AskOverwriteSkipCancel("File exists:\n<b>/tmp/a.txt</b>\nChoose an action."); }, seen,
            c.act);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.buttons.size(), 3u);
        EXPECT_EQ(seen.defaultButton, "Skip");
        EXPECT_EQ(seen.escapeButton, "Cancel");
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.title, "Parcelor") << "the program's name";
    }
}

TEST(ProceedQuestion, DefaultsToTheCautiousButton) {
    DialogHookGuard hook;
    struct Case {
        const char* what;
        std::function<void(QMessageBox&)> act;
        bool answer;
    };
    const Case cases[] = {
        {"Escape", PressEscape, false},
        {"Enter takes the default", PressEnter, false},
        {"Overwrite", ClickButton("Overwrite"), true},
        {"Cancel", ClickButton("Cancel"), false},
        {"closed", [](QMessageBox& box) { box.close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeenBox seen;
        const bool answer = WithRealBox(
            [] {
                return Dialogs::AskToProceed("The combined output file already exists. Overwrite it?", "Overwrite",
                                             "Cancel");
            },
            seen, c.act);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Overwrite", "Cancel"}));
        EXPECT_EQ(seen.defaultButton, "Cancel");
        EXPECT_EQ(seen.escapeButton, "Cancel");
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.title, "Parcelor") << "the program's name";
    }
}

TEST(MessageBox, NamesTheProgramInItsTitleAndShowsPlainText) {
    DialogHookGuard hook;
    SeenBox seen;
    WithRealBox(
        [] {
            Dialogs::MessageBox("Cannot read <b>/tmp/a.txt</b>");
            return 0;
        },
        seen, PressEnter);
    EXPECT_EQ(seen.title, "Parcelor");
    EXPECT_EQ(seen.buttons.size(), 1u);
    EXPECT_EQ(seen.format, Qt::PlainText);
}

TEST(DialogHook, AnswersQuestionsByCaptionAndCanFailThem) {
    DialogHookGuard hook;
    using Dialogs::OverwriteChoice;
    Dialogs::SetNextAnswer("Overwrite");
    Dialogs::SetNextAnswer("Skip");
    Dialogs::SetNextAnswer("");
    EXPECT_EQ(Dialogs::AskOverwriteSkipCancel("q1"), OverwriteChoice::Overwrite);
    EXPECT_EQ(Dialogs::AskOverwriteSkipCancel("q2"), OverwriteChoice::Skip);
    EXPECT_EQ(Dialogs::AskOverwriteSkipCancel("q3"), OverwriteChoice::Cancel);
    Dialogs::SetNextAnswer("Overwrite");
    Dialogs::SetNextAnswer("Cancel");
    EXPECT_TRUE(Dialogs::AskToProceed("q4", "Overwrite", "Cancel"));
    EXPECT_FALSE(Dialogs::AskToProceed("q5", "Overwrite", "Cancel"));
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::OverwritePrompt);
    EXPECT_EQ(shown[3].kind, Dialogs::Kind::Question);
    EXPECT_EQ(shown[4].text, "q5");

    Dialogs::SetNextFailure("no display");
    EXPECT_THROW(Dialogs::AskOverwriteSkipCancel("q6"), RuntimeException);
    EXPECT_TRUE(Dialogs::TakeShown().empty());
    EXPECT_EQ(Dialogs::PendingAnswers(), 0u);
}
