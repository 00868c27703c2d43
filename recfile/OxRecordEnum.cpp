// COxRecord: enumeration of the distinct values of one column among the matching records. One file is
// enumerated directly; the files of a multi-file table each have an enumeration reader, and the table
// merges their values in ascending order, each file moving on only after its value was taken. Texts once
// delivered are kept as accepted values and never delivered again by the same table object.
#include <algorithm>
#include <iterator>

#include "recfile/OxRecord.h"
#include "recfile/OxRecordTh.h"
#include "recfile/OxrValue.h"
#include "rtl/CodePage.h"

namespace {
constexpr uint32_t kConsumerWaitMs = 100;

bool HasText(const TStringList& list, const AnsiString& text) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == text) return true;
    return false;
}
}  // namespace

bool COxRecord::IsAccepted(const AnsiString& text) {
    std::lock_guard<TMutex> lock(fetchMutex_);
    return enumAccepted_.count(text.str()) != 0;
}

void COxRecord::AcceptEnum_a(const TStringList& texts) {
    std::lock_guard<TMutex> lock(fetchMutex_);
    for (int i = texts.Count() - 1; i >= 0; --i) enumAccepted_.insert(texts[i].str());
}

int COxRecord::EnumColsIndexOf(const AnsiString& text) {
    std::lock_guard<TMutex> lock(fetchMutex_);
    auto it = enumAccepted_.find(text.str());
    return it == enumAccepted_.end() ? -1 : static_cast<int>(std::distance(enumAccepted_.begin(), it));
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
            if (r == 1 && th->Index() > 0) {
                SetFurtherId(th->FileNo(), values);
                if (!file.ColumnMap().empty()) MapRow(values, file.ColumnMap(), *columns_);
            }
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

    TOxRecordTh* chosen = nullptr;
    {
        std::lock_guard<TMutex> lock(fetchMutex_);
        if (threadsRunning_ == 0) {
            if (readerFailed_) ReportFetchFailure();
            return -1;
        }
        if (static_cast<int>(delivered_.size()) < threadsRunning_) {
            fetchEvent_.ResetEvent();
            chosen = nullptr;
        } else {
            // The reader whose first text is the least in UTF-16 order; the earlier one on equal texts.
            size_t best = 0;
            UnicodeString bestText;
            for (size_t i = 0; i < delivered_.size(); ++i) {
                TStringList& texts = delivered_[i]->Texts();
                UnicodeString first = texts.Count() > 0 ? Cp932ToUtf16(texts[0]) : UnicodeString();
                if (i == 0 || first < bestText) {
                    best = i;
                    bestText = first;
                }
            }
            chosen = delivered_[best];
            delivered_.erase(delivered_.begin() + static_cast<long>(best));
        }
    }
    if (!chosen) {
        fetchEvent_.WaitFor(kConsumerWaitMs);
        return 0;
    }
    // The reader waits on its event until it is resumed below, so its texts and row are the consumer's now.
    int added = 0;
    TStringList& texts = chosen->Texts();
    for (int i = 0; i < texts.Count(); ++i) {
        if (IsAccepted(texts[i]) || HasText(out, texts[i])) continue;
        out.AddObject(texts[i], texts.Objects(i));
        ++added;
    }
    if (added > 0 && chosen->Row()) {
        COxrValueList& row = *chosen->Row();
        values.ClearObj();
        for (int i = 0; i < row.Count(); ++i) values.Add(row.Items(i));
        row.Clear();
        if (chosen->Index() > 0) {
            SetFurtherId(chosen->FileNo(), values);
            if (!chosen->Table()->ColumnMap().empty()) MapRow(values, chosen->Table()->ColumnMap(), *columns_);
        }
    }
    texts.Clear();
    chosen->Event().SetEvent();
    return added > 0 ? 1 : 0;
}
