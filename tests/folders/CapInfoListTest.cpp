// CCapInfoList: ownership (an owning list frees, a borrowing one never does), Assign reusing descriptors,
// look-ups, Remake and SetSumCaps.
#include "folders/columns/CapInfo.h"

#include <gtest/gtest.h>

#include "rtl/ListError.h"

namespace {

int liveCaps = 0;

// A descriptor that counts the living instances, to see which ones a list frees.
struct CountedCap : CCapInfo {
    explicit CountedCap(const char* name = "") {
        Name = name;
        ++liveCaps;
    }
    ~CountedCap() override { --liveCaps; }
};

class CapInfoList : public ::testing::Test {
protected:
    void SetUp() override { liveCaps = 0; }
    void TearDown() override { EXPECT_EQ(liveCaps, 0); }
};

CCapInfo* Cap(const char* name, const char* dbName, bool visible = false) {
    CCapInfo* c = new CCapInfo;
    c->Name = name;
    c->DbName = dbName;
    c->Visible = visible;
    return c;
}

}  // namespace

TEST_F(CapInfoList, OwningListFreesOnDeleteClearAndDestruction) {
    {
        CCapInfoList list;
        EXPECT_TRUE(list.OwnsItems);
        EXPECT_EQ(list.ListKind, 0);
        for (int i = 0; i < 4; ++i) list.Add(new CountedCap);
        list.TList::Add(nullptr);
        list.Delete(1);
        EXPECT_EQ(liveCaps, 3);
        list.Delete(9);  // out of range: nothing
        list.Delete(-1);
        EXPECT_EQ(list.Count(), 4);
        list.ClearItems();
        EXPECT_EQ(liveCaps, 0);
        list.Add(new CountedCap);
        list.Add(new CountedCap);
    }
    EXPECT_EQ(liveCaps, 0);
}

TEST_F(CapInfoList, BorrowingListNeverFrees) {
    CCapInfoList owner;
    for (int i = 0; i < 3; ++i) owner.Add(new CountedCap);
    {
        CCapInfoList view(false);
        for (int i = 0; i < 3; ++i) view.Add(owner.Get(i));
        view.Delete(0);
        EXPECT_EQ(view.Count(), 2);
        view.ClearItems();
        EXPECT_EQ(view.Count(), 0);
        view.Add(owner.Get(2));
    }
    EXPECT_EQ(liveCaps, 3);  // the owner frees them, once
}

TEST_F(CapInfoList, AssignShorterOntoLongerKeepsTheFirstObjects) {
    CCapInfoList src;
    src.ListKind = CCapInfoList::KindSummary;
    src.Node = reinterpret_cast<CDbFolder*>(&src);
    for (const char* n : {"a", "b", "c"}) src.Add(Cap(n, ""));
    src.Get(1)->AddSubCap()->Name = "b-sub";

    CCapInfoList dst;
    CCapInfo* kept[3];
    for (int i = 0; i < 5; ++i) {
        CountedCap* c = new CountedCap("old");
        if (i < 3) kept[i] = c;
        dst.Add(c);
    }
    dst.Assign(&src);
    ASSERT_EQ(dst.Count(), 3);
    EXPECT_EQ(liveCaps, 3);  // two freed
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dst.Get(i), kept[i]);
        EXPECT_EQ(dst.Get(i)->Name, src.Get(i)->Name);
    }
    EXPECT_NE(dst.Get(1)->SubCaps->Get(0), src.Get(1)->SubCaps->Get(0));
    EXPECT_EQ(dst.ListKind, CCapInfoList::KindSummary);
    EXPECT_EQ(dst.Node, src.Node);

    // A borrowing source holding this list's own descriptors in another order: each ends with the content
    // its source position had before the copy began.
    CCapInfoList swapped;
    swapped.Add(Cap("A", "t.a"));
    swapped.Add(Cap("B", "t.b"));
    swapped.Get(0)->AddSubCap()->Name = "A-sub";
    CCapInfoList reversed(false);
    reversed.Add(swapped.Get(1));
    reversed.Add(swapped.Get(0));
    swapped.Assign(&reversed);
    EXPECT_EQ(swapped.Get(0)->Name, "B");
    EXPECT_EQ(swapped.Get(0)->SubCaps, nullptr);
    EXPECT_EQ(swapped.Get(1)->Name, "A");
    ASSERT_NE(swapped.Get(1)->SubCaps, nullptr);
    EXPECT_EQ(swapped.Get(1)->SubCaps->Get(0)->Name, "A-sub");

    // Longer onto shorter creates new descriptors; a null source empties the list.
    CCapInfoList small;
    small.Assign(&src);
    ASSERT_EQ(small.Count(), 3);
    EXPECT_NE(small.Get(0), src.Get(0));
    EXPECT_EQ(small.Get(2)->Name, "c");
    dst.Assign(nullptr);
    EXPECT_EQ(dst.Count(), 0);
    EXPECT_EQ(dst.ListKind, CCapInfoList::KindSummary);
}

