// Shared pieces of the record operations over result rows.
#include "folders/defs/RecordOps.h"

#include <algorithm>

#include "folders/columns/CapInfoList.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"

namespace recops {

int RecIdCaption(CCapInfoList* caps, const AnsiString& table) {
    return caps ? caps->GetByDbName(table + "." + oxr::kRecIdColumn) : -1;
}

AnsiString Cell(const TStringList* row, int i) {
    return row && i >= 0 && i < row->Count() ? row->Strings(i) : AnsiString();
}

void Say(TCmdYesNoDlgTh* worker, const AnsiString& text) {
    if (worker) worker->PrintMessage(text);
}

TCmdModalResult RunRecordDialog(TCmdYesNoDlg& dialog, const AnsiString& title, const AnsiString& message,
                                const TCmdRowOp& op) {
    dialog.EditVisible = false;
    dialog.Target = 1;
    dialog.CmdName = title;
    dialog.CmdMessage = message;
    dialog.RowOp = op;
    return dialog.ShowModal();
}

AnsiString ChangeLines(TStringList* names, TStringList* values) {
    AnsiString text;
    const int n = names && values ? std::min(names->Count(), values->Count()) : 0;
    for (int i = 0; i < n; ++i)
        text += CFormat("\r\nカラム「%s」の内容を「%s」にします。", names->Strings(i).c_str(), values->Strings(i).c_str());
    return text;
}

}  // namespace recops
