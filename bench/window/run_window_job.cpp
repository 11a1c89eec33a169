// run_window_job: the size split of run_job, started and followed through
// the main window (offscreen): the window's own Split button, its job start
// and its 100 ms refresh, exactly as a user's job runs.
//
//   run_window_job INPUT OUTPUT-FOLDER SIZE-KB
//
// Splits INPUT into chunks of SIZE-KB at the nearest line break (as
// run_job's SplitBoundaryMode=1), base name "Book". Prints, as Name=value
// lines: seconds (from the press of Split to the tick that shows the job's
// end), ticks, max_tick_ms and median_tick_ms (time spent in each refresh
// tick), max_stall_ms (the longest time the window's event loop was held
// by anything, seen by a 2 ms heartbeat), log_lines, files and status.
// Exit status 0 when the job completed.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/desktop/Dialogs.h"
#include "ui/main/winMain.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: run_window_job INPUT OUTPUT-FOLDER SIZE-KB\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Startup::_PrepareToolkit();
    QApplication app(argc, argv);
    Startup::_EarlyStartup();

    winMain* w = DesktopWindow::Create<winMain>();
    w->txtInputFilePath().SetText(argv[1]);
    w->txtOutputDir().SetText(argv[2]);
    w->txtBaseName().SetText("Book");
    w->txtTargetSizeKB().SetText(argv[3]);
    w->radNearestParagraph1().SetValue(true);
    // The window as a user first sees it: drawn and settled.
    for (int i = 0; i < 20; ++i) app.processEvents();
    // A refused setting would show a message box; answer it instead of
    // waiting for a user, and report it below.
    Dialogs::SetNextAnswer("OK");

    using Clock = std::chrono::steady_clock;
    std::vector<double> ticks;
    QEventLoop loop;
    Timer& timer = w->tmrUIRefresh();
    const auto refresh = timer.Action;
    timer.Action = [&](Timer& t) {
        const auto t0 = Clock::now();
        refresh(t);
        ticks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (t.RunMode() == Timer::Off) loop.quit();  // the tick that saw the end
    };

    // The heartbeat: any event that holds the loop shows as a late beat.
    constexpr double kBeatMs = 2;
    double maxStall = 0;
    auto lastBeat = Clock::now();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        maxStall = std::max(maxStall, std::chrono::duration<double, std::milli>(now - lastBeat).count() - kBeatMs);
        lastBeat = now;
    });
    heartbeat.start(static_cast<int>(kBeatMs));

    const auto start = Clock::now();
    lastBeat = start;
    w->btnSplit().Pressed(w->btnSplit());
    if (Dialogs::PendingAnswers() == 0) {
        std::fprintf(stderr, "run_window_job: %s\n", Dialogs::TakeShown().front().text.c_str());
        return 1;
    }
    if (timer.RunMode() != Timer::Off) loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const std::string log = w->logStatus().Text();
    const auto lines = std::count(log.begin(), log.end(), '\n');
    size_t written = 0;
    for (size_t at = log.find("\nWrote "); at != std::string::npos; at = log.find("\nWrote ", at + 1)) ++written;
    std::vector<double> sorted = ticks;
    std::sort(sorted.begin(), sorted.end());
    const std::string status = w->lblProgress().Text();
    std::printf(
        "seconds=%.3f\nticks=%zu\nmax_tick_ms=%.2f\nmedian_tick_ms=%.2f\nmax_stall_ms=%.2f\nlog_lines=%ld\nfiles=%zu\n"
        "status=%s\n",
        seconds, ticks.size(), sorted.empty() ? 0.0 : sorted.back(), sorted.empty() ? 0.0 : sorted[sorted.size() / 2],
        maxStall, static_cast<long>(lines), written, status.c_str());
    delete w;
    Startup::_Finalise();
    return status == "Completed" ? 0 : 1;
}
