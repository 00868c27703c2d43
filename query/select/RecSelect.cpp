// CRecSelect: construction, name splitting and qualification, current values, the fetch filter and the
// statistics text.
#include "query/select/RecSelect.h"

#include "query/containers/ListFunc.h"
#include "query/select/RecFileList.h"
#include "query/terms/CashData.h"
#include "recfile/engine/Tunables.h"
#include "rtl/FormatFloat.h"
#include "script/QvStrMacro.h"
#include "script/SmCmdInfo.h"

// Resolves column references against the query's open tables and gives the interpreter their
// current display texts. The constructor hooks the interpreter to GetColmValue and QvFuncExec, so
// a formula evaluated by the macro reads whichever records the tables hold at that moment.
// TableName and ColumnName split a reference for both CheckName, which rewrites it to its
// qualified form, and GetColmValue, which remembers where a name was found. The fetch filter and
// the lookup statistics are answered here too.
int st_RecSelect_ar[st_RecSelect_ar_n] = {};

CRecSelect::CRecSelect(CRecFileList* owner)
    : owner_(owner),
      orList_(std::make_unique<CSearchCondList>()),
      compiled_(std::make_unique<TSmCmdInfoListList>()),
      nameCache_(std::make_unique<TNamePtrIntList>()),
      formulas_(std::make_unique<TStringList>()),
      macro_(std::make_unique<TQvStrMacro>()),
      tables_(std::make_unique<CTableInfoList>()),
      columns_(std::make_unique<CColmInfoList>()) {
    // Both hooks capture this, so they hold only while the query stays at its address.
    macro_->OnColmValue = [this](AnsiString& result, const AnsiString& name) { result = GetColmValue(name); };
    macro_->OnFuncExec = [this](AnsiString& result, const AnsiString& name, TStringList* args) {
        result = QvFuncExec(name, args);
    };
}

CRecSelect::~CRecSelect() {
    // The terms first: they point into the table informations.
    orList_.reset();
    nested_.reset();
    tables_.reset();
}

AnsiString CRecSelect::TableName(const AnsiString& reference) {
    // Pos counts from 1 and gives 0 for no point: "a.b.c" splits into "a" and "b.c", while ".x"
    // has its point at 1 and yields an empty table with column "x".
    const int dot = reference.Pos(".");
    return dot >= 2 ? reference.SubString(1, dot - 1) : AnsiString();
}

AnsiString CRecSelect::ColumnName(const AnsiString& reference) {
    const int dot = reference.Pos(".");
    return dot > 0 ? reference.SubString(dot + 1, reference.Length() - dot) : reference;
}

bool CRecSelect::CheckName(AnsiString& reference) {
    const AnsiString column = ColumnName(reference);
    int t = tables_->GetIndex(TableName(reference));
    int c = t >= 0 ? StrListIndexOf(&tables_->Get(t)->ColNames, column, false) : -1;
    // A named table that is unknown or lacks the column does not fail the reference: the search
    // over the tables then replaces both t and c.
    if (c < 0 && !tables_->FindColm(column, t, c)) return false;
    CTableInfo* info = tables_->Get(t);
    reference = info->TableName + "." + info->ColNames[c];
    return true;
}

bool CRecSelect::GetTableValue(const AnsiString& table, const AnsiString& column, AnsiString& value) {
    CTableInfo* info = tables_->Get(table);
    if (!info) return false;
    const int c = StrListIndexOf(&info->ColNames, column, false);
    const COxrValue* v = c >= 0 ? info->Values.Get(c) : nullptr;
    if (!v) return false;
    value = v->ToDisp();
    return true;
}

bool CRecSelect::CheckFetchAcc(int kind) {
    // An installed filter decides alone; the count of protected tables is then not consulted.
    if (owner_ && owner_->GetOnFetch()) return owner_->GetOnFetch()(this, kind);
    return tables_->ProtectedCount == 0;
}

bool CRecSelect::HasFetchFilter() const { return owner_ && owner_->GetOnFetch(); }

AnsiString CRecSelect::GetColmValue(const AnsiString& name) {
    if (tables_->Count() == 0) return AnsiString();
    int at = 0;
    if (nameCache_->Find(name, at)) {
        TNamePtrInt* item = nameCache_->GetItem(at);
        // The cache keeps the place, not the text, so a hit still reads the current record.
        const COxrValue* v = static_cast<CTableInfo*>(item->Target)->Values.Get(item->Number);
        return v ? v->ToDisp() : AnsiString();
    }
    const AnsiString table = TableName(name);
    // An unqualified name is sought in the first table only, unlike in CheckName.
    CTableInfo* info = table.IsEmpty() ? tables_->Get(0) : tables_->Get(table);
    if (!info) return AnsiString();
    const int c = StrListIndexOf(&info->ColNames, ColumnName(name), false);
    const COxrValue* v = c >= 0 ? info->Values.Get(c) : nullptr;
    if (!v) return AnsiString();
    // The failed Find set at, the insertion place, so nothing may change the cache in between.
    // Names that gave no value return earlier and are looked up afresh next time.
    TNamePtrInt* item = nameCache_->InsertItem(at, name);
    item->Target = info;
    item->Number = c;
    return v->ToDisp();
}

AnsiString CRecSelect::GetArrayStr(const char* name, const int* values, int count) {
    AnsiString text = name;
    // With name "n" and values 1234 and 5 the line reads "n [0:1,234] [1:5]".
    for (int i = 0; i < count; ++i) text.cat_sprintf(" [%d:%s]", i, FormatFloat("#,##0", values[i]).c_str());
    return text + "\r\n";
}

AnsiString CRecSelect::GetStatistics() {
    AnsiString text;
    text.sprintf("CashMethod_CD=%d\r\nMaxCash_CD=%d\r\nMaxCashList_CD=%d\r\n", CashMethod_CD, MaxCash_CD, MaxCashList_CD);
    text += GetArrayStr("st_cash_data_ar", st_cash_data_ar, st_cash_data_ar_n);
    text += "    [0:作成] [1:add数] [2:溢れ] [3:ミリ秒] [4:miss] [5:hit] ...\r\n";
    return text;
}
