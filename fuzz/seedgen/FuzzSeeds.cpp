// Writes the seed inputs of the fuzz targets whose input is binary or Shift_JIS text, with the program's own
// writers: record files made by the engine, folder trees and column records written as the definition
// stream writes them, stream units, comma texts, conditions, formulas, LIKE pairs and server replies.
//   fuzz_seeds SEED_DIR      (writes SEED_DIR/<target>/<name>, replacing files of the same name)
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/remote/Jconv.h"
#include "query/util/StreamUtil.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/values/CommaText.h"
#include "recfile/values/EscapeStr.h"
#include "rtl/StringList.h"

namespace {

std::string g_root;

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string dir = g_root + "/" + target;
    ::mkdir(dir.c_str(), 0755);
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
        std::exit(1);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TStringList Lines(std::initializer_list<const char*> lines) {
    TStringList l;
    for (const char* line : lines) l.Add(line);
    return l;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

// ---- Record files, made by the engine in a scratch folder.

// A record of len bytes whose first bytes are key, the rest a pattern of seed.
std::string Record(const std::string& key, int len, int seed) {
    std::string r = key;
    while (static_cast<int>(r.size()) < len) r += static_cast<char>('a' + (seed + r.size()) % 26);
    return r.substr(0, static_cast<size_t>(len));
}

std::string Key(int n, int len) {
    std::string k(static_cast<size_t>(len), '0');
    for (int i = len - 1; i >= 0 && n > 0; --i, n /= 10) k[static_cast<size_t>(i)] = static_cast<char>('0' + n % 10);
    return k;
}

void RecordFiles() {
    char tmpl[] = "/tmp/fuzz-seeds-XXXXXX";
    if (!mkdtemp(tmpl)) Fail("mkdtemp");
    const std::string name = std::string(tmpl) + "/f.oxr";
    // Small blocks, so that a few records fill and split them.
    const int K = 128, D = 256;
    auto single = [&](const char* seed, int records, int len) {
        Remove_OX(name.c_str());
        if (Create_OX(name.c_str(), 0, 8, K, D) != 0) Fail("Create_OX");
        OxHandle* h = Open_OX(name.c_str());
        if (!h) Fail("Open_OX");
        for (int i = 1; i <= records; ++i) {
            // Keys in a scattered order, so that inserts fall between earlier keys.
            const int k = (i * 37) % 101 + 1;
            const std::string r = Record(Key(k, 8), len + i % 7, i);
            if (AddRec_OX(h, r.data(), static_cast<int>(r.size())) != 0) Fail("AddRec_OX");
        }
        if (records > 10) {
            const std::string gone = Key((5 * 37) % 101 + 1, 8);
            if (DelRec_OX(h, gone.data()) != 0) Fail("DelRec_OX");
        }
        if (Close_OX(h) != 0) Fail("Close_OX");
        Write("OxFileFuzz", seed, ReadFile(name));
    };
    single("empty", 0, 0);
    single("five-records", 5, 30);
    single("sixty-records-split-blocks", 60, 40);

    // Three indexes of different key lengths, each with its own records.
    Remove_OX(name.c_str());
    const int16_t idx[] = {3, 4, 8, 12};
    if (Create_MI(name.c_str(), K, D, idx) != 0) Fail("Create_MI");
    OxHandle* h = Open_OX(name.c_str());
    if (!h) Fail("Open_OX");
    for (int i = 1; i <= 12; ++i)
        for (int index = 1; index <= 3; ++index) {
            if (SetIdx_OX(h, index) != 0) Fail("SetIdx_OX");
            const std::string r = Record(Key(i * 7 % 13 + 1, idx[index]), 24 + index * 4, i);
            if (AddRec_OX(h, r.data(), static_cast<int>(r.size())) != 0) Fail("AddRec_OX");
        }
    if (Close_OX(h) != 0) Fail("Close_OX");
    Write("OxFileFuzz", "three-indexes", ReadFile(name));
    Remove_OX(name.c_str());
    ::rmdir(tmpl);
}

// ---- Definition stream: column records, folder trees, stream units.

CCapInfo* StoredColumn(const char* dbName, const char* formula = "") {
    auto* c = new CCapInfo;
    c->Name = CCapInfo::ColumnName(dbName);
    c->DbName = dbName;
    c->Formula = formula;
    c->CompareWith = "-1";
    return c;
}

std::string Bytes(CCapInfo& cap) {
    TMemoryStream s;
    if (!cap.WriteStream(&s)) Fail("CCapInfo::WriteStream");
    return s.Bytes();
}

void ColumnRecords() {
    CCapInfo full;
    full.Name = "売上, \"額\"";
    full.DbName = "受注.売上";
    full.Type = 2;
    full.Width = 120;
    full.Ditto = false;
    full.DittoMark = "〃";
    full.Align = 2;
    full.SortOrder = 3;
    full.SortAsc = false;
    full.Visible = true;
    full.Editable = false;
    full.CardLeft = 10;
    full.CardFont = "128,0,ＭＳ ゴシック,0,9,1";
    full.Format = "0.00";
    full.Flags = CCapInfo::FlagSortReversed | CCapInfo::FlagComma;
    full.Formula = "$(a+b)\n次行";
    full.SetSumName("右", 2);
    full.Bands = std::make_unique<CObjList<CBorderInfo>>();
    full.Bands->Add(new CBorderInfo{true, 0x0000FF, clNone, 0});
    full.Bands->Add(new CBorderInfo{false, clNone, 0x00FF00, 1234567.125});
    full.Decimals = 2;
    full.NonNumMark = "-";
    full.AddSubCap()->Name = "小計";
    full.SubCaps->Get(0)->AddSubCap()->Name = "孫";
    Write("CapInfoRecordFuzz", "full-with-sub-columns", Bytes(full));

    std::unique_ptr<CCapInfo> a(StoredColumn("受注.金額")), b(StoredColumn("__拡張項目__.税込", "受注.金額 * 1.1"));
    Write("CapInfoRecordFuzz", "two-records", Bytes(*a) + Bytes(*b));
}

void FolderTrees() {
    CTopRuleFolder root;
    auto* table = new CRuleFolderTbl(nullptr);
    table->Name = "受注表";
    table->TableName = "受注";
    table->FileName = "data/受注.oxr";
    table->RelPairs = Lines({"顧客ID", "顧客.ID"});
    table->CapInfoList = std::make_unique<CCapInfoList>();
    CCapInfo* amount = StoredColumn("受注.金額");
    amount->AddSubCap()->Name = "内訳";
    table->CapInfoList->Add(amount);
    table->CapInfoList->Add(StoredColumn("__拡張項目__.税込", "受注.金額 * 1.1"));
    table->PrInfo = "10,10,5,10,0,100,1,1,0,1";
    table->CsvDefList = std::make_unique<TStringList>(Lines({"def,1", "def \"2\""}));
    table->Note = "一行目\r\n二行目|終わり%";
    table->CsvDir = "c:/in";
    root.AddChild(table);
    CRuleFolder* restricted = table->CreateChild();
    restricted->Name = "限定";
    restricted->AccMode = "ff:27:3";
    for (const char* name : {"子1", "子2"}) {
        CRuleFolder* child = restricted->CreateChild();
        child->Name = name;
        child->Cond = "受注.金額 > 100";
    }
    CRuleFolder* link = root.CreateChild();
    link->Type = CRuleFolder::TypeLink;
    link->LinkPath = "受注表/限定";
    link->GraPrInfo = "chart";
    TMemoryStream tree;
    if (!root.WriteStream(&tree)) Fail("CTopRuleFolder::WriteStream");
    Write("FolderStreamFuzz", "table-with-children-and-link", tree.Bytes());

    CTopRuleFolder empty;
    TMemoryStream none;
    if (!empty.WriteStream(&none)) Fail("CTopRuleFolder::WriteStream");
    Write("FolderStreamFuzz", "empty-tree", none.Bytes());
}

void StreamUnits() {
    // The first byte says per unit whether it is a string list (bit set) or a text.
    TMemoryStream s;
    CStreamUtil w(&s);
    w.Write(AnsiString("受注表"));
    TStringList list = Lines({"a", "b,c", "d\"e", "売上", ""});
    w.Write(&list);
    w.Write(AnsiString("line 1\r\nline 2"));
    w.Write(static_cast<const TStringList*>(nullptr));
    w.Write(AnsiString(""));
    Write("StreamUtilFuzz", "texts-and-lists", std::string(1, '\x0a') + s.Bytes());
}

// ---- Texts in Shift_JIS.

void CommaTexts() {
    TStringList items = Lines({"a", "b,c", "d\"e", " 先頭の空白", "売上", "", "表"});
    Write("CommaTextFuzz", "quoted-items", List2CommaText(items).str());
    static const char kItems[] = "x\0\"y\"\0ソ表\0, z";
    Write("CommaTextFuzz", "nul-separated-items", std::string(kItems, sizeof kItems - 1));
    Write("CommaTextFuzz", "escaped-line", EscapeStr(AnsiString("一行目\r\n\t二行目\\")).str());
}

void Conditions() {
    int n = 0;
    for (const char* cond : {
             "受注.金額 >= 1000 AND 受注.店 = '東京'",
             "a.x = 1 AND (b.y = 2 OR c.z = 3)",
             "NOT (a.x = 1 OR NOT (a.y > 2 AND a.z = 3))",
             "A.name LIKE '%表%' OR A.code <> 5 AND A.y = __list('1','2')",
             "a.x = 'it''s' AND a.y = \"it's\" AND a.w >= -5 AND a.v = 1.5",
             "NOT a.x UNLIKE 'a%' AND a.s <> __list('a') AND 5 = A.code",
         })
        Write("CondParserFuzz", "condition-" + std::to_string(++n), cond);
    // The condition diagram reads the same language, with table forms of comparisons.
    n = 0;
    for (const char* cond : {
             "受注.金額 >= 1000 AND (受注.店 = '東京' OR NOT 受注.数量 < 5)",
             "(a = 1 OR b = 2) OR c LIKE '%x%' AND NOT (d <> 'y')",
             ".受注.金額 = 1 AND (.在庫.数量 > 2 OR .受注.ID = 3) AND 受注.金額 > $(下限)",
         })
        Write("LgParserFuzz", "condition-" + std::to_string(++n), cond);
}

void Formulas() {
    int n = 0;
    for (const char* formula : {
             "IF(単価 * 数量 > 5000, '大口', '小口') + '/' + 店",
             "$(n) 個で $(n * 2 + 1) 円: $(IF(t = '012', 'ok', 'ng'))",
             "var('x', 3); exit('done'); set('z', 1)",
             "f(1) + g(a, h(8)) * (3 - -2) / 4 % 5",
             "// note\n日付(7) + 'x'",
             "FOR(1, 3, 1) + 反復(x)",
         })
        Write("FormulaFuzz", "formula-" + std::to_string(++n), formula);
}

void LikePairs() {
    // A terminator byte, then the text and the pattern around a NUL.
    auto pair = [](const char* name, char terminator, const std::string& text, const std::string& pattern) {
        Write("LikeCmpFuzz", name, std::string(1, terminator) + text + std::string(1, '\0') + pattern);
    };
    pair("percent-and-underscore", ',', "受注表の売上", "受注%売_");
    pair("escaped", '\0', "50% off_now", "50\\% off\\_%");
    pair("keywords", ' ', "赤,青,緑", "%青%");
}

// A reply as the server sends it: the comma text of its items, ended by a NUL.
std::string Reply(std::initializer_list<const char*> items) {
    return List2CommaText(Lines(items)).str() + std::string(1, '\0');
}

void Replies() {
    // First byte: bit 0 EUC-JP, the other bits the size of the pieces the reply arrives in, less 1.
    COxrColInfoList list;
    const struct {
        const char* name;
        int type, keyLen, index;
    } columns[] = {{"__REC__ID__", OxrTypeUnsigned, 4, 2}, {"金額", OxrTypeInt, 4, 3}, {"名前", OxrTypeString, 20, 6},
                   {"率", OxrTypeReal, 8, 5}, {"札", OxrTypeKeyword, 20, 6}};
    for (const auto& c : columns) {
        COxrColInfo* info = list.CreateItem();
        info->Name = c.name;
        info->Type = c.type;
        info->KeyLen = c.keyLen;
        info->IdxNo = c.index;
    }
    list.Get(1)->DefText = "0";
    const std::string open = Reply({"OK", "0", list.GetCommaText().c_str()});
    Write("RemoteReplyFuzz", "column-list", std::string(1, '\x0e') + open);
    Write("RemoteReplyFuzz", "record", std::string(1, '\x20') + Reply({"OK", "1", "7,-12,\"東京, 本店\",1.5,\"赤,青\""}));
    Write("RemoteReplyFuzz", "enumeration", std::string(1, '\x02') + Reply({"OK", "3", "赤,青,緑", "4,1,x"}));
    // Two texts equal but for case, each with its own count: a sorted list keeps the first with its count.
    Write("RemoteReplyFuzz", "enumeration-equal-texts", std::string(1, '\x02') + Reply({"OK", "2", "AB,ab", "1,0"}));
    Write("RemoteReplyFuzz", "refused", std::string(1, '\x00') + Reply({"NG", "-1"}));
    const std::string record = Reply({"OK", "1", "7,-12,\"東京, 本店\",1.5,\"赤,青\""});
    Write("RemoteReplyFuzz", "record-euc",
          std::string(1, '\x11') + CJconv::StoU(AnsiString(record.substr(0, record.size() - 1))).str() +
              std::string(1, '\0'));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_DIR\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    RecordFiles();
    ColumnRecords();
    FolderTrees();
    StreamUnits();
    CommaTexts();
    Conditions();
    Formulas();
    LikePairs();
    Replies();
    return 0;
}
