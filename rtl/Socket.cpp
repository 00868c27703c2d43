// The socket library over POSIX sockets: poll() for every wait (no descriptor-number limit as with select),
// MSG_NOSIGNAL and MSG_DONTWAIT on every transfer, so a dead peer neither kills the process nor blocks it.
#include "rtl/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "rtl/Tick.h"

namespace {

// Wraps one IPv4 TCP connection and the name lookups made before it. Create makes the descriptor,
// Connect runs with it in non-blocking mode for a while, and the transfers then report "not yet"
// instead of waiting, so a caller alternates them with the two public waits, which share Wait. The
// start count is only bookkeeping: no socket call here looks at it.
std::atomic<int> g_startCount{0};

bool AllowedNameByte(char c, bool dot) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           (dot && c == '.');
}

// True for a non-empty name of at most max bytes, each of them allowed.
bool PlainName(const AnsiString& name, bool dots, int max) {
    if (name.IsEmpty() || name.Length() > max) return false;
    // Characters are numbered from 1 here, so the loop includes Length() itself.
    for (int i = 1; i <= name.Length(); ++i)
        if (!AllowedNameByte(name[i], dots)) return false;
    return true;
}

}  // namespace

void SocketStartup() { ++g_startCount; }

void SocketCleanup() {
    int n = g_startCount.load();
    // A failed exchange reloads n, so the test sees the current count. A clean-up without a start
    // finds 0 and changes nothing, so the count never goes negative.
    while (n > 0 && !g_startCount.compare_exchange_weak(n, n - 1)) {
    }
}

bool SocketStarted() { return g_startCount.load() > 0; }

AnsiString SocketHostName() {
    char buf[256];
    if (gethostname(buf, sizeof buf) != 0) return AnsiString();
    // A name cut to fit the buffer may come back without its terminator.
    buf[sizeof buf - 1] = '\0';
    return AnsiString(buf);
}

bool SocketResolveHost(const AnsiString& host, uint32_t& address) {
    in_addr dotted{};
    if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
        address = dotted.s_addr;
        return true;
    }
    if (!PlainName(host, true, 253)) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // The hints ask for AF_INET alone, which makes this cast valid. Only the first address found
    // is used.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool SocketResolvePort(const AnsiString& port, uint16_t& number) {
    if (port.IsEmpty()) return false;
    bool digits = true;
    for (int i = 1; i <= port.Length(); ++i)
        if (port[i] < '0' || port[i] > '9') digits = false;
    if (digits) {
        // Five digits keep strtol far from overflow: "00080" gives 80, "65536" fails the range
        // test below, and "000080" is refused for its length.
        if (port.Length() > 5) return false;
        long v = std::strtol(port.c_str(), nullptr, 10);
        if (v < 1 || v > 65535) return false;
        number = static_cast<uint16_t>(v);
        return true;
    }
    if (!PlainName(port, false, 64)) return false;
    servent entry{};
    servent* result = nullptr;
    char buf[1024];
    if (getservbyname_r(port.c_str(), "tcp", &entry, buf, sizeof buf, &result) != 0 || !result) return false;
    // The service entry holds the port in network byte order, while callers get host order.
    number = ntohs(static_cast<uint16_t>(result->s_port));
    return true;
}

bool TTcpSocket::Create() {
    if (fd_ >= 0) return false;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    linger lg{};
    lg.l_onoff = 1;
    lg.l_linger = 0;
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    return true;
}

bool TTcpSocket::Connect(uint32_t address, uint16_t port, int timeoutMs) {
    if (fd_ < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;
    // The old flags are kept so that they can be put back after the attempt, whether it succeeded
    // or not. A failed attempt leaves the descriptor open, and Create refuses until Close has run.
    int flags = fcntl(fd_, F_GETFL, 0);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    bool ok = ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    // An interrupted connect goes on in the background just like one in progress, so both are
    // waited for rather than started again.
    if (!ok && (errno == EINPROGRESS || errno == EINTR) && Wait(POLLOUT, timeoutMs) == wrReady) {
        // A refused connection also makes the socket writable. Only SO_ERROR tells whether the
        // attempt succeeded.
        int error = 0;
        socklen_t len = sizeof error;
        ok = getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    // Back to blocking mode: every transfer asks for no waiting itself.
    if (fcntl(fd_, F_SETFL, flags) < 0) return false;
    return ok;
}

TTcpSocket::TWaitResult TTcpSocket::Wait(short events, int timeoutMs) {
    if (fd_ < 0) return wrError;
    uint32_t start = TickCount32();
    // A zero or negative limit makes poll look once and return at once.
    uint32_t limit = timeoutMs > 0 ? static_cast<uint32_t>(timeoutMs) : 0;
    for (;;) {
        pollfd p{};
        p.fd = fd_;
        p.events = events;
        // The time left is worked out anew after each interruption: with a limit of 5000 and 1200
        // ms spent, poll gets 3800. The unsigned difference stays right when the tick count wraps
        // past zero.
        uint32_t spent = TickCount32() - start;
        int r = ::poll(&p, 1, spent < limit ? static_cast<int>(limit - spent) : 0);
        if (r > 0) {
            // A reset or closed peer counts as ready: the transfer then reports it.
            if (p.revents & POLLNVAL) return wrError;
            return wrReady;
        }
        if (r == 0) return wrTimeout;
        if (errno != EINTR) return wrError;
    }
}

TTcpSocket::TWaitResult TTcpSocket::WaitWritable(int timeoutMs) { return Wait(POLLOUT, timeoutMs); }

TTcpSocket::TWaitResult TTcpSocket::WaitReadable(int timeoutMs) { return Wait(POLLIN, timeoutMs); }

int TTcpSocket::Send(const char* data, int n) {
    if (fd_ < 0 || n < 0) return -1;
    for (;;) {
        ssize_t r = ::send(fd_, data, static_cast<size_t>(n), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0) return static_cast<int>(r);
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

int TTcpSocket::Receive(char* data, int n) {
    // A request for no bytes is refused, since a result of 0 has to mean that the peer closed.
    if (fd_ < 0 || n <= 0) return -1;
    for (;;) {
        ssize_t r = ::recv(fd_, data, static_cast<size_t>(n), MSG_DONTWAIT);
        if (r >= 0) return static_cast<int>(r);
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? -2 : -1;
    }
}

void TTcpSocket::Shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

bool TTcpSocket::Close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    // The field is cleared before the close, so a second Close, or the destructor, cannot close a
    // descriptor number the system has since given to something else.
    fd_ = -1;
    return ::close(fd) == 0;
}
