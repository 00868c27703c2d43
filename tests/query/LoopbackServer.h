// A small TCP server for the remote-client tests, on 127.0.0.1 only, at a port of the system's choosing. Each
// connection runs on a thread of its own; every request (the bytes up to a NUL) goes to a handler whose answer
// says what to send back and how: whole, in pieces, without the NUL, not at all, or by closing. Every wait
// of the server is bounded, and it stops by itself when destroyed.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rtl/AnsiString.h"

namespace remotetest {

class TLoopbackServer {
public:
    struct TAnswer {
        std::string bytes;   // the reply without its NUL
        bool nul = true;     // append the NUL that ends a reply
        int piece = 0;       // > 0: send in pieces of this many bytes, each on its own
        bool close = false;  // close the connection after sending bytes
        bool silent = false; // send nothing, keep the connection
    };
    // Called on the connection's thread with the request's bytes (without its NUL).
    using THandler = std::function<TAnswer(const std::string& request)>;

    explicit TLoopbackServer(THandler handler);
    ~TLoopbackServer();
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    int Port() const { return port_; }
    // The remote table name of path on this server: "//127.0.0.1:port/path".
    AnsiString Name(const std::string& path) const;
    // Connections accepted so far, and those the client has closed since.
    int Accepted() const { return accepted_; }
    int Closed() const { return closed_; }
    // The requests received so far, as bytes.
    std::vector<std::string> Requests() const;
    // Item 0 of each request received so far.
    std::vector<std::string> Operations() const;
    void ClearRequests();
    // Waits up to ms milliseconds for done() to hold.
    static bool WaitFor(const std::function<bool()>& done, int ms = 3000);

private:
    void AcceptLoop();
    void Serve(int descriptor);

    THandler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::atomic<int> closed_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;          // guards the two members below
    std::vector<std::thread> sessions_;
    std::vector<std::string> requests_;
};

}  // namespace remotetest
