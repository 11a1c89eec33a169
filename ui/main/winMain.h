#pragma once
// The main window: every setting of a split or combine job, the progress,
// the status line and the log. This file holds the window's frame and the
// creation of its controls; its behaviour (popup rows, start values, the
// option group of the chosen method, dialogs, validation, jobs) is the
// controller's.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clsSplitJobState.h"
#include "engine/thdWorker.h"
#include "platform/core/FolderItem.h"
#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/DesktopCustomButton.h"
#include "platform/desktop/DesktopMenuItem.h"
#include "platform/desktop/DesktopProgressBar.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/Timer.h"

class winMain : public DesktopWindow {
public:
    // Cancels a running job and waits for its worker, so that quitting
    // never leaves a chunk file half-written or the temporary copy behind.
    void StopRunningJob();

    winMain() = default;
    // A window destroyed while its job runs stops the job and waits for it.
    ~winMain() override;

    // The open main window; when none is open, a new one is built (laid
    // out, its controls created, opened and shown). A failure while
    // building reaches the caller.
    static winMain& Instance();
    // The open main window, or nullptr; builds nothing.
    static winMain* OpenInstance();

    // ---- the controls, in creation order ----
    // Each is found by its name on every call, as its class; a missing
    // control or one of another class raises.
    DesktopLabel& lblInputFilePath() const;
    DesktopTextField& txtInputFilePath() const;
    DesktopLabel& lblOutputDir() const;
    DesktopTextField& txtOutputDir() const;
    DesktopLabel& lblBaseName() const;
    DesktopTextField& txtBaseName() const;
    DesktopLabel& lblBaseHint() const;
    DesktopLabel& lblStartSeq() const;
    DesktopTextField& txtStartSeq() const;
    DesktopLabel& lblOutputNaming() const;
    DesktopPopupMenu& popOutputNaming() const;
    DesktopLabel& lblSplitMethod() const;
    DesktopPopupMenu& popSplitMethod() const;
    DesktopGroupBox& grpSplitBySize() const;
    DesktopLabel& lblTargetSize() const;
    DesktopTextField& txtTargetSizeKB() const;
    DesktopLabel& lblKB() const;
    DesktopGroupBox& grpBoundary() const;
    DesktopRadioButton& radNearestSentence() const;
    DesktopRadioButton& radNearestParagraph1() const;
    DesktopRadioButton& radNearestParagraph2() const;
    DesktopGroupBox& grpSplitByParagraph() const;
    DesktopLabel& lblParaMode() const;
    DesktopPopupMenu& popParaMode() const;
    DesktopLabel& lblParaMaxSize() const;
    DesktopTextField& txtParaMaxSizeKB() const;
    DesktopGroupBox& grpSplitByKeyword() const;
    DesktopLabel& lblKeyword() const;
    DesktopTextField& txtKeyword() const;
    DesktopCheckBox& chkKeywordKeepDelimiter() const;
    DesktopLabel& lblKeywordMode() const;
    DesktopPopupMenu& popKeywordMode() const;
    DesktopGroupBox& grpSplitByChapter() const;
    DesktopLabel& lblChapterRule() const;
    DesktopPopupMenu& popChapterRule() const;
    DesktopLabel& lblChapterRegex() const;
    DesktopTextField& txtChapterRegex() const;
    DesktopCheckBox& chkChapterKeepHeader() const;
    DesktopGroupBox& grpCombine() const;
    DesktopCheckBox& chkEnableCombine() const;
    DesktopLabel& lblCombineInputDir() const;
    DesktopTextField& txtCombineInputDir() const;
    DesktopLabel& lblCombineOutputFile() const;
    DesktopTextField& txtCombineOutputFile() const;
    DesktopCheckBox& chkCombineSortNumeric() const;
    DesktopCheckBox& chkCombineAddSeparator() const;
    DesktopLabel& lblCombineHint() const;
    DesktopCustomButton& btnBrowseCombineInputDir() const;
    DesktopCustomButton& btnBrowseCombineOutputFile() const;
    DesktopLabel& lblProgress() const;
    DesktopProgressBar& prgProgress() const;
    DesktopTextArea& logStatus() const;
    Timer& tmrUIRefresh() const;
    DesktopCustomButton& btnSplit() const;
    DesktopCustomButton& btnCancel() const;
    DesktopCustomButton& btnBrowseOutputDir() const;
    DesktopCustomButton& btnBrowseInput() const;

    // ---- handlers ----
    void popSplitMethod_SelectionChanged(DesktopPopupMenu& sender);
    void popChapterRule_SelectionChanged(DesktopPopupMenu& sender);
    void chkEnableCombine_ValueChanged(DesktopCheckBox& sender);
    void btnBrowseCombineInputDir_Pressed(DesktopCustomButton& sender);
    void btnBrowseCombineOutputFile_Pressed(DesktopCustomButton& sender);
    void btnSplit_Pressed(DesktopCustomButton& sender);
    void btnCancel_Pressed(DesktopCustomButton& sender);
    void btnBrowseOutputDir_Pressed(DesktopCustomButton& sender);
    void btnBrowseInput_Pressed(DesktopCustomButton& sender);

