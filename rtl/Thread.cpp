// Threads, synchronised calls and events.
#include "rtl/Thread.h"

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <deque>
#include <exception>

namespace {
// The thread that ran the static initialisers: the process's main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();

// One synchronised call waiting for the main thread.
struct SyncCall {
    const std::function<void()>* method;
    std::exception_ptr error;
    bool done = false;
};

struct SyncQueue {
    std::mutex m;
    std::condition_variable queued;  // a call was queued
    std::condition_variable served;  // a call has run
    std::deque<SyncCall*> calls;
};

SyncQueue& Queue() {
    static SyncQueue queue;
    return queue;
}

std::atomic<void (*)()> g_wakeHook{nullptr};
}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

void SetWakeMainThreadHook(void (*hook)()) { g_wakeHook = hook; }

namespace {
// Runs the waiting calls, first waiting up to timeoutMs for one to come or for stop to be set.
bool ServeCalls(uint32_t timeoutMs, const std::atomic<bool>* stop) {
    SyncQueue& q = Queue();
    std::deque<SyncCall*> calls;
    {
        std::unique_lock<std::mutex> lk(q.m);
        if (q.calls.empty() && timeoutMs > 0)
            q.queued.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                              [&q, stop] { return !q.calls.empty() || (stop && *stop); });
        calls.swap(q.calls);
    }
    for (SyncCall* call : calls) {
        try {
            (*call->method)();
        } catch (...) {
            call->error = std::current_exception();
        }
        std::lock_guard<std::mutex> g(q.m);
        call->done = true;
    }
    if (!calls.empty()) q.served.notify_all();
    return !calls.empty();
}
}  // namespace

bool CheckSynchronize(uint32_t timeoutMs) { return IsMainThread() && ServeCalls(timeoutMs, nullptr); }

TThread::~TThread() {
    Terminate();
    WaitFor();
}

void TThread::Start() {
    std::lock_guard<std::mutex> g(joinMutex_);
    if (thread_.joinable() || finished_) return;
    thread_ = std::thread([this] {
        Execute();
        if (OnTerminate) Synchronize([this] { OnTerminate(this); });
        finished_ = true;
        // Wakes a main thread that serves calls while it waits for this thread.
        SyncQueue& q = Queue();
        { std::lock_guard<std::mutex> g(q.m); }
        q.queued.notify_all();
    });
}

int TThread::WaitFor() {
    if (IsMainThread()) {
        bool started;
        {
            std::lock_guard<std::mutex> g(joinMutex_);
            started = thread_.joinable();
        }
        while (started && !finished_) ServeCalls(100, &finished_);
    }
    std::lock_guard<std::mutex> g(joinMutex_);
    if (thread_.joinable()) thread_.join();
    return ReturnValue;
}

void TThread::Synchronize(const std::function<void()>& method) { RunOnMainThread(method); }

void RunOnMainThread(const std::function<void()>& method) {
    if (IsMainThread()) {
        method();
        return;
    }
    SyncQueue& q = Queue();
    SyncCall call{&method, nullptr, false};
    {
        std::lock_guard<std::mutex> g(q.m);
        q.calls.push_back(&call);
    }
    q.queued.notify_all();
    if (void (*wake)() = g_wakeHook.load()) wake();
    {
        std::unique_lock<std::mutex> lk(q.m);
        q.served.wait(lk, [&call] { return call.done; });
    }
    if (call.error) std::rethrow_exception(call.error);
}

void TEvent::SetEvent() {
    {
        std::lock_guard<std::mutex> g(m_);
        signaled_ = true;
    }
    cv_.notify_all();
}

void TEvent::ResetEvent() {
    std::lock_guard<std::mutex> g(m_);
    signaled_ = false;
}

TWaitResult TEvent::WaitFor(uint32_t ms) {
    if (manual_ && signaled_.load(std::memory_order_acquire)) return wrSignaled;
    std::unique_lock<std::mutex> lk(m_);
    auto set = [this] { return signaled_.load(std::memory_order_relaxed); };
    if (ms == INFINITE) {
        cv_.wait(lk, set);
    } else if (!cv_.wait_for(lk, std::chrono::milliseconds(ms), set)) {
        return wrTimeout;
    }
    if (!manual_) signaled_ = false;
    return wrSignaled;
}

int IdleProcessors() {
    cpu_set_t set;
    int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                                 : static_cast<int>(std::thread::hardware_concurrency());
    if (processors < 1) processors = 1;
    // The tasks runnable at this moment (the caller among them). The load average would remember for a
    // minute the threads of this very process that ended a moment ago, so that a fetch repeated would find
    // the processors busy with its own earlier readers.
    int running = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%*f %*f %*f %d/%*d", &running) != 1) running = -1;
        std::fclose(f);
    }
    if (running >= 0) return std::max(0, processors - running);
    double load = 0;
    if (getloadavg(&load, 1) != 1) return processors;
    return std::max(0, processors - static_cast<int>(std::ceil(load)));
}
