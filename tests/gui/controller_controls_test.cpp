// The main window's controls as the controller sets them: start values,
// the option groups and the kept size texts, the three states of the
// control sets, the mode switch, and the Browse buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/Dialogs.h"
#include "ui/main/winMain.h"
#include "winMainTestAccess.h"

namespace {

using Access = winMainTestAccess;

// The forty controls that follow split mode, in the order they are set.
const std::vector<std::string> kSplitControls = {
    "lblInputFilePath",
    "txtInputFilePath",
    "btnBrowseInput",
    "lblOutputDir",
    "txtOutputDir",
    "btnBrowseOutputDir",
    "lblBaseName",
    "txtBaseName",
    "lblBaseHint",
    "lblStartSeq",
    "txtStartSeq",
    "lblOutputNaming",
    "popOutputNaming",
    "lblSplitMethod",
    "popSplitMethod",
    "grpSplitBySize",
    "lblTargetSize",
    "txtTargetSizeKB",
    "lblKB",
    "grpBoundary",
    "radNearestSentence",
    "radNearestParagraph1",
    "radNearestParagraph2",
    "grpSplitByParagraph",
    "lblParaMode",
    "popParaMode",
    "lblParaMaxSize",
    "txtParaMaxSizeKB",
    "grpSplitByKeyword",
    "lblKeyword",
    "txtKeyword",
    "chkKeywordKeepDelimiter",
    "lblKeywordMode",
    "popKeywordMode",
    "grpSplitByChapter",
    "lblChapterRule",
    "popChapterRule",
    "lblChapterRegex",
    "txtChapterRegex",
    "chkChapterKeepHeader",
};
// The ten controls of the combine group, the mode check box not among them.
const std::vector<std::string> kCombineControls = {
    "grpCombine",
    "lblCombineInputDir",
    "txtCombineInputDir",
    "btnBrowseCombineInputDir",
    "lblCombineOutputFile",
    "txtCombineOutputFile",
    "btnBrowseCombineOutputFile",
    "chkCombineSortNumeric",
    "chkCombineAddSeparator",
    "lblCombineHint",
};
// The rest: switched one by one, or never.
const std::vector<std::string> kAlwaysEnabled = {"lblProgress", "prgProgress", "logStatus"};

// Fixture giving each test a fresh main window. SetUp creates it and runs the event loop once.
// TearDown clears any job record the test set through MarkRunning and then deletes the window. The
// fixture helpers read controls by name and drive popups through their change events.
class ControllerControls : public ::testing::Test {
protected:
    void SetUp() override {
        w = DesktopWindow::Create<winMain>();
        // Handles the events queued while the window was built, so the start values are in place
        // before a test reads them.
        ProcessEvents();
    }
    // Resets the shared job record before the window goes, so a record created by MarkRunning is
    // dropped first.
    void TearDown() override {
        Access::JobState(*w).reset();
        delete w;
    }

    // A name that no control has records a failure and counts as disabled, so a misspelled entry
    // in the control lists cannot pass unnoticed.
    bool EnabledOnTheWindow(const std::string& name) {
        DesktopUIControl* c = w->Control(name);
        EXPECT_NE(c, nullptr) << name;
        return c != nullptr && c->Enabled();
    }
    // Checks the enabled state of every named control; each failure message carries the group
    // description and the control name.
    void ExpectSet(const std::vector<std::string>& names, bool enabled, const char* what) {
        for (const std::string& n : names) EXPECT_EQ(EnabledOnTheWindow(n), enabled) << what << ": " << n;
    }
    // Collects the popup's row texts in order, so a whole popup can be compared with one expected
    // list.
    std::vector<std::string> Rows(DesktopPopupMenu& p) {
        std::vector<std::string> rows;
        for (int64_t i = 0; i < p.RowCount(); ++i) rows.push_back(p.RowTextAt(i));
        return rows;
    }
    // Chooses a split method as the user does, through the popup.
    void ChooseMethod(int64_t row) {
        // The event pass lets the popup's change handler show the method's group and swap the size
        // text before the test reads them.
        w->popSplitMethod().SetSelectedRowIndex(row);
        ProcessEvents();
    }
    // A running job, as far as the window can tell.
    void MarkRunning() {
        // Only the record is set; no worker is started, so the window sees a job as running
        // without any work being done.
        Access::JobState(*w) = std::make_shared<clsSplitJobState>();
        Access::JobState(*w)->IsRunning = true;
    }

