// CRecSelect: the computed columns of the extension table.
#include "query/select/RecSelect.h"
#include "query/terms/PseudoTables.h"
#include "script/QvStrMacro.h"
#include "script/SmCmdInfo.h"

// Keeps the computed columns and evaluates their formulas. FcSetExpression registers a column with
// its formula; FcSetAvData later runs every formula that has a valid column and stores the result
// as that column's current value. Entry i of formulas_ holds the text, its tag the column to fill,
// and list i of compiled_ the compiled form, so the two lists must stay in step. ExtTable looks
// the table's index up once and keeps it until Clear; without such a table both methods do
// nothing.
CTableInfo* CRecSelect::ExtTable() {
    if (extIndex_ < 0) extIndex_ = tables_->GetIndex(ExtTableName());
    return extIndex_ >= 0 && extIndex_ < tables_->Count() ? tables_->Get(extIndex_) : nullptr;
}

void CRecSelect::FcSetExpression(const AnsiString& name, OxrValueType type, const AnsiString& formula) {
    if (name.IsEmpty()) return;
    CTableInfo* ext = ExtTable();
    if (!ext) return;
    int c = -1;
    for (int i = ext->ColNames.Count() - 1; i >= 0 && c < 0; --i)
        if (ext->ColNames[i] == name) c = i;
    if (c >= 0) {
        while (ext->Values.Count() <= c) ext->Values.Add(new COxrValue(type));
        // A known column keeps its index, so references bound to it stay valid; just its value
        // object is replaced to take the new type.
        delete ext->Values.Get(c);
        ext->Values.SetItem(c, new COxrValue(type));
    } else {
        c = ext->ColNames.Add(name);
        while (ext->Values.Count() <= c) ext->Values.Add(new COxrValue(type));
        for (int i = columns_->Count() - 1; i >= 0; --i) {
            CColmInfo* column = columns_->Get(i);
            if (column->TableName != ExtTableName() || column->ColmName != name) continue;
            column->TableIndex = extIndex_;
            column->ColmIndex = c;
            break;
        }
    }
    for (int i = formulas_->Count() - 1; i >= 0; --i) {
        if (formulas_->Tag(i) != c) continue;
        formulas_->Put(i, formula);
        // The list was filled from the old text, so it is emptied together with the change of
        // formula.
        if (i < compiled_->Count()) compiled_->List(i)->Clear();
        return;
    }
    const int at = formulas_->AddObject(formula, nullptr);
    formulas_->SetTag(at, c);
    while (compiled_->Count() <= at) compiled_->AddList();
}

int CRecSelect::FcSetAvData() {
    CTableInfo* ext = ExtTable();
    if (!ext) return 0;
    while (ext->Values.Count() < ext->ColNames.Count()) ext->Values.Add(new COxrValue());
    int done = 0;
    for (int i = 0; i < formulas_->Count(); ++i, ++done) {
        const int c = static_cast<int>(formulas_->Tag(i));
        if (c < 0 || c >= ext->Values.Count()) continue;
        macro_->SetColName(AnsiString(ExtTableName()) + "." + ext->ColNames[c]);
        COxrValue* value = ext->Values.Get(c);
        AnsiString text;
        int consumed = 0;
        const bool ok = macro_->GetMacroExpr_a((*formulas_)[i].c_str(), consumed, text, compiled_->List(i));
        if (ok && (value->GetType() == OxrTypeInt || value->GetType() == OxrTypeUnsigned)) {
            // Integer columns take the part before the point, without rounding: "12.75" has its
            // point at position 3 and becomes "12".
            const int dot = text.Pos(".");
            if (dot > 0) text = text.SubString(1, dot - 1);
        }
        value->FromDisp(text);
    }
    return done;
}
