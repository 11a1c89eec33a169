#pragma once
// Helpers shared by the GUI tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/System.h"
#include "platform/desktop/Dialogs.h"

// Runs pending events, including deferred deletes.
inline void ProcessEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Everything written to standard error while it lives (at the level of the
// file descriptor, where the debug log writes).
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        mFile = std::tmpfile();
        mSaved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(mFile), STDERR_FILENO);
    }
    ~StderrCapture() { Finish(); }
    std::string Finish() {
        if (mSaved >= 0) {
            std::fflush(stderr);
            ::dup2(mSaved, STDERR_FILENO);
            ::close(mSaved);
            mSaved = -1;
            std::rewind(mFile);
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, mFile)) > 0) mText.append(buf, n);
            std::fclose(mFile);
        }
        return mText;
    }

private:
    std::FILE* mFile = nullptr;
    int mSaved = -1;
    std::string mText;
};

// Sets the process's command line as the program would see it.
inline void SetArguments(std::vector<std::string> args) {
    static std::vector<std::string> storage;
    storage = std::move(args);
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    System::SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Starts and ends every test with an empty dialog hook.
class DialogHookGuard {
public:
    DialogHookGuard() { Dialogs::ResetTestHook(); }
    ~DialogHookGuard() { Dialogs::ResetTestHook(); }
};

// WCAG contrast ratio of two colours.
inline double Luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
inline double Contrast(const QColor& a, const QColor& b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// A dark desktop palette, as a dark theme would give the application.
inline QPalette DarkPalette() {
    QPalette p(QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    return p;
}
