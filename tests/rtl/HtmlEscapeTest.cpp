// The one HTML escape: each form over a table of texts, lead bytes that form no character among them, and
// the stepping rule under it.
#include "rtl/HtmlEscape.h"

#include <gtest/gtest.h>

#include <string>

TEST(HtmlEscape, EveryFormOverOneTable) {
    const struct {
        std::string in, text, script, attr;
    } cases[] = {
        {"<b>x</b>&", "&lt;b&gt;x&lt;/b&gt;&amp;", "&lt;b&gt;x&lt;/b&gt;&amp;", "&lt;b&gt;x&lt;/b&gt;&amp;"},
        {"'a' \"b\"", "&#39;a&#39; &quot;b&quot;", "&#39;a&#39; &quot;b&quot;", "&#39;a&#39; &quot;b&quot;"},
        {"</script>", "&lt;/script&gt;", "&lt;/script&gt;", "&lt;/script&gt;"},
        {"a  b   c", "a &nbsp;b &nbsp;&nbsp;c", "a &nbsp;b &nbsp;&nbsp;c", "a  b   c"},
        {"x\r\ny\tz", "x<br>y\tz", "x<br>y\tz", "xyz"},
        {"end\\", "end\\", "end\\\\", "end\\"},
        {"\x1b!C301!x", "\x1b!C301!x", "\\x1b!C301!x", "!C301!x"},
        // Double-byte characters pass whole, those whose second byte is '\' or '|' too (ソ, 表, ポ).
        {"表ソポ<", "表ソポ&lt;", "表ソポ&lt;", "表ソポ&lt;"},
        // A lead byte that forms no character is dropped; the byte after it is escaped on its own.
        {"\x82<img src=x onerror=f()>", "&lt;img src=x onerror=f()&gt;", "&lt;img src=x onerror=f()&gt;",
         "&lt;img src=x onerror=f()&gt;"},
        {"\x82');f();//", "&#39;);f();//", "&#39;);f();//", "&#39;);f();//"},
        {"\x82\"", "&quot;", "&quot;", "&quot;"},
        {"a\x95", "a", "a", "a"},                 // cut off at the end
        {"\x85\\x", "\\x", "\\\\x", "\\x"},        // a pair with no character, its second byte a backslash
        {"\xFC\xFC\xE0", "", "", ""},              // no character at all
        {"\xA6\xDF", "\xA6\xDF", "\xA6\xDF", "\xA6\xDF"},  // single-byte katakana
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HtmlEscape(c.in, HtmlForm::Text), c.text) << c.in;
        EXPECT_EQ(HtmlEscape(c.in, HtmlForm::ScriptString), c.script) << c.in;
        EXPECT_EQ(HtmlEscape(c.in, HtmlForm::Attribute), c.attr) << c.in;
    }
}

TEST(HtmlEscape, StepsOnlyOverCharactersCp932Maps) {
    const struct {
        std::string bytes;
        int len;
    } cases[] = {
        {"A", 1}, {"\xA6", 1}, {"\x80", 1}, {"\xFD", 1},     // single bytes
        {"表", 2}, {"ソ", 2}, {"\xF0\x40", 2},               // characters, a user-defined one among them
        {"\x82", 0}, {"\x82<", 0}, {"\x82'", 0}, {"\x82\x7F", 0}, {"\x81\xFD", 0},  // no second byte
        {"\x85\x5C", 0}, {"\x86\x40", 0},                   // pairs CP932 leaves unassigned
    };
    for (const auto& c : cases) {
        const char* p = c.bytes.data();
        EXPECT_EQ(Cp932CharLen(p, p + c.bytes.size()), c.len) << c.bytes;
    }
}
