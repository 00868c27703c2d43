// TSumMarkDlg ("集計のマーク"): the marks of a summary's first viewpoint column kept in the mark table
// beside its source table (CSumMarkTable). Lists the marks of the current first viewpoint, newest first;
// 登録 records the selected, all or unselected rows' values as a new mark, 上書 replaces the selected
// mark's values, 削除 deletes it; マークで選択 selects the summary grid's rows of the mark, マークで選別
// narrows the summary to them, 選別を戻す steps back, 選別を解除 shows every row again (each then raises
// OnChanged so the owner refreshes its view).
#pragma once
#include <functional>
#include <memory>

#include "summary/analyses/SumMarkTable.h"
#include "vcl/Form.h"

class CCapInfoList;
class CRuleFolder;
class CSummaryMod;
class TAction;
class TActionList;
class TLabel;
class TStringGridEx;
class TToolBar;

class TSumMarkDlg : public TForm {
public:
    explicit TSumMarkDlg(QWidget* owner = nullptr);
    ~TSumMarkDlg() override;

    // Binds the summary and opens its mark table; null unbinds everything.
    void SetSummaryMod(CSummaryMod* sum);
    // The same for a folder without a summary.
    void SetRuleFolder(CRuleFolder* folder);
    // Binds the summary grid and its column descriptors (not owned): the first viewpoint decides the
    // marks listed. Without a viewpoint "視点がありません。" is shown and 登録 and 上書 stay off.
    void SetStringGrid(TStringGridEx* grid, CCapInfoList* caps);
    void SetOnChanged(const TNotifyEvent& event) { OnChanged = event; }

    // Refills the mark list.
    void SetStringGrid();
    // Records a new mark (empty time) or overwrites the mark time after the edit dialog's はい.
    void CreateMark(const AnsiString& time, const AnsiString& name);
    // The rows in view matching the selected mark's values, value by value; false without one.
    bool ApplyMark(std::vector<int>& rows);

    void ActCreateExecute();
    void ActSaveExecute();
    void ActDeleteExecute();
    void ActApply2Execute();
    void ActApplyExecute();
    void ActSenbeBackExecute();
    void ActSenbeFreeExecute();

    // The edit dialog the next 登録 or 上書 shows is handed here before it is shown (tests answer it).
    std::function<void(class TSumMarkEditDlg*)> OnEditDialog;

    TLabel* Label1;
    TToolBar* ToolBar1;
    TStringGridEx* StringGrid1;
    TAction* ActClose;
    TAction* ActCreate;
    TAction* ActSave;
    TAction* ActDelete;
    TAction* ActApply2;
    TAction* ActApply;
    TAction* ActSenbeBack;
    TAction* ActSenbeFree;
    TNotifyEvent OnChanged;
    std::unique_ptr<TActionList> ActionList1;

    CSumMarkTable& Table() { return table_; }

private:
    // The time and name of the selected list row; false on a fixed or empty row.
    bool SelectedMark(AnsiString& time, AnsiString& name) const;
    void Changed();
    // The mark list's third column (マーク内容) takes the width the first two leave.
    void FitContentColumn();
    CStringsList* VisibleRows() const;

    CSumMarkTable table_;
    CSummaryMod* sum_ = nullptr;
    CRuleFolder* folder_ = nullptr;
    TStringGridEx* grid_ = nullptr;
    CCapInfoList* caps_ = nullptr;
    int firstView_ = -1;
    AnsiString viewColumn_;
};
