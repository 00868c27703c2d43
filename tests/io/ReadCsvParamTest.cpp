// CReadCsvParam: the import parameter text written, read back, read from partial and damaged texts.
#include "io/ReadCsvParam.h"

#include <gtest/gtest.h>

#include "rtl/CodePage.h"

TEST(ReadCsvParam, NewRecordText) {
    CReadCsvParam p;
    EXPECT_EQ(p.ToStr(), "|0|-1|0|0||||10|5|0|0|0||");
    EXPECT_EQ(p.SkipRows(), 0);
}

TEST(ReadCsvParam, EveryFieldRoundTrips) {
    CReadCsvParam p;
    p.FileDir = "C:/データ|表";  // "表" ends in 0x5C, "ソ" below in 0x5C, "ポ" in 0x7C
    p.StartRow = 1;
    p.ReadCount = 10;
    p.Kind = CReadCsvParam::KindTab;
    p.Operation = CReadCsvParam::OpUpdate;
    p.Condition = "$(a)|b,c\r\nd%p%ソ";
    p.Command = "ポ,\n";
    p.Patterns.Add("*.csv");
    p.Patterns.Add("in/*.txt");
    p.Interval = 30;
    p.JudgeTime = 7;
    p.PostProcess = 1;
    p.Periodic = 1;
    p.EncodeType = 2;
    p.WorkSheets = std::make_unique<TStringList>();
    p.WorkSheets->Add("0");
    p.WorkSheets->Add("2");

    AnsiString text = p.ToStr();
    int bars = 0;
    for (const char *c = text.data(), *end = c + text.Length(); c < end; c += MbcsCharLen(c, end)) bars += *c == '|';
    EXPECT_EQ(bars, 14);  // the 0x7C trail byte of "ポ" is no separator
    EXPECT_EQ(text.SubString(text.Length() - 3, 4), "0,2|");

    CReadCsvParam q;
    q.FromStr(text);
    EXPECT_EQ(q.FileDir, p.FileDir);
    EXPECT_EQ(q.Condition, p.Condition);
    EXPECT_EQ(q.Command, p.Command);
    ASSERT_EQ(q.Patterns.Count(), 2);
    EXPECT_EQ(q.Patterns[1], "in/*.txt");
    ASSERT_TRUE(q.WorkSheets);
    EXPECT_EQ(q.WorkSheets->Count(), 2);
    EXPECT_EQ(q.WorkSheets->Strings(1), "2");
    EXPECT_EQ(q.ToStr(), text);
    EXPECT_EQ(q.SkipRows(), 1);  // 開始行 2: the heading line is passed over
}

TEST(ReadCsvParam, PartialAndDamagedTexts) {
    CReadCsvParam p;
    p.Interval = 99;
    p.Command = "kept";
    p.WorkSheets = std::make_unique<TStringList>();
    p.WorkSheets->Add("1");
    // Five fields: those five set, the rest kept, the worksheet list freed; text after the last '|' ignored.
    p.FromStr("dir|3|20|2|1|tail");
    EXPECT_EQ(p.FileDir, "dir");
    EXPECT_EQ(p.StartRow, 3);
    EXPECT_EQ(p.ReadCount, 20);
    EXPECT_EQ(p.Kind, 2);
    EXPECT_EQ(p.Operation, 1);
    EXPECT_EQ(p.Command, "kept");
    EXPECT_EQ(p.Interval, 99);
    EXPECT_FALSE(p.WorkSheets);

    // Numbers that do not read take their fallbacks; an unknown escape vanishes.
    p.WorkSheets = std::make_unique<TStringList>();
    p.FromStr("%x%|x||y|z|||||a||b|1x||");
    EXPECT_EQ(p.FileDir, "");
    EXPECT_EQ(p.StartRow, 1);
    EXPECT_EQ(p.ReadCount, -1);
    EXPECT_EQ(p.Kind, 0);
    EXPECT_EQ(p.Interval, 60);
    EXPECT_EQ(p.JudgeTime, 5);
    EXPECT_EQ(p.PostProcess, 0);
    EXPECT_EQ(p.Periodic, 0);
    EXPECT_EQ(p.EncodeType, 0);
    EXPECT_FALSE(p.WorkSheets);

    p.StartRow = -4;
    EXPECT_EQ(p.SkipRows(), 0);
}
