// The card hand-off: a client on the socket receives the strings code unit for code unit (Japanese text
// included) and the socket lies in a folder only the user may enter; a program that cannot start (a
// command line is never given to a shell) frees the strings; without a client nothing is written and the
// thread still waits for the program; a failed write stops the hand-off; the card window ends the programs
// of hand-offs still running when it goes, and a finished hand-off leaves its list.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "cards/CardDlg.h"
#include "cards/NewCardTh.h"
#include "rtl/CodePage.h"

namespace {

using Clock = std::chrono::steady_clock;

// A runtime folder of the test's own (0700, as the session's is), removed afterwards.
class HandOff : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved_ = old ? old : "";
        hadOld_ = old != nullptr;
        char tmpl[] = "/tmp/qvcard-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        for (const std::string& f : files_) unlink(f.c_str());
        unlink((dir_ + "/qvcard.lock").c_str());
        rmdir(dir_.c_str());
        if (hadOld_) setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }

    // An executable script in the test folder that runs body (the kernel starts it, not a shell of ours).
    std::u16string Script(const std::string& name, const std::string& body) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0700);
        files_.push_back(path);
        return Utf8ToUtf16(path);
    }

    // Connects to the hand-off's socket, trying for up to 5 seconds; -1 when it never listened.
    static int Connect() {
        std::string error;
        const std::string path = TNewCardTh::SocketPath(error);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        for (int i = 0; i < 500; ++i) {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    static bool ReadAll(int fd, void* data, size_t size) {
        char* p = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t n = read(fd, p, size);
            if (n <= 0) return false;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    static std::unique_ptr<TStringList> Lines(std::initializer_list<AnsiString> items) {
        auto list = std::make_unique<TStringList>();
        for (const AnsiString& s : items) list->Add(s);
        return list;
    }

    std::string dir_;
    std::string saved_;
    bool hadOld_ = false;
    std::vector<std::string> files_;
};

}  // namespace

TEST_F(HandOff, AClientReceivesTheStringsCodeUnitForCodeUnitInAPrivateFolder) {
    TNewCardTh th(true);
    th.CommandLine = Script("ends.sh", "exit 0");
    th.Strings = Lines({"CARD-1", "佐藤 一郎　売上（３月）", ""});
    bool done = false;
    th.OnDone = [&done](TNewCardTh*) { done = true; };
    th.Start();

    const int fd = Connect();
    ASSERT_GE(fd, 0);
    std::string error;
    const std::string path = TNewCardTh::SocketPath(error);
    struct stat folder {};
    ASSERT_EQ(stat(dir_.c_str(), &folder), 0);
    EXPECT_EQ(path, dir_ + "/qvcard");
    EXPECT_EQ(folder.st_uid, getuid());
    EXPECT_EQ(folder.st_mode & 077, 0u);  // only the user may enter

    int32_t count = 0;
    ASSERT_TRUE(ReadAll(fd, &count, sizeof count));
    ASSERT_EQ(count, 3);
    const std::u16string expected[3] = {u"CARD-1", u"佐藤 一郎　売上（３月）", u""};
    for (const std::u16string& want : expected) {
        int32_t length = -1;
        ASSERT_TRUE(ReadAll(fd, &length, sizeof length));
        ASSERT_EQ(length, static_cast<int32_t>(want.size()));
        std::u16string got(static_cast<size_t>(length), u'\0');
        ASSERT_TRUE(ReadAll(fd, got.data(), got.size() * 2));
        EXPECT_EQ(got, want);
    }
    char more;
    EXPECT_EQ(read(fd, &more, 1), 0);  // the hand-off closed the socket after the last string
    close(fd);
    th.WaitFor();
    EXPECT_TRUE(done);
    EXPECT_EQ(th.Written, 3);
    EXPECT_TRUE(th.Error.empty()) << th.Error;
    EXPECT_EQ(th.Strings, nullptr);
    EXPECT_NE(access(path.c_str(), F_OK), 0);  // the socket file is gone
}

TEST_F(HandOff, AProgramThatCannotStartFreesTheStringsAndNoShellReadsTheCommandLine) {
    const std::string marker = dir_ + "/marker";
    files_.push_back(marker);
    TNewCardTh th(true);
    th.CommandLine = Utf8ToUtf16("/bin/true; touch " + marker);
    th.Strings = Lines({"a"});
    bool done = false;
    th.OnDone = [&done](TNewCardTh*) { done = true; };
    const auto start = Clock::now();
    th.Start();
    th.WaitFor();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));  // no wait for a client
    EXPECT_TRUE(done);
    EXPECT_FALSE(th.ProcessStarted());
    EXPECT_EQ(th.Strings, nullptr);
    EXPECT_NE(th.Error.find("/bin/true; touch"), std::string::npos) << th.Error;
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
    std::string error;
    EXPECT_NE(access(TNewCardTh::SocketPath(error).c_str(), F_OK), 0);
}

