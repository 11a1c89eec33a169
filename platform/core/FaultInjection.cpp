/*
 * Holds a mutex-guarded list of faults that tests arm. Arm and Before append to it and Clear
 * empties it. The platform layer calls Check before an operation: Check takes the first fault
 * whose op matches and whose pathPart occurs in the path, uses up one of its counts, then returns
 * its errno or runs its action. gArmed lets Check skip the lock entirely while no fault is armed.
 */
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
    // Faults added by Before carry err 0, so after the action runs the real operation goes ahead.
    std::function<void()> action;  // run instead of failing
};

std::atomic<bool> gArmed{false};
std::mutex gMutex;
std::vector<Fault> gFaults;

}  // namespace

void Arm(Op op, const std::string& pathPart, int err, int count) {
    std::lock_guard<std::mutex> lock(gMutex);
    gFaults.push_back({op, pathPart, err, count, {}});
    gArmed.store(true);
}

void Before(Op op, const std::string& pathPart, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(gMutex);
    gFaults.push_back({op, pathPart, 0, 1, std::move(action)});
    gArmed.store(true);
}

void Clear() {
    std::lock_guard<std::mutex> lock(gMutex);
    gFaults.clear();
    gArmed.store(false);
}

int Check(Op op, const std::string& path) {
    if (!gArmed.load(std::memory_order_relaxed)) return 0;
    std::function<void()> action;
    int err = 0;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        for (auto it = gFaults.begin(); it != gFaults.end(); ++it) {
            // An empty pathPart matches every path, because find("") returns 0. This is how
            // StartThread faults, whose path is empty, are armed.
            if (it->op != op || path.find(it->pathPart) == std::string::npos) continue;
            err = it->err;
            action = it->action;
            // A negative count is never decremented, so that fault stays until Clear. erase
            // invalidates it, which is why the loop breaks right after.
            if (it->count > 0 && --it->count == 0) gFaults.erase(it);
            // Resetting the flag when the last fault is used up brings back the lock-free fast
            // path.
            if (gFaults.empty()) gArmed.store(false);
            break;
        }
    }
    // The action was copied while the lock was held, so running it here cannot race with a Clear.
    if (action) action();  // outside the lock: it may do file operations itself
    return err;
}

}  // namespace FaultInjection
