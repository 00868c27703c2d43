// The read-ahead windows of one-pass walks over the main file.
#include "recfile/engine/OxReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "recfile/engine/OxBlockIo.h"
#include "rtl/FileSystem.h"

namespace ox {

bool OxReadAhead::Take(long long off, uint8_t* buf, int len, uint64_t view, uint64_t writes) {
    for (Window& w : windows_) {
        if (w.size == 0 || w.view != view || w.writes != writes || off < w.start || off + len > w.start + w.size)
            continue;
        std::memcpy(buf, w.bytes.data() + (off - w.start), static_cast<size_t>(len));
        w.served += len;
        w.last = off;
        w.used = ++uses_;
        return true;
    }
    return false;
}

int OxReadAhead::Read(RandomAccessFile* f, long long off, uint8_t* buf, int len, bool keep, uint64_t view,
                      uint64_t writes) {
    // The walk this read continues, else the window used least lately starts following a new one.
    Window* w = nullptr;
    for (Window& c : windows_)
        if (c.last >= 0 && off > c.last && off - c.last <= kWindowBytes) w = &c;
    const bool ascending = w != nullptr;
    if (!w) {
        w = &windows_[0];
        for (Window& c : windows_)
            if (c.used < w->used) w = &c;
    }
    // A walk whose steps are long (its blocks lie among another tree's) would copy a whole window for
    // the one block it then takes from it: a window is read only where it should serve the next block too.
    const long long step = ascending ? off - w->last : 0;
    w->last = off;
    w->used = ++uses_;
    if (!keep || !ascending || len > kLeastBytes || step * 2 > w->want) return ReadFully(f, off, buf, len, true);
    if (w->size > 0 && w->served * 2 >= w->size) w->want = std::min(w->want * 2, kWindowBytes);
    else if (w->size > 0 && w->served * 4 < w->size) w->want = std::max(w->want / 2, kLeastBytes);
    const int want = w->want;
    w->size = w->served = 0;
    w->bytes.resize(static_cast<size_t>(want));
    int got = 0;
    // The window ends where the file does; the block itself must be whole.
    while (got < len) {
        errno = 0;
        const long long r = f->ReadAt(off + got, w->bytes.data() + got, static_cast<size_t>(want - got));
        if (r < 0) return -1;
        if (r == 0) {
            errno = EIO;
            return -1;
        }
        got += static_cast<int>(r);
    }
    std::memcpy(buf, w->bytes.data(), static_cast<size_t>(len));
    w->start = off;
    w->size = got;
    w->served = len;
    w->view = view;
    w->writes = writes;
    return 0;
}

void OxReadAhead::Clear() {
    for (Window& w : windows_) {
        w.size = 0;
        w.last = -1;
    }
}

}  // namespace ox
