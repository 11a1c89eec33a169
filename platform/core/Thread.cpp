/*
 * Runs Event_Run on a std::thread and waits for it. A start failure, real or injected through
 * FaultInjection, becomes RuntimeException carrying the errno's text.
 */
#include "platform/core/Thread.h"

#include <chrono>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/FaultInjection.h"
#include "platform/core/RuntimeException.h"

Thread::~Thread() { Join(); }

void Thread::Run() {
    try {
        if (int err = FaultInjection::Check(FaultInjection::Op::StartThread, ""))
            throw std::system_error(err, std::generic_category());
        // The lambda captures `this`, so the object must stay alive until Join returns.
        mThread = std::thread([this] { Event_Run(); });
    } catch (const std::system_error& e) {
        // The error code's value is given to strerror for the message.
        throw RuntimeException("Cannot start a thread: " + std::string(std::strerror(e.code().value())) + ".");
    }
}

void Thread::Join() {
    if (!mThread.joinable()) return;
    // join from the thread itself would fail, so that thread is detached instead.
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
