// The lookup cache: both storage modes, capacity, deep copies, invalidation, enumeration texts.
#include <gtest/gtest.h>

#include "query/terms/CashData.h"
#include "recfile/engine/Tunables.h"

namespace {

// Puts the cache settings back after a test.
class CashSettings {
public:
    // The settings are globals shared by all caches, so a test declares this object first. It is
    // then destroyed last, after the caches that ran under the changed values.
    CashSettings() : max_(MaxCash_CD), list_(MaxCashList_CD), method_(CashMethod_CD), bltree_(UseBltree_CD), bin_(vvv0_CD) {}
    ~CashSettings() {
        MaxCash_CD = max_;
        MaxCashList_CD = list_;
        CashMethod_CD = method_;
        UseBltree_CD = bltree_;
        vvv0_CD = bin_;
    }

private:
    int max_, list_, method_, bltree_, bin_;
};

// An entry of n rows whose single value is the text tag, each with the enumeration text tag.
TCashDataItemList* Rows(int n, const char* tag) {
    // The new list belongs to the caller until AddList accepts it. The values and strings built
    // here die on return, so each row has to hold its own copies.
    auto* list = new TCashDataItemList;
    COxrValueList values;
    values.Add(new COxrValue(tag));
    TStringList strings;
    strings.Add(tag);
    for (int i = 0; i < n; ++i) list->AddCopy(&values, &strings);
    return list;
}

// The list needs at least one row with at least one value, as neither is checked here.
std::string First(TCashDataItemList* list) { return list->Get(0)->Values->Get(0)->ToDisp().str(); }

}  // namespace

TEST(CashData, BothModesStoreReplaceAndCopy) {
    CashSettings keep;
    // The settings are written before the cache is constructed, and the same expectations must
    // hold for all four combinations.
    for (int bltree : {1, 0}) {
        for (int binary : {1, 0}) {
            UseBltree_CD = bltree;
            vvv0_CD = binary;
            TCashData cache;
            EXPECT_EQ(cache.IsBltreeMode(), bltree == 1);
            TCashDataItemList* refused = Rows(1, "x");
            // An empty key is refused with -1. A list passes to the cache only when the result is
            // not negative, which is why refused lists are deleted here and accepted ones are not.
            EXPECT_EQ(cache.AddList("", refused), -1);  // the caller keeps the list
            delete refused;
            for (const char* key : {"k3", "k1", "k2"}) EXPECT_GE(cache.AddList(key, Rows(2, key)), 0);
            EXPECT_EQ(cache.GetCount(), 3);
            // A known key replaces its entry: the count stays at 3, and the two old rows give way
            // to the single new one.
            EXPECT_GE(cache.AddList("k1", Rows(1, "new")), 0);
            EXPECT_EQ(cache.GetCount(), 3);
            TCashDataItemList* hit = cache.Search("k1");
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->Count(), 1);
            EXPECT_EQ(First(hit), "new");
            // The copy belongs to the caller: changing it leaves the cache as it was.
            hit->Get(0)->Values->Get(0)->FromDisp("changed");
            delete hit;
            hit = cache.Search("k1");
            EXPECT_EQ(First(hit), "new");
            delete hit;
            // Keys are case-sensitive, and a missing key gives null, unlike the stored empty entry
            // below, which gives a list with no rows.
            EXPECT_EQ(cache.Search("K1"), nullptr);
            // An empty entry records that the key finds nothing.
            EXPECT_GE(cache.AddList("none", new TCashDataItemList), 0);
            hit = cache.Search("none");
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->Count(), 0);
            delete hit;
        }
    }
}

