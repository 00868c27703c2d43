// The main window's "CSV出力" command: the CSV output right, the options dialog shown as it was left in this
// run with the counts of the rows it may write (the selected ones or every one), and the output of the shown
// view with the chosen options.
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/output/CsvOutput.h"
#include "app/output/CsvWriteDlg.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/RadioGroup.h"
#include "views/StringGridEx.h"

void TFormMain::CsvRowCounts(int& selected, int& total) {
    selected = total = 0;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(caps, rows)) return;
    TStringGridEx* g = StringGridEx1;
    // Which grid rows become lines, as WriteCsvProc takes them.
    const bool summaryLike = CurTab < 0 || CurTab == 1 || SumMod->GetFlagTotal();
    auto writes = [&](int r) {
        if (GridExchanged) return true;
        const int index = GridRowToDataIndex(g, r);
        if (index < 0 || index >= rows->Count()) return false;
        if (!summaryLike) return true;
        TStringList* row = rows->Get(index);
        return row && row->Count() > 0;
    };
    if (!GridExchanged && !summaryLike) {
        // The list writes its stored rows: all of them when the selection reaches over the whole grid.
        total = rows->Count();
        const TGridRect sel = g->Selection();
        if (sel.Top == g->FixedRows() && sel.Bottom == g->RowCount() - 1) {
            selected = total;
            return;
        }
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->RowSelects(r) && writes(r)) ++selected;
        return;
    }
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
        if (!writes(r)) continue;
        ++total;
        if (g->RowSelects(r)) ++selected;
    }
}

void TFormMain::OpeCsvExecute() {
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (def && !QvUser->CheckAccess(def, AccCsvOutput)) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
        return;
    }
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(caps, rows)) return;

    TCsvWriteDlg dlg(this);
    dlg.SetXsvChar(XsvChar);
    int selected = 0, total = 0;
    CsvRowCounts(selected, total);
    dlg.SetRowCounts(selected, total);
    TCsvDlgMemo& memo = CsvDlgMemo;
    if (memo.Shown) {
        dlg.move(memo.Left, memo.Top);
        dlg.RadioGroup1->SetItemIndex(memo.Destination);
        dlg.CheckBox1->SetChecked(memo.OmitHeadings);
        dlg.CheckBox2->SetChecked(memo.NoShorten);
        dlg.CheckBox3->SetChecked(memo.OpenFile);
        dlg.EncodeCombo->SetItemIndex(memo.Encoding);
    } else {
        dlg.CentreOverOwner();
    }
    const int result = dlg.ShowModal();
    memo.Shown = true;
    memo.Left = dlg.x();
    memo.Top = dlg.y();
    memo.Destination = dlg.RadioGroup1->ItemIndex();
    memo.OmitHeadings = dlg.CheckBox1->Checked();
    memo.NoShorten = dlg.CheckBox2->Checked();
    memo.OpenFile = dlg.CheckBox3->Checked();
    memo.Encoding = dlg.EncodeCombo->ItemIndex();
    if (result != mrOk) return;

    XsvChar = dlg.GetXsvChar();
    CsvOutput::TOptions options;
    options.ToClipboard = memo.Destination == 1;
    options.FileName = dlg.Edit1->Text();
    options.Encoding = memo.Encoding;
    options.OmitHeadings = memo.OmitHeadings;
    options.OpenFile = memo.OpenFile;
    options.AllRows = dlg.AllRows();
    CsvOutputRun(options);
}
