// TOxRecordTh: the reader thread of one file of a multi-file table (row and enumeration readers).
#include "recfile/table/OxRecordTh.h"

#include "recfile/values/OxrValue.h"

TOxRecordTh::TOxRecordTh(COxRecord* table, COxRecord* base, int index, int fileNo, bool enumeration)
    : index_(index), fileNo_(fileNo), table_(table), base_(nullptr), enumeration_(enumeration) {
    SetOxrBase(base);
}

TOxRecordTh::~TOxRecordTh() {
    Stop();
    WaitFor();
}

void TOxRecordTh::SetOxrBase(COxRecord* base) {
    base_ = base;
    colMap_ = table_->ColumnMap().empty() ? nullptr : &table_->ColumnMap();
    noConversion_ = colMap_ == nullptr;
}

void TOxRecordTh::Stop() {
    Terminate();
    event_.SetEvent();
}

void TOxRecordTh::Execute() {
    if (enumeration_)
        EnumExecute();
    else
        RowExecute();
    if (OnExit) OnExit(CallbackData, this);
    if (OnTerminate) OnTerminate(CallbackData, this);
}

void TOxRecordTh::RowExecute() {
    for (;;) {
        // Checked before the wait too: a reader that paused itself after it was told to stop must not sleep.
        if (Terminated()) return;
        event_.WaitFor(INFINITE);
        if (Terminated()) return;
        if (!row_) row_ = std::make_unique<COxrValueList>();
        int r = table_->GetRecNB_th(this, *row_);
        if (r == 0) continue;
        if (r < 0) break;
        DoGetRecord();
    }
    failed_ = table_->ReadFailed();
    if (!Terminated()) HandOver();
}

void TOxRecordTh::EnumExecute() {
    for (;;) {
        // Checked before the wait too: a reader that paused itself after it was told to stop must not sleep.
        if (Terminated()) return;
        event_.WaitFor(INFINITE);
        if (Terminated()) return;
        if (!row_) row_ = std::make_unique<COxrValueList>();
        lastResult_ = table_->GetEnumNB_th(this, *row_, texts_);
        if (lastResult_ == 0) continue;
        if (lastResult_ < 0) break;
        // Wait until the main table has taken the result: it sets the event again.
        event_.ResetEvent();
        if (OnGetEnum) OnGetEnum(CallbackData, this);
    }
    failed_ = table_->ReadFailed();
}

void TOxRecordTh::DoGetRecord() {
    if (!noConversion_) COxRecord::MapRow(*row_, *colMap_, *base_->GetColInfoList());
    if (!batch_) {
        batch_ = std::make_unique<COxrBatch>();
        batch_->reserve(BatchCapacity);
    }
    batch_->push_back(std::move(row_));
    // An idle consumer gets rows at once, a busy one full batches.
    if (static_cast<int>(batch_->size()) >= BatchCapacity || base_->IsEmptyRec()) HandOver();
}

void TOxRecordTh::HandOver() {
    if (batch_ && !batch_->empty() && OnGetRec) OnGetRec(CallbackData, this);
}
