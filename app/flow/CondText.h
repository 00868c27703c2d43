// The sentence of one simple search condition, as folder names and captions made from column values show
// it: the column part of the column, then the value, in the words of the comparison
// ("地域 が 東京 と等しい", "金額 >= 100", "分類 が 文 で始まる").
#pragma once
#include "rtl/AnsiString.h"

// The sentence of condition's first comparison (CRuleFolder::analize_cond); an unknown operator code reads
// as "begins with".
AnsiString CondPrintStr(const AnsiString& condition);
