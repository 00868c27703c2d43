// Column descriptors and folders for the condition windows' tests.
#include "CondTestData.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/List.h"

// Makes descriptor lists from stored names and a small folder tree that serves one shared list to
// its tables. Lists are filled with new descriptors whose heading is the column part of the name.
// CondFolders holds the list and a folder that reports two table folders, and each of these hands
// out the same list whatever its table. The dialog under test therefore has to pick out a table's
// columns by the prefix of their names.
std::unique_ptr<CCapInfoList> MakeCaps(const std::vector<const char*>& dbNames, bool summary) {
    auto caps = std::make_unique<CCapInfoList>();
    if (summary) caps->ListKind = CCapInfoList::KindSummary;
    for (const char* name : dbNames) {
        auto* cap = new CCapInfo;
        cap->DbName = name;
        cap->Name = CCapInfo::ColumnName(name);
        cap->Visible = true;
        caps->Add(cap);
    }
    return caps;
}

CCapInfo* CapAt(CCapInfoList* caps, int index) { return caps->Get(index); }

void AddNumberCap(CCapInfoList* caps, const char* dbName) {
    auto* cap = new CCapInfo;
    cap->DbName = dbName;
    cap->Name = CCapInfo::ColumnName(dbName);
    cap->Type = 1;  // integer
    cap->SrcType = 1;
    caps->Add(cap);
}

namespace {
// Answers with a fixed table name and a borrowed list, which must outlive the folder.
class TableFolder : public CRuleFolder {
public:
    TableFolder(CRuleFolder* parent, const char* table, CCapInfoList* caps)
        : CRuleFolder(parent), table_(table), caps_(caps) {}
    AnsiString GetTableName(int) const override { return table_; }
    CCapInfoList* SearchCapInfoList() override { return caps_; }

private:
    AnsiString table_;
    CCapInfoList* caps_;
};

// Names 注文 as its own table while listing all the table folders, so the own table need not be the
// first one listed.
class TestFolder : public CRuleFolder {
public:
    TestFolder() : CRuleFolder(nullptr) {}
    AnsiString GetTableName(int) const override { return "注文"; }
    int GetTableFolderList(TList* list) override {
        // The list receives plain pointers; the folders stay with owned.
        for (CRuleFolder* t : tables) list->Add(t);
        return static_cast<int>(tables.size());
    }
    std::vector<std::unique_ptr<TableFolder>> owned;
    std::vector<CRuleFolder*> tables;
};
}  // namespace

struct CondFolders::Impl {
    TestFolder folder;
};

// Caps is declared before impl, so it is built first and destroyed last, and the table folders
// never hold a dangling list.
CondFolders::CondFolders() : Caps(MakeCaps({"出荷.__REC__ID__", "出荷.日付", "出荷.数量", "注文.日付", "注文.品名"})),
                             impl(std::make_unique<Impl>()) {
    // 出荷 comes first on purpose: a dialog that starts on 注文 must have looked for the folder's own
    // table and not taken the first entry.
    for (const char* t : {"出荷", "注文"}) {
        impl->folder.owned.push_back(std::make_unique<TableFolder>(nullptr, t, Caps.get()));
        impl->folder.tables.push_back(impl->folder.owned.back().get());
    }
}
// Defaulted here because Impl must be a complete type where unique_ptr deletes it.
CondFolders::~CondFolders() = default;
CRuleFolder* CondFolders::Folder() { return &impl->folder; }
