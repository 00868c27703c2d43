// CCapInfo: defaults, deep copies that share nothing, card data and the name helpers.
#include "folders/columns/CapInfo.h"

#include <gtest/gtest.h>

namespace {

// A descriptor with every owned part filled, and sub-columns two levels deep.
CCapInfo* FullCap(CCapInfo* origin) {
    // The caller owns the result and has to delete it or wrap it in a unique_ptr.
    CCapInfo* c = new CCapInfo;
    c->Name = "売上";
    c->DbName = "受注.売上";
    c->Type = 2;
    c->Width = 120;
    c->Flags = 0x1234;
    c->Formula = "$(a)";
    c->SumNames = std::make_unique<TStringList>();
    c->SumNames->Add("1合計");
    c->RowNames = std::make_unique<TStringList>();
    c->RowNames->Add("上");
    c->RowNames->Add("下");
    c->Bands = std::make_unique<CObjList<CBorderInfo>>();
    // The two bands are opposites, one with only a background colour and one with only a font
    // colour, so a copy that mixes up the fields or the order shows.
    c->Bands->Add(new CBorderInfo{true, 0xff, clNone, 0.0});
    c->Bands->Add(new CBorderInfo{false, clNone, 0x00ff00, 10.5});
    // Origin is a borrowed pointer and may be null; the tests that pass one keep it on the stack,
    // declared before the descriptor.
    c->Origin = origin;
    c->DefName = "既定";
    c->MixCaps = std::make_unique<CCapInfoList>(false);
    CCapInfo* sub = c->AddSubCap();
    sub->Name = "sub";
    sub->AddSubCap()->Name = "subsub";
    return c;
}

}  // namespace

// These are the constructor's values, not the ones ReadStream falls back to: a short record gets
// the marks "△" and "▼", where a new descriptor has arrows.
TEST(CapInfo, Defaults) {
    CCapInfo c;
    EXPECT_EQ(c.Name, "");
    EXPECT_EQ(c.DbName, "");
    EXPECT_EQ(c.Type, 0);
    EXPECT_EQ(c.SrcType, 0);
    EXPECT_EQ(c.Width, 64);
    EXPECT_TRUE(c.Ditto);
    EXPECT_EQ(c.Align, 0);
    EXPECT_EQ(c.ReservedA, -1);
    EXPECT_TRUE(c.SortAsc);
    EXPECT_FALSE(c.Visible);
    EXPECT_TRUE(c.Ruled);
    EXPECT_TRUE(c.Editable);
    EXPECT_EQ(c.SortOrder, 0);
    EXPECT_EQ(c.CardLeft, -1);
    EXPECT_EQ(c.CardTop, -1);
    EXPECT_EQ(c.CardWidth, -1);
    EXPECT_EQ(c.CardHeight, -1);
    EXPECT_TRUE(c.CardNewLine);
    EXPECT_TRUE(c.CardWordWrap);
    EXPECT_TRUE(c.CardLabel);
    // System colours have the top bit set and are negative as a TColor, so they are compared as
    // unsigned values.
    EXPECT_EQ(static_cast<uint32_t>(c.CardColor), 0xFF000005u);
    EXPECT_FALSE(c.Viewpoint);
    EXPECT_EQ(c.ReservedB, 0);
    EXPECT_EQ(c.SumType, 0);
    EXPECT_EQ(c.SubCaps, nullptr);
    EXPECT_EQ(c.Flags, 0u);
    // Bit 0 of Flags2 mirrors Editable, which starts out true, so the initial value is 1 and not
    // 0.
    EXPECT_EQ(c.Flags2, 1u);
    EXPECT_EQ(c.UpMark, "↑");
    EXPECT_EQ(c.UpMark.str(), "\x81\xaa");  // stored as CP932
    EXPECT_EQ(c.DownMark, "↓");
    EXPECT_EQ(c.SumNameIndex, 0);
    EXPECT_EQ(c.ColDefFlags, 0u);
    EXPECT_EQ(c.SumNames, nullptr);
    EXPECT_EQ(c.Origin, nullptr);
    EXPECT_EQ(c.BandJudge, 0);
    EXPECT_EQ(c.Bands, nullptr);
    EXPECT_EQ(c.Decimals, 0);
    EXPECT_EQ(c.RowNames, nullptr);
    EXPECT_EQ(c.CardAnchorX, 0);
    EXPECT_EQ(c.CardAnchorY, 0);
    EXPECT_EQ(c.BgColor, 0x1FFFFFFF);
    EXPECT_EQ(c.FontColor, 0x1FFFFFFF);
    EXPECT_EQ(static_cast<uint32_t>(c.CardLabelColor), 0xFF000008u);
    EXPECT_EQ(c.MixCaps, nullptr);
    EXPECT_EQ(c.ReservedC, -1);
}

