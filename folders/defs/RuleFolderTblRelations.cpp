// Table folder: relations between tables. A relation pair says that a column of this table equals a
// column of another; the pairs become condition text ("own = related", chains joined by " AND ") that
// joins the tables a condition, a formula or a column list names, find one record through the joins and
// turn a value of a related column into the value of this table's own relation column.
#include "folders/columns/CapInfo.h"
#include "folders/defs/CondNames.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/conditions/Lexer.h"
#include "rtl/Tick.h"
#include "script/QvStrMacro.h"

namespace {

const char* const AndJoin = " AND ";

// Index of text in list by exact bytes (table names are case-sensitive); -1 when absent.
int ExactIndex(const TStringList& list, const AnsiString& text) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i) == text) return i;
    return -1;
}

void AddOnce(TStringList& list, const AnsiString& text) {
    if (ExactIndex(list, text) < 0) list.Add(text);
}

// A list of visited folders for the duration of one top-level search when the caller gave none.
struct VisitedList {
    TList own;
    TList* list;
    explicit VisitedList(TList* given) : list(given ? given : &own) {}
};

}  // namespace

AnsiString CRuleFolderTbl::PairTable(int k) const { return CCapInfo::TableName(RelPairs.Strings(2 * k + 1)); }

AnsiString CRuleFolderTbl::PairOwn(int k) const {
    const AnsiString& own = RelPairs.Strings(2 * k);
    return CCapInfo::TableName(own).IsEmpty() ? TableName + "." + own : own;
}

AnsiString CRuleFolderTbl::PairCond(int k) const { return PairOwn(k) + " = " + RelPairs.Strings(2 * k + 1); }

AnsiString CRuleFolderTbl::SearchRelationSelf(const AnsiString& target) {
    for (int k = 0; k < RelPairs.Count() / 2; ++k)
        if (PairTable(k) == target) return PairCond(k);
    return AnsiString();
}

AnsiString CRuleFolderTbl::SearchRelation(const AnsiString& target, TList* visited) {
    VisitedList seen(visited);
    if (seen.list->IndexOf(this) >= 0) return AnsiString();
    seen.list->Add(this);
    if (TableName == target) return AnsiString();
    const AnsiString direct = SearchRelationSelf(target);
    if (!direct.IsEmpty()) return direct;
    for (int k = 0; k < RelPairs.Count() / 2; ++k) {
        CRuleFolderTbl* next = FindTableFolder(PairTable(k), this);
        if (!next) continue;
        const AnsiString chain = next->SearchRelation(target, seen.list);
        if (!chain.IsEmpty()) return PairCond(k) + AndJoin + chain;
    }
    return AnsiString();
}

bool CRuleFolderTbl::SearchRelation2(TStringList* conds, const AnsiString& target, TList* visited) {
    if (target == CCapInfo::ExtTable) return false;
    VisitedList seen(visited);
    if (seen.list->IndexOf(this) >= 0) return false;
    seen.list->Add(this);
    if (TableName == target) return true;
    const AnsiString direct = SearchRelationSelf(target);
    if (!direct.IsEmpty()) {
        AddOnce(*conds, direct);
        return true;
    }
    for (int k = 0; k < RelPairs.Count() / 2; ++k) {
        CRuleFolderTbl* next = FindTableFolder(PairTable(k), this);
        if (!next || !next->SearchRelation2(conds, target, seen.list)) continue;
        AddOnce(*conds, PairCond(k));
        return true;
    }
    return false;
}

AnsiString CRuleFolderTbl::GetRelationComm(const AnsiString& text1, CCapInfoList* columns, const AnsiString& text2) {
    TStringList tables;
    CondTableNames(text1, true, tables);
    CondTableNames(text2, true, tables);
    if (columns)
        for (int i = columns->Count() - 1; i >= 0; --i) {
            const CCapInfo* cap = columns->Get(i);
            if (!cap) continue;
            const AnsiString table = CCapInfo::TableName(cap->DbName);
            if (table.IsEmpty() || table == TableName) continue;
            if (table == CCapInfo::ExtTable)
                CondTableNames(cap->Formula, true, tables);
            else
                AddOnce(tables, table);
        }
    TStringList conds;
    for (int i = 0; i < tables.Count(); ++i)
        if (tables.Strings(i) != TableName) SearchRelation2(&conds, tables.Strings(i));
    AnsiString joined;
    for (int i = 0; i < conds.Count(); ++i) joined += (i ? AndJoin : "") + conds.Strings(i);
    return joined;
}

