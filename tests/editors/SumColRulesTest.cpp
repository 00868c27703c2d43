// The summary column editor's rules without windows: kinds and codes, decimals, sort kinds, default
// headings, colour bands, added names, the accept target of an inheriting folder and the order an accepted
// list is written in.
#include <gtest/gtest.h>

#include <memory>

#include "CapEditTestData.h"
#include "editors/columns/SumColRules.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"

using namespace SumColRules;

// Each code is written through a fresh descriptor and read back, so WritePanel and ReadPanel must
// stay exact inverses. An aggregate takes its code from MethodCodes, a viewpoint from its date
// conversion. A change to one direction alone breaks the loops.
TEST(SumColRules, KindCodesRoundTrip) {
    for (int m = 0; m < MethodCount; ++m) {
        TSumColPanel p;
        p.Kind = KindAggregate;
        p.Method = m;
        CCapInfo cap;
        WritePanel(p, nullptr, cap);
        EXPECT_FALSE(cap.Viewpoint);
        EXPECT_EQ(cap.SumType, MethodCodes[m]);
        EXPECT_EQ(SumColRules::ReadPanel(cap).Method, m);
    }
    for (int d = 0; d < DateCount; ++d) {
        TSumColPanel p;
        p.DateConv = d;
        CCapInfo cap;
        WritePanel(p, nullptr, cap);
        EXPECT_TRUE(cap.Viewpoint);
        // Conversion 0 is stored as plain 0, not as 100. Any other conversion gets 100 added, so
        // conversion 5 becomes 105.
        EXPECT_EQ(cap.SumType, d == 0 ? 0 : 100 + d);
        EXPECT_EQ(SumColRules::ReadPanel(cap).DateConv, d);
    }
    TSumColPanel p;
    p.Kind = KindExtension;
    p.TotalRow = 4;
    p.AlignViewpoints = true;
    CCapInfo cap;
    WritePanel(p, nullptr, cap);
    EXPECT_EQ(cap.SumType, 6);
    EXPECT_EQ(cap.Flags & 0x80040u, 0x80040u);
    // The total row lives in bits 4 to 7 of Flags2 and is not the panel's index: row 4 is stored
    // as 6, giving 0x60. ReadPanel has to map it back to 4.
    EXPECT_EQ(cap.Flags2 & 0xF0u, 0x60u);
    EXPECT_EQ(cap.Flags & CCapInfo::FlagAlignViewpoints, 0u);  // only a viewpoint aligns
    EXPECT_EQ(SumColRules::ReadPanel(cap).Kind, KindExtension);
    EXPECT_EQ(SumColRules::ReadPanel(cap).TotalRow, 4);
    // The same descriptor is written a second time on purpose. WritePanel has to clear the bits
    // the extension left behind, not only set the ones an aggregate needs.
    p.Kind = KindAggregate;
    WritePanel(p, nullptr, cap);
    EXPECT_EQ(cap.Flags & 0x80040u, 0u);
    EXPECT_EQ(cap.Flags2 & 0xF0u, 0u);  // the total row belongs to extension columns
}

TEST(SumColRules, DecimalsFormatAndFlag) {
    // A positive count gives that many zeros after the point, and 0 gives no point at all. A
    // negative count leaves the format text empty although the flag is on, and a count is kept
    // even while decimals are off.
    const struct {
        bool on;
        int decimals;
        const char* format;
    } cases[] = {{true, 1, "0.0"}, {true, 2, "0.00"}, {true, 0, "0"}, {true, -2, ""}, {false, 3, ""}};
    for (const auto& c : cases) {
        TSumColPanel p;
        p.DecimalsOn = c.on;
        p.Decimals = c.decimals;
        CCapInfo cap;
        // The flag starts as the opposite of what is expected, so a WritePanel that only set it,
        // or only cleared it, would fail.
        cap.Flags = c.on ? 0 : CCapInfo::FlagNumberFormat;
        WritePanel(p, nullptr, cap);
        EXPECT_EQ(cap.Format, c.format) << c.decimals;
        EXPECT_EQ((cap.Flags & CCapInfo::FlagNumberFormat) != 0, c.on) << c.decimals;
        EXPECT_EQ(cap.Decimals, c.decimals);
    }
}