    // Held for the whole test; tests queue answers with Dialogs::SetNextAnswer and read the
    // dialogs that were shown with Dialogs::TakeShown.
    DialogHookGuard hook;
    // Owned by the fixture: created in SetUp and deleted in TearDown.
    winMain* w = nullptr;
};

// ---------------------------------------------------------------- opening

TEST_F(ControllerControls, StartValuesAfterOpening) {
    // The expected rows of each popup, in order; every popup also starts with row 0 selected.
    const struct {
        DesktopPopupMenu& popup;
        std::vector<std::string> rows;
    } popups[] = {
        {w->popOutputNaming(), {"Sequence Number After Name", "Sequence Number Before Name"}},
        {w->popSplitMethod(),
         {"Split By Size", "Split By Paragraph", "Split By Keyword", "Split By Chapter", "Split By Character Count"}},
        {w->popParaMode(), {"One or more newlines", "Two or more newlines"}},
        {w->popKeywordMode(), {"Exact", "Case Insensitive"}},
        {w->popChapterRule(), {"Lines starting with 'Chapter'", "Markdown headings (#, ##, ###)", "Regex pattern"}},
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.popup.Name());
        EXPECT_EQ(Rows(p.popup), p.rows);
        EXPECT_EQ(p.popup.SelectedRowIndex(), 0);
    }

    EXPECT_EQ(w->txtTargetSizeKB().Text(), "7") << "whatever the layout put there";
    EXPECT_EQ(w->txtStartSeq().Text(), "1");
    // Every path, name, pattern and combine field starts empty.
    for (const char* empty : {"txtInputFilePath", "txtOutputDir", "txtBaseName", "txtParaMaxSizeKB", "txtKeyword",
                              "txtChapterRegex", "txtCombineInputDir", "txtCombineOutputFile"})
        EXPECT_EQ(w->ControlAs<DesktopTextField>(empty).Text(), "") << empty;
    EXPECT_TRUE(w->chkKeywordKeepDelimiter().Value());
    EXPECT_TRUE(w->chkChapterKeepHeader().Value());
    EXPECT_TRUE(w->chkCombineSortNumeric().Value());
    EXPECT_FALSE(w->chkCombineAddSeparator().Value());
    EXPECT_FALSE(w->chkEnableCombine().Value());
    EXPECT_TRUE(w->radNearestSentence().Value());
    EXPECT_FALSE(w->radNearestParagraph1().Value());
    EXPECT_FALSE(w->radNearestParagraph2().Value());

    EXPECT_EQ(w->lblProgress().Text(), "Ready");
    EXPECT_EQ(w->prgProgress().MaximumValue(), 1000);
    EXPECT_EQ(w->prgProgress().Value(), 0);
    EXPECT_EQ(w->logStatus().Text(), "");

    // The size options with the kilobyte captions; everything else hidden.
    EXPECT_EQ(w->grpSplitBySize().Caption(), "Split By Size Options");
    EXPECT_EQ(w->lblTargetSize().Text(), "Target Split Size:");
    EXPECT_EQ(w->lblKB().Text(), "(kilobytes)");
    EXPECT_TRUE(w->grpSplitBySize().Visible());
    EXPECT_FALSE(w->grpSplitByParagraph().Visible());
    EXPECT_FALSE(w->grpSplitByKeyword().Visible());
    EXPECT_FALSE(w->grpSplitByChapter().Visible());
    EXPECT_FALSE(w->lblChapterRegex().Visible());
    EXPECT_FALSE(w->txtChapterRegex().Visible());
    // The kept texts for the size field's two meanings: "7" for kilobytes and "10000" for the
    // character count, with method row 0 recorded as the last one shown.
    EXPECT_EQ(Access::SizeValueKBText(*w), "7");
    EXPECT_EQ(Access::CharacterCountText(*w), "10000");
    EXPECT_EQ(Access::LastSplitMethod(*w), 0);

