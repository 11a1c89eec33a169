#pragma once
// The application object: version data, the application's menu bar, the
// executable's location, the Opening event and quitting. One per run; the
// Qt application (QApplication) must exist before it.
#include <cstdint>
#include <string>

#include "platform/core/FolderItem.h"

class DesktopMenuBar;

struct VersionData {
    int64_t MajorVersion = 0;
    int64_t MinorVersion = 0;
    int64_t BugVersion = 0;
    int64_t NonReleaseVersion = 0;
    int64_t StageCode = 0;  // 0 development, 1 alpha, 2 beta, 3 final release
    std::string Copyright;
    std::string Version;
    std::string Description;
};

class DesktopApplication {
public:
    enum StageCodes : int64_t { Development = 0, Alpha = 1, Beta = 2, Final = 3 };

    DesktopApplication();
    virtual ~DesktopApplication();
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    // The running application object, or nullptr before it is made.
    static DesktopApplication* Current();

    // ---- version data ----
    void _x_SetVersionData(const VersionData& data);
    int64_t MajorVersion() const { return mVersion.MajorVersion; }
    int64_t MinorVersion() const { return mVersion.MinorVersion; }
    int64_t BugVersion() const { return mVersion.BugVersion; }
    int64_t NonReleaseVersion() const { return mVersion.NonReleaseVersion; }
    int64_t StageCode() const { return mVersion.StageCode; }
    const std::string& Copyright() const { return mVersion.Copyright; }
    const std::string& Version() const { return mVersion.Version; }
    const std::string& Description() const { return mVersion.Description; }

    // ---- menu bar (not owned) ----
    DesktopMenuBar* MenuBar() const { return mMenuBar; }
    void SetMenuBar(DesktopMenuBar* bar) { mMenuBar = bar; }

    // The program's executable file.
    FolderItem ExecutableFile() const;

    // Raises the Opening event, catching whatever escapes it.
    void RaiseOpening();

    // Quits the application: every open window is closed through its own
    // closing path (so a window can stop its work first), then the event
    // loop ends. Safe to call from a window's closing handler.
    static void Quit();

protected:
    virtual void Event_Opening() {}

private:
    VersionData mVersion;
    DesktopMenuBar* mMenuBar = nullptr;
    DesktopApplication* mPrevious;  // the one this replaced (only tests make more than one)
};
