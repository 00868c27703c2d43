// COxrColInfoList: the owning list of column definitions and its records.
#include "recfile/table/OxrColInfoList.h"

#include "recfile/values/CommaText.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxErrors.h"
#include "recfile/table/OxrHeaderRecord.h"
#include "recfile/table/OxrLayout.h"

COxrColInfoList::~COxrColInfoList() { ClearObj(); }

COxrColInfo* COxrColInfoList::Get(const AnsiString& name) const { return Get(GetIndex(name)); }

int COxrColInfoList::GetIndex(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->Name == name) return i;
    return -1;
}

COxrColInfo* COxrColInfoList::CreateItem() {
    auto* info = new COxrColInfo;
    Add(info);
    return info;
}

void COxrColInfoList::ClearObj() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

void COxrColInfoList::Delete(int index) {
    delete Get(index);
    TList::Delete(index);
}

bool COxrColInfoList::Read(COrvex& file) {
    ClearObj();
    // A definition that is not there ends the list; one that cannot be read or makes no sense fails it.
    auto missing = [&] { return file.GetOXerr() == OXE_NOT_FOUND; };
    unsigned key = oxr::kRecColumns;
    // The first definition lies at 100, or further on when the list was written shifted.
    for (unsigned first = oxr::kRecColumns; first < oxr::kRecColumns + 3; ++first) {
        auto* info = new COxrColInfo;
        if (info->Read(file, first)) {
            Add(info);
            key = first + 1;
            break;
        }
        delete info;
        if (!missing()) return false;
    }
    if (Count() == 0) return false;
    for (;; ++key) {
        auto* info = new COxrColInfo;
        if (!info->Read(file, key)) {
            delete info;
            if (!missing()) return false;
            break;
        }
        Add(info);
    }
    return true;
}

bool COxrColInfoList::Write(COrvex& file, int shift) {
    // Every record is built and measured first: a failure halfway would leave a list that ends early,
    // and every column after the gap would be lost on the next read.
    int limit = oxr::HeaderRecordLimit(file);
    std::vector<COxrBuffer> records(static_cast<size_t>(Count()));
    unsigned first = oxr::kRecColumns + (shift == 1 ? 1 : 0);
    for (int i = 0; i < Count(); ++i) {
        Get(i)->ToRecord(records[static_cast<size_t>(i)], first + static_cast<unsigned>(i));
        if (records[static_cast<size_t>(i)].Length() > limit) return false;
    }
    if (shift == 1) oxr::DeleteHeaderRecord(file, oxr::kRecColumns);
    for (const COxrBuffer& rec : records)
        if (!oxr::WriteHeaderRecord(file, rec)) return false;
    unsigned end = first + static_cast<unsigned>(Count());
    for (unsigned key = end; key < end + 3; ++key) oxr::DeleteHeaderRecord(file, key);
    return true;
}

AnsiString COxrColInfoList::GetCommaText() const {
    TStringList items;
    for (int i = 0; i < Count(); ++i) items.Add(Get(i)->GetCommaText());
    return List2CommaText(items);
}

void COxrColInfoList::SetCommaText(const AnsiString& text) {
    ClearObj();
    TStringList items;
    CommaText2List(text, items);
    for (int i = 0; i < items.Count(); ++i) CreateItem()->SetCommaText(items[i]);
}
