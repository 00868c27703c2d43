// COrvex: the wrapper's own rules (one file per object, index caching, its lock flag, behaviour without
// a file) over a real engine file.
#include <vector>

#include "OxTestUtil.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxrLayout.h"

using namespace oxtest;

namespace {
// Uses EXPECT_TRUE because a fatal ASSERT needs a function returning void; if creation fails, the
// caller's ASSERT on Open ends the test.
std::string MakeNineIndexFile(const TempDir& dir) {
    std::string name = dir.File("nine.oxr");
    COrvex maker;
    std::vector<int16_t> idx = oxr::EngineIndexList(110);
    EXPECT_TRUE(maker.CreateMI(name.c_str(), 1024, 2048, idx.data()));
    return name;
}
}  // namespace

TEST(Orvex, OneFilePerObjectAndIndexCaching) {
    TempDir dir;
    std::string name = MakeNineIndexFile(dir);
    COrvex f;
    ASSERT_TRUE(f.Open(name.c_str()));
    EXPECT_FALSE(f.Open(dir.File("other.oxr").c_str()));  // the first file stays open
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetKeyLen(7), 30);
    EXPECT_EQ(f.GetKeyLen(10), -1);
    EXPECT_EQ(f.GetMaxLen(), 503);
    ASSERT_TRUE(f.SetIdx(3));
    EXPECT_TRUE(f.SetIdx(3));  // remembered
    EXPECT_FALSE(f.SetIdx(30));
    // Chosen again after the refused index 30, so the record calls below don't depend on which
    // index a failed SetIdx leaves current.
    ASSERT_TRUE(f.SetIdx(3));
    const char rec[] = "0123456789-body";
    // sizeof counts the closing NUL: 15 characters plus 1 store a 16-byte record, the length both
    // GainEqlRec and GetRecSize must report.
    EXPECT_TRUE(f.AddRec(rec, sizeof rec));
    EXPECT_FALSE(f.AddRec(rec, sizeof rec));
    EXPECT_EQ(f.GetOXerr(), OXE_DUPLICATE);
    EXPECT_EQ(f.GetError(), -1);
    // Sized from the file's longest record, 503 + 1 = 504 bytes, because the look-up gets no
    // buffer size.
    std::vector<char> out(f.GetMaxLen() + 1);
    int len = 0;
    ASSERT_TRUE(f.GainEqlRec(len, rec, out.data()));
    EXPECT_EQ(len, static_cast<int>(sizeof rec));
    EXPECT_EQ(f.GetRecSize(rec), static_cast<int>(sizeof rec));
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());
    // Reopened, the index is chosen afresh.
    ASSERT_TRUE(f.Open(name.c_str()));
    ASSERT_TRUE(f.SetIdx(3));
    EXPECT_TRUE(f.GetEqlRec(rec, out.data()));
}

TEST(Orvex, LockFlagAndNoFile) {
    TempDir dir;
    TunablesGuard guard;
    LockRetries = 1;
    LockIntervalMs = 10;
    std::string name = MakeNineIndexFile(dir);
    COrvex a, b;
    ASSERT_TRUE(a.Open(name.c_str()));
    ASSERT_TRUE(b.Open(name.c_str()));
    EXPECT_TRUE(a.Lock());
    EXPECT_TRUE(a.Lock());
    EXPECT_TRUE(a.Ulock());  // one release frees it
    // Succeeds only if a's single Ulock freed the file itself, since b is a separate object on the
    // same file; a counted lock would still be held here.
    EXPECT_TRUE(b.Lock());
    EXPECT_TRUE(b.Ulock());
    EXPECT_TRUE(b.Ulock());  // not held: nothing to do

    // Without an open file, calls answer with false or 0 and need no prior IsOpen check.
    COrvex none;
    char buf[16];
    EXPECT_FALSE(none.Close());
    EXPECT_FALSE(none.Lock());
    EXPECT_FALSE(none.SetIdx(1));
    EXPECT_FALSE(none.AddRec("x", 1));
    EXPECT_FALSE(none.GetLstRec(buf));
    EXPECT_EQ(none.GetMaxLen(), 0);
    EXPECT_EQ(none.GetModCount(1), 0);
    EXPECT_FALSE(none.Open(dir.File("missing.oxr").c_str()));
    EXPECT_EQ(COrvex::Check(dir.File("missing.oxr").c_str()), -1);
    // Check works by name and passes while a and b still have the file open.
    EXPECT_EQ(COrvex::Check(name.c_str()), 0);
}
