// Default-value rules of columns: dates, fixed content, appending, the ten-digit date through the formula
// language's date reader, and ID numbers from the highest value in the column's index.
#include <vector>

#include "OxTestUtil.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/DateTime.h"
#include "rtl/ErrorReport.h"

using namespace oxtest;

namespace {

AnsiString OxRecordDefaultToday() {
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    AnsiString s;
    return s.sprintf("%04d/%02d/%02d", y, m, d);
}

class DefaultRules : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        t_.SetFileName(dir_.File("t.oxr").c_str());
        ASSERT_TRUE(t_.AddColumn("s", OxrTypeString, 0));  // position 1
        ASSERT_TRUE(t_.AddColumn("i", OxrTypeInt, 0));     // position 2
        ASSERT_TRUE(t_.AddColumn("r", OxrTypeReal, 0));    // position 3
    }
    void TearDown() override { SilentPrintErr = false; }

    // Applies the rule flags (with the default text) of column position to a value of text.
    bool Apply(int position, unsigned flags, const char* text, bool update, AnsiString& out) {
        COxrColInfo* col = t_.GetColInfoList()->Get(position);
        col->Flags = flags;
        col->DefText = "既定";
        COxrValue v(col->Type);
        if (text) v.FromDisp(text);
        bool changed = t_.CheckDefValue(v, position, update);
        out = v.ToDisp();
        return changed;
    }

    // Puts an entry for value into the index of a numeric column (number = position).
    void PutNumber(int position, const char* value, unsigned recId) {
        COxrColInfo* col = t_.GetColInfoList()->Get(position);
        COxrValue v(col->Type);
        v.FromDisp(value);
        std::string key;
        key += static_cast<char>(position >> 8);
        key += static_cast<char>(position);
        key.append(reinterpret_cast<const char*>(v.GetData()), v.GetSize());
        for (int i = 3; i >= 0; --i) key += static_cast<char>(recId >> (8 * i));
        COrvex* f = t_.GetOrvex();
        ASSERT_TRUE(f->SetIdx(col->IdxNo));
        ASSERT_TRUE(f->AddRec(key.data(), static_cast<int>(key.size())));
    }

    // Puts a dictionary record of text for a string column (number = position).
    void PutText(int position, const std::string& text, unsigned strId) {
        std::string rec(30, '\0');
        rec[0] = static_cast<char>(position >> 8);
        rec[1] = static_cast<char>(position);
        rec.replace(2, std::min<size_t>(text.size() + 1, 24), (text + '\0').substr(0, 24));
        for (int i = 0; i < 4; ++i) rec[26 + i] = static_cast<char>(strId >> (24 - 8 * i));
        rec += std::string("\0\0\0\1", 4);
        rec += static_cast<char>(text.size() + 1);
        rec += text + '\0';
        COrvex* f = t_.GetOrvex();
        ASSERT_TRUE(f->SetIdx(oxr::kIdxDict));
        ASSERT_TRUE(f->AddRec(rec.data(), static_cast<int>(rec.size())));
    }

    TempDir dir_;
    COxRecord t_;
};

}  // namespace

