// The lexer: token kinds and texts, blanks and comments, strings, words and double-byte characters.
#include <gtest/gtest.h>

#include <vector>

#include "MacroTestUtil.h"

namespace {
// Exposes the token fields for the tests.
class LexProbe : public TQvStrMacro {
public:
    struct Token {
        int32_t kind;
        std::string text;
    };
    std::vector<Token> Tokens(const char* text) {
        std::vector<Token> r;
        LexStart(text);
        while (TokenKind != LexEnd) {
            r.push_back({TokenKind, TokenText.str()});
            LexNext();
        }
        return r;
    }
};

int32_t FirstKind(const char* text) {
    LexProbe p;
    auto t = p.Tokens(text);
    return t.empty() ? LexEnd : t[0].kind;
}

std::string FirstText(const char* text) {
    LexProbe p;
    auto t = p.Tokens(text);
    return t.empty() ? std::string() : t[0].text;
}
}  // namespace

TEST(MacroLexer, WordKinds) {
    struct Case {
        const char* text;
        int32_t kind;
    } cases[] = {
        {"12", LexNumber},   {"3.5", LexNumber},    {".5", LexNumber},   {"5.", LexNumber},
        {".", LexNumber},    {"1.2.3", LexName},    {"1e5", LexName},    {"x.y", LexName},
        {"and", LexAnd},     {"And", LexAnd},       {"OR", LexOr},       {"not", LexNot},
        {"ANDY", LexName},   {"ORDER", LexName},    {"like", LexCompare}, {"UNLIKE", LexCompare},
        {"__拡張項目__.売上", LexName},             {"ｱｲｳ", LexName},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstKind(c.text), c.kind) << c.text;
    EXPECT_EQ(FirstText("like"), "like");
    EXPECT_EQ(FirstText("__拡張項目__.売上 + 1"), "__拡張項目__.売上");
}

TEST(MacroLexer, OperatorsAndPunctuation) {
    LexProbe p;
    auto t = p.Tokens("a<=b<>c!=d>=e<f>g=h==i!j");
    std::vector<std::string> texts;
    for (auto& k : t)
        if (k.kind == LexCompare || k.kind == '!') texts.push_back(k.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"<=", "<>", "!=", ">=", "<", ">", "=", "=", "=", "!"}));
    auto s = p.Tokens("(,)+-*/%$");
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[0].kind, '(');
    EXPECT_EQ(s[8].kind, '$');
}

TEST(MacroLexer, Strings) {
    EXPECT_EQ(FirstText("'It''s'"), "It's");
    EXPECT_EQ(FirstText("\"say \"\"hi\"\"\""), "say \"hi\"");
    EXPECT_EQ(FirstKind("\"ab"), LexString);
    EXPECT_EQ(FirstText("\"ab"), "ab");
    EXPECT_EQ(FirstText("'a\"b'"), "a\"b");
    // 表 is 0x95 0x5C, ソ is 0x83 0x5C: a trail byte equal to "\" or to a quote-like byte is copied whole.
    EXPECT_EQ(FirstText("'表ソ'"), "表ソ");
}

TEST(MacroLexer, DoubleByteTrailBytes) {
    // 拡 is 0x8A 0x67, 「 is 0x81 0x75; 0x8C 0x28 and 0x8C 0x2C carry "(" and "," as trail bytes.
    const char text[] = {'a', '\x8C', '(', 'b', '\x8C', ',', '+', '1', '\0'};
    LexProbe p;
    auto t = p.Tokens(text);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].kind, LexName);
    EXPECT_EQ(t[0].text, std::string(text, 6));
    const char quoted[] = {'\'', '\x8C', '\'', '\'', '\0'};
    EXPECT_EQ(FirstText(quoted), std::string("\x8C'", 2));
    // A lead byte at the very end of the text does not run past the end.
    const char lone[] = {'a', '\x8C', '\0'};
    EXPECT_EQ(FirstText(lone), std::string(lone, 2));
}

TEST(MacroLexer, BlanksAndComments) {
    LexProbe p;
    auto t = p.Tokens("// note\r\n1 // more\n+\t2// end");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "1");
    EXPECT_EQ(t[2].text, "2");
    // The ideographic space is a blank before a token, but part of a word that it follows.
    auto u = p.Tokens("　abc　+ 1");
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(u[0].text, "abc　");
    EXPECT_EQ(u[1].kind, '+');
}

TEST(MacroLexer, DelimChars) {
    for (int c = 0; c < 256; ++c) {
        bool expect = (c >= 0x20 && c <= 0x2F && c != '.') || (c >= 0x3A && c <= 0x40) ||
                      (c >= 0x5B && c <= 0x60 && c != '_') || (c >= 0x7B && c <= 0x7E);
        EXPECT_EQ(TQvStrMacro::IsDelimChar(static_cast<char>(c)), expect) << c;
    }
}
