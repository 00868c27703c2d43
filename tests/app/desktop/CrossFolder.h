// The summary folders of the search-road check, made where the column descriptor's header may be seen
// (it brings the model's font type, which never meets the window layer's in one file).
#pragma once
#include <string>

class CTopRuleFolder;

// Adds to top a table folder "売上クロス" over the sales table (tableFile) whose summary groups by 担当者
// and 商品コード with the sum of 金額, shown as a cross table of one level (the product code).
void AddCrossFolder(CTopRuleFolder& top, const std::string& tableFile);
// Adds "売上伸縮", the same summary shown plain (the check opens its total view).
void AddTotalFolder(CTopRuleFolder& top, const std::string& tableFile);
