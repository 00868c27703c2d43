// CSimuTable: opening, writing and reading the simulation table.
#include "summary/analyses/SimuTable.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/handle/DbHandle.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "summary/analyses/SideTable.h"

namespace {
// Stores pages of text lists as rows of a companion table, one row per list, tied to a folder by
// its SimuId. Open must succeed first, since it sets the cloned handle that NewSimuId, Save and
// Restore test. Save inserts the new rows beside the old ones and deletes the old ones last;
// Restore groups rows by page and sorts them back into lists. The column order here is shared by
// both inserts and by the cell indexes in Restore, so all of them must change together.
constexpr const char* kSimuColumns = "SimuId,ページ,行番号,内容";

AnsiString IdCond(uint32_t id) { return CFormat("%s=%u", "SimuId", id); }

// A whole number, or fallback when the text is not one.
long Number(const AnsiString& text, long fallback) {
    const char* s = text.c_str();
    char* end = nullptr;
    const long n = std::strtol(s, &end, 10);
    // end == s catches text without digits and *end catches leftovers: "12" gives 12, while "12x"
    // and "" give fallback.
    return end == s || *end ? fallback : n;
}
}  // namespace

CSimuTable::CSimuTable() = default;
CSimuTable::~CSimuTable() = default;

bool CSimuTable::Open(CRuleFolder* folder) {
    handle_.reset();
    folder_ = nullptr;
    source_ = folder;
    if (!folder || folder->GetTableName().IsEmpty()) return false;
    table_ = folder->GetTableName() + Suffix;
    CRuleFolder* root = SideTable::RootOf(folder);
    folder_ = SideTable::Find(root, table_);
    if (!folder_) {
        CRuleFolderTbl* source = SideTable::SourceFolder(folder);
        // SimuId values are record ids of the simulation table, so ids kept from an earlier table
        // could coincide with those a new one hands out.
        if (source) source->ResetSimuId();
        folder_ = SideTable::Create(root, source, table_, Suffix);
    }
    CDbHandle* own = folder_ ? folder_->GetDbHandle() : nullptr;
    if (!own || folder_->GetTableName() != table_) {
        folder_ = nullptr;
        return false;
    }
    // The clone belongs to this object, apart from the handle the folder uses.
    handle_.reset(own->Clone());
    const std::vector<std::pair<const char*, const char*>> columns = {
        {"SimuId", "int"}, {"ページ", "int"}, {"行番号", "int"}, {"内容", "string"}, {"作成日", "string"}};
    std::vector<bool> added;
    // A failure does not return yet: the folder's column list is refreshed first, as some columns
    // may have been added before the failing one.
    if (!SideTable::Complete(handle_.get(), table_, columns, added)) handle_.reset();
    const bool any = std::find(added.begin(), added.end(), true) != added.end();
    if (handle_ && any) {
        TStringList names, infos;
        // The loop stops before 作成日, which gets a different value and only when it was itself just
        // added.
        for (int i = 0; i < 4; ++i) {
            names.Add(columns[static_cast<size_t>(i)].first);
            infos.Add("256");
        }
        if (added[4]) {
            names.Add(columns[4].first);
            infos.Add("6");
        }
        handle_->SetColInfos(table_, &names, &infos);
    }
    folder_->UpdateCapInfoList();
    if (CCapInfoList* caps = folder_->CapInfoList.get())
        for (int i = 0; i < caps->Count(); ++i) caps->Get(i)->Visible = true;
    if (!handle_) {
        folder_ = nullptr;
        return false;
    }
    if (any) PrintLog("シミュレーション表の使用開始。");
    return true;
}

uint32_t CSimuTable::NewSimuId() {
    if (!handle_) return 0;
    TStringList row;
    // SimuId 0 means "no simulation" in a folder, so the placeholder cannot be mistaken for a
    // folder's page.
    row.Add("0");
    row.Add("");
    row.Add("");
    row.Add("");
    if (!handle_->Insert(kSimuColumns, table_, &row)) return 0;
    // The id has to be read before the row is deleted. If the record id is "57", the new
    // simulation id is 57; text that is not a number gives 0, the failure value.
    const std::vector<AnsiString> ids = SideTable::RecIds(handle_.get(), table_, IdCond(0));
    if (!handle_->Delete(table_, IdCond(0)) || ids.empty()) return 0;
    return static_cast<uint32_t>(Number(ids.front(), 0));
}

bool CSimuTable::Save(CRuleFolder* folder, const std::vector<const TPage*>& pages) {
    if (!folder || !handle_) return false;
    if (!SideTable::CheckRights(folder, 0x01) || !SideTable::CheckRights(folder, 0x10)) return false;
    if (folder->SimuId == 0) {
        // Without an id there are no rows to remove, so saving no pages needs no new id.
        if (pages.empty()) return true;
        folder->SimuId = NewSimuId();
        if (folder->SimuId == 0) return false;
        folder->ModCountPlus(1);
    }
    const AnsiString cond = IdCond(folder->SimuId);
    // Must come before the inserts: old and new rows carry the same SimuId, and afterwards only
    // this list tells them apart.
    const std::vector<AnsiString> old = SideTable::RecIds(handle_.get(), table_, cond);
    TStringList row;
    for (size_t j = 0; j < pages.size(); ++j) {
        for (size_t k = 0; k < pages[j]->size(); ++k) {
            row.Clear();
            row.Add(CFormat("%u", folder->SimuId));
            row.Add(CFormat("%d", static_cast<int>(j)));
            row.Add(CFormat("%d", static_cast<int>(k)));
            row.Add((*pages[j])[k]->Text());
            if (handle_->Insert(kSimuColumns, table_, &row)) continue;
            SideTable::TakeBack(handle_.get(), table_, cond, old);
            QvMessageBox("シミュレーションの内容を保存できません。", "エラー", MB_OK);
            return false;
        }
    }
    // With no pages the loops insert nothing, and this step alone empties the folder's simulation.
    if (!SideTable::DeleteIds(handle_.get(), table_, old)) {
        SideTable::TakeBack(handle_.get(), table_, cond, old);
        QvMessageBox("シミュレーションの内容を保存できません。", "エラー", MB_OK);
        return false;
    }
    return true;
}

std::vector<CSimuTable::TPage> CSimuTable::Restore(CRuleFolder* folder) {
    std::vector<TPage> pages;
    if (!folder || !handle_ || folder->SimuId == 0) return pages;
    std::vector<std::vector<AnsiString>> rows;
    SideTable::Select(handle_.get(), kSimuColumns, table_, IdCond(folder->SimuId), rows);
    std::map<long, std::vector<std::pair<long, AnsiString>>> byPage;
    bool any = false;
    for (const auto& r : rows) {
        if (r.size() < 4) continue;
        const long page = Number(r[1], -1);
        if (page < 0) continue;
        any = true;
        byPage[page].emplace_back(Number(r[2], -1), r[3]);
    }
    if (!any) {
        folder->SimuId = 0;
        return pages;
    }
    // The map yields page numbers in ascending order, and gaps close up: stored pages 0 and 2 come
    // back as indexes 0 and 1.
    for (auto& entry : byPage) {
        // Stable, so rows with equal line numbers stay in the order the select gave; unreadable
        // numbers, held as -1, come first.
        std::stable_sort(entry.second.begin(), entry.second.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        TPage page;
        for (const auto& line : entry.second) {
            auto list = std::make_unique<TStringList>();
            list->SetText(line.second);
            page.push_back(std::move(list));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}
