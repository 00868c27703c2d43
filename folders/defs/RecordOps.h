// Small pieces the record operations over result rows share: the record-id caption of a table, a cell of a
// row, a message to the worker's log, and the confirm-and-run dialog set up and shown for one operation.
#pragma once
#include "folders/workers/CmdYesNoUnit.h"
#include "rtl/AnsiString.h"

class CCapInfoList;
class TStringList;

namespace recops {

// The index of the caption whose stored name is table + ".__REC__ID__"; -1 when none (or no captions).
int RecIdCaption(CCapInfoList* caps, const AnsiString& table);
// Cell i of row; empty when the row has none.
AnsiString Cell(const TStringList* row, int i);
// text to the worker's message log; nothing without a worker.
void Say(TCmdYesNoDlgTh* worker, const AnsiString& text);
// Shows dialog (SetParam done by the caller) for a record operation: edit button hidden, the selected rows
// preset, the title, explanation and row operation given. Returns how it ended.
TCmdModalResult RunRecordDialog(TCmdYesNoDlg& dialog, const AnsiString& title, const AnsiString& message,
                                const TCmdRowOp& op);
// Reads a relation "T.col = M.col" whose first name's table part is table: exactly a name, "=" and a name.
// False for any other shape.
bool ReadRelation(const AnsiString& relation, const AnsiString& table, AnsiString& first, AnsiString& second);
// The explanation lines of column changes: "\r\nカラム「name」の内容を「value」にします。" per pair held
// by both lists.
AnsiString ChangeLines(TStringList* names, TStringList* values);

}  // namespace recops
