// Cell text of a column: display forms of numbers, the stored form of edited text, number finding and
// reading, and the orderings by column kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "folders/columns/CapInfo.h"

namespace {

// A real column with thousands separators and two decimals.
std::unique_ptr<CCapInfo> NumberColumn() {
    auto c = std::make_unique<CCapInfo>();
    CCapInfo& cap = *c;
    cap.Type = CCapInfo::TypeReal;
    cap.Flags = CCapInfo::FlagComma | CCapInfo::FlagNumberFormat;
    cap.Decimals = 2;
    cap.Format = "0.00";
    cap.NonNumMark = "－";
    return c;
}

std::vector<AnsiString> Sorted(const CCapInfo& c, std::vector<AnsiString> cells) {
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const AnsiString& a, const AnsiString& b) { return c.SortCompare(a, b) < 0; });
    return cells;
}

}  // namespace

TEST(CapInfoCell, DisplayForms) {
    CCapInfo& c = *NumberColumn().release();
    std::unique_ptr<CCapInfo> owner(&c);
    struct Case {
        const char* cell;
        const char* shown;
    } cases[] = {
        {"1234567", "1,234,567.00"},
        {"-1234.5", "-1,234.50"},
        {"約1234.5円", "約1,234.50円"},
        {"", "－"},
        {"abc", "abc"},
        {"\x1b!C20000FF!12", "\x1b!C20000FF!12.00"},  // the decoration stays in front
    };
    for (const Case& k : cases) EXPECT_EQ(c.CookedStr(k.cell), k.shown) << k.cell;

    auto plainOwner = NumberColumn();
    CCapInfo& plain = *plainOwner;
    plain.Flags = CCapInfo::FlagComma;  // number format off: the fraction is not grouped
    EXPECT_EQ(plain.CookedStr("1234.5678"), "1,234.5678");

    auto thousandsOwner = NumberColumn();
    CCapInfo& thousands = *thousandsOwner;
    thousands.Decimals = -3;
    EXPECT_EQ(thousands.CookedStr("1234567"), "1,235");
    EXPECT_EQ(thousands.RoundValue(1234567), 1235);
    thousands.Decimals = -2;
    EXPECT_EQ(thousands.RoundValue(123456), 1235);
    EXPECT_EQ(c.RoundValue(123456), 123456);

    auto integerOwner = NumberColumn();
    CCapInfo& integer = *integerOwner;
    integer.Type = CCapInfo::TypeInteger;
    EXPECT_EQ(integer.CookedStr("12.7"), "13");
    integer.Flags |= CCapInfo::FlagSumExtension;
    EXPECT_EQ(integer.CookedStr("12.7"), "12.70");
    integer.Flags2 |= CCapInfo::Flag2NoDecimals;
    EXPECT_EQ(integer.CookedStr("12.7"), "12.7");

    CCapInfo text;  // a text column shows everything as it is
    text.Flags = CCapInfo::FlagComma | CCapInfo::FlagNumberFormat;
    EXPECT_EQ(text.CookedStr("1234567"), "1234567");
    EXPECT_EQ(text.CookedStr(""), "");
}

