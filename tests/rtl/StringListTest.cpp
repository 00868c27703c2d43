// TStringList: sorted search, line text and the class library's comma text.
#include "rtl/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rtl/RowArena.h"

TEST(StringList, CommaTextQuotingAndReading) {
    struct Case {
        std::vector<const char*> items;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"a", "b c", "d,e", "f\"g"}, "a,\"b c\",\"d,e\",\"f\"\"g\""},
        {{"表", "a\tb", "x'y"}, "表,\"a\tb\",x'y"},
        {{"line1\r\nline2"}, "\"line1\r\nline2\""},
    };
    for (const Case& c : cases) {
        TStringList l;
        for (const char* s : c.items) l.Add(s);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        ASSERT_EQ(back.Count(), l.Count()) << c.text;
        for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(back[i], l[i]);
    }
}

TEST(StringList, CommaTextDropsALeadByteWithoutItsSecondByte) {
    // Left in, a lead byte at the end of an item would take the comma or closing quote after it for its
    // second byte on reading, and the item would swallow what follows.
    struct Case {
        std::vector<std::string> items;
        const char* text;
        std::vector<std::string> back;
    } cases[] = {
        {{"a\x95", "b"}, "a,b", {"a", "b"}},
        {{"a b\x95", "c"}, "\"a b\",c", {"a b", "c"}},
        {{"\x95"}, "\"\"", {""}},
        {{"\x95", "x"}, ",x", {"", "x"}},
        {{"x", "\x95"}, "x,", {"x", ""}},
        {{"\x95\x5C\x95"}, "\x95\x5C", {"\x95\x5C"}},     // a whole character before it stays
        {{"\x81\"x"}, "\x81\"x", {"\x81\"x"}},            // a '"' after a lead byte is its second byte
    };
    for (const Case& c : cases) {
        TStringList l;
        for (const std::string& s : c.items) l.Add(AnsiString(s));
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(l.CommaText());
        ASSERT_EQ(back.Count(), static_cast<int>(c.back.size())) << c.text;
        for (int i = 0; i < back.Count(); ++i) EXPECT_EQ(back[i].str(), c.back[i]);
        EXPECT_EQ(back.CommaText(), c.text);  // stable from the first writing on
    }
    // Before a NUL, where the reading ends the text, it is dropped too.
    TStringList l;
    l.Add(AnsiString(std::string("a\x95\0b", 4)));
    EXPECT_EQ(l.CommaText().str(), std::string("\"a\0b\"", 5));
}

TEST(StringList, CommaTextReadingRules) {
    TStringList l;
    l.SetCommaText("  a b ,  \"q\"\"x\" ,c,");
    ASSERT_EQ(l.Count(), 5);  // an unquoted blank ends an item; a trailing comma adds an empty one
    EXPECT_EQ(l[0], "a");
    EXPECT_EQ(l[1], "b");
    EXPECT_EQ(l[2], "q\"x");
    EXPECT_EQ(l[3], "c");
    EXPECT_EQ(l[4], "");
    l.SetCommaText("\"unterminated");
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l[0], "unterminated");
}

TEST(StringList, SortedListsFindWhatTheyAdd) {
    TStringList l;
    l.SetSorted(true);
    const char* words[] = {"さくら", "アイス", "abc", "ABD", "漢字", "表", "ｱｲｽ", "10", "9", "abc"};
    for (const char* w : words) l.Add(w);
    EXPECT_EQ(l.Count(), 9);  // duplicates ignored
    for (const char* w : words) EXPECT_GE(l.IndexOf(w), 0) << w;
    for (int i = 1; i < l.Count(); ++i) EXPECT_LE(l.CompareStrings(l[i - 1], l[i]), 0);
    int at;
    EXPECT_FALSE(l.Find("zzz", at));
    l.SetDuplicates(dupAccept);
    l.Add("abc");
    EXPECT_EQ(l.Count(), 10);
}

TEST(StringList, TextAndValues) {
    TStringList l;
    l.SetText("a=1\r\nb=2\nc\rd");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Values("B"), "2");
    EXPECT_EQ(l.Names(0), "a");
    EXPECT_EQ(l.Text(), "a=1\r\nb=2\r\nc\r\nd\r\n");
    l.SetValue("a", "9");
    EXPECT_EQ(l[0], "a=9");
}

