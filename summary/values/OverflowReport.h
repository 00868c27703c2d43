// The report of an arithmetic overflow that ends a summary operation: "<operation>():オーバーフロー例外が
// 発生しました" in a message box titled "EOverflow" with an OK button.
#pragma once

// operation: the name the box shows before "()", e.g. "CSumVal::Add" or "Sort".
void ReportSumOverflow(const char* operation);
