// Taking back what one import run did to its table.
#include "io/ImportUndo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "query/remote/OxRecordNew.h"
#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrBodyCodec.h"
#include "recfile/table/OxrBuffer.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/table/OxrIssuedIds.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CFormat.h"

namespace {
// Record ids deleted in one call while taking back.
constexpr uint32_t kDeleteChunk = 10000;
// The room of a chunk of kept images (one image longer than that has a chunk of its own).
constexpr size_t kKeptChunkBytes = size_t{1} << 20;
}  // namespace

bool CImportUndo::CanTakeBack(AnsiString& error) {
    if (!files_->TableExists(table_)) return true;
    std::unique_ptr<COxRecord> rec(files_->Open(table_));
    COxrTableInfo info;
    if (!rec || !rec->GetOrvex() || !info.Read(*rec->GetOrvex())) {
        error = CFormat("表 %s の管理情報を読めないため、取込を取り消せません。", table_.c_str());
        return false;
    }
    if (rec->SubFiles().Count() > 0) {
        error = CFormat("表 %s は複数のファイルからなるため、取込を取り消せません。", table_.c_str());
        return false;
    }
    return true;
}

bool CImportUndo::Begin(CRecFileList* files, const AnsiString& table, AnsiString& error) {
    End();
    files_ = files;
    table_ = table;
    if (!CanTakeBack(error)) return false;
    // The collector knows the file by the name its table objects give it.
    std::unique_ptr<COxRecord> named(COxRecord_New(files_->Table2File(table_)));
    if (!named) {
        error = CFormat("表 %s のファイルが分からないため、取込を取り消せません。", table_.c_str());
        return false;
    }
    added_ = std::make_unique<COxrIssuedIds>(named->GetFileName());
    added_->Attach();
    columns_.Clear();
    TStringList names;
    if (files_->TableExists(table_)) files_->GetColList2(table_, &names, nullptr);
    selectCols_ = table_ + "." + oxr::kRecIdColumn;
    for (int i = 0; i < names.Count(); ++i) {
        if (names[i] == oxr::kRecIdColumn) continue;
        columns_.Add(names[i]);
        selectCols_ += "," + table_ + "." + names[i];
    }
    active_ = true;
    return true;
}

CImportUndo::CImportUndo() = default;
CImportUndo::~CImportUndo() = default;

void CImportUndo::End() {
    active_ = false;
    query_.reset();
    kept_.clear();
    keptChunks_.clear();
    image_.clear();
    image_.shrink_to_fit();
    recordAt_.clear();
    added_.reset();
}

void CImportUndo::KeepFirst(uint32_t id, const std::string& image) {
    if (added_->Contains(id)) return;  // added by the run
    const auto [entry, isNew] = kept_.try_emplace(id);
    if (!isNew) return;  // an image kept before stays: it is the first
    std::string& chunk = ChunkWithRoom(image.size());
    entry->second = KeptAt{keptChunks_.size() - 1, chunk.size(), image.size()};
    chunk.append(image);
}

std::string& CImportUndo::ChunkWithRoom(size_t bytes) {
    if (keptChunks_.empty() || keptChunks_.back().capacity() - keptChunks_.back().size() < bytes) {
        keptChunks_.emplace_back();
        keptChunks_.back().reserve(std::max(kKeptChunkBytes, bytes));
    }
    return keptChunks_.back();
}

