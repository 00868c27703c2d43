// TChildProcess: a program started from an argument vector, without a shell, that one thread waits for
// while another may end it. The waiting thread learns of the end without reaping the process first, so an
// ending from elsewhere never reaches a process that took over the same id.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

class TChildProcess {
public:
    TChildProcess() = default;
    // Ends a process still running and reaps it.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Starts the program at the path argv[0] (never looked up on PATH) with argv as its arguments and the caller's
    // environment; false, with the reason in Error(), when it cannot start (missing, not executable).
    bool Start(const std::vector<std::string>& argv);
    // Waits without limit until the process ends, then reaps it; its exit status (-1 when it was killed or
    // never started).
    int Wait();
    // Ends the running process at once (SIGKILL); false when none runs.
    bool Kill();
    bool Running() const;
    pid_t Pid() const;
    const std::string& Error() const { return error_; }

private:
    mutable std::mutex m_;
    pid_t pid_ = -1;       // set from the start until the end was seen
    bool ended_ = false;   // the end was seen; the process is reaped next
    std::string error_;
};
