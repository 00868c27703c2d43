// CCsvFile on delimited text: the field splitter's quoting, blanks and double-byte handling, blank records,
// the limits, separator judgement and Rewind.
#include "io/CsvFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CsvTestUtil.h"

using CsvFile = CsvDirTest;

TEST_F(CsvFile, SplitterCases) {
    struct Case {
        const char* name;
        std::string bytes;
        char sep;
        Records records;
    } cases[] = {
        {"quoted separator", "a,\"b,c\",d", ',', {{"a", "b,c", "d"}}},
        {"doubled quotes", "\"x\"\"y\",\"\"\"\"", ',', {{"x\"y", "\""}}},
        // A quote opens quotes only as a field's first character; after other text, or after a closed quote,
        // it is an ordinary character and takes no separator or line with it.
        {"quote inside an unquoted field", "ab\"c,d\"ef,g\r\n5,x\"\r\ny", ',', {{"ab\"c", "d\"ef", "g"}, {"5", "x\""}, {"y"}}},
        {"text after a closed quote", "\"a,b\"c\"d,e\",f", ',', {{"a,bc\"d", "e\"", "f"}}},
        {"quote after leading blanks opens", "  \"a,b\",c", ',', {{"a,b", "c"}}},
        {"blanks after the closing quote", "\"a\"  ,b", ',', {{"a", "b"}}},
        {"blanks around and inside quotes", "  a  ,\"  b  \" ,  ", ',', {{"a", "  b  ", ""}}},
        {"CR LF inside quotes", "\"a\r\nb\",c\r\nd\r\n", ',', {{"a\nb", "c"}, {"d"}}},
        {"full-width blank at the end", "表　,\"表　\",　x", ',', {{"表", "表　", "　x"}}},
        {"blank separator", " a  b", ' ', {{"", "a", "", "b"}}},
        {"tab separator keeps other blanks inside", "a b\t c ", '\t', {{"a b", "c"}}},
        {"trail byte 0x5C", "表,ソ\\", ',', {{"表", "ソ\\"}}},
        // A lead byte whose next byte cannot be its trail is one unknown character: it takes no separator,
        // quote or line end with it.
        {"lead byte before a separator", "\x81,x,y", ',', {{"?", "x", "y"}}},
        {"lead byte cut by the end", "a,b\x81", ',', {{"a", "b?"}}},
        {"lead byte before a closing quote", "\"a\x81\",b\r\nc", ',', {{"a?", "b"}, {"c"}}},
        {"lead byte before a quote", "\x82\"x,y\",z", ',', {{"?\"x", "y\"", "z"}}},
        {"lead byte before a quote amid a field", "50003,C999,\x82\"><svg onload=alert(3)>\r\n50004,C1,1\r\n", ',',
         {{"50003", "C999", "?\"><svg onload=alert(3)>"}, {"50004", "C1", "1"}}},
        {"lead byte before a tab", "\x88\tb", '\t', {{"?", "b"}}},
        {"empty lines and lone CR", "a\r\n\r\n\nb\rc\r", ',', {{"a"}, {"b"}, {"c"}}},
        {"unterminated quote", "x,\"ab\r\nc", ',', {{"x", "ab\nc"}}},
        {"empty last field", "a,", ',', {{"a", ""}}},
        {"NUL kept in a field", std::string("a\0b,c", 5), ',', {{std::string("a\0b", 3), "c"}}},
        // A line ending in a lone lead byte keeps the next line as its own record, where the lead byte starts
        // a field and inside one, before CR LF, LF or CR.
        {"lead byte before a line end", "a,\x83\r\nb\r\nc\x83\r\nd\x83\ne\x83\rf", ',',
         {{"a", "?"}, {"b"}, {"c?"}, {"d?"}, {"e?"}, {"f"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.bytes, c.sep), c.records) << c.name;
    // Records whose fields and line ends fall on every side of the reader's block boundaries.
    std::string many;
    Records expected;
    for (int i = 0; i < 30000; ++i) {
        const std::string code = std::to_string(i), name = i % 3 ? "表" + code : "\"q," + code + "\"";
        many += code + "," + name + (i % 2 ? "\r\n" : "\n");
        expected.push_back({code, i % 3 ? name : "q," + code});
    }
    EXPECT_EQ(Read(many, ','), expected);
}

TEST_F(CsvFile, BlankRecordsBetweenDataAreDeliveredAndAtTheEndsDropped) {
    Records want = {{"a"}, {}, {""}, {"b"}, {"c"}};
    EXPECT_EQ(Read(",,\r\n  \r\na\r\n,\r\n \"\" ,\r\nb\r\nc\r\n,\r\n,,,\r\n"), want);
}

TEST_F(CsvFile, OverlongFieldsAndLinesAreCutAndReported) {
    std::string wide;
    for (int i = 0; i < 6000; ++i) wide += "表";
    std::string many(5999, ',');
    many += "x";
    std::string text = "a" + wide + ",b\r\n" + many + "\r\nlast\r\n";
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(Write("long.csv", text), "rb"));
    TStringList list;
    ASSERT_TRUE(csv.ReadLine(list));
    ASSERT_EQ(list.Count(), 2);
    // Cut at a character boundary below the limit, and nothing stored after the cut.
    EXPECT_EQ(list[0].Length(), 1 + 2 * 5119);
    EXPECT_EQ(list[0].str(), ("a" + wide).substr(0, 1 + 2 * 5119));
    EXPECT_EQ(list[1], "b");
    EXPECT_EQ(csv.GetRowError(), CCsvFile::RowFieldCut);
    EXPECT_NE(csv.GetRowErrorText().Pos("1 列目"), 0);

    list.Clear();
    ASSERT_TRUE(csv.ReadLine(list));
    EXPECT_EQ(list.Count(), CCsvFile::kMaxFields);
    EXPECT_EQ(csv.GetRowError(), CCsvFile::RowFieldsDropped);  // the dropped "x" is reported
    list.Clear();
    ASSERT_TRUE(csv.ReadLine(list));
    EXPECT_EQ(list[0], "last");
    EXPECT_EQ(csv.GetRowError(), 0);
}

// A quote still open at the end of the text took every line after it into one field: the record says so.
TEST_F(CsvFile, AQuoteLeftOpenAtTheEndIsReported) {
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(Write("open.csv", "a,b\r\nx,\"ab\r\nc,d\r\n"), "rb"));
    TStringList list;
    ASSERT_TRUE(csv.ReadLine(list));
    EXPECT_EQ(csv.GetRowError(), 0);
    list.Clear();
    ASSERT_TRUE(csv.ReadLine(list));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1].str(), "ab\nc,d\n");
    EXPECT_EQ(csv.GetRowError(), CCsvFile::RowQuoteOpen);
    EXPECT_NE(Cp932ToUtf8(csv.GetRowErrorText()).find(u8"引用符が閉じない"), std::string::npos);
    list.Clear();
    EXPECT_FALSE(csv.ReadLine(list));
}