std::vector<uint32_t> CImportUndo::KeptIds() const {
    std::vector<uint32_t> ids;
    ids.reserve(kept_.size());
    for (const auto& entry : kept_) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void CImportUndo::Pack(std::string& image, const char* value, size_t length) {
    const auto n = static_cast<uint32_t>(length);
    image.append(reinterpret_cast<const char*>(&n), sizeof n);
    image.append(value, length);
}

void CImportUndo::Unpack(const std::string& chunk, size_t at, size_t size, TStringList& values) {
    const size_t end = std::min(chunk.size(), at + size);
    while (at + sizeof(uint32_t) <= end) {
        uint32_t n = 0;
        std::memcpy(&n, chunk.data() + at, sizeof n);
        at += sizeof n;
        const size_t length = std::min<size_t>(n, end - at);
        values.Add(AnsiString(chunk.substr(at, length)));
        at += length;
    }
}

bool CImportUndo::KeptTexts(COxRecord& rec, const KeptAt& kept, TStringList& texts) {
    const std::string& chunk = keptChunks_[kept.chunk];
    if (!kept.stored) {
        Unpack(chunk, kept.at, kept.size, texts);
        return true;
    }
    COxrColInfoList* columns = rec.GetColInfoList();
    if (!columns || kept.at + kept.size > chunk.size()) return false;
    COxrBuffer buffer(static_cast<int>(kept.size));
    buffer.Add(chunk.data() + kept.at, static_cast<int>(kept.size));
    COxrValueList values;
    if (!rec.ReadBodyExt(buffer) || !rec.MakeValueList(values, buffer, *columns)) return false;
    for (int i = 0; i < columns_.Count(); ++i) {
        const COxrValue* v = values.Get(columns->GetIndex(columns_[i]));
        if (!v) return false;
        texts.Add(v->ToDisp());
    }
    return true;
}

bool CImportUndo::KeepRecord(const CTableInfo& record, AnsiString& error) {
    if (!active_) return true;
    if (recordAt_.empty()) {
        recordAt_.push_back(record.ColNames.IndexOf(oxr::kRecIdColumn));
        for (int i = 0; i < columns_.Count(); ++i) recordAt_.push_back(record.ColNames.IndexOf(columns_[i]));
    }
    int fileNo = -1;
    uint32_t id = 0;
    const COxrValue* idValue = record.Values.Get(recordAt_[0]);
    bool ok = idValue != nullptr;
    if (ok) ok = COxRecord::RecordIdOf(*idValue, fileNo, id) && fileNo == -1;
    // The record's entry is made by the one look-up that finds it new, and taken out again should a value be
    // missing.
    const auto [entry, isNew] =
        ok && !added_->Contains(id) ? kept_.try_emplace(id) : std::make_pair(kept_.end(), false);
    // A body that one engine record holds whole is kept as the file holds it, its bytes copied as they lie:
    // its texts are made only should the run be taken back, from the values read back from it as a fetch
    // reads them. The fetch that made record read this body just before, so the engine finds it at once.
    const unsigned char* body = nullptr;
    int bodyLen = 0;
    // Only a record that holds every kept column takes this road: one that lacks one is refused here, as the
    // texts' road refuses it, not found unreadable when the run is taken back.
    const bool whole = std::find(recordAt_.begin() + 1, recordAt_.end(), -1) == recordAt_.end();
    COrvex* file = isNew && whole && record.Rec ? record.Rec->GetOrvex() : nullptr;
    if (file) {
        unsigned char key[oxr::kRecIdLen];
        oxrbe::Put32(key, id);
        if (file->RunEql(oxr::kIdxBody, key, body, bodyLen) <= 0 || bodyLen < oxr::kBodyHeadLen ||
            oxr::BodyStoredLength(body) > static_cast<uint32_t>(std::min(bodyLen, file->GetMaxLen())))
            body = nullptr;
    }
    if (body) {
        std::string& chunk = ChunkWithRoom(static_cast<size_t>(bodyLen));
        entry->second = KeptAt{keptChunks_.size() - 1, chunk.size(), static_cast<size_t>(bodyLen), true};
        chunk.append(reinterpret_cast<const char*>(body), static_cast<size_t>(bodyLen));
    } else if (isNew) {
        // Each value's text is written straight after its length, which is filled in once it is known, at
        // the end of the last chunk, in room sized for all of them first: the bytes Pack writes, without a
        // text of its own per value nor an image copied into the chunk.
        size_t bound = 0;
        for (size_t i = 1; ok && i < recordAt_.size(); ++i) {
            const COxrValue* v = record.Values.Get(recordAt_[i]);
            ok = v != nullptr;
            if (ok) bound += sizeof(uint32_t) + v->DispBound();
        }
        if (!ok) kept_.erase(entry);
        if (ok) {
            std::string& chunk = ChunkWithRoom(bound);
            const size_t at = chunk.size();
            chunk.resize(at + bound);
            char* out = &chunk[at];
            for (size_t i = 1; i < recordAt_.size(); ++i) {
                char* text = out + sizeof(uint32_t);
                char* end = record.Values.Get(recordAt_[i])->WriteDisp(text);
                const auto n = static_cast<uint32_t>(end - text);
                std::memcpy(out, &n, sizeof n);
                out = end;
            }
            const size_t size = static_cast<size_t>(out - &chunk[at]);
            chunk.resize(at + size);
            entry->second = KeptAt{keptChunks_.size() - 1, at, size};
        }
    }
    if (!ok) error = CFormat("表 %s の変更前のレコードを読めません。", table_.c_str());
    return ok;
}

bool CImportUndo::Keep(const AnsiString& cond, int& matched, AnsiString& error, CRecSelect* through) {
    matched = 0;
    if (!active_) return true;
    // Unfiltered: what the user may not change is not changed, and keeping it does no harm.
    const TOnFetchFunc filter = files_->GetOnFetch();
    files_->SetOnFetch(TOnFetchFunc());
    // One query for the run: its table stays open, so each call is a look-up through the index.
    if (!through && !query_) {
        query_ = std::make_unique<CRecSelect>(files_);
        files_->HandContext(query_.get(), false);
    }
    CRecSelect* query = through ? through : query_.get();
    bool ok = query->Set(selectCols_, table_, cond);
    if (ok) {
        query->SetFlagMultiFile(true);
        query->SetFlagNoThread(true);
    }
    TStringList row;
    while (ok && (row.Clear(), query->Fetch(&row))) {
        int fileNo = -1;
        uint32_t id = 0;
        if (row.Count() == 0 || !COxRecord::ParseRecordId(row[0], fileNo, id) || fileNo != -1) {
            ok = false;
            break;
        }
        ++matched;
        if (kept_.find(id) != kept_.end()) continue;  // its first image is kept
        image_.clear();
        for (int i = 1; i < row.Count(); ++i) Pack(image_, row[i].c_str(), static_cast<size_t>(row[i].Length()));
        KeepFirst(id, image_);
    }
    files_->SetOnFetch(filter);
    if (!ok) error = CFormat("表 %s の変更前のレコードを読めません。", table_.c_str());
    return ok;
}

bool CImportUndo::Rollback(int& removed, int& restored, AnsiString& error) {
    removed = restored = 0;
    if (!active_) return true;
    query_.reset();
    // What follows (the kept records put back) is no longer the run's adding.
    added_->Detach();
    bool ok = true;
    // What the run added: the ids its own inserts were issued, whoever added rows meanwhile.
    TStringList ids;
    auto deleteIds = [&] {
        const int n = files_->DeleteRecByIds(table_, &ids);
        if (n < 0) ok = false;
        else removed += n;
        ids.Clear();
    };
    for (const auto& range : added_->Ranges()) {
        for (uint64_t id = range.first; id <= range.second; ++id) {
            ids.Add(AnsiString(std::to_string(id)));
            if (ids.Count() >= static_cast<int>(kDeleteChunk)) deleteIds();
        }
    }
    if (ids.Count() > 0) deleteIds();
    // What it changed or deleted: removed where it still is, then put back under its own id.
    if (!kept_.empty()) {
        const std::vector<uint32_t> keptIds = KeptIds();
        for (uint32_t id : keptIds) {
            ids.Add(AnsiString(std::to_string(id)));
            if (ids.Count() >= static_cast<int>(kDeleteChunk)) {
                files_->DeleteRecByIds(table_, &ids);
                ids.Clear();
            }
        }
        if (ids.Count() > 0) files_->DeleteRecByIds(table_, &ids);
        std::unique_ptr<COxRecord> rec(files_->Open(table_));
        if (!rec) {
            ok = false;
        } else {
            rec->UpdBgn();
            for (uint32_t id : keptIds) {
                TStringList texts;
                if (KeptTexts(*rec, kept_.at(id), texts) && rec->InsertSp(columns_, texts, nullptr, id))
                    ++restored;
                else
                    ok = false;
            }
            if (!rec->UpdEnd()) ok = false;
        }
    }
    if (!ok && error.IsEmpty())
        error = CFormat("表 %s の取込を一部取り消せませんでした。", table_.c_str());
    End();
    return ok;
}
