// sendmail against a local SMTP server (python3-aiosmtpd, started by the test on 127.0.0.1): one message
// to every recipient with the Japanese subject and body intact, no login without TLS, and the refusals
// that keep values from becoming commands or headers.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RuleFolderTestUtil.h"
#include "folders/binding/RuleMacro.h"
#include "folders/binding/SmtpMail.h"
#include "rtl/CodePage.h"
#include "rtl/Tick.h"
#include "tests/recfile/OxTestUtil.h"

namespace {

// Each message received becomes a file m<n>: its recipients, then its decoded subject and body (UTF-8).
const char* const kServer = R"PY(
import email, email.header, os, signal, sys
from aiosmtpd.controller import Controller
port, outdir, ready = int(sys.argv[1]), sys.argv[2], sys.argv[3]
class Handler:
    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content)
        subject = str(email.header.make_header(email.header.decode_header(msg["Subject"])))
        body = msg.get_payload(decode=True).decode(msg.get_content_charset())
        n = len(os.listdir(outdir))
        with open(os.path.join(outdir, "m%d" % n), "w", encoding="utf-8") as f:
            f.write("RCPT:" + ",".join(envelope.rcpt_tos) + "\n")
            f.write("SUBJECT:" + subject + "\n")
            f.write("TYPE:" + msg["Content-Type"] + "|" + msg["Content-Transfer-Encoding"] + "\n")
            f.write("BODY:" + body)
        return "250 OK"
controller = Controller(Handler(), hostname="127.0.0.1", port=port)
controller.start()
open(ready, "w").close()
signal.sigwait([signal.SIGTERM])
controller.stop()
)PY";

// Binding with port 0 lets the system choose an unused port, which getsockname reads back. That
// must happen before close, and close must happen before the server can bind the same port.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

// A file that cannot be opened gives an empty string, so a later find fails and no error is raised
// here.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own server process, port and inbox, so message counts start at zero every
// time.
class SendMail : public ::testing::Test {
protected:
    void SetUp() override {
        // Debian's python3-aiosmtpd belongs to the system's interpreter, not to one earlier on the PATH.
        if (std::system("/usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null") != 0)
            GTEST_SKIP() << "python3-aiosmtpd missing";
        port = FreePort();
        const std::string script = dir.File("server.py"), ready = dir.File("ready");
        outdir = dir.File("inbox");
        // The inbox must exist before any mail arrives, because the handler lists it to number the
        // next file.
        mkdir(outdir.c_str(), 0700);
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the child runs it.
        std::ofstream(script) << kServer;
        const std::string portText = std::to_string(port);
        server = fork();
        if (server == 0) {
            // The signal mask survives execl. A SIGTERM that arrives before the script reaches
            // sigwait therefore stays pending instead of killing it.
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGTERM);
            sigprocmask(SIG_BLOCK, &set, nullptr);  // the server waits for it with sigwait
            execl("/usr/bin/python3", "python3", script.c_str(), portText.c_str(), outdir.c_str(), ready.c_str(), nullptr);
            // Reached only when execl fails. _exit ends the child without running the test
            // program's exit handlers or flushing its copied buffers.
            _exit(127);
        }
        // Waits up to 1000 times 10 ms, about ten seconds. The script creates the ready file only
        // after its controller has started.
        for (int i = 0; i < 1000 && access(ready.c_str(), F_OK) != 0; ++i) SleepMs(10);
        ASSERT_EQ(access(ready.c_str(), F_OK), 0) << "the SMTP server did not start";
    }
    void TearDown() override {
        // The id is still -1 when SetUp skipped or fork failed, and kill with -1 would signal
        // every process the user may signal. After a failed start the child is still stopped here.
        if (server > 0) {
            kill(server, SIGTERM);
            // Reaps the child, so the server has ended before the fixture's directory member is
            // destroyed.
            waitpid(server, nullptr, 0);
        }
    }
    // sendmail with the arguments, through a folder's script function table.
    AnsiString Call(std::initializer_list<AnsiString> values) {
        // Positions carry the meaning: server, sender, recipients, subject, body, port, then
        // optionally user and password. An empty answer means success.
        TStringList args;
        for (const AnsiString& v : values) args.Add(v);
        return folder.QvFuncSendMail(nullptr, &args);
    }
    // Counts m0, m1 and so on up to the first gap. The handler closes its file before it answers
    // 250, so no waiting is needed once the sender has that reply.
    int Received() {
        int n = 0;
        while (access((outdir + "/m" + std::to_string(n)).c_str(), F_OK) == 0) ++n;
        return n;
    }

    oxtest::TempDir dir;
    std::string outdir;
    int port = 0;
    pid_t server = -1;
    FakeTableFolder folder{nullptr, "t"};
};

}  // namespace

