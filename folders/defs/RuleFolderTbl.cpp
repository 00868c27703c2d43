// Table folder: its table and files, the data handle it owns, its part of the definition stream, copies,
// and the walks that start at it.
#include "folders/defs/RuleFolderTbl.h"

#include "query/util/StreamUtil.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/CondNames.h"
#include "recfile/values/CommaText.h"

namespace {

// Positions of the values in the table record.
enum TableValue {
    // These positions must match the order in which WriteStream adds the values.
    TvTableName = 0,
    TvFileName = 1,
    TvReserved1 = 2,
    TvReserved2 = 3,
    TvRelPairs = 4,
    TvRelSubsts = 5,
};

}  // namespace

// The handle has to exist before InstallResolver, which does nothing without one.
CRuleFolderTbl::CRuleFolderTbl(CRuleFolder* parent) : CRuleFolder(parent) {
    Type = TypeHeading;
    ActionFlags = TableActionFlags;
    DbHandle = std::make_unique<CDbHandle>();
    InstallResolver();
}

// The resolver captures this folder's address, so a handle must resolve through the folder that
// holds it; whoever replaces the handle has to call this again.
void CRuleFolderTbl::InstallResolver() {
    if (DbHandle) DbHandle->SetTable2FileFunc([this](const AnsiString& table) { return Table2File(table); });
}

CRuleFolderTbl::~CRuleFolderTbl() {
    // Runs before the members are destroyed, so the handle and the table name are still valid
    // here.
    if (DbHandle) DbHandle->DeleteTable(TableName);
}

// The parent's WriteStream puts this text before the folder's entry as its class tag, so it is
// part of the stream format.
AnsiString CRuleFolderTbl::GetClassNameW() const { return "table"; }

AnsiString CRuleFolderTbl::GetTableName(int) const { return TableName; }

// Returns the first match in list order, or null. Passing a folder as except leaves it out, for
// instance to ask whether another folder has the same table name.
CRuleFolderTbl* CRuleFolderTbl::FindTableFolder(const AnsiString& table, const CRuleFolderTbl* except) {
    TList folders;
    GetTableFolderList(&folders);
    for (int i = 0; i < folders.Count(); ++i) {
        // The list holds untyped pointers, so each is first turned back into a CRuleFolder
        // pointer; only then can dynamic_cast test its class.
        auto* folder = static_cast<CRuleFolder*>(folders.Items(i));
        auto* tableFolder = dynamic_cast<CRuleFolderTbl*>(folder);
        if (tableFolder && tableFolder != except && tableFolder->TableName == table) return tableFolder;
    }
    return nullptr;
}

// The folder's own table is answered without a search; an unknown table gives an empty file name.
AnsiString CRuleFolderTbl::Table2File(const AnsiString& table) {
    if (table == TableName) return FileName;
    const CRuleFolderTbl* folder = FindTableFolder(table);
    return folder ? folder->FileName : AnsiString();
}

bool CRuleFolderTbl::InitTable() {
    if (!DbHandle) return false;
    InstallResolver();
    // Clearing comes before adding, so the folder's own file is the one registered afterwards.
    DbHandle->ClearTable();
    return DbHandle->AddFile(FileName, TableName);
}

void CRuleFolderTbl::ChangeTableName(const AnsiString& name) {
    if (name == TableName) return;
    // Must run before the assignment below: the old name is passed by reference to TableName, and
    // after the assignment no column would match it any more.
    ExchangeTableName(TableName, name);
    TableName = name;
}

// Registers with the handle the files of the tables that the conditions name. Names without a
// table folder are ignored; texts may be null.
void CRuleFolderTbl::CheckTable(TStringList* texts, const AnsiString& text) {
    if (!DbHandle) return;
    TStringList tables;
    if (texts)
        for (int i = 0; i < texts->Count(); ++i) CondTableNames(texts->Strings(i), false, tables);
    CondTableNames(text, false, tables);
    TList folders;
    GetTableFolderList(&folders);
    for (int i = 0; i < folders.Count(); ++i) {
        const auto* folder = dynamic_cast<const CRuleFolderTbl*>(static_cast<CRuleFolder*>(folders.Items(i)));
        if (!folder) continue;
        bool named = false;
        // Looping over folders on the outside adds each folder's file at most once, however often
        // its table is named.
        for (int k = 0; k < tables.Count() && !named; ++k) named = tables.Strings(k) == folder->TableName;
        if (named) DbHandle->AddFile(folder->FileName, folder->TableName);
    }
}

