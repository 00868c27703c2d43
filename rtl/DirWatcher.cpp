// CDirWatcher over inotify and an eventfd that wakes the wait.
#include "rtl/DirWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {
// Turns kernel file events and wake-ups from other threads into one Events summary per wait. Watch
// records each folder in two maps, by name and by watch descriptor, and Wait uses the second to
// find which folder an event ended. Wait polls the eventfd that Wake writes to along with the
// inotify queue, then empties that queue. Both maps must change together, or Watching would answer
// for a folder that raises no more events.
constexpr uint32_t kWatchMask = IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM |
                                IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// File-system magic numbers of network and user-space mounts (statfs f_type).
constexpr long kNetworkMagics[] = {
    0x6969,               // NFS
    0x517B,               // SMB
    0xFF534D42,           // CIFS
    0xFE534D42,           // SMB2
    0x65735546,           // FUSE (sshfs and the like)
    0x01021997,           // 9P
    0x73757245,           // CODA
    0x5346414F,           // AFS
    0x00C36400,           // CEPH
    0x564C,               // NCP
    0x47504653,           // GPFS
    0x0BD00BD0,           // Lustre
};
}  // namespace

CDirWatcher::CDirWatcher() {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CDirWatcher::~CDirWatcher() {
    if (inotify_ >= 0) close(inotify_);
    if (wake_ >= 0) close(wake_);
}

bool CDirWatcher::Watch(const AnsiString& dir) {
    if (inotify_ < 0) return false;
    if (Watching(dir)) return true;
    // IN_ONLYDIR in the mask makes this fail for a path that is not a folder.
    const int wd = inotify_add_watch(inotify_, dir.c_str(), kWatchMask);
    if (wd < 0) return false;
    dirs_[dir.str()] = wd;
    byWatch_[wd] = dir.str();
    return true;
}

void CDirWatcher::Clear() {
    // Each removal queues an IN_IGNORED event; the next Wait finds no map entry for it and passes
    // over it.
    for (const auto& d : dirs_) inotify_rm_watch(inotify_, d.second);
    dirs_.clear();
    byWatch_.clear();
}

CDirWatcher::Events CDirWatcher::Wait(int timeoutMs) {
    Events events;
    pollfd fds[2] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    const int n = inotify_ >= 0 ? 2 : 1;
    // A timeout and a failed poll, such as one interrupted by a signal, both return empty Events,
    // so a wait can end early with nothing set.
    if (poll(fds, static_cast<nfds_t>(n), timeoutMs < 0 ? -1 : timeoutMs) <= 0) return events;
    if (fds[0].revents & POLLIN) {
        uint64_t count = 0;
        // Reading resets the eventfd counter to zero, so several Wake calls before this point
        // count as one.
        if (read(wake_, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) events.woken = true;
    }
    if (n == 2 && (fds[1].revents & POLLIN)) {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = read(inotify_, buffer, sizeof buffer);
            // The descriptor does not block, so an emptied queue ends the loop with -1.
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events vary in length, since a name of e->len bytes follows the header. The step
                // is taken before the continue below can skip it.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) events.overflow = true;
                if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    auto it = byWatch_.find(e->wd);
                    if (it != byWatch_.end()) {
                        events.gone = true;
                        events.goneDirs.push_back(it->second);
                        // A watch follows a moved folder to its new place, so it is removed by
                        // hand; after IN_IGNORED the kernel has already dropped it.
                        if (!(e->mask & IN_IGNORED)) inotify_rm_watch(inotify_, e->wd);
                        dirs_.erase(it->second);
                        byWatch_.erase(it);
                    }
                    continue;
                }
                events.changed = true;
            }
        }
    }
    return events;
}

void CDirWatcher::Wake() {
    const uint64_t one = 1;
    if (wake_ >= 0) (void)!write(wake_, &one, sizeof one);
}

bool CDirWatcher::IsNetworkFolder(const AnsiString& dir) {
    struct statfs info {};
    if (statfs(dir.c_str(), &info) != 0) return false;
    for (long magic : kNetworkMagics)
        if (static_cast<long>(static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul) == magic) return true;
    return false;
}
