#include "app/App.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStyleFactory>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "app/MainMenuBar.h"
#include "app/ReadCommandLine.h"
#include "app/Version.h"
#include "engine/modTextSplitUtils.h"
#include "platform/core/System.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/EventGuard.h"
#include "ui/main/winMain.h"

namespace {
// A build setting that nothing in the program shows.
constexpr const char* kCopyright = "Parcelor";

std::unique_ptr<App> gApp;

// True while the event loop runs. The display's driver ends the process
// with exit() when the display goes away (the X server dies), with every
// window and the Qt application still alive.
bool gInEventLoop = false;

// Runs at exit(). Outside the event loop there is nothing to do: the
// ordinary end (_Finalise) has already let go of everything. Inside it, the
// running job is stopped and its worker joined, so no chunk is left
// half-written and the temporary copy is removed; the menu bar is left to
// the process's end, since taking its items apart needs the display that
// is gone.
void AtExitDuringEventLoop() {
    if (!gInEventLoop) return;
    gInEventLoop = false;
    try {
        if (winMain* window = winMain::OpenInstance()) window->StopRunningJob();
    } catch (...) {
    }
    MainMenuBar::AbandonInstance();
}
}  // namespace

App::App() : SelfTest(&modTextSplitUtils::RunSentenceBoundaryRegressionTests) {}

App* App::Instance() { return dynamic_cast<App*>(DesktopApplication::Current()); }

void App::Event_Opening() {
    ReadCommandLine::CommandLineLoad();
    if (!ReadCommandLine::HasArgument(Startup::kSelfTestSwitch)) return;

    std::string report;
    const bool passed = SelfTest(report);
    System::DebugLog(report);
    if (!passed) MessageBox(Startup::kSelfTestFailedMessage);
}

namespace Startup {

void _PrepareToolkit() {
    // High-resolution screens: Qt 6 scales by itself; let fractional
    // factors through instead of rounding them.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void _EarlyStartup() {
    // No display name: on X11 Qt would append it to every window's title
    // ("About — Parcelor"), and each window shows the title it was
    // designed with. Message boxes take the application name as theirs.
    QApplication::setApplicationName(QStringLiteral("Parcelor"));
    // Fusion draws every control with the palette it is given, so a window
    // with its own background colour stays readable under light and dark
    // desktop themes alike; the desktop's palette and font still apply
    // everywhere else.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    _NewAppInstance();
}

void _NewAppInstance() {
    gApp.reset();
    auto app = std::make_unique<App>();
    VersionData version;
    version.MajorVersion = ParcelorVersion::Major;
    version.MinorVersion = ParcelorVersion::Minor;
    version.BugVersion = ParcelorVersion::Bug;
    version.NonReleaseVersion = 0;
    version.StageCode = DesktopApplication::Final;
    version.Copyright = kCopyright;
    version.Version = ParcelorVersion::Text;
    version.Description = "";
    app->_x_SetVersionData(version);
    app->SetMenuBar(&MainMenuBar::Instance());
    gApp = std::move(app);
}

void _LateStartup() { _MakeDefaultView(); }

void _MakeDefaultView() { (void)winMain::Instance(); }

void _Finalise() {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<DesktopWindow*>(w) != nullptr) windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (gApp) gApp->SetMenuBar(nullptr);
    MainMenuBar::ReleaseInstance();
    gApp.reset();
}

int Main(int argc, char** argv) {
    System::SetCommandLine(argc, argv);
    _PrepareToolkit();
    QApplication qapp(argc, argv);
    int status = 1;
    try {
        _EarlyStartup();
        _LateStartup();
        // The Opening event runs once the event loop is up, so a message
        // box it shows stands over the main window.
        QTimer::singleShot(0, [] {
            if (App* app = App::Instance()) app->RaiseOpening();
        });
        std::atexit(AtExitDuringEventLoop);
        gInEventLoop = true;
        status = qapp.exec();
        gInEventLoop = false;
    } catch (const std::exception& e) {
        ReportUnhandledException("start-up", e.what());
    } catch (...) {
        ReportUnhandledException("start-up", "unknown exception");
    }
    _Finalise();
    return status;
}

}  // namespace Startup
