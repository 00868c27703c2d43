// CRecSelect: preparation: the column references and tables of the three texts, opening and binding them,
// parsing and compiling the condition, completing every AND-list to read every table, ordering.
#include <algorithm>

#include "query/conditions/CondTree.h"
#include "query/conditions/Lexer.h"
#include "query/containers/ListFunc.h"
#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv2.h"
#include "query/terms/PseudoTables.h"
#include "recfile/table/OxRecord.h"
#include "rtl/ErrorReport.h"
#include "script/QvStrMacro.h"
#include "script/SmCmdInfo.h"

namespace {
// Column and table lists whose names a query keeps lexed.
constexpr size_t kListNamesMax = 16;

// Calls visit with every name token of text that is not followed by "(" (a function name).
template <class Visit>
void ForEachName(const AnsiString& text, Visit visit) {
    CLexer lexer(text.c_str());
    lexer.Next();
    while (lexer.Kind() != TK_END) {
        if (lexer.Kind() != TK_NAME) {
            lexer.Next();
            continue;
        }
        // The name is copied before the lexer moves on, because the token behind it decides its
        // meaning: in "max(A)" the bracket rules out max, and A is then visited as a name of its
        // own.
        const AnsiString name = lexer.Text();
        lexer.Next();
        if (lexer.Kind() == '(') {
            lexer.Next();
            continue;
        }
        visit(name);
    }
}
}  // namespace

// Drops the prepared query but leaves tables_ and listNames_ alone, so the next preparation can
// reuse open tables and lexed lists.
void CRecSelect::Clear() {
    orList_->ClearObj();
    branch_ = 0;
    columns_->ClearObj();
    columns_->ResultCount = -1;
    formulas_->Clear();
    compiled_->Clear();
    nameCache_->Clear();
    extIndex_ = -1;
}

int CRecSelect::Fail(const char* format, const AnsiString& text) {
    // Printing comes before Clear because text may refer to a name inside columns_, which Clear
    // deletes. The format must take exactly one string.
    if (reportErrors_) PrintErr(format, text.c_str());
    Clear();
    return -1;
}

void CRecSelect::PreString(AnsiString& text) { macro_->GetMacroStr(text); }

// Answers the names of a list text, lexing it only when it is not in the cache. The reference
// points into the cache, and a later call with a new text may empty it, so it must not be held
// across calls.
const CRecSelect::ListedNames& CRecSelect::ListNames(const AnsiString& text) {
    auto found = listNames_.find(text.str());
    if (found != listNames_.end()) return found->second;
    // A full cache is emptied as a whole: the 17th different text finds 16 entries, drops them and
    // starts afresh.
    if (listNames_.size() >= kListNamesMax) listNames_.clear();
    ListedNames& listed = listNames_[text.str()];
    ForEachName(text, [&](const AnsiString& name) { listed.names.push_back(name); });
    for (const AnsiString& name : listed.names) {
        // names keeps each occurrence in order, while references and tables hold every entry once.
        // A name without a table part adds no table.
        std::pair<AnsiString, AnsiString> reference(TableName(name), ColumnName(name));
        if (std::find(listed.references.begin(), listed.references.end(), reference) == listed.references.end())
            listed.references.push_back(reference);
        const AnsiString& table = reference.first;
        if (!table.IsEmpty() && std::find(listed.tables.begin(), listed.tables.end(), table) == listed.tables.end())
            listed.tables.push_back(table);
    }
    return listed;
}

// Appends the column references of text that columns_ does not hold yet. Without cached the text
// is lexed each time and leaves no entry in listNames_, which is how SetSub passes conditions, so
// that their varying texts do not push out the lists.
void CRecSelect::SetColmInfoList(const AnsiString& text, bool cached) {
    const auto add = [&](const AnsiString& table, const AnsiString& column, bool distinct) {
        for (int i = 0; !distinct && i < columns_->Count(); ++i)
            if (columns_->Get(i)->TableName == table && columns_->Get(i)->ColmName == column) return;
        auto* info = new CColmInfo;
        info->TableName = table;
        info->ColmName = column;
        columns_->Add(info);
    };
    if (!cached) {
        ForEachName(text, [&](const AnsiString& reference) { add(TableName(reference), ColumnName(reference), false); });
        return;
    }
    // The list's references are distinct already: into an empty list they go without a search.
    const bool empty = columns_->Count() == 0;
    for (const auto& reference : ListNames(text).references) add(reference.first, reference.second, empty);
}

