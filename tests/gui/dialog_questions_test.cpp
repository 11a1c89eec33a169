// The two questions that can destroy a file: the overwrite prompt and the
// go-ahead question. Neither defaults to the destructive answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/core/RuntimeException.h"
#include "platform/desktop/Dialogs.h"

namespace {

// What WithRealBox records of a live box. The captions are kept as text, so the tests compare them
// with plain strings. defaultButton and escapeButton stay empty when the box has no such button,
// and format starts at Qt::AutoText so that a box that was never seen cannot pass a plain-text
// check.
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
    // The zero-delay timer runs only once the event loop turns. ask() opens a modal box whose own
    // loop runs this lambda while the box is up, so the box is the active modal widget at that
    // point. `seen` is captured by reference and filled before ask() returns.
    QTimer::singleShot(0, [&seen, act] {
        // qobject_cast gives null when the top modal widget is not a QMessageBox. In that case
        // nothing is recorded and the test fails.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no message box is shown";
            return;
        }
        // The captions are kept in the order the box lists its buttons. ProceedQuestion compares
        // this whole vector, so that order counts there.
        for (QAbstractButton* b : box->buttons()) seen.buttons.push_back(b->text().toStdString());
        if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text().toStdString();
        if (box->escapeButton()) seen.escapeButton = box->escapeButton()->text().toStdString();
        seen.format = box->textFormat();
        seen.title = box->windowTitle().toStdString();
        // `act` is expected to answer and close the box. Whatever it does decides the value ask()
        // returns below.
        act(*box);
        // A box left open would wait for an answer for ever.
        if (box->isVisible()) {
            // Closing the box here lets ask() return, so the remaining cases still run after one
            // has failed.
            ADD_FAILURE() << "the box is still open";
            box->close();
        }
    });
    // The result is whatever ask gives back, an OverwriteChoice or a bool in the tests below. The
    // lambda above has already run by the time this returns.
    return ask();
}

