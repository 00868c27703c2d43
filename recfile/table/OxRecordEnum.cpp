// COxRecord: enumeration of the distinct values of one column among the matching records. One file is
// enumerated directly; the files of a multi-file table each have an enumeration reader, and the table
// merges their values in ascending order, each file moving on only after its value was taken. Texts once
// delivered are kept as accepted values and never delivered again by the same table object. A string column
// enumerated with no other condition is listed from its dictionary, which holds exactly the texts of live
// records, without reading them; so is one whose only conditions lie on itself, over the dictionary's
// entries that their ranges bound, each text checked by them, when its texts are wanted without rows.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_set>

#include "recfile/conditions/CondMod.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxRecordTh.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrEnumAbort.h"
#include "recfile/table/OxrEnumCut.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/engine/Orvex.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CodePage.h"

namespace {
constexpr uint32_t kEnumConsumerWaitMs = 100;
// Record ids examined by one non-blocking step.
constexpr int kIdsPerStep = 100;

// Notes text as accepted (its place the order of acceptance); false when it was accepted before.
bool Accept(std::unordered_map<std::string, int>& accepted, const AnsiString& text) {
    return accepted.try_emplace(text.str(), static_cast<int>(accepted.size())).second;
}

bool HasText(const TStringList& list, const AnsiString& text) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == text) return true;
    return false;
}
// The text of a dictionary record of len bytes when the record keeps it whole (false for a text longer
// than it keeps).
bool DictWholeText(const unsigned char* rec, int len, AnsiString& text) {
    const int stored = len > oxr::kDictTextPos ? std::min<int>(rec[oxr::kDictStoredLenPos], len - oxr::kDictTextPos) : 0;
    const unsigned char* chars = rec + oxr::kDictTextPos;
    const void* nul = stored > 0 ? std::memchr(chars, 0, static_cast<size_t>(stored)) : nullptr;
    if (!nul) return false;
    text = AnsiString(reinterpret_cast<const char*>(chars), static_cast<const unsigned char*>(nul) - chars);
    return true;
}
}  // namespace

void COxRecord::AddEnumCol(const AnsiString& name) { AddCond(name, oxr::OpAll, AnsiString()); }

bool COxRecord::SetEnumCol(const AnsiString& name, int maxLen) {
    if (multiFile_)
        for (int i = 0; i < subFiles_.Count(); ++i)
            if (SubTable(i)) SubTable(i)->SetEnumCol(name, maxLen);
    int pos = columns_ ? columns_->GetIndex(name) : -1;
    if (pos < 0) {
        enumColName_ = AnsiString();
        enumColPos_ = -1;
        return false;
    }
    enumColName_ = name;
    enumColPos_ = pos;
    enumMaxLen_ = maxLen >= 1 ? maxLen : oxr::kEnumMaxDefault;
    if (!condMod_) condMod_ = std::make_unique<CCondMod>(columns_.get(), version_);
    if (!condMod_->IsStarted()) condMod_->SetEnumCol(pos, columns_->Get(pos));
    return true;
}

void COxRecord::SetEnumRows(bool wanted) {
    enumRows_ = wanted;
    if (multiFile_)
        for (int i = 0; i < subFiles_.Count(); ++i)
            if (SubTable(i)) SubTable(i)->SetEnumRows(wanted);
}

