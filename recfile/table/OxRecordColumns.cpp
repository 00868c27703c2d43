// COxRecord: adding columns, the key length and index rules of new columns, rewriting the column list.
#include <memory>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"

namespace {

bool IsKnownType(int type) { return type >= OxrTypeInt && type <= OxrTypeKeyword; }

}  // namespace

int COxRecord::GetKeyLength(int type, int width) {
    bool v110 = oxr::IsV110(version_);
    switch (type) {
        case OxrTypeInt:
        case OxrTypeUnsigned:
            return v110 ? 10 : 12;
        case OxrTypeReal:
            return v110 ? 12 : 14;
        default:
            break;
    }
    if (v110) {
        int len = file_ ? file_->GetKeyLen(oxr::kIdxDict) : -1;
        return len > 0 ? len : oxr::kDictKeyLen110;
    }
    if (width <= 0) return oxr::kOldStrKeyDefault;
    return 16 * ((width + 15) / 16) + 4;
}

int COxRecord::GetOxIndex(const COxrColInfo& column) const {
    switch (column.Type) {
        case OxrTypeInt:
            return oxr::kIdxInt;
        case OxrTypeUnsigned:
            return oxr::kIdxUnsigned;
        case OxrTypeReal:
            return oxr::kIdxReal;
        default:
            return oxr::IsV110(version_) ? oxr::kIdxDict : oxr::kIdxDict + (column.KeyLen - 5) / 16;
    }
}

void COxRecord::CountPairColumns() {
    pairCount_ = 0;
    if (!columns_) return;
    for (int i = 1; i < columns_->Count(); ++i)
        if (!columns_->Get(i)->Pairs.empty()) ++pairCount_;
}

bool COxRecord::WriteColumns() {
    if (!file_ || !columns_->Write(*file_, ColumnShift())) {
        PrintErr("カラム情報の書き込みができません。");
        return false;
    }
    return true;
}

bool COxRecord::AddColumn(const AnsiString& name, int type, int width) {
    if (name.IsEmpty()) {
        PrintErr("カラム名がありません。");
        return false;
    }
    // Inside a batch a table whose file is missing is made in memory: Create writes it whole later.
    if (!file_ && !creating_ && batchDepth_ > 0 && !fileName_.IsEmpty() && !FileExists(fileName_)) {
        columns_ = std::make_unique<COxrColInfoList>();
        COxrColInfo* recId = columns_->CreateItem();
        recId->Name = oxr::kRecIdColumn;
        recId->KeyLen = oxr::kRecIdLen;
        recId->Type = OxrTypeUnsigned;
        recId->IdxNo = oxr::kIdxBody;
        creating_ = true;
    }
    if (!creating_ && !CreateOpen()) return false;
    if (columns_->Get(name)) {
        PrintErr("カラム名が重複しています。");
        return false;
    }
    // A column must have a type the indexes know, and an older-layout string must fit its widest
    // dictionary index.
    if (!IsKnownType(type) || GetKeyLength(type, width) > (oxr::IsV110(version_) ? 256 : oxr::kOldStrKeyMax)) {
        PrintErr("カラムの型または幅が不正です。");
        return false;
    }
    COxrColInfo* column = columns_->CreateItem();
    column->Name = name;
    column->Type = type;
    column->KeyLen = GetKeyLength(type, width);
    column->IdxNo = GetOxIndex(*column);
    if (creating_) return true;
    // The column list and the column counter change together, as one change with one flush.
    file_->UpdBgn();
    const bool listed = WriteColumns();
    COxrTableInfo info;
    bool counted = listed && file_->Lock() && WriteHeldCounters() && info.Increment_a(*file_, 2);
    file_->Ulock();
    const bool written = file_->UpdEnd();
    if (!listed || !written) {
        // The file does not hold the column; keeping it in memory would make every later write fail.
        columns_->Delete(columns_->Count() - 1);
        if (listed) PrintErr("カラム情報の書き込みができません。");
        return false;
    }
    if (!counted) {
        PrintErr("テーブル情報を更新できません。");
        return false;
    }
    return true;
}

bool COxRecord::WriteColInfoList() {
    // A table made in memory is created with the list as it stands now.
    if (creating_) {
        if (Open() < 0) return false;
        CountPairColumns();
        return true;
    }
    if (Open() < 0) return false;
    file_->UpdBgn();
    bool ok = WriteColumns();
    if (!file_->UpdEnd() && ok) {
        PrintErr("カラム情報の書き込みができません。");
        ok = false;
    }
    CountPairColumns();
    return ok;
}
