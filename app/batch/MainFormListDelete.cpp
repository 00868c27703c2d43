// The batch delete of a folder's records straight from its listing. The rows are walked once as the list
// would take them (a record listed twice counts once), no result, summary or grid being built; each row
// is asked the delete right as the list's delete asks it. The granted records are gathered as record ids
// (or, where the folder runs a script for every deleted record, as rows for the script) and deleted only
// after the listing has ended, so the deletion never changes the index the walk is reading.
#include <memory>

#include "app/main/MainForm.h"
#include "app/records/RecordRows.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RfCmdStage.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/DelListUnit.h"
#include "folders/workers/RecIdQueue.h"
#include "rtl/List.h"
#include "users/AccessRights.h"
#include "views/StringGridEx.h"

bool TFormMain::PendingListShown() const {
    return PendingFetch.Folder && PendingFetch.Node == ListedTreeNode && CurTab == 0 && !FilteredListCollected &&
           StringGridEx1->Tag == reinterpret_cast<intptr_t>(PendingFetch.Caps);
}

bool TFormMain::DeletePendingRows() {
    CDbFolder* folder = PendingFetch.Folder;
    CCapInfoList* caps = PendingFetch.Caps;
    CRuleFolder* def = folder->RuleFolder;
    const int idColumn = RecordRows::RecIdColumn(caps, RecordRows::TableName(folder));
    // Without record ids the result's own road tells the failure as it always has.
    if (!def || idColumn < 0) {
        FinishPendingFetch();
        return OpeDeleteExecute();
    }
    PendingFetch = TPendingFetch{};
    caps->ListKind = CCapInfoList::KindDisplay;
    // A script that runs for every deleted record reads its row: those rows are kept, the others' ids only.
    const bool script = def->DoCommand_a(RfCmdDelete, nullptr, nullptr, 0, false);
    CRecIdQueue ids;
    CStringsList rows;
    TList indexes;
    int listed = 0;
    const bool read = WalkPendingListing(folder, [&](std::unique_ptr<TStringList>& row) {
        // Rows the user may not delete stay, without a word.
        if (!RecordRows::MayChange(def, AccDeleteRecord, caps, row.get(), ++listed)) return;
        if (script) {
            indexes.Add(reinterpret_cast<void*>(static_cast<intptr_t>(rows.Count())));
            rows.Add(row.release());
        } else {
            ids.Add(idColumn < row->Count() ? row->Cell(idColumn) : std::string_view());
        }
    });
    // The result holds none of the rows; the next set that needs the folder lists it afresh, and the tree's
    // refresh after the deletion searches nothing meanwhile.
    DropListForNextSet();
    UnselectQuietly();
    // A listing that broke off deletes nothing; an empty folder has nothing to delete; rows all refused are
    // a refusal.
    if (!read) return false;
    const int granted = script ? rows.Count() : ids.Count();
    if (granted == 0) {
        if (listed == 0) return true;
        CommandFailure(DeleteRefusedText());
        return false;
    }
    ids.Sort();
    return DeleteInWriteBracket(folder, [&](int* deleted) {
        return script ? folder->DeleteRec(caps, &indexes, &rows, deleted) : TDelListDlg::DeleteIds(def, &ids, deleted);
    });
}