// Items made after Reserve, or in a row's own block (NewRow), share one block with items made alone;
// every edit keeps each text its own, an emptied list fills its block again, and a list that outgrows
// its block goes on in blocks of its own.
TEST(StringList, ReservedItemsBehaveLikeOthers) {
    std::unique_ptr<TStringList> lists[] = {std::make_unique<TStringList>(),
                                            std::unique_ptr<TStringList>(TStringList::NewRow(3))};
    lists[0]->Reserve(3);
    for (auto& owned : lists) {
        TStringList& list = *owned;
        list.Add("a");
        list.Add(AnsiString(std::string(40, 'b')));
        list.AddObject("c", &list);
        list.Add("d");  // past the block
        list.Insert(1, "e");
        list.Delete(0);
        list.Move(0, 3);
        EXPECT_EQ(list.CommaText(), AnsiString(std::string(40, 'b') + ",c,d,e"));
        EXPECT_EQ(list.Objects(1), &list);
        list.Exchange(0, 3);
        list.Sort();
        EXPECT_EQ(list.CommaText(), AnsiString(std::string(40, 'b') + ",c,d,e"));

        TStringList copy(list);
        list.Put(0, "x");
        EXPECT_EQ(copy.CommaText(), AnsiString(std::string(40, 'b') + ",c,d,e"));
        for (int round = 0; round < 3; ++round) {
            copy.Clear();
            copy.Reserve(2);
            copy.Add("p");
            copy.Add("q");
            copy.Add("r");
            EXPECT_EQ(copy.CommaText(), AnsiString("p,q,r"));
        }
        copy.Reserve(10);  // a list with items keeps its block
        copy.Add("s");
        EXPECT_EQ(copy.CommaText(), AnsiString("p,q,r,s"));

        list.Clear();
        list.Reserve(40);
        for (int i = 0; i < 40; ++i) list.Add(AnsiString(std::to_string(i)));
        EXPECT_EQ(list[39], "39");
    }
}

// Rows made by a thread come from its row blocks and may be freed by another thread, in any order and
// after the thread that made them has ended; each block is freed with its last row. A derived list and a
// row too large for a block come from the heap and are freed there.
TEST(StringList, RowsOutliveTheirThreadAndFreeTheirBlocks) {
    const int blocksBefore = RowArena::BlockCount();
    std::vector<TStringList*> rows;
    std::thread maker([&rows] {
        for (int i = 0; i < 20000; ++i) {
            TStringList* row = TStringList::NewRow(4);
            row->Add(AnsiString(std::to_string(i)));
            row->Add(AnsiString(std::string(40, 'x')));  // a text of its own on the heap
            if (i % 7 == 0) {
                for (int k = 0; k < 6; ++k) row->Add("grown");  // past the row's own slots
            }
            rows.push_back(row);
        }
        // Still cutting from its last block while running: the rows made so far span several.
        EXPECT_GT(RowArena::BlockCount(), 1);
    });
    maker.join();
    ASSERT_EQ(rows.size(), 20000u);
    const int blocksHeld = RowArena::BlockCount() - blocksBefore;
    EXPECT_GT(blocksHeld, 1);
    // Every other row first, then the rest: blocks go only with their last row.
    for (size_t i = 0; i < rows.size(); i += 2) delete rows[i];
    EXPECT_EQ(RowArena::BlockCount() - blocksBefore, blocksHeld);
    for (size_t i = 1; i < rows.size(); i += 2) {
        EXPECT_EQ(rows[i]->Strings(0), AnsiString(std::to_string(i)));
        delete rows[i];
    }
    EXPECT_EQ(RowArena::BlockCount(), blocksBefore);

    struct Derived : TStringList {
        std::string extra = std::string(50, 'y');
    };
    std::unique_ptr<TStringList> derived = std::make_unique<Derived>();
    derived->Add("d");
    std::unique_ptr<TStringList> wide(TStringList::NewRow(20000));
    wide->Add("w");
    EXPECT_EQ(derived->Count() + wide->Count(), 2);
}

