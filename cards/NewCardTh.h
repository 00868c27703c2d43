// TNewCardTh: a worker that starts another program and hands it a list of strings over a local socket. It
// listens on the socket "qvcard" in the user's private runtime folder (PrivateRuntimeDir: reachable by
// this user only), starts the program from an argument vector without a shell, waits up to 10 seconds for
// the program to connect, writes a 4-byte count and then per string its length in UTF-16 code units and
// the code units (all in machine byte order), closes the socket and waits for the program to end. The card
// window lists such threads and ends their programs when it goes.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "rtl/ChildProcess.h"
#include "rtl/StringList.h"
#include "rtl/Thread.h"
#include "rtl/UnicodeString.h"

class TNewCardTh : public TThread {
public:
    // Started at once unless createSuspended (then Start runs it).
    explicit TNewCardTh(bool createSuspended);
    // Ends the program when it still runs and waits for the thread.
    ~TNewCardTh() override;

    // The path of the socket the hand-off listens on: "qvcard" in the private runtime folder; empty, with
    // the reason in error, when no folder is safe.
    static std::string SocketPath(std::string& error);

    // Ends the program (when it runs) and keeps one not yet started from starting.
    void EndProcess();
    bool ProcessStarted() const { return Process.Pid() > 0; }

    // The program to start (its path; no arguments, no shell).
    UnicodeString CommandLine;
    // The strings to hand over, owned; null: nothing to do.
    std::unique_ptr<TStringList> Strings;
    // The started program; not running until started.
    TChildProcess Process;
    // Run on the main thread when the hand-off ended (null: nothing); the card window's NewCardThDone.
    std::function<void(TNewCardTh*)> OnDone;
    // What failed, empty when nothing did; the number of strings written.
    std::string Error;
    int Written = 0;
    // How long the program has to connect, in milliseconds.
    unsigned ClientWaitMs = 10000;

protected:
    void Execute() override;

private:
    // Writes the count and the strings; stops at the first failed write.
    void HandOver(int fd);

    std::mutex startMutex_;
    bool ended_ = false;  // EndProcess ran: no program starts any more
};
