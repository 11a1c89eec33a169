// The main window's controls as the user meets them: the start values, the
// option group of the chosen split method, which controls can be used in
// split mode, in combine mode and while a job runs, and the Browse buttons.
#include "engine/JobSettingCodes.h"
#include "engine/modTextSplitUtils.h"
#include "platform/core/Text.h"
#include "platform/desktop/Dialogs.h"
#include "ui/main/winMain.h"

namespace {

// The size field's two meanings: kilobytes for every method but the
// character count, which has a text of its own.
constexpr const char* kSizeStartText = "7";
// The start texts fill the field and its stored copies at opening, and the blank texts replace a
// stored copy found blank when its method is shown again. So if the character count field is
// emptied before the user leaves that method, it comes back as 7000, not 10000.
constexpr const char* kCharacterCountStartText = "10000";
constexpr const char* kSizeBlankText = "7";
constexpr const char* kCharacterCountBlankText = "7000";

constexpr const char* kSuggestedCombinedFile = "CombinedOutput.txt";

}  // namespace

// ---------------------------------------------------------------- opening

void winMain::Event_Opening() {
    // Filling the controls also turns the refresh timer off; the timer's action is attached
    // afterwards, and only LaunchJob sets it repeating.
    InitializeControls();
    EditMenu().SetEnabled(false);
    EditMenu().SetVisible(false);
    tmrUIRefresh().Action = [this](Timer& sender) { HandleUIRefresh(sender); };
}

// The popups are filled before the Update calls below, because UpdateSplitGroupVisibility returns
// at once on an empty popup. mSizeValueKBText and mLastSplitMethod are set first so that its first
// call, with Split By Size chosen, saves nothing and writes the size text back into the field.
void winMain::InitializeControls() {
    // The row order is the code each popup hands the worker.
    ConfigurePopup(popOutputNaming(), {"Sequence Number After Name", "Sequence Number Before Name"}, 0);
    ConfigurePopup(
        popSplitMethod(),
        {"Split By Size", "Split By Paragraph", "Split By Keyword", "Split By Chapter", "Split By Character Count"}, 0);
    ConfigurePopup(popParaMode(), {"One or more newlines", "Two or more newlines"}, 0);
    ConfigurePopup(popKeywordMode(), {"Exact", "Case Insensitive"}, 0);
    ConfigurePopup(popChapterRule(),
                   {"Lines starting with 'Chapter'", "Markdown headings (#, ##, ###)", "Regex pattern"}, 0);
    txtTargetSizeKB().SetText(kSizeStartText);
    mSizeValueKBText = kSizeStartText;
    mCharacterCountText = kCharacterCountStartText;
    mLastSplitMethod = SplitMethods::SplitBySize;
    txtStartSeq().SetText("1");
    chkKeywordKeepDelimiter().SetValue(true);
    chkChapterKeepHeader().SetValue(true);
    chkCombineSortNumeric().SetValue(true);
    chkCombineAddSeparator().SetValue(false);
    chkEnableCombine().SetValue(false);
    lblProgress().SetText("Ready");
    // This is a start range only: each refresh tick sets the maximum to the job's TotalUnits once
    // that is above zero.
    prgProgress().SetMaximumValue(1000);
    prgProgress().SetValue(0);
    UpdateSplitGroupVisibility();
    UpdateChapterRegexVisibility();
    UpdateCombineModeState();
    // With no job running, the split controls follow the unchecked mode box, the combine controls
    // are enabled and the timer is off.
    UpdateRunState(false);
}

// The rows are cleared first so a repeated call does not stack them. An empty list leaves no
// selection, and the index is passed on without a range check.
void winMain::ConfigurePopup(DesktopPopupMenu& popup, const std::vector<std::string>& items, int64_t index) {
    popup.RemoveAllRows();
    for (const std::string& item : items) popup.AddRow(item);
    if (!items.empty()) popup.SetSelectedRowIndex(index);
}

// ---------------------------------------------------------------- option groups

