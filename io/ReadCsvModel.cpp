// CReadCsvModel: headings, column guesses, start checks and import definitions of the import dialog.
#include "io/ReadCsvModel.h"

#include <map>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "script/functions/FuncDate.h"

namespace {
// Turns a folder's descriptors into positioned preview headings and those into the column mapping,
// guesses descriptors from sample cells, and vets a start before its confirmation text. Definition
// grids go out through MakeCsvDefList and come back through RestoreCsvDefs, which rely on the same
// layout: the heading row first, and an options row known by its mark. The functions hold no state
// of their own; source positions are kept in the descriptors.
constexpr uint32_t kTenDigitDate = 26;  // the column rule of the input kind '10桁日付'
}  // namespace

// TReadingTh compares a definition's first item with its own copy of this text, so the two must
// stay equal.
const char* CReadCsvModel::DefOptMark() { return "\bOptions\b"; }

AnsiString CReadCsvModel::OperationStr(int operation) {
    static const char* const names[] = {"追加", "更新/追加", "更新", "削除", "無し", "集計", "定義実行"};
    return operation >= 0 && operation <= 6 ? AnsiString(names[operation]) : AnsiString("不明");
}

// ---- Headings.

AnsiString CReadCsvModel::DbNameOf(const CCapInfo* cap) { return cap ? cap->DbName : AnsiString(); }

// The source position a descriptor keeps for the import dialog lives in its spare field ReservedC.
int CReadCsvModel::StoredPosition(const CCapInfo& cap) { return cap.ReservedC; }
void CReadCsvModel::SetStoredPosition(CCapInfo& cap, int position) { cap.ReservedC = position; }

// Descriptors claim their places in folder order, and the first claimant wins. Stored positions 0,
// none, 0 and 5 give places 0, 1 and 5; the second 0 goes to the end at index 6, and 2 to 4 stay
// without a descriptor.
std::vector<CImportHeading> CReadCsvModel::PlaceHeadings(CRuleFolder* folder, bool& twoLines) {
    twoLines = false;
    std::vector<CImportHeading> out;
    CCapInfoList* caps = folder ? folder->SearchCapInfoList2() : nullptr;
    if (!caps) return out;
    const AnsiString own = folder->GetTableName();
    std::vector<CCapInfo*> columns;
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        if (!cap) continue;
        const AnsiString table = CCapInfo::TableName(cap->DbName);
        // The record id is the table's own: no source field feeds it.
        if (CCapInfo::ColumnName(cap->DbName) == oxr::kRecIdColumn) continue;
        if (table.IsEmpty() || (cap->Flags & CCapInfo::FlagExtension) || table == "__拡張項目__") continue;
        columns.push_back(cap);
        if (table != own) twoLines = true;
    }
    std::map<int, CCapInfo*> placed;
    std::vector<CCapInfo*> later;
    int running = 0;
    for (CCapInfo* cap : columns) {
        int at = StoredPosition(*cap);
        if (at < 0) at = running;
        // Counting goes on from the last position asked for, even a taken one, so a descriptor
        // without a position aims for the place after its predecessor's.
        running = at + 1;
        if (placed.count(at))
            later.push_back(cap);
        else
            placed[at] = cap;
    }
    int size = placed.empty() ? 0 : placed.rbegin()->first + 1;
    out.resize(static_cast<size_t>(size));
    for (const auto& p : placed) out[static_cast<size_t>(p.first)].Cap = p.second;
    for (CCapInfo* cap : later) out.push_back(CImportHeading{cap, "", 64});
    for (CImportHeading& h : out) {
        if (!h.Cap) continue;
        const AnsiString table = CCapInfo::TableName(h.Cap->DbName);
        const AnsiString column = CCapInfo::ColumnName(h.Cap->DbName);
        // Once a heading shows a table name, the folder's own columns get an empty first line,
        // which keeps the column names together on the second.
        h.Text = table != own ? table + "\n" + column : twoLines ? "\n" + column : column;
        h.Width = h.Cap->Width;
    }
    return out;
}

void CReadCsvModel::Columns(const std::vector<CImportHeading>& headings, TStringList& out) {
    out.Clear();
    // The tag is the index in headings, gaps counted, because the import reads it as the source
    // field number. Descriptors at 0 and 5 get tags 0 and 5, not 0 and 1.
    for (size_t i = 0; i < headings.size(); ++i)
        if (headings[i].Cap) out.AddObject(headings[i].Cap->DbName, reinterpret_cast<void*>(i));
}