// sendEvent delivers the key at once to the box's own key handling, as if the user pressed Escape
// while the box had focus.
void PressEscape(QMessageBox& box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

// Return goes through the dialog's key handling, which presses the default button. That is how the
// "Enter takes the default" cases reach Skip or Cancel.
void PressEnter(QMessageBox& box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

// The caption must match exactly. Every button with that caption is clicked, and if none matches
// nothing happens, so WithRealBox reports the box as still open.
std::function<void(QMessageBox&)> ClickButton(std::string caption) {
    return [caption](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            if (b->text().toStdString() == caption) b->click();
    };
}

// The widget that shows the box's text.
QTextEdit* ShownText(QMessageBox& box) { return box.findChild<QTextEdit*>(QStringLiteral("messageText")); }

// A key pressed while the user's click has put the focus in the text.
std::function<void(QMessageBox&)> KeyInText(Qt::Key key) {
    // The focus is moved into the text first, as a click would move it. The case tables expect
    // Escape and Return there to answer the box just as they do on the box itself.
    return [key](QMessageBox& box) {
        QTextEdit* text = ShownText(box);
        // Without the text widget there is nothing to type into, and the box is left for
        // WithRealBox to close.
        if (text == nullptr) {
            ADD_FAILURE() << "no text shown";
            return;
        }
        text->setFocus();
        QTest::keyClick(text, key);
    };
}

// A path wider than any box: a 150-character base name with no space in it.
std::string LongPath() {
    // The 26-character chunk is repeated six times, giving 156 characters, and then cut to 150.
    // With "/tmp/out/" and "_0001.txt" the whole path is 168 characters with no space.
    std::string base;
    while (base.size() < 150) base += "A_very_long_ENGLISH_title_";
    base.resize(150);
    return "/tmp/out/" + base + "_0001.txt";
}

// One text shown in each kind of box.
struct KindOfBox {
    // `what` labels the failure trace. `ask` throws away the answer, because ShowEach checks only
    // how the box looks.
    const char* what;
    std::string text;
    std::function<void(const std::string&)> ask;
};

KindOfBox AsMessage(std::string text) {
    return {"message", std::move(text), [](const std::string& t) { Dialogs::MessageBox(t); }};
}
KindOfBox AsOverwriteQuestion(std::string text) {
    return {"overwrite question", std::move(text),
            [](const std::string& t) { (void)Dialogs::AskOverwriteSkipCancel(t); }};
}
KindOfBox AsGoAheadQuestion(std::string text) {
    return {"go-ahead question", std::move(text),
            [](const std::string& t) { (void)Dialogs::AskToProceed(t, "Overwrite", "Cancel"); }};
}

// Shows each box for real and hands it to `check`, which closes it.
void ShowEach(const std::vector<KindOfBox>& boxes, const std::function<void(const KindOfBox&, QMessageBox&)>& check) {
    // A fresh SeenBox is used for each kind, because WithRealBox appends to it.
    for (const KindOfBox& c : boxes) {
        SCOPED_TRACE(c.what);
        SeenBox seen;
        WithRealBox(
            [&c] {
                c.ask(c.text);
                // The 0 is only a value for WithRealBox to return, and it is discarded.
                return 0;
            },
            seen, [&](QMessageBox& box) { check(c, box); });
    }
}

// What assistive technology finds of an accessible object: the texts a
// screen reader reads out (name, description, and its text when it has
// one), in the order of a walk of the tree from the box.
struct Reachable {
    // One entry per accessible object. hidden comes from the invisible state bit. textInterface is
    // the object's own pointer, kept so that character places can be asked for later; it is null
    // when the object has no text interface.
    QAccessible::Role role;
    bool hidden;
    QString name;
    QString description;
    QString text;  // through the text interface
    QRect rect;
    QAccessibleTextInterface* textInterface;
};

// A depth-first walk that records each node before its children, so an entry's index is its place
// in reading order. A null or invalid node is skipped together with everything under it. The text
// is read over the full range from 0 to characterCount.
void Walk(QAccessibleInterface* node, std::vector<Reachable>& out) {
    if (node == nullptr || !node->isValid()) return;
    QAccessibleTextInterface* text = node->textInterface();
    out.push_back(Reachable{node->role(), node->state().invisible != 0, node->text(QAccessible::Name),
                            node->text(QAccessible::Description),
                            text != nullptr ? text->text(0, text->characterCount()) : QString(), node->rect(), text});
    for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), out);
}

std::vector<Reachable> WalkBox(QMessageBox& box) {
    std::vector<Reachable> out;
    Walk(QAccessible::queryAccessibleInterface(&box), out);
    return out;
}

