#pragma once
// The application object and the start-up sequence.
#include <functional>
#include <string>

#include "platform/desktop/DesktopApplication.h"

class App : public DesktopApplication {
public:
    App();

    // The running application object as an App, or nullptr before start-up
    // made it.
    static App* Instance();

    // The sentence-boundary self-test that "--self-test-boundary" runs: it
    // fills the report and tells whether every case passed. Tests replace it.
    std::function<bool(std::string& report)> SelfTest;

protected:
    // Reads the command line; with "--self-test-boundary" runs the
    // self-test, writes its report to the debug log in one write and, when
    // a case failed, says so in a message box. The program then goes on as
    // usual either way.
    void Event_Opening() override;
};

namespace Startup {

inline constexpr const char* kSelfTestSwitch = "--self-test-boundary";
inline constexpr const char* kSelfTestFailedMessage =
    "Sentence boundary regression tests failed. Check debug log for details.";

// The whole run: start-up, the event loop, the finalisers. Returns the
// process's exit status.
int Main(int argc, char** argv);

// Toolkit settings that must precede the Qt application object.
void _PrepareToolkit();
// Needs the Qt application: fixes the widget style (so palettes and sizes
// behave alike on every desktop) and makes the application object with its
// version data and menu bar (_NewAppInstance).
void _EarlyStartup();
void _NewAppInstance();
// Opens the main window (_MakeDefaultView).
void _LateStartup();
void _MakeDefaultView();
// Closes and destroys what is left (windows, the menu bar, the application
// object) while the Qt application still exists.
void _Finalise();

}  // namespace Startup
