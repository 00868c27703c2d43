// Optimising the OR-list: duplicates, the full-scan merge, factoring of shared terms, the compiled forms of
// constants, value lists and swapped comparisons, and the enumeration entry points.
#include <gtest/gtest.h>

#include "TermHarness.h"
#include "query/select/SearchCondList.h"
#include "query/terms/CompSimpleRtv.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "rtl/ErrorReport.h"

using Lines = std::vector<std::string>;

namespace {
// Gives each test a fresh table A of three records. Run's results name records by their id,
// counted from 1 in the order given here.
class CondLists : public ::testing::Test {
protected:
    qtest::TermHarness h_;
    void SetUp() override {
        h_.AddTable("A", {{"x", OxrTypeInt}, {"y", OxrTypeInt}, {"z", OxrTypeInt}, {"name", OxrTypeString},
                          {"code", OxrTypeInt}},
                    {{"1", "2", "3", "xabc", "5"}, {"1", "2", "0", "abc", "6"}, {"2", "2", "3", "q", "5"}});
    }
    CSearchCondList* Lists() { return h_.query->GetSearchList(); }
};
}  // namespace

TEST_F(CondLists, DuplicateTermsGo) {
    ASSERT_TRUE(h_.Prepare("A.x = 1 AND A.x = 1"));
    EXPECT_EQ(h_.Terms(0), (Lines{"rtv A.x"}));
}

TEST_F(CondLists, SwappedOperandsAndValueLists) {
    ASSERT_TRUE(h_.Prepare("5 = A.code AND 1 < A.x AND A.y = __list('1','2') AND A.z <> __list('3')"));
    CCompSimpleList* list = h_.List(0);
    // The flags show that the terms on y and z were really met in the loop; the order of the terms
    // is left open.
    bool sawList = false, sawRaw = false;
    for (int i = 0; i < list->Count(); ++i) {
        auto* t = static_cast<CCompSimpleRtv*>(list->Get(i));
        if (t->GetColName() == "code") {
            // Swapping the operands leaves = as it is, but turns 1 < A.x into A.x > 1, hence OpGrt
            // below.
            EXPECT_EQ(t->GetCode(), oxr::OpEql);
        }
        if (t->GetColName() == "x") {
            EXPECT_EQ(t->GetCode(), oxr::OpGrt);
        }
        if (t->GetColName() == "y") sawList = t->GetValueList() && t->GetValueList()->Count() == 2;
        if (t->GetColName() == "z") sawRaw = !t->GetValueList() && t->GetConstText() == "'3'";
    }
    EXPECT_TRUE(sawList);
    EXPECT_TRUE(sawRaw);
    // Records 1 and 2 fail 1 < A.x. Record 3 has z = 3 and still passes, because with <> the list
    // is not unpacked: the constant stays '3' with its quotes.
    EXPECT_EQ(h_.Run(), (Lines{"3"}));
}

TEST_F(CondLists, ALeadingWildcardBranchScansOnceForAll) {
    ASSERT_TRUE(h_.Prepare("A.name LIKE '%abc' OR A.code = 5"));
    ASSERT_EQ(Lists()->Count(), 1);
    // Both branches end up in one AND-list: a term on the record id, and a group holding the two
    // branches as alternatives. LIKE brings records 1 and 2, code = 5 brings 1 and 3.
    EXPECT_EQ(h_.Terms(0), (Lines{"rtv A.__REC__ID__", "base A"}));
    EXPECT_EQ(h_.List(0)->Get(1)->AlternativeCount(), 2);
    EXPECT_EQ(h_.Run(), (Lines{"1", "2", "3"}));
    ASSERT_TRUE(h_.Prepare("A.name LIKE 'abc%' OR A.code = 5"));
    // With the wildcard at the end the branches are not merged, and each keeps its own list.
    EXPECT_EQ(Lists()->Count(), 2);
}

TEST_F(CondLists, SharedTermsAreFactored) {
    ASSERT_TRUE(h_.Prepare("A.x = 1 AND A.y = 2 OR A.x = 1 AND A.z = 3"));
    ASSERT_EQ(Lists()->Count(), 1);
    // The condition has become x = 1 AND (z = 3 OR y = 2): the shared term stands once, the
    // remainders form the group.
    ASSERT_EQ(h_.Terms(0), (Lines{"rtv A.x", "base A"}));
    CCompSimple* group = h_.List(0)->Get(1);
    ASSERT_EQ(group->AlternativeCount(), 2);
    auto colOf = [&](int alternative) {
        CCompSimpleList* list = group->GetAlternatives()->Get(alternative)->GetList();
        return static_cast<CCompSimpleRtv*>(list->Get(0))->GetColName().str();
    };
    // The alternatives come in the reverse of the order written: z is from the second branch.
    EXPECT_EQ(colOf(0), "z");
    EXPECT_EQ(colOf(1), "y");
    // Record 1 satisfies both branches and comes once.
    EXPECT_EQ(h_.Run(), (Lines{"1", "2"}));
    // AND-lists of one term each are never factored.
    ASSERT_TRUE(h_.Prepare("A.x = 1 OR A.x = 2 OR A.y = 2"));
    EXPECT_EQ(Lists()->Count(), 3);
    EXPECT_EQ(h_.Run(), (Lines{"1", "2", "3"}));
}

TEST_F(CondLists, EnumerationNeedsSettingUp) {
    // A list made without a query has nothing to enumerate. SetEnumCol accepts the column, yet
    // that alone does not make FetchEnum succeed.
    CSearchCondList lists;
    EXPECT_FALSE(lists.FetchEnum());
    EXPECT_EQ(lists.FetchEnumNB(nullptr), -1);
    EXPECT_TRUE(lists.SetEnumCol("A.x", 0));
    EXPECT_FALSE(lists.FetchEnum());
}
