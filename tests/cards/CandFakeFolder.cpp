// The candidate window's test source.
#include "CandFakeFolder.h"

#include <algorithm>

#include "folders/columns/CapInfo.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/StringList.h"

// Answers candidate queries from a test's in-memory rows, standing in for a database folder. A
// query settles its columns in GetCandListCaps, CandListStart then collects the matching rows, and
// CandListNext hands them out one by one. Rows and switches are read from the owning CandFake at
// each call, so a test may change them between queries.
const uint32_t CandFake::NoInputAssist = CCapInfo::FlagNoInputAssist;
const uint32_t CandFake::Document = CCapInfo::FlagDocument;

namespace {
struct FakeFolder : CDbFolder {
    explicit FakeFolder(CandFake* owner) : CDbFolder(nullptr), fake(owner) {}
    CandFake* fake;
    std::vector<std::pair<std::string, std::string>> pending;
    size_t next = 0;
    bool ready = false;

    bool GetCandListCaps(CCapInfoList* columns, CCapInfo* current, CCapInfoList* candidates) override {
        // Emptied before the column check, so a refused column such as コード leaves no candidates
        // behind.
        candidates->ClearItems();
        if (current->DbName != "T.名前" && current->DbName != "T.数") return false;
        CCapInfo* key = current->Clone();
        key->SrcIndex = columns->IndexOf(current);
        candidates->Add(key);
        if (fake->offerCode) {
            CCapInfo* code = columns->Get(1)->Clone();
            code->SrcIndex = 1;
            candidates->Add(code);
        }
        return true;
    }
    bool CandListStart(CCapInfoList*, CCapInfo*, const AnsiString& text, const AnsiString& op) override {
        fake->queries.push_back(op.str() + " " + text.str());
        pending.clear();
        next = 0;
        const std::string t = text.str();
        // Matches keep the order of rows, which must therefore already be sorted; the comparison
        // is bytewise, so "10" comes before "9".
        for (const auto& row : fake->rows)
            if ((op == ">=" && row.first >= t) || (op == ">" && row.first > t) || (op == "<" && row.first < t))
                pending.push_back(row);
        // Nearest first: with rows a, ab, abc, "< abc" yields ab, then a.
        if (op == "<") std::reverse(pending.begin(), pending.end());
        return true;
    }
    int CandListNext(TStringList* row) override {
        // Tested before ready flips, so the end is reported at once; a 0 leaves next alone and the
        // following call delivers that same row.
        if (next >= pending.size()) return -1;
        ready = !ready;
        if (!ready) return 0;
        row->Clear();
        row->Add(pending[next].first.c_str());
        row->Add(pending[next].second.c_str());
        ++next;
        return 1;
    }
};
}  // namespace

struct CandFake::Impl {
    explicit Impl(CandFake* owner) : folder(owner) {}
    FakeFolder folder;
    CCapInfoList columns;
};

CandFake::CandFake() : impl_(new Impl(this)) {
    for (const char* name : {"T.名前", "T.コード", "T.数"}) {
        auto* cap = new CCapInfo();
        cap->DbName = name;
        // Positions count from 1, so starting at 3 drops "T.".
        cap->Name = AnsiString(name).SubString(3, 20);
        cap->Visible = true;
        impl_->columns.Add(cap);
    }
    impl_->columns.Get(2)->SrcType = 1;
}

CandFake::~CandFake() { delete impl_; }
CDbFolder* CandFake::Folder() const { return &impl_->folder; }
CCapInfoList* CandFake::Columns() const { return &impl_->columns; }
void CandFake::SetFlags(int column, uint32_t flags) { impl_->columns.Get(column)->Flags = flags; }
