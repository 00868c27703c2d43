// THtmlSummaries: the summaries a page's tables and charts show, one per folder path. An empty path is the
// window's own summary; a path names a folder of the tree whose summary is made over its records the
// first time it is asked for (paths compared without regard to case). A path naming no folder gives an
// empty summary with the window's columns, so its table shows no rows. Cross tables are shown flat: a flat
// copy stands in for them, and the caller's summary itself is never changed.
#pragma once
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfoList;
class CDbFolder;
class CSummaryMod;

namespace HtmlPage {
class THtmlSummaries {
public:
    // own: the window's summary (not owned, may be null); top: the root of the folder tree (not owned,
    // may be null: every path then gives an empty summary).
    THtmlSummaries(CSummaryMod* own, CDbFolder* top);
    ~THtmlSummaries();
    THtmlSummaries(const THtmlSummaries&) = delete;
    THtmlSummaries& operator=(const THtmlSummaries&) = delete;

    // The summary of a folder path (names from the root down, joined by line feeds, an empty first line
    // allowed). Owned by this object; null only for an empty path without an own summary.
    CSummaryMod* Get(const AnsiString& path);
    // The window's summary as pages show it: its flat copy when it is a cross table.
    CSummaryMod* Own() const { return shown_; }
    // The folder a path names, or null.
    CDbFolder* FindFolder(const AnsiString& path) const;

private:
    CSummaryMod* Make(const AnsiString& path);
    // A flat copy of a cross-table summary, which must outlive it.
    static std::unique_ptr<CSummaryMod> FlatCopy(CSummaryMod* cross);

    CSummaryMod* own_;
    CDbFolder* top_;
    CSummaryMod* shown_;
    std::unique_ptr<CSummaryMod> crossCopy_;
    std::unique_ptr<CCapInfoList> emptyCaps_;  // the columns of summaries of paths naming no folder
    struct TMade {
        AnsiString Key;  // the path in lower case
        std::unique_ptr<CSummaryMod> Summary;
    };
    std::vector<TMade> made_;
    std::vector<std::unique_ptr<CSummaryMod>> dropped_;  // cross tables behind their flat copies
};
}  // namespace HtmlPage
