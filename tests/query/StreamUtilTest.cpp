// CStreamUtil: exact bytes of stream strings and string-list records, reading them back, and refusing
// short, unparsable, negative or lying headers.
#include "query/util/StreamUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A memory stream holding bytes, positioned at the start.
struct BytesStream : TMemoryStream {
    explicit BytesStream(const std::string& bytes) { Bytes() = bytes; }
};

// A stream that takes at most `room` bytes in all, as a full disk would.
class FullStream : public TMemoryStream {
public:
    explicit FullStream(long room) : room_(room) {}
    // Takes what still fits and returns that number, so the caller sees a short count instead of
    // an error. With room 10, a write of 8 leaves 2, and a following write of 3 stores 2 and
    // returns 2.
    long Write(const void* buffer, long count) override {
        long n = count < room_ ? count : room_;
        room_ -= n;
        return TMemoryStream::Write(buffer, n);
    }

private:
    long room_;
};

TStringList ListOf(const std::vector<const char*>& items) {
    TStringList l;
    for (const char* s : items) l.Add(s);
    return l;
}

}  // namespace

TEST(StreamUtil, TextsWriteExactBytesAndReadBack) {
    // A text is eight lower-case hex digits of length, then the bytes with no terminator. The
    // length counts bytes, not characters: 300 is 0000012c, and the one character 表 counts as 2.
    struct Case {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"", "00000000"},
        {"abc", "00000003abc"},
        {"a\r\nb", "00000004a\r\nb"},
        {"\"q\"", "00000003\"q\""},
        {"表", "00000002表"},  // 0x95 0x5C: the trail byte is a backslash
        {std::string(300, 'x'), "0000012c" + std::string(300, 'x')},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        CStreamUtil su(&s);
        ASSERT_TRUE(su.Write(AnsiString(c.text)));
        EXPECT_EQ(s.Bytes(), c.bytes);
        s.SetPosition(0);
        // Starting from other text shows that Read replaces the value, even when the text read is
        // empty.
        AnsiString back = "previous";
        ASSERT_TRUE(su.Read(back));
        EXPECT_EQ(back.str(), c.text);
        // Read must stop exactly at the end of the record, or the next one would be read from the
        // wrong place.
        EXPECT_EQ(s.Position(), s.Size());
    }
}

TEST(StreamUtil, ListsWriteCommaTextAndLf) {
    // The length includes the closing LF, so "a,b" has 4. An empty list is the LF alone, while a
    // list of one empty item is written as "" in quotes, which keeps the two apart. In the last
    // case the quotes, doubled quotes and line break bring the length to 29, or 1d.
    struct Case {
        std::vector<const char*> items;
        std::string bytes;
    } cases[] = {
        {{}, "00000001\n"},
        {{""}, "00000003\"\"\n"},
        {{"a", "b"}, "00000004a,b\n"},
        {{"a\r\nb", "say \"hi\"", "表", "x,y"}, "0000001d\"a\r\nb\",\"say \"\"hi\"\"\",表,\"x,y\"\n"},
    };
    for (const Case& c : cases) {
        TStringList list = ListOf(c.items);
        TMemoryStream s;
        CStreamUtil su(&s);
        ASSERT_TRUE(su.Write(&list));
        EXPECT_EQ(s.Bytes(), c.bytes);
        s.SetPosition(0);
        TStringList back = ListOf({"old", "items"});
        ASSERT_TRUE(su.Read(&back));
        ASSERT_EQ(back.Count(), list.Count()) << c.bytes;
        for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(back[i], list[i]);
    }
}

TEST(StreamUtil, NullListIsWrittenAsEmpty) {
    TMemoryStream s;
    CStreamUtil su(&s);
    // The cast picks the overload for lists; a bare nullptr would not say which Write is meant.
    ASSERT_TRUE(su.Write(static_cast<const TStringList*>(nullptr)));
    EXPECT_EQ(s.Bytes(), "00000001\n");
}

// Nothing in the bytes tells a text from a list, so the reader has to ask for the records in the
// order in which they were written.
TEST(StreamUtil, SequenceReadsBackInOrder) {
    TMemoryStream s;
    CStreamUtil su(&s);
    TStringList list = ListOf({"x", "表"});
    ASSERT_TRUE(su.Write(AnsiString("one")));
    ASSERT_TRUE(su.Write(&list));
    ASSERT_TRUE(su.Write(AnsiString("")));
    ASSERT_TRUE(su.Write(AnsiString("two")));
    s.SetPosition(0);
    AnsiString a, b, c;
    TStringList back;
    ASSERT_TRUE(su.Read(a));
    ASSERT_TRUE(su.Read(&back));
    ASSERT_TRUE(su.Read(b));
    ASSERT_TRUE(su.Read(c));
    EXPECT_EQ(a, "one");
    EXPECT_EQ(back.CommaText(), list.CommaText());
    EXPECT_EQ(b, "");
    EXPECT_EQ(c, "two");
    EXPECT_FALSE(su.Read(a));  // at the end
    EXPECT_EQ(a, "one");
}

