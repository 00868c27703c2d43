// COxRecord: inserting records. An insert runs as one change under the file lock: the record id is issued
// (or a given id raises the counter), each value is parsed, given its default and indexed, the pair keys
// are written and the body is stored last, so a record exists exactly when its body does. A failing step
// takes back every entry the insert wrote.
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrIssuedIds.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrStatistics.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/CoarseTick.h"

extern "C" {
int st_InsertSp_ar[st_InsertSp_ar_n];
}

namespace {

// Adds the milliseconds since mark to counter k and moves the mark on.
void Lap(int k, uint32_t& mark) {
    uint32_t now = TickCount32Coarse();
    st_InsertSp_ar[k] += static_cast<int>(now - mark);
    mark = now;
}

// The message of a failed index write: a duplicate only when a unique value was refused, not when the
// file failed.
AnsiString IndexError(const COxrColInfo& column, const COxrValue& value, bool refused) {
    if ((column.Flags & oxr::kFlagUnique) && refused)
        return CFormat("項目 '%s' の内容 '%s' が重複しています。", column.Name.c_str(), value.ToDisp().c_str());
    return "インデックスの書き込みができません。";
}

}  // namespace

bool COxRecord::IncrementCounter(int kind, uint32_t& value) {
    if (!file_) return false;
    if (batchDepth_ == 0 || !file_->InBatch()) {
        COxrTableInfo info;
        if (!info.Increment_a(*file_, kind)) return false;
        value = kind == 0 ? info.MaxRecId : info.MaxStrId;
        return true;
    }
    if (!countersHeld_) {
        if (!heldCounters_.Read_a(*file_)) return false;
        countersHeld_ = true;
    }
    value = ++(kind == 0 ? heldCounters_.MaxRecId : heldCounters_.MaxStrId);
    return true;
}

void COxRecord::NoteIssued(uint32_t id) {
    if (!COxrIssuedIds::Collecting()) return;
    COxrIssuedIds::Issued(fileName_, id);
    if (batchDepth_ > 0 && file_ && file_->InBatch()) batchIssued_.push_back(id);
}

bool COxRecord::WriteHeldCounters() {
    if (!countersHeld_) return true;
    countersHeld_ = false;
    return file_ && heldCounters_.Write_a(*file_);
}

bool COxRecord::IssueRecordId(uint32_t given, uint32_t& id, bool& highest, AnsiString& error) {
    if (given == 0) {
        if (!IncrementCounter(0, id)) {
            error = "テーブル情報を更新できません。";
            return false;
        }
        highest = true;
        return true;
    }
    // A given id reads and writes the counter record itself: what is kept in memory goes first.
    COxrTableInfo info;
    if (!WriteHeldCounters() || !info.Read(*file_)) {
        error = "Cannot read table information.";
        return false;
    }
    id = given;
    // Only an id above every id issued may go through the ascending-key store.
    highest = info.MaxRecId < given;
    if (highest) {
        info.MaxRecId = given;
        if (!info.Write_a(*file_) || !info.Write_b(*file_)) {
            error = "Cannot write table information.";
            return false;
        }
    }
    return true;
}

