// The file and folder pickers of the dialog seam, and menu handlers that
// windows register by item name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>

#include "GuiTestSupport.h"
#include "platform/desktop/DesktopMenuItem.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/Dialogs.h"
#include "support/TempDir.h"

namespace {

// ---------------------------------------------------------------- pickers through the test hook

TEST(PickerSeam, AnAnswerIsThePickedPathAndAnEmptyOneACancel) {
    // While the guard lives, the pickers take their answers from the queue set below instead of
    // opening a dialog.
    DialogHookGuard hook;
    // Answers are used in order, one per picker call: five answers for the five calls below, with
    // each empty one read as a cancel.
    Dialogs::SetNextAnswer("/data/novel.final.txt");
    Dialogs::SetNextAnswer("");
    Dialogs::SetNextAnswer("/data/out");
    Dialogs::SetNextAnswer("");
    Dialogs::SetNextAnswer("/data/joined.txt");

    const auto open = Dialogs::OpenFileDialog();
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->NativePath(), "/data/novel.final.txt");
    // This takes the second, empty answer, so the picker returns no value.
    EXPECT_FALSE(Dialogs::OpenFileDialog().has_value());
    const auto folder = Dialogs::SelectFolderDialog();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->NativePath(), "/data/out");
    EXPECT_FALSE(Dialogs::SelectFolderDialog().has_value());
    // The suggested file name is recorded as the text of this call.
    const auto save = Dialogs::SaveFileDialog("CombinedOutput.txt");
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->NativePath(), "/data/joined.txt");

    // TakeShown returns one record per picker call, in call order, with its kind and its text.
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::OpenFile);
    EXPECT_EQ(shown[1].kind, Dialogs::Kind::OpenFile);
    EXPECT_EQ(shown[2].kind, Dialogs::Kind::SelectFolder);
    EXPECT_EQ(shown[3].kind, Dialogs::Kind::SelectFolder);
    EXPECT_EQ(shown[4].kind, Dialogs::Kind::SaveFile);
    EXPECT_EQ(shown[4].text, "CombinedOutput.txt") << "the suggested name";
}

// ---------------------------------------------------------------- the real dialogs

// While `show` runs its modal dialog, `act` gets the dialog (or nullptr
// when none came up) and must close it.
template <class Show>
auto WithModalFileDialog(const std::function<void(QFileDialog*)>& act, Show show) {
    // Set inside the timer, so the test can tell whether act ever ran.
    bool ran = false;
    // A zero-delay timer fires only once an event loop turns. The first one to turn is the modal
    // dialog's own, so the active modal widget is the dialog.
    QTimer::singleShot(0, [&] {
        ran = true;
        // qobject_cast gives nullptr when no modal widget is up or it is not a file dialog; act
        // must handle that.
        act(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
    });
    // show blocks in the dialog's loop until act accepts or rejects the dialog.
    auto result = show();
    // If show returned without running an event loop, act never ran and the test fails here.
    EXPECT_TRUE(ran);
    return result;
}

TEST(PickerDialogs, TheSaveDialogProposesTheNameAndAsksNothingAboutAnExistingFile) {
    DialogHookGuard hook;
    TempDir dir;
    // The file exists before the dialog opens, so accepting it would normally bring up an
    // overwrite question.
    const std::string existing = dir.Path().string() + "/CombinedOutput.txt";
    std::ofstream(existing) << "old";
    const auto picked = WithModalFileDialog(
        [&](QFileDialog* d) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_EQ(d->selectedFiles().value(0).section('/', -1), QStringLiteral("CombinedOutput.txt"));
            // If the option were missing, accepting would open a question inside this modal loop
            // and hang the test, so the dialog is rejected instead.
            if (!d->testOption(QFileDialog::DontConfirmOverwrite)) {
                d->reject();  // it would ask; do not hang on that question
                return;
            }
            d->setDirectory(QString::fromStdString(dir.Path().string()));
            d->selectFile(QString::fromStdString(existing));
            // The cast reaches QDialog's public accept. Being virtual, it still runs the file
            // dialog's own accept.
            static_cast<QDialog*>(d)->accept();
        },
        [] { return Dialogs::SaveFileDialog("CombinedOutput.txt"); });
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->NativePath(), existing);
    // Any confirmation dialog raised by the picker itself would still be the active modal widget
    // here.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no question of its own came up";
}