    // Idle in split mode.
    EXPECT_EQ(w->btnSplit().Caption(), "Split");
    EXPECT_TRUE(w->btnSplit().Enabled());
    EXPECT_FALSE(w->btnCancel().Enabled());
    EXPECT_TRUE(w->chkEnableCombine().Enabled());
    ExpectSet(kSplitControls, true, "split controls");
    ExpectSet(kCombineControls, true, "combine controls");

    // No job, the refresh stopped but wired to the window, the Edit menu away.
    EXPECT_EQ(Access::JobState(*w), nullptr);
    EXPECT_EQ(Access::Worker(*w), nullptr);
    EXPECT_FALSE(Access::DecisionPromptActive(*w));
    // The refresh timer is stopped, has a 100 period and already has an action attached.
    EXPECT_EQ(w->tmrUIRefresh().RunMode(), Timer::Off);
    EXPECT_EQ(w->tmrUIRefresh().Period(), 100);
    EXPECT_TRUE(static_cast<bool>(w->tmrUIRefresh().Action));
    EXPECT_FALSE(w->EditMenu().Visible());
    EXPECT_FALSE(w->EditMenu().Enabled());
    EXPECT_TRUE(w->HelpMenu().Visible());
    EXPECT_TRUE(w->FileMenu().Visible());
}