bool COxRecord::GetEnum(const AnsiString& name, TStringList& out) {
    if (!condMod_ || !file_ || !columns_) return false;
    int pos = columns_->GetIndex(name);
    if (pos < 0 || !OxrIsTextType(columns_->Get(pos)->Type)) return false;
    std::unordered_set<std::string> present;
    for (int i = 0; i < out.Count(); ++i) present.insert(out[i].str());
    COxrValueList values, words;
    unsigned char id[4];
    while (condMod_->GetEnumId(*file_, name, id)) {
        if (!ReadFetched(id, values)) {
            if (fetchFailed_) return false;
            continue;
        }
        if (!condMod_->BodyCheck(values)) continue;
        oxr::EnumWords(*values.Get(pos), words);
        for (int i = words.Count() - 1; i >= 0; --i) {
            AnsiString text = words.Get(i)->ToDisp();
            if (present.insert(text.str()).second) out.Add(text);
        }
        // The next id comes from the column's next value: texts are prefixes of their own.
        for (int i = 0; i < condMod_->Streams().Count(); ++i) {
            CStringId* s = condMod_->Streams().Get(i);
            if (s->ColPos() != pos || !s->Enabled) continue;
            condMod_->RestartAt(s);
            break;
        }
    }
    // Ended early by the abort flag or a failure: what was found is no complete listing.
    return !NoteReadFailure() && !OxrEnumAbort;
}

bool COxRecord::UsesDictionary() {
    return oxr::IsV110(version_) && columns_->Get(enumColPos_)->Type == OxrTypeString &&
           (condMod_->EnumsWholeColumn() || condMod_->EnumsBoundedColumn());
}

int COxRecord::NextDictText(AnsiString& text) {
    const bool bounded = condMod_->EnumsBoundedColumn();
    if (bounded && condMod_->InDictEntry()) {
        // An entry that keeps only the first 200 bytes stands for every longer text that begins with them,
        // and its records may hold different ones: they come record by record in ascending ids, as the walk
        // over the rows reads them, each checked by the conditions.
        unsigned char id[4];
        const int r = condMod_->WalkOccurNB(*file_, id);
        if (r < 0) {
            NoteReadFailure();
            return -1;
        }
        COxrValueList values;
        if (r == 0 || !ReadFetched(id, values) || !values.Get(enumColPos_)) return fetchFailed_ ? -1 : 0;
        text = values.Get(enumColPos_)->ToDisp();
        return condMod_->AcceptsDictText(text) ? 1 : 0;
    }
    const unsigned char* rec = nullptr;
    int len = 0;
    const int r = bounded ? condMod_->WalkDictRangeNB(*file_, rec, len)
                          : condMod_->WalkDictNB(*file_, enumColPos_, rec, len);
    if (r < 0) {
        NoteReadFailure();
        return -1;
    }
    if (DictWholeText(rec, len, text)) {
        // Every record of the entry holds this text: the conditions decide on it as on any of them.
        condMod_->EndDictEntry();
        return !bounded || condMod_->AcceptsDictText(text) ? 1 : 0;
    }
    // Bounded: the entry's records follow in the next steps.
    if (bounded) return 0;
    if (!ReadDictText(oxrbe::Get32(rec + oxr::kDictSidPos), enumColPos_, text)) {
        // Only the beginning is kept here: the text comes whole from a record, as the occurrence walk
        // takes it; a text whose records cannot be read is passed over as that walk passes them over.
        return fetchFailed_ ? -1 : 0;
    }
    return 1;
}

bool COxRecord::EnumKnown(TOxRecordTh* thread, const AnsiString& text) {
    // A reader passes over what a reader found already as over what was accepted.
    return thread ? thread->Base()->IsKnown(text) : IsAccepted(text);
}

int COxRecord::GetEnumNB(TStringList& out) {
    if (!condMod_ || !file_ || !columns_ || enumColPos_ < 0 || !OxrIsTextType(columns_->Get(enumColPos_)->Type)) return -1;
    if (UsesDictionary()) return GetEnumDictNB(out);
    COxrValueList values, words;
    for (int n = 0; n < kIdsPerStep; ++n) {
        int r = NextMatch(true, values);
        if (r <= 0) return r;
        if (r != 1) continue;
        oxr::EnumWords(*values.Get(enumColPos_), words);
        int added = 0;
        for (int i = words.Count() - 1; i >= 0; --i) {
            AnsiString text = words.Get(i)->ToDisp();
            bool cut = oxr::EnumCut(text, enumMaxLen_, false);
            std::lock_guard<TMutex> lock(fetchMutex_);
            if (!Accept(enumAccepted_, text)) continue;
            out.AddObject(text, oxr::CutMark(cut));
            ++added;
        }
        condMod_->SkipEnumId(enumMaxLen_);
        if (added > 0) return 1;
    }
    return 0;
}

