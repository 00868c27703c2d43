// CRecSelect: the functions a query adds to the formula language: lookups in other tables through a nested
// query, and the cell style escapes.
#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "recfile/values/CommaText.h"
#include "recfile/values/EscapeStr.h"
#include "rtl/CScan.h"
#include "rtl/CoarseTick.h"
#include "script/QvStrMacro.h"

namespace {
// The comma text of a one-item list.
AnsiString OneItem(const AnsiString& text) {
    TStringList list;
    list.Add(text);
    return List2CommaText(list);
}

// The column text of the lookups: argument 2 and every further argument before the last.
AnsiString ColumnText(TStringList* args) {
    // For the arguments condition, A, B, default the result is "A,B"; the loop stops before the
    // last argument because that is the default value.
    AnsiString columns = (*args)[1];
    for (int i = 2; i < args->Count() - 1; ++i) columns += "," + (*args)[i];
    return columns;
}

// "%s %s %s AND (%s)": the narrowing step of the extreme searches.
AnsiString Narrowed(const AnsiString& column, const char* op, const AnsiString& value, const AnsiString& condition) {
    // The brackets keep an OR inside the caller's condition from escaping the narrowing, since AND
    // would otherwise bind only to its first part.
    return column + " " + op + " " + TQvStrMacro::CondStr(value) + " AND (" + condition + ")";
}
}  // namespace

AnsiString CRecSelect::QvFuncExec(const AnsiString& name, TStringList* args) {
    if (name == "検索" || name == "search") return QvFuncSelect(args);
    if (name == "検索合計" || name == "searchsum") return QvFuncSelectSum(args);
    if (name == "検索件数" || name == "searchcnt") return QvFuncSelectNum(args);
    if (name == "検索複数" || name == "searchmul") return QvFuncSelectMul(args);
    if (name == "検索A" || name == "検索Ａ" || name == "searcha") return QvFuncSelectA(args);
    // This pair takes a free condition and answers a whole row as comma text. The pair below takes
    // column, operator and value separately and answers a single value.
    if (name == "最小検索" || name == "minsearch") return QvFuncSelectCom_a(args, "<");
    if (name == "最大検索" || name == "maxsearch") return QvFuncSelectCom_a(args, ">");
    if (name == "検索最小" || name == "searchmin") return QvFuncSelectCom(args, "<");
    if (name == "検索最大" || name == "searchmax") return QvFuncSelectCom(args, ">");
    if (name == "文字色" || name == "fontcolor") return QvFuncColorCom(args, "C1");
    if (name == "背景色" || name == "bgcolor") return QvFuncColorCom(args, "C2");
    if (name == "文字スタイル" || name == "fontstyle") return QvFuncFontStyle(args);
    // A name that matches nothing is answered as its own text.
    return name;
}

// All lookups of this query share one nested query, and each call prepares it anew. The returned
// pointer stays owned by nested_ and its rows must be read before the next lookup starts.
CRecSelect* CRecSelect::PrepareNested(const AnsiString& columns, const AnsiString& condition) {
    if (!owner_) return nullptr;
    if (!nested_) nested_ = std::make_unique<CRecSelect>(owner_);
    // The set deletes a query it cannot prepare; the next lookup makes a fresh one.
    CRecSelect* prepared = owner_->MakeRecSelect(nested_.release(), columns, AnsiString(), condition);
    if (!prepared) return nullptr;
    nested_.reset(prepared);
    prepared->SetReportErrors(false);
    prepared->SetFlagNoThread(true);
    return prepared;
}

// Repeats the non-blocking step while it answers 0, meaning no row yet, so the call returns only
// with a row or at the end. Null, failure and end all give false, which callers turn into their
// default.
bool CRecSelect::GetOneRec(const AnsiString& condition, const AnsiString& columns, TStringList* row) {
    CRecSelect* nested = PrepareNested(columns, condition);
    if (!nested) return false;
    int r;
    do r = nested->FetchNB(row);
    while (r == 0);
    return r == 1;
}

AnsiString CRecSelect::QvFuncSelect(TStringList* args) {
    // Too few arguments answer a usage text in place of a value; the other lookups do likewise.
    if (!args || args->Count() < 3) return "検索(条件,取得カラム,デフォルト値)";
    const uint32_t start = TickCount32Coarse();
    ++st_RecSelect_ar[0];
    // The default is wrapped as a one-item list so that both outcomes are comma text.
    AnsiString value = OneItem((*args)[args->Count() - 1]);
    TStringList row;
    // An empty condition goes straight to the default instead of fetching some arbitrary row.
    if (!(*args)[0].IsEmpty() && GetOneRec((*args)[0], ColumnText(args), &row)) value = List2CommaText(row);
    // The unsigned difference stays right when the tick counter wraps: a start of 0xFFFFFFF0 and
    // an end of 0x10 give 0x20, or 32 ticks.
    st_RecSelect_ar[1] += static_cast<int>(TickCount32Coarse() - start);
    return value;
}