TEST_F(CsvFile, RowErrorTravelsWithAHeldRecord) {
    std::string text = "a\r\n,\r\n,\r\n" + std::string(20000, 'z') + "\r\n";
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(Write("held.csv", text), "rb"));
    TStringList list;
    std::vector<int> errors;
    while (csv.ReadLine(list)) {
        errors.push_back(csv.GetRowError());
        list.Clear();
    }
    EXPECT_EQ(errors, (std::vector<int>{0, 0, 0, CCsvFile::RowFieldCut}));
}

// ReadLineOver, which writes each record over the previous one's cells, delivers what ReadLine into an
// emptied list does: rows longer and shorter than the one before, blank records held back, a cut field
// with its row error, a judged separator, and an empty list at the end.
TEST_F(CsvFile, ReadLineOverDeliversWhatReadLineDoes) {
    const std::string wide(6000, 'w');
    const struct Case {
        const char* name;
        std::string bytes;
        char sep;
    } cases[] = {
        {"rows of changing length", "a,b,c\r\nlong text here,y\r\n1,2,3,4,5\r\n\"q,x\",\r\nz\r\n", ','},
        {"blank records between", "a,b\r\n,\r\n,,\r\nc,d,e\r\n,\r\n", ','},
        {"cut field", "x,y\r\n" + wide + ",b\r\nlast\r\n", ','},
        {"judged separator", "a\tb\tc\r\nd\te\r\n", '\0'},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::vector<std::string>, int>> plain, over;
        for (int pass = 0; pass < 2; ++pass) {
            CCsvFile csv;
            ASSERT_TRUE(csv.Open(Write("over.csv", c.bytes), "rb"));
            csv.SetSepChar(c.sep);
            auto& got = pass == 0 ? plain : over;
            TStringList list;
            for (;;) {
                if (pass == 0) list.Clear();
                if (!(pass == 0 ? csv.ReadLine(list) : csv.ReadLineOver(list))) break;
                std::vector<std::string> fields;
                for (int i = 0; i < list.Count(); ++i) fields.push_back(list[i].str());
                got.emplace_back(fields, csv.GetRowError());
            }
            if (pass == 1) { EXPECT_EQ(list.Count(), 0) << c.name; }
        }
        EXPECT_FALSE(plain.empty()) << c.name;
        EXPECT_EQ(over, plain) << c.name;
    }
}

