// The card's parts without windows: layout lines written and their frame flags, the descriptors' show-mode
// codes, a frame's text replaced in a stored line, the macro order's exact selection procedure, the
// dependency collector, and the selected rows the card steps over.
#include <gtest/gtest.h>

#include <vector>

#include "cards/core/CardLayoutText.h"
#include "cards/core/CardMacroOrder.h"
#include "cards/core/CardRowSteps.h"
#include "cards/core/QvStrMacroG.h"
#include "recfile/values/CardEscape.h"

TEST(CardLayoutText, LinesAndFrameFlags) {
    // A balloon with an ellipse body, single border, centred and not HTML-escaped: 0x400 + 0x3000 + 0x200 + 1 + 2.
    const int flags = CardFrameFlagsOf(true, caCentre, cmBalloon, TQvBalloon::bdEllipse, false);
    EXPECT_EQ(flags, 13827);
    TCardLineValues v;
    v.Kind = "Memo";
    v.Left = 10;
    v.Top = 140;
    v.Width = 80;
    v.Height = 24;
    v.Text = "a|b,c%\r\n";
    v.Flags = flags;
    v.Color = -16777211;
    v.X = 5;
    v.Y = 6;
    EXPECT_EQ(CardLayoutLineText(v), AnsiString("Memo|10|140|80|24||a%bb%cc%p%r%n|13827|-16777211|5|6"));
    v.Z = 2;
    EXPECT_EQ(CardLayoutLineText(v), AnsiString("Memo|10|140|80|24||a%bb%cc%p%r%n|13827|-16777211|5|6|2"));
    TCardLayoutLine read;
    ASSERT_TRUE(ReadCardLayoutLine(CardLayoutLineText(v), read));
    EXPECT_EQ(read.Text, v.Text);
    EXPECT_EQ(read.ShowMode(), cmBalloon);
    EXPECT_EQ(CardBodyOfFlags(read.Flags), TQvBalloon::bdEllipse);

    // Exactly one mode bit per mode, always a body; plain edits only border and alignment.
    struct Case {
        TCMShowMode mode;
        TQvBalloon::TBody body;
        int flags;
    } cases[] = {{cmText, TQvBalloon::bdRoundRect, 0x1000},      {cmChart, TQvBalloon::bdRectangle, 0x2000},
                 {cmCheckBox, TQvBalloon::bdRoundRect, 0x1800},  {cmDropList, TQvBalloon::bdRoundRect, 0x21000},
                 {cmListBox, TQvBalloon::bdEllipse, 0x203000},   {cmGraphFrame, TQvBalloon::bdRoundRect, 0x101000}};
    for (const Case& c : cases) {
        EXPECT_EQ(CardFrameFlagsOf(false, caLeft, c.mode, c.body, true), c.flags) << c.mode;
        if (c.mode != cmChart) {
            EXPECT_EQ(CardShowModeOfFlags(c.flags), c.mode) << c.mode;
        }
    }
    EXPECT_EQ(CardEditFlagsOf(true, caRight), 5);
    EXPECT_EQ(CardShowModeOfFlags(0x10 | 0x400), cmBarcode) << "the first bit in the reader's order wins";
}

TEST(CardLayoutText, DescriptorShowModeCodes) {
    for (int code = 1; code <= 14; ++code) {
        TCMShowMode mode = cmText;
        TQvBalloon::TBody body = TQvBalloon::bdRoundRect;
        ASSERT_TRUE(CardModeOfKindCode(code, mode, body)) << code;
        EXPECT_EQ(CardKindCodeOf(mode, body), code) << code;
    }
    TCMShowMode mode = cmGrid;
    TQvBalloon::TBody body = TQvBalloon::bdRoundRect;
    EXPECT_FALSE(CardModeOfKindCode(0, mode, body));
    EXPECT_FALSE(CardModeOfKindCode(15, mode, body));
    EXPECT_EQ(mode, cmGrid) << "0 and 15 leave the mode";
    ASSERT_TRUE(CardModeOfKindCode(7, mode, body));
    EXPECT_EQ(mode, cmBalloon);
    EXPECT_EQ(body, TQvBalloon::bdRectangle);
    EXPECT_EQ(CardKindCodeOf(cmChart, body), 0);
    EXPECT_EQ(CardKindCodeOf(cmCheckBox, body), 9);
}

