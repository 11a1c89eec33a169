// Starts the program as usual, fills in the main window as a user would,
// runs the split through the window's own Split button, and saves a picture
// of the window once the job has finished.
//
// Usage: window_screenshot PICTURE.png INPUT-FILE OUTPUT-FOLDER
// (run with QT_QPA_PLATFORM=offscreen for a picture without a display).
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "app/App.h"
#include "ui/main/winMain.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PICTURE.png INPUT-FILE OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    Startup::_PrepareToolkit();
    QApplication qapp(argc, argv);
    Startup::_EarlyStartup();
    Startup::_LateStartup();
    winMain& w = winMain::Instance();

    w.txtInputFilePath().SetText(argv[2]);
    w.txtOutputDir().SetText(argv[3]);
    w.btnSplit().click();

    QElapsedTimer clock;
    clock.start();
    while (w.logStatus().Text().find("Job finished at ") == std::string::npos) {
        if (clock.elapsed() > 60000) {
            std::fprintf(stderr, "window_screenshot: the split did not finish within a minute\n");
            Startup::_Finalise();
            return 1;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
    const bool saved = w.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    if (!saved) std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[1]);
    Startup::_Finalise();
    return saved ? 0 : 1;
}
