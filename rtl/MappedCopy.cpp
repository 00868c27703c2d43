// MappedCopy: a SIGBUS raised while copying from a mapping jumps back to the copy, which reports it. The
// handler is installed once per process; a SIGBUS outside a copy goes to the handler that was there
// before (or the default action).
#include "rtl/MappedCopy.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace {

thread_local sigjmp_buf* t_copyJump = nullptr;
struct sigaction g_previous;

void OnBus(int sig, siginfo_t* info, void* context) {
    if (sigjmp_buf* jump = t_copyJump) {
        t_copyJump = nullptr;
        siglongjmp(*jump, 1);
    }
    // Not ours: act as the previous handler would.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

std::atomic<bool> g_installed{false};

void InstallOnce() {
    // The flag spares every copy after the first the once-call's own cost.
    if (g_installed.load(std::memory_order_acquire)) return;
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa = {};
        sa.sa_sigaction = &OnBus;
        // SA_NODEFER leaves SIGBUS unblocked after the jump, so the jump needs no saved signal mask.
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGBUS, &sa, &g_previous);
        g_installed.store(true, std::memory_order_release);
    });
}

}  // namespace

bool MappedCopy(void* dst, const void* src, size_t n) {
    InstallOnce();
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) return false;
    t_copyJump = &jump;
    // The fences keep the copy between the two stores, where a fault lands in this function's jump.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // A counter's few bytes are moved inline: a call of memcpy would cost more than the copy.
    if (n == 2)
        std::memcpy(dst, src, 2);
    else
        std::memcpy(dst, src, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copyJump = nullptr;
    return true;
}
