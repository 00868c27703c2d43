// The loopback test server: a listening socket on 127.0.0.1 and one thread per connection, each polling in
// short slices so that the server stops promptly.
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "recfile/values/CommaText.h"
#include "rtl/Socket.h"
#include "rtl/StringList.h"

namespace remotetest {

namespace {
// Longest stay in one poll before a loop looks at stop_ again, so an idle thread ends within about
// 20 ms of the destructor setting it.
constexpr int kSliceMs = 20;

// Sends all of bytes within a few seconds; false when the client is gone.
bool SendAll(TTcpSocket& socket, const char* data, size_t n) {
    for (size_t sent = 0; sent < n;) {
        // The five seconds cover one wait, not the whole call: a partial send starts them afresh,
        // and a send of 0 bytes goes round again.
        if (socket.WaitWritable(5000) != TTcpSocket::wrReady) return false;
        int r = socket.Send(data + sent, static_cast<int>(n - sent));
        if (r < 0) return false;
        sent += static_cast<size_t>(r);
    }
    return true;
}
}  // namespace

TLoopbackServer::TLoopbackServer(THandler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = 0;
    socklen_t len = sizeof at;
    // Port 0 lets the system pick a free port, and getsockname reads the choice back into at. When
    // a step fails, listener_ ends as -1 and no thread starts, which the destructor allows for.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
        ADD_FAILURE() << "no listening socket on 127.0.0.1";
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(at.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

TLoopbackServer::~TLoopbackServer() {
    // The acceptor is joined first, since it alone adds to sessions_. The session threads are then
    // joined without the lock, because Serve takes mutex_ to record a request and the two would
    // wait for each other. listener_ closes last, as the acceptor polls it.
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> sessions;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sessions.swap(sessions_);
    }
    for (std::thread& t : sessions) t.join();
    if (listener_ >= 0) ::close(listener_);
}

AnsiString TLoopbackServer::Name(const std::string& path) const {
    return AnsiString("//127.0.0.1:" + std::to_string(port_) + "/" + path);
}

std::vector<std::string> TLoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::string> TLoopbackServer::Operations() const {
    std::vector<std::string> out;
    for (const std::string& request : Requests()) {
        TStringList items;
        CommaText2List(AnsiString(request), items);
        // A request without items still gives an entry, so the indexes match those of Requests().
        out.push_back(items.Count() > 0 ? items[0].str() : std::string());
    }
    return out;
}

void TLoopbackServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

bool TLoopbackServer::WaitFor(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // done() is tested before the clock, so it runs at least once, and once more after a sleep
    // that passes the deadline.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void TLoopbackServer::AcceptLoop() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) <= 0) continue;
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++accepted_;
        std::lock_guard<std::mutex> lock(mutex_);
        sessions_.emplace_back([this, fd] { Serve(fd); });
    }
}

void TLoopbackServer::Serve(int descriptor) {
    TTcpSocket socket(descriptor);
    std::string pending;
    char buf[4096];
    while (!stop_) {
        if (socket.WaitReadable(kSliceMs) != TTcpSocket::wrReady) continue;
        int n = socket.Receive(buf, sizeof buf);
        if (n == -2) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        // One receive may bring several requests or part of one. Complete ones are answered in
        // order; the rest waits in pending for more bytes.
        for (size_t end; (end = pending.find('\0')) != std::string::npos;) {
            std::string request = pending.substr(0, end);
            pending.erase(0, end + 1);
            {
                // Recorded before the handler runs, so a client that holds its answer finds the
                // request in Requests().
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            TAnswer answer = handler_(request);
            // silent takes precedence over close.
            if (answer.silent) continue;
            std::string out = answer.bytes;
            if (answer.nul) out.push_back('\0');
            // With piece 1 the answer "OK" and its NUL go out as three sends; with 0 the whole
            // reply is one step. An empty reply makes step 0, but then the loop does not run.
            size_t step = answer.piece > 0 ? static_cast<size_t>(answer.piece) : out.size();
            bool ok = true;
            for (size_t at = 0; ok && at < out.size(); at += step) {
                ok = SendAll(socket, out.data() + at, std::min(step, out.size() - at));
                // A pause lets each piece arrive on its own.
                if (answer.piece > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!ok || answer.close) {
                socket.Close();
                ++closed_;
                return;
            }
        }
    }
    ++closed_;
}

}  // namespace remotetest