TEST(SumColRules, SortKindNumberSetsIntegerAndNoneGivesTheSourceTypeBack) {
    CCapInfo source;
    source.DbName = "売上.担当";
    source.Type = CCapInfo::TypeText;
    CCapInfo cap;
    cap = source;
    TSumColPanel p = SumColRules::ReadPanel(cap);
    // Sort kind 4 is the one that changes the column's type as well, here from text to integer.
    p.SortKind = 4;
    WritePanel(p, &source, cap);
    EXPECT_EQ(cap.Type, CCapInfo::TypeInteger);
    EXPECT_EQ(SumColRules::ReadPanel(cap).SortKind, 4);
    // By now the descriptor itself says integer, so its old type can only come from the source.
    // This is why WritePanel needs the source even when the column stays the same.
    p.SortKind = 0;
    WritePanel(p, &source, cap);
    EXPECT_EQ(cap.Type, CCapInfo::TypeText);
    // This kind is held in the flag bits under FlagSortKindMask. The whole masked field is
    // compared, so a bit left over from another kind would show.
    p.SortKind = 2;
    WritePanel(p, &source, cap);
    EXPECT_EQ(cap.Flags & CCapInfo::FlagSortKindMask, CCapInfo::FlagSortIpAddress);
}

TEST(SumColRules, ANewSourceReplacesTheDescriptorFirst) {
    CCapInfo source;
    source.DbName = "売上.金額";
    source.Width = 120;
    CCapInfo cap;
    cap.DbName = "売上.担当";
    cap.Width = 40;
    TSumColPanel p;
    // The panel names another column than the descriptor holds. WritePanel must then take over the
    // source's settings before it writes the panel's own: the width becomes 120 instead of 40,
    // while the heading still comes from the panel.
    p.DbName = "売上.金額";
    p.Kind = KindAggregate;
    p.Method = 1;
    p.Name = DefaultName(p.DbName, p.Kind, p.Method, 0);
    WritePanel(p, &source, cap);
    EXPECT_EQ(cap.Width, 120);
    EXPECT_EQ(cap.Name, "金額の合計");
    EXPECT_TRUE(cap.Visible);
    EXPECT_EQ(cap.CompareWith, "-1");
}

// The heading uses the part of the column name behind the dot, or the whole name where there is no
// dot. Aggregate method 0 ignores the column name altogether, and date conversion 0 adds no
// suffix.
TEST(SumColRules, DefaultNames) {
    EXPECT_EQ(DefaultName("売上.金額", KindAggregate, 1, 0), "金額の合計");
    EXPECT_EQ(DefaultName("売上.金額", KindAggregate, 0, 0), "件数");
    EXPECT_EQ(DefaultName("売上.日付", KindViewpoint, 0, 5), "日付の年月");
    EXPECT_EQ(DefaultName("売上.日付", KindViewpoint, 0, 0), "日付");
    EXPECT_EQ(DefaultName("日付", KindViewpoint, 0, 0), "日付");
}

TEST(SumColRules, BandsAreOrderedMergedAndNonNumbersDropped) {
    // The first entry keeps its empty text and becomes the band without a lower end. Of the other
    // four, the two at 200 merge and "abc" is dropped, which leaves three bands: the open one, 20
    // and 200.
    std::vector<TBand> bands(5);
    bands[1].Text = "200";
    bands[2].Text = "20";
    bands[3].Text = "200";
    bands[4].Text = "abc";
    bands[2].BgColor = 0x0000FF;
    CCapInfo cap;
    WriteBands(bands, cap);
    ASSERT_TRUE(cap.Bands);
    ASSERT_EQ(cap.Bands->Count(), 3);
    EXPECT_EQ(cap.Bands->Get(1)->Start, 20.0);
    // The colour was given to the entry typed third, so it has to travel with its start value when
    // the bands are sorted.
    EXPECT_TRUE(cap.Bands->Get(1)->HasBgColor);
    EXPECT_EQ(cap.Bands->Get(2)->Start, 200.0);

    cap.Bands->Get(1)->Start = 1234567;  // out of order on purpose
    // The stored starts are now 1234567 and then 200. ReadBands must sort for itself instead of
    // relying on the stored order, and it shows the numbers with thousands separators.
    std::vector<TBand> shown = ReadBands(cap);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Text, MinusInfinity);
    EXPECT_EQ(shown[1].Text, "200");
    EXPECT_EQ(shown[2].Text, "1,234,567");

    std::vector<TBand> lone(1);
    lone[0].FontColor = 0x00FF00;  // a text colour alone stores no bands
    // The descriptor still has the three bands from above, so this also proves that WriteBands
    // removes old bands and does not just skip the writing.
    WriteBands(lone, cap);
    EXPECT_FALSE(cap.Bands);
    // A start value is the first number in the text, full-width digits folded.
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    for (const Case& c : {Case{"1,234.5", true, 1234.5}, Case{"１２３", true, 123}, Case{"1000x", true, 1000},
                          Case{"x1", true, 1}, Case{"-5", true, -5}, Case{"abc", false, 0}, Case{"", false, 0}}) {
        EXPECT_EQ(IsStartValue(c.text), c.number) << c.text;
        if (!c.number) continue;
        // The first entry is the open band, so the typed text goes into the second and its value
        // is read back from place 1.
        std::vector<TBand> typed(2);
        typed[1].Text = c.text;
        WriteBands(typed, cap);
        ASSERT_TRUE(cap.Bands) << c.text;
        EXPECT_EQ(cap.Bands->Get(1)->Start, c.value) << c.text;
    }
}

