// The definition stream: whole trees round-trip byte for byte, short records take the read defaults, the
// child count sits in value 8 or 35, damaged and cut streams read what they can and say so, and the two
// rewrites of a subtree (table rename, column pruning).
#include <gtest/gtest.h>

#include <string>

#include "RuleFolderTestUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"

namespace {

std::string Bytes(CRuleFolder& folder) {
    TMemoryStream s;
    EXPECT_TRUE(folder.WriteStream(&s));
    return s.Bytes();
}

// Reads bytes into folder; false when the folder record could not be read.
bool ReadInto(CRuleFolder& folder, const std::string& bytes) {
    TMemoryStream s;
    s.Bytes() = bytes;
    return folder.ReadStream(&s);
}

// The values of the first record of bytes.
TStringList FirstRecord(const std::string& bytes) {
    TMemoryStream s;
    s.Bytes() = bytes;
    TStringList values;
    CStreamUtil(&s).Read(&values);
    return values;
}

TStringList Lines(std::initializer_list<const char*> lines) {
    TStringList l;
    for (const char* line : lines) l.Add(line);
    return l;
}

// A display column as a stored one reads back: an empty comparison base reads as "-1".
CCapInfo* StoredColumn(const char* dbName, const char* formula = "") {
    CCapInfo* c = Column(dbName, true, formula);
    c->CompareWith = "-1";
    return c;
}

// A tree with something in every part of an entry.
void BuildTree(CTopRuleFolder& root) {
    auto* table = new CRuleFolderTbl(nullptr);
    table->Name = "受注表";
    table->TableName = "受注";
    table->FileName = "data/受注.oxr\r\ndata/受注2.oxr";
    table->RelPairs = Lines({"顧客ID", "顧客.ID"});
    table->RelSubsts = Lines({"1不明"});
    table->CapInfoList = std::make_unique<CCapInfoList>();
    CCapInfo* amount = StoredColumn("受注.金額");
    amount->AddSubCap()->Name = "内訳";
    table->CapInfoList->Add(amount);
    table->CapInfoList->Add(StoredColumn("__拡張項目__.税込", "受注.金額 * 1.1"));
    table->PrInfo = "A4,横";
    table->SumCapInfoList = std::make_unique<CCapInfoList>();
    table->SumCapInfoList->Add(StoredColumn("受注.金額"));
    table->SumPrInfo = "集計,縦";
    table->CardInfoList = std::make_unique<TStringList>(Lines({"card|1", "card|2"}));
    table->HtmlInfoList = std::make_unique<TStringList>(Lines({"<p>", ""}));
    table->CsvDefList = std::make_unique<TStringList>(Lines({"def,1", "def \"2\""}));
    table->Note = "一行目\r\n二行目|終わり%";
    table->CsvFilter = 2;
    table->CsvDir = "c:/in";
    root.AddChild(table);

    CRuleFolder* restricted = table->CreateChild();
    restricted->Name = "限定";
    restricted->AcTableId = "acc1";
    restricted->AccMode = "ff:27:3";
    for (const char* name : {"子1", "子2", "子3"}) {
        CRuleFolder* child = restricted->CreateChild();
        child->Name = name;
        child->Cond = "受注.金額 > 100";
    }
    CRuleFolder* link = root.CreateChild();
    link->Type = CRuleFolder::TypeLink;
    link->LinkPath = "受注表/限定";
    link->GraCardInfoList = std::make_unique<TStringList>(Lines({"g"}));
    link->GraPrInfo = "chart";
    link->SimuId = 4000000000u;
    link->CrossNum = 3;
    link->FontColor = 0xff;
    link->ActionFlags = 0xa0000080;
}

}  // namespace

