// The summaries of an HTML page's folder paths.
#include "cards/html/HtmlSummaries.h"

#include <string>

#include "folders/columns/CapInfoList.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"
#include "summary/search/FolderSummary.h"

namespace HtmlPage {
// Hands out one summary per folder path and keeps each for the life of the object. Get answers an
// empty path with the window's summary, looks other paths up by their lower-case key and calls
// Make for a new one. Make finds the folder, builds its summary and puts a flat copy in place of a
// cross table, keeping the cross table in dropped_ because the copy uses its rows. The constructor
// does the same for the window's summary, so own must outlive this object.
THtmlSummaries::THtmlSummaries(CSummaryMod* own, CDbFolder* top) : own_(own), top_(top), shown_(own) {
    if (own_ && own_->GetFlagCross() != 0) {
        crossCopy_ = FlatCopy(own_);
        shown_ = crossCopy_.get();
    }
}

// The order has to be forced: members are destroyed in reverse order of declaration, so dropped_
// would otherwise go before made_.
THtmlSummaries::~THtmlSummaries() {
    // Flat copies borrow the rows of the cross tables they stand for: they go first.
    made_.clear();
    crossCopy_.reset();
    dropped_.clear();
}

// CrossToDst fills the new summary, and the mix flag is set separately afterwards. The caller must
// keep cross alive as long as the result.
std::unique_ptr<CSummaryMod> THtmlSummaries::FlatCopy(CSummaryMod* cross) {
    auto flat = std::make_unique<CSummaryMod>();
    cross->CrossToDst(flat.get());
    flat->SetFlagMix(cross->GetFlagMix());
    return flat;
}

CDbFolder* THtmlSummaries::FindFolder(const AnsiString& path) const {
    if (!top_ || path.IsEmpty()) return nullptr;
    std::vector<std::string> names;
    const std::string text = path.str();
    size_t at = 0;
    while (true) {
        const size_t end = text.find('\n', at);
        names.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // The path "\nA\nB" splits into an empty name, A and B. The empty one is removed, and the list
    // passed on is B, A.
    if (!names.empty() && names.front().empty()) names.erase(names.begin());
    if (names.empty()) return nullptr;
    // Deepest name first, the root's last.
    TStringList list;
    for (auto it = names.rbegin(); it != names.rend(); ++it) list.Add(AnsiString(*it));
    return top_->FindByName(&list);
}

CSummaryMod* THtmlSummaries::Make(const AnsiString& path) {
    std::unique_ptr<CSummaryMod> summary;
    if (CDbFolder* node = FindFolder(path)) {
        summary.reset(MakeSummaryMod(node));
        if (summary && summary->GetFlagCross() != 0) {
            std::unique_ptr<CSummaryMod> flat = FlatCopy(summary.get());
            // Moving the pointer leaves the cross table at the same address, so the rows the flat
            // copy borrows stay valid.
            dropped_.push_back(std::move(summary));
            summary = std::move(flat);
        }
    }
    if (!summary) {
        // No such folder: no rows, under the window's columns (a copy, which the reset may extend).
        summary = std::make_unique<CSummaryMod>();
        CCapInfoList* shown = shown_ ? shown_->GetDispCaps() : nullptr;
        if (shown) {
            // Copied once and then shared by every summary without a folder, so the window's own
            // columns are not touched by the reset. Without a window summary this is skipped and
            // the new summary gets no columns.
            if (!emptyCaps_) {
                emptyCaps_ = std::make_unique<CCapInfoList>();
                emptyCaps_->Assign(shown);
            }
            summary->Reset(nullptr, emptyCaps_.get(), emptyCaps_.get());
        }
    }
    // Get looks for this lower-case key. The returned pointer stays valid when made_ grows,
    // because only the owning pointers move, not the summaries.
    made_.push_back({path.LowerCase(), std::move(summary)});
    return made_.back().Summary.get();
}

CSummaryMod* THtmlSummaries::Get(const AnsiString& path) {
    if (path.IsEmpty()) return shown_;
    const AnsiString key = path.LowerCase();
    for (TMade& made : made_)
        if (made.Key == key) return made.Summary.get();
    // The path goes on as given, not in lower case, so the folder search sees the original names.
    // If "Sales" was asked for first, "SALES" later gets the same summary.
    return Make(path);
}
}  // namespace HtmlPage
