// Names in condition texts: the stored definitions refer to table columns by name tokens of the condition
// language ("table.column") inside conditions, formulas and scripts. These helpers find those tokens with
// the condition lexer, so that quoted literals, numbers, operators and blanks are never taken for names.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

// Receives a name token; returns true with its replacement in out, or false to keep it.
typedef std::function<bool(const AnsiString& name, AnsiString& out)> TCondNameRename;

// text with every name token that rename replaces rewritten; every other byte stays as it was.
AnsiString RenameCondNames(const AnsiString& text, const TCondNameRename& rename);
// Appends to tables the table part of every name token of text ("T" of "T.a"), each non-empty one once
// (byte comparison). With skipCalls a name directly followed by "(" (a function) is passed over.
void CondTableNames(const AnsiString& text, bool skipCalls, TStringList& tables);