TEST(RuleFolderStream, WholeTreeRoundTripsByteForByte) {
    CTopRuleFolder root;
    BuildTree(root);
    const std::string first = Bytes(root);

    CTopRuleFolder back;
    ASSERT_TRUE(ReadInto(back, first));
    EXPECT_EQ(back.ReadFaults, 0);
    EXPECT_EQ(Bytes(back), first);

    ASSERT_EQ(back.Children.Count(), 2);
    auto* table = dynamic_cast<CRuleFolderTbl*>(back.Children.Get(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->FileName, "data/受注.oxr\r\ndata/受注2.oxr");
    EXPECT_EQ(table->RelPairs.Count(), 2);
    EXPECT_EQ(table->RelSubsts.Strings(0), "1不明");
    EXPECT_EQ(table->Note, "一行目\r\n二行目|終わり%");
    ASSERT_EQ(table->CapInfoList->Count(), 2);
    EXPECT_EQ(table->CapInfoList->Get(0)->SubCaps->Get(0)->Name, "内訳");
    EXPECT_EQ(table->CapInfoList->Get(1)->Formula, "受注.金額 * 1.1");
    EXPECT_EQ(table->SumPrInfo, "集計,縦");  // kept with the summary columns, where its accessors look
    EXPECT_EQ(table->HtmlInfoList->Count(), 2);
    EXPECT_EQ(table->CsvDefList->Strings(1), "def \"2\"");
    EXPECT_EQ(table->ActionFlags & CRuleFolderTbl::TableActionFlags, CRuleFolderTbl::TableActionFlags);
    CRuleFolder* restricted = table->Children.Get(0);
    EXPECT_EQ(restricted->Children.Count(), 3);
    EXPECT_EQ(restricted->Children.Get(2)->Parent, restricted);
    CRuleFolder* link = back.Children.Get(1);
    EXPECT_EQ(link->GetClassNameW(), "link");
    EXPECT_EQ(link->SimuId, 4000000000u);
    EXPECT_EQ(link->GraPrInfo, "chart");
}

TEST(RuleFolderStream, ChildCountSitsInValue8Or35) {
    CRuleFolder folder(nullptr);
    for (int i = 0; i < 3; ++i) folder.CreateChild();
    folder.AcTableId = "acc";
    TStringList values = FirstRecord(Bytes(folder));
    EXPECT_EQ(values.Strings(7), "0");
    EXPECT_EQ(values.Strings(34), "3");
    CRuleFolder back(nullptr);
    ASSERT_TRUE(ReadInto(back, Bytes(folder)));
    EXPECT_EQ(back.Children.Count(), 3);

    folder.AcTableId = "";
    values = FirstRecord(Bytes(folder));
    EXPECT_EQ(values.Strings(7), "3");
    EXPECT_EQ(values.Strings(34), "0");

    // Value 8 is 0 and value 35 is missing: no children.
    TStringList shortRecord;
    for (int i = 0; i < 34; ++i) shortRecord.Add(i == 33 ? "acc" : "0");
    TMemoryStream s;
    CStreamUtil(&s).Write(&shortRecord);
    CRuleFolder reader(nullptr);
    reader.CreateChild();
    ASSERT_TRUE(ReadInto(reader, s.Bytes()));
    EXPECT_EQ(reader.Children.Count(), 0);
}

TEST(RuleFolderStream, ShortRecordTakesTheReadDefaults) {
    TStringList values;
    for (int i = 0; i < 13; ++i) values.Add(i == 0 ? "名前" : "");
    TMemoryStream s;
    CStreamUtil(&s).Write(&values);

    CRuleFolder folder(nullptr);
    folder.CloseImage = 5;
    folder.CardInfoList = std::make_unique<TStringList>(Lines({"old"}));
    folder.Note = "old";
    folder.CreateChild();
    ASSERT_TRUE(ReadInto(folder, s.Bytes()));
    EXPECT_EQ(folder.Name, "名前");
    EXPECT_EQ(folder.CloseImage, -1);
    EXPECT_EQ(folder.OpenImage, -1);
    EXPECT_EQ(folder.MaxSearch, -1);
    EXPECT_EQ(folder.CrossNum, 1);  // the constructor gives 0
    EXPECT_EQ(folder.FontColor, clNone);
    EXPECT_EQ(folder.BackColor, clNone);
    EXPECT_EQ(folder.ActionFlags, 0u);  // the constructor gives 0x80
    EXPECT_EQ(folder.CardInfoList, nullptr);
    EXPECT_EQ(folder.Note, "");
    EXPECT_EQ(folder.Children.Count(), 0);
    EXPECT_EQ(folder.ReadFaults, 0);
}

TEST(RuleFolderStream, SettingsOfListsTheFolderDoesNotOwn) {
    CRuleFolder folder(nullptr);
    folder.PrInfo = "p";
    folder.CsvDir = "d";
    folder.CsvFilter = 3;
    folder.SumPrInfo = "s";
    folder.GraPrInfo = "g";
    folder.SumCardInfoList = std::make_unique<TStringList>(Lines({"x"}));
    TStringList values = FirstRecord(Bytes(folder));
    EXPECT_EQ(values.Strings(16), "");   // PrInfo
    EXPECT_EQ(values.Strings(19), "");   // SumPrInfo: no own summary columns
    EXPECT_EQ(values.Strings(20), "0");  // CsvFilter
    EXPECT_EQ(values.Strings(21), "");   // CsvDir
    EXPECT_EQ(values.Strings(38), "");   // GraPrInfo

    // An own, empty list keeps its settings across a save and a load.
    folder.CapInfoList = std::make_unique<CCapInfoList>();
    folder.SumCapInfoList = std::make_unique<CCapInfoList>();
    folder.GraCardInfoList = std::make_unique<TStringList>();
    const std::string bytes = Bytes(folder);
    CRuleFolder back(nullptr);
    ASSERT_TRUE(ReadInto(back, bytes));
    ASSERT_NE(back.CapInfoList, nullptr);
    ASSERT_NE(back.SumCapInfoList, nullptr);
    ASSERT_NE(back.GraCardInfoList, nullptr);
    EXPECT_EQ(Bytes(back), bytes);

    // A record with no display columns leaves an existing list of the reader in place, emptied.
    CRuleFolder plain(nullptr);
    CRuleFolder reader(nullptr);
    reader.CapInfoList = std::make_unique<CCapInfoList>();
    reader.CapInfoList->Add(Column("T.a"));
    ASSERT_TRUE(ReadInto(reader, Bytes(plain)));
    ASSERT_NE(reader.CapInfoList, nullptr);
    EXPECT_EQ(reader.CapInfoList->Count(), 0);
}

TEST(RuleFolderStream, DamagedStreamsReadWhatTheyCanAndSaySo) {
    CTopRuleFolder root;
    BuildTree(root);
    const std::string bytes = Bytes(root);

    // Every cut of the stream: no crash, and either no folder record or a fault counted.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        CTopRuleFolder back;
        const bool read = ReadInto(back, bytes.substr(0, cut));
        EXPECT_TRUE(!read || back.ReadFaults > 0) << "cut at " << cut;
    }

    // Nothing readable: the folder stays as it was.
    CRuleFolder folder(nullptr);
    folder.Name = "元";
    EXPECT_FALSE(ReadInto(folder, "0000zzzz"));
    EXPECT_EQ(folder.Name, "元");

    // Counts far beyond the stream end where the stream does.
    TStringList values;
    for (int i = 0; i < 50; ++i) values.Add("0");
    for (int position : {7, 8, 13, 17, 39, 48}) values.Put(position, "2000000000");
    TMemoryStream s;
    CStreamUtil(&s).Write(&values);
    CTopRuleFolder counted;
    ASSERT_TRUE(ReadInto(counted, s.Bytes()));
    EXPECT_GT(counted.ReadFaults, 0);
    EXPECT_EQ(counted.HtmlInfoList->Count(), 0);
    EXPECT_EQ(counted.Children.Count(), 0);
}