int COxRecord::GetEnumDictNB(TStringList& out) {
    for (int n = 0; n < kIdsPerStep; ++n) {
        AnsiString text;
        const int r = NextDictText(text);
        if (r < 0) return -1;
        if (r == 0) continue;
        // The walk over the rows moves to the next entry after a text it takes, as this one.
        condMod_->EndDictEntry();
        bool cut = oxr::EnumCut(text, enumMaxLen_, false);
        std::lock_guard<TMutex> lock(fetchMutex_);
        if (!Accept(enumAccepted_, text)) continue;
        out.AddObject(text, oxr::CutMark(cut));
        return 1;
    }
    return 0;
}

int COxRecord::GetEnumDictNB_th(TOxRecordTh* thread, COxrValueList& values, TStringList& out) {
    if (condMod_->EnumsBoundedColumn()) {
        // Texts alone (GetEnumNB_th comes here only then): a text passed over is never asked for again.
        for (int n = 0; n < kIdsPerStep; ++n) {
            AnsiString text;
            const int r = NextDictText(text);
            if (r < 0) return -1;
            if (r == 0) continue;
            const bool cut = oxr::EnumCut(text, enumMaxLen_, true);
            if (EnumKnown(thread, text)) {
                // As the walk over the rows: a text taken before ends its entry.
                condMod_->EndDictEntry();
                continue;
            }
            out.AddObject(text, oxr::CutMark(cut));
            return 1;
        }
        return 0;
    }
    unsigned char id[4];
    for (int n = 0; n < kIdsPerStep; ++n) {
        // Every record of an entry holds the same text: once the text delivered last is taken, the rest of
        // its records go unread.
        if (condMod_->InDictEntry() && enumDictDelivered_ && EnumKnown(thread, enumDictText_))
            condMod_->EndDictEntry();
        // The text of the entry as the dictionary keeps it whole and found not taken (empty when the
        // dictionary keeps only its beginning, or the entry was begun by an earlier step).
        AnsiString checked;
        if (!condMod_->InDictEntry()) {
            enumDictDelivered_ = false;
            const unsigned char* rec = nullptr;
            int len = 0;
            if (condMod_->WalkDictNB(*file_, enumColPos_, rec, len) < 0) {
                NoteReadFailure();
                return -1;
            }
            // A text the dictionary keeps whole, once taken, is passed over without reading its records.
            AnsiString text;
            if (DictWholeText(rec, len, text)) {
                const bool cut = oxr::EnumCut(text, enumMaxLen_, true);
                if (EnumKnown(thread, text)) {
                    condMod_->EndDictEntry();
                    continue;
                }
                if (!enumRows_) {
                    // The caller wants the text alone: the entry is done once its text is delivered.
                    condMod_->EndDictEntry();
                    out.AddObject(text, oxr::CutMark(cut));
                    return 1;
                }
                checked = text;
            }
        }
        // The entry's records in ascending ids: a text not taken after its delivery (the caller passed over
        // the row) comes again with its next record, as the walk over the rows gives it.
        const int r = condMod_->WalkOccurNB(*file_, id);
        if (r < 0) {
            NoteReadFailure();
            return -1;
        }
        if (r == 0) continue;
        if (!ReadFetched(id, values)) {
            if (fetchFailed_) return -1;
            continue;
        }
        AnsiString text = values.Get(enumColPos_)->ToDisp();
        const bool cut = oxr::EnumCut(text, enumMaxLen_, true);
        // The record's text was looked up just now when the dictionary gave it whole.
        if ((checked.IsEmpty() || !(checked == text)) && EnumKnown(thread, text)) {
            condMod_->EndDictEntry();
            continue;
        }
        out.AddObject(text, oxr::CutMark(cut));
        enumDictText_ = text;
        enumDictDelivered_ = true;
        return 1;
    }
    return 0;
}