TEST(CashData, FullCaches) {
    CashSettings keep;
    MaxCash_CD = 2;
    UseBltree_CD = 1;
    {
        TCashData cache;
        // In this mode the result is the entry's position: "a" gets 0, "b" gets 1, and replacing
        // "a" later gives 0 again.
        EXPECT_EQ(cache.AddList("a", Rows(1, "a")), 0);
        EXPECT_EQ(cache.AddList("b", Rows(1, "b")), 1);
        // The counters are global and carry over from earlier caches, so only the increase is
        // checked.
        const int overflows = st_cash_data_ar[2];
        TCashDataItemList* refused = Rows(1, "c");
        EXPECT_EQ(cache.AddList("c", refused), -1);
        delete refused;
        EXPECT_EQ(st_cash_data_ar[2], overflows + 1);
        EXPECT_EQ(cache.AddList("a", Rows(1, "a2")), 0);  // a known key is still replaced
    }
    UseBltree_CD = 0;
    MaxCash_CD = 1;
    {
        // Without the B-tree a full cache makes room instead of refusing: with a capacity of 1,
        // adding "a" pushes out "b".
        TCashData cache;
        cache.AddList("b", Rows(1, "b"));
        cache.AddList("a", Rows(1, "a"));  // drops "b" first
        EXPECT_EQ(cache.GetCount(), 1);
        EXPECT_EQ(cache.Search("b"), nullptr);
        TCashDataItemList* hit = cache.Search("a");
        ASSERT_NE(hit, nullptr);
        delete hit;
    }
    // With no capacity at all, both modes refuse, including the one that otherwise drops an old
    // entry.
    MaxCash_CD = 0;
    for (int bltree : {1, 0}) {
        UseBltree_CD = bltree;
        TCashData cache;
        TCashDataItemList* refused = Rows(1, "a");
        EXPECT_EQ(cache.AddList("a", refused), -1);
        delete refused;
    }
}

TEST(CashData, CheckEmptiesOnAnotherCountAndSettingsSettleOnce) {
    CashSettings keep;
    TCashData cache;
    const int emptied = st_cash_data_ar[8];
    cache.Check(7);  // a new cache remembers -1
    // 7 differs from the remembered -1, so the first Check counts as an emptying even though the
    // cache holds nothing yet.
    EXPECT_EQ(st_cash_data_ar[8], emptied + 1);
    cache.AddList("k", Rows(1, "k"));
    // The same number again keeps the entry, while 8 below drops it and raises the counter a
    // second time.
    cache.Check(7);
    EXPECT_EQ(cache.GetCount(), 1);
    cache.Check(8);
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(st_cash_data_ar[8], emptied + 2);

    CashMethod_CD = 12;
    UseBltree_CD = 0;
    // Constructing a cache rewrites the globals: method 12 becomes 2 and the B-tree switch goes
    // from 0 to 1, so a later cache finds the values already settled.
    TCashData first;
    EXPECT_EQ(CashMethod_CD, 2);
    EXPECT_EQ(UseBltree_CD, 1);
    EXPECT_TRUE(first.IsBltreeMode());
}

TEST(CashData, AcceptEnumDropsDeliveredTexts) {
    TCashData cache;
    auto* entry = Rows(2, "v1");
    entry->Get(1)->Strings->Add("v2");
    entry->AddCopy(nullptr, nullptr);  // an item without texts is skipped
    // The entry must be complete before this call, since the cache owns it afterwards.
    cache.AddList("k", entry);
    TStringList none;
    none.Add("zz");
    // "zz" occurs in no row, so this call leaves the texts as they are.
    cache.AcceptEnum_a(&none);
    TStringList taken;
    taken.Add("v1");
    cache.AcceptEnum_a(&taken);
    // Search returns a copy, so what is checked here was changed in the cache itself. Without
    // "v1", the first row has no texts left and the second keeps only "v2".
    TCashDataItemList* hit = cache.Search("k");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Get(0)->Strings->Count(), 0);
    ASSERT_EQ(hit->Get(1)->Strings->Count(), 1);
    EXPECT_EQ((*hit->Get(1)->Strings)[0], "v2");
    EXPECT_EQ(hit->Get(0)->Values->Get(0)->ToDisp(), "v1");  // row values stay
    EXPECT_EQ(hit->Get(2)->Strings, nullptr);
    delete hit;
}