// ConfigurePopup replaces the rows and selects the given index. With no rows the selection reads
// -1 whatever index is passed.
TEST_F(ControllerControls, ConfigurePopupReplacesTheRowsAndSelectsOnlyWhenThereAreRows) {
    DesktopPopupMenu& p = w->popParaMode();
    Access::ConfigurePopup(*w, p, {"x", "y", "z"}, 2);
    EXPECT_EQ(Rows(p), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(p.SelectedRowIndex(), 2);
    Access::ConfigurePopup(*w, p, {}, 0);
    EXPECT_EQ(p.RowCount(), 0);
    EXPECT_EQ(p.SelectedRowIndex(), -1);
}

// ---------------------------------------------------------------- option groups

TEST_F(ControllerControls, EachMethodShowsItsOwnGroup) {
    // Rows 0 and 4 both show the size group; row 4 changes its caption, label and unit to the
    // character-count texts. Rows 1 to 3 show only their own group and leave the kilobyte captions
    // in place. The table runs in row order, so each choice changes the method away from the one
    // before.
    const struct {
        int64_t row;
        bool size, paragraph, keyword, chapter;
        const char *caption, *label, *unit;
    } rows[] = {
        {0, true, false, false, false, "Split By Size Options", "Target Split Size:", "(kilobytes)"},
        {1, false, true, false, false, "Split By Size Options", "Target Split Size:", "(kilobytes)"},
        {2, false, false, true, false, "Split By Size Options", "Target Split Size:", "(kilobytes)"},
        {3, false, false, false, true, "Split By Size Options", "Target Split Size:", "(kilobytes)"},
        {4, true, false, false, false, "Split By Character Count Options", "Target Character Count:", "(characters)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        ChooseMethod(r.row);
        EXPECT_EQ(w->grpSplitBySize().Visible(), r.size);
        EXPECT_EQ(w->grpSplitByParagraph().Visible(), r.paragraph);
        EXPECT_EQ(w->grpSplitByKeyword().Visible(), r.keyword);
        EXPECT_EQ(w->grpSplitByChapter().Visible(), r.chapter);
        EXPECT_EQ(w->grpSplitBySize().Caption(), r.caption);
        EXPECT_EQ(w->lblTargetSize().Text(), r.label);
        EXPECT_EQ(w->lblKB().Text(), r.unit);
        EXPECT_EQ(Access::LastSplitMethod(*w), r.row);
        // The boundary choices show with the size group, for both of its methods.
        EXPECT_EQ(w->radNearestParagraph2().isVisibleTo(w), r.size);
        // Visibility only: every control stays enabled.
        ExpectSet(kSplitControls, true, "after choosing a method");
    }
}

// The field holds kilobytes for rows 0 to 3 and a character count for row 4. Moving between the
// two saves the trimmed text under the meaning that is being left and shows the saved text of the
// new meaning. Worked example: " 12 " typed on row 0, then row 4, keeps "12" as kilobytes and
// shows "10000". Then "300" and row 0 keep "300" as the count and show "12". A blank kilobyte text
// turns into "7" at once; a blank count turns into "7000" when row 4 comes back.
TEST_F(ControllerControls, TheSizeFieldKeepsATextForEachOfItsTwoMeanings) {
    DesktopTextField& field = w->txtTargetSizeKB();
    // Each step: choose a row after typing (or not), then read the field.
    const struct {
        const char* typed;  // nullptr: leave the field alone
        int64_t row;
        const char* shown;
    } steps[] = {
        {" 12 ", 4, "10000"},                // size text kept trimmed; the character count's start value
        {"300", 0, "12"},                    // back to size: the kept kilobytes, trimmed
        {nullptr, 4, "300"},                 // and the character count typed before
        {"  ", 1, "12"},                     // a blank character count is not kept as blank...
        {nullptr, 4, "7000"},                // ...it comes back as 7000, not the start value
        {"abc", 2, "12"},                    // from character count to keyword: the kilobyte text
        {"99", 3, "12"},                     // between paragraph, keyword and chapter nothing is kept
        {nullptr, 0, "12"},   {"", 2, "7"},  // a blank kilobyte text becomes 7 at once
        {nullptr, 4, "abc"},                 // any text is kept as typed, trimmed, without a message
        {"5", 4, "abc"},                     // the row already shown: what was typed since is dropped
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.typed ? s.typed : "(untouched)") + " -> row " + std::to_string(s.row));
        if (s.typed) field.SetText(s.typed);
        // Selecting the row that is already shown raises no change event, so the handler is called
        // directly, as that event would call it.
        if (w->popSplitMethod().SelectedRowIndex() == s.row)
            Access::UpdateSplitGroupVisibility(*w);  // the change event for the row already shown
        else ChooseMethod(s.row);
        EXPECT_EQ(field.Text(), s.shown);
    }
    // The texts kept above, "abc" among them, raise no dialog at all.
    EXPECT_TRUE(Dialogs::TakeShown().empty()) << "nothing is reported";
}

// A blank kilobyte text carried straight to row 4 is saved as empty. It becomes "7" only when row
// 0 sets the kilobyte meaning up again.
TEST_F(ControllerControls, ABlankKilobyteTextLeftStraightForCharacterCountIsReplacedOnTheNextRun) {
    w->txtTargetSizeKB().SetText("   ");
    ChooseMethod(4);
    EXPECT_EQ(Access::SizeValueKBText(*w), "") << "kept blank until a kilobyte row is set up";
    ChooseMethod(0);
    EXPECT_EQ(w->txtTargetSizeKB().Text(), "7");
}

