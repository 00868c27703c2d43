// The sample's folder tree over its tables.
#include "sample/SampleTree.h"

#include <cstdio>
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"

namespace {
bool Fail(const AnsiString& what) {
    std::fprintf(stderr, "make_sample: %s\n", Cp932ToUtf8(what).c_str());
    return false;
}

// A table folder over "<table>.oxr" of the working directory, with the table's columns as its display list.
CRuleFolderTbl* AddTableFolder(CTopRuleFolder& root, const char* table) {
    auto* folder = new CRuleFolderTbl(nullptr);
    folder->Name = table;
    folder->TableName = table;
    folder->FileName = AnsiString(table) + ".oxr";
    root.AddChild(folder);
    if (!folder->InitTable()) return Fail(AnsiString("the table ") + table + " cannot be registered"), nullptr;
    folder->CapInfoList = std::make_unique<CCapInfoList>();
    folder->UpdateCapInfoList();
    if (folder->CapInfoList->Count() == 0) return Fail(AnsiString("the table ") + table + " has no columns"), nullptr;
    // Every column as wide as its heading and values need (measured by the grid at the first listing), so
    // that dates, names and codes show whole; numbers that are codes, such as invoice numbers, carry no
    // thousands separators.
    for (int i = 0; i < folder->CapInfoList->Count(); ++i) {
        CCapInfo* cap = folder->CapInfoList->Get(i);
        cap->Width = -1;
        if (CCapInfo::ColumnName(cap->DbName) == "伝票番号") cap->Flags &= ~CCapInfo::FlagComma;
    }
    return folder;
}

// A child folder of a kind; condition and enumeration folders take their text and column.
CRuleFolder* AddFolder(CRuleFolder* parent, const char* name, int type, const char* cond, const char* column) {
    CRuleFolder* folder = parent->CreateChild();
    folder->Name = name;
    folder->Type = type;
    folder->Cond = cond;
    folder->EnumCol = column;
    return folder;
}

// Relation of the folder's table: its column equals column of another table.
void Relate(CRuleFolderTbl* folder, const char* own, const char* related) {
    folder->RelPairs.Add(own);
    folder->RelPairs.Add(related);
    folder->RelSubsts.Add("0");
}

// Folders that select by the sales summary per customer: the customers with many sales, and among them
// those whose sales add up to a large total. Each shows the customer's count and total beside the records.
void AddSummaryFolders(CRuleFolderTbl* sales) {
    CRuleFolder* many = AddFolder(sales, "売上15件以上の得意先", CRuleFolder::TypeCondition, "__集計表__.件数 >= 15", "");
    many->SumCapInfoList = std::make_unique<CCapInfoList>();
    AddCaption(many->SumCapInfoList.get(), "売上.得意先コード", "得意先コード", 0, true);
    AddCaption(many->SumCapInfoList.get(), "売上.伝票番号", "件数", 0, false);
    AddCaption(many->SumCapInfoList.get(), "売上.金額", "合計", 4, false)->Flags |= CCapInfo::FlagComma;
    many->CapInfoList = std::make_unique<CCapInfoList>();
    many->CapInfoList->Assign(sales->CapInfoList.get());
    AddCaption(many->CapInfoList.get(), "__集計表__.件数", "件数", 0, false);
    AddCaption(many->CapInfoList.get(), "__集計表__.合計", "合計", 0, false)->Flags |= CCapInfo::FlagComma;
    AddFolder(many, "売上合計190万円以上", CRuleFolder::TypeCondition, "__集計表__.合計 >= 1900000", "");
}

bool BuildTree(CTopRuleFolder& root) {
    CRuleFolderTbl* sales = AddTableFolder(root, "売上");
    CRuleFolderTbl* customers = sales ? AddTableFolder(root, "得意先") : nullptr;
    CRuleFolderTbl* products = customers ? AddTableFolder(root, "商品") : nullptr;
    if (!products) return false;
    Relate(sales, "得意先コード", "得意先.得意先コード");
    Relate(sales, "商品コード", "商品.商品コード");

    // An enumeration folder gives one folder per value in its parent's place, so each sits under a heading.
    auto enumerate = [](CRuleFolder* parent, const char* heading, const char* column) {
        return AddFolder(AddFolder(parent, heading, CRuleFolder::TypeHeading, "", ""), heading,
                         CRuleFolder::TypeEnum, "", column);
    };
    enumerate(sales, "担当者別", "売上.担当者");
    enumerate(sales, "得意先別", "売上.得意先コード");
    enumerate(sales, "商品別", "売上.商品コード");
    // Year and month: the first seven characters of the sales date ("2024/03").
    enumerate(sales, "年月別", "売上.売上日")->CharLen = 7;
    AddFolder(sales, "大口取引（10万円以上）", CRuleFolder::TypeCondition, "売上.金額 >= 100000", "");
    CRuleFolder* year2024 = AddFolder(sales, "2024年", CRuleFolder::TypeCondition,
                                      "売上.売上日 >= '2024/01/01' AND 売上.売上日 <= '2024/12/31'", "");
    // Thirteen stretches of four weeks, the last ending on the year's last Sunday.
    AddFolder(year2024, "4週ごと", CRuleFolder::TypePeriod, "", "売上.売上日")->SetDateDivInfo("2024/12/29", 28, 13);
    CRuleFolder* year2023 = AddFolder(sales, "2023年", CRuleFolder::TypeCondition,
                                      "売上.売上日 >= '2023/01/01' AND 売上.売上日 <= '2023/12/31'", "");
    AddFolder(year2023, "担当者", CRuleFolder::TypeEnum, "", "売上.担当者");
    AddSummaryFolders(sales);

    enumerate(customers, "地域別", "得意先.地域");
    AddFolder(customers, "与信限度額300万円以上", CRuleFolder::TypeCondition, "得意先.与信限度額 >= 3000000", "");
    enumerate(products, "分類別", "商品.分類");
    return true;
}
}  // namespace

// A caption of a summary or of a summary column: stored name, heading, aggregate method (0 count, 4 sum).
CCapInfo* AddCaption(CCapInfoList* list, const char* dbName, const char* heading, int method, bool viewpoint) {
    auto* cap = new CCapInfo;
    cap->DbName = dbName;
    cap->Name = heading;
    cap->SumType = method;
    cap->Viewpoint = viewpoint;
    cap->Visible = true;
    cap->Width = -1;
    cap->Align = viewpoint ? 0 : 2;
    if (!viewpoint) cap->Type = cap->SrcType = CCapInfo::TypeInteger;
    list->Add(cap);
    return cap;
}

bool MakeSampleTree(const AnsiString& dir, const AnsiString& baseName) {
    // The table folders name their files relative to the working directory, as the program has it.
    const AnsiString cwd = GetCurrentDir();
    if (!SetCurrentDir(dir)) return Fail(dir + ": cannot be entered");
    bool ok = false;
    {
        CTopRuleFolder root;
        root.SetIniFileName(baseName, baseName);
        // Written anew: no backups or working copy of an earlier tree stay beside it.
        DeleteFile(root.WriteFileName);
        DeleteFile(root.CurrentFileName());
        for (int k = 1; k <= CTopRuleFolder::BackupCount; ++k) DeleteFile(root.BackupFileName(k));
        ok = BuildTree(root);
        if (ok && !root.WriteToFile()) ok = Fail(root.WriteFileName + ": cannot be written");
        if (ok) std::printf("%s/%s: the folder tree\n", Cp932ToUtf8(dir).c_str(), Cp932ToUtf8(root.WriteFileName).c_str());
    }
    SetCurrentDir(cwd);
    return ok;
}
