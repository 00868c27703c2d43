// The relation check's worker.
#include "folders/workers/KensaTh.h"

#include <memory>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/handle/DbHandle.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/List.h"
#include "rtl/Tick.h"
#include "script/QvStrMacro.h"

namespace {

// Exact text comparison, entry by entry: 1 and 1.0 count as two values, and each gets its own
// look-up.
bool Contains(const TStringList& list, const AnsiString& value) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i) == value) return true;
    return false;
}

// The column part of a relation entry (bare, or table.column).
AnsiString ColumnPart(const AnsiString& entry) {
    // ColumnName answers an empty text for an entry without a table part, which is then the column
    // name itself: T.COL and COL both give COL.
    const AnsiString column = CCapInfo::ColumnName(entry);
    return column.IsEmpty() ? entry : column;
}

}  // namespace

// The wait belongs in this destructor: Check uses the members declared here, which are gone by the
// time the base destructor runs.
TKensaTh::~TKensaTh() {
    Terminate();
    WaitFor();
}

// Call before the worker starts: Check reads these fields without a lock, and the objects behind
// the pointers must outlive the run.
void TKensaTh::SetParam(CRuleFolderTbl* tableFolder, CStringsList* failing, CCapInfoList* caps, int relIndex) {
    tableFolder_ = tableFolder;
    failing_ = failing;
    caps_ = caps;
    relIndex_ = relIndex;
}

void TKensaTh::Execute() {
    ThreadQuietScope quiet;  // this thread's errors only
    Check();
}

void TKensaTh::CallShowCount() {
    if (!ShowCount) return;
    // Both counts are copied on the worker's side, so the display gets the figures of this moment.
    const int inspected = InspectedCount, failed = FailedCount;
    Synchronize([this, inspected, failed] { ShowCount(inspected, failed); });
}

bool TKensaTh::MakeCapInfoList(CRuleFolderTbl* table, int relIndex, CCapInfoList* caps) {
    if (!table || !caps || !table->DbHandle) return false;
    caps->ClearItems();
    TStringList names, types;
    table->DbHandle->GetCols3(table->TableName, &names, &types, nullptr);
    // An index outside the relation list leaves this name empty; the captions are still built, in
    // table order.
    const AnsiString own =
        relIndex >= 0 && relIndex < table->RelPairs.Count() ? ColumnPart(table->RelPairs.Strings(relIndex)) : AnsiString();
    int ownAt = -1;
    for (int i = 0; i < names.Count(); ++i) {
        auto* cap = new CCapInfo;
        // A column without a reported type gets an empty one and so ends as text.
        const AnsiString type = i < types.Count() ? types.Strings(i) : AnsiString();
        cap->Name = names.Strings(i);
        cap->DbName = table->TableName + "." + names.Strings(i);
        cap->Type = type == "int" ? CCapInfo::TypeInteger : type == "real" ? CCapInfo::TypeReal : CCapInfo::TypeText;
        cap->SrcType = CCapInfo::TypeNumber(type);
        cap->Visible = true;
        cap->Editable = false;
        // Searched from the second column on: the first is the record id.
        if (i >= 1 && ownAt < 0 && names.Strings(i) == own) {
            cap->Editable = true;
            // The position is only noted here and the move waits until the loop is done, so the
            // captions keep the table's order while they are added.
            ownAt = caps->Count();
        }
        caps->Add(cap);
    }
    // With the columns ID, A, B and the relation on B, ownAt is 2 and the result is B, ID, A.
    if (ownAt > 0) caps->Move(ownAt, 0);
    return true;
}

bool TKensaTh::LookupCond(const AnsiString& column, int valueType, const AnsiString& value, AnsiString& cond) {
    if (valueType == CCapInfo::TypeInteger || valueType == CCapInfo::TypeReal) {
        // The value goes into the condition unquoted, so only text that passes as a number may get
        // that far; on false, cond is left untouched.
        if (!TQvStrMacro::IsNumber(value)) return false;
        cond = CFormat("%s = %s", column.c_str(), value.c_str());
        return true;
    }
    cond = CFormat("%s = %s", column.c_str(), TQvStrMacro::CondStr(value).c_str());
    return true;
}

