// The read-ahead windows of one-pass walks over the main file.
#include "recfile/engine/OxReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "recfile/engine/OxBlockIo.h"
#include "rtl/FileSystem.h"

namespace ox {

bool OxReadAhead::Take(long long off, uint8_t* buf, int len, uint64_t view, uint64_t writes) {
    for (Siblings& s : siblings_) {
        if (s.offs.empty() || s.len != len || s.view != view || s.writes != writes) continue;
        for (size_t k = 0; k < s.offs.size(); ++k) {
            if (s.offs[k] != off) continue;
            std::memcpy(buf, s.bytes.data() + k * static_cast<size_t>(len), static_cast<size_t>(len));
            ++s.served;
            return true;
        }
    }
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

void OxReadAhead::JudgeBatch(Siblings& s) {
    // A walk that left its batch with most of it unused (ascending stretches of a few blocks, one apart
    // from the next) has the first batch of the next walk smaller; one that used all of it, larger.
    const int read = static_cast<int>(s.offs.size());
    if (read > 0 && s.served * 2 < read) firstWant_ = std::max(firstWant_ / 2, kLeastBatch);
    else if (read > 0 && s.served >= read) firstWant_ = std::min(firstWant_ * 2, kBatchBlocks);
    s.offs.clear();
    s.served = 0;
}

int OxReadAhead::SiblingsWanted(uint32_t parent, int i, int count, int len) {
    batchFor_ = nullptr;
    if (noBatches_ || len <= 0 || len > kBatchBytes) return 0;
    // The walk this child continues: the next entry of its key block, or the first (or second) of another
    // after the last of one. The child read again (a run of its block taken once more) changes nothing.
    Siblings* s = nullptr;
    for (Siblings& c : siblings_) {
        if (c.next < 0) continue;
        // A walk along the chain crosses to the next key block unseen, so its first child may go unnoted.
        if (c.parent == parent ? (i == c.next || i == c.next - 1) : (i <= 1 && c.atEnd)) {
            s = &c;
            break;
        }
    }
    if (!s) {
        s = &siblings_[0];
        for (Siblings& c : siblings_)
            if (c.used < s->used) s = &c;
        JudgeBatch(*s);
        s->parent = parent;
        s->next = i + 1;
        s->atEnd = i + 1 >= count;
        s->streak = 0;
        s->batchEnd = 0;
        s->want = firstWant_;
        s->used = ++uses_;
        return 0;
    }
    s->used = ++uses_;
    if (s->parent == parent && i == s->next - 1) return 0;
    if (s->parent != parent) s->batchEnd = 0;
    ++s->streak;
    s->parent = parent;
    s->next = i + 1;
    s->atEnd = i + 1 >= count;
    // Three children one after the other make a walk; a child the batch holds needs no further one.
    if (s->streak < 2 || i < s->batchEnd) return 0;
    JudgeBatch(*s);
    const int n = std::min({s->want, count - i, kBatchBlocks, kBatchBytes / len});
    s->want = std::min(s->want * 2, kBatchBlocks);
    s->batchEnd = i + n;
    batchFor_ = s;
    return n;
}

bool OxReadAhead::ReadBatch(RandomAccessFile* f, const long long* offs, int n, int len, uint64_t view,
                            uint64_t writes) {
    Siblings* s = batchFor_;
    batchFor_ = nullptr;
    if (!s || !f || n <= 0) return false;
    s->offs.clear();
    s->bytes.resize(static_cast<size_t>(n) * static_cast<size_t>(len));
    const int got = f->ReadBlocksAt(offs, n, s->bytes.data(), static_cast<size_t>(len));
    if (got < 0) {
        noBatches_ = true;
        s->bytes = std::vector<uint8_t>();
        return false;
    }
    s->offs.assign(offs, offs + got);
    s->served = 0;
    s->len = len;
    s->view = view;
    s->writes = writes;
    return true;
}

void OxReadAhead::Clear() {
    for (Window& w : windows_) {
        w.size = 0;
        w.last = -1;
    }
    for (Siblings& s : siblings_) {
        s.offs.clear();
        s.next = -1;
    }
    batchFor_ = nullptr;
}

}  // namespace ox
