// What the table definition editor reads of column descriptors, kept apart from the window code (the
// descriptors' header and the window layer's font header never meet in one file).
#pragma once
#include "rtl/AnsiString.h"

class CRuleFolder;
class TStringList;

// The column names of folder's own table among the display columns it uses, without the record id.
void TableColumnNames(CRuleFolder* folder, TStringList* names);
// The table part and the column part of a stored column name (table, a point, column).
AnsiString StoredTablePart(const AnsiString& name);
AnsiString StoredColumnPart(const AnsiString& name);