void TKensaTh::Check() {
    if (!tableFolder_ || !failing_ || !caps_ || relIndex_ < 0 || !tableFolder_->DbHandle) return;
    // A relation takes two neighbouring entries, the own column at relIndex_ and its partner right
    // after it.
    if (relIndex_ + 1 >= tableFolder_->RelPairs.Count()) return;
    const AnsiString own = ColumnPart(tableFolder_->RelPairs.Strings(relIndex_));
    AnsiString cols;
    int g = -1;
    for (int i = 0; i < caps_->Count(); ++i) {
        const CCapInfo* cap = caps_->Get(i);
        // The columns are requested in caption order, so g is both the caption's index and the
        // field's index in each row read, and a kept row lines up with the captions.
        cols += (i ? "," : "") + cap->DbName;
        if (g < 0 && CCapInfo::ColumnName(cap->DbName) == own) g = i;
    }
    // Without a caption for the relation's column there is nothing to compare, and the counts stay
    // as they were.
    if (g < 0) return;
    const int ownType = caps_->Get(g)->Type;
    const AnsiString related = tableFolder_->RelPairs.Strings(relIndex_ + 1);
    const AnsiString relatedTable = CCapInfo::TableName(related);
    TList folders;
    tableFolder_->GetTableFolderList(&folders);
    CRuleFolderTbl* relatedFolder = nullptr;
    // Searched from the end, so the last folder on the related table wins. The list holds untyped
    // pointers; the dynamic_cast passes over folders of other kinds.
    for (int i = folders.Count() - 1; i >= 0 && !relatedFolder; --i) {
        auto* folder = dynamic_cast<CRuleFolderTbl*>(static_cast<CRuleFolder*>(folders.Items(i)));
        if (folder && folder != tableFolder_ && folder->TableName == relatedTable) relatedFolder = folder;
    }
    if (!relatedFolder || !relatedFolder->DbHandle) return;

    // Readers of their own, so that the folders' handles stay free for the windows.
    std::unique_ptr<CDbHandle> reader(tableFolder_->DbHandle->Clone());
    std::unique_ptr<CDbHandle> lookup(relatedFolder->DbHandle->Clone());
    if (!reader || !lookup) return;
    InspectedCount = 0;
    FailedCount = 0;
    reader->ListStart(AnsiString(), cols);
    TStringList found, missing;
    uint32_t shown = TickCount32();
    // Keeps a copy, because the same row object is filled again by the next read.
    const auto fail = [this](TStringList& row) {
        ++FailedCount;
        auto* kept = new TStringList;
        *kept = row;
        failing_->Add(kept);
    };
    TStringList row, partner;
    while (!Terminated()) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0xEB
        // it gives 251.
        if (TickCount32() - shown >= ShowCountMs) {
            shown = TickCount32();
            CallShowCount();
        }
        const int got = reader->ListNextNB(&row);
        if (got < 0) break;
        // No row is ready yet; going round again keeps the stop request and the count display
        // served while waiting.
        if (got == 0) continue;
        ++InspectedCount;
        // A row too short to hold the column is checked as an empty value.
        const AnsiString value = g < row.Count() ? row.Strings(g) : AnsiString();
        if (Contains(found, value)) continue;
        // The cache spares the look-up, not the report: three rows with the same missing value
        // make one look-up but three failing rows.
        if (Contains(missing, value)) {
            fail(row);
            continue;
        }
        AnsiString cond;
        bool has = false;
        // When no condition can be built, has stays false and the row fails without a query.
        if (LookupCond(related, ownType, value, cond)) {
            ++LookupCount;
            lookup->ListStart(cond, related);
            int r;
            // 0 means not ready yet, so the loop asks again; the first row found settles the
            // question and the rest are not read.
            while ((r = lookup->ListNextNB(&partner)) == 0 && !Terminated()) {
            }
            has = r > 0;
            lookup->ListEnd();
        }
        if (has) {
            found.Add(value);
        } else {
            missing.Add(value);
            fail(row);
        }
    }
    reader->ListEnd();
    // Shows the final figures, which the interval in the loop may have held back; a check shorter
    // than ShowCountMs is shown only here.
    CallShowCount();
}
