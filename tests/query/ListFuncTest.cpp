// Sorted lists, name lists and quicksorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "query/containers/ListFunc.h"
#include "query/containers/LocaleOrder.h"
#include "rtl/Collator.h"

namespace {
// Texts the collator orders differently from their bytes: kana, kanji, full- and half-width forms, case.
const char* const Words[] = {
    "b", "B", "a", "A", "ab", "aB", "", "10", "9", " ", "\x82\xA0", "\x82\xA2", "\x83\x41", "\xB1",
    "\x88\x9F", "\x95\x5C", "\x82\x60", "\x82\x81", "\x81\x5B", "\x8A\xBF\x8E\x9A", "\x83\x4A\x83\x69",
    "\xB6\xC5", "a b", "a-b", "\x95\x5C\x8E\xA6",
};

// Checking neighbours is enough, as the order is transitive. Equal neighbours pass, because
// StrListAdd permits duplicates.
bool OrderedByLocale(const TStringList& list) {
    for (int i = 1; i < list.Count(); ++i)
        if (CompareLocale(list[i - 1], list[i]) > 0) return false;
    return true;
}
}  // namespace

TEST(StrList, CachedOrderIsTheCollatorsOrder) {
    for (const char* a : Words) {
        for (const char* b : Words) {
            int expected = CompareLocale(a, b);
            int got = LocaleOrder::Compare(a, b);
            // Only the signs have to agree, so both results are reduced to -1, 0 or 1 before they
            // are compared.
            EXPECT_EQ((got > 0) - (got < 0), (expected > 0) - (expected < 0)) << a << " / " << b;
            LocaleOrder::Needle needle(b);
            // The needle holds the right-hand text and is compared with many items. CompareItem
            // must return exactly -1, 0 or 1, with the item on the left.
            EXPECT_EQ(needle.CompareItem(a), (got > 0) - (got < 0));
        }
    }
}

TEST(StrList, IndexOfOnEmptyAndUnsorted) {
    TStringList list;
    // The flag says whether the list is in locale order: true goes with lists built by StrListAdd,
    // false with lists in any order.
    EXPECT_EQ(StrListIndexOf(&list, "a", true), -1);
    EXPECT_EQ(StrListIndexOf(&list, "a", false), -1);
    for (const char* s : {"x", "a", "x", "b"}) list.Add(s);
    EXPECT_EQ(StrListIndexOf(&list, "x", false), 2);  // the last equal item
    EXPECT_EQ(StrListIndexOf(&list, "X", false), -1);
}

TEST(StrList, AddKeepsLocaleOrderAndIndexOfFindsEveryItem) {
    TStringList list;
    for (const char* w : Words) {
        int index = StrListAdd(&list, w);
        // The returned index is where the new item now stands.
        ASSERT_EQ(list[index], w);
    }
    EXPECT_TRUE(OrderedByLocale(list));
    EXPECT_EQ(list[0], "");  // the empty text first
    // The test compares the text found rather than a remembered index, since later insertions
    // shift earlier items.
    for (const char* w : Words) EXPECT_EQ(list[StrListIndexOf(&list, w, true)], w) << w;
    EXPECT_EQ(StrListIndexOf(&list, "zz", true), -1);
    EXPECT_EQ(StrListIndexOf(&list, "\x82\xA4", true), -1);

    // An existing string is inserted again; StrListCheckAdd refuses it.
    int count = list.Count();
    int index = StrListAdd(&list, "a");
    EXPECT_EQ(list.Count(), count + 1);
    EXPECT_EQ(list[index], "a");
    // The new copy may land on either side of the old one, so both neighbours are tried.
    EXPECT_TRUE(list[index + 1] == "a" || list[index - 1] == "a");
    EXPECT_EQ(StrListCheckAdd(&list, "a"), -1);
    EXPECT_EQ(list.Count(), count + 1);
    // This text was looked up above without success, so here it is accepted and the call returns
    // its position.
    index = StrListCheckAdd(&list, "\x82\xA4");
    ASSERT_GE(index, 0);
    EXPECT_EQ(list[index], "\x82\xA4");
    EXPECT_TRUE(OrderedByLocale(list));
}

