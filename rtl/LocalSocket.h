// The user's private runtime folder and a listening local (AF_UNIX) socket in it that only this user can
// reach: the folder is $XDG_RUNTIME_DIR when it is a folder of this user that no one else may enter, else
// a folder of this user's own under /tmp, made with mode 0700 and checked (no link, owner, mode) before use.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

// The folder for the user's sockets; false, with the reason in error, when none is safe to use.
bool PrivateRuntimeDir(std::string& dir, std::string& error);

// One listening socket at a path; closing removes the socket file.
class TLocalServer {
public:
    TLocalServer() = default;
    ~TLocalServer() { Close(); }
    TLocalServer(const TLocalServer&) = delete;
    TLocalServer& operator=(const TLocalServer&) = delete;

    // Listens at path for one client at a time, holding a lock on path + ".lock" while it listens. A
    // socket left at path by an ended program is replaced; one whose lock is held, or another kind of file,
    // is an error.
    bool Listen(const std::string& path);
    // Waits up to timeoutMs for a client, asking cancelled (when given) every 100 ms; the connection's
    // descriptor, or -1 at the time-out, on cancellation or on an error.
    int Accept(unsigned timeoutMs, const std::function<bool()>& cancelled = nullptr);
    // Closes the accepted connection, the listening socket and removes the socket file.
    void Close();
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    int client_ = -1;
    int lock_ = -1;
    std::string path_;
    std::string error_;
};

// Writes all of data to a connected socket; false when a write failed (the peer went, for one).
bool WriteAll(int fd, const void* data, size_t size);
