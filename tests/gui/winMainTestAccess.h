/*
 * Gives the window tests access inside winMain. LayoutOnlyMain builds the main window with its
 * layout but skips the controller's opening, so popups stay unfilled and start values unset.
 * winMainTestAccess is a set of static forwarders: some call the controller's update, enable and
 * popup methods or its timer and collision handlers on a given window, and others return
 * references to its fields, so a test can read or replace the job state, the worker, the worker
 * factory and the cached texts. Reaching these private members depends on winMain granting access
 * to this class.
 */
#pragma once
// What the window tests reach inside the main window: its controller's
// private methods and state.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/main/winMain.h"

// The main window as its layout creates it: the controller's opening, which
// fills the popups and sets the start values, does not run.
class LayoutOnlyMain : public winMain {
protected:
    // An empty override stops the controller's opening from running, so a test sees the controls
    // exactly as the layout made them.
    void Event_Opening() override {}
};

class winMainTestAccess {
public:
    static void UpdateRunState(winMain& w, bool running) { w.UpdateRunState(running); }
    static void UpdateCombineModeState(winMain& w) { w.UpdateCombineModeState(); }
    static void UpdateSplitGroupVisibility(winMain& w) { w.UpdateSplitGroupVisibility(); }
    static void UpdateChapterRegexVisibility(winMain& w) { w.UpdateChapterRegexVisibility(); }
    static void SetSplitControlsEnabled(winMain& w, bool enabled) { w.SetSplitControlsEnabled(enabled); }
    static void SetCombineControlsEnabled(winMain& w, bool enabled) { w.SetCombineControlsEnabled(enabled); }
    static void ConfigurePopup(winMain& w, DesktopPopupMenu& popup, const std::vector<std::string>& items,
                               int64_t index) {
        w.ConfigurePopup(popup, items, index);
    }

    // The window's own refresh timer is passed as the sender, just as it would be when the timer
    // fires.
    static void HandleUIRefresh(winMain& w) { w.HandleUIRefresh(w.tmrUIRefresh()); }
    static void HandleCollisionDecision(winMain& w) { w.HandleCollisionDecision(); }
    static std::optional<FolderItem> PathToFolderItem(const winMain& w, std::string_view path) {
        return w.PathToFolderItem(path);
    }

    // These return references, so a test can swap state in place, for example a worker factory
    // that hands out a test worker.
    static std::shared_ptr<clsSplitJobState>& JobState(winMain& w) { return w.mJobState; }
    static std::unique_ptr<thdWorker>& Worker(winMain& w) { return w.mWorker; }
    static std::function<std::unique_ptr<thdWorker>()>& MakeWorker(winMain& w) { return w.mMakeWorker; }
    static bool& DecisionPromptActive(winMain& w) { return w.mDecisionPromptActive; }
    static std::string& SizeValueKBText(winMain& w) { return w.mSizeValueKBText; }
    static std::string& CharacterCountText(winMain& w) { return w.mCharacterCountText; }
    static int64_t& LastSplitMethod(winMain& w) { return w.mLastSplitMethod; }
};