TEST(CapInfo, CloneIsDeepAndOutlivesTheSource) {
    CCapInfo origin;
    CCapInfo* src = FullCap(&origin);
    CCapInfo* copy = src->Clone();
    // Lists and their elements are compared separately: a new list holding the old element
    // pointers would pass the first check, yet leave the copy dangling once the source is deleted.
    EXPECT_NE(copy->SubCaps.get(), src->SubCaps.get());
    EXPECT_NE(copy->SubCaps->Get(0), src->SubCaps->Get(0));
    EXPECT_NE(copy->SumNames.get(), src->SumNames.get());
    EXPECT_NE(copy->RowNames.get(), src->RowNames.get());
    EXPECT_NE(copy->Bands.get(), src->Bands.get());
    EXPECT_NE(copy->Bands->Get(0), src->Bands->Get(0));
    EXPECT_EQ(copy->MixCaps, nullptr);  // not copied
    EXPECT_EQ(copy->DefName, "");       // not copied
    delete src;  // the copy must not touch anything of the source from here on
    EXPECT_EQ(copy->Name, "売上");
    EXPECT_EQ(copy->DbName, "受注.売上");
    EXPECT_EQ(copy->Width, 120);
    EXPECT_EQ(copy->Flags, 0x1234u);
    // Origin is copied as a pointer, so source and copy refer to the same origin descriptor.
    EXPECT_EQ(copy->Origin, &origin);
    ASSERT_EQ(copy->SubCaps->Count(), 1);
    EXPECT_EQ(copy->SubCaps->Get(0)->Name, "sub");
    EXPECT_EQ(copy->SubCaps->Get(0)->SubCaps->Get(0)->Name, "subsub");
    EXPECT_EQ(copy->SumNames->CommaText(), "1合計");
    EXPECT_EQ(copy->RowNames->CommaText(), "上,下");
    ASSERT_EQ(copy->Bands->Count(), 2);
    EXPECT_TRUE(copy->Bands->Get(0)->HasBgColor);
    EXPECT_EQ(copy->Bands->Get(1)->FontColor, 0x00ff00);
    EXPECT_EQ(copy->Bands->Get(1)->Start, 10.5);
    delete copy;
}

TEST(CapInfo, AssignReusesOwnListsAndKeepsDefNameAndMixCaps) {
    CCapInfo origin;
    std::unique_ptr<CCapInfo> src(FullCap(&origin));
    CCapInfo dst;
    // The destination starts with content of its own in each part, so that what is kept, refilled
    // or freed can be told apart.
    dst.DefName = "mine";
    dst.MixCaps = std::make_unique<CCapInfoList>(false);
    dst.SumNames = std::make_unique<TStringList>();
    dst.SumNames->Add("0");
    dst.Bands = std::make_unique<CObjList<CBorderInfo>>();
    for (int i = 0; i < 5; ++i) dst.Bands->Add(new CBorderInfo);
    // The addresses are recorded before the assignment. Finding them unchanged afterwards shows
    // that the list objects were refilled, not replaced; the band list shrinks from five entries
    // to two.
    const TStringList* sumNames = dst.SumNames.get();
    const CObjList<CBorderInfo>* bands = dst.Bands.get();
    const CCapInfoList* mix = dst.MixCaps.get();
    dst = *src;
    EXPECT_EQ(dst.SumNames.get(), sumNames);
    EXPECT_EQ(dst.SumNames->CommaText(), "1合計");
    EXPECT_EQ(dst.Bands.get(), bands);
    EXPECT_EQ(dst.Bands->Count(), 2);
    EXPECT_EQ(dst.MixCaps.get(), mix);
    EXPECT_EQ(dst.DefName, "mine");
    EXPECT_EQ(dst.Name, "売上");

    // A source without the owned parts frees them here.
    CCapInfo plain;
    dst = plain;
    EXPECT_EQ(dst.SubCaps, nullptr);
    EXPECT_EQ(dst.SumNames, nullptr);
    EXPECT_EQ(dst.RowNames, nullptr);
    EXPECT_EQ(dst.Bands, nullptr);
    EXPECT_EQ(dst.Origin, nullptr);
    // MixCaps is the exception among the owned parts: assignment leaves it in place even when the
    // source has none.
    EXPECT_EQ(dst.MixCaps.get(), mix);
}