    // ---- menu items of the window's menu bar, by name ----
    DesktopMenuItem& HelpMenu();
    DesktopMenuItem& HelpLicenseAgreement();
    DesktopMenuItem& HelpAbout();
    DesktopMenuItem& UntitledSeparator();
    DesktopMenuItem& HelpDocumentation();
    DesktopMenuItem& EditMenu();
    DesktopMenuItem& EditSelectAll();
    DesktopMenuItem& EditSeparator2();
    DesktopMenuItem& EditClear();
    DesktopMenuItem& EditPaste();
    DesktopMenuItem& EditCopy();
    DesktopMenuItem& EditCut();
    DesktopMenuItem& EditSeparator1();
    DesktopMenuItem& EditUndo();
    DesktopMenuItem& FileMenu();
    DesktopQuitMenuItem& FileQuit();

    // ---- menu actions (True: the choice was handled) ----
    bool _HelpAbout_Action();
    bool _HelpDocumentation_Action();
    bool _HelpLicenseAgreement_Action();

    // The documentation page: "User.html" in the executable's folder.
    static constexpr const char* kDocumentationFile = "User.html";

protected:
    void _Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    void _CreateControls1();
    void AddMenuHandlers(DesktopWindow& target) override;
    void Event_Opening() override;
    void Event_Closing() override;

private:
    friend class winMainTestAccess;

    // ---- opening and start values ----
    void InitializeControls();
    // Replaces the popup's rows with `items` and, when there is any, selects `index`.
    void ConfigurePopup(DesktopPopupMenu& popup, const std::vector<std::string>& items, int64_t index);

    // ---- option groups, mode and run state ----
    void UpdateSplitGroupVisibility();
    void UpdateChapterRegexVisibility();
    void UpdateCombineModeState();
    void UpdateRunState(bool running);
    void SetSplitControlsEnabled(bool enabled);
    void SetCombineControlsEnabled(bool enabled);

    // ---- state the controller carries from one event to the next ----
    // The size field's text kept for the character-count method.
    std::string mCharacterCountText;
    // True while the overwrite question is on screen.
    bool mDecisionPromptActive = false;
    // The record of the job in progress, or of the last one; null before the first.
    std::shared_ptr<clsSplitJobState> mJobState;
    // The split-method row the size field was last set up for.
    int64_t mLastSplitMethod = 0;
    // The size field's text kept for every method but the character count.
    std::string mSizeValueKBText;
    // The worker of the job in progress; null when none runs.
    std::unique_ptr<thdWorker> mWorker;
    // Makes each job's worker. Replaceable so that a worker that cannot be
    // made can be shown to end its job like one that cannot start.
    std::function<std::unique_ptr<thdWorker>()> mMakeWorker = [] { return std::make_unique<thdWorker>(); };

    // ---- run log, job record and setting conversions ----
    void AppendLog(std::string_view message);
    void ScrollLogToBottom();
    void PrepareJobState();
    void ShowValidationError(std::string_view message);
    // The item a path field's text names, or nothing: for a blank text, for
    // one the file layer refuses, and for a relative path (a leading "~/"
    // means the home folder; nothing else is resolved against anything).
    std::optional<FolderItem> PathToFolderItem(std::string_view path) const;
    int64_t SplitBoundarySelection();

    // ---- job monitoring: every tick of tmrUIRefresh ----
    void HandleUIRefresh(Timer& timer);
    // Ends the job on the window's side once `jobEnded` (read before the
    // tick took the log, so every line of the job is already shown).
    void CheckWorkerCompletion(bool jobEnded);
    // The window's side of a job's end: the last log lines, the idle state,
    // the final status and counts; lets the worker go.
    void EndJob();
    void HandleCollisionDecision();

    // ---- starting jobs ----
    void StartSplitJob();
    void StartCombineJob();
    // A fresh job record, a new worker given its settings by `configure`,
    // started; then the status line, the refresh and the running state. A
    // worker that cannot be made, set up or started ends its job at once,
    // reported in the log, and the window stays idle.
    void LaunchJob(const std::function<void(thdWorker&)>& configure, std::string_view status);
    // Ends the job of a launch that failed with `what`, on both sides.
    void EndUnstartedJob(std::string_view what);

    // Reports a failure that reached one of the window's own handlers: in
    // the log, the debug log and a message box; the window stays usable.
    void ReportUnexpected(std::string_view where, std::string_view what);
    // A failing refresh tick is reported once per job, not every 100 ms.
    bool mTickFailureReported = false;

    // The worker's log lines taken from the job record but not shown yet.
    // A tick shows them a slice at a time, the rest right after, so that a
    // burst of thousands of lines never holds the window up; anything the
    // window logs itself comes after them.
    void ShowPendingLog(bool all);
    static constexpr size_t kLogSliceBytes = 16 * 1024;
    std::string mPendingLog;
    bool mLogSliceScheduled = false;
};
