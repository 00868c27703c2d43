// COxRecord: setting and dropping the conditions of a table (the condition module of CondMod.h), with
// the forwarding to the further files of a table spread over several files; and the look-up by key that
// reads one value's records without conditions.
#include "recfile/table/OxRecord.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrEnumAbort.h"
#include "recfile/table/OxrLayout.h"

void COxRecord::ClearCond() {
    // The readers work on the module: they stop first.
    ClearThList();
    if (multiFile_) {
        for (int i = 0; i < subFiles_.Count(); ++i)
            if (SubTable(i)) SubTable(i)->ClearCond();
    }
    condMod_.reset();
}

void COxRecord::AddCond(const AnsiString& name, int code, const AnsiString& text) {
    if (multiFile_ && subFiles_.Count() > 0) {
        if (name == oxr::kRecIdColumn && code != oxr::OpAll) {
            // "%d_%lu" names record %lu of further file %d; a plain id names a record of the main file.
            int fileNo = -1;
            uint32_t id = 0;
            const bool further = ParseRecordId(text, fileNo, id) && fileNo >= 0;
            for (int i = 0; i < subFiles_.Count(); ++i) {
                COxRecord* sub = SubTable(i);
                if (!sub) continue;
                if (further && i == fileNo)
                    sub->AddCond(name, code, AnsiString(std::to_string(id)));
                else
                    sub->AddCond(name, oxr::OpRej, AnsiString());
            }
            if (further) code = oxr::OpRej;
        } else {
            for (int i = 0; i < subFiles_.Count(); ++i)
                if (SubTable(i)) SubTable(i)->AddCond(name, code, text);
        }
    }
    if (condMod_ && condMod_->IsStarted()) condMod_.reset();
    if (!condMod_) condMod_ = std::make_unique<CCondMod>(columns_.get(), version_);
    if (!columns_) return;
    int pos = columns_->GetIndex(name);
    if (pos < 0) return;
    condMod_->AddCond(pos, columns_->Get(pos), code, text);
}

bool COxRecord::RebindCond(const AnsiString& name, int code, const AnsiString& text) {
    if (!condMod_ || !columns_ || subFiles_.Count() > 0) return false;
    const int pos = columns_->GetIndex(name);
    if (pos < 0) return false;
    // The readers work on the module: they stop first, as for ClearCond.
    ClearThList();
    return condMod_->Rebind(pos, code, text);
}

void COxRecord::AddCondEnd() {
    if (multiFile_) {
        for (int i = 0; i < subFiles_.Count(); ++i)
            if (SubTable(i)) SubTable(i)->AddCondEnd();
    }
    if (condMod_ && condMod_->StreamCount() == 0) condMod_.reset();
}

bool COxRecord::BeginKeyLookUp(const AnsiString& name, const AnsiString& text) {
    if (!file_ || !columns_ || subFiles_.Count() > 0) return false;
    const int pos = columns_->GetIndex(name);
    if (pos < 0 || !keyLookUp_.Set(pos, columns_->Get(pos), version_, text)) return false;
    // Readers of an earlier fetch work on this file: they stop first, as for a change of the conditions.
    if (!threads_.empty() || consumer_.threaded) ClearThList();
    fetchFailed_ = false;
    bodyUnreadable_ = false;
    failureReported_ = false;
    return true;
}

int COxRecord::NextKeyLookUp(COxrValueList& values) {
    unsigned char id[4];
    for (;;) {
        const int r = file_ ? keyLookUp_.NextId(*file_, id) : 0;
        if (r > 0) {
            ++examined_;
            // An unreadable record is skipped; a file that cannot be read ends the look-up.
            if (ReadFetched(id, values)) {
                if (keyLookUp_.BodyCheck(values)) return 1;
                continue;
            }
            if (!fetchFailed_) continue;
        } else if (r < 0) {
            fetchFailed_ = true;
        }
        OxrCntGetRecSubNB += examined_;
        examined_ = 0;
        if (ReadFailed()) ReportFetchFailure();
        return -1;
    }
}