// With five rows and no selection, the update selects row 0 and shows the size group. With no
// rows, the update returns without touching the field text, the character-count caption or the
// recorded method 4.
TEST_F(ControllerControls, APopupWithoutRowsOrSelection) {
    // Rows present but none chosen: row 0 is chosen.
    Access::ConfigurePopup(*w, w->popSplitMethod(), {"a", "b", "c", "d", "e"}, 4);
    ProcessEvents();
    w->popSplitMethod().SetSelectedRowIndex(-1);
    Access::UpdateSplitGroupVisibility(*w);
    EXPECT_EQ(w->popSplitMethod().SelectedRowIndex(), 0);
    EXPECT_EQ(w->grpSplitBySize().Caption(), "Split By Size Options");
    EXPECT_TRUE(w->grpSplitBySize().Visible());

    // No rows: nothing changes.
    ChooseMethod(4);
    const std::string text = w->txtTargetSizeKB().Text();
    Access::ConfigurePopup(*w, w->popSplitMethod(), {}, 0);
    Access::UpdateSplitGroupVisibility(*w);
    EXPECT_EQ(w->txtTargetSizeKB().Text(), text);
    EXPECT_EQ(w->grpSplitBySize().Caption(), "Split By Character Count Options");
    EXPECT_EQ(Access::LastSplitMethod(*w), 4);
}

// Only rule row 2 shows the pattern label and field; rows 0 and 1 and no selection hide them. The
// typed pattern survives every change. The loop ends with no rule selected, so the later selection
// of row 2 is a real change.
TEST_F(ControllerControls, ThePatternFieldShowsOnlyForTheRegexRule) {
    ChooseMethod(3);
    w->txtChapterRegex().SetText("^BOOK [IVX]+$");
    const struct {
        int64_t rule;
        bool shown;
    } rules[] = {{2, true}, {0, false}, {1, false}, {2, true}, {-1, false}};
    for (const auto& r : rules) {
        SCOPED_TRACE(r.rule);
        w->popChapterRule().SetSelectedRowIndex(r.rule);
        ProcessEvents();
        EXPECT_EQ(w->lblChapterRegex().Visible(), r.shown);
        EXPECT_EQ(w->txtChapterRegex().Visible(), r.shown);
        EXPECT_EQ(w->txtChapterRegex().Text(), "^BOOK [IVX]+$") << "kept while hidden";
    }
    // Set while another method is shown: visible with its group later, with
    // no further update.
    w->popChapterRule().SetSelectedRowIndex(2);
    ChooseMethod(0);
    // The field's own flag is set by the rule change, but its hidden group keeps it from showing
    // until method 3 is shown again.
    EXPECT_FALSE(w->txtChapterRegex().isVisibleTo(w));
    ChooseMethod(3);
    EXPECT_TRUE(w->txtChapterRegex().isVisibleTo(w));
}

// ---------------------------------------------------------------- the three states

TEST_F(ControllerControls, TheModeCheckBoxSwitchesBetweenSplitAndCombine) {
    // click goes through the same toggled signal a user's tick sends, unlike SetValue with events
    // only. Combine mode disables the split set, leaves the combine set enabled and renames the
    // Split button to "Combine".
    w->chkEnableCombine().click();  // as the user ticks it
    ProcessEvents();
    EXPECT_TRUE(w->chkEnableCombine().Value());
    EXPECT_EQ(w->btnSplit().Caption(), "Combine");
    ExpectSet(kSplitControls, false, "split controls in combine mode");
    ExpectSet(kCombineControls, true, "combine controls in combine mode");
    EXPECT_TRUE(w->btnSplit().Enabled());
    EXPECT_FALSE(w->btnCancel().Enabled());
    EXPECT_TRUE(w->chkEnableCombine().Enabled());
    ExpectSet(kAlwaysEnabled, true, "progress and log");

    w->chkEnableCombine().click();
    ProcessEvents();
    EXPECT_EQ(w->btnSplit().Caption(), "Split");
    ExpectSet(kSplitControls, true, "split controls back");
    ExpectSet(kCombineControls, true, "combine controls");
}

