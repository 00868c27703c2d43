// CSumMarkTable: finding, completing, reading and writing the mark table.
#include "summary/analyses/SumMarkTable.h"

#include <algorithm>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/handle/DbHandle.h"
#include "rtl/CFormat.h"
#include "rtl/DateTime.h"
#include "rtl/ErrorReport.h"
#include "summary/analyses/SideTable.h"

namespace {
// Records sets of column values as table rows that share one time text, which is the key of the
// set. Open finds or creates the companion table and lets CheckDb complete it and set handle_,
// which the reading and writing methods work through until Close drops it. ValuesToMark and
// MatchRows need no table: one turns rows in view into values, the other finds the rows for given
// values. CheckDb relies on 作成日 being the fifth entry here, and the insert list below leaves that
// column out.
const char* const kColumns[] = {CSumMarkTable::ColTime, CSumMarkTable::ColName, CSumMarkTable::ColColumn,
                                CSumMarkTable::ColValue, CSumMarkTable::ColMade};
constexpr const char* kMarkColumns = "マーク日時,識別名,カラム名,内容";

AnsiString MarkRowCell(TStringList* row, int col) {
    // A null row or a column out of range reads as an empty cell, so such rows compare equal to
    // rows whose cell is empty.
    return row && col >= 0 && col < row->Count() ? row->Strings(col) : AnsiString();
}
}  // namespace

CSumMarkTable::CSumMarkTable() = default;
CSumMarkTable::~CSumMarkTable() = default;

void CSumMarkTable::Close() {
    handle_.reset();
    folder_ = nullptr;
    source_ = nullptr;
    table_ = "";
}

bool CSumMarkTable::Open(CRuleFolder* folder) {
    // Closing first means that an early return leaves no earlier table in use.
    Close();
    if (!folder) return false;
    source_ = folder;
    const AnsiString first = folder->GetTableName();
    if (first.IsEmpty()) return false;
    table_ = first + Suffix;
    CRuleFolder* root = SideTable::RootOf(folder);
    folder_ = SideTable::Find(root, table_);
    // Create may return null; CheckDb turns that into false.
    if (!folder_) folder_ = SideTable::Create(root, SideTable::SourceFolder(folder), table_, Suffix);
    return CheckDb();
}

bool CSumMarkTable::CheckDb() {
    handle_.reset();
    CDbHandle* own = folder_ ? folder_->GetDbHandle() : nullptr;
    if (!own || folder_->GetTableName() != table_) {
        folder_ = nullptr;
        return false;
    }
    handle_.reset(own->Clone());
    std::vector<std::pair<const char*, const char*>> columns;
    for (const char* column : kColumns) columns.emplace_back(column, "string");
    std::vector<bool> added;
    const bool complete = SideTable::Complete(handle_.get(), table_, columns, added);
    // Only the handle is dropped here; the return waits until the folder's column list has been
    // refreshed for columns added before the failure.
    if (!complete) handle_.reset();
    if (handle_ && added[4]) {
        TStringList cols, infos;
        cols.Add(ColMade);
        infos.Add(CFormat("%d", MadeFlags));
        handle_->SetColInfos(table_, &cols, &infos);
    }
    folder_->UpdateCapInfoList();
    if (CCapInfoList* caps = folder_->CapInfoList.get())
        for (int i = 1; i < caps->Count(); ++i) caps->Get(i)->Visible = true;
    if (!handle_) {
        folder_ = nullptr;
        return false;
    }
    if (std::find(added.begin(), added.end(), true) != added.end()) PrintLog("集計マーク表の使用開始。");
    return true;
}

AnsiString CSumMarkTable::NowText() {
    int y, m, d, h, n, s, ms;
    const TDateTime now = Now();
    DecodeDate(now, y, m, d);
    DecodeTime(now, h, n, s, ms);
    // The zero padding makes text order equal time order, which ListMarks needs for its sort:
    // "09:05" comes before "10:00", while "9:05" would come after it. Seconds are left out because
    // ids count by the minute.
    return CFormat("%04d/%02d/%02d %02d:%02d", y, m, d, h, n);
}

bool CSumMarkTable::SelectRows(const AnsiString& cols, const AnsiString& cond,
                               std::vector<std::vector<AnsiString>>& rows) {
    return SideTable::Select(handle_.get(), cols, table_, cond, rows);
}

AnsiString CSumMarkTable::GetDateTimeId(const AnsiString& now) {
    std::vector<std::vector<AnsiString>> rows;
    // Index -1 stands for the bare minute. If that and "#0" are taken, the third pass returns the
    // minute with "#1".
    for (int i = -1; i <= 9; ++i) {
        const AnsiString candidate = i < 0 ? now : now + CFormat("#%i", i);
        // A failed select also leaves rows empty, so it must be told apart here or a taken id
        // would pass as free.
        if (!SelectRows(ColTime, SideTable::EqCond(ColTime, candidate), rows)) return "";
        if (rows.empty()) return candidate;
    }
    return "";
}

