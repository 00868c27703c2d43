// CImportKeyBinding: the per-row condition of an import that updates by key ("T.code = " and each row's
// value through the quoting helper) prepared once on the row query and bound to each row's value from then
// on: the query keeps its compiled retrieval, and each row only sets the retrieval's constant, so a run of
// many rows looks every key up through the index without reading and compiling the same condition again
// (straight through the key column's index, without the table's conditions, where the table serves that).
// A condition of any other shape, or a row's literal that does not give its value back byte for byte, is
// left to the caller, who prepares that row's condition as text.
#pragma once
#include "rtl/AnsiString.h"

class CCompSimpleRtv;
class CRecSelect;

class CImportKeyBinding {
public:
    // Notes query, just prepared from cond: when the condition compiled into one equality retrieval on
    // table whose constant is the value of the quoted literal that ends cond, the text before that literal
    // is the fixed part of later conditions, and the table's look-ups bypass the look-up cache (each key
    // is looked up once). Anything else forgets the binding.
    void Capture(CRecSelect* query, const AnsiString& table, const AnsiString& cond);
    // When cond is the fixed part followed by one quoted literal, binds the literal's value to the query
    // noted and answers it; else null, the query left as it is. A value that is empty or holds "$" (which
    // the condition's reading treats apart) is never bound.
    CRecSelect* Bind(const AnsiString& cond);
    // What Bind(fixed + TQvStrMacro::CondStr(text)) does when fixed is the fixed part noted, without writing
    // the condition: the value the literal would give back is bound straight from text. Null, the query
    // left as it is, for another fixed part or a value Bind would not bind.
    CRecSelect* BindQuoted(const AnsiString& fixed, const AnsiString& text);
    // Drops the binding: the query was prepared anew, or is gone.
    void Forget();

    // The value of literal when it is exactly what the quoting helper writes for a nonempty value without
    // "$"; false otherwise.
    static bool LiteralValue(const AnsiString& literal, AnsiString& value);

private:
    CRecSelect* query_ = nullptr;
    CCompSimpleRtv* term_ = nullptr;  // the query's retrieval, whose constant each row sets
    AnsiString fixed_;                // the condition before the literal
};