TEST(SumColRules, AddedNamesCountUp) {
    std::vector<AnsiString> names{"金額の合計"};
    // Each new name has to join the list before the next call, because AddedName knows only the
    // names it is given. The first one carries no number and counting starts at 1 with the second.
    names.push_back(AddedName(names));
    names.push_back(AddedName(names));
    names.push_back(AddedName(names));
    EXPECT_EQ(names[1], "追加カラム");
    EXPECT_EQ(names[2], "追加カラム1");
    EXPECT_EQ(names[3], "追加カラム2");
    CCapInfo* cap = NewAddedColumn();
    EXPECT_TRUE(cap->Visible);
    EXPECT_FALSE(cap->Editable);
    EXPECT_TRUE(cap->Flags & CCapInfo::FlagSumExtension);
    // NewAddedColumn hands its descriptor over to the caller, and no list has taken it here.
    delete cap;
}

TEST(SumColRules, AcceptingOnAnInheritingFolderGivesItsOwnListAndLeavesTheParents) {
    CRuleFolderTbl table(nullptr);
    table.TableName = "売上";
    table.SumCapInfoList = MakeDisplayList({"売上.担当"});
    table.SumPrInfo = "1,2,3";
    CRuleFolder* sub = table.CreateChild();
    CCapInfoList* loaded = table.SumCapInfoList.get();
    // The child has no list of its own and works on the parent's. AcceptTarget must give it a
    // separate list and copy SumPrInfo along, otherwise accepting would rewrite the parent's
    // columns.
    CCapInfoList* target = AcceptTarget(sub, loaded);
    ASSERT_NE(target, loaded);
    EXPECT_EQ(target, sub->SumCapInfoList.get());
    EXPECT_EQ(sub->SumPrInfo, "1,2,3");

    CCapInfo added;
    added.DbName = "売上.金額";
    added.Name = "金額の合計";
    // One descriptor still belongs to the parent's list and the other is a local. Writing them to
    // the target must leave the parent with its single column.
    std::vector<const CCapInfo*> caps{loaded->Get(0), &added};
    WriteList(caps, *target);
    EXPECT_EQ(StoredNames(target), (std::vector<AnsiString>{"売上.担当", "売上.金額"}));
    EXPECT_EQ(StoredNames(loaded), (std::vector<AnsiString>{"売上.担当"}));
    // A second write replaces the contents, it does not append: the list goes from two columns to
    // one.
    WriteList({&added}, *target);
    EXPECT_EQ(StoredNames(target), (std::vector<AnsiString>{"売上.金額"}));
    EXPECT_EQ(AcceptTarget(sub, target), target);  // now its own
}

TEST(SumColRules, AggregatesAheadOfEveryViewpointMoveBehindTheViewpoints) {
    auto cap = [](const char* name, bool viewpoint, bool extension = false) {
        auto c = std::make_unique<CCapInfo>();
        c->Name = name;
        c->Viewpoint = viewpoint;
        if (extension) c->Flags |= CCapInfo::FlagSumExtension;
        return c;
    };
    // These pointers own the descriptors, while the cases below hold bare addresses. The results
    // are compared by address, so ViewpointsFirst has to return the same objects and not copies.
    auto count = cap("件数", false), total = cap("金額の合計", false), clerk = cap("担当者", true),
         formula = cap("式", false, true), region = cap("地域", true), regionTotal = cap("地域計", false);
    struct Case {
        std::vector<const CCapInfo*> in, out;
        std::vector<AnsiString> moved;
    };
    const Case cases[] = {
        // The list a user makes by adding a total, then a viewpoint: the viewpoint groups.
        {{count.get(), total.get(), clerk.get()}, {clerk.get(), count.get(), total.get()}, {"件数", "金額の合計"}},
        // Behind the last viewpoint, an extension column staying put.
        {{formula.get(), total.get(), region.get(), clerk.get()}, {formula.get(), region.get(), clerk.get(), total.get()},
         {"金額の合計"}},
        // A group total between viewpoints stays: it totals its region.
        {{region.get(), regionTotal.get(), clerk.get(), total.get()}, {region.get(), regionTotal.get(), clerk.get(), total.get()}, {}},
        // Without a viewpoint nothing moves.
        {{count.get(), total.get()}, {count.get(), total.get()}, {}},
    };
    for (const Case& c : cases) {
        std::vector<AnsiString> moved;
        // Aggregates in front of the first viewpoint go behind the last one in their old order,
        // and their headings are reported in moved. An extension column is no viewpoint either,
        // but it keeps its place and is not reported.
        EXPECT_EQ(SumColRules::ViewpointsFirst(c.in, moved), c.out);
        EXPECT_EQ(moved, c.moved);
    }
}