// In the second assignment the destination owns its source. Releasing the old sub-columns before
// the source has been read would destroy it halfway, so its content must be taken first. The head
// then becomes "sub", with "subsub" as its only child.
TEST(CapInfo, AssignFromItselfOrItsOwnSubColumn) {
    std::unique_ptr<CCapInfo> c(FullCap(nullptr));
    CCapInfo& self = *c;
    *c = self;
    EXPECT_EQ(c->SubCaps->Get(0)->Name, "sub");
    *c = *c->SubCaps->Get(0);
    EXPECT_EQ(c->Name, "sub");
    ASSERT_NE(c->SubCaps, nullptr);
    EXPECT_EQ(c->SubCaps->Get(0)->Name, "subsub");
}

TEST(CapInfo, DestroyingFreesTheMixedViewListButNotItsMembers) {
    // The summary layer may create the member list with the default (owning) constructor and fill it with
    // descriptors of another list: the descriptor frees only the list object.
    CCapInfoList owner;
    owner.Add(new CCapInfo);
    owner.Add(new CCapInfo);
    owner.Get(0)->Name = "kept";
    auto* holder = new CCapInfo;
    // Both lists now have OwnsItems set and hold the same two pointers. If destroying the holder
    // let its list free the items, the owner would free them a second time at the end of the test.
    holder->MixCaps = std::make_unique<CCapInfoList>();
    holder->MixCaps->Add(owner.Get(0));
    holder->MixCaps->Add(owner.Get(1));
    delete holder;
    EXPECT_EQ(owner.Get(0)->Name, "kept");  // AddressSanitizer reports a use after free otherwise
}

TEST(CapInfo, AddSubCap) {
    CCapInfo c;
    // Name and Viewpoint are set so that the checks can show they are not inherited. A sub-column
    // takes over only DbName of the three, and it starts at width 32 although the parent has the
    // default 64.
    c.Name = "head";
    c.DbName = "t.c";
    c.Viewpoint = true;
    c.AddSubCap();
    CCapInfo* sub = c.AddSubCap();
    ASSERT_EQ(c.SubCaps->Count(), 2);
    EXPECT_TRUE(c.SubCaps->OwnsItems);
    EXPECT_EQ(c.SubCaps->Get(1), sub);
    EXPECT_EQ(sub->Name, "");
    EXPECT_EQ(sub->DbName, "t.c");
    EXPECT_EQ(sub->Width, 32);
    EXPECT_FALSE(sub->Viewpoint);
    EXPECT_EQ(sub->SubCaps, nullptr);  // the first sub-column was not copied into the second
}

