// The two table names of a query that stand for no record file: the extension table, whose columns the
// query computes with formulas for the current records, and the summary table, whose columns the summary
// engine fills and whose comparisons always pass here.
#pragma once
#include "rtl/AnsiString.h"

inline const char* ExtTableName() { return "__拡張項目__"; }
inline const char* SumTableName() { return "__集計表__"; }
inline bool IsExtTable(const AnsiString& name) { return name == ExtTableName(); }
inline bool IsSumTable(const AnsiString& name) { return name == SumTableName(); }
inline bool IsPseudoTable(const AnsiString& name) { return IsExtTable(name) || IsSumTable(name); }