TEST(CapInfoCell, StoredFormAndNumbers) {
    CCapInfo integer;
    integer.Type = CCapInfo::TypeInteger;
    CCapInfo real;
    real.Type = CCapInfo::TypeReal;
    CCapInfo text;
    // A text that is not wholly a number of the column's kind stays as typed, so that the column refuses it.
    struct Typed {
        const CCapInfo* column;
        const char* typed;
        const char* stored;
    } typed[] = {
        {&integer, "1,234", "1234"},
        {&integer, " -12 ", "-12"},
        {&integer, "１２３", "123"},
        {&integer, "\\1,000", "1000"},
        {&integer, "1,234.5", "1,234.5"},  // no fraction in an integer column
        {&integer, "1.9", "1.9"},
        {&integer, "12abc", "12abc"},
        {&integer, "abc12x3", "abc12x3"},
        {&integer, "1 2", "1 2"},
        {&integer, "1e3", "1e3"},
        {&integer, "--1", "--1"},
        {&integer, ",12", ",12"},
        {&integer, "12,", "12,"},
        {&integer, "なし", "なし"},
        {&real, "￥－１，２３４．５", "-1234.5"},
        {&real, "1.5e3", "1.5e3"},
        {&real, "1e400", "1e400"},  // a number, which the column's limit then refuses
        {&real, ".5", ".5"},
        {&real, "1.2.3", "1.2.3"},
        {&real, "1e", "1e"},
        {&real, "12%", "12%"},
        {&text, "1,234", "1,234"},
    };
    for (const Typed& t : typed) EXPECT_EQ(t.column->UnCookedStr(t.typed), t.stored) << t.typed;
    integer.NonNumMark = "－";  // the empty number's mark is the empty text
    EXPECT_EQ(integer.UnCookedStr("－"), "");

    EXPECT_EQ(CCapInfo::StripES("\x1b!C20000FF!12"), "12");
    EXPECT_EQ(CCapInfo::StripES("\x1b!C"), "\x1b!C");
    EXPECT_EQ(CCapInfo::StripES("\x1b!C1FF0000!\x1b!C200FF00!値"), "値");
    EXPECT_EQ(CCapInfo::StripES("\x1b!C1FF"), "\x1b!C1FF");  // unclosed: no decoration, the text stays
    EXPECT_EQ(CCapInfo::StripES("\x1b" "c=red!b!a b"), "a b");   // any bytes up to the first "!"
    EXPECT_EQ(CCapInfo::StripES("\x1b" "abc"), "\x1b" "abc");    // a value that only begins with ESC
    EXPECT_EQ(CCapInfo::StripES("12\x1b!C1FF!"), "12\x1b!C1FF!");  // not decorated at the front

    struct Case {
        const char* text;
        int pos;
        int len;
    } cases[] = {
        {"abc-x12", 0, 0}, {"x1,234y", 2, 5}, {"1.2.3", 1, 3}, {".5", 1, 2}, {"5.", 1, 2},
        {"a-.5b", 2, 3},   {"-.x", 0, 0},     {"1,234.5,6", 1, 7}, {"", 0, 0},
    };
    for (const Case& k : cases) {
        int len = -1;
        EXPECT_EQ(CCapInfo::NumberPos(k.text, len), k.pos) << k.text;
        if (k.pos) {
            EXPECT_EQ(len, k.len) << k.text;
        }
    }

    double v = 0;
    EXPECT_TRUE(CCapInfo::Str2Double(&v, "１２．５"));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(CCapInfo::Str2Double(&v, "約-1,234.5円"));
    EXPECT_EQ(v, -1234.5);
    EXPECT_FALSE(CCapInfo::Str2Double(&v, "abc"));
    EXPECT_FALSE(CCapInfo::Str2Double(&v, "-"));
    EXPECT_EQ(CCapInfo::PureNumberStr("1.2.3", true), "1.2");
    EXPECT_EQ(CCapInfo::PureNumberStr("12.5", false), "12");
    EXPECT_EQ(CCapInfo::PureNumberStr("1,234.5,6", true), "1234.5");
    EXPECT_EQ(CCapInfo::PureNumberStr("3-4", true), "3");
}

