/*
 * Process-wide helpers, each with little or no state of its own. They cover a monotonic
 * millisecond clock, unbuffered logging to stderr, AVX2 detection that can be switched off at run
 * time, the stored command line, and survival of SIGXFSZ. SpecialFolder finds the temporary folder
 * from the environment, and the home folder from the environment or, failing that, from the
 * password database.
 */
#include "platform/core/System.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/core/RuntimeException.h"

namespace System {
namespace {
std::mutex gCommandLineMutex;
std::vector<std::string> gCommandLine;
std::atomic<bool> gUseAvx2{true};

void DoNothing(int /*signal*/) {}
}  // namespace

int64_t Ticks() {
    using namespace std::chrono;
    // The steady clock is immune to changes of wall-clock time, but its epoch is arbitrary, so
    // only differences between two values mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void DebugLog(std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may write only part of the text, so the loop resumes after the bytes already
        // written. A call interrupted by a signal is simply retried.
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere to report a failing debug log
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

bool ProcessorHasAvx2() {
#if defined(__x86_64__)
    // The CPU is asked once, on the first call. UseAvx2(false) can hide AVX2, but UseAvx2(true)
    // cannot add it on a CPU that lacks it.
    static const bool has = __builtin_cpu_supports("avx2");
    return has && gUseAvx2.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void UseAvx2(bool use) { gUseAvx2.store(use, std::memory_order_relaxed); }

void SetCommandLine(int argc, char** argv) {
    std::lock_guard<std::mutex> lock(gCommandLineMutex);
    gCommandLine.assign(argv, argv + argc);
}

const std::vector<std::string>& CommandLine() { return gCommandLine; }

void CatchFileSizeLimitSignal() {
    // The failed write returns EFBIG by itself; the signal that comes with
    // it only has to be kept from ending the process.
    struct sigaction action {};
    action.sa_handler = DoNothing;
    ::sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace System

namespace SpecialFolder {
FolderItem Temporary() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return FolderItem((dir && *dir) ? dir : "/tmp");
}

FolderItem UserHome() {
    const char* home = std::getenv("HOME");
    // HOME is used only when it is an absolute path. Otherwise the home folder comes from the
    // password entry of the real user id.
    if (home && home[0] == '/') return FolderItem(home);
    // This buffer holds the strings of the password entry. If it is too small the lookup fails and
    // the exception below is thrown.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return FolderItem(found->pw_dir);
    throw RuntimeException("The home folder is not known.");
}
}  // namespace SpecialFolder
