// CSimuTable: the simulation table "%s_QvsimU" beside a summary's source table, where the what-if window
// keeps its pages. A folder's pages are the rows with its simulation id (CRuleFolder::SimuId): one row per
// list of a page, with the columns SimuId, ページ (page, from 0), 行番号 (list number, from 0), 内容 (the
// list's lines joined by CR LF) and 作成日 (filled at insertion). No windows: failures are shown through
// the message box hook.
#pragma once
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CDbHandle;
class CRuleFolder;
class CRuleFolderTbl;

class CSimuTable {
public:
    static constexpr const char* Suffix = "_QvsimU";

    // One page: its lists in order (list 0 the settings lines, 1 the columns, 2.. the rows).
    typedef std::vector<std::unique_ptr<TStringList>> TPage;

    CSimuTable();
    ~CSimuTable();
    CSimuTable(const CSimuTable&) = delete;
    CSimuTable& operator=(const CSimuTable&) = delete;

    // Finds or creates (after resetting the simulation ids of the source table's subtree) the table of
    // folder's first table and opens it, completing its columns. False, no table, when that fails.
    bool Open(CRuleFolder* folder);
    bool IsOpen() const { return handle_ != nullptr; }
    const AnsiString& TableName() const { return table_; }

    // A new simulation id: the record id of a placeholder row (SimuId 0) inserted and deleted again; 0
    // when that fails.
    uint32_t NewSimuId();
    // Writes pages as the rows of folder's simulation id (a new one when it has none; nothing is written
    // when that fails). The old rows stay until every new row is in; a failed insert takes the new rows
    // out, keeps the old ones and shows "シミュレーションの内容を保存できません。". Checks the add and
    // delete rights first. No pages delete the folder's rows. True when written.
    bool Save(CRuleFolder* folder, const std::vector<const TPage*>& pages);
    // The pages of folder's simulation id in page order (rows too short or with a bad page number are
    // skipped; lists in line-number order, a bad number counting as -1). No rows set the id to 0.
    std::vector<TPage> Restore(CRuleFolder* folder);

private:
    CRuleFolder* source_ = nullptr;
    CRuleFolderTbl* folder_ = nullptr;
    AnsiString table_;
    std::unique_ptr<CDbHandle> handle_;
};