bool COxRecord::InsertSp_a(const std::vector<int>& positions, const TStringList& texts, uint32_t* outId, uint32_t id) {
    if (!file_ && !CreateOpen()) return false;
    uint32_t mark = TickCount32Coarse(), start = mark;
    ++st_InsertSp_ar[7];
    AnsiString error;
    if (!BeginChange()) {
        ++st_InsertSp_ar[8];
        PrintErr("%s", "テーブル情報を更新できません。");
        return false;
    }
    uint32_t recId = 0;
    bool highest = false;
    bool ok = IssueRecordId(id, recId, highest, error);
    Lap(1, mark);

    // Columns 1..n-1. The values of the previous insert are filled again, with no allocation per value;
    // an insert reached from inside another (a default rule's) takes a list of its own.
    COxrValueList own;
    const bool reuse = !insertValuesBusy_;
    COxrValueList& values = reuse ? insertValues_ : own;
    insertValuesBusy_ = true;
    const int count = columns_->Count();
    if (reuse && values.Count() > count - 1) values.ClearObj();
    // The columns are timed as one lap: a clock read per column cost more than the columns' parsing.
    for (int i = 1; i < count && ok; ++i) {
        COxrColInfo& column = *columns_->Get(i);
        COxrValue* v = values.Get(i - 1);
        if (!v) {
            v = new COxrValue(column.Type);
            values.Add(v);
        }
        // A given text sets the whole value (type, bytes, shown text); a column left out starts empty.
        int pos = i < static_cast<int>(positions.size()) ? positions[static_cast<size_t>(i)] : -1;
        if (pos >= 0 && pos < texts.Count()) v->FromDisp(column.Type, texts[pos]);
        else *v = COxrValue(column.Type);
        if (column.Flags & oxr::kFlagDefMask) CheckDefValue(*v, i, false);
        // A column without an index has no entries and lends no pattern to pairs.
        if (column.Flags & oxr::kFlagNoIndex) {
            column.PairBuf.Clear();
            continue;
        }
        uniqueRefused_ = false;
        if (!WriteIndex(column, v, recId, i)) {
            error = IndexError(column, *v, uniqueRefused_);
            ok = false;
        }
    }
    // A failed column leaves later values of the last insert behind: the list holds this insert's only.
    if (!ok) values.ClearObj();
    Lap(4, mark);
    if (ok && WritePairIndex_b(recId, error) < 0) ok = false;
    Lap(5, mark);
    if (ok && !WriteBody2(values, recId, highest)) {
        error = "レコードの書き込みができません。";
        ok = false;
    }
    Lap(6, mark);
    if (reuse) insertValuesBusy_ = false;
    if (!EndChange(ok) && ok) {
        error = "レコードの書き込みができません。";
        ok = false;
    }
    st_InsertSp_ar[0] += static_cast<int>(TickCount32Coarse() - start);
    if (!ok) {
        ++st_InsertSp_ar[8];
        PrintErr("%s", error.c_str());
        return false;
    }
    NoteIssued(recId);
    if (outId) *outId = recId;
    return true;
}

bool COxRecord::InsertSp(const TStringList& names, const TStringList& texts, uint32_t* outId, uint32_t id) {
    if (!file_ && !CreateOpen()) return false;
    std::vector<int> positions(static_cast<size_t>(columns_->Count()), -1);
    for (int i = 0; i < columns_->Count(); ++i) {
        // The last name equal to the column's counts.
        for (int k = names.Count() - 1; k >= 0; --k)
            if (names[k] == columns_->Get(i)->Name) {
                positions[static_cast<size_t>(i)] = k;
                break;
            }
    }
    return InsertSp_a(positions, texts, outId, id);
}

bool COxRecord::Insert(const TStringList& names, const TStringList& texts) { return InsertSp(names, texts, nullptr, 0); }

bool COxRecord::InsertX(COxrValueList& values, uint32_t id) {
    if (!file_ || !columns_) return false;
    AnsiString error;
    if (!BeginChange()) {
        PrintErr("%s", "テーブル情報を更新できません。");
        return false;
    }
    uint32_t recId = 0;
    bool highest = false;
    bool ok = IssueRecordId(id, recId, highest, error);
    for (int i = 1; i < columns_->Count() && ok; ++i) {
        if (!WriteIndex(*columns_->Get(i), values.Get(i), recId, i)) {
            error = "インデックスの書き込みができません。";
            ok = false;
        }
    }
    if (ok && WritePairIndex_b(recId, error) < 0) ok = false;
    if (ok) {
        COxrValue* first = values.Count() > 0 ? static_cast<COxrValue*>(values.Extract(0)) : nullptr;
        ok = WriteBody2(values, recId, highest);
        if (first) values.Insert(0, first);
        if (!ok) error = "レコードの書き込みができません。";
    }
    if (!EndChange(ok) && ok) {
        error = "レコードの書き込みができません。";
        ok = false;
    }
    if (!ok) PrintErr("%s", error.c_str());
    else NoteIssued(recId);
    return ok;
}
