// The platform's socket library as the remote record client needs it: start-up and clean-up of the library,
// the local computer's name, resolving a host and a port, and one IPv4 TCP connection whose every wait has a
// limit. POSIX sockets stand behind it; nothing here raises SIGPIPE or blocks without a time limit.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

// Starts the process's socket library (the main window does this once, at start-up). Starts are counted:
// the library stays started until as many clean-ups have run.
void SocketStartup();
void SocketCleanup();
// True while the library is started.
bool SocketStarted();

// The local computer's name; empty when it cannot be read.
AnsiString SocketHostName();
// The IPv4 address (network byte order) of host: a dotted address as it stands, else the name resolved.
// False when unresolved. Only names of letters, digits, '.', '-' and '_' (at most 253 bytes) reach the
// resolver; anything else, the empty name included, is refused.
bool SocketResolveHost(const AnsiString& host, uint32_t& address);
// The TCP port (host byte order) of port: a decimal number from 1 to 65535, else a service name of the
// "tcp" protocol (letters, digits, '-' and '_'). False when neither.
bool SocketResolvePort(const AnsiString& port, uint16_t& number);

// One IPv4 stream connection. Owns its descriptor: closing it, or destroying the object, ends the connection.
class TTcpSocket {
public:
    enum TWaitResult { wrReady, wrTimeout, wrError };

    TTcpSocket() = default;
    // Takes over a connected descriptor (a server's accepted connection).
    explicit TTcpSocket(int descriptor) : fd_(descriptor) {}
    ~TTcpSocket() { Close(); }
    TTcpSocket(const TTcpSocket&) = delete;
    TTcpSocket& operator=(const TTcpSocket&) = delete;

    // Creates the socket, with linger on at time 0 so that closing resets the connection at once. False on
    // failure. Requires: not open.
    bool Create();
    // Connects to address (network byte order) and port (host byte order), waiting at most timeoutMs; false
    // on refusal, failure or time-out. Requires: Create succeeded.
    bool Connect(uint32_t address, uint16_t port, int timeoutMs);
    // Waits at most timeoutMs until bytes can be sent, or received (or the peer has closed).
    TWaitResult WaitWritable(int timeoutMs);
    TWaitResult WaitReadable(int timeoutMs);
    // Sends what the connection takes now without waiting: the number of bytes sent, 0 when it takes none
    // yet, -1 on failure (a closed or reset connection among them).
    int Send(const char* data, int n);
    // Receives what has arrived without waiting: the number of bytes, 0 when the peer has closed, -1 on
    // failure; -2 when nothing has arrived yet.
    int Receive(char* data, int n);
    // Shuts the connection down in both directions.
    void Shutdown();
    // Closes the descriptor; true unless closing fails. A closed socket stays closed.
    bool Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    TWaitResult Wait(short events, int timeoutMs);

    int fd_ = -1;
};