TEST_F(CapInfoList, LookUps) {
    CCapInfoList list;
    list.Add(Cap("金額", "受注.金額"));
    list.Add(Cap("Code", "code"));
    list.Add(Cap("金額", "売上.金額"));
    list.TList::Add(nullptr);
    EXPECT_EQ(list.GetByName("金額"), 0);
    EXPECT_EQ(list.GetByName("code"), -1);  // case matters
    EXPECT_EQ(list.GetByDbName("売上.金額"), 2);
    EXPECT_EQ(list.GetByDbName("金額"), -1);
    EXPECT_EQ(list.GetByColName("金額"), 0);
    EXPECT_EQ(list.GetByColName("code"), 1);  // a stored name without a dot is compared whole
    EXPECT_EQ(list.GetByColName("受注"), -1);
    EXPECT_THROW(list.Get(4), EListError);
    EXPECT_THROW(list.Get(-1), EListError);
}

TEST_F(CapInfoList, RemakeFollowsTheTablesColumns) {
    CCapInfoList list;
    list.Add(Cap("A", "t.a"));
    list.Add(Cap("Gone", "t.gone"));
    list.Add(Cap("Other", "u.x"));
    list.Add(Cap("C", "t.c"));
    CCapInfo* a = list.Get(0);
    TStringList names;
    for (const char* n : {"t.a", "t.b", "t.c", "t.表"}) names.Add(n);
    list.Remake(&names);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Get(0), a);
    EXPECT_EQ(list.Get(1)->DbName, "u.x");  // another table's column stays
    EXPECT_EQ(list.Get(2)->DbName, "t.c");
    EXPECT_EQ(list.Get(3)->DbName, "t.b");
    EXPECT_EQ(list.Get(3)->Name, "b");
    EXPECT_EQ(list.Get(3)->Width, 64);
    EXPECT_EQ(list.Get(4)->Name, "表");

    // Names are matched byte for byte: a column whose name differs only in letter case or in the width of
    // its kana is another column.
    CCapInfoList cased;
    cased.Add(Cap("Amount", "T.Amount"));
    cased.Add(Cap("ｱ", "T.ｱ"));
    TStringList renamed;
    for (const char* n : {"T.amount", "T.ア"}) renamed.Add(n);
    cased.Remake(&renamed);
    ASSERT_EQ(cased.Count(), 2);
    EXPECT_EQ(cased.Get(0)->DbName, "T.amount");
    EXPECT_EQ(cased.Get(1)->DbName, "T.ア");

    TStringList none;
    list.Remake(&none);  // no first name, no table: nothing removed
    EXPECT_EQ(list.Count(), 5);
    list.Remake(nullptr);
    EXPECT_EQ(list.Count(), 5);
}

TEST_F(CapInfoList, SetSumCapsBorrowsShownColumns) {
    CCapInfoList src;
    src.Add(Cap("hidden", "t.h"));
    CCapInfo* shown = Cap("shown", "t.s", true);
    src.Add(shown);
    CCapInfo* sub1 = shown->AddSubCap();
    sub1->Visible = true;
    CCapInfo* sub2 = shown->AddSubCap();
    sub2->Visible = false;
    CCapInfo* last = Cap("last", "t.l", true);
    src.Add(last);

    CCapInfoList sum(false);
    sum.SetSumCaps(&src);
    ASSERT_EQ(sum.Count(), 3);
    EXPECT_EQ(sum.Get(0), shown);
    EXPECT_EQ(sum.Get(1), sub1);
    EXPECT_EQ(sum.Get(2), last);
    EXPECT_EQ(shown->SrcIndex, 1);
    EXPECT_EQ(sub1->SrcIndex, 1);
    EXPECT_EQ(last->SrcIndex, 2);
    EXPECT_EQ(shown->DstIndex, 0);
    EXPECT_EQ(sub1->DstIndex, 1);
    EXPECT_EQ(last->DstIndex, 2);
}
