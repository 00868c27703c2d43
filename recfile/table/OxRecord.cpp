// COxRecord: construction, file names, multi-file mode, column maps, update batches and the
// body-scramble table.
#include "recfile/table/OxRecord.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "recfile/engine/OxErrors.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxrIssuedIds.h"
#include "rtl/CFormat.h"
#include "rtl/FileSystem.h"

namespace {

unsigned char g_bodyScramble[256];

// Draws the process-wide body-scramble table once, from the OxrRecUniv seed, with a generator of its own
// (the shared MT19937 is left alone). Record bodies use the table of their file's own seed instead
// (COxrBodyScramble), so that a process with another setting still reads every file right.
void DrawBodyScramble() {
    static std::once_flag drawn;
    std::call_once(drawn, [] {
        std::array<unsigned char, 256> table = oxr::BodyScrambleTable(static_cast<uint32_t>(OxrRecUniv));
        std::copy(table.begin(), table.end(), g_bodyScramble);
    });
}

}  // namespace

COxRecord::COxRecord() : body_(32772) {
    subFiles_.SetCaseSensitive(true);
    // The engine's file check cross-checks the column indexes of table files from now on.
    static std::once_flag installed;
    std::call_once(installed, [] { OxContentCheck = &COxRecord::VerifyTableFile; });
}

COxRecord::~COxRecord() {
    ClearThList();
    ClearFileNames();
    columns_.reset();
    file_.reset();
}

const unsigned char* COxRecord::BodyScrambleTable() {
    DrawBodyScramble();
    return g_bodyScramble;
}

void COxRecord::SetRootDir(const AnsiString& directory) {
    rootDir_ = directory;
    if (!rootDir_.IsEmpty() && rootDir_[rootDir_.Length()] != '/') rootDir_ += '/';
}

void COxRecord::ClearFileNames() {
    for (int i = 0; i < subFiles_.Count(); ++i) delete SubTable(i);
    subFiles_.Clear();
}

void COxRecord::SetFileName(const AnsiString& names) {
    ClearFileNames();
    TStringList lines;
    lines.SetText(names);
    if (lines.Count() == 0) {
        fileName_ = AnsiString();
        return;
    }
    for (int i = 0; i < lines.Count(); ++i) {
        AnsiString name = rootDir_.IsEmpty() ? lines[i] : rootDir_ + lines[i];
        if (i == 0)
            fileName_ = name;
        else
            subFiles_.Add(name);
    }
}

void COxRecord::SetFlagMultiFile(bool on) {
    multiFile_ = on;
    if (!on) {
        for (int i = 0; i < subFiles_.Count(); ++i) {
            delete SubTable(i);
            subFiles_.SetObject(i, nullptr);
        }
        return;
    }
    // The column maps are built against this table's columns, so nothing opens while it is closed.
    if (!columns_) return;
    for (int i = subFiles_.Count() - 1; i >= 0; --i) {
        if (SubTable(i)) continue;
        auto sub = std::make_unique<COxRecord>();
        sub->SetFileName(subFiles_[i]);
        sub->SetFlagNoThread(noThread_);
        if (sub->Open_a(false) < 0) {
            subFiles_.Delete(i);
            continue;
        }
        sub->CompareCols(columns_.get());
        subFiles_.SetObject(i, sub.release());
    }
}

void COxRecord::SetFlagNoThread(bool on) {
    noThread_ = on;
    for (int i = 0; i < subFiles_.Count(); ++i)
        if (SubTable(i)) SubTable(i)->SetFlagNoThread(on);
}

void COxRecord::CompareCols(const COxrColInfoList* mainColumns) {
    colMap_.clear();
    if (!mainColumns || mainColumns == columns_.get()) return;
    bool identity = true;
    std::vector<int> map(static_cast<size_t>(mainColumns->Count()));
    for (int i = 0; i < mainColumns->Count(); ++i) {
        int here = columns_ ? columns_->GetIndex(mainColumns->Get(i)->Name) : -1;
        map[static_cast<size_t>(i)] = here;
        if (here != i) identity = false;
    }
    if (!identity) colMap_ = std::move(map);
}

void COxRecord::UpdBgn() {
    ++batchDepth_;
    if (multiFile_)
        for (int i = 0; i < subFiles_.Count(); ++i)
            if (SubTable(i)) SubTable(i)->UpdBgn();
    if (file_) file_->UpdBgn();
}

bool COxRecord::UpdEnd() {
    bool ok = true;
    const bool outermost = batchDepth_ == 1;
    // A table made in memory inside this batch is created at its end at the latest.
    if (creating_ && batchDepth_ == 1 && !CreatePending()) ok = false;
    // The counters go into the batch before it is written, so the file never holds ids above its counter.
    if (batchDepth_ > 0 && --batchDepth_ == 0 && !WriteHeldCounters()) ok = false;
    if (multiFile_)
        for (int i = 0; i < subFiles_.Count(); ++i)
            if (SubTable(i) && !SubTable(i)->UpdEnd()) ok = false;
    if (file_ && !file_->UpdEnd()) ok = false;
    if (outermost) {
        // A batch taken back stored none of its inserts.
        if (!ok && !batchIssued_.empty()) COxrIssuedIds::Withdrawn(fileName_, batchIssued_);
        batchIssued_.clear();
    }
    return ok;
}

AnsiString COxRecord::WriteFailureText() const {
    COrvex* file = file_.get();
    AnsiString why;
    if (file && (file->GetERflg() & OX_FLAG_FILE) && file->GetOXerr() != 0) why = FileErrorText(file->GetOXerr());
    else if (file && file->GetOXerr() != 0) why = CFormat("エラー %d", file->GetOXerr());
    if (fileName_.IsEmpty()) return why.IsEmpty() ? why : "(" + why + ")";
    return CFormat("(ファイル %s%s%s)", fileName_.c_str(), why.IsEmpty() ? "" : ": ", why.c_str());
}

int COxRecord::GetModCount(int stored) { return file_ ? file_->GetModCount(stored) : 0; }
