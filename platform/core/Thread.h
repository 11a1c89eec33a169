#pragma once
// A thread that runs its Event_Run on a std::thread of its own.
#include <cstdint>
#include <thread>

class Thread {
public:
    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // A subclass must Join() in its own destructor (its Event_Run may
    // still be using it); this one joins as a last resort.
    virtual ~Thread();

    // Starts the thread; Event_Run then runs on it. Raises RuntimeException
    // when the system cannot start another thread.
    void Run();
    // Waits for the thread to end; returns at once when it was never started.
    void Join();
    bool IsJoinable() const { return mThread.joinable(); }

    static void SleepCurrent(int64_t milliseconds);

protected:
    virtual void Event_Run() = 0;

private:
    std::thread mThread;
};
