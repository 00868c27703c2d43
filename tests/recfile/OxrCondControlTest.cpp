// The condition controller on real tables: the identifiers it hands out per range, descending scans,
// the error marker of empty numbers, long texts that share their key prefix, reference counts, skipping
// groups of texts, the body check, and failures of the file kept rather than taken for the end.
#include <errno.h>

#include <cstring>
#include <string>
#include <vector>

#include "CondTestUtil.h"
#include "OxTestUtil.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/conditions/OxrCondControl.h"
#include "rtl/FaultFileSystem.h"

namespace {

using namespace oxr;
using condtest::Column;

// Drives COxrCondControl against a four-column table that is built anew for each test. Position 0
// of the column list is the record id, so a, s, r and k sit at 1 to 4. Most tests insert rows, set
// comparisons on one position and call GetId until it returns false; others hand BodyCheck rows
// built in memory. Walk covers the plain case and turns identifiers into readable texts, while
// tests of counts, saved state, rebinding and faults drive the controller themselves.
class OxrCondControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        t_ = condtest::MakeTable(dir_.File("c.oxr"),
                                 {{"a", OxrTypeInt}, {"s", OxrTypeString}, {"r", OxrTypeReal}, {"k", OxrTypeKeyword}});
    }
    // Identifiers of the controller on column position col under the comparisons, in walk order, as
    // numbers (values of a), texts (string ids looked up) or record ids.
    std::vector<std::string> Walk(int col, std::vector<int> codes, std::vector<AnsiString> texts) {
        COxrCondControl c;
        c.SetVersion(t_->GetVersion());
        c.Set(col, t_->GetColInfoList()->Get(col), codes, texts);
        std::vector<std::string> out;
        COxrBuffer id(16);
        // GetId adds its identifier to the end of the buffer, so the buffer has to be emptied
        // after each step; without that the offsets used below would keep reading the first
        // identifier.
        while (c.GetId(*t_->GetOrvex(), id)) {
            const COxrColInfo& info = *t_->GetColInfoList()->Get(col);
            if (info.IdxNo == kIdxBody) {
                out.push_back(std::to_string(oxrbe::Get32(id.Data())));
            } else if (info.Type == OxrTypeInt) {
                // The value follows a two-byte column number and has its sign bit flipped, which
                // makes the bytes sort like the numbers: -3 is held as 7FFFFFFD and 5 as 80000005.
                // Flipping the bit again and casting to a signed type gives the number back.
                out.push_back(std::to_string(static_cast<int32_t>(oxrbe::Get32(id.Data() + 2) ^ 0x80000000u)));
            } else {
                // Takes the first four bytes for a string id. Real columns would land here too, so
                // a test that walks one needs a branch of its own.
                out.push_back("sid" + std::to_string(oxrbe::Get32(id.Data())));
            }
            id.Clear();
        }
        // GetId returns false both at the end of the ranges and on a failed read, so the fault has
        // to be asked for before the list can be taken as complete.
        EXPECT_FALSE(c.GetFault().Failed());
        return out;
    }
    // Searches column position 2, so it serves texts of s alone. A text that is not stored marks
    // the test as failed but does not stop it.
    uint32_t Sid(const char* text) {
        uint32_t sid = 0;
        EXPECT_TRUE(t_->LookUpStringId(*t_->GetColInfoList()->Get(2), COxrValue(text), 2, sid)) << text;
        return sid;
    }

    // Declared before the table on purpose of order: members are destroyed in reverse, so the
    // table is gone before its directory is.
    oxtest::TempDir dir_;
    std::unique_ptr<COxRecord> t_;
};