TEST_F(CsvFile, SeparatorJudgedFromTheFirstRecords) {
    // TABs outnumber the comma-separated fields: TAB, and the first record comes first afterwards.
    CCsvFile tabs;
    ASSERT_TRUE(tabs.Open(Write("t.txt", "a,1\tb,2\tc\r\nd\te\tf\tg\r\n"), "rb"));
    tabs.SetSepChar('\0');
    EXPECT_EQ(ReadAll(tabs), (Records{{"a,1", "b,2", "c"}, {"d", "e", "f", "g"}}));
    EXPECT_EQ(tabs.GetSepChar(), '\0');

    CCsvFile commas;
    ASSERT_TRUE(commas.Open(Write("c.txt", "a,b,c\tx\r\n"), "rb"));
    EXPECT_EQ(commas.AutoJudge(), ',');
    EXPECT_EQ(ReadAll(commas), (Records{{"a", "b", "c\tx"}}));
}

TEST_F(CsvFile, RewindStartsAgainWithoutUndoingTheEncoding) {
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(Write("bom.csv", "\xEF\xBB\xBF" + std::string(u8"名前,x\r\n,\r\nb\r\n")), "rb"));
    Records first = ReadAll(csv);
    EXPECT_EQ(first, (Records{{"名前", "x"}, {}, {"b"}}));
    EXPECT_EQ(csv.GetEncodeCode(), 6);
    TStringList list;
    csv.Rewind();
    ASSERT_TRUE(csv.ReadLine(list));
    csv.Rewind();  // mid-way
    EXPECT_EQ(ReadAll(csv), first);
}

TEST_F(CsvFile, OpenRefusesWhatIsNoFile) {
    CCsvFile csv;
    EXPECT_FALSE(csv.Open(AnsiString(dir_ + "/missing.csv"), "rb"));
    EXPECT_FALSE(csv.Open(AnsiString(dir_), "rb"));
    TStringList list;
    EXPECT_FALSE(csv.ReadLine(list));
    ASSERT_TRUE(csv.Open(Write("名前.csv", "a"), "rb"));
    EXPECT_EQ(csv.GetFileName(), "名前.csv");
    // A FIFO (which would hold the open until a writer came) and a link to a device giving bytes without
    // end are refused at once, saying why.
    ASSERT_EQ(::mkfifo((dir_ + "/fifo.csv").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir_ + "/zero.csv").c_str()), 0);
    for (const char* name : {"/fifo.csv", "/zero.csv"}) {
        EXPECT_FALSE(csv.Open(AnsiString(dir_ + name), "rb")) << name;
        EXPECT_EQ(Cp932ToUtf8(csv.GetOpenErrorText()), u8"通常のファイルではありません (FIFO や装置など)。") << name;
    }
}

TEST(CsvWriter, EscapeAndJoin) {
    TStringList fields;
    for (const char* s : {"a b", "x\"y", "", "表"}) fields.Add(s);
    EXPECT_EQ(CCsvFile::XsvText(fields, ','), "\"a b\",\"x\"\"y\",,表");
    EXPECT_EQ(CCsvFile::XsvText(fields, '\t'), "\"a b\"\t\"x\"\"y\"\t\t表");
    struct Case {
        std::string text, escaped;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"tab\there", "\"tab\there\""},
        {"\"\"\"", "\"\"\"\"\"\"\"\""},  // the longest a field can grow: every byte doubled, and quoted
        {"line\r\nbreak", "\"line\r\nbreak\""},
        {"ソ\\", "ソ\\"},     // a 0x5C trail byte is no reason to quote
        {"\x81\x41", "\x81\x41"},  // a trail byte of the letters' range is none either
        {"\x81\x22", "\"?\"\"\""},  // 0x22 cannot follow a lead byte: the lead byte is written '?'
        {"表\x81\n", "\"表?\n\""},
        {"表　", "\"表　\""},        // a full-width blank at the end, which an unquoted field loses
        {"表　\x81", "\"表　\""},
        {"　表", "　表"},
        {"a\x81", "a"},      // a lead byte without its trail is dropped
        {"\x81", ""},
        {"表 \x81", "\"表 \""},  // also from a quoted field
        {std::string(300, 'x') + ",\"", "\"" + std::string(300, 'x') + ",\"\"\""},  // longer than a line's usual room
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCsvFile::EscapeText(c.text).str(), c.escaped) << c.text;
        // The same field escaped where its text was written, with the room a field may take.
        std::string room = c.text;
        room.resize(CCsvFile::EscapedBound(c.text.size()), '#');
        char* const end = CCsvFile::EscapeWritten(room.data(), room.data() + c.text.size());
        EXPECT_EQ(std::string(room.data(), end), c.escaped) << c.text;
    }
}

