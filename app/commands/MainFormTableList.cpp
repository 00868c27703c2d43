// "表一覧(&T)": every table folder the user may see, one row each with its folder name, table name, table
// file and the tables its relations reach, shown read-only in the record editing dialog's grid.
#include <algorithm>

#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/records/EditDlg.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/Files.h"
#include "users/AccessRights.h"
#include "vcl/controls/Button.h"
#include "views/MavoGrid.h"

namespace {
constexpr int kFirstRelationCol = 4;

// The table part of a "table.column" text; empty when there is no table part.
AnsiString TablePart(const AnsiString& text) {
    const int dot = text.Pos(".");
    return dot > 1 ? text.SubString(1, dot - 1) : AnsiString();
}
}  // namespace

void TFormMain::FileTblListExecute() {
    if (!EditDlg) return;
    // 1. A read-only sheet of four columns and one heading row.
    TMavoGrid* g = EditDlg->Grid();
    g->SetCellEdit(false);
    g->ClearUndo();
    g->SetCsvSeparator(XsvChar);
    ClearMavoGrid(g);
    g->SetColCount(4);
    g->SetFixedCols(1);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetRowHeights(0, g->DefaultRowHeight());
    g->SetRowHeights(1, g->DefaultRowHeight());
    const char* headings[] = {"フォルダ名", "表名", "ファイル名"};
    const int widths[] = {128, 128, 200};
    for (int c = 1; c < 4; ++c) {
        g->SetCells(c, 0, headings[c - 1]);
        g->SetColWidths(c, widths[c - 1]);
    }
    // 2. The table folders, numbered as they are shown.
    int shown = 0;
    if (TopFolder) {
        TList folders;
        TopFolder->GetTableFolderList(&folders);
        g->SetRowCount(folders.Count() + 1);
        for (int i = 0; i < folders.Count(); ++i) {
            auto* table = dynamic_cast<CRuleFolderTbl*>(static_cast<CRuleFolder*>(folders.Items(i)));
            if (!table || !QvUserCheckAccess(table, AccSeeFolder)) continue;
            const int row = ++shown;
            g->SetCells(0, row, CFormat("%i", row));
            g->SetCells(1, row, table->Name);
            g->SetCells(2, row, table->GetTableName());
            g->SetCells(3, row, table->FileName);
            int col = kFirstRelationCol;
            for (int k = 1; k < table->RelPairs.Count(); k += 2) {
                const AnsiString related = TablePart(table->RelPairs[k]);
                if (related.IsEmpty()) continue;
                if (g->ColCount() <= col) g->SetColCount(col + 1);
                g->SetCells(col++, row, related);
            }
        }
        for (int c = kFirstRelationCol; c < g->ColCount(); ++c) {
            g->SetCells(c, 0, "関連表名");
            g->SetColWidths(c, 100);
        }
        if (shown > 0 && g->RowCount() > shown + 1) g->SetRowCount(shown + 1);
    }
    // 3.
    EditDlg->SetCaption(TopFolder ? AnsiString("表の一覧 - ") + ExpandFileName(TopFolder->ReadFileName)
                                  : AnsiString("表の一覧"));
    // 4.
    EditDlg->CancelBtn->Hide();
    EditDlg->ShowModal();
    ClearMavoGrid(g);
    EditDlg->CancelBtn->Show();
}
