// Password hashes: the salted slow form, the earlier SHA-1 form, the empty and never-set passwords, stored
// texts of no known form, random passwords, and reading a password line.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "users/PasswordHash.h"
#include "users/PasswordInput.h"

namespace {

class PasswordHash : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetPasswordHashIterations();
        SetPasswordHashIterations(1000);
    }
    void TearDown() override { SetPasswordHashIterations(saved); }
    int saved = 0;
};

}  // namespace

TEST_F(PasswordHash, SaltedHashMatchesOnlyItsPassword) {
    const AnsiString a = MakePasswordHash("秘密pw"), b = MakePasswordHash("秘密pw");
    ASSERT_FALSE(a.IsEmpty());
    EXPECT_NE(a, b);  // a salt of its own each time
    EXPECT_EQ(a.Pos("PBKDF2-SHA256:1000:"), 1) << a.c_str();
    EXPECT_EQ(a.Pos("秘密"), 0);
    EXPECT_EQ(MatchPassword(a, "taro", "秘密pw"), TPasswordMatch::Accepted);
    EXPECT_EQ(MatchPassword(a, "renamed", "秘密pw"), TPasswordMatch::Accepted);  // the name is not part of it
    EXPECT_EQ(MatchPassword(b, "taro", "秘密pw"), TPasswordMatch::Accepted);
    for (const char* wrong : {"", "秘密", "秘密pw ", "秘密PW"})
        EXPECT_EQ(MatchPassword(a, "taro", wrong), TPasswordMatch::Refused) << wrong;
    // A hash keeps its own iteration count when the setting changes; one weaker than the setting still
    // matches, to be replaced by a hash of the setting's count.
    SetPasswordHashIterations(2000);
    EXPECT_EQ(MatchPassword(a, "taro", "秘密pw"), TPasswordMatch::Legacy);
    EXPECT_EQ(MatchPassword(a, "taro", "秘密"), TPasswordMatch::Refused);
    EXPECT_EQ(MakePasswordHash("x").Pos("PBKDF2-SHA256:2000:"), 1);
    SetPasswordHashIterations(1000);
    EXPECT_EQ(MatchPassword(a, "taro", "秘密pw"), TPasswordMatch::Accepted);
    // The setting stays within the sane range.
    SetPasswordHashIterations(50000000);
    EXPECT_EQ(GetPasswordHashIterations(), 10000000);
    SetPasswordHashIterations(1);
    EXPECT_EQ(GetPasswordHashIterations(), 1000);
}

TEST_F(PasswordHash, EarlierSha1FormMatchesOnceForItsName) {
    EXPECT_EQ(LegacyPasswordHash("taro", "secret"), "89406E9F9849B13DB72759CFAF9C0A5DB7773E73");
    EXPECT_EQ(LegacyPasswordHash("太郎", "pw"), "FDA93720ACAB3C7D7FB15CDF8682F1E28117D1AE");
    EXPECT_EQ(MatchPassword("89406E9F9849B13DB72759CFAF9C0A5DB7773E73", "taro", "secret"), TPasswordMatch::Legacy);
    EXPECT_EQ(MatchPassword("89406E9F9849B13DB72759CFAF9C0A5DB7773E73", "taro", "secreT"), TPasswordMatch::Refused);
    // Made with the old name: a user renamed without his password no longer matches.
    EXPECT_EQ(MatchPassword("89406E9F9849B13DB72759CFAF9C0A5DB7773E73", "jiro", "secret"), TPasswordMatch::Refused);
}

TEST_F(PasswordHash, EmptyNeverSetAndUnknownStoredTexts) {
    EXPECT_EQ(MatchPassword("", "taro", ""), TPasswordMatch::Accepted);
    EXPECT_EQ(MatchPassword("", "taro", "anything"), TPasswordMatch::Refused);
    const AnsiString good = MakePasswordHash("pw");
    const std::string g = good.str();
    const std::string salt = g.substr(19, 32), key = g.substr(52);
    const std::string refused[] = {
        PasswordNeverSet,
        "89406e9f9849b13db72759cfaf9c0a5db7773e73",            // not the upper-case form
        "89406E9F9849B13DB72759CFAF9C0A5DB7773E7",             // 39 digits
        "PBKDF2-SHA256:1000:" + salt,                          // cut short
        "PBKDF2-SHA256:0:" + salt + ":" + key,                 // no iterations
        "PBKDF2-SHA256:999999999:" + salt + ":" + key,         // beyond the limit: damage, never a stall
        "PBKDF2-SHA256:10000001:" + salt + ":" + key,
        "PBKDF2-SHA256:1000x:" + salt + ":" + key,
        "PBKDF2-SHA1:1000:" + salt + ":" + key,
        "PBKDF2-SHA256:1000:" + salt.substr(2) + ":" + key,
        "PBKDF2-SHA256:1000:" + salt + ":" + key + "00",
        "pw",
    };
    for (const std::string& stored : refused) {
        EXPECT_EQ(MatchPassword(stored.c_str(), "taro", ""), TPasswordMatch::Refused) << stored;
        EXPECT_EQ(MatchPassword(stored.c_str(), "taro", "pw"), TPasswordMatch::Refused) << stored;
    }
    EXPECT_EQ(MatchPassword(good, "taro", "pw"), TPasswordMatch::Accepted);
}

TEST_F(PasswordHash, RandomPasswordsDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const AnsiString p = MakeRandomPassword();
        ASSERT_EQ(p.Length(), 16);
        for (char c : p.str()) EXPECT_TRUE(std::string("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").find(c) != std::string::npos);
        seen.insert(p.str());
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(PasswordInput, ReadsOneLineWithoutItsEnd) {
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs("p@ss word\r\n\xE7\xA7\x98\xE5\xAF\x86\nlast", in);  // the second line is UTF-8 for 秘密
    std::rewind(in);
    AnsiString line;
    ASSERT_TRUE(ReadPasswordLine(in, line));
    EXPECT_EQ(line, "p@ss word");
    ASSERT_TRUE(ReadPasswordLine(in, line));
    EXPECT_EQ(line, "秘密");
    ASSERT_TRUE(ReadPasswordLine(in, line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(ReadPasswordLine(in, line));
    EXPECT_TRUE(line.IsEmpty());
    std::fclose(in);
}