TEST(CapInfo, CardDataCopyAndReset) {
    CCapInfo src;
    // Each number is different, so a field copied into the wrong place is noticed, and the
    // booleans are the reverse of their defaults, so a field left out is noticed too.
    src.CardLeft = 1;
    src.CardTop = 2;
    src.CardWidth = 3;
    src.CardHeight = 4;
    src.CardNewLine = false;
    src.CardWordWrap = false;
    src.CardFont = "128,0,明朝,0,9,1";
    src.CardLabel = false;
    src.CardColor = 0x123456;
    src.BgColor = 1;
    src.FontColor = 2;
    src.CardLabelColor = 3;
    // Flags are merged, not overwritten: the bits in FlagCardMask come from the source and the
    // rest stay with the destination. FlagComma therefore does not arrive, and FlagNumberFormat
    // survives.
    src.Flags = CCapInfo::FlagCardMask | CCapInfo::FlagComma;
    CCapInfo dst;
    dst.Flags = CCapInfo::FlagNumberFormat;
    dst.Width = 99;
    dst.CopyCardInfo(&src);
    EXPECT_EQ(dst.CardLeft, 1);
    EXPECT_EQ(dst.CardHeight, 4);
    EXPECT_FALSE(dst.CardNewLine);
    EXPECT_FALSE(dst.CardWordWrap);
    EXPECT_EQ(dst.CardFont, src.CardFont);
    EXPECT_FALSE(dst.CardLabel);
    EXPECT_EQ(dst.CardColor, 0x123456);
    EXPECT_EQ(dst.BgColor, 1);
    EXPECT_EQ(dst.FontColor, 2);
    EXPECT_EQ(dst.CardLabelColor, 3);
    EXPECT_EQ(dst.Flags, CCapInfo::FlagCardMask | CCapInfo::FlagNumberFormat);
    EXPECT_EQ(dst.Width, 99);

    // Resetting brings back the constructor's card values and clears the FlagCardMask bits, but
    // again leaves the flags outside the mask as they were.
    dst.ClearCardInfo();
    CCapInfo fresh;
    EXPECT_EQ(dst.CardLeft, fresh.CardLeft);
    EXPECT_EQ(dst.CardTop, fresh.CardTop);
    EXPECT_EQ(dst.CardWidth, fresh.CardWidth);
    EXPECT_EQ(dst.CardHeight, fresh.CardHeight);
    EXPECT_TRUE(dst.CardNewLine && dst.CardWordWrap && dst.CardLabel);
    EXPECT_EQ(dst.CardFont, "");
    EXPECT_EQ(dst.CardColor, clWindow);
    EXPECT_EQ(dst.BgColor, clNone);
    EXPECT_EQ(dst.FontColor, clNone);
    EXPECT_EQ(dst.CardLabelColor, clWindowText);
    EXPECT_EQ(dst.Flags, CCapInfo::FlagNumberFormat);
}

TEST(CapInfo, TypeKeywords) {
    // The position in this array is the type number, so its order matters; each keyword has to
    // convert both ways.
    const char* keywords[] = {"string", "int", "real", "keyword"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CCapInfo::TypeString(i), keywords[i]);
        EXPECT_EQ(CCapInfo::TypeNumber(keywords[i]), i);
    }
    // A number out of range falls back to "string", and an unknown word to 0, the same type. Case
    // counts, so "INT" gives 0 and not 1.
    EXPECT_EQ(CCapInfo::TypeString(7), "string");
    EXPECT_EQ(CCapInfo::TypeString(-1), "string");
    EXPECT_EQ(CCapInfo::TypeNumber("INT"), 0);
    EXPECT_EQ(CCapInfo::TypeNumber(""), 0);
}

TEST(CapInfo, TableAndColumnNames) {
    // The split is at the first dot, and later dots stay in the column part. Without a dot the
    // whole text is the column and the table is empty; "a." gives the reverse, a table with an
    // empty column.
    struct Case {
        const char* name;
        const char* table;
        const char* column;
    } cases[] = {
        {"t.c", "t", "c"},     {".x", "", "x"},         {"a.b.c", "a", "b.c"}, {"abc", "", "abc"},
        {"", "", ""},          {"a.", "a", ""},         {"受注.金額", "受注", "金額"},
        {"__拡張項目__.計", "__拡張項目__", "計"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCapInfo::TableName(c.name), c.table) << c.name;
        EXPECT_EQ(CCapInfo::ColumnName(c.name), c.column) << c.name;
    }
}
