// The GUI tests' own main: one QApplication for the whole run, on the
// offscreen platform unless the environment chose another, with the same
// toolkit set-up as the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/App.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    Startup::_PrepareToolkit();
    QApplication app(argc, argv);
    Startup::_EarlyStartup();
    const int status = RUN_ALL_TESTS();
    Startup::_Finalise();
    return status;
}
