// The private runtime folder and the local socket: a runtime folder others may enter is not used (a folder
// of the user's own under /tmp, 0700, is); a socket file left by an ended program is replaced, one that
// a server holds (its lock taken) and a file of another kind are refused; the socket file goes with the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "rtl/LocalSocket.h"

namespace {

class RuntimeDir : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadOld_ = old != nullptr;
        saved_ = old ? old : "";
        char tmpl[] = "/tmp/localsocket-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        for (const char* name : {"/s", "/s.lock", "/f", "/f.lock"}) unlink((dir_ + name).c_str());
        rmdir(dir_.c_str());
        if (hadOld_) setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    std::string dir_, saved_;
    bool hadOld_ = false;
};

}  // namespace

TEST_F(RuntimeDir, AFolderOthersMayEnterIsNotUsed) {
    std::string dir, error;
    const std::string own = "/tmp/talvenor-" + std::to_string(getuid());
    const bool ownExisted = access(own.c_str(), F_OK) == 0;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    ASSERT_TRUE(PrivateRuntimeDir(dir, error)) << error;
    EXPECT_EQ(dir, dir_);

    chmod(dir_.c_str(), 0755);
    ASSERT_TRUE(PrivateRuntimeDir(dir, error)) << error;
    EXPECT_EQ(dir, "/tmp/talvenor-" + std::to_string(getuid()));
    struct stat st {};
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & 077, 0u);

    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(PrivateRuntimeDir(dir, error)) << error;
    EXPECT_EQ(dir, own);
    if (!ownExisted) rmdir(own.c_str());
}

TEST_F(RuntimeDir, LeftOverSocketsAreReplacedHeldOnesAndOtherFilesRefused) {
    const std::string path = dir_ + "/s";
    {
        // A socket whose program ended: its file stays behind.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    TLocalServer server;
    ASSERT_TRUE(server.Listen(path)) << server.Error();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);

    TLocalServer second;
    EXPECT_FALSE(second.Listen(path));
    EXPECT_NE(second.Error().find("in use"), std::string::npos) << second.Error();
    EXPECT_EQ(server.Accept(50), -1);  // no client: the time-out
    server.Close();
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    const std::string file = dir_ + "/f";
    std::ofstream(file) << "keep";
    TLocalServer third;
    EXPECT_FALSE(third.Listen(file));
    std::ifstream in(file);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
}