AnsiString CRuleFolderTbl::GetRelCondDi(const AnsiString& tableA, const AnsiString& tableB) {
    CRuleFolderTbl* folder = FindTableFolder(tableA);
    return folder ? folder->SearchRelationSelf(tableB) : AnsiString();
}

AnsiString CRuleFolderTbl::GetRelCond(const AnsiString& tableA, const AnsiString& tableB) {
    CRuleFolderTbl* folder = FindTableFolder(tableA);
    return folder ? folder->SearchRelation(tableB) : AnsiString();
}

AnsiString CRuleFolderTbl::GetRelation(const AnsiString& text, CCapInfoList* columns) {
    return GetRelationComm(text, columns, AnsiString());
}

AnsiString CRuleFolderTbl::GetRelation_a(const AnsiString& text1, const AnsiString& text2) {
    return GetRelationComm(text1, nullptr, text2);
}

bool CRuleFolderTbl::GetOneRec(const AnsiString& cond, const AnsiString& fields, TStringList* row) {
    CDbHandle* handle = DbHandle.get();
    if (!handle) return false;
    const AnsiString relations = GetRelation_c(cond, fields);
    TStringList conds;
    conds.Add(relations.IsEmpty() ? cond : "(" + cond + ")" + AndJoin + relations);
    handle->ListStart(&conds, fields);
    int fetched;
    while ((fetched = handle->ListNextNB(row)) == 0) SleepMs(1);  // the readers have no row ready yet
    handle->ListEnd();
    return fetched == 1;
}

bool CRuleFolderTbl::ConvColVal(const AnsiString& table, AnsiString& column, AnsiString& value) {
    const AnsiString related = CCapInfo::TableName(column);
    if (related.IsEmpty()) return false;
    CRuleFolderTbl* from = FindTableFolder(table);
    const AnsiString chain = from ? from->SearchRelation(related) : AnsiString();
    if (chain.IsEmpty()) return false;

    // The chain starts with "own = other": own is table's relation column, other the column it equals.
    CLexer lexer(chain.c_str());
    AnsiString names[2];
    int found = 0;
    for (lexer.Next(); lexer.Kind() != TK_END && found < 2; lexer.Next())
        if (lexer.Kind() == TK_NAME) names[found++] = lexer.Text();
    if (found < 2) return false;
    const AnsiString& own = names[0];
    const AnsiString& other = names[1];

    const AnsiString via = CCapInfo::TableName(other);
    CRuleFolderTbl* middle = via == related ? nullptr : FindTableFolder(via);
    const AnsiString rest = middle ? middle->SearchRelation(related) : AnsiString();
    // The value is a literal of the condition: quoted, with its own quotes doubled.
    AnsiString cond = column + " = " + TQvStrMacro::CondStr(value);
    if (!rest.IsEmpty()) cond += AndJoin + rest;

    TStringList row;
    if (!GetOneRec(cond, other, &row) || row.Count() == 0) return false;
    column = own;
    value = row.Strings(0);
    return true;
}

void CRuleFolderTbl::CollectRelTables(TStringList* names) {
    for (int k = 0; k < RelPairs.Count() / 2; ++k) {
        const AnsiString table = PairTable(k);
        if (ExactIndex(*names, table) >= 0) continue;
        CRuleFolderTbl* related = FindTableFolder(table);
        if (!related) continue;
        names->AddObject(table, related);
        related->CollectRelTables(names);
    }
}

int CRuleFolderTbl::GetRelTabNames(TStringList* names) {
    CollectRelTables(names);
    const int own = ExactIndex(*names, TableName);
    if (own >= 0) names->Delete(own);
    return names->Count();
}