// ---- Column guesses.

bool CReadCsvModel::IsNumberText(const AnsiString& text, bool& hasPoint) {
    const std::string& s = text.str();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    int points = 0, signs = 0, digits = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (c == '+' || c == '-')
            ++signs;
        else
            return false;
    }
    hasPoint = points > 0;
    return digits > 0 && points <= 1 && signs <= 1;
}

// Each non-empty value is tested as a number and as a date in one pass, and one misfit rules that
// kind out. The result is a new descriptor that the caller must own.
CCapInfo* CReadCsvModel::GuessColumn(const AnsiString& heading, const std::vector<AnsiString>& values,
                                     const std::function<bool(const AnsiString& name)>& askDate) {
    if (heading.IsEmpty()) return nullptr;
    auto* cap = new CCapInfo;
    cap->Name = CCapInfo::DbNameStr(heading);
    bool allNumbers = true, anyPoint = false, allDates = true;
    int seen = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        // Empty cells count neither for nor against a kind. With nothing but empty cells, seen
        // stays 0 and the column becomes text.
        if (it->IsEmpty()) continue;
        ++seen;
        bool point = false;
        if (IsNumberText(*it, point))
            anyPoint = anyPoint || point;
        else
            allNumbers = false;
        if (allDates) {
            TStringList args;
            args.Add(*it);
            bool ok = false;
            TQvFuncDate::Days_a(ok, true, &args);
            allDates = ok;
        }
    }
    // Numbers are settled first, so values that would pass both tests give a numeric column and no
    // date question. One point is enough for real: "1" and "2.5" give TypeReal.
    if (seen > 0 && allNumbers) {
        cap->Type = cap->SrcType = anyPoint ? CCapInfo::TypeReal : CCapInfo::TypeInteger;
        cap->Align = 2;
        cap->Flags |= CCapInfo::FlagComma;
        return cap;
    }
    cap->Type = cap->SrcType = CCapInfo::TypeText;
    // The question comes last in the chain, so the user is asked only when all values are dates.
    // The type stays text either way; only the column rule differs.
    if (seen > 0 && allDates && askDate && askDate(cap->Name)) cap->ColDefFlags = kTenDigitDate;
    return cap;
}

// ---- 開始.

CReadCsvModel::Check CReadCsvModel::CheckStart(bool continuous, const AnsiString& fileName,
                                               const AnsiString& tableName, int operation, const AnsiString& condition,
                                               const AnsiString& patterns, const std::function<bool(int)>& allowed) {
    const auto fail = [](const char* message, int page, const char* title = "エラー") {
        Check c;
        c.ok = false;
        c.message = message;
        c.title = title;
        c.page = page;
        return c;
    };
    if (!continuous && fileName.Trim().IsEmpty()) return fail("ファイル名が指定されていません。", 0);
    if (tableName.IsEmpty()) return fail("表が指定されていません。", 1);
    // A condition of blanks alone counts as none.
    const bool noCondition = condition.Trim().IsEmpty();
    switch (operation) {
        case 0:
        case 6:
            if (!allowed(kRightAddRecord)) return fail("追加するアクセス権がありません。", -1, "アクセス権なし");
            break;
        case 1:
        case 2:
            if (!allowed(kRightUpdateRecord)) return fail("変更するアクセス権がありません。", -1, "アクセス権なし");
            // Operation 1 may change or add, so it needs both rights; with neither, the missing
            // change right is the one reported.
            if (operation == 1 && !allowed(kRightAddRecord)) return fail("追加するアクセス権がありません。", -1, "アクセス権なし");
            if (noCondition) return fail("更新の条件が指定されていません。", 2);
            break;
        case 3:
            if (!allowed(kRightDeleteRecord)) return fail("削除するアクセス権がありません。", -1, "アクセス権なし");
            if (noCondition) return fail("削除の条件が指定されていません。", 2);
            break;
        case 5:
            if (continuous) return fail("連続で集計はできません。", -1);
            break;
        default: break;
    }
    if (continuous && patterns.Trim().IsEmpty()) return fail("ファイル選択パターンが指定されていません。", 3);
    return Check{};
}

