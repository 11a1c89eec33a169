#include "platform/core/System.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace System {
namespace {
std::mutex gCommandLineMutex;
std::vector<std::string> gCommandLine;
}  // namespace

int64_t Ticks() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void DebugLog(std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere to report a failing debug log
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void SetCommandLine(int argc, char** argv) {
    std::lock_guard<std::mutex> lock(gCommandLineMutex);
    gCommandLine.assign(argv, argv + argc);
}

const std::vector<std::string>& CommandLine() { return gCommandLine; }

}  // namespace System

namespace SpecialFolder {
FolderItem Temporary() {
    const char* dir = std::getenv("TMPDIR");
    return FolderItem((dir && *dir) ? dir : "/tmp");
}
}  // namespace SpecialFolder