TEST_F(OxrCondControlTest, NumericRangesWalkDistinctValuesInOrder) {
    condtest::InsertRows(*t_, {{"5", "x", "1", "k"}, {"7", "x", "1", "k"}, {"5", "y", "1", "k"}, {"", "z", "", ""},
                               {"-3", "y", "1", "k"}, {"100", "y", "1", "k"}, {"2147483646", "q", "1", "k"}});
    using V = std::vector<std::string>;
    // The value 5 is held by two records but comes once, since the walk hands out distinct values
    // and not records; 100 is cut off by the exclusive upper border.
    EXPECT_EQ(Walk(1, {OpGrtEql, OpLes}, {"0", "100"}), (V{"5", "7"}));
    // NOT EQL splits the column into (-inf,5) and (5,+inf), walked one after the other.
    EXPECT_EQ(Walk(1, {OpNotEql}, {"5"}), (V{"-3", "7", "100", "2147483646"}));
    // A range without a lower bound is walked from its upper border downwards, so callers must not
    // count on ascending order.
    EXPECT_EQ(Walk(1, {OpLesEql}, {"100"}), (V{"100", "7", "5", "-3"}));           // descending from 100
    // The row without a number has a key that decodes to 2147483647, above the other values here,
    // so a range open at the top has to stop short of it.
    EXPECT_EQ(Walk(1, {OpGrt}, {"5"}), (V{"7", "100", "2147483646"}));             // never the empty value
    // ALL takes the empty value (the error marker) too.
    EXPECT_EQ(Walk(1, {OpAll}, {""}), (V{"-3", "5", "7", "100", "2147483646", "2147483647"}));
    EXPECT_EQ(Walk(1, {OpEql}, {""}).size(), 1u);  // the empty value itself can be asked for
    EXPECT_EQ(Walk(1, {OpGrt}, {""}), V{});        // an unreadable bound walks nothing
    EXPECT_EQ(Walk(1, {OpLike}, {"5%"}), V{});     // LIKE on a number walks nothing
    EXPECT_EQ(Walk(1, {OpEql, OpNotEql}, {"5", "5"}), (V{"5"}));  // one range; the body check rejects
    // The seven rows got record ids 1 to 7, and both bounds are exclusive, which leaves 3, 4 and
    // 5.
    EXPECT_EQ(Walk(0, {OpGrt, OpLes}, {"2", "6"}), (V{"3", "4", "5"}));
    EXPECT_EQ(Walk(0, {OpEql}, {"17"}), V{});
}

TEST_F(OxrCondControlTest, StringRangesUseFullTextsBeyondTheKeyPrefix) {
    // The dictionary key holds the first 24 bytes of a text, so these two texts have equal
    // prefixes and differ from byte 25 on. Telling them apart takes the full stored text.
    const std::string base(24, 'p');
    const std::string lesser = base + "aaaa", greater = base + "bbbb";
    // The greater text goes in first, so the order of insertion is the reverse of the text order
    // and cannot stand in for it.
    condtest::InsertRows(*t_, {{"1", greater, "1", "k"}, {"2", lesser, "1", "k"}, {"3", "abc", "1", "k"},
                               {"4", "abd", "1", "k"}, {"5", "ab", "1", "k"}, {"6", "abc", "1", "k"}});
    using V = std::vector<std::string>;
    auto sid = [&](const std::string& s) { return "sid" + std::to_string(Sid(s.c_str())); };
    // The bound's prefix equals that of both long texts; comparing prefixes alone would either let
    // the bound itself through or lose the greater text.
    EXPECT_EQ(Walk(2, {OpGrt}, {AnsiString(lesser)}), (V{sid(greater)}));
    EXPECT_EQ(Walk(2, {OpGrtEql}, {AnsiString(lesser)}).size(), 2u);
    // No lower bound again means a descending walk, and \"abc\", held by two records, comes once.
    EXPECT_EQ(Walk(2, {OpLes}, {AnsiString(greater)}), (V{sid(lesser), sid("abd"), sid("abc"), sid("ab")}));
    EXPECT_EQ(Walk(2, {OpLike}, {"ab%"}), (V{sid("ab"), sid("abc"), sid("abd")}));
    EXPECT_EQ(Walk(2, {OpGrt, OpLesEql}, {"ab", "abd"}), (V{sid("abc"), sid("abd")}));
    EXPECT_EQ(Walk(2, {OpEql}, {"abc"}), (V{sid("abc")}));
}