TEST(StreamUtil, HeaderParsing) {
    // The length is read as signed hex, in either case of letters: ffffffff and 80000000 come out
    // negative and are refused, while 7fffffff is positive but more than the stream holds. Text
    // with a NUL inside needs the explicit size, 8 + 3 = 11, or the literal would be cut there.
    struct Case {
        std::string bytes;
        bool ok;
        std::string text;
    } cases[] = {
        {"0000001gX", true, "X"},      // parsing stops at the first non-hex byte
        {"     003abc", true, "abc"},  // leading blanks are skipped
        {"0000000A0123456789", true, "0123456789"},
        {std::string("00000003a\0b", 11), true, "a"},  // a NUL ends the text; the three bytes are consumed
        {"0000", false, ""},          // short header
        {"", false, ""},
        {"zzzzzzzz", false, ""},
        {"ffffffff", false, ""},  // negative lengths come only from damaged streams
        {"80000000", false, ""},
        {"00000004abc", false, ""},  // announces more than is left
        {"7fffffffabc", false, ""},
    };
    for (const Case& c : cases) {
        BytesStream s(c.bytes);
        CStreamUtil su(&s);
        AnsiString out = "unchanged";
        EXPECT_EQ(su.Read(out), c.ok) << c.bytes;
        // A refused record must leave the caller's value as it was.
        EXPECT_EQ(out.str(), c.ok ? c.text : "unchanged") << c.bytes;
    }
}

TEST(StreamUtil, NulInsideTextConsumesAllAnnouncedBytes) {
    // Two records, 8 + 3 and 8 + 1 bytes, make 20. Were only the bytes up to the NUL consumed, the
    // second Read would start inside the first record and find no proper header.
    BytesStream s(std::string("00000003a\0b00000001z", 20));
    CStreamUtil su(&s);
    AnsiString out;
    ASSERT_TRUE(su.Read(out));
    EXPECT_EQ(out, "a");
    ASSERT_TRUE(su.Read(out));
    EXPECT_EQ(out, "z");
}

TEST(StreamUtil, BadListRecordLeavesListAlone) {
    const char* bad[] = {
        "00000003a,b",  // no LF at the end
        "00000000",     // empty text
        "00000009a,b\n",  // truncated
        "ffffffff\n",
    };
    for (const char* bytes : bad) {
        BytesStream s(bytes);
        CStreamUtil su(&s);
        // The list may be replaced only once the whole record has proved good, so its old items
        // must survive each refusal.
        TStringList list = ListOf({"keep", "me"});
        EXPECT_FALSE(su.Read(&list)) << bytes;
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list[0], "keep");
    }
    BytesStream s("00000001\n");
    CStreamUtil su(&s);
    EXPECT_FALSE(su.Read(static_cast<TStringList*>(nullptr)));
    // A null target is refused before anything is read, so the record can still be read
    // afterwards.
    EXPECT_EQ(s.Position(), 0);
}

TEST(StreamUtil, ShortWritesAreReported) {
    // The record takes 11 bytes, 8 of header and 3 of text. Room 0 and 7 cut the header, 8 leaves
    // no space for the text, and 10 lacks just its last byte; 11 below is the first that fits.
    for (long room : {0L, 7L, 8L, 10L}) {
        FullStream s(room);
        CStreamUtil su(&s);
        EXPECT_FALSE(su.Write(AnsiString("abc"))) << room;
    }
    FullStream s(11);
    CStreamUtil su(&s);
    EXPECT_TRUE(su.Write(AnsiString("abc")));
    // The list record needs 10 bytes, the header and "a" with its LF, so here only the header
    // fits.
    FullStream listStream(8);
    CStreamUtil lu(&listStream);
    TStringList list = ListOf({"a"});
    EXPECT_FALSE(lu.Write(&list));
}

TEST(StreamUtil, NoStreamFails) {
    // Without a stream, writing and reading must report failure rather than use a null pointer.
    CStreamUtil su;
    AnsiString out;
    EXPECT_FALSE(su.Write(AnsiString("a")));
    EXPECT_FALSE(su.Read(out));
}
