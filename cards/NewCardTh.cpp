// The card hand-off thread; see NewCardTh.h.
#include "cards/NewCardTh.h"

#include <cstdint>
#include <vector>

#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/LocalSocket.h"

TNewCardTh::TNewCardTh(bool createSuspended) {
    if (!createSuspended) Start();
}

TNewCardTh::~TNewCardTh() {
    // The base waits for Execute, which waits for the program: both are asked to end first, so that the
    // owner going never waits for a program that does not end.
    EndProcess();
    Terminate();
    WaitFor();
}

std::string TNewCardTh::SocketPath(std::string& error) {
    std::string dir;
    if (!PrivateRuntimeDir(dir, error)) return std::string();
    return dir + "/qvcard";
}

void TNewCardTh::EndProcess() {
    std::lock_guard<std::mutex> g(startMutex_);
    ended_ = true;
    Process.Kill();
}

void TNewCardTh::HandOver(int fd) {
    const int32_t count = Strings->Count();
    if (!WriteAll(fd, &count, sizeof count)) {
        Error = "the count could not be written";
        return;
    }
    for (int i = 0; i < Strings->Count(); ++i) {
        const UnicodeString text = Cp932ToUtf16(Strings->Strings(i));
        const int32_t length = static_cast<int32_t>(text.size());
        if (!WriteAll(fd, &length, sizeof length) ||
            !WriteAll(fd, text.data(), text.size() * sizeof(char16_t))) {
            Error = "string " + std::to_string(i + 1) + " could not be written";
            return;
        }
        ++Written;
    }
}

void TNewCardTh::Execute() {
    if (Strings) {
        TLocalServer server;
        const std::string path = SocketPath(Error);
        bool started = false;
        if (path.empty() || !server.Listen(path)) {
            // Without the socket the program could not get its strings: it is not started.
            if (Error.empty()) Error = server.Error();
        } else {
            std::lock_guard<std::mutex> g(startMutex_);
            if (!ended_) {
                started = Process.Start({Utf16ToUtf8(CommandLine)});
                if (!started) Error = Process.Error();
            }
        }
        if (started) {
            const int fd = server.Accept(ClientWaitMs, [this] { return Terminated(); });
            if (fd >= 0) HandOver(fd);
        }
        Strings.reset();
        server.Close();
        if (started) Process.Wait();
        if (!Error.empty()) PrintLog("card hand-off: %s", Error.c_str());
    }
    Synchronize([this] {
        if (OnDone) OnDone(this);
    });
}
