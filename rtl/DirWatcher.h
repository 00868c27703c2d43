// CDirWatcher: waits for changes in a few folders with inotify, so that a watching loop sleeps until a
// file appears or changes instead of listing its folders again and again. Wake (from any thread) ends a
// wait at once. An overflow of the kernel's event queue, or a watched folder that is removed or moved,
// is reported so that the caller lists everything again. Folders on network file systems, where writes
// from other machines raise no events, are told apart (IsNetworkFolder) so that the caller lists them at
// its interval.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "rtl/AnsiString.h"

class CDirWatcher {
public:
    // What a wait saw.
    struct Events {
        bool changed = false;   // a file of a watched folder was created, written, moved or removed
        bool overflow = false;  // the kernel dropped events: every folder must be listed again
        bool woken = false;     // Wake was called
        bool gone = false;      // a watched folder was removed or moved away (no longer watched)
        std::vector<std::string> goneDirs;  // those folders
    };

    CDirWatcher();
    ~CDirWatcher();
    CDirWatcher(const CDirWatcher&) = delete;
    CDirWatcher& operator=(const CDirWatcher&) = delete;

    // Whether inotify could be set up; without it every wait only times out or wakes.
    bool Ready() const { return inotify_ >= 0; }
    // Watches dir (CP932, an existing folder) for files created, written, moved in or out and removed.
    // True when it is watched (already or now); false when it cannot be (missing folder, no inotify).
    bool Watch(const AnsiString& dir);
    // Stops watching every folder.
    void Clear();
    // Whether dir is watched now.
    bool Watching(const AnsiString& dir) const { return dirs_.count(dir.str()) > 0; }
    // Waits up to timeoutMs (negative: without limit) for an event or a Wake, and reports what came.
    Events Wait(int timeoutMs);
    // Ends the current or the next wait at once. Safe from any thread.
    void Wake();
    // Whether dir lies on a network file system (NFS, SMB/CIFS, FUSE mounts, ...), whose remote writes
    // raise no events.
    static bool IsNetworkFolder(const AnsiString& dir);

private:
    int inotify_ = -1;
    int wake_ = -1;                      // an eventfd
    std::map<std::string, int> dirs_;    // folder -> watch descriptor
    std::map<int, std::string> byWatch_;
};
