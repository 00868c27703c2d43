// Column descriptors of drops on the chart (see ChartDropRules.h).
#include "app/commands/ChartDropRules.h"

#include "app/views/GridCaps.h"
#include "folders/columns/CapInfo.h"
#include "query/conditions/Lexer.h"

namespace ChartDropRules {

// A null column fits nowhere, and part 4, like any part not listed, is refused for both kinds of
// column.
bool Accepts(const CCapInfo* column, int part) {
    if (!column) return false;
    const bool number = column->Type == CCapInfo::TypeInteger || column->Type == CCapInfo::TypeReal;
    if (number) return part == 1 || part == 3;
    return part == 2 || part == 5 || part == 6 || part == 7;
}

bool IsSummaryFormula(const CCapInfo* cap) { return cap && (cap->Flags & CCapInfo::FlagSumExtension); }

void TakeSource(CCapInfo* target, const CCapInfo* dropped) {
    if (!target || !dropped) return;
    target->DbName = dropped->DbName;
    target->SrcType = dropped->SrcType;
    // A viewpoint copies the method code as it is. Any other target keeps the aggregate it has,
    // and only 0 (the count) turns into 4, so a target with SumType 2 still has 2 after the drop.
    if (target->Viewpoint) target->SumType = dropped->SumType;
    else if (target->SumType == 0) target->SumType = 4;
    target->SetNameDef(AnsiString());
}

bool ReadsSummaryTable(const AnsiString& condition) {
    const AnsiString table = AnsiString(GridCaps::SummaryTable) + ".";
    CLexer lexer(condition.c_str());
    for (;;) {
        // The position before the token is kept so that a token which does not move the lexer ends
        // the loop instead of repeating forever.
        const char* before = lexer.GetCP();
        lexer.Next();
        if (lexer.Kind() == TK_END || lexer.GetCP() == before) return false;
        // Pos counts from 1, so 1 means the name token starts with the table name and its dot.
        if (lexer.Kind() == TK_NAME && lexer.Text().Pos(table) == 1) return true;
    }
}

}  // namespace ChartDropRules