// A target that is not a table folder is left unchanged.
void CRuleFolderTbl::SetVals(CRuleFolder* target) const {
    auto* copy = dynamic_cast<CRuleFolderTbl*>(target);
    if (!copy) return;
    copy->TableName = TableName;
    copy->FileName = FileName;
    copy->RelPairs = RelPairs;
    copy->RelSubsts = RelSubsts;
    // Replaces the handle that the copy's constructor made, so the two folders never share one.
    copy->DbHandle.reset(DbHandle ? DbHandle->Clone() : nullptr);
    copy->InstallResolver();  // the copy resolves against its own folder
}

void CRuleFolderTbl::UpdateAllCaps(CDbHandle* handle) {
    if (!handle) return;
    TStringList names, types, infos;
    handle->GetCols3(TableName, &names, &types, &infos);
    // The columns are renamed in place, "A" becoming "T1.A" for table T1, so names, types and
    // infos still match by index.
    for (int i = 0; i < names.Count(); ++i) names.Put(i, TableName + "." + names.Strings(i));
    UpdateAllCapsHir(handle, &names, &types, &infos);
}

bool CRuleFolderTbl::WriteStream(TStream* stream) {
    TStringList values;
    values.Add(TableName);
    values.Add(FileName);
    // Two empty values hold the reserved positions, keeping the relation lists at 4 and 5.
    values.Add(AnsiString());
    values.Add(AnsiString());
    values.Add(List2CommaText(RelPairs));
    values.Add(List2CommaText(RelSubsts));
    CStreamUtil util(stream);
    if (!util.Write(&values)) return false;
    return CRuleFolder::WriteStream(stream);
}

// Reads in the order of WriteStream: the table record, then the common folder entry. A short table
// record leaves the missing values empty.
bool CRuleFolderTbl::ReadStream(TStream* stream) {
    TStringList values;
    CStreamUtil util(stream);
    if (!util.Read(&values)) return false;
    auto text = [&](int i) { return i < values.Count() ? values.Strings(i) : AnsiString(); };
    TableName = text(TvTableName);
    FileName = text(TvFileName);
    RelPairs.Clear();
    CommaText2List(text(TvRelPairs), RelPairs);
    RelSubsts.Clear();
    CommaText2List(text(TvRelSubsts), RelSubsts);
    if (!CRuleFolder::ReadStream(stream)) return false;
    // The common part has just overwritten the flags with the stream's, so the table flags are
    // added again afterwards.
    ActionFlags |= TableActionFlags;
    // A table folder has column lists of its own even when they are empty, so look-ups from its
    // subfolders end here at the latest.
    if (!CapInfoList) CapInfoList = std::make_unique<CCapInfoList>();
    if (!SumCapInfoList) SumCapInfoList = std::make_unique<CCapInfoList>();
    InstallResolver();  // reading gave the handle fresh named tables
    return true;
}

// The constructor's defaults are overwritten by the common definition, then by the table's own
// values; subfolders are copied only when deep is set.
CRuleFolder* CRuleFolderTbl::Clone_a(CRuleFolder* parent, bool deep) {
    auto* copy = new CRuleFolderTbl(parent);
    CopyDefinition(*copy);
    SetVals(copy);
    if (deep) CloneChildren(*copy);
    return copy;
}

// Requests passed up by subfolders arrive here and turn into a walk down, so the answer covers
// this table folder's whole subtree, not just the folder that asked.
int CRuleFolderTbl::GetFreeCapInfoList(CCapInfoList* list) { return GetFreeCapInfoListHir(list); }

int CRuleFolderTbl::GetSumFreeCapInfoList(CCapInfoList* list) { return GetSumFreeCapInfoListHir(list); }

int CRuleFolderTbl::GetAllRuleList(CRuleFolderList* list) { return GetAllRuleListHir(list); }

CCapInfo* CRuleFolderTbl::SearchCapInfo(const AnsiString& name) { return SearchCapInfo_a(name); }