TEST(StrList, ManyRandomItemsAreFound) {
    // A fixed seed gives the same items on every run.
    std::mt19937 rng(5);
    const char* parts[] = {"a", "B", "\x82\xA0", "\x83\x41", "\xB1", "1", "\x95\x5C", "z", "\x88\x9F"};
    TStringList list;
    std::vector<std::string> added;
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        // Each item joins one to four of nine parts. About a quarter of the 3000 have a single
        // part, so duplicates are plentiful and the search has to cope with runs of equal items.
        for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) s += parts[rng() % 9];
        added.push_back(s);
        StrListAdd(&list, AnsiString(s));
    }
    EXPECT_TRUE(OrderedByLocale(list));
    for (const std::string& s : added) ASSERT_GE(StrListIndexOf(&list, AnsiString(s), true), 0) << s;
}

TEST(NameLists, FindInsertGet) {
    TNameValList vars;
    int index;
    for (const char* name : {"\x95\x5C", "b", "a", "B"}) {
        // A failed Find leaves the insertion position in index, and InsertItem puts the name
        // there. Inserting at another position would break the order that Find depends on.
        ASSERT_FALSE(vars.Find(name, index));
        vars.InsertItem(index, name)->Value = AnsiString(name) + "!";
    }
    // Strictly less, because a name is inserted only after Find has missed it.
    for (int i = 1; i < vars.Count(); ++i) EXPECT_LT(CompareLocale(vars.GetItem(i - 1)->Name, vars.GetItem(i)->Name), 0);
    ASSERT_TRUE(vars.Find("b", index));
    EXPECT_EQ(vars.GetItem(index)->Value, "b!");
    // An index just outside either end yields null instead of an item.
    EXPECT_EQ(vars.GetItem(-1), nullptr);
    EXPECT_EQ(vars.GetItem(vars.Count()), nullptr);
    vars.Clear();
    EXPECT_EQ(vars.Count(), 0);

    TNamePtrIntList cols;
    ASSERT_FALSE(cols.Find("col", index));
    TNamePtrInt* item = cols.InsertItem(index, "col");
    // A new item starts without a target; the caller fills in its fields through the returned
    // pointer.
    EXPECT_EQ(item->Target, nullptr);
    item->Target = &cols;
    item->Number = 3;
    ASSERT_TRUE(cols.Find("col", index));
    EXPECT_EQ(cols.GetItem(index)->Number, 3);
}

TEST(PointerList, SortFindAdd) {
    std::vector<int> cells(40);
    TList list;
    std::mt19937 rng(3);
    std::vector<int*> order;
    for (int& c : cells) order.push_back(&c);
    std::shuffle(order.begin(), order.end(), rng);
    for (int* p : order) list.Add(p);
    ListSort(&list);
    // The pointers are sorted by address. The cells lie side by side in one vector, so address
    // order equals index order.
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.Items(i), &cells[static_cast<size_t>(i)]);
    EXPECT_EQ(ListIndexOf(&list, &cells[17]), 17);
    int x = 0;
    EXPECT_EQ(ListIndexOf(&list, &x), -1);
    int index;
    EXPECT_FALSE(ListFind(&list, &cells[0] - 1, index));
    EXPECT_EQ(index, 0);
    // ListCheckAdd refuses a pointer already present, while ListAdd inserts it a second time and
    // the list grows from 40 to 41.
    EXPECT_EQ(ListCheckAdd(&list, &cells[5]), -1);
    EXPECT_EQ(ListAdd(&list, &cells[5]), 5);
    EXPECT_EQ(list.Count(), 41);
    TList empty;
    ListSort(&empty);
    EXPECT_EQ(ListIndexOf(&empty, &x), -1);
}

