// Threads and synchronisation in the class library's shape: TThread with a terminate flag that the work
// polls, a manual- or auto-reset TEvent with time-outs, and recursive mutexes.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

const uint32_t INFINITE = 0xFFFFFFFFu;

class TThread {
public:
    TThread() = default;
    // Asks the thread to end and waits for it.
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute on a new thread (once).
    void Start();
    // Sets the terminate flag that Execute polls.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits for Execute to return; returns ReturnValue.
    int WaitFor();
    bool Finished() const { return finished_; }
    int ReturnValue = 0;

protected:
    virtual void Execute() = 0;

private:
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex joinMutex_;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

class TEvent {
public:
    explicit TEvent(bool manualReset = true, bool initialState = false)
        : manual_(manualReset), signaled_(initialState) {}
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    // Waits up to ms milliseconds (INFINITE: no limit).
    TWaitResult WaitFor(uint32_t ms);

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool manual_;
    bool signaled_;
};

// A recursive mutex; usable with std::lock_guard.
class TMutex {
public:
    TMutex() = default;
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;
    void Acquire() { m_.lock(); }
    void Release() { m_.unlock(); }
    bool TryAcquire() { return m_.try_lock(); }
    void lock() { m_.lock(); }
    void unlock() { m_.unlock(); }

private:
    std::recursive_mutex m_;
};

typedef TMutex TCriticalSection;
