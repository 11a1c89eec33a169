#pragma once
// The one seam for modal dialogs and for opening a URL: every dialog of the
// program is shown through one call here, one call per kind of dialog.
//
// Tests answer dialogs without blocking: SetNextAnswer queues an answer,
// and the next dialog of any kind is then not shown but recorded (kind and
// text) and answered with it. A test that expects no dialog queues an
// answer anyway and checks that it is still pending afterwards.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FolderItem.h"

namespace Dialogs {

enum class Kind {
    Message,
    ShowURL,
    // File and folder pickers.
    OpenFile,
    SaveFile,
    SelectFolder,
    // Questions that can destroy a file.
    OverwritePrompt,
    Question,
};

// A modal message with an OK button; the text is shown as plain text.
// Returns when the user closes it.
void MessageBox(std::string_view text);

// Opens the URL in the desktop's web browser (or the file's viewer for a
// file: URL); False when the desktop could not open it. Answered through
// the test hook, it is True unless the answer is kURLNotOpened.
bool ShowURL(std::string_view url);
inline constexpr const char* kURLNotOpened = "not opened";

// ---- file and folder pickers ----
// Each is a fresh modal dialog of the desktop, starting nowhere in
// particular, with no filter; it returns the picked item, or nothing when the
// user cancels. A test answers with the path to pick, or "" for a cancel.

// Picks an existing file.
std::optional<FolderItem> OpenFileDialog();
// Picks a file to write, proposing `suggestedFileName`. It asks nothing about
// an existing file: whoever writes it asks, if anything is to be asked.
std::optional<FolderItem> SaveFileDialog(std::string_view suggestedFileName);
// Picks an existing folder.
std::optional<FolderItem> SelectFolderDialog();

// ---- questions that can destroy a file ----
// Neither question ever defaults to the destructive answer.

// An existing file's question: a modal message (plain text) with the buttons
// "Overwrite", "Skip" and "Cancel". Skip is the default button; Escape, and
// every other way of closing the dialog, mean Cancel.
enum class OverwriteChoice { Overwrite, Skip, Cancel };
OverwriteChoice AskOverwriteSkipCancel(std::string_view text);

// A modal question (plain text) with a go-ahead button and a cautious one,
// for example "Overwrite" and "Cancel". The cautious button is the default;
// Escape, and every other way of closing the dialog, mean it too. True
// only when the go-ahead button was pressed.
bool AskToProceed(std::string_view text, std::string_view proceedCaption, std::string_view cautiousCaption);

// ---- test hook ----
struct Shown {
    Kind kind;
    std::string text;    // the message, the URL, or the suggested file name
    std::string answer;  // the queued answer it was given
};
// The next dialog is not shown; it is recorded and answered with `answer`
// (a button's caption, a chosen path, or "" for none). Answers queue up.
void SetNextAnswer(std::string answer);
// The next dialog fails as it is built: it raises RuntimeException with
// `message` instead of being shown or recorded. Queues like an answer.
void SetNextFailure(std::string message);
// Number of queued answers not yet used.
size_t PendingAnswers();
// The dialogs answered through the hook since the last call, oldest first.
std::vector<Shown> TakeShown();
// Drops queued answers and the record.
void ResetTestHook();

}  // namespace Dialogs

// The program's message box, by its usual name.
inline void MessageBox(std::string_view text) { Dialogs::MessageBox(text); }
