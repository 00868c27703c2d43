// The in-memory B-trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "query/containers/Bltree.h"

namespace {
// GetVals fills a pointer list with the keys in walk order. Each item is turned back into its
// integer, so a whole tree can be compared with a plain vector.
std::vector<uintptr_t> Vals(const TBltreePtr& tree) {
    TList out;
    tree.GetVals(&out);
    std::vector<uintptr_t> v;
    for (int i = 0; i < out.Count(); ++i) v.push_back(reinterpret_cast<uintptr_t>(out.Items(i)));
    return v;
}

// Needs from <= to, because the closing ">" is written only with the last key: NodeDump(1, 3)
// gives "<1,2,3>".
std::string NodeDump(uintptr_t from, uintptr_t to) {  // "<from,...,to>" as the level dump writes one node
    std::string s = "<";
    for (uintptr_t k = from; k <= to; ++k) s += std::to_string(k) + (k < to ? "," : ">");
    return s;
}
}  // namespace

TEST(TBltreePtr, RefusesDuplicates) {
    TBltreePtr tree;
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.Add(uintptr_t{7}), 0);
    EXPECT_EQ(tree.Add(uintptr_t{7}), -1);
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(tree.Add(~uintptr_t{0}), 0);  // ordered as unsigned
    EXPECT_EQ(tree.Add(uintptr_t{0}), 0);
    // The all-ones key comes last. Read as a signed number it would be -1 and stand before 0.
    EXPECT_EQ(Vals(tree), (std::vector<uintptr_t>{0, 7, ~uintptr_t{0}}));
    tree.Clear();
    EXPECT_EQ(tree.GetCount(), 0);
    // 7 was refused as a duplicate before Clear and is accepted again now, so clearing also
    // forgets which keys were known.
    EXPECT_EQ(tree.Add(uintptr_t{7}), 0);
}

TEST(TBltreePtr, SplitsAtTheMedian) {
    TBltreePtr tree;
    // 255 keys still fit in one node, so the dump, which has one line per level, shows a single
    // line.
    for (uintptr_t k = 1; k <= 255; ++k) tree.Add(k);
    TStringList dump;
    tree.GetLevelStrings(&dump);
    ASSERT_EQ(dump.Count(), 1);
    EXPECT_EQ(dump[0].str(), NodeDump(1, 255));
    tree.Add(uintptr_t{256});  // the 256th key splits the single node
    dump.Clear();
    tree.GetLevelStrings(&dump);
    ASSERT_EQ(dump.Count(), 2);
    // Of the 256 keys, 129 moves up into a new root. 128 keys stay on its left and 127 (130 to
    // 256) on its right: 128 + 1 + 127 = 256.
    EXPECT_EQ(dump[0].str(), "<129>");
    EXPECT_EQ(dump[1].str(), NodeDump(1, 128) + "," + NodeDump(130, 256));
    EXPECT_EQ(tree.GetCount(), 256);
}

TEST(TBltreePtr, AnyInsertionOrderWalksAscending) {
    const int n = 5000;
    std::vector<uintptr_t> keys(n);
    // The keys run 1, 4, 7 and so on up to 14998, in ascending order, so this vector is also the
    // expected walk.
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = static_cast<uintptr_t>(i) * 3 + 1;
    std::vector<uintptr_t> sorted = keys;
    // Ascending, descending and shuffled insertion. The third entry starts as a copy of the keys
    // and is shuffled below with a fixed seed.
    std::vector<std::vector<uintptr_t>> orders = {keys, std::vector<uintptr_t>(keys.rbegin(), keys.rend()), keys};
    std::shuffle(orders[2].begin(), orders[2].end(), std::mt19937(1));
    for (const auto& order : orders) {
        TBltreePtr tree;
        for (uintptr_t k : order) ASSERT_EQ(tree.Add(k), 0);
        // By now each key is in the tree, so the second pass must be refused throughout and leave
        // the count at n.
        for (uintptr_t k : order) ASSERT_EQ(tree.Add(k), -1);
        EXPECT_EQ(Vals(tree), sorted);
        EXPECT_EQ(tree.GetCount(), n);
    }
}

TEST(TBltreePtr, MillionRandomIds) {
    // Record ids as a condition yields them: many repeats, all refused, the rest walked in order.
    std::mt19937 rng(42);
    std::uniform_int_distribution<uint32_t> id(1, 2000000);
    TBltreePtr tree;
    std::vector<uint32_t> added;
    for (int i = 0; i < 1000000; ++i) {
        uint32_t k = id(rng);
        // Only the keys the tree reported as new are kept. Sorted, they are what the walk and the
        // count must reproduce.
        if (tree.Add(uintptr_t{k}) == 0) added.push_back(k);
    }
    std::sort(added.begin(), added.end());
    // After sorting, equal keys would be neighbours, so one pass over adjacent pairs finds a
    // repeat.
    EXPECT_TRUE(std::adjacent_find(added.begin(), added.end()) == added.end());  // no duplicate was taken
    std::vector<uintptr_t> expected(added.begin(), added.end());
    EXPECT_EQ(Vals(tree), expected);
    EXPECT_EQ(tree.GetCount(), static_cast<int>(added.size()));
    EXPECT_LT(added.size(), 1000000u);
}