AnsiString CReadCsvModel::ConfirmText(bool continuous, int operation) {
    if (continuous) {
        if (operation >= 0 && operation <= 3)
            return CFormat("連続取込「%s」操作を開始します。よろしいですか？", OperationStr(operation).c_str());
        if (operation == 6) return "取込定義に従って連続取込を開始します。よろしいですか？";
        return "連続取込を開始します。よろしいですか？";
    }
    if ((operation >= 0 && operation <= 3) || operation == 5)
        return CFormat("「%s」操作を開始します。よろしいですか？", OperationStr(operation).c_str());
    if (operation == 6) return "取込定義に従って追加操作を開始します。よろしいですか？";
    return "開始します。よろしいですか？";
}

// ---- Import definitions.

void CReadCsvModel::MakeCsvDefList(const CImportCells& defs, const std::vector<uint32_t>& flags, TStringList& out) {
    out.Clear();
    for (const auto& row : defs) {
        bool any = false;
        for (const AnsiString& cell : row) any = any || !cell.IsEmpty();
        if (!any) continue;
        TStringList cells;
        for (const AnsiString& cell : row) cells.Add(cell);
        out.Add(cells.CommaText());
    }
    // Written as comma text, so that the mark's backspaces are quoted and survive reading it back.
    TStringList options;
    options.Add(DefOptMark());
    // The mark takes place 0, so the flag of grid column c is stored at c + 1.
    for (uint32_t f : flags) options.Add(CFormat("%u", f));
    out.Add(options.CommaText());
}

bool CReadCsvModel::HasDefinitions(const CImportCells& defs, const std::vector<uint32_t>& flags) {
    for (size_t r = 1; r < defs.size(); ++r)
        for (const AnsiString& cell : defs[r])
            if (!cell.IsEmpty()) return true;
    for (uint32_t f : flags)
        if (f) return true;
    return false;
}

void CReadCsvModel::RestoreCsvDefs(const TStringList& stored, const std::vector<AnsiString>& headings,
                                   CImportCells& defs, std::vector<uint32_t>& flags) {
    const size_t n = headings.size();
    defs.assign(1, std::vector<AnsiString>(headings));
    flags.assign(n, 0);
    if (stored.Count() <= 1) {
        defs.emplace_back(n);
        return;
    }
    TStringList order;
    order.SetCaseSensitive(true);
    order.SetCommaText(stored[0]);
    std::vector<int> place(n, -1);  // grid column -> stored place
    // Cells are matched by heading text, not by position, so columns may have moved since the list
    // was stored.
    for (size_t c = 0; c < n; ++c) place[c] = order.IndexOf(headings[c]);
    for (int i = 1; i < stored.Count(); ++i) {
        TStringList items;
        items.SetCommaText(stored[i]);
        const bool options = items.Count() > 0 && items[0] == DefOptMark();
        std::vector<AnsiString> row(n);
        for (size_t c = 0; c < n; ++c) {
            // With stored order "a,b,c" and headings "c,a", place is 2 and 0. A definition row is
            // read at items 2 and 0, the options row at 3 and 1, past its mark.
            const int p = place[c] < 0 ? -1 : place[c] + (options ? 1 : 0);
            // A new heading, or a stored row that is too short, leaves the cell empty and the flag
            // 0.
            if (p < 0 || p >= items.Count()) continue;
            if (options) {
                double v = 0;
                flags[c] = CStrToDouble(items[p].c_str(), v) && v >= 0 ? static_cast<uint32_t>(v) : 0u;
            } else {
                row[c] = items[p];
            }
        }
        if (!options) defs.push_back(std::move(row));
    }
    // A list of just headings and options still gets an empty row, so defs has at least two rows.
    if (defs.size() < 2) defs.emplace_back(n);
}

// Column comes before row. Cells 0,0 to 2,4 give "1:1;3:5", and the single cell 2,4 gives "3:5".
AnsiString CReadCsvModel::CellRef(int left, int top, int right, int bottom) {
    if (left == right && top == bottom) return CFormat("%d:%d", left + 1, top + 1);
    return CFormat("%d:%d;%d:%d", left + 1, top + 1, right + 1, bottom + 1);
}

// In the script setcsv runs before insertcsv, and a non-empty result exits, so that a row that
// could not be set is not inserted.
AnsiString CReadCsvModel::DefCommandText() {
    return "// setcsv() がエラーならば終わり\r\n"
           "if(setcsv(1,count()) <> \"\", exit())\r\n"
           "\r\n"
           "// エクセルの日時のカラムがあれば、文字列に変換\r\n"
           "//set(\"日時カラム\", エクセル日時(日時カラム))\r\n"
           "\r\n"
           "// レコードの挿入\r\n"
           "insertcsv()\r\n";
}