std::vector<CSumMarkTable::TMark> CSumMarkTable::ListMarks(const AnsiString& column) {
    std::vector<TMark> marks;
    std::vector<std::vector<AnsiString>> rows;
    if (!SelectRows(ColTime, SideTable::EqCond(ColColumn, column), rows)) return marks;
    std::vector<std::string> times;
    for (const auto& r : rows)
        if (!r.empty()) times.push_back(r[0].str());
    // Each value row repeats its mark's time, and unique drops only neighbours, so the sort must
    // come first. The times 10:00, 10:00#0, 10:00 shrink to two, and the backward walk lists
    // 10:00#0 before 10:00.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    for (auto it = times.rbegin(); it != times.rend(); ++it) {
        TMark mark;
        mark.Time = AnsiString(it->c_str());
        // Selects by time alone, not by column, so an id must belong to one mark in the whole
        // table; GetDateTimeId tests candidates without regard to column for that. Reusing rows is
        // fine, as the times were copied out.
        SelectRows("マーク日時,識別名,内容", SideTable::EqCond(ColTime, mark.Time), rows);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i == 0 && rows[i].size() > 1) mark.Name = rows[i][1];
            if (rows[i].size() > 2) mark.Values.push_back(rows[i][2]);
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

std::vector<AnsiString> CSumMarkTable::MarkValues(const AnsiString& time) {
    std::vector<AnsiString> values;
    std::vector<std::vector<AnsiString>> rows;
    SelectRows(ColValue, SideTable::EqCond(ColTime, time), rows);
    for (const auto& r : rows)
        if (!r.empty()) values.push_back(r[0]);
    return values;
}

bool CSumMarkTable::WriteMark(const AnsiString& time, const AnsiString& name, const AnsiString& column,
                              const std::vector<AnsiString>& values, bool overwrite) {
    if (!handle_) return false;
    if (!SideTable::CheckRights(source_, 0x01) || (overwrite && !SideTable::CheckRights(source_, 0x10)))
        return false;
    const AnsiString cond = SideTable::EqCond(ColTime, time);
    // Without overwrite this list stays empty, so time must be a free id: after a failed insert
    // TakeBack would count every row under it as new.
    const std::vector<AnsiString> old =
        overwrite ? SideTable::RecIds(handle_.get(), table_, cond) : std::vector<AnsiString>();
    TStringList row;
    for (const AnsiString& value : values) {
        row.Clear();
        row.Add(time);
        row.Add(name);
        row.Add(column);
        row.Add(value);
        if (handle_->Insert(kMarkColumns, table_, &row)) continue;
        // Take back what this write put in; the old rows were never touched.
        SideTable::TakeBack(handle_.get(), table_, cond, old);
        QvMessageBox("マーク表に記録できません。", "エラー", MB_OK);
        return false;
    }
    // Reached only when every insert succeeded. An overwrite with no values inserts nothing and
    // just removes the old rows.
    if (!SideTable::DeleteIds(handle_.get(), table_, old)) {
        SideTable::TakeBack(handle_.get(), table_, cond, old);
        QvMessageBox("マーク表に記録できません。", "エラー", MB_OK);
        return false;
    }
    return true;
}

bool CSumMarkTable::DeleteMark(const AnsiString& time) {
    if (!handle_ || !SideTable::CheckRights(source_, 0x10)) return false;
    return handle_->Delete(table_, SideTable::EqCond(ColTime, time));
}

std::vector<AnsiString> CSumMarkTable::ValuesToMark(CStringsList* rows, int firstView, int mode,
                                                    const std::function<bool(int)>& selected, int selectedCount) {
    std::vector<AnsiString> values;
    if (!rows) return values;
    // Bounds both the reads from rows and the indexes passed to selected.
    const int n = std::min(rows->Count(), selectedCount);
    for (int i = 0; i < n;) {
        const AnsiString value = MarkRowCell(rows->Get(i), firstView);
        bool any = false;
        int j = i;
        // The first comparison is row i with itself, so j moves on by at least one and the outer
        // loop ends. Once a selected row is found, selected is not called again for that run.
        for (; j < n && MarkRowCell(rows->Get(j), firstView) == value; ++j) any = any || selected(j);
        // For the cells A, A, B with only the second row selected, mode 0 gives A, mode 1 gives A
        // and B, and mode 2 gives B. Runs count, not distinct values: A, B, A in mode 1 gives A
        // twice.
        if (mode == 1 || (mode == 0 && any) || (mode == 2 && !any)) values.push_back(value);
        i = j;
    }
    return values;
}

std::vector<int> CSumMarkTable::MatchRows(CStringsList* rows, int firstView, const std::vector<AnsiString>& values) {
    std::vector<int> hits;
    if (!rows) return hits;
    // Values lead, so the indexes need not ascend: values B, A on rows A, B give 1, 0. Unlike in
    // ValuesToMark, a null row matches nothing here, not even an empty value.
    for (const AnsiString& value : values)
        for (int r = 0; r < rows->Count(); ++r)
            if (rows->Get(r) && MarkRowCell(rows->Get(r), firstView) == value) hits.push_back(r);
    return hits;
}