AnsiString CRecSelect::QvFuncSelectSum(TStringList* args) {
    if (!args || args->Count() < 2) return "検索合計()";
    CRecSelect* nested = PrepareNested((*args)[1], (*args)[0]);
    if (!nested) return "0";
    double sum = 0;
    TStringList row;
    for (;;) {
        row.Clear();
        const int r = nested->FetchNB(&row);
        if (r < 0) break;
        double v;
        // Just the first column is summed, and a text that does not scan as a number adds nothing.
        if (r > 0 && row.Count() > 0 && CScanDouble(row[0].c_str(), v)) sum += v;
    }
    return FloatToStr(sum);
}

AnsiString CRecSelect::QvFuncSelectNum(TStringList* args) {
    if (!args || args->Count() < 1) return "検索件数(条件)";
    CRecSelect* nested = PrepareNested(AnsiString(), (*args)[0]);
    int count = 0;
    TStringList row;
    // Starting at -1 when preparation failed skips the loop, so the count is 0.
    for (int r = nested ? 0 : -1; r >= 0;) {
        r = nested->FetchNB(&row);
        if (r > 0) ++count;
    }
    return AnsiString(count);
}

AnsiString CRecSelect::QvFuncSelectMul(TStringList* args) {
    if (!args || args->Count() < 3) return "検索複数(条件,取得カラム,デフォルト値)";
    CRecSelect* nested = PrepareNested(ColumnText(args), (*args)[0]);
    AnsiString value;
    int rows = 0;
    TStringList row;
    // Steps without a row do not count towards the limit of 999 rows; reaching it ends the lookup
    // with the rows gathered so far.
    while (nested && rows < 999) {
        row.Clear();
        const int r = nested->FetchNB(&row);
        if (r < 0) break;
        if (r == 0) continue;
        value += EscapeStr(List2CommaText(row)) + "\r\n";
        ++rows;
    }
    return rows > 0 ? value : (*args)[args->Count() - 1];
}

AnsiString CRecSelect::QvFuncSelectA(TStringList* args) {
    if (!args || args->Count() < 5) return "検索Ａ()";
    // The arguments are column, operator, value, wanted column and default; the first three are
    // joined into the condition.
    const AnsiString condition = (*args)[0] + " " + (*args)[1] + " " + TQvStrMacro::CondStr((*args)[2]);
    TStringList row;
    if (GetOneRec(condition, (*args)[3], &row) && row.Count() > 0) return row[0];
    return (*args)[4];
}

AnsiString CRecSelect::QvFuncSelectCom_a(TStringList* args, const char* op) {
    if (!args || args->Count() < 3)
        return AnsiString(op) == ">" ? "最大検索(条件,取得カラム,デフォルト値)" : "最小検索(条件,取得カラム,デフォルト値)";
    const AnsiString columns = ColumnText(args);
    AnsiString value = OneItem((*args)[args->Count() - 1]);
    TStringList kept;
    // Without a first row there is nothing to improve on, and the default is the answer.
    if ((*args)[0].IsEmpty() || !GetOneRec((*args)[0], columns, &kept)) return value;
    // Each step asks for a row whose first column lies strictly beyond the best so far.
    for (;;) {
        TStringList better;
        if (kept.Count() == 0 || !GetOneRec(Narrowed((*args)[1], op, kept[0], (*args)[0]), columns, &better)) break;
        // An unchanged first column must end the search, or the same narrowing would be asked for
        // again without end. With "<" and first rows of 7, then 3, the third search asks for less
        // than 3, finds none, and the row with 3 is kept.
        if (better.Count() == 0 || better[0] == kept[0]) break;
        kept = better;
    }
    return List2CommaText(kept);
}

// The arguments are column, operator, value, wanted column and default. The extreme of the first
// column is found by repeated narrowing, as in QvFuncSelectCom_a, and then exchanged for the
// wanted column.
AnsiString CRecSelect::QvFuncSelectCom(TStringList* args, const char* op) {
    if (!args || args->Count() < 5) return "検索()";
    const AnsiString& column = (*args)[0];
    const AnsiString first = column + " " + (*args)[1] + " " + TQvStrMacro::CondStr((*args)[2]);
    AnsiString result = (*args)[4];
    TStringList row;
    if (!GetOneRec(first, column, &row) || row.Count() == 0) return result;
    for (;;) {
        result = row[0];
        row.Clear();
        if (!GetOneRec(Narrowed(column, op, result, first), column, &row) || row.Count() == 0 || row[0] == result) break;
    }
    // A further search by equality finds a row holding the extreme. The first condition is not
    // repeated, because it tests this same column and the found value already met it. If no row
    // comes back, the extreme itself is the result.
    if ((*args)[3] != column) {
        row.Clear();
        if (GetOneRec(column + " = " + TQvStrMacro::CondStr(result), (*args)[3], &row) && row.Count() > 0) result = row[0];
    }
    return result;
}