void CRecSelect::SetTableInfoList(const AnsiString& columns, const AnsiString& tables, const AnsiString& condition) {
    // Entries are first marked unused, then marked again by name, and those still unused are
    // removed. A table that stays keeps its open record object from the previous preparation.
    for (int i = 0; i < tables_->Count(); ++i) tables_->Get(i)->Used = false;
    TStringList names;
    for (const AnsiString& name : ListNames(tables).names) names.Add(name);
    for (const AnsiString& table : ListNames(columns).tables) names.Add(table);
    ForEachName(condition, [&](const AnsiString& reference) {
        const AnsiString table = TableName(reference);
        if (!table.IsEmpty()) names.Add(table);
    });
    for (int i = 0; i < names.Count(); ++i) {
        CTableInfo* info = tables_->Get(names[i]);
        if (info)
            info->Used = true;
        else
            tables_->Add(new CTableInfo(names[i]));
    }
    // Walking backwards keeps the indexes still to be visited valid when an entry is removed.
    for (int i = tables_->Count() - 1; i >= 0; --i) {
        if (tables_->Get(i)->Used) continue;
        delete tables_->Get(i);
        tables_->TList::Delete(i);
    }
    // The pseudo tables after the real ones, in their own order.
    for (int i = 0, moved = 0; i + moved < tables_->Count();) {
        // After a move the next entry slides into place i, so i stays, and moved keeps the loop
        // off the entries already sent to the end. With P as a pseudo table, P, A, B becomes A, B,
        // P.
        if (IsPseudoTable(tables_->Get(i)->TableName)) {
            tables_->Move(i, tables_->Count() - 1);
            ++moved;
        } else {
            ++i;
        }
    }
}

// Real tables are opened once and keep their column names for later preparations; pseudo tables
// are rebuilt on each call, as their columns depend on the references in columns_. On false, Fail
// has already cleared the query.
bool CRecSelect::OpenTables() {
    tables_->ProtectedCount = 0;
    for (int t = 0; t < tables_->Count(); ++t) {
        CTableInfo* info = tables_->Get(t);
        if (IsPseudoTable(info->TableName)) {
            // Its columns are the names referred to under it, one value each.
            info->ColNames.Clear();
            info->Values.ClearObj();
            for (int i = 0; i < columns_->Count(); ++i) {
                const CColmInfo* c = columns_->Get(i);
                if (c->TableName != info->TableName || StrListIndexOf(&info->ColNames, c->ColmName, false) >= 0) continue;
                info->ColNames.Add(c->ColmName);
                while (info->Values.Count() < info->ColNames.Count()) info->Values.Add(new COxrValue());
            }
            continue;
        }
        if (!info->Rec) {
            // A query without an owner cannot open anything, so its real tables are reported as
            // missing.
            COxRecord* rec = owner_ && owner_->TableExists(info->TableName) ? owner_->Open(info->TableName) : nullptr;
            if (!rec) {
                Fail("テーブル %s がありません。", info->TableName);
                return false;
            }
            info->Rec = rec;
            rec->ListCol(&info->ColNames);
            if (!rec->GetAcTableId(info->AcTableId)) info->AcTableId = AnsiString();
        }
        // The count restarts at 0 on each call, so tables opened earlier must be counted here too,
        // not just new ones.
        if (!info->AcTableId.IsEmpty()) ++tables_->ProtectedCount;
    }
    return true;
}

// Turns each reference into a table and column index. It must follow SetTableInfoList, which
// removes and reorders tables, and OpenTables, which supplies the column names.
bool CRecSelect::BindColumns() {
    for (int i = 0; i < columns_->Count(); ++i) {
        CColmInfo* c = columns_->Get(i);
        int t = tables_->GetIndex(c->TableName);
        int col = t >= 0 ? StrListIndexOf(&tables_->Get(t)->ColNames, c->ColmName, false) : -1;
        // The fallback by column name alone serves references without a table, and also those
        // whose table is unknown or lacks the column.
        if (col < 0 && !tables_->FindColm(c->ColmName, t, col)) {
            Fail("カラム %s がありません。", c->ColmName);
            return false;
        }
        c->TableIndex = t;
        c->ColmIndex = col;
    }
    return true;
}

