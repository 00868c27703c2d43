// Column definitions and header records: their record bytes, their comma-text forms and the column list
// under index 1 (positions, shift, shortening, refusal of over-long definitions).
#include <cstring>
#include <vector>

#include "OxTestUtil.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/table/OxrHeaderRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrTableInfo.h"

using namespace oxtest;

namespace {

// A fresh version-110 file, opened.
class LayoutFile {
public:
    LayoutFile() : name_(dir_.File("t.oxr")) {
        std::vector<int16_t> idx = oxr::EngineIndexList(110);
        EXPECT_TRUE(file_.CreateMI(name_.c_str(), 1024, 2048, idx.data()));
        EXPECT_TRUE(file_.Open(name_.c_str()));
    }
    COrvex& File() { return file_; }
    // The raw record of key in index 1, or empty when there is none.
    std::string Record(unsigned key) {
        COxrBuffer rec;
        if (!oxr::ReadHeaderRecord(file_, key, rec)) return std::string();
        return std::string(reinterpret_cast<const char*>(rec.Data()), rec.Length());
    }
    void Put(const std::string& bytes) {
        COxrBuffer rec;
        rec.Add(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_TRUE(oxr::WriteHeaderRecord(file_, rec));
    }

private:
    TempDir dir_;
    std::string name_;
    COrvex file_;
};

std::string OxrColInfoBe32(unsigned v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
}

std::string OxrColInfoZ(const char* text) { return std::string(text, std::strlen(text) + 1); }

}  // namespace

TEST(OxrColInfo, RecordBytesAndShortRecords) {
    LayoutFile t;
    COxrColInfo c;
    c.Name = "amount";
    c.KeyLen = 10;
    c.Type = 1;
    c.IdxNo = 3;
    c.Flags = 0x18;
    c.DefText = "def";
    c.SecondText = "2nd";
    c.Pairs = {3, 5};
    ASSERT_TRUE(c.Write(t.File(), 107));
    EXPECT_EQ(t.Record(107), OxrColInfoBe32(107) + OxrColInfoZ("amount") + OxrColInfoBe32(10) + OxrColInfoBe32(1) + OxrColInfoBe32(3) + OxrColInfoBe32(0x18) + OxrColInfoZ("def") + OxrColInfoZ("2nd") +
                                 OxrColInfoBe32(2) + OxrColInfoBe32(3) + OxrColInfoBe32(5));
    COxrColInfo back;
    ASSERT_TRUE(back.Read(t.File(), 107));
    EXPECT_EQ(back.GetCommaText(), c.GetCommaText());

    // A record that ends after its index number: flags 0, empty texts, no pairs.
    t.Put(OxrColInfoBe32(108) + OxrColInfoZ("old") + OxrColInfoBe32(20) + OxrColInfoBe32(3) + OxrColInfoBe32(7));
    back.Pairs = {9};
    ASSERT_TRUE(back.Read(t.File(), 108));
    EXPECT_EQ(back.Name, "old");
    EXPECT_EQ(back.KeyLen, 20);
    EXPECT_EQ(back.IdxNo, 7);
    EXPECT_EQ(back.Flags, 0u);
    EXPECT_TRUE(back.DefText.IsEmpty() && back.SecondText.IsEmpty() && back.Pairs.empty());
    // A pair entry below 1 ends the pairs; a record cut inside its fixed part is unreadable.
    t.Put(OxrColInfoBe32(109) + OxrColInfoZ("p") + OxrColInfoBe32(20) + OxrColInfoBe32(3) + OxrColInfoBe32(7) + OxrColInfoBe32(0) + OxrColInfoZ("") + OxrColInfoZ("") + OxrColInfoBe32(3) + OxrColInfoBe32(4) + OxrColInfoBe32(0) +
          OxrColInfoBe32(6));
    ASSERT_TRUE(back.Read(t.File(), 109));
    EXPECT_EQ(back.Pairs, std::vector<int>{4});
    t.Put(OxrColInfoBe32(110) + OxrColInfoZ("cut") + OxrColInfoBe32(20));
    EXPECT_FALSE(back.Read(t.File(), 110));
    EXPECT_EQ(back.Name, "p");
    EXPECT_FALSE(back.Read(t.File(), 111));
}

TEST(OxrColInfo, CommaTextForms) {
    COxrColInfo c;
    c.SetCommaText("onlyname");
    EXPECT_EQ(c.Name, "onlyname");
    EXPECT_EQ(c.KeyLen, 20);
    EXPECT_EQ(c.Type, 3);
    EXPECT_EQ(c.IdxNo, 0);
    EXPECT_EQ(c.Flags, 0u);
    c.SetCommaText("\"a,b\",30,5,7,40,\"x y\",,3!5!");
    EXPECT_EQ(c.Name, "a,b");
    EXPECT_EQ(c.KeyLen, 30);
    EXPECT_EQ(c.Type, 5);
    EXPECT_EQ(c.IdxNo, 7);
    EXPECT_EQ(c.Flags, 40u);
    EXPECT_EQ(c.DefText, "x y");
    EXPECT_EQ(c.Pairs, (std::vector<int>{3, 5}));
    EXPECT_EQ(c.GetCommaText(), "\"a,b\",30,5,7,40,\"x y\",,3!5!");

    std::vector<int> pairs{1};
    COxrColInfo::DecompoPairInfo("3!5!12", pairs);  // text after the last '!' is ignored
    EXPECT_EQ(pairs, (std::vector<int>{3, 5}));
    COxrColInfo::DecompoPairInfo("3!0!5!", pairs);
    EXPECT_EQ(pairs, std::vector<int>{3});
    COxrColInfo::DecompoPairInfo("x!4!", pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(COxrColInfo::CompoPairInfo({3, 5}), "3!5!");

    AnsiString info = COxrColInfo::CompoInfo(0x48, "固定,値", "");
    unsigned flags = 0;
    AnsiString def, second = "was";
    COxrColInfo::DecompoInfo(info, flags, def, second);
    EXPECT_EQ(flags, 0x48u);
    EXPECT_EQ(def, "固定,値");
    EXPECT_TRUE(second.IsEmpty());
    COxrColInfo::DecompoInfo("abc", flags, def, second);
    EXPECT_EQ(flags, 0u);

    COxrColInfoList list;
    list.SetCommaText("__REC__ID__,\"名前,20,3,7,0,,,\"");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->Name, "名前");
    EXPECT_EQ(list.GetIndex("名前"), 1);
    EXPECT_EQ(list.Get("名"), nullptr);
    COxrColInfoList again;
    again.SetCommaText(list.GetCommaText());
    EXPECT_EQ(again.GetCommaText(), list.GetCommaText());
}

TEST(OxrColInfoList, PositionsShiftAndShortening) {
    LayoutFile t;
    COxrColInfoList list;
    for (const char* name : {"__REC__ID__", "a", "b", "c"}) list.CreateItem()->Name = name;
    ASSERT_TRUE(list.Write(t.File(), 0));
    EXPECT_FALSE(t.Record(100).empty());
    EXPECT_FALSE(t.Record(103).empty());
    // With an access-table id the list moves one key on; a reader still finds it.
    ASSERT_TRUE(list.Write(t.File(), 1));
    EXPECT_TRUE(t.Record(100).empty());
    EXPECT_FALSE(t.Record(104).empty());
    COxrColInfoList read;
    ASSERT_TRUE(read.Read(t.File()));
    EXPECT_EQ(read.GetCommaText(), list.GetCommaText());
    // Shortening leaves no stale definition behind.
    list.Delete(3);
    ASSERT_TRUE(list.Write(t.File(), 0));
    EXPECT_TRUE(t.Record(103).empty());
    EXPECT_TRUE(t.Record(104).empty());
    ASSERT_TRUE(read.Read(t.File()));
    EXPECT_EQ(read.Count(), 3);
}

TEST(OxrColInfoList, OverlongDefinitionChangesNothing) {
    LayoutFile t;
    COxrColInfoList list;
    for (const char* name : {"__REC__ID__", "a", "b", "c"}) list.CreateItem()->Name = name;
    ASSERT_TRUE(list.Write(t.File(), 0));
    const AnsiString before = list.GetCommaText();
    // Longer than the engine's record limit of this file (503 bytes).
    list.Get(1)->DefText = AnsiString(std::string(600, 'x'));
    EXPECT_FALSE(list.Write(t.File(), 0));
    EXPECT_FALSE(list.Write(t.File(), 1));
    COxrColInfoList read;
    ASSERT_TRUE(read.Read(t.File()));
    EXPECT_EQ(read.GetCommaText(), before);
    // The limit of the format itself is 1024 bytes even where the engine takes longer records.
    COxrColInfo c;
    c.Name = AnsiString(std::string(1100, 'n'));
    EXPECT_FALSE(c.Write(t.File(), 120));
}

TEST(OxrTableInfo, CountersVersionAndTexts) {
    LayoutFile t;
    COxrTableInfo info;
    EXPECT_FALSE(info.Read(t.File()));
    info.ColCount = 1;
    info.RecUniv = 0xA1B2C3D4;
    info.RecUnivOpt = 7;
    ASSERT_TRUE(info.Write(t.File()));
    EXPECT_EQ(t.Record(1), OxrColInfoBe32(1) + OxrColInfoBe32(0) + OxrColInfoBe32(0) + OxrColInfoBe32(1) + OxrColInfoBe32(0xA1B2C3D4) + OxrColInfoBe32(7));
    EXPECT_EQ(t.Record(2), OxrColInfoBe32(2) + OxrColInfoZ("OxRecord Version 110"));
    ASSERT_TRUE(info.Increment(t.File(), 2));
    ASSERT_TRUE(t.File().Lock());
    ASSERT_TRUE(info.Increment_a(t.File(), 0));
    EXPECT_FALSE(info.Increment_a(t.File(), 3));
    t.File().Ulock();
    COxrTableInfo back;
    back.Version = 5;
    ASSERT_TRUE(back.Read(t.File()));
    EXPECT_EQ(back.MaxRecId, 1u);
    EXPECT_EQ(back.ColCount, 2u);
    EXPECT_EQ(back.RecUniv, 0xA1B2C3D4u);
    EXPECT_EQ(back.Version, 110);
    // A version record that does not hold the version text reads as version 0.
    t.Put(OxrColInfoBe32(2) + OxrColInfoZ("something else"));
    ASSERT_TRUE(back.Read(t.File()));
    EXPECT_EQ(back.Version, 0);

    AnsiString text;
    EXPECT_FALSE(back.ReadAccMode(t.File(), text));
    ASSERT_TRUE(back.WriteAccMode(t.File(), "1f:7:3"));
    ASSERT_TRUE(back.ReadAccMode(t.File(), text));
    EXPECT_EQ(text, "1f:7:3");
    // Texts longer than the header holds are refused and the old text stays.
    EXPECT_TRUE(back.WriteUserId(t.File(), AnsiString(std::string(400, 'u'))));  // fits this file
    EXPECT_FALSE(back.WriteAccMode(t.File(), AnsiString(std::string(1020, 'm'))));
    ASSERT_TRUE(back.ReadAccMode(t.File(), text));
    EXPECT_EQ(text, "1f:7:3");
}