TEST_F(OxrCondControlTest, CountsAndSkippingGroupsOfTexts) {
    condtest::InsertRows(*t_, {{"1", "abc", "1", "k"}, {"2", "abc", "1", "k"}, {"3", "abd", "1", "k"},
                               {"4", "ac", "1", "k"}, {"5", "\x88\x9F\x88\xA0", "1", "k"},
                               {"6", "\x88\x9F\x88\xA1", "1", "k"}});
    COxrCondControl c;
    c.Set(2, t_->GetColInfoList()->Get(2), OpAll, "");
    COxrBuffer id(16);
    ASSERT_TRUE(c.GetId(*t_->GetOrvex(), id));
    EXPECT_EQ(oxrbe::Get32(id.Data()), Sid("abc"));
    // Records 1 and 2 both hold \"abc\", and the count belongs to the identifier that GetId gave
    // last.
    EXPECT_EQ(c.GetCount(), 2);
    c.NextEnumPat(2);  // every text starting "ab" is passed
    id.Clear();
    ASSERT_TRUE(c.GetId(*t_->GetOrvex(), id));
    // Without the skip the next text would be \"abd\"; it shares the two bytes \"ab\" and is
    // passed over.
    EXPECT_EQ(oxrbe::Get32(id.Data()), Sid("ac"));
    EXPECT_EQ(c.GetCount(), 1);
    id.Clear();
    ASSERT_TRUE(c.GetId(*t_->GetOrvex(), id));
    c.NextEnumPat(1);  // byte 1 is a lead byte: the whole character counts
    id.Clear();
    // Both remaining texts open with the character 88 9F, so passing it leaves nothing to walk.
    EXPECT_FALSE(c.GetId(*t_->GetOrvex(), id));

    // A prefix that would end inside the 13th character skips nothing.
    COxrCondControl d;
    d.Set(2, t_->GetColInfoList()->Get(2), OpGrt, "abd");
    std::string lead12(12, 'x');
    // Twelve single bytes put the double-byte character at bytes 13 and 14. These texts sort after
    // \"ac\" and before those starting with 88.
    condtest::InsertRows(*t_, {{"7", lead12 + "\x88\x9F" + "1", "1", "k"}, {"8", lead12 + "\x88\x9F" + "2", "1", "k"}});
    ASSERT_TRUE(d.GetId(*t_->GetOrvex(), id));  // ac
    ASSERT_TRUE(d.GetId(*t_->GetOrvex(), id));  // the first x... text
    // Thirteen bytes would part that character. Unlike the call with 1 above, the length is not
    // rounded up to the whole character here, and the walk goes on with the next text.
    d.NextEnumPat(13);
    ASSERT_TRUE(d.GetId(*t_->GetOrvex(), id));  // the second x... text is still there
    // The buffer was not cleared between the three calls, so the third string id, four bytes each,
    // starts at offset 8.
    EXPECT_EQ(oxrbe::Get32(id.Data() + 8), Sid((lead12 + "\x88\x9F" + "2").c_str()));
}

