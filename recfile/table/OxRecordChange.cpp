// COxRecord: replacing, changing and deleting records by id. Each runs as one change under the file lock:
// the old body is read, the new index entries written, the body rewritten and the old entries removed;
// a failure takes the change back. Record-id texts are "%lu" for this file and "%d_%lu" for further file
// %d of a multi-file table.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"

namespace {

// Reads an unsigned decimal of up to 32 bits filling [p, end) wholly.
bool ParseUnsigned(const char* p, const char* end, unsigned long& out) {
    if (p == end) return false;
    unsigned long long v = 0;
    for (; p < end; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        v = v * 10 + static_cast<unsigned>(*p - '0');
        if (v > 0xFFFFFFFFull) return false;
    }
    out = static_cast<unsigned long>(v);
    return true;
}

}  // namespace

bool COxRecord::ParseRecordId(const AnsiString& text, int& fileNo, uint32_t& id) {
    const char* s = text.c_str();
    const char* end = s + text.Length();
    const char* bar = s;
    while (bar < end && *bar != '_') ++bar;
    unsigned long v = 0, f = 0;
    if (bar == end) {
        if (!ParseUnsigned(s, end, v)) return false;
        fileNo = -1;
    } else {
        if (!ParseUnsigned(s, bar, f) || f > 0x7FFFFFFF || !ParseUnsigned(bar + 1, end, v)) return false;
        fileNo = static_cast<int>(f);
    }
    id = static_cast<uint32_t>(v);
    return true;
}

bool COxRecord::RecordIdOf(const COxrValue& value, int& fileNo, uint32_t& id) {
    // A record id as a fetch gives it, a plain number of this file, is taken as it is: its text read back
    // would give the same id.
    if (value.GetType() == OxrTypeUnsigned && !value.HasDispText() && !value.IsNaN()) {
        fileNo = -1;
        id = value.GetUnsigned();
        return true;
    }
    return ParseRecordId(value.ToDisp(), fileNo, id);
}

bool COxRecord::ReadValues(uint32_t id, COxrValueList& values, std::vector<unsigned char>* raw,
                           std::vector<int>* leftAt) {
    if (!file_ || !columns_) return false;
    unsigned char key[4];
    oxrbe::Put32(key, id);
    // The body is read through the file's run: the one a fetch read just before (a look-up followed by its
    // change) is taken from there while the file has not changed since, rather than looked up again, and a
    // plain body's values are read from the run's record where it lies.
    const unsigned char* rec = nullptr;
    int len = 0;
    if (file_->RunEql(oxr::kIdxBody, key, rec, len) <= 0) return false;
    if (raw) raw->assign(rec, rec + len);
    return BodyValues(rec, len, values, leftAt);
}

int COxRecord::Conv2Avlist(COxrValueList& out, const TStringList& texts) {
    if (Open() < 0 || !columns_) return 0;
    out.ClearObj();
    for (int i = 0; i < columns_->Count(); ++i) {
        int type = columns_->Get(i)->Type;
        COxrValue* v = new COxrValue(type);
        if (i < texts.Count()) v->FromDisp(type, texts[i]);
        out.Add(v);
    }
    return columns_->Count();
}

bool COxRecord::ReplaceData(COxrValueList& values) { return ReplaceDataSp(values, nullptr); }

bool COxRecord::ReplaceData(const TStringList& texts) {
    COxrValueList values;
    if (Conv2Avlist(values, texts) == 0) return false;
    return ReplaceData(values);
}

bool COxRecord::ReplaceDataSp(COxrValueList& values, COxrValueList* old) {
    int opened = Open();
    if (opened < 0) return false;
    SetFlagMultiFile(true);
    SetFlagNoThread(true);
    bool ok = false;
    int fileNo = -1;
    uint32_t id = 0;
    if (values.Count() > 0 && RecordIdOf(*values.Get(0), fileNo, id)) {
        if (fileNo < 0) {
            file_->UpdBgn();
            ok = ReplaceDataSp_b(id, values, old);
            if (!file_->UpdEnd() && ok) {
                PrintErr("%s%s", "レコードの書き込みができません。", WhereText().c_str());
                ok = false;
            }
        } else if (fileNo < subFiles_.Count() && SubTable(fileNo)) {
            COxRecord* sub = SubTable(fileNo);
            const std::vector<int>& map = sub->ColumnMap();
            COxrValueList mapped;
            COxrValueList* target = &values;
            if (!map.empty() && sub->columns_) {
                // The further file's own column order: mapped values, empty values where nothing maps.
                for (int k = 0; k < sub->columns_->Count(); ++k) mapped.Add(new COxrValue(sub->columns_->Get(k)->Type));
                for (int j = 0; j < static_cast<int>(map.size()) && j < values.Count(); ++j) {
                    int k = map[static_cast<size_t>(j)];
                    if (k < 0 || k >= mapped.Count()) continue;
                    delete mapped.Get(k);
                    mapped.SetItem(k, values.Get(j)->Clone());
                }
                target = &mapped;
            }
            sub->file_->UpdBgn();
            ok = sub->ReplaceDataSp_b(id, *target, old);
            if (!sub->file_->UpdEnd() && ok) {
                PrintErr("%s%s", "レコードの書き込みができません。", WhereText().c_str());
                ok = false;
            }
        }
    }
    if (opened == 0) Close();
    return ok;
}