bool COxRecord::ReadDictText(uint32_t sid, int colNo, AnsiString& text) {
    unsigned char probe[oxr::kOccurKeyLen];
    oxr::OccurKey(probe, sid, 0);
    const unsigned char* occ = nullptr;
    int len = 0;
    COxrValueList values;
    for (int r = file_->RunGrt(oxr::kIdxOccur, probe, true, occ, len);
         r > 0 && len >= oxr::kOccurKeyLen && oxrbe::Get32(occ) == sid;
         r = file_->RunGrt(oxr::kIdxOccur, probe, false, occ, len)) {
        std::memcpy(probe, occ, sizeof probe);
        if (ReadFetched(probe + 4, values) && values.Get(colNo)) {
            text = values.Get(colNo)->ToDisp();
            return true;
        }
        if (fetchFailed_) return false;
    }
    return false;
}

int COxRecord::GetEnumNB_th(TOxRecordTh* thread, COxrValueList& values, TStringList& out) {
    if (!condMod_ || !file_ || !columns_ || enumColPos_ < 0) return -1;
    // Under conditions on the column the dictionary gives texts without their rows only.
    if (UsesDictionary() && (!enumRows_ || condMod_->EnumsWholeColumn()))
        return GetEnumDictNB_th(thread, values, out);
    const OxrValueType type = static_cast<OxrValueType>(columns_->Get(enumColPos_)->Type);
    const bool text = OxrIsTextType(type);
    // An int or unsigned value is its whole index key: the other records of a value taken are passed over
    // in the index, one seek to the next value. A real's key keeps nine digits, and values that differ
    // beyond them share it: its records are all read.
    const bool exactKey = type == OxrTypeInt || type == OxrTypeUnsigned;
    COxrValueList words;
    for (int n = 0; n < kIdsPerStep; ++n) {
        int r = NextMatch(true, values);
        if (r <= 0) return r;
        if (r != 1) continue;
        const COxrValue& value = *values.Get(enumColPos_);
        auto known = [&](const AnsiString& t) { return EnumKnown(thread, t); };
        if (!text) {
            AnsiString disp = value.ToDisp();
            if (known(disp)) {
                if (exactKey) condMod_->SkipEnumId(enumMaxLen_);
                continue;
            }
            out.AddObject(disp, oxr::CutMark(false));
            return 1;
        }
        oxr::EnumWords(value, words);
        int added = 0;
        for (int i = words.Count() - 1; i >= 0; --i) {
            AnsiString word = words.Get(i)->ToDisp();
            bool cut = oxr::EnumCut(word, enumMaxLen_, true);
            if (known(word)) {
                condMod_->SkipEnumId(enumMaxLen_);
            } else if (!HasText(out, word)) {
                out.AddObject(word, oxr::CutMark(cut));
                ++added;
            }
        }
        if (added > 0) return 1;
    }
    return 0;
}

void COxRecord::AsMainRow(const TOxRecordTh& reader, COxrValueList& values) const {
    if (reader.Index() == 0) return;
    SetFurtherId(reader.FileNo(), values);
    const std::vector<int>& map = reader.Table()->ColumnMap();
    if (!map.empty()) MapRow(values, map, *columns_);
}

bool COxRecord::IsAccepted(const AnsiString& text) {
    std::lock_guard<TMutex> lock(fetchMutex_);
    return enumAccepted_.count(text.str()) != 0;
}

void COxRecord::OfferEnum(const TStringList& texts) {
    std::lock_guard<TMutex> lock(fetchMutex_);
    for (int i = 0; i < texts.Count(); ++i) enumOffered_.insert(texts[i].str());
}

bool COxRecord::IsKnown(const AnsiString& text) {
    std::lock_guard<TMutex> lock(fetchMutex_);
    return enumAccepted_.count(text.str()) != 0 || enumOffered_.count(text.str()) != 0;
}