TEST_F(OxrCondControlTest, SavedStateResumesTheWalk) {
    condtest::InsertRows(*t_, {{"1", "a", "1", "k"}, {"2", "a", "1", "k"}, {"3", "a", "1", "k"}, {"4", "a", "1", "k"}});
    COxrCondControl c;
    // The ranges are (-inf,3), walked downwards, and (3,+inf), so the values come as 2, 1, 4.
    c.Set(1, t_->GetColInfoList()->Get(1), std::vector<int>{OpNotEql}, std::vector<AnsiString>{"3"});
    COxrBuffer id(16);
    ASSERT_TRUE(c.GetId(*t_->GetOrvex(), id));  // 2 (descending below 3)
    c.StatSave();
    ASSERT_TRUE(c.GetId(*t_->GetOrvex(), id));  // 1
    ASSERT_TRUE(c.GetId(*t_->GetOrvex(), id));  // 4 (second range)
    // The walk has moved into the second range by now, so the saved state must bring back the
    // range as well as the place in it; the next value is then 1 and not something after 4.
    c.StatRestore();
    id.Clear();
    ASSERT_TRUE(c.GetId(*t_->GetOrvex(), id));
    EXPECT_EQ(oxrbe::Get32(id.Data() + 2) ^ 0x80000000u, 1u);
    // The two ranges are open at the outer ends, and their summed width stops at the largest
    // 32-bit number.
    EXPECT_EQ(c.GetRangeWidth(), 0xFFFFFFFFu);
}

// An EQL comparison rebound to another value leaves the controller as setting that comparison afresh does:
// the same value, the same one range with the same borders, the same walk; any other shape is refused.
TEST_F(OxrCondControlTest, AReboundEqualityMatchesAFreshlySetOne) {
    condtest::InsertRows(*t_, {{"7", "\x95\x5c", "1.5", "k"}, {"8", "abc", "2", "\x83\x5c"}, {"7", "ab", "", "k"}});
    // The sizes are compared before the bytes, so memcmp never reads past the shorter value.
    const auto sameValue = [](const COxrValue& a, const COxrValue& b) {
        return a.GetType() == b.GetType() && a.GetSize() == b.GetSize() && a.IsNaN() == b.IsNaN() &&
               std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetSize())) == 0;
    };
    const struct {
        int col;
        std::vector<const char*> values;
    } cases[] = {
        {1, {"7", "007", "+7", "7.0", "8", "", "x", "-1"}},
        {2, {"abc", "\x95\x5c", "\x83\x5c", "ab", "", "\x95"}},
        {3, {"1.5", "2", "", "2.0", "x"}},
        {4, {"k", "\x83\x5c", "kk", ""}},
    };
    for (const auto& c : cases) {
        COxrColInfo* column = t_->GetColInfoList()->Get(c.col);
        COxrCondControl rebound;
        rebound.SetVersion(t_->GetVersion());
        // Starts from the last value of the list, so the first rebinding already has to replace a
        // different one.
        rebound.Set(c.col, column, OpEql, c.values.back());
        for (const char* value : c.values) {
            // From the second value on, the controller has been walked to its end in the previous
            // round. Rebinding must therefore reset the walk too, or the comparison of walks below
            // would find it empty.
            ASSERT_TRUE(rebound.RebindEql(value)) << c.col << " " << value;
            COxrCondControl fresh;
            fresh.SetVersion(t_->GetVersion());
            fresh.Set(c.col, column, OpEql, value);
            ASSERT_EQ(rebound.Ranges().Count(), 1);
            ASSERT_EQ(fresh.Ranges().Count(), 1);
            const COxrRange& r = *rebound.Ranges().Get(0);
            const COxrRange& f = *fresh.Ranges().Get(0);
            EXPECT_TRUE(sameValue(*rebound.Values().Get(0), *fresh.Values().Get(0))) << c.col << " " << value;
            // The address of the border tells which end is being checked and picks the matching
            // end of the fresh range.
            for (const auto* b : {&r.Low, &r.High}) {
                const COxrBorderPt& fb = b == &r.Low ? f.Low : f.High;
                EXPECT_EQ(b->Kind, fb.Kind);
                EXPECT_EQ(b->Inclusive, fb.Inclusive);
                EXPECT_TRUE(sameValue(b->Val, fb.Val)) << c.col << " " << value;
            }
            EXPECT_EQ(rebound.GetRangeWidth(), fresh.GetRangeWidth());
            EXPECT_EQ(rebound.Codes(), fresh.Codes());
            const auto walk = [&](COxrCondControl& control) {
                std::vector<std::string> ids;
                COxrBuffer id(16);
                while (control.GetId(*t_->GetOrvex(), id)) {
                    // The length is passed along because identifiers are raw bytes and may hold
                    // zeros, at which a plain C string would end.
                    ids.emplace_back(reinterpret_cast<const char*>(id.Data()), static_cast<size_t>(id.Length()));
                    id.Clear();
                }
                return ids;
            };
            EXPECT_EQ(walk(rebound), walk(fresh)) << c.col << " " << value;
        }
    }
    // Other shapes are set anew by the caller: two comparisons, another code, no column.
    COxrCondControl other;
    other.Set(1, t_->GetColInfoList()->Get(1), std::vector<int>{OpGrt, OpLes}, std::vector<AnsiString>{"1", "9"});
    EXPECT_FALSE(other.RebindEql("3"));
    other.Set(1, t_->GetColInfoList()->Get(1), OpLes, "3");
    EXPECT_FALSE(other.RebindEql("3"));
    // A single comparison like EQL, but it makes two ranges, one on each side of 3.
    other.Set(1, t_->GetColInfoList()->Get(1), OpNotEql, "3");
    EXPECT_FALSE(other.RebindEql("3"));
    other.Set(1, nullptr, OpEql, "3");
    EXPECT_FALSE(other.RebindEql("3"));
}