TEST(RuleFolderStream, UnknownTagsAndDeepNestingAreDamage) {
    CRuleFolder one(nullptr);
    one.CreateChild();
    std::string bytes = Bytes(one);
    // The child's tag follows the folder record (nothing else is stored for this folder).
    const size_t at = 8 + std::stoul(bytes.substr(0, 8), nullptr, 16);
    ASSERT_EQ(bytes.substr(at, 8), "00000000");
    bytes.replace(at, 8, "00000003xyz");
    CTopRuleFolder root;
    ASSERT_TRUE(ReadInto(root, bytes));
    EXPECT_EQ(root.Children.Count(), 0);
    EXPECT_GT(root.ReadFaults, 0);

    // A chain nested deeper than any tree is cut, so a forged stream cannot exhaust the stack.
    CRuleFolder deep(nullptr);
    CRuleFolder* f = &deep;
    for (int i = 0; i < 400; ++i) f = f->CreateChild();
    CTopRuleFolder back;
    ASSERT_TRUE(ReadInto(back, Bytes(deep)));
    EXPECT_GT(back.ReadFaults, 0);
}

TEST(RuleFolderStream, ExchangeTableNameRenamesOnlyNames) {
    CRuleFolder folder(nullptr);
    folder.Cond = "T.a = 1 AND S.b = 'T.c'";
    folder.EnumCol = "T.d";
    folder.SearchCmd = "$(set(x, T.e))";
    folder.CapInfoList = std::make_unique<CCapInfoList>();
    folder.CapInfoList->Add(Column("T.a"));
    folder.CapInfoList->Add(Column("__拡張項目__.f", true, "T.a*2+S.b"));
    folder.CsvParam = "dir|1|-1|0|0|T.a = 'x%cy'|T.b|pat|10|5|0|0|0||";
    CRuleFolder* child = folder.CreateChild();
    child->Cond = "T.z=1";

    folder.ExchangeTableName("T", "U");
    EXPECT_EQ(folder.Cond, "U.a = 1 AND S.b = 'T.c'");
    EXPECT_EQ(folder.EnumCol, "U.d");
    EXPECT_EQ(folder.SearchCmd, "$(set(x, U.e))");
    EXPECT_EQ(folder.CapInfoList->Get(0)->DbName, "U.a");
    EXPECT_EQ(folder.CapInfoList->Get(1)->Formula, "U.a*2+S.b");
    EXPECT_EQ(folder.CsvParam, "dir|1|-1|0|0|U.a = 'x%cy'|U.b|pat|10|5|0|0|0||");
    EXPECT_EQ(child->Cond, "U.z=1");
}