// Runs once in split mode and once in combine mode. The timer is set to Multiple first, so the
// test can show that the running update leaves the timer alone while the idle update turns it off.
TEST_F(ControllerControls, RunningDisablesEverythingButCancelAndTheProgressDisplay) {
    for (const bool combine : {false, true}) {
        SCOPED_TRACE(combine ? "combine mode" : "split mode");
        w->chkEnableCombine().SetValue(combine);
        ProcessEvents();
        const std::string caption = w->btnSplit().Caption();
        w->tmrUIRefresh().SetRunMode(Timer::Multiple);
        MarkRunning();
        Access::UpdateRunState(*w, true);
        // Every control except Cancel, the progress label and bar and the log must be disabled.
        // The timer is skipped because its enabled state is not checked here.
        for (DesktopUIControl* c : w->Controls()) {
            const bool stays = c->Name() == "btnCancel" || c->Name() == "lblProgress" || c->Name() == "prgProgress" ||
                               c->Name() == "logStatus" || c->Name() == "tmrUIRefresh";
            if (c->Name() == "tmrUIRefresh") continue;
            EXPECT_EQ(c->Enabled(), stays) << c->Name();
        }
        EXPECT_EQ(w->btnSplit().Caption(), caption) << "the caption is left alone";
        EXPECT_EQ(w->tmrUIRefresh().RunMode(), Timer::Multiple) << "the timer is the job start's";

        // The mode switch while running changes the caption only.
        w->chkEnableCombine().SetValue(!combine);
        ProcessEvents();
        EXPECT_EQ(w->btnSplit().Caption(), combine ? "Split" : "Combine");
        ExpectSet(kSplitControls, false, "still running");
        w->chkEnableCombine().SetValue(combine);
        ProcessEvents();

        // The job ends: idle in the mode the check box shows, the timer off.
        Access::JobState(*w)->IsRunning = false;
        Access::UpdateRunState(*w, false);
        EXPECT_EQ(w->tmrUIRefresh().RunMode(), Timer::Off);
        EXPECT_TRUE(w->btnSplit().Enabled());
        EXPECT_FALSE(w->btnCancel().Enabled());
        EXPECT_TRUE(w->chkEnableCombine().Enabled());
        // After the job the split set follows the check box: enabled in split mode, disabled in
        // combine mode.
        ExpectSet(kSplitControls, !combine, "split controls after the job");
        ExpectSet(kCombineControls, true, "combine controls after the job");
        EXPECT_EQ(w->btnSplit().Caption(), combine ? "Combine" : "Split");
    }
    // A finished job's record counts as idle for the mode switch.
    w->chkEnableCombine().SetValue(false);
    ProcessEvents();
    ExpectSet(kSplitControls, true, "idle after a job");
}

// Each step calls one set operation and then checks both sets; the state carries over from step to
// step. Worked example: step one disables the split set and leaves combine enabled, step two then
// disables combine too. The mode check box, Split, Cancel and the always-enabled controls keep
// their states throughout.
TEST_F(ControllerControls, TheSetOperationsTouchOnlyTheirOwnControls) {
    const struct {
        bool split;  // which set, and the value given
        bool enabled;
        bool splitAfter, combineAfter;
    } steps[] = {
        {true, false, false, true},
        {false, false, false, false},
        {true, true, true, false},
        {false, true, true, true},
    };
    for (const auto& s : steps) {
        if (s.split) Access::SetSplitControlsEnabled(*w, s.enabled);
        else Access::SetCombineControlsEnabled(*w, s.enabled);
        ExpectSet(kSplitControls, s.splitAfter, "split set");
        ExpectSet(kCombineControls, s.combineAfter, "combine set");
        EXPECT_TRUE(w->chkEnableCombine().Enabled());
        EXPECT_TRUE(w->btnSplit().Enabled());
        EXPECT_FALSE(w->btnCancel().Enabled());
        ExpectSet(kAlwaysEnabled, true, "progress and log");
    }
    // Hidden controls are enabled too, and stay hidden.
    EXPECT_FALSE(w->grpSplitByKeyword().Visible());
    EXPECT_TRUE(w->txtKeyword().Enabled());
}

// ---------------------------------------------------------------- pickers

