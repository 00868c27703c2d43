// The texts of the tips of the folder tree and the result grid's headings.
#include "app/tree/TreeHints.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"

namespace TreeHints {

namespace {
// Summary aggregates of this method are extension columns.
constexpr int kExtensionMethod = 6;

// Any value other than 1 or 2 counts as text.
const char* TypeWord(int type) { return type == 1 ? "整数" : type == 2 ? "実数" : "文字列"; }
const char* Presence(bool present) { return present ? "あり" : "なし"; }
}  // namespace

// The order of the tests decides the word: a shortcut outside any table is still named a shortcut
// because its Type is tested before the table name, while any other folder without a table name is
// a heading whatever its Type. Null gives an empty word.
AnsiString KindWord(const CRuleFolder* def) {
    if (!def) return AnsiString();
    if (def->GetClassNameW() == "table") return "表フォルダ";
    if (def->Type == CRuleFolder::TypeLink) return "ショートカットフォルダ";
    if (def->GetTableName().IsEmpty()) return "見出しフォルダ";
    switch (def->Type) {
        case CRuleFolder::TypeCondition: return "条件フォルダ";
        case CRuleFolder::TypeEnum: return "列挙フォルダ";
        case CRuleFolder::TypePeriod: return "期間仕分フォルダ";
        case CRuleFolder::TypeList: return "リスト条件フォルダ";
        case CRuleFolder::TypePastYear: return "過去年検索フォルダ";
        default: return "見出しフォルダ";
    }
}

AnsiString NodeHint(const AnsiString& text, const CRuleFolder* def) {
    if (!def) return text;
    // Presence looks only at the pointer, so a list without columns still counts as present. The
    // temporary from KindWord lives until the call returns, which keeps its c_str valid.
    AnsiString hint = CFormat("%s\n 種類 : %s\n 表示書式 : %s  集計書式 : %s", text.c_str(), KindWord(def).c_str(), Presence(def->CapInfoList != nullptr),
                              Presence(def->SumCapInfoList != nullptr));
    if (!def->Note.IsEmpty()) hint += "\n[説明] " + def->Note;
    return hint;
}

// The caller must pass a column, since cap is dereferenced at once.
AnsiString HeadingHint(const CCapInfo* cap, int listKind) {
    const CCapInfo& column = *cap;
    const char* sorted = column.SortOrder != 0 ? "有り" : "無し";
    if (listKind == CCapInfoList::KindSummary) {
        // Viewpoint is tested first, so a viewpoint column whose SumType is 6 still reads as a
        // viewpoint.
        const char* role = column.Viewpoint ? "視点" : column.SumType == kExtensionMethod ? "拡張" : "集計";
        return CFormat("見出し名 : %s\n対象カラム : %s\n種類:%s  型:%s  ソート:%s", column.Name.c_str(),
                       column.DbName.c_str(), role, TypeWord(column.Type), sorted);
    }
    return CFormat("見出し名 : %s\nカラム名 : %s\n型:%s  ソート:%s", column.Name.c_str(), column.DbName.c_str(),
                   TypeWord(column.Type), sorted);
}

}  // namespace TreeHints