void COxRecord::AcceptEnum_a(const TStringList& texts) {
    std::lock_guard<TMutex> lock(fetchMutex_);
    for (int i = texts.Count() - 1; i >= 0; --i) Accept(enumAccepted_, texts[i]);
}

int COxRecord::EnumColsIndexOf(const AnsiString& text) {
    std::lock_guard<TMutex> lock(fetchMutex_);
    auto it = enumAccepted_.find(text.str());
    return it == enumAccepted_.end() ? -1 : it->second;
}

int COxRecord::GetEnumNB_a(COxrValueList& values, TStringList& out) {
    if (!HasFurtherFiles()) return GetEnumNB_th(nullptr, values, out);
    if (restart_) {
        StartThread(true);
        restart_ = false;
        threadCur_ = 0;
    }
    if (noThread_) {
        // The files one after the other; every file checks against this table's accepted values, so that a
        // value taken from one file is not delivered again.
        while (threadCur_ < static_cast<int>(threads_.size())) {
            TOxRecordTh* th = threads_[static_cast<size_t>(threadCur_)];
            COxRecord& file = *th->Table();
            int r = file.GetEnumNB_th(th, values, out);
            if (r == 1) AsMainRow(*th, values);
            if (r >= 0) return r;
            if (file.ReadFailed()) {
                std::lock_guard<TMutex> lock(fetchMutex_);
                readerFailed_ = true;
            }
            ++threadCur_;
        }
        if (FetchFailed()) ReportFetchFailure();
        return -1;
    }

    // The files' values merge in ascending order: the least of the values each reader has waiting is
    // taken, which needs a value (or the end) from every reader.
    std::unique_ptr<COxrEnumResult> chosen;
    TOxRecordTh* from = nullptr;
    {
        std::lock_guard<TMutex> lock(fetchMutex_);
        bool starving = false;
        size_t best = enumQueues_.size();
        for (size_t i = 0; i < enumQueues_.size(); ++i) {
            auto& queue = enumQueues_[i];
            // A value holding only texts accepted meanwhile (another file delivered them first) would add
            // nothing when chosen: it goes at once, so the files skip shared values side by side.
            while (!queue.empty()) {
                const TStringList& texts = queue.front()->Texts;
                bool stale = true;
                for (int k = 0; k < texts.Count() && stale; ++k) stale = enumAccepted_.count(texts[k].str()) != 0;
                if (!stale) break;
                queue.pop_front();
            }
            if (enumPaused_[i] && queue.size() <= static_cast<size_t>(TOxRecordTh::BatchCapacity)) {
                enumPaused_[i] = false;
                threads_[i]->Event().SetEvent();
            }
            if (queue.empty()) {
                if (!enumEnded_[i]) {
                    starving = true;
                    threads_[i]->Want();
                }
                continue;
            }
            // The reader whose value is the least in UTF-16 order; the earlier reader on equal texts.
            if (best == enumQueues_.size() || queue.front()->First < enumQueues_[best].front()->First) best = i;
        }
        if (best == enumQueues_.size() && threadsRunning_ == 0) {
            if (readerFailed_) ReportFetchFailure();
            return -1;
        }
        if (starving || best == enumQueues_.size()) {
            fetchEvent_.ResetEvent();
        } else {
            chosen = std::move(enumQueues_[best].front());
            enumQueues_[best].pop_front();
            from = threads_[best];
        }
    }
    if (!chosen) {
        if (!AwaitHandOver()) fetchEvent_.WaitFor(kEnumConsumerWaitMs);
        return 0;
    }
    int added = 0;
    TStringList& texts = chosen->Texts;
    for (int i = 0; i < texts.Count(); ++i) {
        if (IsAccepted(texts[i]) || HasText(out, texts[i])) continue;
        out.AddObject(texts[i], texts.Objects(i));
        ++added;
    }
    if (added > 0 && chosen->Row) {
        values.TakeFrom(*chosen->Row);
        AsMainRow(*from, values);
    }
    return added > 0 ? 1 : 0;
}