TEST(CardLayoutText, ExchangingAFramesText) {
    AnsiString out = "untouched";
    ASSERT_TRUE(ExchCardLineText("Memo|1|2|3|4||old|0|-16777211|0|0|2", "$(a)|\nb", out));
    EXPECT_EQ(out, AnsiString("Memo|1|2|3|4||$(a)%b%nb|0|-16777211|0|0|2"));
    // A final field the reader drops is not written back.
    ASSERT_TRUE(ExchCardLineText("Memo|1|2|3|4||old|", "n", out));
    EXPECT_EQ(out, AnsiString("Memo|1|2|3|4||n"));
    // A text field that ends the line and would be dropped by the reading (empty, or ending in a
    // double-byte character) is closed by a "|", so the line keeps its frame and its text.
    for (const char* text : {"", "漢字", "a\x83\x7C"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(ExchCardLineText("Memo|1|2|3|4||old", text, out));
        EXPECT_EQ(out, AnsiString("Memo|1|2|3|4||") + CardEscapeStr(text) + "|");
        TCardLayoutLine again;
        ASSERT_TRUE(ReadCardLayoutLine(out, again));
        EXPECT_EQ(again.Text, AnsiString(text));
    }
    out = "untouched";
    EXPECT_FALSE(ExchCardLineText("Label|1|2|3|4||old|0", "n", out));
    EXPECT_FALSE(ExchCardLineText("Memo|1|2|3", "n", out));
    EXPECT_EQ(out, AnsiString("untouched"));
}

namespace {
// The entries of a card's macro lists, ordered by the card's procedure; the names of the result.
std::vector<std::string> Ordered(std::vector<TCardMacroEntry> entries) {
    SortCardMacros(static_cast<int>(entries.size()),
                   [&](int i, int j) { return CardMacroCmp(entries[static_cast<size_t>(i)], entries[static_cast<size_t>(j)]); },
                   [&](int i, int j) { std::swap(entries[static_cast<size_t>(i)], entries[static_cast<size_t>(j)]); });
    std::vector<std::string> names;
    for (const TCardMacroEntry& e : entries) names.push_back(e.HasFrame ? e.ControlName.c_str() : "-");
    return names;
}
TCardMacroEntry Entry(const char* name, const char* deps, bool frame = true) {
    TCardMacroEntry e;
    e.HasFrame = frame;
    e.ControlName = name;
    e.Deps = deps;
    return e;
}
}  // namespace

TEST(CardMacroOrder, TheSelectionProcedure) {
    // A reads chk1; chk1 reads nothing: chk1 first. A frame reading nothing goes before those that read.
    EXPECT_EQ(Ordered({Entry("A", "chk1\n"), Entry("chk1", "")}), (std::vector<std::string>{"chk1", "A"}));
    EXPECT_EQ(Ordered({Entry("x", "y\n"), Entry("free", ""), Entry("y", "z\n")}),
              (std::vector<std::string>{"free", "y", "x"}));
    // An entry without a frame goes last.
    EXPECT_EQ(Ordered({Entry("gone", "", false), Entry("a", "b\n"), Entry("b", "")}),
              (std::vector<std::string>{"b", "a", "-"}));
    // Unrelated readers keep the order the procedure leaves: it decides, not a library sort.
    EXPECT_EQ(Ordered({Entry("p", "q\n"), Entry("r", "s\n"), Entry("t", "u\n")}),
              (std::vector<std::string>{"p", "r", "t"}));
    // Exact, case-sensitive lines; an empty name is never read.
    EXPECT_TRUE(CardDepsHave("a\nChk\n", "Chk"));
    EXPECT_FALSE(CardDepsHave("a\nChk\n", "chk"));
    EXPECT_FALSE(CardDepsHave("achk\n", "chk"));
    EXPECT_EQ(CardMacroCmp(Entry("", "x\n"), Entry("b", "\n")), 0);
}

TEST(CardMacroOrder, TheCollectorNamesTheFramesAMacroReads) {
    TQvStrMacro_g collector;
    EXPECT_EQ(collector.GetCount("$(getchecked(chk1)) and $(getdroplist(区分)) $(getchecked())"), 3);
    EXPECT_EQ(collector.Names, AnsiString("chk1\n区分\n"));
    TQvStrMacro_g plain;
    EXPECT_EQ(plain.GetCount("no macro"), 0);
    EXPECT_EQ(plain.GetCount("$(cardsave())"), 1) << "folder functions yield the empty text here";
    EXPECT_TRUE(plain.Names.IsEmpty());
}

TEST(CardRowSteps, StepsBetweenSelectedRows) {
    CCardRowSteps steps;
    EXPECT_EQ(steps.RowCount(), -1);
    steps.Build(1, 12, [](int r) { return r == 2 || r == 5 || r == 9; });
    EXPECT_EQ(steps.RowCount(), 12);
    EXPECT_EQ(steps.First(), 2);
    EXPECT_EQ(steps.Next(2), 5);
    EXPECT_EQ(steps.Next(5), 9);
    EXPECT_EQ(steps.Next(9), -1);
    EXPECT_EQ(steps.Next(3), 5) << "from an unselected row";
    EXPECT_EQ(steps.Prior(9), 5);
    EXPECT_EQ(steps.Prior(2), -1);
    steps.Build(1, 12, [](int) { return false; });
    EXPECT_EQ(steps.First(), -1);
}