TEST_F(OxrCondControlTest, BodyCheckAppliesEveryComparisonByItsOwnCode) {
    COxrValueList row;
    // The row follows the column list: the record id at position 0, then one value per column in
    // table order.
    row.Add(new COxrValue(uint32_t(1)));
    auto add = [&](OxrValueType type, const char* text) {
        auto* v = new COxrValue(type);
        v->FromDisp(type, text);
        row.Add(v);
    };
    add(OxrTypeInt, "15");
    add(OxrTypeString, "apple");
    add(OxrTypeReal, "2.5");
    add(OxrTypeKeyword, "red, green");
    struct Case {
        int col;
        std::vector<int> codes;
        std::vector<AnsiString> texts;
        bool want;
    };
    // All comparisons of a case must hold: 15 passes both at least 10 and less than 20. A keyword
    // list passes when one of its words does, as \"green\" in \"red, green\". Against an empty
    // bound 15 is not less but does count as unequal.
    const Case cases[] = {
        {1, {OpGrtEql, OpLes}, {"10", "20"}, true},  {1, {OpNotEql}, {"15"}, false},
        {1, {OpLike}, {"1%"}, false},                {1, {OpNotLike}, {"1%"}, false},  // numbers never match LIKE
        {1, {OpAll}, {""}, true},                    {1, {OpRej}, {""}, false},
        {2, {OpLike}, {"ap%e"}, true},               {2, {OpNotLike}, {"ap%"}, false},
        {2, {OpGrt}, {"apple"}, false},              {3, {OpGrt, OpLes}, {"2.49", "2.51"}, true},
        {4, {OpEql}, {"green"}, true},               {4, {OpLike}, {"gr%"}, true},
        {4, {OpEql}, {"blue"}, false},               {0, {OpEql}, {"1"}, true},
        {1, {OpAnd}, {""}, false},               {1, {OpLes}, {""}, false},
        {1, {OpNotEql}, {""}, true},
    };
    // An empty number matches only EQL with an empty bound, as in the index walk.
    COxrValueList empty;
    empty.Add(new COxrValue(uint32_t(2)));
    empty.Add(new COxrValue(OxrTypeInt));
    // NOT EQL 5 turns the empty number away although it is not 5, just as the walk over the same
    // comparison leaves it out; ALL lets it through.
    const Case emptyCases[] = {
        {1, {OpLes}, {"5"}, false}, {1, {OpGrt}, {"5"}, false}, {1, {OpNotEql}, {"5"}, false},
        {1, {OpEql}, {""}, true},   {1, {OpNotLike}, {"5%"}, false}, {1, {OpAll}, {""}, true},
    };
    for (const Case& c : emptyCases) {
        COxrCondControl cc;
        cc.Set(c.col, t_->GetColInfoList()->Get(c.col), c.codes, c.texts);
        EXPECT_EQ(cc.BodyCheck(empty), c.want) << c.codes[0] << " " << c.texts[0].c_str();
    }
    for (const Case& c : cases) {
        COxrCondControl cc;
        cc.Set(c.col, t_->GetColInfoList()->Get(c.col), c.codes, c.texts);
        EXPECT_EQ(cc.BodyCheck(row), c.want) << c.col << " " << c.texts[0].c_str();
    }
}