TEST_F(DefaultRules, RulesByKindAndFlags) {
    const AnsiString today = OxRecordDefaultToday();
    const struct {
        unsigned flags;
        const char* value;
        bool update, changed;
        AnsiString want;
    } cases[] = {
        {oxr::kDefNone, "x", false, false, "x"},
        {oxr::kDefFixed, nullptr, false, true, "既定"},
        {oxr::kDefFixed, "x", false, true, "既定"},
        {oxr::kDefFixed | oxr::kFlagDefIfEmpty, "x", false, false, "x"},
        {oxr::kDefFixed | oxr::kFlagDefIfEmpty, "", false, true, "既定"},
        {oxr::kDefFixed, "x", true, false, "x"},  // not on update without 0x10
        {oxr::kDefFixed | oxr::kFlagDefOnUpdate, "x", true, true, "既定"},
        {oxr::kDefFixed | oxr::kFlagDefAppend, "x", false, true, "x,既定"},
        {oxr::kDefFixed | oxr::kFlagDefAppend, "", false, true, "既定"},
        {oxr::kDefDate, nullptr, false, true, today},
        {oxr::kDefDate | oxr::kFlagDefAppend, "前", false, true, "前," + today},
        {oxr::kDefDate10, "2018年4月1日", false, true, "2018/04/01"},
        {oxr::kDefDate10, "20180401", false, true, "2018/04/01"},
        {oxr::kDefDate10, "ｘｙｚ", false, true, "ｘｙｚ"},
        {oxr::kDefDate10, "", false, true, ""},
        {12, "x", false, true, ""},
    };
    for (const auto& c : cases) {
        AnsiString out;
        EXPECT_EQ(Apply(1, c.flags, c.value, c.update, out), c.changed) << c.flags << " " << (c.value ? c.value : "-");
        EXPECT_EQ(out, c.want) << c.flags << " " << (c.value ? c.value : "-");
    }
    // Date and time, appended to a value.
    AnsiString out;
    ASSERT_TRUE(Apply(1, oxr::kDefDateTime | oxr::kFlagDefAppend, "abc", false, out));
    ASSERT_EQ(out.Length(), 4 + 19);
    EXPECT_EQ(out.SubString(1, 14), "abc," + today);
    EXPECT_EQ(out[15], ' ');
    // A numeric column reads the result by its type: a text that is no number is its empty value.
    ASSERT_TRUE(Apply(2, oxr::kDefFixed, nullptr, false, out));
    EXPECT_TRUE(out.IsEmpty());
    t_.GetColInfoList()->Get(2)->DefText = "12";
    COxrValue v(OxrTypeInt);
    ASSERT_TRUE(t_.CheckDefValue(v, 2, false));
    EXPECT_EQ(v.GetInt(), 12);
    EXPECT_FALSE(t_.CheckDefValue(*std::make_unique<COxrValue>(OxrTypeInt), 9, false));  // no such column
}

TEST_F(DefaultRules, IdNumbersFollowTheHighestValue) {
    AnsiString out;
    // Empty columns: "1" for numbers, "000" for strings.
    EXPECT_TRUE(Apply(2, oxr::kDefIdNumber, nullptr, false, out));
    EXPECT_EQ(out, "1");
    EXPECT_TRUE(Apply(1, oxr::kDefIdNumber, nullptr, false, out));
    EXPECT_EQ(out, "000");
    // Not on update, not over a value.
    EXPECT_FALSE(Apply(2, oxr::kDefIdNumber | oxr::kFlagDefOnUpdate, nullptr, true, out));
    EXPECT_FALSE(Apply(2, oxr::kDefIdNumber, "5", false, out));

    PutNumber(2, "7", 1);
    PutNumber(2, "40", 2);
    PutNumber(2, "-3", 3);
    PutNumber(3, "1.5", 1);
    EXPECT_TRUE(Apply(2, oxr::kDefIdNumber, nullptr, false, out));
    EXPECT_EQ(out, "41");
    EXPECT_TRUE(Apply(3, oxr::kDefIdNumber, nullptr, false, out));
    EXPECT_EQ(out, "2.5");
    // Texts sharing their first bytes sort by string id in the index: the greatest text counts.
    PutText(1, "A09", 1);
    PutText(1, "A08", 2);
    EXPECT_TRUE(Apply(1, oxr::kDefIdNumber, nullptr, false, out));
    EXPECT_EQ(out, "A10");
    // An empty number in the column holds the error marker, which sorts last: the next number is
    // "ERROR", an unreadable number.
    PutNumber(2, "", 4);
    EXPECT_TRUE(Apply(2, oxr::kDefIdNumber, nullptr, false, out));
    EXPECT_TRUE(out.IsEmpty());
}

TEST(OxRecordNumbering, IncrementRules) {
    const struct {
        const char* in;
        const char* out;
    } strings[] = {
        {"A09", "A10"}, {"AZ9", "BA0"}, {"az", "ba"}, {"Z-9", "Z-9-000"}, {"99", "99-000"},
        {"", "000"},    {"x.8", "x.9"}, {"ア", "ア-000"},  // ア is 83 41: its trail byte is no letter
        {"表1", "表2"},
    };
    for (const auto& c : strings) {
        AnsiString s = c.in;
        COxRecord::StrIncrement(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
    const struct {
        const char* in;
        const char* out;
    } numbers[] = {{"7", "8"}, {"40", "41"}, {"1.5", "2.5"}, {"-1", "0"}, {"abc", "ERROR"}, {"", "ERROR"}};
    for (const auto& c : numbers) {
        AnsiString s = c.in;
        COxRecord::NumIncrement(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}