TEST_F(SendMail, OneMessageReachesEveryRecipientWithItsJapaneseTexts) {
    const AnsiString portText = AnsiString(std::to_string(port).c_str());
    EXPECT_EQ(Call({"127.0.0.1", "差出人 <from@example.jp>", "a@example.jp, 山田 <b@example.jp>", "月次の報告",
                    "本文の一行目\r\n二行目①", portText}),
              "");
    // Two recipients must still give one message. A fatal check is used because the rest reads m0.
    ASSERT_EQ(Received(), 1);
    const std::string mail = Read(outdir + "/m0");
    EXPECT_NE(mail.find("RCPT:a@example.jp,b@example.jp\n"), std::string::npos) << mail;
    // The server writes UTF-8, so the expected text is converted from code page 932 before
    // comparing.
    EXPECT_NE(mail.find("SUBJECT:" + Cp932ToUtf8("月次の報告") + "\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("TYPE:text/plain; charset=ISO-2022-JP|base64\n"), std::string::npos) << mail;
    // A character ISO-2022-JP cannot hold becomes "?"; the rest stays.
    EXPECT_NE(mail.find("BODY:" + Cp932ToUtf8("本文の一行目\r\n二行目?")), std::string::npos) << mail;
}

TEST_F(SendMail, ALoginIsNeverSentWithoutTls) {
    const AnsiString portText = AnsiString(std::to_string(port).c_str());
    const AnsiString answer = Call({"127.0.0.1", "from@example.jp", "a@example.jp", "件名", "本文", portText,
                                    "user", "secret"});
    // Only a non-empty answer is required, not its wording. The zero count below shows that the
    // mail is not sent without the login instead.
    EXPECT_NE(answer, "");
    EXPECT_EQ(Received(), 0);
}

TEST_F(SendMail, ValuesThatCouldBecomeCommandsAreRefused) {
    const AnsiString portText = AnsiString(std::to_string(port).c_str());
    // Four values leave out the body, which is too few.
    EXPECT_EQ(Call({"127.0.0.1", "from@example.jp", "a@example.jp", "件名"}), "Wrong parameter");
    // A line break ends an SMTP command, so the text after it would be read as a second RCPT.
    EXPECT_EQ(Call({"127.0.0.1", "from@example.jp", "a@example.jp\r\nRCPT TO:<x@evil>", "s", "b", portText}),
              "Invalid recipient address");
    EXPECT_EQ(Call({"127.0.0.1", "from@example.jp", "a@example.jp", "件名\r\nBcc: x@evil", "b", portText}),
              "Invalid subject");
    // A lone line feed is enough for refusal, without a carriage return.
    EXPECT_EQ(Call({"127.0.0.1", "from@example.jp\n", "a@example.jp", "s", "b", portText}),
              "Invalid sender address");
    EXPECT_EQ(Call({"127.0.0.1/x", "from@example.jp", "a@example.jp", "s", "b", portText}), "Invalid server name");
    // Checked once after all five calls, so none of them may have delivered anything.
    EXPECT_EQ(Received(), 0);
}
