// The rights of the commands that create a table, rebuild it or change its definition or columns, asked of
// the folder hooks' rights check (every right is granted while none is installed). Each answer is the
// refusal's text, naming the right that is missing, or empty when the user may go on:
//  - changing a table (the table editor, the rebuild from the display): "更新可" under "表定義" on its
//    folder and "更新可" under "レコード" on its table, as the table editor asks;
//  - creating a table (表作成, reading a table definition, the import's and the summary's 表作成): "追加可"
//    under "フォルダ" on the folder that receives the new table folder;
//  - rebuilding a table from the display: a table change, and "更新可" under "表定義" on the root, which
//    lets the user save the folder tree: the rebuild renames files and adds or changes table folders, and
//    a tree that could not be saved would leave files that no folder reaches;
//  - saving rows into a table: "追加可" under "レコード" on its table.
#pragma once
#include "rtl/AnsiString.h"

class CRuleFolder;

AnsiString TableChangeRefusal(CRuleFolder* table);
AnsiString TableCreateRefusal(CRuleFolder* parent);
AnsiString TableRebuildRefusal(CRuleFolder* table);
AnsiString RecordAddRefusal(CRuleFolder* table);

// Reports a refusal that is not empty through PrintErr; true when it did (the command stops).
bool ReportRefusal(const AnsiString& refusal);
