// Threads and synchronisation in the class library's shape: TThread with a terminate flag that the work
// polls, synchronised calls that a worker runs on the main thread, a manual- or auto-reset TEvent with
// time-outs, and recursive mutexes.
//
// The main thread is the thread that started the process. A synchronised call waits in a queue until the
// main thread serves it: in CheckSynchronize, which the GUI's message loop calls when the wake hook tells
// it a call is waiting, or while the main thread waits for a thread (WaitFor).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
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
    // Waits for Execute (and OnTerminate) to return; returns ReturnValue. On the main thread the
    // synchronised calls of workers are served while it waits.
    int WaitFor();
    bool Finished() const { return finished_; }
    // Runs method on the main thread and returns when it has run (at once when called there); an
    // exception it throws passes to the caller.
    void Synchronize(const std::function<void()>& method);
    int ReturnValue = 0;
    // Called on the main thread (through Synchronize) after Execute returned; set before Start.
    std::function<void(TThread*)> OnTerminate;

protected:
    virtual void Execute() = 0;

private:
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex joinMutex_;
};

// Whether the calling thread is the main thread.
bool IsMainThread();
// Runs method on the main thread as a synchronised call and returns when it has run (at once when called
// there); an exception it throws passes to the caller. For work that runs on any thread, not only a
// TThread's.
void RunOnMainThread(const std::function<void()>& method);
// The main thread runs the synchronised calls that are waiting, first waiting up to timeoutMs for one to
// come; true when any ran. Does nothing on another thread.
bool CheckSynchronize(uint32_t timeoutMs = 0);
// Called by a worker after it queued a synchronised call, so that the GUI's message loop schedules
// CheckSynchronize; null removes it. The hook must not wait for the main thread.
void SetWakeMainThreadHook(void (*hook)());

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
    // Written under m_; a wait on a set manual-reset event reads it without taking m_ (a reader thread
    // asks its event before every row).
    std::atomic<bool> signaled_;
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

// Processors that stand idle at present: those this process may run on, less the tasks runnable on the
// system at this moment (the caller among them), or where that cannot be read less the one-minute load
// average (rounded up); never below 0. All of them when neither can be read.
int IdleProcessors();
