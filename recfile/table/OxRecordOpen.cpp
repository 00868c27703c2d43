// COxRecord: creating, opening, closing and deleting the table file.
#include <unistd.h>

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
#include "rtl/FileSystem.h"
#include "rtl/Files.h"

int COxRecord::Open() { return Open_a(true); }

AnsiString COxRecord::WhereText() const {
    AnsiString where = "\r\n";
    if (!tableName_.IsEmpty()) where += "テーブル：" + tableName_ + "  ";
    return where + "ファイル：" + fileName_;
}

int COxRecord::Open_a(bool report) {
    if (file_) return 1;
    // A table made in memory inside a batch is written now, whole, and opened.
    if (creating_) return CreatePending() ? 0 : -1;
    userId_ = groupId_ = accMode_ = acTableId_ = AnsiString();
    openRefusal_ = OpenRefusal::None;
    auto file = std::make_unique<COrvex>();
    if (fileName_.IsEmpty() || !file->Open(fileName_.c_str())) {
        openRefusal_ = OpenRefusal::Unopened;
        // The system's reason when the file itself failed (missing, no right, a FIFO or device).
        const int err = (ERflg & OX_FLAG_FILE) ? OXerr : 0;
        if (report)
            PrintErr("ファイルがオープンできません%s。%s", err ? ("（" + FileErrorText(err) + "）").c_str() : "",
                     WhereText().c_str());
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
    // A table still being made in memory is written, whole, before it closes.
    if (creating_ && !CreatePending()) PrintErr("%s%s", "ファイルがオープンできません。", WhereText().c_str());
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
    // The file is made whole under a passing name beside its own, as one change (one flush), and only
    // then takes its name: a crash while it is made leaves no table (at most the passing file, which no
    // one opens), never a file without its header records or with part of its columns.
    AnsiString building;
    building.sprintf("%s.%d.new", fileName_.c_str(), static_cast<int>(getpid()));
    COrvex::Unlink(building.c_str());
    std::vector<int16_t> idx = oxr::EngineIndexList(version_);
    COrvex file;
    if (!file.CreateMI(building.c_str(), OxKeySize, OxDatSize, idx.data())) {
        PrintErr("ORVEXファイルが作成できません。");
        COrvex::Unlink(building.c_str());
        return false;
    }
    if (!file.Open(building.c_str())) {
        PrintErr("ORVEXファイルがオープンできません。");
        COrvex::Unlink(building.c_str());
        return false;
    }
    // The column list: the one built in memory while the table was being made, else __REC__ID__ alone.
    COxrColInfoList recIdOnly;
    COxrColInfoList* columns = creating_ && columns_ ? columns_.get() : &recIdOnly;
    if (columns == &recIdOnly) {
        COxrColInfo* recId = recIdOnly.CreateItem();
        recId->Name = oxr::kRecIdColumn;
        recId->KeyLen = oxr::kRecIdLen;
        recId->Type = OxrTypeUnsigned;
        recId->IdxNo = oxr::kIdxBody;
    }
    COxrTableInfo info;
    info.ColCount = static_cast<uint32_t>(columns->Count());
    info.Version = version_;
    info.RecUniv = static_cast<uint32_t>(OxrRecUniv);
    info.RecUnivOpt = static_cast<uint32_t>(OxrRecUnivOpt);
    const char* failure = nullptr;
    file.UpdBgn();
    if (!info.Write(file)) failure = "テーブル情報の書きこみができません。";
    else if (!columns->Write(file, 0)) failure = "カラム情報の書き込みができません。";
    if (!file.UpdEnd() && !failure) failure = "テーブル情報の書きこみができません。";
    file.Close();
    // Another process may have made the table meanwhile: it is kept, not replaced.
    if (!failure && FileExists(fileName_)) failure = "ORVEXファイルが作成できません。";
    if (!failure && (COrvex::Rename(building.c_str(), fileName_.c_str()) != 0 ||
                     !FileSystem::Default().SyncDirectory(fileName_)))
        failure = "ORVEXファイルが作成できません。";
    if (failure) {
        PrintErr("%s", failure);
        COrvex::Unlink(building.c_str());
        return false;
    }
    return true;
}

bool COxRecord::CreatePending() {
    if (!creating_) return true;
    const bool made = Create();
    creating_ = false;
    columns_.reset();
    if (!made || Open_a(true) < 0) return false;
    // The batch the table was made in goes on over the file.
    if (batchDepth_ > 0) file_->UpdBgn();
    return true;
}

bool COxRecord::CreateOpen() {
    if (!FileExists(fileName_) && !Create()) return false;
    return Open() >= 0;
}

bool COxRecord::DeleteFile() { return !fileName_.IsEmpty() && ::DeleteFile(fileName_); }
