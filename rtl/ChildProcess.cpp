// The child process: posix_spawn from an argument vector, the wait that sees the end before reaping, the
// kill that only reaches a process not yet reaped; see ChildProcess.h.
#include "rtl/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

TChildProcess::~TChildProcess() {
    if (Running()) {
        Kill();
        Wait();
    }
}

bool TChildProcess::Start(const std::vector<std::string>& argv) {
    std::lock_guard<std::mutex> g(m_);
    error_.clear();
    if (pid_ > 0) {
        error_ = "a process runs already";
        return false;
    }
    if (argv.empty() || argv[0].empty()) {
        error_ = "no program given";
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        error_ = argv[0] + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    ended_ = false;
    return true;
}

int TChildProcess::Wait() {
    pid_t pid;
    {
        std::lock_guard<std::mutex> g(m_);
        pid = pid_;
    }
    if (pid <= 0) return -1;
    // See the end without reaping: until the reaping below, the id cannot pass to another process.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> g(m_);
        ended_ = true;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> g(m_);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TChildProcess::Kill() {
    std::lock_guard<std::mutex> g(m_);
    if (pid_ <= 0 || ended_) return false;
    return kill(pid_, SIGKILL) == 0;
}

bool TChildProcess::Running() const {
    std::lock_guard<std::mutex> g(m_);
    return pid_ > 0 && !ended_;
}

pid_t TChildProcess::Pid() const {
    std::lock_guard<std::mutex> g(m_);
    return pid_;
}