void winMain::UpdateSplitGroupVisibility() {
    DesktopPopupMenu& method = popSplitMethod();
    // With no rows there is nothing to show, so the stored texts and mLastSplitMethod stay as they
    // are.
    if (method.RowCount() == 0) return;
    int64_t row = method.SelectedRowIndex();
    // No selection reads as a negative index, so the first row is chosen and used.
    if (row < 0) {
        method.SetSelectedRowIndex(0);
        row = 0;
    }

    // Keep what was typed for the meaning being left.
    if (row != mLastSplitMethod) {
        // Only the two methods that show the field save it. For example, with Character Count
        // chosen and 12000 typed, choosing Paragraph stores the trimmed "12000" in
        // mCharacterCountText, and the field then shows mSizeValueKBText.
        if (mLastSplitMethod == SplitMethods::SplitByCharacterCount)
            mCharacterCountText = std::string(Text::Trim(txtTargetSizeKB().Text()));
        else if (mLastSplitMethod == SplitMethods::SplitBySize)
            mSizeValueKBText = std::string(Text::Trim(txtTargetSizeKB().Text()));
    }

    // One size group serves two methods: its caption, labels and field text change with the
    // method, while the same txtTargetSizeKB holds either kilobytes or characters.
    if (row == SplitMethods::SplitByCharacterCount) {
        grpSplitBySize().SetCaption("Split By Character Count Options");
        lblTargetSize().SetText("Target Character Count:");
        lblKB().SetText("(characters)");
        if (Text::IsBlank(mCharacterCountText)) mCharacterCountText = kCharacterCountBlankText;
        txtTargetSizeKB().SetText(mCharacterCountText);
    } else {
        grpSplitBySize().SetCaption("Split By Size Options");
        lblTargetSize().SetText("Target Split Size:");
        lblKB().SetText("(kilobytes)");
        if (Text::IsBlank(mSizeValueKBText)) mSizeValueKBText = kSizeBlankText;
        txtTargetSizeKB().SetText(mSizeValueKBText);
    }
    // This is recorded after the save and the text swap, so the next change saves from the method
    // shown now.
    mLastSplitMethod = row;

    // Exactly one group is visible for each of the five rows; the size group covers two of them.
    grpSplitBySize().SetVisible(row == SplitMethods::SplitBySize || row == SplitMethods::SplitByCharacterCount);
    grpSplitByParagraph().SetVisible(row == SplitMethods::SplitByParagraph);
    grpSplitByKeyword().SetVisible(row == SplitMethods::SplitByKeyword);
    grpSplitByChapter().SetVisible(row == SplitMethods::SplitByChapter);
}

void winMain::UpdateChapterRegexVisibility() {
    // Only the Regex pattern row shows the pattern field and its label; hiding them does not
    // change whether they are enabled.
    const bool pattern = popChapterRule().SelectedRowIndex() == ChapterRules::RegexPattern;
    lblChapterRegex().SetVisible(pattern);
    txtChapterRegex().SetVisible(pattern);
}

// ---------------------------------------------------------------- mode and run state

void winMain::UpdateCombineModeState() {
    // While a job runs, only the button caption follows the box. The enabling is left to
    // UpdateRunState(false), which reads the box again when the job ends.
    const bool combine = chkEnableCombine().Value();
    btnSplit().SetCaption(combine ? "Combine" : "Split");
    if (mJobState == nullptr || !mJobState->IsRunning.load(std::memory_order_acquire))
        SetSplitControlsEnabled(!combine);
}

void winMain::UpdateRunState(bool running) {
    // The mode box is locked together with the Split button while a job runs, so the mode cannot
    // change under a running job.
    btnSplit().SetEnabled(!running);
    btnCancel().SetEnabled(running);
    chkEnableCombine().SetEnabled(!running);
    // While running, both control sets are disabled. The timer is not touched here, because
    // LaunchJob starts it before making this call.
    if (running) {
        SetSplitControlsEnabled(false);
        SetCombineControlsEnabled(false);
        return;
    }
    // When not running, the timer stops, the split controls are enabled only in split mode, and
    // the combine controls are enabled in either mode.
    tmrUIRefresh().SetRunMode(Timer::Off);
    SetSplitControlsEnabled(!chkEnableCombine().Value());
    SetCombineControlsEnabled(true);
}