TEST_F(ControllerControls, TheInputPickerFillsThePathAndTheBaseName) {
    // The base name is the picked file name without its last extension and trimmed, with ':' and
    // '?' turned into '_'. A name that starts with a dot and has no other dot, such as ".notes" or
    // ".txt", is kept whole. Worked example: "novel.final.txt" loses only ".txt". Each pick
    // replaces what the user had typed.
    const struct {
        const char* picked;
        const char* baseName;
    } cases[] = {
        {"/data/novel.final.txt", "novel.final"}, {"/data/README", "README"},         {"/data/.notes", ".notes"},
        {"/data/part:1?.txt", "part_1_"},         {"/data/  spaced  .txt", "spaced"}, {"/data/.txt", ".txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        w->txtBaseName().SetText("typed by the user");
        Dialogs::SetNextAnswer(c.picked);
        w->btnBrowseInput().click();
        ProcessEvents();
        EXPECT_EQ(w->txtInputFilePath().Text(), c.picked);
        EXPECT_EQ(w->txtBaseName().Text(), c.baseName);
        // Each click shows exactly one dialog, of the open-file kind.
        const auto shown = Dialogs::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, Dialogs::Kind::OpenFile);
    }
}

// Every field is reset to "before <name>" for each picker. An empty answer acts as a cancel and
// leaves all fields alone. A picked path fills only the picker's own field, and the input picker
// also fills the base name. Each picker therefore shows two dialogs of its kind.
TEST_F(ControllerControls, EachPickerFillsItsOwnFieldAndACancelChangesNothing) {
    struct Picker {
        const char* button;
        Dialogs::Kind kind;
        const char* field;
        const char* suggested;
    };
    const Picker pickers[] = {
        {"btnBrowseInput", Dialogs::Kind::OpenFile, "txtInputFilePath", ""},
        {"btnBrowseOutputDir", Dialogs::Kind::SelectFolder, "txtOutputDir", ""},
        {"btnBrowseCombineInputDir", Dialogs::Kind::SelectFolder, "txtCombineInputDir", ""},
        {"btnBrowseCombineOutputFile", Dialogs::Kind::SaveFile, "txtCombineOutputFile", "CombinedOutput.txt"},
    };
    const std::vector<std::string> fields = {"txtInputFilePath", "txtOutputDir", "txtBaseName", "txtCombineInputDir",
                                             "txtCombineOutputFile"};
    for (const Picker& p : pickers) {
        SCOPED_TRACE(p.button);
        for (const std::string& f : fields) w->ControlAs<DesktopTextField>(f).SetText("before " + f);

        // Cancelled: no field changes.
        Dialogs::SetNextAnswer("");
        w->ControlAs<DesktopCustomButton>(p.button).click();
        ProcessEvents();
        for (const std::string& f : fields) EXPECT_EQ(w->ControlAs<DesktopTextField>(f).Text(), "before " + f);

        // Picked: only its field (and, for the input, the base name).
        Dialogs::SetNextAnswer("/picked/by user");
        w->ControlAs<DesktopCustomButton>(p.button).click();
        ProcessEvents();
        for (const std::string& f : fields) {
            std::string expected = "before " + f;
            if (f == p.field) expected = "/picked/by user";
            // The base name of "/picked/by user" is its last segment, "by user", since it has no
            // extension.
            if (f == "txtBaseName" && std::string(p.button) == "btnBrowseInput") expected = "by user";
            EXPECT_EQ(w->ControlAs<DesktopTextField>(f).Text(), expected) << f;
        }
        const auto shown = Dialogs::TakeShown();
        ASSERT_EQ(shown.size(), 2u);
        for (const auto& s : shown) {
            EXPECT_EQ(s.kind, p.kind);
            // The open and folder pickers suggest no text, while the save picker suggests
            // "CombinedOutput.txt" both times, the cancelled press included.
            EXPECT_EQ(s.text, p.suggested) << "the save dialog proposes the name on every press";
        }
    }
}

}  // namespace