TEST_F(OxrCondControlTest, AnEqualityPassesARecordOfTheBoundsBytesOnlyWhereItsColumnsRuleDoes) {
    // A keyword list is parted at its separators and trimmed before it is compared: the bound's own bytes
    // need not equal it.
    const struct {
        int col;
        const char* text;
        bool want;
    } cases[] = {
        {2, "apple", true}, {2, "", true},   {2, " a,b", true},  {4, "green", true},
        {4, "", true},      {4, "a,b", false}, {4, " k", false}, {4, "\x83\x5c", true},
    };
    // In the keyword column \"a,b\" becomes the words a and b, and neither equals the bound
    // \"a,b\"; \" k\" is trimmed to k while the bound keeps its blank. The text column does
    // neither, so \" a,b\" matches there.
    for (const auto& c : cases) {
        COxrValueList row;
        row.Add(new COxrValue(uint32_t(1)));
        // Other columns get an empty value, so that each position in the row still matches its
        // column.
        for (int col = 1; col < t_->GetColInfoList()->Count(); ++col) {
            const OxrValueType type = t_->GetColInfoList()->Get(col)->Type;
            auto* v = new COxrValue(type);
            v->FromDisp(type, col == c.col ? c.text : "");
            row.Add(v);
        }
        COxrCondControl cc;
        cc.Set(c.col, t_->GetColInfoList()->Get(c.col), OpEql, c.text);
        EXPECT_EQ(cc.BodyCheck(row), c.want) << c.col << " [" << c.text << "]";
        // The bound is taken from the controller, so both sides compare with the same parsed value
        // and a difference can come only from the rule applied.
        EXPECT_EQ(cc.BodyCheck(row), COxRecord::CompColmSt(row.Get(c.col), OpEql, cc.Values().Get(0), false));
    }
}

TEST_F(OxrCondControlTest, AFailingFileEndsTheWalkWithItsErrorKept) {
    oxtest::TunablesGuard guard;
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 300; ++i) rows.push_back({std::to_string(i), "s", "1", "k"});
    condtest::InsertRows(*t_, rows);
    // The table is closed before the file system is swapped, so that the one opened below does its
    // reading through fs.
    t_.reset();
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    {
        // Lives in an inner block so that the table is closed while fs is still the default file
        // system.
        auto t = std::make_unique<COxRecord>();
        t->SetFileName(AnsiString(dir_.File("c.oxr")));
        ASSERT_EQ(t->Open(), 0);
        COxrCondControl c;
        c.Set(1, t->GetColInfoList()->Get(1), OpGrtEql, "0");
        COxrBuffer id(16);
        // One identifier is fetched while reads still work, so the failure strikes in the middle
        // of a walk and not at its start.
        ASSERT_TRUE(c.GetId(*t->GetOrvex(), id));
        fs.FailReadsFrom(1);
        int n = 0;
        while (c.GetId(*t->GetOrvex(), id)) ++n;
        // Of the 300 values 0 to 299 one has been taken, so a full walk would give 299 more. Fewer
        // shows it was cut short; the exact number is left open.
        EXPECT_LT(n, 299);
        EXPECT_TRUE(c.GetFault().Failed());
        EXPECT_EQ(c.GetFault().Err, EIO);
        EXPECT_EQ(c.GetFault().Flag, OX_FLAG_FILE);
    }
    FileSystem::SetDefault(nullptr);
}

}  // namespace