// The plain copy reads fields word by word, with overlapping pieces for short ones and the last word: at
// every length and every place, one byte that needs quoting, doubling or more care sends the field to the
// escaping write, and a plain field comes out exactly as that write would give it.
TEST(CsvWriter, PlainFieldsAreThoseEscapingLeavesAlone) {
    const char odd[] = {'"', ',', ' ', '\t', '\n', '\r', '\x1b', '\x01', '\x80', '\x81', '\xa1', '\xff'};
    for (size_t n = 0; n <= 19; ++n) {
        for (size_t at = 0; at <= n; ++at) {
            for (const char c : odd) {
                std::string text;
                for (size_t i = 0; i < n; ++i) text += "0aZ9/-~!(:_\x7f"[i % 12];
                if (at < n) text[at] = c;
                else if (c != '"') continue;  // once per length: the field as it is
                std::string out(CCsvFile::EscapedBound(n) + 2, '#');
                char* p = &out[1];
                const bool plain = CCsvFile::WritePlain(p, text);
                EXPECT_EQ(plain, at == n) << n << " " << at << " " << int(c);
                EXPECT_EQ(p - &out[1], plain ? static_cast<long>(n) : 0);
                EXPECT_EQ(out[0], '#');
                EXPECT_EQ(out.substr(1, static_cast<size_t>(p - &out[1])), plain ? text : std::string());
                EXPECT_EQ(out.substr(1 + static_cast<size_t>(p - &out[1])),
                          std::string(out.size() - 1 - static_cast<size_t>(p - &out[1]), '#'));
                if (plain) { EXPECT_EQ(CCsvFile::EscapeText(text).str(), text); }
            }
        }
    }
}

TEST_F(CsvFile, WrittenLinesReadBack) {
    TStringList fields;
    for (const char* s : {" lead", "q\"uote", "a,b", "表ソ", "", "x\r\ny"}) fields.Add(s);
    std::string line = CCsvFile::XsvText(fields, ',').str();
    Records records = Read(line + "\r\n");
    ASSERT_EQ(records.size(), 1u);
    std::vector<std::string> want = {" lead", "q\"uote", "a,b", "表ソ", "", "x\ny"};
    EXPECT_EQ(records[0], want);
}

TEST_F(CsvFile, GetFilesExpandsWildcardFolderSteps) {
    for (const char* name : {"x1/a.csv", "x1/b.txt", "x2/c.CSV", "y/d.csv", "x3/deep/e.csv", "x1/.hidden.csv"}) {
        Write(name, "1");
    }
    TStringList list;
    CCsvFile::GetFiles(AnsiString(dir_ + "/x*/*.csv"), list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].str(), dir_ + "/x1/a.csv");
    EXPECT_EQ(list[1].str(), dir_ + "/x2/c.CSV");

    list.Clear();
    CCsvFile::GetFiles(AnsiString(dir_ + "/*/*/?.csv"), list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].str(), dir_ + "/x3/deep/e.csv");

    list.Clear();
    CCsvFile::GetFiles(AnsiString(dir_ + "/y/d.csv"), list);
    EXPECT_EQ(list.Count(), 1);
    CCsvFile::GetFiles(AnsiString(dir_ + "/none*/d.csv"), list);
    EXPECT_EQ(list.Count(), 1);
}

// Texts the writer once lost: a trailing full-width blank (written unquoted, cut on reading), and text
// beginning with ESC; written and read back, they are what they were.
TEST_F(CsvFile, WrittenTextsReadBackAsTheyWere) {
    const std::vector<std::string> texts = {"表　", "　", "\x1b" "abc", "\x1b!x", "a　b　", " 表　", "x\n　"};
    TStringList fields;
    for (const std::string& t : texts) fields.Add(AnsiString(t));
    Records want = {std::vector<std::string>(texts.begin(), texts.end())};
    EXPECT_EQ(Read(CCsvFile::XsvText(fields, ',').str() + "\r\n", ',', 1), want);
    EXPECT_EQ(Read(CCsvFile::XsvText(fields, '\t').str() + "\r\n", '\t', 1), want);
}
