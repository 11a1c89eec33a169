/*
 * Gives the window one typed accessor per control and one for its refresh timer: each is a const
 * method that hands back a non-const reference found through ControlAs by a string spelled like
 * the accessor. The state code, the change handlers and the job code reach labels, fields, popups,
 * groups, radio buttons, check boxes, buttons, the progress bar, the log and the timer only
 * through these. Because the lookup goes by string, renaming a control in the layout needs the
 * string changed here as well. The template argument must name the control's actual class.
 */
#include "ui/main/winMain.h"

// Each accessor looks its control up by name on every call and checks its
// class; nothing is cached, so a control is always reached through the
// window that owns it.

DesktopLabel& winMain::lblInputFilePath() const { return ControlAs<DesktopLabel>("lblInputFilePath"); }
DesktopTextField& winMain::txtInputFilePath() const { return ControlAs<DesktopTextField>("txtInputFilePath"); }
DesktopLabel& winMain::lblOutputDir() const { return ControlAs<DesktopLabel>("lblOutputDir"); }
DesktopTextField& winMain::txtOutputDir() const { return ControlAs<DesktopTextField>("txtOutputDir"); }
DesktopLabel& winMain::lblBaseName() const { return ControlAs<DesktopLabel>("lblBaseName"); }
DesktopTextField& winMain::txtBaseName() const { return ControlAs<DesktopTextField>("txtBaseName"); }
DesktopLabel& winMain::lblBaseHint() const { return ControlAs<DesktopLabel>("lblBaseHint"); }
DesktopLabel& winMain::lblStartSeq() const { return ControlAs<DesktopLabel>("lblStartSeq"); }
DesktopTextField& winMain::txtStartSeq() const { return ControlAs<DesktopTextField>("txtStartSeq"); }
DesktopLabel& winMain::lblOutputNaming() const { return ControlAs<DesktopLabel>("lblOutputNaming"); }
// Its row index is read as the naming code; row 0 is labelled Sequence Number After Name.
DesktopPopupMenu& winMain::popOutputNaming() const { return ControlAs<DesktopPopupMenu>("popOutputNaming"); }
DesktopLabel& winMain::lblSplitMethod() const { return ControlAs<DesktopLabel>("lblSplitMethod"); }
// UpdateSplitGroupVisibility compares its selected row with the SplitMethods codes, so the rows
// and the codes must stay in the same order.
DesktopPopupMenu& winMain::popSplitMethod() const { return ControlAs<DesktopPopupMenu>("popSplitMethod"); }
DesktopGroupBox& winMain::grpSplitBySize() const { return ControlAs<DesktopGroupBox>("grpSplitBySize"); }
DesktopLabel& winMain::lblTargetSize() const { return ControlAs<DesktopLabel>("lblTargetSize"); }
// Despite the KB in its name, this field holds a character count while Split By Character Count is
// chosen. UpdateSplitGroupVisibility swaps its text between the two stored copies.
DesktopTextField& winMain::txtTargetSizeKB() const { return ControlAs<DesktopTextField>("txtTargetSizeKB"); }
DesktopLabel& winMain::lblKB() const { return ControlAs<DesktopLabel>("lblKB"); }
DesktopGroupBox& winMain::grpBoundary() const { return ControlAs<DesktopGroupBox>("grpBoundary"); }
// SplitBoundarySelection reads only the two paragraph buttons, the second before the first, and
// returns 0 when neither is set. This button therefore stands for 0 without ever being read.
DesktopRadioButton& winMain::radNearestSentence() const { return ControlAs<DesktopRadioButton>("radNearestSentence"); }
DesktopRadioButton& winMain::radNearestParagraph1() const {
    return ControlAs<DesktopRadioButton>("radNearestParagraph1");
}
DesktopRadioButton& winMain::radNearestParagraph2() const {
    return ControlAs<DesktopRadioButton>("radNearestParagraph2");
}
DesktopGroupBox& winMain::grpSplitByParagraph() const { return ControlAs<DesktopGroupBox>("grpSplitByParagraph"); }
DesktopLabel& winMain::lblParaMode() const { return ControlAs<DesktopLabel>("lblParaMode"); }
DesktopPopupMenu& winMain::popParaMode() const { return ControlAs<DesktopPopupMenu>("popParaMode"); }
DesktopLabel& winMain::lblParaMaxSize() const { return ControlAs<DesktopLabel>("lblParaMaxSize"); }
DesktopTextField& winMain::txtParaMaxSizeKB() const { return ControlAs<DesktopTextField>("txtParaMaxSizeKB"); }
DesktopGroupBox& winMain::grpSplitByKeyword() const { return ControlAs<DesktopGroupBox>("grpSplitByKeyword"); }
DesktopLabel& winMain::lblKeyword() const { return ControlAs<DesktopLabel>("lblKeyword"); }
DesktopTextField& winMain::txtKeyword() const { return ControlAs<DesktopTextField>("txtKeyword"); }
DesktopCheckBox& winMain::chkKeywordKeepDelimiter() const {
    return ControlAs<DesktopCheckBox>("chkKeywordKeepDelimiter");
}
DesktopLabel& winMain::lblKeywordMode() const { return ControlAs<DesktopLabel>("lblKeywordMode"); }
DesktopPopupMenu& winMain::popKeywordMode() const { return ControlAs<DesktopPopupMenu>("popKeywordMode"); }
DesktopGroupBox& winMain::grpSplitByChapter() const { return ControlAs<DesktopGroupBox>("grpSplitByChapter"); }
DesktopLabel& winMain::lblChapterRule() const { return ControlAs<DesktopLabel>("lblChapterRule"); }
// Its row is compared with ChapterRules::RegexPattern to show or hide the pattern field.
DesktopPopupMenu& winMain::popChapterRule() const { return ControlAs<DesktopPopupMenu>("popChapterRule"); }
DesktopLabel& winMain::lblChapterRegex() const { return ControlAs<DesktopLabel>("lblChapterRegex"); }
DesktopTextField& winMain::txtChapterRegex() const { return ControlAs<DesktopTextField>("txtChapterRegex"); }
DesktopCheckBox& winMain::chkChapterKeepHeader() const { return ControlAs<DesktopCheckBox>("chkChapterKeepHeader"); }
DesktopGroupBox& winMain::grpCombine() const { return ControlAs<DesktopGroupBox>("grpCombine"); }
// This is the mode switch: btnSplit_Pressed chooses combine or split from its value, and it is
// disabled only while a job runs.
DesktopCheckBox& winMain::chkEnableCombine() const { return ControlAs<DesktopCheckBox>("chkEnableCombine"); }
DesktopLabel& winMain::lblCombineInputDir() const { return ControlAs<DesktopLabel>("lblCombineInputDir"); }
DesktopTextField& winMain::txtCombineInputDir() const { return ControlAs<DesktopTextField>("txtCombineInputDir"); }
DesktopLabel& winMain::lblCombineOutputFile() const { return ControlAs<DesktopLabel>("lblCombineOutputFile"); }
DesktopTextField& winMain::txtCombineOutputFile() const { return ControlAs<DesktopTextField>("txtCombineOutputFile"); }
DesktopCheckBox& winMain::chkCombineSortNumeric() const { return ControlAs<DesktopCheckBox>("chkCombineSortNumeric"); }
DesktopCheckBox& winMain::chkCombineAddSeparator() const {
    return ControlAs<DesktopCheckBox>("chkCombineAddSeparator");
}
DesktopLabel& winMain::lblCombineHint() const { return ControlAs<DesktopLabel>("lblCombineHint"); }
DesktopCustomButton& winMain::btnBrowseCombineInputDir() const {
    return ControlAs<DesktopCustomButton>("btnBrowseCombineInputDir");
}
DesktopCustomButton& winMain::btnBrowseCombineOutputFile() const {
    return ControlAs<DesktopCustomButton>("btnBrowseCombineOutputFile");
}
DesktopLabel& winMain::lblProgress() const { return ControlAs<DesktopLabel>("lblProgress"); }
// Starts with a maximum of 1000. Each refresh sets the maximum to TotalUnits and shows 0 when done
// equals total.
DesktopProgressBar& winMain::prgProgress() const { return ControlAs<DesktopProgressBar>("prgProgress"); }
// AppendLog and ShowPendingLog fill it and scroll it to the end after every addition; no enable
// list touches it.
DesktopTextArea& winMain::logStatus() const { return ControlAs<DesktopTextArea>("logStatus"); }
// Reached like a control: its action is attached at opening, LaunchJob sets it repeating, and
// EndJob and UpdateRunState(false) turn it off.
Timer& winMain::tmrUIRefresh() const { return ControlAs<Timer>("tmrUIRefresh"); }
// Its caption reads Combine or Split to match the mode box, and it is disabled while a job runs.
DesktopCustomButton& winMain::btnSplit() const { return ControlAs<DesktopCustomButton>("btnSplit"); }
// Enabled only while a job runs; pressing it asks the job record to cancel.
DesktopCustomButton& winMain::btnCancel() const { return ControlAs<DesktopCustomButton>("btnCancel"); }
DesktopCustomButton& winMain::btnBrowseOutputDir() const {
    return ControlAs<DesktopCustomButton>("btnBrowseOutputDir");
}
DesktopCustomButton& winMain::btnBrowseInput() const { return ControlAs<DesktopCustomButton>("btnBrowseInput"); }