TEST(TBltreeZ, MapsKeysToFirstObjects) {
    TBltreeZ tree;
    int a = 0, b = 0;
    EXPECT_EQ(tree.GetObject("x"), nullptr);
    EXPECT_EQ(tree.Add("x", &a), 0);
    // The refused Add must leave the stored object alone: the lookup below still gives the address
    // of a, not of b.
    EXPECT_EQ(tree.Add("x", &b), -1);
    EXPECT_EQ(tree.GetObject("x"), &a);
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(tree.Add("", &b), 0);  // the empty key is a key
    EXPECT_EQ(tree.GetObject(""), &b);
    EXPECT_EQ(tree.GetObject("y"), nullptr);
    // Unsigned byte order: 0x95 sorts after 'z'.
    tree.Add("\x95\x5C", &a);
    tree.Add("z", &a);
    TStringList keys;
    tree.GetStrings(&keys);
    ASSERT_EQ(keys.Count(), 4);
    EXPECT_EQ(keys[0], "");
    EXPECT_EQ(keys[1], "x");
    EXPECT_EQ(keys[2], "z");
    EXPECT_EQ(keys[3], "\x95\x5C");
    // GetStrings delivers the object along with its key. The empty key sorts first and carries b.
    EXPECT_EQ(keys.Objects(0), &b);
}

TEST(TBltreeZ, ManyKeysAcrossBlocks) {
    TBltreeZ tree;
    std::vector<std::string> keys;
    // 7919 and 20000 share no factor, so i * 7919 % 20000 takes each number from 0 to 19999 once,
    // in scattered order. A repeated key would fail the Add check below.
    for (int i = 0; i < 20000; ++i) keys.push_back("key:" + std::to_string(i * 7919 % 20000));
    // The stored objects are addresses of elements of keys, so that vector must not grow or move
    // once the first key has been added.
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(tree.Add(keys[i].c_str(), &keys[i]), 0);
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(tree.GetObject(keys[i].c_str()), &keys[i]);
    EXPECT_GT(tree.BlockCount(), 1);
    TStringList out;
    tree.GetStrings(&out);
    ASSERT_EQ(out.Count(), 20000);
    for (int i = 1; i < out.Count(); ++i) ASSERT_LT(out[i - 1], out[i]);
    TStringList dump;
    tree.GetLevelStrings(&dump);
    // 20000 keys do not fit in one node, and two levels are enough for them.
    EXPECT_EQ(dump.Count(), 2);
    tree.Clear();
    EXPECT_EQ(tree.BlockCount(), 1);
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetObject(keys[0].c_str()), nullptr);
    // Adding with a null object counts as success. The return value shows that the key went in,
    // where GetObject would give null either way.
    EXPECT_EQ(tree.Add(keys[0].c_str(), nullptr), 0);
}

TEST(TBltreeZ, KeyBlocks) {
    TBltreeZ tree;
    // Entries take key length + 17 bytes: 10240 / (3 + 17) = 512 three-byte keys fill the first block.
    for (int i = 0; i < 512; ++i) {
        // The index is written as three base-26 digits, which keeps the keys distinct: 0 gives
        // "aaa", and 511 = 19 * 26 + 17 gives "atr".
        char key[4] = {static_cast<char>('a' + i / 26 / 26 % 26), static_cast<char>('a' + i / 26 % 26),
                       static_cast<char>('a' + i % 26), 0};
        ASSERT_EQ(tree.Add(key, nullptr), 0);
    }
    EXPECT_EQ(tree.BlockCount(), 1);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(tree.Add("aaa", nullptr), -1);  // refused: no space taken
    EXPECT_EQ(tree.BlockCount(), 1);
    // The first block is full to the last byte, so the 20 bytes for this key open a second one.
    EXPECT_EQ(tree.Add("zzz", nullptr), 0);
    EXPECT_EQ(tree.BlockCount(), 2);
    // A key of 10224 bytes needs 10241: a block of its own; small keys go on in the current block.
    std::string big(10224, 'k');
    EXPECT_EQ(tree.Add(big.c_str(), &big), 0);
    EXPECT_EQ(tree.BlockCount(), 3);
    // "small" takes 5 + 17 = 22 bytes and fits beside "zzz" in the second block, though the large
    // key's block was added later.
    EXPECT_EQ(tree.Add("small", nullptr), 0);
    EXPECT_EQ(tree.BlockCount(), 3);
    std::string fits(10223, 'f');  // exactly one block
    // 10223 + 17 = 10240 bytes fit an empty block exactly, but the current one already holds 42
    // bytes, so a fourth is opened.
    EXPECT_EQ(tree.Add(fits.c_str(), nullptr), 0);
    EXPECT_EQ(tree.BlockCount(), 4);
    EXPECT_EQ(tree.GetObject(big.c_str()), &big);
    // 512 short keys, "zzz", the large key, "small" and the exact fit make 516. The refused
    // duplicates are not counted.
    EXPECT_EQ(tree.GetCount(), 516);
    tree.Clear();
    EXPECT_EQ(tree.BlockCount(), 1);
}
