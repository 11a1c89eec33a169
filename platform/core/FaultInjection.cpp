#include "platform/core/FaultInjection.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace FaultInjection {
namespace {

struct Fault {
    Op op;
    std::string pathPart;
    int err;
    int count;
};

std::atomic<bool> gArmed{false};
std::mutex gMutex;
std::vector<Fault> gFaults;

}  // namespace

void Arm(Op op, const std::string& pathPart, int err, int count) {
    std::lock_guard<std::mutex> lock(gMutex);
    gFaults.push_back({op, pathPart, err, count});
    gArmed.store(true);
}

void Clear() {
    std::lock_guard<std::mutex> lock(gMutex);
    gFaults.clear();
    gArmed.store(false);
}

int Check(Op op, const std::string& path) {
    if (!gArmed.load(std::memory_order_relaxed)) return 0;
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto it = gFaults.begin(); it != gFaults.end(); ++it) {
        if (it->op != op || path.find(it->pathPart) == std::string::npos) continue;
        int err = it->err;
        if (it->count > 0 && --it->count == 0) gFaults.erase(it);
        if (gFaults.empty()) gArmed.store(false);
        return err;
    }
    return 0;
}

}  // namespace FaultInjection
