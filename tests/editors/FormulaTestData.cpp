// The formula editors' test folder.
#include "FormulaTestData.h"

#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/RuleFolderList.h"
#include "query/handle/DbHandle.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

namespace {
// Answers column queries from literals, so the folder needs no database: 在庫 gets four names, 出荷
// two, and another table leaves the list as it was. The table folders borrow one such handle,
// which lives in the test folder beside them. The FormulaFolder constructor fills scripts, summary
// columns and card rows, and what Folder() returns is usable only while that FormulaFolder lives.
class ColumnsHandle : public CDbHandle {
public:
    void GetCols2(const AnsiString& table, TStringList* names, TStringList*) override {
        if (table == "在庫")
            for (const char* n : {"__REC__ID__", "品名", "数量", "区分"}) names->Add(n);
        if (table == "出荷")
            for (const char* n : {"__REC__ID__", "日付"}) names->Add(n);
    }
};

class FormulaTestDataTableFolder : public CRuleFolder {
public:
    // The handle is borrowed and not freed here, so it must outlive this folder.
    FormulaTestDataTableFolder(const char* table, CDbHandle* handle) : CRuleFolder(nullptr), table_(table), handle_(handle) {}
    AnsiString GetTableName(int) const override { return table_; }
    CDbHandle* GetDbHandle() override { return handle_; }

private:
    AnsiString table_;
    CDbHandle* handle_;
};

class FormulaTestDataTestFolder : public CRuleFolder {
public:
    FormulaTestDataTestFolder() : CRuleFolder(nullptr) {}
    AnsiString GetTableName(int) const override { return "在庫"; }
    int GetTableFolderList(TList* list) override {
        // Hands out plain pointers; tables keeps ownership.
        for (auto& t : tables) list->Add(t.get());
        return static_cast<int>(tables.size());
    }
    int GetFreeCapInfoList(CCapInfoList* list) override {
        // Each call makes new descriptors and keeps no pointer to them. For "p" the DbName is
        // __拡張項目__.p and the formula 数量 * 2 + p.
        for (const char* name : {"p", "q", "r", "s"}) {
            auto* cap = new CCapInfo;
            cap->DbName = AnsiString("__拡張項目__.") + name;
            cap->Name = name;
            cap->Flags = CCapInfo::FlagExtension;
            cap->Formula = AnsiString("数量 * 2 + ") + name;
            list->Add(cap);
        }
        // Must match the number of names in the loop above.
        return 4;
    }
    int GetSumFreeCapInfoList(CCapInfoList* list) override {
        auto* cap = new CCapInfo;
        cap->DbName = "__拡張項目__.率";
        cap->Name = "構成比";
        cap->Flags = CCapInfo::FlagExtension | CCapInfo::FlagSumExtension;
        cap->Formula = "集計構成比(数量)";
        list->Add(cap);
        return 1;
    }
    // Unlike the two lists above, this one stays the folder's own and is the same object on each
    // call.
    CCapInfoList* SearchSumCapInfoList() override { return &sumCaps; }
    int GetAllRuleList(CRuleFolderList* list) override {
        list->Add(this);
        return 1;
    }
    // Declared before tables, so it is destroyed after the table folders that point to it.
    ColumnsHandle handle;
    CCapInfoList sumCaps;
    std::vector<std::unique_ptr<FormulaTestDataTableFolder>> tables;
};
}  // namespace

struct FormulaFolder::Impl {
    FormulaTestDataTestFolder folder;
};

FormulaFolder::FormulaFolder() : impl(std::make_unique<Impl>()) {
    FormulaTestDataTestFolder& f = impl->folder;
    // &f.handle stays valid because Impl sits on the heap and does not move with the
    // FormulaFolder.
    f.tables.push_back(std::make_unique<FormulaTestDataTableFolder>("出荷", &f.handle));
    f.tables.push_back(std::make_unique<FormulaTestDataTableFolder>("在庫", &f.handle));
    f.SearchCmdName = "在庫確認";
    f.SearchCmd = "setvalue(数量, 0)";
    f.SumCmdName = "集計前";
    f.SumCmd = "gset('x', 1)";
    for (const char* name : {"品名", "数量計", "件数"}) {
        auto* cap = new CCapInfo;
        cap->DbName = AnsiString("在庫.") + name;
        cap->Name = name;
        f.sumCaps.Add(cap);
    }
    f.CardInfoList = std::make_unique<TStringList>();
    f.CardInfoList->Add("Form|0|0|400|300|||0|0|0|0");
    f.CardInfoList->Add("QvCardBox|0|0|400|300|||0|0|0|0");
    f.CardInfoList->Add("Memo|10|10|80|24||保存%r%ncardsave()|4160|0|0|0");
    f.CardInfoList->Add("Memo|10|40|80|24||ただの文字%r%n二行目|4096|0|0|0");
}
// Defaulted here, where Impl is complete; unique_ptr could not delete it from the header, which
// only declares it.
FormulaFolder::~FormulaFolder() = default;
CRuleFolder* FormulaFolder::Folder() { return &impl->folder; }
