// The command sets of the command line: values glued or separate, sets split at a second folder, values
// kept between sets, the -r letters accumulated, missing values and unknown letters.
#include <gtest/gtest.h>

#include <vector>

#include "app/batch/CommandLine.h"

namespace {
std::vector<AnsiString> Args(std::initializer_list<const char*> list) {
    std::vector<AnsiString> args;
    for (const char* a : list) args.emplace_back(a);
    return args;
}
}  // namespace

TEST(CommandLine, ReadsOneSetWithTheBasePathAndGluedOrSeparateValues) {
    const auto args = Args({"/home/u/data/talvenor", "-f", "/Talvenor/売上", "-cCSV出力", "-o", "out.csv",
                            "-debug", "-y1", "-x", "dropped", "-u", "ito"});
    TCommandSet set;
    int index = 1;
    CommandLine::NextSet(args, index, set);
    EXPECT_EQ(set.CmdFolder, "/Talvenor/売上");
    EXPECT_EQ(set.CmdWord, "CSV出力");
    EXPECT_EQ(set.CmdOutput, "out.csv");
    EXPECT_EQ(set.CmdLandscape, "1");
    EXPECT_EQ(set.CmdUser, "ito");
    EXPECT_FALSE(set.HasPassword);
    EXPECT_EQ(index, static_cast<int>(args.size()) + 1);
    EXPECT_TRUE(CommandLine::IsBatch(args));
}

TEST(CommandLine, ASecondFolderStartsTheNextSetWhichKeepsTheOtherValues) {
    const auto args = Args({"-f", "/Top/A", "-m", "-c", "印刷", "-r", "fd", "-fB", "-r", "c", "-t", "集計"});
    TCommandSet set;
    int index = 1;
    CommandLine::NextSet(args, index, set);
    EXPECT_EQ(set.CmdFolder, "/Top/A");
    EXPECT_TRUE(set.CmdAllChildren);
    EXPECT_EQ(set.DenyLetters, "fd");
    EXPECT_EQ(index, 8);
    CommandLine::NextSet(args, index, set);
    EXPECT_EQ(set.CmdFolder, "B");
    EXPECT_FALSE(set.CmdAllChildren);
    EXPECT_EQ(set.CmdWord, "印刷");
    EXPECT_EQ(set.CmdTab, "集計");
    EXPECT_EQ(set.DenyLetters, "fdc");
    CommandLine::NextSet(args, index, set);
    EXPECT_TRUE(set.CmdFolder.IsEmpty());
}

TEST(CommandLine, AMissingValueEndsTheParsing) {
    TCommandSet set;
    int index = 1;
    const auto first = Args({"-c", "処理", "-f"});
    CommandLine::NextSet(first, index, set);
    EXPECT_TRUE(set.CmdFolder.IsEmpty());
    EXPECT_FALSE(CommandLine::IsBatch(first));
    // "対話" names a folder to open, not a run without a window.
    EXPECT_FALSE(CommandLine::IsBatch(Args({"-f", "/Top", "-c", "対話"})));
    // A value may look like an option word: it is still the value.
    const auto value = Args({"-f", "-c", "-p", ""});
    index = 1;
    CommandLine::NextSet(value, index, set);
    EXPECT_EQ(set.CmdFolder, "-c");
    EXPECT_TRUE(set.HasPassword);
}

TEST(CommandLine, CommandWordsAreComparedExactlyWithTheirFullWidthForms) {
    const struct {
        const char* word;
        int number;
    } cases[] = {{"処理", CmdProcess},    {"HTML出力", CmdHtmlOut}, {"ＨＴＭＬ出力", CmdHtmlOut},
                 {"CSV出力", CmdCsvOut},  {"ＣＳＶ出力", CmdCsvOut}, {"CSV入力", CmdCsvIn},
                 {"ＣＳＶ入力", CmdCsvIn}, {"印刷", CmdPrint},       {"削除", CmdDelete},
                 {"対話", CmdNone},       {"", CmdNone},            {"csv出力", CmdNone}};
    for (const auto& c : cases) EXPECT_EQ(CommandLine::Number(c.word), c.number) << c.word;
}