TEST(PickerDialogs, OpenPicksAnExistingFileAndFolderOnlyFolders) {
    DialogHookGuard hook;
    TempDir dir;
    const std::string file = dir.Path().string() + "/book.txt";
    std::ofstream(file) << "text";
    const auto opened = WithModalFileDialog(
        [&](QFileDialog* d) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
            // Either there are no filters, or the first one contains a wildcard, so no file type
            // is hidden.
            EXPECT_TRUE(d->nameFilters().isEmpty() || d->nameFilters().front().contains('*'))
                << "every file is offered";
            d->setDirectory(QString::fromStdString(dir.Path().string()));
            d->selectFile(QString::fromStdString(file));
            static_cast<QDialog*>(d)->accept();
        },
        [] { return Dialogs::OpenFileDialog(); });
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->NativePath(), file);

    const auto folder = WithModalFileDialog(
        [&](QFileDialog* d) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
            // Rejecting the folder dialog is a cancel, so the picker returns an empty optional.
            d->reject();
        },
        [] { return Dialogs::SelectFolderDialog(); });
    EXPECT_FALSE(folder.has_value()) << "a cancelled dialog picks nothing";
}

// ---------------------------------------------------------------- menu handlers

class HandlerWindow : public DesktopWindow {
public:
    // The tag is the text this window's handler adds to the shared log, so the order of handling
    // can be read from the log.
    explicit HandlerWindow(std::string tag) : mTag(std::move(tag)) {}
    // Points to a log shared by both windows. While it is null the handler still reports the item
    // handled, but records nothing.
    std::string* calls = nullptr;
    // Set to the window that AddMenuHandlers received, so the test can compare it with the window
    // being built.
    DesktopWindow* target = nullptr;

protected:
    // A small window that is not shown at design time; the test shows it itself.
    void _Layout() override {
        SetSize(200, 100);
        SetDesignVisible(false);
    }
    // Called while the window is built. A handler registered here belongs to that window and is
    // found by item name.
    void AddMenuHandlers(DesktopWindow& t) override {
        target = &t;
        _AddMenuHandler("Shared", [this] {
            if (calls) *calls += mTag;
            // Returning true tells the dispatcher the item was handled.
            return true;
        });
    }

private:
    std::string mTag;
};

TEST(MenuHandlers, RegisteredWhileTheWindowIsBuiltAndRunByItemName) {
    struct A : HandlerWindow {
        A() : HandlerWindow("a") {}
    };
    struct B : HandlerWindow {
        B() : HandlerWindow("b") {}
    };
    std::string calls;
    // Both windows register a handler under the same name "Shared"; which one runs depends on
    // which window is active.
    A* first = DesktopWindow::Create<A>();
    B* second = DesktopWindow::Create<B>();
    EXPECT_EQ(first->target, first) << "the event names the window being built";
    first->calls = &calls;
    second->calls = &calls;
    EXPECT_TRUE(first->HasMenuHandler("Shared"));
    EXPECT_FALSE(first->HasMenuHandler("Other"));

    // The active window's handler runs, once.
    first->show();
    second->show();
    // Only the second window is made active. Processing events is needed before activeWindow
    // reports it.
    QApplication::setActiveWindow(second);
    ProcessEvents();
    ASSERT_EQ(QApplication::activeWindow(), second);
    // Dispatch runs only the active window's handler, so the log gains just "b".
    EXPECT_TRUE(DesktopWindow::DispatchMenuItem("Shared"));
    EXPECT_EQ(calls, "b");

    // An item nobody handles runs nothing.
    EXPECT_FALSE(DesktopWindow::DispatchMenuItem("Other"));
    EXPECT_EQ(calls, "b");

    // Chosen through the item itself.
    DesktopMenuBar bar;
    auto item = std::make_unique<DesktopMenuItem>();
    item->SetName("Shared");
    item->SetText("Shared");
    bar.AddMenu(std::move(item));
    // The item is named "Shared", so triggering its action dispatches that name. The second window
    // is still active, so "b" is added again.
    bar.Child("Shared")->Action()->trigger();
    EXPECT_EQ(calls, "bb");

    // Once that window is gone, another open window that handles it serves.
    second->Close();
    ProcessEvents();
    bar.Child("Shared")->Action()->trigger();
    EXPECT_EQ(calls, "bba");
    delete first;
}

}  // namespace
