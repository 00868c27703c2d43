// The columns guessed from a sample file for a new table.
#include "app/import/MkTableCaps.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"

// Creates, binds and frees the column descriptors guessed for a new table, and finally carries
// their display settings to the table made.
CCapInfoList* NewGuessedCaps() { return new CCapInfoList(); }

void FreeGuessedCaps(CCapInfoList* caps) { delete caps; }

void AddGuessedCap(CCapInfoList* caps, CCapInfo* cap, const AnsiString& table) {
    cap->MakeDbName(table);
    caps->Add(cap);
}

AnsiString GuessedTableName(const AnsiString& text) { return CCapInfo::DbNameStr(text); }

void ApplyGuessedCaps(CCapInfoList* caps, CRuleFolder* made) {
    const AnsiString table = made->GetTableName(0);
    // The table may have got another name than the one guessed, so the part before the point is
    // replaced: "a.x" becomes "b.x" when the table made is b.
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* guessed = caps->Get(i);
        guessed->DbName = table + "." + CCapInfo::ColumnName(guessed->DbName);
    }
    if (!made->CapInfoList) return;
    for (int k = 0; k < made->CapInfoList->Count(); ++k) {
        CCapInfo* shown = made->CapInfoList->Get(k);
        for (int i = 0; i < caps->Count(); ++i) {
            const CCapInfo* guessed = caps->Get(i);
            if (guessed->Name != shown->Name || guessed->SrcType != shown->SrcType) continue;
            shown->Align = guessed->Align;
            // Just the comma bit is replaced; the descriptor's other flags stay. The first guessed
            // column that matches wins.
            shown->Flags = (shown->Flags & ~CCapInfo::FlagComma) | (guessed->Flags & CCapInfo::FlagComma);
            break;
        }
    }
}
