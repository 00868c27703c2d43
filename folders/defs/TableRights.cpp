// The rights of the table-changing commands and the texts of their refusals.
#include "folders/defs/TableRights.h"

#include "folders/defs/FolderHooks.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"

namespace {

AnsiString TableOf(CRuleFolder* folder) {
    const AnsiString table = folder ? folder->GetTableName(0) : AnsiString();
    // A folder whose first table name is empty goes by its own Name in the message; a null folder
    // gives empty text.
    return table.IsEmpty() && folder ? folder->Name : table;
}

}  // namespace

// The definition right is tested before the record right, so a user lacking both is told of the
// first only. A null table gives the empty text, which callers read as permission, so a null check
// belongs to them.
AnsiString TableChangeRefusal(CRuleFolder* table) {
    if (!table) return AnsiString();
    if (!FolderCheckAccess(table, kRightEditDefinition))
        return CFormat("表 %s の定義を変更するアクセス権 (表定義 更新) がありません。", TableOf(table).c_str());
    if (!FolderCheckAccess(table, kRightUpdateRecord))
        return CFormat("表 %s のデータを更新するアクセス権 (レコード 更新) がありません。", TableOf(table).c_str());
    return AnsiString();
}

AnsiString TableRebuildRefusal(CRuleFolder* table) {
    const AnsiString refusal = TableChangeRefusal(table);
    // The null test matters here: TableChangeRefusal answers null with the empty text, and the
    // parent walk below would then dereference it.
    if (!refusal.IsEmpty() || !table) return refusal;
    // A folder without a parent counts as its own root.
    CRuleFolder* root = table;
    while (root->Parent) root = root->Parent;
    if (FolderCheckAccess(root, kRightEditDefinition)) return AnsiString();
    return AnsiString("表の作り直しはフォルダ情報と共に保存されます。フォルダ情報を保存するアクセス権 "
                      "(最上位のフォルダの 表定義 更新) がありません。");
}

AnsiString TableCreateRefusal(CRuleFolder* parent) {
    if (!parent || FolderCheckAccess(parent, CRuleFolder::RightAddFolder)) return AnsiString();
    return AnsiString("表を作成するアクセス権 (フォルダ 追加) がありません。");
}

AnsiString RecordAddRefusal(CRuleFolder* table) {
    if (!table || FolderCheckAccess(table, kRightAddRecord)) return AnsiString();
    return CFormat("表 %s にデータを追加するアクセス権 (レコード 追加) がありません。", TableOf(table).c_str());
}

bool ReportRefusal(const AnsiString& refusal) {
    if (refusal.IsEmpty()) return false;
    // The text goes in as an argument, not as the format, because it holds table names and a "%"
    // in one would be taken for a placeholder.
    PrintErr("%s", refusal.c_str());
    return true;
}
