// COxRecord: whole-table copies. Rebuild writes every record into a new table file with the same columns,
// value rules and header texts (ids numbered anew from 1 in the order of the old ids, or kept with the id
// counter by RebuildKeepingIds); CopyAll appends every
// record to an existing table, matching columns by name and type. Both walk the bodies in id order inside
// one update batch and call the progress callback before each record.
#include <cstring>
#include <memory>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/values/OxrValue.h"

int COxRecord::ForEachBody(const std::function<bool(COxrValueList&)>& visit) {
    COxrBuffer body(file_->GetMaxLen());
    body.SetLength(file_->GetMaxLen());
    int len = 0;
    if (!file_->SetIdx(oxr::kIdxBody) || !file_->GainLstRec(len, body.Data())) return -1;
    int result = 0;
    unsigned record = 0;
    COxrValueList values;
    file_->UpdBgn();
    for (;;) {
        if (ProgressCallback && ProgressCallback(ProgressArgument, record) < 0) {
            result = -1;
            break;
        }
        ++record;
        unsigned char key[4];
        std::memcpy(key, body.Data(), 4);
        body.SetLength(len);
        // A body that cannot be read is skipped.
        if (ReadBodyExt(body) && MakeValueList(values, body, *columns_) && !visit(values)) {
            result = -1;
            break;
        }
        body.SetLength(file_->GetMaxLen());
        if (!file_->SetIdx(oxr::kIdxBody) || !file_->GainGrtRec(len, key, body.Data())) break;
    }
    file_->UpdEnd();
    return result < 0 ? -1 : static_cast<int>(record) - 1;
}

int COxRecord::Rebuild(const AnsiString& newName) { return RebuildInto(newName, false); }

int COxRecord::RebuildKeepingIds(const AnsiString& newName) { return RebuildInto(newName, true); }

int COxRecord::RebuildInto(const AnsiString& newName, bool keepIds) {
    int opened = Open();
    if (opened < 0) return -1;
    int result = -1;
    auto target = std::make_unique<COxRecord>();
    target->SetFileName(newName);
    bool made = target->Create();
    bool ready = made;
    for (int i = 1; ready && i < columns_->Count(); ++i) {
        const COxrColInfo& c = *columns_->Get(i);
        ready = target->AddColumn(c.Name, c.Type, c.KeyLen);
    }
    ready = ready && target->Open() >= 0;
    if (ready) {
        if (!userId_.IsEmpty() || !groupId_.IsEmpty()) ready = target->SetUserId(userId_, groupId_);
        if (ready && !acTableId_.IsEmpty()) ready = target->SetAcTableId(acTableId_);
        if (ready && !accMode_.IsEmpty()) ready = target->SetAccMode(accMode_);
    }
    if (ready) {
        COxrColInfoList& dst = *target->GetColInfoList();
        for (int i = 1; i < columns_->Count(); ++i) {
            const COxrColInfo& c = *columns_->Get(i);
            COxrColInfo* d = dst.Get(c.Name);
            if (!d) continue;
            d->Flags = c.Flags;
            d->DefText = c.DefText;
            d->SecondText = c.SecondText;
            d->Pairs = c.Pairs;
        }
        ready = target->WriteColInfoList();
    }
    if (ready) {
        // A record the new table does not take, or a batch it cannot write, fails the rebuild: the copy
        // would be swapped in for its source with records missing.
        target->UpdBgn();
        result = ForEachBody([&](COxrValueList& values) {
            return target->InsertX(values, keepIds && values.Count() > 0 ? values.Get(0)->GetUnsigned() : 0);
        });
        if (result >= 0 && keepIds && !target->KeepCounterOf(*file_)) result = -1;
        if (!target->UpdEnd()) result = -1;
    }
    target.reset();
    if (opened == 0) Close();
    if (result < 0 && made) COrvex::Unlink(newName.c_str());
    return result;
}

bool COxRecord::KeepCounterOf(COrvex& source) {
    COxrTableInfo mine, theirs;
    if (!theirs.Read_a(source) || !WriteHeldCounters() || !mine.Read_a(*file_)) return false;
    if (mine.MaxRecId >= theirs.MaxRecId) return true;
    mine.MaxRecId = theirs.MaxRecId;
    return mine.Write_a(*file_);
}

int COxRecord::CopyAll(const AnsiString& dest) {
    int opened = Open();
    if (opened < 0) return -1;
    COxRecord target;
    target.SetFileName(dest);
    if (target.Open_a(false) < 0) {
        if (opened == 0) Close();
        return -1;
    }
    COxrColInfoList& dst = *target.GetColInfoList();
    std::vector<int> map(static_cast<size_t>(dst.Count()), -1);
    COxrValueList row;
    row.Add(new COxrValue(OxrTypeUnsigned));
    for (int k = 1; k < dst.Count(); ++k) {
        const COxrColInfo& d = *dst.Get(k);
        int j = columns_->GetIndex(d.Name);
        if (j > 0 && columns_->Get(j)->Type == d.Type) map[static_cast<size_t>(k)] = j;
        row.Add(new COxrValue(d.Type));
    }
    int copied = 0;
    target.UpdBgn();
    int walked = ForEachBody([&](COxrValueList& values) {
        for (int k = 1; k < dst.Count(); ++k) {
            int j = map[static_cast<size_t>(k)];
            if (j >= 0 && j < values.Count()) *row.Get(k) = *values.Get(j);
        }
        if (target.InsertX(row)) ++copied;
        return true;
    });
    // A batch that cannot be written is taken back whole: nothing was copied.
    const bool written = target.UpdEnd();
    target.Close();
    if (opened == 0) Close();
    return walked < 0 || !written ? -1 : copied;
}
