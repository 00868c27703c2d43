// COxRecord: creating, opening, closing and deleting the table file.
#include <memory>

#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "recfile/table/OxrTableInfo.h"
#include "rtl/ErrorReport.h"
#include "recfile/engine/Tunables.h"
#include "rtl/Files.h"

int COxRecord::Open() { return Open_a(true); }

int COxRecord::Open_a(bool report) {
    if (file_) return 1;
    userId_ = groupId_ = accMode_ = acTableId_ = AnsiString();
    auto file = std::make_unique<COrvex>();
    if (fileName_.IsEmpty() || !file->Open(fileName_.c_str())) {
        if (report) PrintErr("ファイルがオープンできません。");
        return -1;
    }
    COxrTableInfo info;
    if (info.Read(*file)) {
        version_ = info.Version;
        recUniv_ = info.RecUniv;
        recUnivOpt_ = info.RecUnivOpt;
    } else {
        // No counter record: the older layout, and no body-scramble seed. The seed of a file this object
        // opened before must not stay, or it would garble this file's bodies.
        version_ = 0;
        recUniv_ = 0;
        recUnivOpt_ = 0;
    }
    contIdx_ = oxr::ContinuationIndex(version_);
    info.ReadUserId(*file, userId_);
    info.ReadGroupId(*file, groupId_);
    info.ReadAccMode(*file, accMode_);
    info.ReadAcTableId(*file, acTableId_);
    columns_ = std::make_unique<COxrColInfoList>();
    columns_->Read(*file);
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
