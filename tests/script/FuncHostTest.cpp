/*
 * Checks the host name lookup and its cache without touching the network. The fixture puts a
 * counting fake in place of the resolver and makes a new cache for each test, so the counter tells
 * whether an answer came from the cache or from a question. One test outside the fixture calls the
 * system resolver directly.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "FuncTestUtil.h"
#include "script/functions/FuncHost.h"

namespace {
// The resolver is a plain function without state of its own, so its count lives here and SetUp
// must reset it.
int g_asked = 0;

// Knows 10.0.0.1 only; counts the questions.
bool FakeResolver(uint32_t address, AnsiString& name) {
    ++g_asked;
    if (address != inet_addr("10.0.0.1")) return false;
    name = "alpha.example";
    return true;
}

class FuncHost : public ::testing::Test {
protected:
    void SetUp() override {
        g_asked = 0;
        TQvFuncHost::SetResolver(&FakeResolver);
        TQvFuncHost::MakeHostNameCache();
    }
    void TearDown() override {
        // The resolver and the cache are shared by all tests, so both are undone here; the
        // bounded-cache test has already deleted the cache by then.
        TQvFuncHost::DeleteHostNameCache();
        TQvFuncHost::SetResolver(nullptr);
    }
};
}  // namespace

TEST_F(FuncHost, ResolvesOnceAndRemembers) {
    EXPECT_EQ(Call(TQvFuncHost::FuncHost, {"10.0.0.1"}), "alpha.example");
    EXPECT_EQ(Call(TQvFuncHost::FuncHost, {"10.0.0.1", "x"}), "alpha.example");
    EXPECT_EQ(g_asked, 1);
    EXPECT_EQ(Call(TQvFuncHost::FuncHost, {}), "");
}

TEST_F(FuncHost, FallbackIsRememberedLikeAName) {
    EXPECT_EQ(Call(TQvFuncHost::FuncHost, {"10.0.0.2", "unknown"}), "unknown");
    EXPECT_EQ(Call(TQvFuncHost::FuncHost, {"10.0.0.2", "other"}), "unknown");
    EXPECT_EQ(Call(TQvFuncHost::FuncHost, {"10.0.0.3"}), "");
    // Texts that are no addresses share the entry of 255.255.255.255.
    EXPECT_EQ(Call(TQvFuncHost::FuncHost, {"not an address", "n/a"}), "n/a");
    EXPECT_EQ(Call(TQvFuncHost::FuncHost, {"bogus"}), "n/a");
    EXPECT_EQ(g_asked, 3);
}

TEST_F(FuncHost, CacheIsBoundedAndOptional) {
    for (int i = 0; i <= TQvFuncHost::MaxCachedHosts; ++i) {
        AnsiString a;
        a.sprintf("10.1.%d.%d", i / 250, i % 250);
        TStringList l;
        l.Add(a);
        TQvFuncHost::FuncHost(&l);
    }
    EXPECT_EQ(TQvFuncHost::HostNameCacheCount(), TQvFuncHost::MaxCachedHosts);
    int asked = g_asked;
    Call(TQvFuncHost::FuncHost, {"10.1.0.1"});  // still remembered
    EXPECT_EQ(g_asked, asked);
    Call(TQvFuncHost::FuncHost, {"10.1.0.0"});  // the oldest went
    EXPECT_EQ(g_asked, asked + 1);
    TQvFuncHost::DeleteHostNameCache();
    g_asked = 0;
    Call(TQvFuncHost::FuncHost, {"10.0.0.1"});
    Call(TQvFuncHost::FuncHost, {"10.0.0.1"});
    EXPECT_EQ(g_asked, 2);  // without a cache every call asks
}

TEST(FuncHostSystem, LoopbackThroughTheSystemResolver) {
    AnsiString name;
    if (!TQvFuncHost::SystemResolver(inet_addr("127.0.0.1"), name)) GTEST_SKIP() << "no name for 127.0.0.1";
    EXPECT_FALSE(name.IsEmpty());
}