TEST(CapInfoCell, OrderingsByKind) {
    CCapInfo numeric;
    numeric.Type = CCapInfo::TypeReal;
    EXPECT_EQ(Sorted(numeric, {"10", "abc", "", "2"}), (std::vector<AnsiString>{"", "abc", "2", "10"}));
    numeric.SortAsc = false;
    EXPECT_EQ(Sorted(numeric, {"10", "abc", "", "2"}), (std::vector<AnsiString>{"10", "2", "abc", ""}));
    numeric.Flags |= CCapInfo::FlagSortReversed;  // reversed for the moment: ascending again
    EXPECT_EQ(Sorted(numeric, {"10", "2"}), (std::vector<AnsiString>{"2", "10"}));

    CCapInfo integer;
    integer.Type = CCapInfo::TypeInteger;
    EXPECT_LT(integer.Compare("1.2", "1.9"), 0);  // equal as whole numbers, then by text
    EXPECT_GT(integer.Compare("1.9", "1.2"), 0);
    EXPECT_GT(integer.Compare("\x1b!C1FF0000!3", "2"), 0);  // decorations do not count

    CCapInfo ip;
    ip.Flags = CCapInfo::FlagSortIpAddress;
    EXPECT_EQ(Sorted(ip, {"10.0.0.10", "", "10.0.0.2", "9.255.255.255"}),
              (std::vector<AnsiString>{"9.255.255.255", "10.0.0.2", "10.0.0.10", ""}));
    // Not an address: compared as a domain name (label 1X after label 1).
    EXPECT_GT(CCapInfo::cmp_ip("192.168.1.1x", "192.168.1.1"), 0);

    CCapInfo domain;
    domain.Flags = CCapInfo::FlagSortDomain;
    EXPECT_EQ(Sorted(domain, {"c.b.a", "x.b", "b.a", "a", "y.a"}),
              (std::vector<AnsiString>{"a", "b.a", "c.b.a", "y.a", "x.b"}));
    EXPECT_EQ(CCapInfo::cmp_ip("Mail.Example.COM", "mail.example.com"), 0);

    CCapInfo weekday;
    weekday.Flags = CCapInfo::FlagSortWeekday;
    EXPECT_EQ(Sorted(weekday, {"金", "その他", "Mon", "月曜", "sun"}),
              (std::vector<AnsiString>{"sun", "Mon", "月曜", "金", "その他"}));
    EXPECT_EQ(CCapInfo::int_youbi(""), 8);
    EXPECT_EQ(CCapInfo::int_youbi(" 土"), 7);

    CCapInfo text;
    EXPECT_LT(text.Compare("B", "a"), 0);  // bytes
    EXPECT_GT(text.Compare("あ", "z"), 0);  // double-byte after ASCII

    TStringList r1, r2;
    r1.Add("x");
    r1.Add("1");
    r2.Add("y");
    r2.Add("2");
    numeric.Flags = 0;
    numeric.SortAsc = true;
    numeric.CellIndex = 1;
    EXPECT_LT(numeric.SortCompare(&r1, &r2), 0);
    numeric.CellIndex = 2;
    EXPECT_EQ(numeric.SortCompare(&r1, &r2), 0);
    numeric.CellIndex = -1;
    EXPECT_EQ(numeric.SortCompare(&r1, &r2), 0);
}

// The colour prefix: the background escape, then the font escape (each holding the colour as the escape
// functions write it, blue, green, red); a colour left unset adds nothing.
TEST(CapInfoCell, ColourPrefixOfTheColumnsOwnColours) {
    struct Case {
        TColor bg, font;
        const char* want;
    };
    const Case cases[] = {
        {clNone, clNone, ""},
        {RGB(0x12, 0x34, 0x56), clNone, "\x1b!C2563412!"},
        {clNone, clRed, "\x1b!C10000FF!"},
        {clYellow, RGB(0, 0, 0xFF), "\x1b!C200FFFF!\x1b!C1FF0000!"},
    };
    for (const Case& k : cases) {
        CCapInfo cap;
        cap.BgColor = k.bg;
        cap.FontColor = k.font;
        EXPECT_EQ(cap.GetColorStr(), k.want) << k.want;
        // The prefix comes off again before a value is read.
        EXPECT_EQ(CCapInfo::StripES(cap.GetColorStr() + "1,234"), "1,234");
    }
}
