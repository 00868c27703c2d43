// The documents a result row names in its document columns, and opening one of them.
#include "folders/columns/CapInfo.h"
#include "folders/defs/FolderHooks.h"

void CCapInfo::DocPaths(const CCapInfoList* columns, const CCapInfo* column, const TStringList* row,
                        TStringList& paths) {
    if (!row) return;
    AnsiString joined;
    auto take = [&](const CCapInfo* c) {
        if (c->CellIndex >= 0 && c->CellIndex < row->Count()) joined += row->Strings(c->CellIndex) + "\r\n";
    };
    if (column && (column->Flags & FlagDocument)) {
        take(column);
    } else if (columns) {
        for (int i = 0; i < columns->Count(); ++i) {
            const CCapInfo* c = columns->Get(i);
            if (c && c->Visible && (c->Flags & FlagDocument)) take(c);
        }
    }
    // A cell may name several documents, one per line.
    TStringList lines;
    lines.SetText(joined);
    for (int i = 0; i < lines.Count(); ++i) paths.Add(lines.Strings(i));
}

bool CCapInfo::OpenDoc(const TStringList* paths) {
    if (!paths) return false;
    TStringList taken;
    for (int i = 0; i < paths->Count(); ++i)
        if (!paths->Strings(i).IsEmpty()) taken.Add(paths->Strings(i));
    return taken.Count() > 0 && FolderOpenDocuments(taken);
}