bool COxRecord::RewriteRecord(uint32_t id, COxrValueList* old,
                              const std::function<COxrValueList&(COxrValueList& previous)>& newValues,
                              bool previousWanted) {
    if (!BeginChange()) {
        PrintErr("%s", "ロックができません。");
        return false;
    }
    // Without a caller's list the old values go into the one kept from the change before, filled in place
    // (no value made anew per change); a change made from inside another takes a list of its own.
    COxrValueList temp;
    const bool keptFree = !old && !rewriteOldBusy_;
    COxrValueList& previous = old ? *old : keptFree ? rewriteOld_ : temp;
    if (keptFree) rewriteOldBusy_ = true;
    // Values no one reads but the comparison are left in the body where the comparison can take their
    // stored bytes (not with pairs, whose keys are made from the old values).
    const bool leave = keptFree && !previousWanted && !HasPairIndex();
    bool ok = ReadValues(id, previous, &heldBody_, leave ? &heldFormsAt_ : nullptr);
    if (leave) heldFormsOf_ = &previous;
    AnsiString error;
    if (ok) {
        heldBodyId_ = id;
        heldBodyValid_ = true;
        ok = CmpWriteRec(id, newValues(previous), previous, error);
        heldBodyValid_ = false;
    }
    if (leave) heldFormsOf_ = nullptr;
    if (keptFree) rewriteOldBusy_ = false;
    if (!EndChange(ok) && ok) {
        error = "レコードの書き込みができません。";
        ok = false;
    }
    if (!ok && !error.IsEmpty()) PrintErr("%s", error.c_str());
    return ok;
}

bool COxRecord::ReplaceDataSp_b(uint32_t id, COxrValueList& values, COxrValueList* old) {
    return RewriteRecord(id, old, [&](COxrValueList&) -> COxrValueList& { return values; }, old != nullptr);
}

bool COxRecord::ChgRecById(const AnsiString& id, int column, const AnsiString& value) {
    return ChgRecByIdSp(id, column, value, nullptr);
}

bool COxRecord::ChgRecByIdSp(const AnsiString& idText, int column, const AnsiString& value, COxrValueList* old) {
    int fileNo = -1;
    uint32_t id = 0;
    // A file-numbered id is not resolved here.
    if (!file_ || !columns_ || !ParseRecordId(idText, fileNo, id) || fileNo >= 0) return false;
    if (column < 1 || column >= columns_->Count()) return false;
    std::unique_ptr<COxrValueList> changed;
    return RewriteRecord(id, old, [&](COxrValueList& previous) -> COxrValueList& {
        changed.reset(previous.Clone());
        changed->Get(column)->FromDisp(columns_->Get(column)->Type, value);
        return *changed;
    });
}

bool COxRecord::DelRecByIdSp(uint32_t id, COxrValueList* old) {
    if (!file_ || !columns_) {
        PrintErr("%s", "ロックができません。");
        return false;
    }
    if (!BeginChange()) {
        PrintErr("%s", "ロックができません。");
        return false;
    }
    COxrValueList temp;
    COxrValueList& values = old ? *old : temp;
    if (!ReadValues(id, values)) {
        EndChange(false);
        return false;
    }
    int failures = 0;
    for (int i = 1; i < columns_->Count(); ++i) {
        COxrColInfo& column = *columns_->Get(i);
        if (column.Flags & oxr::kFlagNoIndex) column.PairBuf.Clear();
        else if (!DeleteIndex(column, values.Get(i), id, i)) ++failures;
    }
    DeletePairIndex(id);
    unsigned char key[4];
    oxrbe::Put32(key, id);
    // The record goes with every entry, or the change is taken back whole: an entry that could not be
    // removed (an entry already missing counts as removed) keeps the record.
    bool removed = failures == 0 && DeleteBody(key);
    return EndChange(removed);
}

bool COxRecord::DelRecById(const AnsiString& idText) {
    int fileNo = -1;
    uint32_t id = 0;
    if (!ParseRecordId(idText, fileNo, id)) return false;
    if (fileNo < 0) return DelRecByIdSp(id, nullptr);
    if (fileNo >= subFiles_.Count() || !SubTable(fileNo)) return false;
    return SubTable(fileNo)->DelRecByIdSp(id, nullptr);
}

bool COxRecord::DelRecById(const UnicodeString& idText) { return DelRecById(Utf16ToCp932(idText)); }

bool COxRecord::DelRec() {
    std::vector<uint32_t> ids;
    COxrValueList values;
    while (GetRec(values)) {
        if (values.Count() > 0 && values.Get(0)) ids.push_back(values.Get(0)->GetUnsigned());
    }
    // A walk that ended in a read failure is no list of what to delete.
    if (FetchFailed()) return false;
    bool any = false;
    for (uint32_t id : ids)
        if (DelRecByIdSp(id, nullptr)) any = true;
    return any;
}
