// Real tables under real table folders for the record operations over result rows: 受注 (orders: 顧客ID,
// 状態, 色 keyword, 金額), 顧客 (customers: ID, 名前) and 在庫 (stock: 状態, 色, 金額, 備考; no relation, three
// columns shared with 受注), each with its folder under one root, its display list and a run-time node. A
// user model records the record rights asked and refuses those it is told to; the confirm-and-run window
// is the fake of CmdYesNoTestUtil.h, the popups and the operation log are hooks that record what they see.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CmdYesNoTestUtil.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "query/handle/DbUserModel.h"
#include "query/select/RecFileList.h"
#include "rtl/ErrorReport.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace recopstest {

using Rows = std::vector<std::vector<std::string>>;

// A logged-in user who may do everything but the refused record rights (update 0x08, delete 0x10) and
// table rights (add 0x01); counts the record checks per mode.
class Rights : public CDbUserModel {
public:
    bool GetValid() const override { return true; }
    bool RecSelFetch(CRecSelect*, int) override { return true; }
    bool Insert(CRecFileList* files, CTableInfoList* infos, const AnsiString& cols, const AnsiString& tables,
                TStringList* values) override {
        return files->Insert_c(infos, cols, tables, values);
    }
    bool CheckAccess(CDbHandle*, const AnsiString&, int mode) override { return !(refusedTable & mode); }
    int CheckRecIds(CRecFileList*, const AnsiString&, const TStringList& ids, int mode, TStringList& allowed) override {
        ++asked[mode];
        if (refusedRecord & mode) return 0;
        allowed.AddStrings(ids);
        return ids.Count();
    }
    int refusedTable = 0, refusedRecord = 0;
    std::map<int, int> asked;
};

struct Tables {
    explicit Tables(const Rows& orders = {{"1", "新規", "赤", "100"},
                                          {"2", "出荷済", "青", "200"},
                                          {"1", "新規", "", "300"},
                                          {"2", "出荷済", "赤,青", "400"},
                                          {"1", "受付", "", "500"},
                                          {"2", "受付", "", "600"}}) {
        SilentPrintErr = true;
        Make("受注", {{"顧客ID", OxrTypeInt}, {"状態", OxrTypeString}, {"色", OxrTypeKeyword}, {"金額", OxrTypeInt}},
             orders);
        Make("顧客", {{"ID", OxrTypeInt}, {"名前", OxrTypeString}}, {{"1", "O'Neil"}, {"2", "田中"}});
        Make("在庫", {{"状態", OxrTypeString}, {"色", OxrTypeKeyword}, {"金額", OxrTypeInt}, {"備考", OxrTypeString}},
             {});
        ordersFolder = Folder("受注", ordersNode);
        customersFolder = Folder("顧客", customersNode);
        stockFolder = Folder("在庫", stockNode);
        cmdtest::Install();
        SetDbUserModel(&rights);
        FolderHooks().PopupMenu = [this](const std::vector<std::pair<AnsiString, int>>& items) {
            popups.push_back(items.empty() ? std::string() : items[0].first.str());
            return popupAnswer;
        };
        FolderHooks().OperationLog = [this](const AnsiString& category, const AnsiString& table,
                                            const AnsiString& operation, const AnsiString& text) {
            log.push_back(category.str() + "|" + table.str() + "|" + operation.str() + "|" + text.str());
        };
        CRuleFolder::DropConfirm = true;
    }
    ~Tables() {
        FolderHooks().PopupMenu = nullptr;
        FolderHooks().OperationLog = nullptr;
        SetDbUserModel(nullptr);
        cmdtest::Uninstall();
        CRuleFolder::DropConfirm = true;
        SilentPrintErr = false;
    }

    // The user confirms every dialog with "はい" and closes it when the run ended.
    void ConfirmDialogs() {
        cmdtest::FakeCmdView::user = [this](TCmdYesNoDlg* d) {
            shown.push_back(d->CmdName.str() + "|" + d->CmdMessage.str());
            d->OKBtnClick();
        };
        cmdtest::FakeCmdView::closeWhenDone = true;
    }

    // Every row of node's listing under cond (in its captions' order), owned by the list.
    void Listed(CDbFolder& node, const AnsiString& cond, CStringsList& rows) {
        node.ListStart2(cond);
        TStringList row;
        for (int r; (r = node.ListNextNB(&row)) >= 0;)
            if (r == 1) rows.Add(new TStringList(row));
        node.ListEnd();
    }
    // The cells of column dbName of node's records, "a|b|..." per record in listing order.
    std::vector<std::string> Column(CDbFolder& node, const char* dbName, const AnsiString& cond = "") {
        CStringsList rows;
        Listed(node, cond, rows);
        const int c = node.GetCapInfoList()->GetByDbName(dbName);
        std::vector<std::string> cells;
        for (int i = 0; i < rows.Count(); ++i) cells.push_back(rows.Get(i, c).str());
        return cells;
    }
    int Count(CDbFolder& node) {
        CStringsList rows;
        Listed(node, "", rows);
        return rows.Count();
    }

    oxtest::TempDir dir;
    CTopRuleFolder root;
    CRuleFolderTbl* ordersFolder = nullptr;
    CRuleFolderTbl* customersFolder = nullptr;
    CRuleFolderTbl* stockFolder = nullptr;
    CDbFolder ordersNode{nullptr}, customersNode{nullptr}, stockNode{nullptr};
    Rights rights;
    int popupAnswer = -1;
    std::vector<std::string> popups;  // the first item of each popup shown
    std::vector<std::string> log;     // category|table|operation|text
    std::vector<std::string> shown;   // title|explanation of each dialog confirmed

private:
    void Make(const char* table, const std::vector<condtest::Column>& columns, const Rows& rows) {
        auto t = condtest::MakeTable(File(table), columns);
        condtest::InsertRows(*t, rows);
    }
    std::string File(const char* table) { return dir.File(std::string(table) + ".oxr"); }
    CRuleFolderTbl* Folder(const char* table, CDbFolder& node) {
        auto* folder = new CRuleFolderTbl(nullptr);
        folder->Name = table;
        folder->TableName = table;
        folder->FileName = File(table).c_str();
        root.AddChild(folder);
        folder->InitTable();
        folder->CapInfoList = std::make_unique<CCapInfoList>();
        folder->UpdateCapInfoList();
        node.RuleFolder = folder;
        node.Name = table;
        return folder;
    }
};

// A grid with every one of n rows selected.
inline std::vector<bool> AllSelected(int n) {
    std::vector<bool> grid(static_cast<size_t>(n) + 1, true);
    grid[0] = false;
    return grid;
}

}  // namespace recopstest
