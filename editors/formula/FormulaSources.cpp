// Reading the formula editor's column grid and other formulas from a folder.
#include "editors/formula/FormulaSources.h"

#include <algorithm>
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/RuleFolderList.h"
#include "query/handle/DbHandle.h"
#include "recfile/values/CardLayoutLine.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

// Collects what the formula editor offers from a folder: Columns, a heading with names for each
// grid column, and Formulas, a label with text for each list entry. Fill gathers both in one pass,
// using ButtonFromLayoutLine for button scripts, AddColumnFormulas for extension columns and
// RowOrder for the order of names. The order in which entries are pushed is the order of the
// results.
const char* const CFormulaSources::SummaryHeading = "集計";
const char* const CFormulaSources::ExtensionHeading = "__拡張項目__";

namespace {
// Takes only extension columns with a formula. The label prefix tells summary extensions, shown by
// Name, from ordinary ones, shown by DbName.
void AddColumnFormulas(CCapInfoList& caps, std::vector<CFormulaSources::Formula>& out) {
    for (int i = 0; i < caps.Count(); ++i) {
        const CCapInfo* cap = caps.Get(i);
        if (!cap || !(cap->Flags & CCapInfo::FlagExtension) || cap->Formula.IsEmpty()) continue;
        AnsiString item = (cap->Flags & CCapInfo::FlagSumExtension) ? AnsiString("[集拡] ") + cap->Name
                                                                      : AnsiString("[拡張] ") + CCapInfo::ColumnName(cap->DbName);
        out.push_back({item, cap->Formula});
    }
}
}  // namespace

// Moves the first name to the end; special swaps the first and last names before that. A, B, C, D
// becomes B, C, D, A, or B, C, A, D with special. Lists of fewer than two names stay as they are.
std::vector<AnsiString> CFormulaSources::RowOrder(std::vector<AnsiString> names, bool special) {
    const size_t n = names.size();
    if (special && n >= 2) std::swap(names[0], names[n - 1]);
    if (n >= 2) std::rotate(names.begin(), names.begin() + 1, names.end());
    return names;
}

// On false, caption and script are left untouched.
bool CFormulaSources::ButtonFromLayoutLine(const AnsiString& line, AnsiString& caption, AnsiString& script) {
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read) || read.ShowMode() != cmButton) return false;
    const std::string& text = read.Text.str();
    size_t br = text.find_first_of("\r\n");
    if (br == std::string::npos) return false;  // one line only: a caption without a script
    // A CR LF pair counts as one break: in "OK\r\nrun" br is 2 and the script starts at 4, while
    // in "OK\nrun" it starts at 3.
    size_t rest = br + ((text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n') ? 2 : 1);
    caption = AnsiString(text.substr(0, br));
    script = AnsiString(text.substr(rest));
    return true;
}

void CFormulaSources::Fill(CRuleFolder* folder, bool modeSum) {
    // Cleared before the null test, so a null folder leaves both lists empty.
    Columns.clear();
    Formulas.clear();
    if (!folder) return;

    CRuleFolderList rules(false);
    folder->GetAllRuleList(&rules);
    for (int i = 0; i < rules.Count(); ++i) {
        CRuleFolder* rule = rules.Get(i);
        if (!rule) continue;
        if (!rule->SearchCmd.IsEmpty()) Formulas.push_back({AnsiString("[処理] ") + rule->SearchCmdName, rule->SearchCmd});
        if (!rule->SumCmd.IsEmpty()) Formulas.push_back({AnsiString("[集計] ") + rule->SumCmdName, rule->SumCmd});
        if (!rule->CardInfoList) continue;
        // String 0 of the list is not read as a button.
        for (int k = 1; k < rule->CardInfoList->Count(); ++k) {
            AnsiString caption, script;
            if (ButtonFromLayoutLine(rule->CardInfoList->Strings(k), caption, script))
                Formulas.push_back({AnsiString("[ボタン]") + caption, script});
        }
    }

    CCapInfoList sumCaps;
    if (modeSum) {
        folder->GetSumFreeCapInfoList(&sumCaps);
        AddColumnFormulas(sumCaps, Formulas);
        // sumCaps serves twice: its formulas have been taken above, and from here on it holds the
        // columns listed under the summary heading.
        sumCaps.Assign(folder->SearchSumCapInfoList());
    }
    CCapInfoList extCaps;
    folder->GetFreeCapInfoList(&extCaps);
    AddColumnFormulas(extCaps, Formulas);

    if (modeSum && sumCaps.Count() > 0) {
        std::vector<AnsiString> names;
        for (int i = 0; i < sumCaps.Count(); ++i) names.push_back(CCapInfo::ColumnName(sumCaps.Get(i)->Name));
        Columns.push_back({SummaryHeading, RowOrder(names, true)});
    }
    if (extCaps.Count() > 0) {
        std::vector<AnsiString> names;
        for (int i = 0; i < extCaps.Count(); ++i) names.push_back(CCapInfo::ColumnName(extCaps.Get(i)->DbName));
        Columns.push_back({ExtensionHeading, RowOrder(names, true)});
    }

    TList tables;
    folder->GetTableFolderList(&tables);
    AnsiString own = folder->GetTableName(0);
    // Moves the folder's own table to the front and keeps the others in order: T1, T2, own, T3
    // becomes own, T1, T2, T3. Index 0 needs no test, as that table is already first.
    for (int i = 1; i < tables.Count(); ++i) {
        auto* table = static_cast<CRuleFolder*>(tables.Items(i));
        if (table && table->GetTableName(0) == own) {
            tables.Delete(i);
            tables.Insert(0, table);
            break;
        }
    }
    for (int i = 0; i < tables.Count(); ++i) {
        auto* table = static_cast<CRuleFolder*>(tables.Items(i));
        if (!table) continue;
        Column column;
        column.Heading = table->GetTableName(0);
        // A table without a handle still gets its heading, with no names below it.
        if (CDbHandle* handle = table->GetDbHandle()) {
            TStringList names;
            handle->GetCols2(column.Heading, &names, nullptr);
            std::vector<AnsiString> list;
            for (int k = 0; k < names.Count(); ++k) list.push_back(names.Strings(k));
            column.Names = RowOrder(list, false);
        }
        Columns.push_back(std::move(column));
    }
}
