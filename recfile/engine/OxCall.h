// Error bookkeeping shared by the engine's functions: setting OXerr/ERflg together with the handle's
// copies, and the guard that every public call opens with.
#pragma once
#include <cerrno>

#include "recfile/engine/OxErrors.h"
#include "recfile/engine/OxHandle.h"

namespace ox {

inline void SetError(OxHandle* h, int flag, int code) {
    ERflg = flag;
    OXerr = code;
    if (h) {
        h->erflg = flag;
        h->oxerr = code;
    }
}
// An engine-level failure with code; returns -1.
inline int Fail(OxHandle* h, int code) {
    SetError(h, OX_FLAG_ENGINE, code);
    return -1;
}
// A file-system failure with the current errno (EIO when the call left none); returns -1.
inline int FailErrno(OxHandle* h) {
    SetError(h, OX_FLAG_FILE, errno != 0 ? errno : EIO);
    return -1;
}

// Opens every public engine call: clears the error code, sets the engine-level flag, and on leaving
// copies both into the handle.
class OxCall {
public:
    explicit OxCall(OxHandle* h) : h_(h) { SetError(h, OX_FLAG_ENGINE, 0); }
    ~OxCall() {
        if (h_) {
            h_->oxerr = OXerr;
            h_->erflg = ERflg;
        }
    }
    OxCall(const OxCall&) = delete;
    OxCall& operator=(const OxCall&) = delete;
    // The handle is gone (closed); nothing to copy into.
    void Forget() { h_ = nullptr; }

private:
    OxHandle* h_;
};

}  // namespace ox
