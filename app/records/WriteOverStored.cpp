// The question before a shown record is written over a change saved elsewhere.
#include "app/records/WriteOverStored.h"

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/records/StoredRecord.h"
#include "rtl/ErrorReport.h"
#include "vcl/Form.h"

// Turns the standing of the stored record into the caller's permission to write: a record still as
// shown passes without a question, a missing one is reported and refused, and only a changed one
// is put to the user.
OverStored MayWriteOverStored(CDbFolder* folder, const AnsiString& recId, const TStringList* shown,
                              const RecordRows::CChangeList& changes, bool savedAbove) {
    AnsiString differ;
    switch (StoredRecord::Compare(folder, recId, shown, changes, differ)) {
        case StoredRecord::Standing::AsShown: return OverStored::Write;
        case StoredRecord::Standing::Gone:
            PrintErr("このレコードはほかで削除されたか、読み込めません。保存しません。");
            return OverStored::Gone;
        case StoredRecord::Standing::ChangedSince: break;
    }
    // Each line in differ begins with a line break, so it follows the opening sentence directly.
    const AnsiString text = savedAbove ? "このレコードは、この画面の上の行でも変更され、保存されています。" + differ +
                                             "\n上の行での変更に上書きして保存しますか？"
                                       : "このレコードは、表示した後にほかで変更されています。" + differ +
                                             "\nほかでの変更に上書きして保存しますか？";
    const int answer = QvMessageBoxChoice(text, "更新の確認", QvMbYesNo, {}, 1, nullptr);
    // Any answer other than Yes leaves the stored record as it is.
    return answer == mrYes ? OverStored::Write : OverStored::Keep;
}