// A table that no retrieval or join of the list names would never be read, so it gets a full scan
// over its first column. For tables A and B with the condition A.x = 1, the list gains a scan of
// B.
void CRecSelect::CheckCondTable(CSearchCond* cond) {
    CCompSimpleList* list = cond->GetList();
    for (int t = 0; t < tables_->Count(); ++t) {
        CTableInfo* info = tables_->Get(t);
        bool reached = false;
        for (int i = 0; i < list->Count() && !reached; ++i) {
            CCompSimple* term = list->Get(i);
            reached = (term->TypeIs("rtv") && term->GetTableName() == info->TableName) ||
                      (term->TypeIs("rtv2") && (term->GetTableName() == info->TableName ||
                                                static_cast<CCompSimpleRtv2*>(term)->GetTableName2() == info->TableName));
        }
        // A pseudo table named only in the table text has no column to scan over: it is left out.
        if (reached || info->ColNames.Count() == 0) continue;
        CCondTreeNodeComp leaf;
        leaf.LeftVar = CCondTreeNodeVar(TK_NAME, info->TableName + "." + info->ColNames[0]);
        cond->AddRtvAll(&leaf);
    }
}

int CRecSelect::SetSub(const AnsiString& columns, const AnsiString& tables, const AnsiString& condition) {
    Clear();
    SetColmInfoList(columns, true);
    // The result columns are added first, so the entries below ResultCount are the output and the
    // later ones serve the condition alone.
    columns_->ResultCount = columns_->Count();
    SetColmInfoList(condition);
    SetTableInfoList(columns, tables, condition);
    if (!OpenTables() || !BindColumns()) return -1;
    CCondTree tree;
    // The tree passes texts of the condition through PreString, which may rewrite them in place.
    if (!tree.Create(condition, [this](AnsiString& text) { PreString(text); }))
        return Fail("%s", "検索条件を解釈できません。");
    for (int i = 0; i < tree.AndListCount(); ++i) {
        auto* cond = new CSearchCond(this);
        cond->SetCond(tree.AndList(i));
        orList_->Add(cond);
    }
    // This needs the terms made by SetCond, since it decides from them which tables are still
    // missing.
    for (int i = 0; i < orList_->Count(); ++i) CheckCondTable(orList_->Get(i));
    if (owner_ && owner_->OnPostTableInfo) owner_->OnPostTableInfo(owner_);
    return orList_->Count();
}

bool CRecSelect::PrepareLists(const AnsiString& columns, const AnsiString& tables, const AnsiString& condition) {
    const int lists = SetSub(columns, tables, condition);
    if (lists < 0) return false;
    // A condition that yields no AND-list reads every row through one list of full scans. With no
    // tables either, orList_ stays empty and Set answers false.
    if (lists == 0 && tables_->Count() > 0) {
        auto* cond = new CSearchCond(this);
        cond->SetNullCond();
        orList_->Add(cond);
    }
    return true;
}

bool CRecSelect::Set(const AnsiString& columns, const AnsiString& tables, const AnsiString& condition) {
    if (!PrepareLists(columns, tables, condition)) return false;
    orList_->Dump("Pre");
    orList_->Optimize();
    orList_->Dump("Post");
    if (orList_->Count() > 0) orList_->Get(0)->Reset();
    return orList_->Count() > 0;
}

// Prepares a query that enumerates the values of one column. Unlike Set, it succeeds only if the
// optimized lists accept that column.
bool CRecSelect::SetEnum(const AnsiString& column, int length, const AnsiString& tables, const AnsiString& condition) {
    if (!PrepareLists(column, tables, condition)) return false;
    // The column as the terms name it: qualified with the table that holds it.
    AnsiString qualified = column;
    // The first entry of columns_ comes from the column text and is already bound, so a plain A
    // held by table T becomes "T.A". Without a bound entry the text is used as given.
    if (columns_->Count() > 0) {
        const CColmInfo* c = columns_->Get(0);
        if (c->TableIndex >= 0) qualified = tables_->Get(c->TableIndex)->TableName + "." + c->ColmName;
    }
    // The column is marked before Optimize and set after it, so the optimizer works on marked
    // lists and SetEnumCol sees their final form. If that step refuses, the query stays prepared
    // but SetEnum answers false.
    orList_->MarkEnumCol(qualified, length);
    orList_->Dump("Pre");
    orList_->Optimize();
    if (!orList_->SetEnumCol(qualified, length)) return false;
    orList_->Dump("Post");
    SetFlagMultiFile(true);
    return true;
}