TEST_F(HandOff, WithoutAClientNothingIsWrittenAndTheThreadStillWaitsForTheProgram) {
    TNewCardTh th(true);
    th.ClientWaitMs = 200;
    th.CommandLine = Script("slow.sh", "sleep 1");
    th.Strings = Lines({"x"});
    const auto start = Clock::now();
    th.Start();
    th.WaitFor();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));  // the program's second, not the 200 ms
    EXPECT_EQ(th.Written, 0);
    EXPECT_EQ(th.Strings, nullptr);
    EXPECT_TRUE(th.Error.empty()) << th.Error;
}

TEST_F(HandOff, AFailedWriteStopsTheHandOff) {
    TNewCardTh th(true);
    th.CommandLine = Script("ends2.sh", "exit 0");
    const AnsiString big(std::string(400000, 'x'));
    th.Strings = Lines({big, big, big});
    th.Start();
    const int fd = Connect();
    ASSERT_GE(fd, 0);
    int32_t count = 0;
    ASSERT_TRUE(ReadAll(fd, &count, sizeof count));
    EXPECT_EQ(count, 3);
    close(fd);  // the client goes after the count
    th.WaitFor();
    EXPECT_LT(th.Written, 3);
    EXPECT_FALSE(th.Error.empty());
}

TEST_F(HandOff, TheCardWindowEndsTheProgramsOfHandOffsStillListed) {
    auto card = std::make_unique<TCardDlg>();
    TCardDlg* dlg = card.get();

    // One hand-off ends by itself: it leaves the list and is freed later.
    auto quick = std::make_unique<TNewCardTh>(true);
    TNewCardTh* q = quick.get();
    q->ClientWaitMs = 50;
    q->CommandLine = Script("quick.sh", "exit 0");
    q->Strings = Lines({"q"});
    q->OnDone = [dlg](TNewCardTh* t) { dlg->NewCardThDone(t); };
    dlg->HandOffThreads.push_back(std::move(quick));
    q->Start();
    q->WaitFor();
    EXPECT_TRUE(dlg->HandOffThreads.empty());
    QCoreApplication::sendPostedEvents();

    // One whose program runs on (and whose client never comes) is ended with the window.
    auto slow = std::make_unique<TNewCardTh>(true);
    TNewCardTh* s = slow.get();
    s->CommandLine = Script("long.sh", "exec sleep 60");
    s->Strings = Lines({"s"});
    bool told = false;
    s->OnDone = [&told](TNewCardTh*) { told = true; };
    dlg->HandOffThreads.push_back(std::move(slow));
    s->Start();
    for (int i = 0; i < 500 && !s->ProcessStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(s->ProcessStarted());
    const pid_t pid = s->Process.Pid();
    const auto start = Clock::now();
    card.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));  // neither the client wait nor the 60 s
    EXPECT_FALSE(told);                                           // its completion handler was detached
    EXPECT_NE(kill(pid, 0), 0);                                   // ended and reaped
}
