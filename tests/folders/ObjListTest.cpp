// CObjList: frees its items on Clear (last to first) and destruction; Delete by index frees nothing.
#include "folders/base/ObjList.h"

#include <gtest/gtest.h>

#include <vector>

#include "folders/columns/BorderInfo.h"

namespace {

// Logs its id when destroyed, which makes the order of frees visible. The log must outlive every
// item.
struct Tracked {
    Tracked(int id, std::vector<int>* log) : id(id), log(log) {}
    ~Tracked() { log->push_back(id); }
    int id;
    std::vector<int>* log;
};

}  // namespace

TEST(ObjList, ClearFreesLastToFirst) {
    std::vector<int> freed;
    CObjList<Tracked> list;
    for (int i = 0; i < 3; ++i) list.Add(new Tracked(i, &freed));
    // Clear must get past a null entry, and the log still holds just the three real items.
    list.TList::Add(nullptr);
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(list.Count(), 0);
}

TEST(ObjList, DeleteKeepsTheItemAliveDestructorFreesTheRest) {
    std::vector<int> freed;
    Tracked* taken;
    {
        CObjList<Tracked> list;
        for (int i = 0; i < 3; ++i) list.Add(new Tracked(i, &freed));
        // Once Delete has dropped the entry, this pointer is the sole owner and the test must free
        // the item itself.
        taken = list.Get(1);
        list.Delete(1);
        EXPECT_TRUE(freed.empty());
        EXPECT_EQ(list.Count(), 2);
        EXPECT_THROW(list.Get(2), EListError);
    }
    // Leaving the scope freed what remained, last first; id 1 is logged only by the delete below.
    EXPECT_EQ(freed, (std::vector<int>{2, 0}));
    delete taken;
}

TEST(ObjList, HoldsBands) {
    CObjList<CBorderInfo> bands;
    bands.Add(new CBorderInfo{true, 0xff, clNone, 0.0});
    EXPECT_EQ(bands.Get(0)->FontColor, clNone);
}