TEST(RuleFolderStream, RemoveOtherCapsKeepsTheListedTables) {
    CRuleFolder folder(nullptr);
    folder.CapInfoList = std::make_unique<CCapInfoList>();
    for (const char* name : {"T.a", "S.b", "__集計表__.c", "__拡張項目__.d"}) folder.CapInfoList->Add(Column(name));
    folder.SumCapInfoList = std::make_unique<CCapInfoList>();
    for (const char* name : {"t.a", "__拡張項目__.d", "__集計表__.c", "S.b"}) folder.SumCapInfoList->Add(Column(name));
    CRuleFolder* child = folder.CreateChild();
    child->CapInfoList = std::make_unique<CCapInfoList>();
    child->CapInfoList->Add(Column("S.x"));

    folder.RemoveOtherCaps("T");
    auto names = [](const CCapInfoList& l) {
        AnsiString s;
        for (int i = 0; i < l.Count(); ++i) s += l.Get(i)->DbName + ";";
        return s;
    };
    EXPECT_EQ(names(*folder.CapInfoList), "T.a;__集計表__.c;__拡張項目__.d;");
    EXPECT_EQ(names(*folder.SumCapInfoList), "t.a;__拡張項目__.d;");  // table names look up without case
    EXPECT_EQ(child->CapInfoList->Count(), 0);
}
