// The kept handles: a short list, the most recently kept first, each freed after a while.
#include "recfile/engine/OxHandlePool.h"

#include <unistd.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxHandle.h"

namespace ox {

namespace {

constexpr size_t kKept = 4;
constexpr auto kKeepFor = std::chrono::seconds(30);

struct Parked {
    OxHandle* h;
    FileStamp stamp;  // the file's when the handle was kept
    pid_t pid;        // the process that kept it: a child made by fork shares its open files and their locks
    std::chrono::steady_clock::time_point at;
};

std::mutex g_mutex;
// Never destroyed: handles may still be kept when the process ends.
std::vector<Parked>& Pool() {
    static auto* pool = new std::vector<Parked>;
    return *pool;
}

// Takes out of the pool, under the mutex, what was kept too long or by the parent of this process, into
// drop.
void TakeStale(std::chrono::steady_clock::time_point now, std::vector<OxHandle*>& drop) {
    std::vector<Parked>& pool = Pool();
    const pid_t self = getpid();
    for (size_t i = pool.size(); i-- > 0;) {
        if (now - pool[i].at < kKeepFor && pool[i].pid == self) continue;
        drop.push_back(pool[i].h);
        pool.erase(pool.begin() + static_cast<long>(i));
    }
}

void FreeAll(const std::vector<OxHandle*>& drop) {
    for (OxHandle* h : drop) FreeHandle(h);
}

}  // namespace

void FreeHandle(OxHandle* h) {
    if (!h) return;
    blk_io(*h->io, OX_IO_CLOSE);
    delete h;
}

bool ParkHandle(OxHandle* h) {
    OxIoRequest& rq = *h->io;
    // Only a loaded handle of the file system in use, its header and paths its look-ups' own, with nothing
    // under way, opened for writing (a handle opened for reading only would refuse the writes of an open
    // that could write), of a plain file (what a scrambled file's open may do depends on the scramble table
    // the process has at that time).
    if (h->hd.state != 2 || h->headerOverwritten || h->hd.salt != 0 || rq.readOnly || h->writeRefused ||
        rq.lockHeld || rq.cacheOn || rq.batchOn || !rq.main || rq.fs != &FileSystem::Default())
        return false;
    Parked parked{h, FileStamp(), getpid(), std::chrono::steady_clock::now()};
    if (!rq.main->Stamp(parked.stamp)) return false;
    // The walk's read-ahead window is not kept: it is memory the next open may never use.
    rq.ahead.Clear();
    rq.passing = false;
    std::vector<OxHandle*> drop;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        TakeStale(parked.at, drop);
        std::vector<Parked>& pool = Pool();
        pool.insert(pool.begin(), parked);
        while (pool.size() > kKept) {
            drop.push_back(pool.back().h);
            pool.pop_back();
        }
    }
    FreeAll(drop);
    return true;
}

OxHandle* TakeParkedHandle(FileSystem* fs, const AnsiString& path) {
    std::vector<OxHandle*> drop;
    OxHandle* found = nullptr;
    FileStamp stamp;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        TakeStale(std::chrono::steady_clock::now(), drop);
        std::vector<Parked>& pool = Pool();
        for (size_t i = 0; i < pool.size(); ++i) {
            if (pool[i].h->io->fs != fs || pool[i].h->io->path != path) continue;
            found = pool[i].h;
            stamp = pool[i].stamp;
            pool.erase(pool.begin() + static_cast<long>(i));
            break;
        }
    }
    FreeAll(drop);
    if (!found) return nullptr;
    // Another file at the name (replaced, removed), or the file written or its rights changed since.
    FileStamp now;
    if (!fs->Stamp(path, now) || !(now == stamp)) {
        FreeHandle(found);
        return nullptr;
    }
    return found;
}

}  // namespace ox
