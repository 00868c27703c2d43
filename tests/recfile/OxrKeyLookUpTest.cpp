// The look-up by key of a table against the equality condition it stands for: the same records in the same
// order for a table of keys, inside an update batch that changed them too, with the table's own conditions
// left as they were; and the columns and values it leaves to the condition.
#include <string>
#include <vector>

#include "CondTestUtil.h"
#include "OxTestUtil.h"
#include "recfile/conditions/OxrCondCodes.h"

namespace {

using namespace oxr;
using Idv = std::vector<uint32_t>;

class OxrKeyLookUp : public ::testing::Test {
protected:
    void SetUp() override {
        t_ = condtest::MakeTable(dir_.File("k.oxr"), {{"a", OxrTypeInt},
                                                     {"u", OxrTypeUnsigned},
                                                     {"s", OxrTypeString},
                                                     {"n", OxrTypeInt, kFlagNoIndex}});
        condtest::InsertRows(*t_, {{"7", "3", "s7", "7"},
                                   {"-1", "0", "s-1", "-1"},
                                   {"0", "4294967295", "s0", "0"},
                                   {"7", "3", "s7b", "7"},
                                   {"12", "4294967294", "s12", "12"},
                                   {"2147483647", "5", "max", "1"},
                                   {"-2147483648", "", "min", "2"},
                                   {"", "6", "empty", "3"},
                                   {"70", "30", "s70", "70"},
                                   {"7", "3", "s7c", "7"}});
    }
    // The records the look-up gives, in its order; started: whether it took the value.
    Idv LookUp(const char* column, const char* value, bool& started) {
        Idv ids;
        started = t_->BeginKeyLookUp(column, value);
        if (!started) return ids;
        COxrValueList values;
        while (t_->NextKeyLookUp(values) == 1) ids.push_back(static_cast<uint32_t>(std::stoul(values.Get(0)->ToDisp().str())));
        return ids;
    }
    // Every value of the table of keys looked up both ways.
    void Compare(const char* when) {
        const struct {
            const char* column;
            std::vector<const char*> values;
        } keys[] = {
            {"a", {"7", "007", "+7", "7.0", " 7", "7x", "-1", "0", "-0", "12", "13", "70", "2147483647",
                   "-2147483648", "99999999999", "x", "-", ""}},
            {"u", {"3", "03", "+3", "0", "4294967295", "4294967294", "5", "6", "7", "-1", ""}},
        };
        for (const auto& k : keys) {
            for (const char* value : k.values) {
                bool started = false;
                const Idv got = LookUp(k.column, value, started);
                if (!started) continue;
                EXPECT_EQ(got, condtest::Ids(*t_, {{k.column, OpEql, value}})) << when << " " << k.column << "=" << value;
            }
        }
    }
    oxtest::TempDir dir_;
    std::unique_ptr<COxRecord> t_;
};

TEST_F(OxrKeyLookUp, FindsWhatTheEqualityFindsBeforeAndAfterChangesInOneBatch) {
    bool started = false;
    EXPECT_EQ(LookUp("a", "7", started), (Idv{1, 4, 10}));
    EXPECT_TRUE(started);
    EXPECT_EQ(LookUp("a", "13", started), Idv{});
    EXPECT_TRUE(started);
    EXPECT_EQ(LookUp("u", "0", started), Idv{2});
    EXPECT_TRUE(started);
    Compare("before");
    // Inside one batch: a key added, a record deleted, one whose key moved to a value another holds.
    t_->UpdBgn();
    uint32_t id = 0;
    TStringList names, texts;
    for (const char* n : {"a", "u", "s", "n"}) names.Add(n);
    for (const char* v : {"13", "7", "new", "13"}) texts.Add(v);
    ASSERT_TRUE(t_->InsertSp(names, texts, &id, 0));
    ASSERT_TRUE(t_->DelRecById(AnsiString("4")));
    ASSERT_TRUE(t_->ChgRecById(AnsiString("5"), 1, AnsiString("7")));
    EXPECT_EQ(LookUp("a", "7", started), (Idv{1, 5, 10}));
    EXPECT_EQ(LookUp("a", "13", started), Idv{id});
    EXPECT_EQ(LookUp("a", "12", started), Idv{});
    Compare("in the batch");
    ASSERT_TRUE(t_->UpdEnd());
    Compare("after");
}

// Text columns, unindexed ones, record ids, unknown names and values that are not numbers are left to the
// condition; the conditions the table holds stay as they were set.
TEST_F(OxrKeyLookUp, LeavesOtherColumnsAndValuesToTheConditionAndKeepsTheTablesOwn) {
    const struct {
        const char* column;
        const char* value;
    } refused[] = {{"s", "s7"}, {"n", "7"}, {"__REC__ID__", "3"}, {"nope", "1"}, {"a", ""}, {"a", "x"}, {"u", ""}};
    for (const auto& r : refused) {
        bool started = true;
        LookUp(r.column, r.value, started);
        EXPECT_FALSE(started) << r.column << "=" << r.value;
    }
    t_->ClearCond();
    t_->AddCond("s", OpEql, "s12");
    t_->AddCondEnd();
    bool started = false;
    EXPECT_EQ(LookUp("a", "7", started), (Idv{1, 4, 10}));
    EXPECT_EQ(condtest::Collect(*t_).ids, Idv{5});
}

}  // namespace