// Produces one line per object for failure messages. The role is printed as its number, and name
// and text are cut to 40 characters.
std::string Describe(const std::vector<Reachable>& all) {
    std::string out;
    for (const Reachable& r : all) {
        out += "\n  role " + std::to_string(static_cast<int>(r.role)) + (r.hidden ? " hidden" : "") + " name \"" +
               r.name.left(40).toStdString() + "\" text \"" + r.text.left(40).toStdString() + "\"";
    }
    return out;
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
    // Each case opens its own box. Escape, closing the box and Cancel all give Cancel. Enter,
    // typed on the box or in the text, gives Skip, so no key alone overwrites.
    const Case cases[] = {
        {"Escape", PressEscape, OverwriteChoice::Cancel},
        {"Enter takes the default", PressEnter, OverwriteChoice::Skip},
        {"Overwrite", ClickButton("Overwrite"), OverwriteChoice::Overwrite},
        {"Skip", ClickButton("Skip"), OverwriteChoice::Skip},
        {"Cancel", ClickButton("Cancel"), OverwriteChoice::Cancel},
        {"closed", [](QMessageBox& box) { box.close(); }, OverwriteChoice::Cancel},
        {"Escape with the focus in the text", KeyInText(Qt::Key_Escape), OverwriteChoice::Cancel},
        {"Enter with the focus in the text", KeyInText(Qt::Key_Return), OverwriteChoice::Skip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeenBox seen;
        // The <b> tags check that the text is not read as markup; seen.format must be
        // Qt::PlainText.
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
    // Only a click on "Overwrite" gives true. Enter gives false because the default is Cancel.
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
        // The order is checked as well as the count: "Overwrite" first, then "Cancel".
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

// A path longer than the box is wide is shown whole in every kind of box:
// where a line cannot break at a space it breaks inside the path, every line
// lies inside the text's visible area, and the box stays narrower than the
// path on one line would make it.
TEST(MessageBoxText, ALongPathBreaksOntoTheNextLinesInsteadOfBeingCutOff) {
    DialogHookGuard hook;
    const std::string path = LongPath();
    const std::string exists = "File exists:\n" + path + "\nChoose an action.";
    // Words before the path fill more than a line: they break at spaces.
    const std::string sentence =
        "The combined output file already exists. It holds the chunks of the folder you chose, the first of them "
        "being " +
        path + ". Overwrite it?";
    ShowEach({AsMessage(exists), AsOverwriteQuestion(exists), AsGoAheadQuestion(sentence)},
             [&](const KindOfBox& c, QMessageBox& box) {
                 const QString text = QString::fromStdString(c.text);
                 // The path is ASCII, so its byte count equals its length in UTF-16 code units.
                 // That makes [pathStart, pathEnd) its range in `text`; for `exists` this is 13 to
                 // 181.
                 const qsizetype pathStart = text.indexOf(QString::fromStdString(path));
                 const qsizetype pathEnd = pathStart + static_cast<qsizetype>(path.size());
                 ProcessEvents();
                 // Any label the box still has must be hidden or empty, so the message appears
                 // only in the text widget.
                 for (const QLabel* label : box.findChildren<QLabel*>()) {
                     EXPECT_TRUE(!label->isVisibleTo(&box) || label->text().isEmpty()) << "the text is shown once";
                 }
                 QTextEdit* shown = ShownText(box);
                 ASSERT_NE(shown, nullptr);
                 EXPECT_TRUE(shown->isVisibleTo(&box));
                 EXPECT_EQ(shown->toPlainText(), text) << "plain, with nothing added";
                 EXPECT_TRUE(box.rect().contains(shown->geometry()));
                 EXPECT_FALSE(shown->verticalScrollBar()->isVisibleTo(shown)) << "no need to scroll";
                 // The box is narrower than the path drawn on one line, so the path can fit only
                 // by wrapping.
                 EXPECT_LT(box.width(), shown->fontMetrics().horizontalAdvance(QString::fromStdString(path)));
                 EXPECT_LE(shown->width(), box.screen()->availableGeometry().width() / 2);

                 const QRect visible = shown->viewport()->rect();
                 QTextDocument* document = shown->document();
                 (void)document->documentLayout()->documentSize();
                 int pathLines = 0;
                 for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                     // Line rectangles are relative to their block, so they are moved by the
                     // block's top-left into document coordinates. With no scroll bar, these can
                     // be compared with the viewport directly.
                     const QPointF at = document->documentLayout()->blockBoundingRect(block).topLeft();
                     const QTextLayout* layout = block.layout();
                     int laidOut = 0;
                     for (int i = 0; i < layout->lineCount(); ++i) {
                         const QTextLine line = layout->lineAt(i);
                         // naturalTextRect covers only the drawn text, not the full line width, so
                         // trailing room does not count as running past the edge.
                         const QRectF ink = line.naturalTextRect().translated(at);
                         EXPECT_GE(ink.left(), 0);
                         EXPECT_LE(ink.right(), visible.width()) << "line " << i << " runs past the right edge";
                         EXPECT_GE(line.rect().translated(at).top(), 0);
                         EXPECT_LE(line.rect().translated(at).bottom(), visible.height()) << "line " << i;
                         laidOut += line.textLength();
                         // `end` is the document position just past the line's last character.
                         // Because the document's plain text equals `text`, it indexes `text` too.
                         const qsizetype end = block.position() + line.textStart() + line.textLength();
                         // A line counts when it overlaps the path's range at all.
                         if (end > pathStart && end - line.textLength() < pathEnd) ++pathLines;
                         // A line other than the last of its block that does not end in a space
                         // was broken inside a word. The only word allowed to break is the path.
                         // For example, "File exists:" is a block of its own and never reaches
                         // this check.
                         if (i + 1 < layout->lineCount() && text.at(end - 1) != u' ') {
                             EXPECT_TRUE(end > pathStart && end < pathEnd) << "a word broken at " << end;
                         }
                     }
                     // block.length() counts the block separator, so "File exists:" has length 13
                     // and 12 laid-out characters.
                     EXPECT_EQ(laidOut, block.length() - 1) << "every character of the paragraph is laid out";
                 }
                 EXPECT_GT(pathLines, 1) << "the path wraps";
                 PressEscape(box);
             });
}

// A screen reader finds the message of every kind of box as it finds a
// label's text: one shown object of the label role, before the buttons,
// whose name and text are the whole message. Nothing else in the box,
// shown or hidden, names it again. The places it gives for the text's
// characters are where they are shown.
TEST(MessageBoxText, AssistiveTechnologyFindsTheWholeMessageOnceAsALabel) {
    DialogHookGuard hook;
    const std::string path = LongPath();
    const std::string exists = "File exists:\n" + path + "\nChoose an action.";
    const std::string sentence =
        "The combined output file already exists, the first chunk being " + path + ". Overwrite it?";
    const QString qpath = QString::fromStdString(path);
    // CR LF in the message: two characters of the text, one place in the view.
    ShowEach({AsMessage("Cannot read\r\n" + path + "\r\nChoose another file."), AsOverwriteQuestion(exists),
              AsGoAheadQuestion(sentence)},
             [&](const KindOfBox& c, QMessageBox& box) {
                 const QString text = QString::fromStdString(c.text);
                 ProcessEvents();
                 const std::vector<Reachable> all = WalkBox(box);
                 // Every object whose name, description or text holds the path is collected.
                 // Exactly one is allowed, whether it is shown or hidden.
                 std::vector<size_t> holders;
                 for (size_t i = 0; i < all.size(); ++i) {
                     const Reachable& r = all[i];
                     if (r.name.contains(qpath) || r.description.contains(qpath) || r.text.contains(qpath))
                         holders.push_back(i);
                 }
                 ASSERT_EQ(holders.size(), 1u) << "objects of the box:" << Describe(all);
                 const Reachable& message = all[holders.front()];
                 EXPECT_EQ(message.role, QAccessible::StaticText);
                 EXPECT_FALSE(message.hidden);
                 EXPECT_EQ(message.name, text);
                 EXPECT_EQ(message.text, text);
                 // Walk order is reading order, so the message must come before the first button.
                 const auto button = std::find_if(all.begin(), all.end(),
                                                  [](const Reachable& r) { return r.role == QAccessible::Button; });
                 ASSERT_NE(button, all.end());
                 EXPECT_LT(holders.front(), static_cast<size_t>(button - all.begin())) << "read before the buttons";

                 ASSERT_NE(message.textInterface, nullptr);
                 // Four offsets are checked: the first character, the first and last characters of
                 // the path, and the last character. For the first two kinds the path starts at
                 // 13, after "File exists:\n" or "Cannot read\r\n", and ends at 180.
                 const int pathStart = static_cast<int>(text.indexOf(qpath));
                 for (const int offset : {0, pathStart, pathStart + static_cast<int>(qpath.size()) - 1,
                                          static_cast<int>(text.size()) - 1}) {
                     SCOPED_TRACE(offset);
                     // characterRect and the object's rect are both in screen coordinates, so the
                     // character must fall inside the object.
                     const QRect at = message.textInterface->characterRect(offset);
                     EXPECT_FALSE(at.isEmpty());
                     EXPECT_TRUE(message.rect.contains(at));
                     // The point maps back to the same offset, so the places given for characters
                     // agree in both directions.
                     EXPECT_EQ(message.textInterface->offsetAtPoint(at.center()), offset);
                 }
                 PressEscape(box);
             });
}

// Selecting the text and copying it gives the text as it was given, also
// characters a text document reads back changed (a no-break space, CR LF);
// a screen reader reads the same text as selected.
TEST(MessageBoxText, CopyingGivesBackTheTextAsGiven) {
    DialogHookGuard hook;
    const std::string cases[] = {
        "File exists:\n" + LongPath() + "\nChoose an action.",
        "File exists:\r\n/tmp/no\u00A0break \U0001F600.txt\r\nChoose an action.",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        const QString text = QString::fromStdString(c);
        SeenBox seen;
        WithRealBox(
            [&c] {
                Dialogs::MessageBox(c);
                return 0;
            },
            seen,
            [&](QMessageBox& box) {
                QTextEdit* shown = ShownText(box);
                ASSERT_NE(shown, nullptr);
                shown->setFocus();
                // The clipboard is cleared first, so text left from an earlier case cannot pass.
                QApplication::clipboard()->clear();
                shown->selectAll();
                QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
                EXPECT_EQ(QApplication::clipboard()->text(), text);

                // What a screen reader reads as selected is what was copied.
                QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(shown);
                ASSERT_NE(reader, nullptr);
                QAccessibleTextInterface* selected = reader->textInterface();
                ASSERT_NE(selected, nullptr);
                // Select-all must show up to a screen reader as a single selection spanning the
                // whole text.
                ASSERT_EQ(selected->selectionCount(), 1);
                int from = -1;
                int to = -1;
                selected->selection(0, &from, &to);
                EXPECT_EQ(selected->text(from, to), text);

                // The cursor runs back from the end to the start of the last block, selecting only
                // the last line.
                QTextCursor last = shown->textCursor();
                last.movePosition(QTextCursor::End);
                last.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
                shown->setTextCursor(last);
                QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
                // lastIndexOf finds the LF of a CR LF pair, so in both cases the expected copy is
                // "Choose an action." with no CR.
                EXPECT_EQ(QApplication::clipboard()->text(), text.mid(text.lastIndexOf(u'\n') + 1));
                selected->selection(0, &from, &to);
                // The screen reader's selection must follow the new cursor rather than keep the
                // earlier select-all.
                EXPECT_EQ(selected->text(from, to), QApplication::clipboard()->text());
                PressEnter(box);
            });
    }
}

TEST(DialogHook, AnswersQuestionsByCaptionAndCanFailThem) {
    DialogHookGuard hook;
    using Dialogs::OverwriteChoice;
    // The queued answers are used in the order given, each matched by caption. An empty caption
    // gives Cancel for the overwrite prompt, as the third ask shows.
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
    // All five asks are recorded in order: three overwrite prompts, then two questions, so index 3
    // is "q4" and index 4 is "q5".
    const auto shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::OverwritePrompt);
    EXPECT_EQ(shown[3].kind, Dialogs::Kind::Question);
    EXPECT_EQ(shown[4].text, "q5");

    // The queued failure makes the next ask throw.
    Dialogs::SetNextFailure("no display");
    EXPECT_THROW(Dialogs::AskOverwriteSkipCancel("q6"), RuntimeException);
    // The ask that failed is not recorded. The earlier entries were already taken at 435, so the
    // list is empty.
    EXPECT_TRUE(Dialogs::TakeShown().empty());
    // All five queued answers were used up, and none are left over.
    EXPECT_EQ(Dialogs::PendingAnswers(), 0u);
}
