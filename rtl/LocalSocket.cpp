// The private runtime folder and the listening local socket; see LocalSocket.h.
#include "rtl/LocalSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether the open folder fd belongs to this user and no one else may enter it.
bool Private(int fd, const std::string& dir, std::string& error) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + ": not a folder";
        return false;
    }
    if (st.st_uid != getuid()) {
        error = dir + ": belongs to another user";
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        error = dir + ": other users may enter it";
        return false;
    }
    return true;
}

// Opens dir without following a link at its last step; -1 when that fails.
int OpenDir(const std::string& dir) { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

bool SocketAddress(const std::string& path, sockaddr_un& addr, std::string& error) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        error = path + ": socket path too long";
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

bool PrivateRuntimeDir(std::string& dir, std::string& error) {
    error.clear();
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
        const int fd = OpenDir(xdg);
        std::string why;
        if (fd >= 0) {
            const bool ok = Private(fd, xdg, why);
            close(fd);
            if (ok) {
                dir = xdg;
                return true;
            }
        }
    }
    // A folder of our own under /tmp: made 0700, or found and checked to be ours and private (a link or a
    // folder someone else made is refused, never taken over).
    const std::string own = "/tmp/talvenor-" + std::to_string(getuid());
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        error = own + ": " + std::strerror(errno);
        return false;
    }
    const int fd = OpenDir(own);
    if (fd < 0) {
        error = own + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = Private(fd, own, error);
    close(fd);
    if (!ok) return false;
    dir = own;
    return true;
}

bool TLocalServer::Listen(const std::string& path) {
    Close();
    error_.clear();
    sockaddr_un addr;
    if (!SocketAddress(path, addr, error_)) return false;
    // The lock beside the socket is held while a server listens: taken, the socket is in use; free, a
    // socket file at the path was left by a program that ended.
    lock_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_ < 0) {
        error_ = path + ".lock: " + std::strerror(errno);
        return false;
    }
    if (flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        error_ = path + ": in use";
        close(lock_);
        lock_ = -1;
        return false;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error_ = path + ": a file that is no socket is in the way";
            Close();
            return false;
        }
        unlink(path.c_str());
    }
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = std::string("socket: ") + std::strerror(errno);
        Close();
        return false;
    }
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error_ = path + ": " + std::strerror(errno);
        Close();
        return false;
    }
    path_ = path;
    chmod(path.c_str(), 0600);
    if (listen(fd_, 1) != 0) {
        error_ = path + ": " + std::strerror(errno);
        Close();
        return false;
    }
    return true;
}

int TLocalServer::Accept(unsigned timeoutMs, const std::function<bool()>& cancelled) {
    if (fd_ < 0) return -1;
    unsigned waited = 0;
    for (;;) {
        if (cancelled && cancelled()) return -1;
        const unsigned slice = timeoutMs - waited < 100 ? timeoutMs - waited : 100;
        pollfd p{fd_, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(slice));
        if (n > 0) {
            client_ = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client_ < 0) error_ = std::string("accept: ") + std::strerror(errno);
            return client_;
        }
        if (n < 0 && errno != EINTR) {
            error_ = std::string("poll: ") + std::strerror(errno);
            return -1;
        }
        if (n == 0) waited += slice;
        if (waited >= timeoutMs) return -1;
    }
}

void TLocalServer::Close() {
    if (client_ >= 0) close(client_);
    client_ = -1;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
    // The lock file stays (removing it could let two servers hold locks on different files); unlocked.
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
