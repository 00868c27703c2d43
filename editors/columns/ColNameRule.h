// The name rule of table and column names: a name must begin with one name token of the search-condition
// lexer (letters, digits, "_", "." and double-byte characters; not a number and not AND, OR, NOT, LIKE or
// UNLIKE), its points become underscores, and a corrected name is offered back to the user before it is
// taken. Refusals go through PrintErr, the question through QvMessageBox.
#pragma once
#include "rtl/AnsiString.h"

class TStringList;

// The texts one kind of name is refused and questioned with; each "%s" takes the name.
struct TNameRuleTexts {
    const char* Empty;     // no name at all
    const char* Refused;   // the name does not begin with a name token
    const char* Question;  // the corrected name, asked with Yes and No
    const char* Exists;    // the name is taken already
};

// The texts of column names.
extern const TNameRuleTexts ColNameTexts;

// Applies the rule to name, correcting it in place when the user agrees. With existing given, a name the
// list holds (the list's own search) is refused too. True when the name is taken.
bool CheckNameRule(AnsiString& name, const TNameRuleTexts& texts, const TStringList* existing);

// The corrected form of name without asking: empty when the rule refuses it.
AnsiString NameRuleResult(const AnsiString& name);
