#include "platform/core/Thread.h"

#include <chrono>

Thread::~Thread() { Join(); }

void Thread::Run() {
    mThread = std::thread([this] { Event_Run(); });
}

void Thread::Join() {
    if (!mThread.joinable()) return;
    if (mThread.get_id() == std::this_thread::get_id()) {
        // The last reference was dropped by the thread itself, which is
        // returning anyway: it cannot wait for itself.
        mThread.detach();
        return;
    }
    mThread.join();
}

void Thread::SleepCurrent(int64_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
