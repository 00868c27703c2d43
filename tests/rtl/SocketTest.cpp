// The socket library layer: start-up counting, and which hosts and ports it takes and which it refuses
// before any resolver sees them (no name here reaches a name server). Connections are tested with the remote
// client (tests/query).
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "rtl/Socket.h"

TEST(Socket, StartsAreCounted) {
    EXPECT_FALSE(SocketStarted());
    SocketStartup();
    SocketStartup();
    SocketCleanup();
    EXPECT_TRUE(SocketStarted());
    SocketCleanup();
    EXPECT_FALSE(SocketStarted());
    SocketCleanup();  // one too many changes nothing
    SocketStartup();
    EXPECT_TRUE(SocketStarted());
    SocketCleanup();
}

TEST(Socket, ResolvesHostsAndPorts) {
    uint32_t address = 0;
    ASSERT_TRUE(SocketResolveHost("127.0.0.1", address));
    EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
    for (const char* refused : {"", "bad host", "a;b", "x\ny", "表", "a%2e"})
        EXPECT_FALSE(SocketResolveHost(refused, address)) << refused;
    EXPECT_FALSE(SocketResolveHost(AnsiString(std::string(300, 'a')), address));

    uint16_t port = 0;
    ASSERT_TRUE(SocketResolvePort("4461", port));
    EXPECT_EQ(port, 4461);
    ASSERT_TRUE(SocketResolvePort("00080", port));
    EXPECT_EQ(port, 80);
    for (const char* refused : {"", "0", "65536", "99999999999", "-1", "no such", "a/b"})
        EXPECT_FALSE(SocketResolvePort(refused, port)) << refused;
}
