// COxRecord: index maintenance of a changed record. New index entries are written first, then the body is
// rewritten and the pair keys brought up to date; only when all of that succeeded are the entries of the
// old values removed. A failure takes back everything the change wrote, the old body included.
#include <cstdint>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CFormat.h"

bool COxRecord::CmpWriteRec(uint32_t recId, COxrValueList& nw, COxrValueList& old, AnsiString& error) {
    error = AnsiString();
    if (!file_ || !columns_) {
        error = "ロックができません。";
        return false;
    }
    if (!BeginChange()) {
        error = "ロックができません。";
        return false;
    }
    const int count = columns_->Count();
    // Lists shorter than the column list count as holding empty values for the rest.
    while (nw.Count() < count) nw.Add(new COxrValue(columns_->Get(nw.Count())->Type));
    while (old.Count() < count) old.Add(new COxrValue(columns_->Get(old.Count())->Type));

    // The columns whose old index entries go once the change is written; up to 64 columns without a heap
    // allocation.
    uint64_t markedBits = 0;
    std::vector<bool> markedMore(count > 64 ? static_cast<size_t>(count) : 0, false);
    const auto mark = [&](int i) {
        if (count > 64) markedMore[static_cast<size_t>(i)] = true;
        else markedBits |= uint64_t{1} << i;
    };
    const auto marked = [&](int i) {
        return count > 64 ? static_cast<bool>(markedMore[static_cast<size_t>(i)]) : ((markedBits >> i) & 1) != 0;
    };
    // Old values RewriteRecord left in the plain body it holds: compared on their stored bytes, read only
    // where those cannot tell.
    const bool formsHeld = heldFormsOf_ == &old && heldBodyValid_ && heldBodyId_ == recId &&
                           heldFormsAt_.size() == static_cast<size_t>(count);
    bool changed = false, ok = true;
    for (int i = 1; i < count && ok; ++i) {
        COxrColInfo& column = *columns_->Get(i);
        COxrValue& value = *nw.Get(i);
        if (column.Flags & oxr::kFlagDefMask) CheckDefValue(value, i, true);
        const int formAt = formsHeld ? heldFormsAt_[static_cast<size_t>(i)] : -1;
        int stored = -1;
        if (formAt >= 0) {
            stored = StoredFormCompare(value, column.Type, heldPlain_.data() + formAt);
            if (stored < 0) old.Get(i)->FromMem(heldPlain_.data() + formAt);
        }
        const bool differs = stored >= 0 ? stored == 0 : value.Compare(*old.Get(i)) != 0;
        if (differs) changed = true;
        // A column without an index has no entries to write or remove and lends no patterns to pairs: a
        // value that differs changes the body alone, with no comparison of index forms.
        if (differs && (column.Flags & oxr::kFlagNoIndex) && column.Type != OxrTypeKeyword) {
            column.PairBuf.Clear();
            continue;
        }
        // The same bytes as stored: the same index form, nothing to write.
        if (stored > 0) continue;
        uniqueRefused_ = false;
        int r = CmpWriteIndex(column, value, *old.Get(i), recId, i);
        if (r < 0) {
            if ((column.Flags & oxr::kFlagUnique) && uniqueRefused_)
                error = CFormat("項目'%s'の内容'%s'が重複しています。", column.Name.c_str(), value.ToDisp().c_str());
            else
                error = "インデックスの書き込みができません。";
            ok = false;
            break;
        }
        if (r > 0) {
            changed = true;
            mark(i);
        }
    }
    if (ok && changed) {
        // The body is built from column 1 on: the record id at 0 is not one of its values.
        ok = RewriteBody(recId, nw, 1);
        if (!ok) error = "レコードの書き込みができません。";
    }
    if (ok && CmpUpdPairIndex(recId, nw, old) < 0) {
        error = "連結インデックスの書き込みができません。";
        ok = false;
    }
    if (ok)
        for (int i = count - 1; i >= 1; --i)
            if (marked(i)) CmpDeleteIndex(*columns_->Get(i), *old.Get(i), *nw.Get(i), recId, i);
    if (!EndChange(ok) && ok) {
        error = "レコードの書き込みができません。";
        ok = false;
    }
    return ok;
}
