// The import dialog's "表作成": a new table fitted to the sample file, defined in the table editor.
#include <memory>

#include "app/import/MkTableCaps.h"
#include "app/import/ReadCsvDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "editors/tables/EditTableDlg.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TableRights.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbUserModel.h"
#include "rtl/Files.h"
#include "users/QvUser.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"

// Guesses a table definition from the sample file, lets the user finish it in the table editor,
// has the tree's root create the table and binds the dialog to it. The guessed columns in caps go
// through all these steps: the preview fills them, the editor receives them, and they are applied
// to the new table. Each early return comes before SetItems, so the dialog stays bound as it was.
void TReadCsvDlg::MkTable(TObject* Sender) {
    auto* root = dynamic_cast<CTopRuleFolder*>(root_);
    if (!root) return;
    if (ReportRefusal(TableCreateRefusal(root))) return;
    CRuleFolderTbl temp(nullptr);
    temp.Parent = root;  // lists the tree's tables as relation targets; not a child
    AnsiString db = "vvv";
    const AnsiString file = GetFileName();
    std::unique_ptr<CCapInfoList, void (*)(CCapInfoList*)> caps(NewGuessedCaps(), FreeGuessedCaps);
    if (!file.IsEmpty()) {
        const AnsiString base = ChangeFileExt(ExtractFileName(file), "");
        temp.Name = base;
        temp.TableName = base;
        db = GuessedTableName(base);
        // Guessing needs a row below the start row: with start row 1 the grid must have at least 3
        // rows, the fixed row 0, the heading and one row of data.
        if (Preview->RowCount() > GetStartRow() + 1)
            for (int c = Preview->FixedCols(); c < Preview->ColCount(); ++c)
                if (CCapInfo* cap = MkCapFromGrid(Preview, c)) AddGuessedCap(caps.get(), cap, db);
    }
    if (auto* user = dynamic_cast<CQvUser*>(GetDbUserModel()); user && user->GetValid()) {
        temp.AcTableId = user->GetAcTableId();
        temp.OwnerId = user->GetUserId();
        temp.GroupId = user->GetGroupId();
    }
    TStringList tables;
    root->GetTableNameList(&tables);

    TEditTableDlg editor(this);
    editor.SetItems(&temp, caps.get());
    editor.CreateMode = true;
    editor.TableNames = &tables;
    if (file.IsEmpty()) editor.Edit1->SetText("");
    if (!editor.Execute()) return;
    CRuleFolder* made = root->TableCreate_a(&editor);
    if (!made) return;
    ApplyGuessedCaps(caps.get(), made);
    // When the table picker sent the call, its list is refilled from the root so that it can offer
    // the new table.
    if (auto* select = dynamic_cast<TSelectFolderDlg*>(Sender)) select->SetRuleFolder(root);
    SetItems(made);
}
