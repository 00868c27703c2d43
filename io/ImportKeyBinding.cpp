// Binding each imported row's key value to the row query's prepared retrieval.
#include "io/ImportKeyBinding.h"

#include <utility>

#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/select/SearchCondList.h"
#include "query/select/TableInfo.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "script/QvStrMacro.h"

// Capture accepts a query that compiled to a single equality term and notes the query, that term
// and the condition text before the literal. Bind and BindQuoted compare a row's prefix with that
// text, decode the row's value and replace the term's constant, so both answer null until a
// Capture has succeeded. The noted pointers are not owned, so Forget has to be called before the
// query goes away.
bool CImportKeyBinding::LiteralValue(const AnsiString& literal, AnsiString& value) {
    return TQvStrMacro::CondStrValue(literal.c_str(), literal.Length(), value);
}

// Forgetting first means that every early return below leaves nothing bound.
void CImportKeyBinding::Capture(CRecSelect* query, const AnsiString& table, const AnsiString& cond) {
    Forget();
    CSearchCondList* branches = query ? query->GetSearchList() : nullptr;
    if (!branches || branches->Count() != 1 || !branches->Get(0)) return;
    CCompSimpleList* terms = branches->Get(0)->GetList();
    if (!terms || terms->Count() != 1 || !terms->Get(0) || !terms->Get(0)->TypeIs("rtv")) return;
    auto* term = static_cast<CCompSimpleRtv*>(terms->Get(0));
    if (term->GetTableName() != table || term->GetCode() != oxr::OpEql || term->GetValueList() ||
        term->Attached().Count() != 0)
        return;
    // The literal is written again from the compiled constant to find where it starts: a
    // 15-character cond with a 5-character literal gives fixed = 10.
    const AnsiString literal = TQvStrMacro::CondStr(term->GetConstText());
    const int fixed = cond.Length() - literal.Length();
    AnsiString value;
    // The test of fixed comes first because a negative value cast to size_t would make compare
    // throw.
    if (fixed <= 0 || cond.str().compare(static_cast<size_t>(fixed), std::string::npos, literal.str()) != 0 ||
        !LiteralValue(literal, value) || value != term->GetConstText())
        return;
    // Each key is looked up once and the table changes between look-ups: the look-up cache never serves.
    if (term->Info()) term->Info()->NoCash = true;
    // Each row's look-up goes straight through the key column's index where the table serves that.
    term->SetDirectKey(true);
    query_ = query;
    term_ = term;
    fixed_ = cond.SubString(1, fixed);
}

CRecSelect* CImportKeyBinding::Bind(const AnsiString& cond) {
    if (!term_ || cond.Length() <= fixed_.Length() ||
        cond.str().compare(0, static_cast<size_t>(fixed_.Length()), fixed_.str()) != 0)
        return nullptr;
    AnsiString value;
    if (!TQvStrMacro::CondStrValue(cond.c_str() + fixed_.Length(), cond.Length() - fixed_.Length(), value))
        return nullptr;
    // Reached only once the value is decoded, so a refused row leaves the previous constant in
    // place.
    term_->SetConstText(std::move(value));
    return query_;
}

CRecSelect* CImportKeyBinding::BindQuoted(const AnsiString& fixed, const AnsiString& text) {
    AnsiString value;
    if (!term_ || fixed != fixed_ || !TQvStrMacro::CondStrReadBack(text, value)) return nullptr;
    term_->SetConstText(std::move(value));
    return query_;
}

void CImportKeyBinding::Forget() {
    query_ = nullptr;
    term_ = nullptr;
    fixed_ = AnsiString();
}
