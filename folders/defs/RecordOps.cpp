// Shared pieces of the record operations over result rows.
#include "folders/defs/RecordOps.h"

#include <algorithm>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "query/conditions/Lexer.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"

namespace recops {

int RecIdCaption(CCapInfoList* caps, const AnsiString& table) {
    return caps ? caps->GetByDbName(table + "." + oxr::kRecIdColumn) : -1;
}

AnsiString Cell(const TStringList* row, int i) {
    // The range test lets callers pass the -1 of RecIdCaption straight in: a missing caption then
    // reads as an empty cell.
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

// Checks the tokens one by one; shaped can only fall from true to false, so first and second are
// filled even when the answer is false. For table "T", "T.a = M.b" passes, "M.b = T.a" fails at
// the first name, and "T.a = M.b + 1" fails at the final end test.
bool ReadRelation(const AnsiString& relation, const AnsiString& table, AnsiString& first, AnsiString& second) {
    CLexer lexer(relation.c_str());
    lexer.Next();
    first = lexer.Text();
    bool shaped = lexer.Kind() == TK_NAME && CCapInfo::TableName(first) == table;
    lexer.Next();
    shaped = shaped && lexer.Kind() == TK_OPE && lexer.Text() == "=";
    lexer.Next();
    second = lexer.Text();
    shaped = shaped && lexer.Kind() == TK_NAME;
    lexer.Next();
    return shaped && lexer.Kind() == TK_END;
}

AnsiString ChangeLines(TStringList* names, TStringList* values) {
    AnsiString text;
    // The shorter list sets the number of pairs: 3 names and 2 values give 2 lines, and a null
    // list gives none.
    const int n = names && values ? std::min(names->Count(), values->Count()) : 0;
    for (int i = 0; i < n; ++i)
        text += CFormat("\r\nカラム「%s」の内容を「%s」にします。", names->Strings(i).c_str(), values->Strings(i).c_str());
    return text;
}

}  // namespace recops
