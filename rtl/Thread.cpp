// Threads and events.
#include "rtl/Thread.h"

#include <chrono>

TThread::~TThread() {
    Terminate();
    WaitFor();
}

void TThread::Start() {
    std::lock_guard<std::mutex> g(joinMutex_);
    if (thread_.joinable() || finished_) return;
    thread_ = std::thread([this] {
        Execute();
        finished_ = true;
    });
}

int TThread::WaitFor() {
    std::lock_guard<std::mutex> g(joinMutex_);
    if (thread_.joinable()) thread_.join();
    return ReturnValue;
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
    std::unique_lock<std::mutex> lk(m_);
    if (ms == INFINITE) {
        cv_.wait(lk, [this] { return signaled_; });
    } else if (!cv_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return signaled_; })) {
        return wrTimeout;
    }
    if (!manual_) signaled_ = false;
    return wrSignaled;
}
