#pragma once
// Helpers shared by the GUI tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <cstdio>
#include <string>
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