void winMain::SetSplitControlsEnabled(bool enabled) {
    // The window's rows left to right, each Browse button after its field,
    // then the four option groups with everything inside them.
    lblInputFilePath().SetEnabled(enabled);
    txtInputFilePath().SetEnabled(enabled);
    btnBrowseInput().SetEnabled(enabled);
    lblOutputDir().SetEnabled(enabled);
    txtOutputDir().SetEnabled(enabled);
    btnBrowseOutputDir().SetEnabled(enabled);
    lblBaseName().SetEnabled(enabled);
    txtBaseName().SetEnabled(enabled);
    lblBaseHint().SetEnabled(enabled);
    lblStartSeq().SetEnabled(enabled);
    txtStartSeq().SetEnabled(enabled);
    lblOutputNaming().SetEnabled(enabled);
    popOutputNaming().SetEnabled(enabled);
    lblSplitMethod().SetEnabled(enabled);
    popSplitMethod().SetEnabled(enabled);
    grpSplitBySize().SetEnabled(enabled);
    lblTargetSize().SetEnabled(enabled);
    txtTargetSizeKB().SetEnabled(enabled);
    lblKB().SetEnabled(enabled);
    grpBoundary().SetEnabled(enabled);
    radNearestSentence().SetEnabled(enabled);
    radNearestParagraph1().SetEnabled(enabled);
    radNearestParagraph2().SetEnabled(enabled);
    grpSplitByParagraph().SetEnabled(enabled);
    lblParaMode().SetEnabled(enabled);
    popParaMode().SetEnabled(enabled);
    lblParaMaxSize().SetEnabled(enabled);
    txtParaMaxSizeKB().SetEnabled(enabled);
    grpSplitByKeyword().SetEnabled(enabled);
    lblKeyword().SetEnabled(enabled);
    txtKeyword().SetEnabled(enabled);
    chkKeywordKeepDelimiter().SetEnabled(enabled);
    lblKeywordMode().SetEnabled(enabled);
    popKeywordMode().SetEnabled(enabled);
    grpSplitByChapter().SetEnabled(enabled);
    lblChapterRule().SetEnabled(enabled);
    popChapterRule().SetEnabled(enabled);
    // These are enabled along with the rest even while hidden; only UpdateChapterRegexVisibility
    // decides whether they are shown.
    lblChapterRegex().SetEnabled(enabled);
    txtChapterRegex().SetEnabled(enabled);
    chkChapterKeepHeader().SetEnabled(enabled);
}

void winMain::SetCombineControlsEnabled(bool enabled) {
    // The mode check box is not among them: it stays usable whenever no job runs.
    grpCombine().SetEnabled(enabled);
    lblCombineInputDir().SetEnabled(enabled);
    txtCombineInputDir().SetEnabled(enabled);
    btnBrowseCombineInputDir().SetEnabled(enabled);
    lblCombineOutputFile().SetEnabled(enabled);
    txtCombineOutputFile().SetEnabled(enabled);
    btnBrowseCombineOutputFile().SetEnabled(enabled);
    chkCombineSortNumeric().SetEnabled(enabled);
    chkCombineAddSeparator().SetEnabled(enabled);
    lblCombineHint().SetEnabled(enabled);
}

// ---------------------------------------------------------------- change handlers

void winMain::popSplitMethod_SelectionChanged(DesktopPopupMenu& /*sender*/) { UpdateSplitGroupVisibility(); }

void winMain::popChapterRule_SelectionChanged(DesktopPopupMenu& /*sender*/) { UpdateChapterRegexVisibility(); }

void winMain::chkEnableCombine_ValueChanged(DesktopCheckBox& /*sender*/) { UpdateCombineModeState(); }

// ---------------------------------------------------------------- pickers

void winMain::btnBrowseInput_Pressed(DesktopCustomButton& /*sender*/) {
    // A cancelled dialog yields no item, and both fields keep their text.
    const std::optional<FolderItem> file = Dialogs::OpenFileDialog();
    if (!file) return;
    txtInputFilePath().SetText(file->NativePath());
    // The base name is replaced on every pick, over anything typed there.
    txtBaseName().SetText(modTextSplitUtils::BaseNameFromFile(file));
}

void winMain::btnBrowseOutputDir_Pressed(DesktopCustomButton& /*sender*/) {
    const std::optional<FolderItem> folder = Dialogs::SelectFolderDialog();
    if (!folder) return;
    txtOutputDir().SetText(folder->NativePath());
}

void winMain::btnBrowseCombineInputDir_Pressed(DesktopCustomButton& /*sender*/) {
    const std::optional<FolderItem> folder = Dialogs::SelectFolderDialog();
    if (!folder) return;
    txtCombineInputDir().SetText(folder->NativePath());
}

void winMain::btnBrowseCombineOutputFile_Pressed(DesktopCustomButton& /*sender*/) {
    // The picked path may name a file that does not exist yet; StartCombineJob checks it and asks
    // before overwriting.
    const std::optional<FolderItem> file = Dialogs::SaveFileDialog(kSuggestedCombinedFile);
    if (!file) return;
    txtCombineOutputFile().SetText(file->NativePath());
}
