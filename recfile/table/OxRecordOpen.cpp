// COxRecord: creating, opening, closing and deleting the table file.
#include <memory>

#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxErrors.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "recfile/table/OxrTableInfo.h"
#include "rtl/ErrorReport.h"
#include "recfile/engine/Tunables.h"
#include "rtl/Files.h"

int COxRecord::Open() { return Open_a(true); }

AnsiString COxRecord::WhereText() const {
    AnsiString where = "\r\n";
    if (!tableName_.IsEmpty()) where += "テーブル：" + tableName_ + "  ";
    return where + "ファイル：" + fileName_;
}

int COxRecord::Open_a(bool report) {
    if (file_) return 1;
    userId_ = groupId_ = accMode_ = acTableId_ = AnsiString();
    openRefusal_ = OpenRefusal::None;
    auto file = std::make_unique<COrvex>();
    if (fileName_.IsEmpty() || !file->Open(fileName_.c_str())) {
        openRefusal_ = OpenRefusal::Unopened;
        if (report) PrintErr("%s%s", "ファイルがオープンできません。", WhereText().c_str());
        return -1;
    }
    auto refuse = [&](OpenRefusal why) {
        openRefusal_ = why;
        if (report)
            PrintErr("%s%s", why == OpenRefusal::NotTable ? "テーブルのファイルではないか、ファイルが壊れています。"
                                                           : "テーブルの情報が読めません。",
                     WhereText().c_str());
        return -1;
    };
    // Nothing is read by the table's rules before the file's indexes prove to be a table's: a key length
    // other than the layout's would make every later look-up overrun its key buffers.
    std::vector<int> keyLengths;
    for (int n = 1; n <= 24 && file->GetKeyLen(n) > 0; ++n) keyLengths.push_back(file->GetKeyLen(n));
    const int layout = oxr::LayoutOfIndexes(keyLengths);
    if (layout < 0) return refuse(OpenRefusal::NotTable);
    // A record that is missing is simply not there; one that cannot be read fails the open, so that no
    // counter, right or column is taken as absent when it is only unreadable.
    auto readable = [&](bool read) { return read || file->GetOXerr() == 0 || file->GetOXerr() == OXE_NOT_FOUND; };
    COxrTableInfo info;
    if (info.Read(*file)) {
        version_ = info.Version;
        recUniv_ = info.RecUniv;
        recUnivOpt_ = info.RecUnivOpt;
    } else {
        if (!readable(false)) return refuse(OpenRefusal::Unreadable);
        // No counter record: the older layout, and no body-scramble seed. The seed of a file this object
        // opened before must not stay, or it would garble this file's bodies.
        version_ = 0;
        recUniv_ = 0;
        recUnivOpt_ = 0;
    }
    if (oxr::IsV110(version_) != oxr::IsV110(layout)) return refuse(OpenRefusal::NotTable);
    contIdx_ = oxr::ContinuationIndex(version_);
    if (!readable(info.ReadUserId(*file, userId_)) || !readable(info.ReadGroupId(*file, groupId_)) ||
        !readable(info.ReadAccMode(*file, accMode_)) || !readable(info.ReadAcTableId(*file, acTableId_)))
        return refuse(OpenRefusal::Unreadable);
    auto columns = std::make_unique<COxrColInfoList>();
    if (!columns->Read(*file)) {
        const int code = file->GetOXerr();
        return refuse(code == 0 || code == OXE_NOT_FOUND ? OpenRefusal::NotTable : OpenRefusal::Unreadable);
    }
    if (columns->Get(0)->Name != oxr::kRecIdColumn) return refuse(OpenRefusal::NotTable);
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->Get(i)->Type < OxrTypeInt || columns->Get(i)->Type > OxrTypeKeyword)
            return refuse(OpenRefusal::NotTable);
    columns_ = std::move(columns);
    file_ = std::move(file);
    CountPairColumns();
    return 0;
}

int COxRecord::Close() {
    ClearThList();
    if (multiFile_)
        for (int i = 0; i < subFiles_.Count(); ++i)
            if (SubTable(i)) SubTable(i)->Close();
    if (!file_) return 1;
    condMod_.reset();  // the conditions refer to the column definitions freed here
    columns_.reset();
    // Closing ends an open batch: the counters kept in memory go into it first.
    WriteHeldCounters();
    batchDepth_ = 0;
    file_->Close();
    file_.reset();
    return 0;
}

std::vector<int16_t> COxRecord::GetOxIdxV110() { return oxr::EngineIndexList(oxr::kVersion); }

bool COxRecord::InitPairIndex() {
    if (!oxr::IsV110(version_) || file_) return false;
    const int16_t idx[] = {1, oxr::kPairKeyLen};
    COrvex file;
    return file.AddIdx(fileName_.c_str(), idx);
}

bool COxRecord::Create() {
    // Creating over an existing table would overwrite its header and lose every record.
    if (fileName_.IsEmpty() || FileExists(fileName_)) {
        PrintErr("ORVEXファイルが作成できません。");
        return false;
    }
    std::vector<int16_t> idx = oxr::EngineIndexList(version_);
    COrvex file;
    if (!file.CreateMI(fileName_.c_str(), OxKeySize, OxDatSize, idx.data())) {
        PrintErr("ORVEXファイルが作成できません。");
        COrvex::Unlink(fileName_.c_str());
        return false;
    }
    if (!file.Open(fileName_.c_str())) {
        PrintErr("ORVEXファイルがオープンできません。");
        COrvex::Unlink(fileName_.c_str());
        return false;
    }
    COxrTableInfo info;
    info.ColCount = 1;
    info.Version = version_;
    info.RecUniv = static_cast<uint32_t>(OxrRecUniv);
    info.RecUnivOpt = static_cast<uint32_t>(OxrRecUnivOpt);
    const char* failure = nullptr;
    if (!info.Write(file)) {
        failure = "テーブル情報の書きこみができません。";
    } else {
        COxrColInfoList columns;
        COxrColInfo* recId = columns.CreateItem();
        recId->Name = oxr::kRecIdColumn;
        recId->KeyLen = oxr::kRecIdLen;
        recId->Type = OxrTypeUnsigned;
        recId->IdxNo = oxr::kIdxBody;
        if (!columns.Write(file, 0)) failure = "カラム情報の書き込みができません。";
    }
    file.Close();
    if (failure) {
        // A half-made file would pass for a table at the next CreateOpen.
        PrintErr("%s", failure);
        COrvex::Unlink(fileName_.c_str());
        return false;
    }
    return true;
}

bool COxRecord::CreateOpen() {
    if (!FileExists(fileName_) && !Create()) return false;
    return Open() >= 0;
}

bool COxRecord::DeleteFile() { return !fileName_.IsEmpty() && ::DeleteFile(fileName_); }
