// The standard editing keys work in the main window's text fields although
// the window hides its Edit menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "GuiTestSupport.h"
#include "platform/desktop/DesktopControls.h"
#include "ui/main/winMain.h"

namespace {

class EditingKeys : public ::testing::Test {
protected:
    void SetUp() override {
        w = DesktopWindow::Create<winMain>();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ProcessEvents();
    }
    void TearDown() override { delete w; }

    // Focuses the field and presses the key as the desktop would deliver it,
    // so a menu shortcut gets its chance to take it first.
    void Press(QLineEdit& field, QKeySequence::StandardKey key) {
        field.setFocus(Qt::OtherFocusReason);
        ProcessEvents();
        const QKeyCombination combo = QKeySequence(key)[0];
        QTest::keyClick(&field, combo.key(), combo.keyboardModifiers());
        ProcessEvents();
    }

    DialogHookGuard hook;
    winMain* w = nullptr;
};

TEST_F(EditingKeys, CopyCutPasteSelectAllAndUndoWorkInEveryTextField) {
    ASSERT_FALSE(w->EditMenu().Visible());
    ASSERT_FALSE(w->EditMenu().Enabled());
    int fields = 0;
    for (DesktopUIControl* c : w->Controls()) {
        auto* field = dynamic_cast<DesktopTextField*>(c);
        if (field == nullptr) continue;
        ++fields;
        SCOPED_TRACE(c->Name());
        // Hidden option groups hide their fields; show the field for the keys.
        for (DesktopUIControl* p = c->Parent(); p != nullptr; p = p->Parent()) p->SetVisible(true);
        field->SetVisible(true);
        field->SetEnabled(true);
        ProcessEvents();

        field->SetText("");
        QTest::keyClicks(field, "alpha");
        Press(*field, QKeySequence::SelectAll);
        EXPECT_EQ(field->selectedText().toStdString(), "alpha") << "select all";
        Press(*field, QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "alpha") << "copy";
        Press(*field, QKeySequence::Cut);
        EXPECT_EQ(field->Text(), "") << "cut";
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "alpha");
        Press(*field, QKeySequence::Undo);
        EXPECT_EQ(field->Text(), "alpha") << "undo";
        field->end(false);
        Press(*field, QKeySequence::Paste);
        EXPECT_EQ(field->Text(), "alphaalpha") << "paste";
    }
    EXPECT_GT(fields, 0);
    EXPECT_EQ(Dialogs::TakeShown().size(), 0u) << "no failure was reported";
}

}  // namespace