// A packed row reads its cells in place and stays packed; reading an item by reference, or any change,
// turns it into an ordinary list with the same texts. Cells with objects are copied as items.
TEST(StringList, PackedRowReadsInPlaceAndActsAsAList) {
    const std::string longText(300, 'L');
    TStringList cells;
    for (const char* t : {"", "12", "東京本店", ""}) cells.Add(t);
    cells.Add(AnsiString(longText));
    const auto check = [&](const TStringList& row) {
        ASSERT_EQ(row.Count(), 5);
        EXPECT_EQ(row.Cell(0), "");
        EXPECT_EQ(row.Cell(1), "12");
        EXPECT_EQ(row.CellText(2), AnsiString("東京本店"));
        EXPECT_EQ(row.Cell(3), "");
        EXPECT_EQ(row.Cell(4), longText);
        EXPECT_EQ(row.Objects(4), nullptr);
    };
    std::unique_ptr<TStringList> row(TStringList::NewPackedRow(cells));
    cells.Clear();  // the row owns its bytes
    EXPECT_TRUE(row->Packed());
    check(*row);
    EXPECT_EQ(row->Text(), AnsiString(std::string("\r\n12\r\n東京本店\r\n\r\n") + longText + "\r\n"));
    TStringList copy(*row);  // copying reads in place too
    EXPECT_TRUE(row->Packed());
    check(copy);
    const TStringList& read = *row;
    EXPECT_EQ(read[2], AnsiString("東京本店"));  // a reference needs items
    EXPECT_FALSE(row->Packed());
    check(*row);
    row->Add("more");
    row->Delete(0);
    EXPECT_EQ(row->CommaText(), AnsiString("12,東京本店,," + longText + ",more"));

    // Each kind of change on a fresh packed row.
    const std::vector<std::function<void(TStringList&)>> changes = {
        [](TStringList& r) { r.Put(1, "x"); },        [](TStringList& r) { r.SetObject(1, &r); },
        [](TStringList& r) { r.Insert(0, "x"); },     [](TStringList& r) { r.Exchange(0, 1); },
        [](TStringList& r) { r.Move(0, 1); },         [](TStringList& r) { r.Sort(); },
        [](TStringList& r) { r.Strings(1) += "x"; },  [](TStringList& r) { r.Reserve(10); }};
    for (const auto& change : changes) {
        TStringList two;
        two.Add("b");
        two.Add("a");
        std::unique_ptr<TStringList> packed(TStringList::NewPackedRow(two));
        change(*packed);
        EXPECT_FALSE(packed->Packed());
        EXPECT_GE(packed->Count(), 2);
        packed->Clear();
        packed->Add("z");
        EXPECT_EQ(packed->CommaText(), AnsiString("z"));
    }
    std::unique_ptr<TStringList> cleared(TStringList::NewPackedRow(copy));
    cleared->Clear();
    EXPECT_EQ(cleared->Count(), 0);

    TStringList marked;
    marked.AddObject("a", &marked);
    std::unique_ptr<TStringList> withObject(TStringList::NewPackedRow(marked));
    EXPECT_FALSE(withObject->Packed());
    EXPECT_EQ(withObject->Objects(0), &marked);
    std::unique_ptr<TStringList> empty(TStringList::NewPackedRow(TStringList()));
    EXPECT_EQ(empty->Count(), 0);

    // The same row from its texts written one after the other, with the end of each.
    const std::string texts = std::string("12東京本店") + longText;
    const uint32_t ends[] = {0, 2, 10, 10, static_cast<uint32_t>(texts.size())};
    std::unique_ptr<TStringList> flat(TStringList::NewPackedRow(texts, ends, 5));
    EXPECT_TRUE(flat->Packed());
    check(*flat);
    flat->Add("more");
    EXPECT_EQ(flat->Count(), 6);
    std::unique_ptr<TStringList> none(TStringList::NewPackedRow(std::string_view(), nullptr, 0));
    EXPECT_EQ(none->Count(), 0);
}

// Rows made and freed one at a time, as a stream written while it is listed makes them, are cut again
// from the start of their one block once it is full, instead of from a block of new memory; the memory
// handed out again is whole and usable (the sanitized build poisons freed rows).
TEST(StringList, RowsFreedOneAtATimeReuseTheirMemory) {
    std::thread maker([] {
        const std::string text(200, 'r');
        const uint32_t ends[] = {3, static_cast<uint32_t>(text.size())};
        const int blocksBefore = RowArena::BlockCount();
        std::set<uintptr_t> blocks;
        // 30,000 rows of some 250 bytes fill three blocks of 2 MB were each cut anew.
        for (int i = 0; i < 30000; ++i) {
            std::unique_ptr<TStringList> row(TStringList::NewPackedRow(text, ends, 2));
            ASSERT_EQ(row->Cell(1).size(), text.size() - 3);
            row->Strings(0) = "x";  // written where a row freed before lay
            blocks.insert(reinterpret_cast<uintptr_t>(row.get()) & ~((uintptr_t{2} << 20) - 1));
        }
        EXPECT_EQ(blocks.size(), 1u);
        EXPECT_LE(RowArena::BlockCount() - blocksBefore, 1);
        // Rows kept still take fresh room after one another.
        std::unique_ptr<TStringList> first(TStringList::NewPackedRow(text, ends, 2));
        std::unique_ptr<TStringList> second(TStringList::NewPackedRow(text, ends, 2));
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(second->Cell(0), "rrr");
    });
    maker.join();
}