TEST(QkSort, SortsByBytesKeepingObjects) {
    TStringList list;
    std::vector<std::string> texts;
    std::mt19937 rng(9);
    // 500 draws from 300 values must repeat some. As texts, 10 sorts before 9.
    for (int i = 0; i < 500; ++i) texts.push_back(std::to_string(rng() % 300));
    texts.push_back("\x82\x60");  // full-width A: before 亜 in bytes, after it in UTF-16
    texts.push_back("\x88\x9F");
    // Each object points to the string its item was made from, which lets the test see whether
    // texts and objects moved together. The pointers are taken after the last push_back, since
    // growth of the vector would invalidate them.
    for (size_t i = 0; i < texts.size(); ++i) list.AddObject(AnsiString(texts[i]), &texts[i]);
    QkSort(&list);
    // The comparison uses std::string to get byte order, independent of how AnsiString compares.
    for (int i = 1; i < list.Count(); ++i) ASSERT_LE(list[i - 1].str(), list[i].str());
    for (int i = 0; i < list.Count(); ++i)
        ASSERT_EQ(*static_cast<std::string*>(list.Objects(i)), list[i].str());
    // Digits are bytes 0x30 to 0x39, so the two double-byte texts come last, 0x82 before 0x88.
    EXPECT_EQ(list[list.Count() - 2], "\x82\x60");
    EXPECT_EQ(list[list.Count() - 1], "\x88\x9F");

    TStringList b;
    int tags[5];
    // The texts run from e down to a, so sorting reverses them while tag 0 stays at index 0.
    for (int i = 0; i < 5; ++i) b.AddObject(AnsiString(std::string(1, static_cast<char>('e' - i))), &tags[i]);
    QkSortB(&b);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b[i], AnsiString(std::string(1, static_cast<char>('a' + i))));
        EXPECT_EQ(b.Objects(i), &tags[i]);  // the objects stay
    }
    TStringList sorted;
    for (int i = 0; i < 2000; ++i) sorted.Add(AnsiString(std::to_string(100000 + i)));
    QkSortB(&sorted);  // sorted input: no deep recursion
    for (int i = 1; i < sorted.Count(); ++i) ASSERT_LE(sorted[i - 1], sorted[i]);
}

namespace {
// The result is negative, zero or positive. The items arrive as the raw pointers kept in the list.
int CompareInts(void* a, void* b, void*) {
    int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}
// Values with the same tens digit count as equal, which makes the order among ties visible.
int CompareByTens(void* a, void* b, void*) {
    int x = *static_cast<int*>(a) / 10, y = *static_cast<int*>(b) / 10;
    return x - y;
}
// The generator arrives through the context argument, the second one given to QkSort2. The result
// is -1, 0 or 1 regardless of the items.
int CompareAtRandom(void*, void*, void* context) { return static_cast<int>((*static_cast<std::mt19937*>(context))() % 3) - 1; }
}  // namespace

TEST(QkSort2, SortsAMillionInts) {
    std::vector<int> values(1000000);
    std::mt19937 rng(11);
    // A million values below 100000 means about ten copies of each, so runs of equal items are
    // sorted too.
    for (int& v : values) v = static_cast<int>(rng() % 100000);
    TList list;
    list.SetCapacity(static_cast<int>(values.size()));
    // The list holds pointers into values, so the vector must not be resized while the list is in
    // use.
    for (int& v : values) list.Add(&v);
    QkSort2(&list, nullptr, CompareInts);
    ASSERT_EQ(list.Count(), 1000000);
    std::vector<int> got;
    got.reserve(values.size());
    for (int i = 0; i < list.Count(); ++i) got.push_back(*static_cast<int*>(list.Items(i)));
    // Sorting the list moved only its pointers; values still has its original order and can be
    // sorted separately as the reference.
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

TEST(QkSort2, SmallListsAreStableAndBadComparisonsHarmless) {
    TList none;
    QkSort2(&none, nullptr, CompareInts);
    int values[9] = {25, 12, 21, 18, 14, 29, 10, 23, 16};
    TList list;
    for (int& v : values) list.Add(&v);
    QkSort2(&list, nullptr, CompareByTens);
    // The tens come first in input order, 12, 18, 14, 10, 16, then the twenties likewise, 25, 21,
    // 29, 23.
    const int stable[9] = {12, 18, 14, 10, 16, 25, 21, 29, 23};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(*static_cast<int*>(list.Items(i)), stable[i]);

    // A comparison that contradicts itself leaves the items in some order, all still there.
    std::vector<int> many(5000);
    // The values are distinct and ascending, so the sorted result below equals many only if no
    // item was lost or doubled.
    for (int i = 0; i < 5000; ++i) many[static_cast<size_t>(i)] = i;
    TList big;
    for (int& v : many) big.Add(&v);
    std::mt19937 rng(1);
    QkSort2(&big, &rng, CompareAtRandom);
    std::vector<int> got;
    for (int i = 0; i < big.Count(); ++i) got.push_back(*static_cast<int*>(big.Items(i)));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, many);
}
