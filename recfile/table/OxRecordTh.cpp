// TOxRecordTh: the reader thread of one file of a multi-file table (row and enumeration readers).
#include "recfile/table/OxRecordTh.h"

#include "recfile/values/OxrValue.h"
#include "rtl/CodePage.h"

TOxRecordTh::TOxRecordTh(COxRecord* table, COxRecord* base, int index, int fileNo, bool enumeration)
    : index_(index), fileNo_(fileNo), table_(table), base_(nullptr), enumeration_(enumeration) {
    SetOxrBase(base);
}

TOxRecordTh::~TOxRecordTh() {
    Stop();
    WaitFor();
}

void TOxRecordTh::SetOxrBase(COxRecord* base) { base_ = base; }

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
        // One row list for every row: the rows go over as images.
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
        int r = table_->GetEnumNB_th(this, *row_, texts_);
        if (r < 0) break;
        if (r == 1) DoGetEnum();
        else if (wanted_) HandOverEnum();
    }
    failed_ = table_->ReadFailed();
    if (!Terminated()) HandOverEnum();
}

void TOxRecordTh::DoGetEnum() {
    auto result = std::make_unique<COxrEnumResult>();
    base_->OfferEnum(texts_);
    result->Texts = texts_;
    texts_.Clear();
    result->First = result->Texts.Count() > 0 ? Cp932ToUtf16(result->Texts[0]) : UnicodeString();
    result->Row = std::move(row_);
    if (!enumBatch_) {
        enumBatch_ = std::make_unique<COxrEnumBatch>();
        enumBatch_->reserve(BatchCapacity);
    }
    enumBatch_->push_back(std::move(result));
    if (static_cast<int>(enumBatch_->size()) >= BatchCapacity || wanted_) HandOverEnum();
}

void TOxRecordTh::HandOverEnum() {
    wanted_ = false;
    if (enumBatch_ && !enumBatch_->empty() && OnGetEnum) OnGetEnum(CallbackData, this);
}

void TOxRecordTh::DoGetRecord() {
    if (!batch_) {
        batch_ = spareBatch_ ? std::move(spareBatch_) : std::make_unique<COxrBatch>();
        batch_->Images.clear();
        batch_->Rows = 0;
        batch_->Reader = index_;
    }
    // A further file whose columns differ gives its row in the main table's column order.
    const std::vector<int>& map = table_->ColumnMap();
    if (!map.empty()) COxRecord::MapRow(*row_, map, *base_->GetColInfoList());
    row_->AppendImage(batch_->Images);
    ++batch_->Rows;
    // A waiting consumer gets rows at once (from the first reader to have one), a busy one full batches.
    if (batch_->Rows >= BatchCapacity || base_->TakeConsumerIdle()) HandOver();
}

void TOxRecordTh::HandOver() {
    if (batch_ && batch_->Rows > 0 && OnGetRec) OnGetRec(CallbackData, this);
}
