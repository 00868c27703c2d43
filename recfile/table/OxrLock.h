// COxrLock: a file and a locked flag kept together. It takes and releases no engine lock of its own:
// Lock only tells whether a file is held, Ulock whether a file is held and the flag is set. Tables lock
// their files with COrvex::Lock and COrvex::Ulock.
#pragma once

class COrvex;

class COxrLock {
public:
    // Keeps file (not owned; may be null).
    explicit COxrLock(COrvex* file = nullptr) : file_(file) {}

    // True when a file is held; sets the flag then.
    bool Lock() {
        locked_ = file_ != nullptr;
        return locked_;
    }
    // True when a file is held and the flag was set; clears the flag.
    bool Ulock() {
        bool was = file_ != nullptr && locked_;
        locked_ = false;
        return was;
    }

private:
    COrvex* file_;
    bool locked_ = false;
};
