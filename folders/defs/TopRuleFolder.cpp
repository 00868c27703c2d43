// Root folder: its defaults, the services it answers for the whole tree, its copies and its entry of the
// definition stream.
#include "folders/defs/TopRuleFolder.h"

#include "query/util/StreamUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/Files.h"

namespace {

// CreateFromStream compares these with the tag it reads, so an entry stored under a tag changed
// here would no longer produce a folder.
const char* const TopTableTag = "table";
const char* const TopLinkTag = "link";

}  // namespace

CTopRuleFolder::CTopRuleFolder()
    : CRuleFolder(nullptr), RootNode(std::make_unique<CDbFolder>(nullptr)), ShareList(std::make_unique<TStringList>()) {
    Name = RootName;
    RootNode->Name = Name;
    RootNode->RuleFolder = this;
    ActionFlags = RootActionFlags;
    EditMask = RootEditMask;
    DbHandle = std::make_unique<CDbHandle>();  // never stored
    // The full program path is kept here, while SetIniFileName drops the directory; until that is
    // called, reading and writing use the file beside the program.
    ReadFileName = ChangeFileExt(ExeFileName(), ".fld");
    WriteFileName = ReadFileName;
}

CTopRuleFolder::~CTopRuleFolder() = default;

void CTopRuleFolder::SetIniFileName(const AnsiString& readName, const AnsiString& writeName) {
    ReadFileName = ChangeFileExt(ExtractFileName(readName), ".fld");
    WriteFileName = ChangeFileExt(ExtractFileName(writeName), ".fld");
}

CDbFolder* CTopRuleFolder::GetDbFolder() {
    // Name is a plain field that can change after construction, so the node takes it again on each
    // request.
    RootNode->Name = Name;
    RootNode->RuleFolder = this;
    return RootNode.get();
}

int CTopRuleFolder::ModCountPlus(int n) { return ModCount += n; }

int CTopRuleFolder::GetModCount() { return ModCount; }

TStringList* CTopRuleFolder::GetShareList() { return ShareList.get(); }

TTreeView* CTopRuleFolder::GetTreeView() { return TreeView; }

void CTopRuleFolder::SetTreeView(TTreeView* view) { TreeView = view; }

AnsiString CTopRuleFolder::GetRelCond(const AnsiString&, const AnsiString&) { return AnsiString(); }

int CTopRuleFolder::GetTableFolderList(TList* list) { return GetTableFolderListHir(list); }

// Entries are appended and the list is not cleared first. Each name carries its folder as the
// attached object, and the result counts the folders found, not the list's total length.
int CTopRuleFolder::GetTableNameList(TStringList* list) {
    TList folders;
    GetTableFolderListHir(&folders);
    for (int i = 0; i < folders.Count(); ++i) {
        auto* folder = static_cast<CRuleFolder*>(folders.Items(i));
        list->AddObject(folder->GetTableName(0), folder);
    }
    return folders.Count();
}

// The parent argument is ignored: a copied root is again a root. SetVals adds what belongs to the
// root alone, and children are copied only when deep is set.
CRuleFolder* CTopRuleFolder::Clone_a(CRuleFolder*, bool deep) {
    auto* copy = new CTopRuleFolder();
    CopyDefinition(*copy);
    SetVals(copy);
    if (deep) CloneChildren(*copy);
    return copy;
}

void CTopRuleFolder::SetVals(CRuleFolder* other) const {
    auto* root = dynamic_cast<CTopRuleFolder*>(other);
    if (!root) return;
    *root->ShareList = *ShareList;
    root->ReadFileName = ReadFileName;
    root->WriteFileName = WriteFileName;
    root->RootNode->Name = RootNode->Name;
    root->ModCount = ModCount;
    root->TreeView = TreeView;
    // The copy gets its own handle, since each root deletes the one it holds; the tree view
    // pointer above is merely shared.
    root->DbHandle.reset(DbHandle ? DbHandle->Clone() : nullptr);
    // The digest goes along with the file names, so the copy judges a changed tree file against
    // the same known content as this root.
    root->digestKnown_ = digestKnown_;
    root->fileDigest_ = fileDigest_;
    root->OnFileChanged = OnFileChanged;
}

bool CTopRuleFolder::WriteStream(TStream* stream) {
    // The access table id of the tree is the first one a child carries itself.
    for (int i = 0; AcTableId.IsEmpty() && i < Children.Count(); ++i) {
        AnsiString id;
        // Filling AcTableId also ends the loop, so later children are not asked. The id stays in
        // this root after the write; a child that answers with an empty id is passed over.
        if (Children.Get(i)->GetAcTableId(id)) AcTableId = id;
    }
    // The root's data handle is never stored.
    std::unique_ptr<CDbHandle> handle = std::move(DbHandle);
    // The handle is moved out so that the inherited writer finds none, and it is put back whether
    // or not the write succeeded.
    const bool written = CRuleFolder::WriteStream(stream);
    DbHandle = std::move(handle);
    return written;
}

bool CTopRuleFolder::ReadStream(TStream* stream) {
    // On failure the method stops here, leaving the root's handle and the run-time nodes
    // untouched.
    if (!CRuleFolder::ReadStream(stream)) return false;
    DbHandle = std::make_unique<CDbHandle>();
    // The run-time nodes were made from the definitions just replaced; the tree on screen is built again.
    RootNode->Children.ClearItems();
    RootNode->Name = Name;
    TList folders;
    // Tables are registered only after the whole tree has been read, because the list is gathered
    // from the new children. Listed folders that are not CRuleFolderTbl are skipped.
    GetTableFolderList(&folders);
    for (int i = 0; i < folders.Count(); ++i)
        if (auto* table = dynamic_cast<CRuleFolderTbl*>(static_cast<CRuleFolder*>(folders.Items(i)))) table->InitTable();
    return true;
}

// Only the tag is consumed and an empty object made; the entry's content is still unread in the
// stream. A failed read gives null just as an unknown tag does, so the caller cannot tell them
// apart.
CRuleFolder* CTopRuleFolder::CreateFromStream(CRuleFolder* parent, TStream* stream) {
    AnsiString tag;
    CStreamUtil util(stream);
    if (!util.Read(tag)) return nullptr;
    if (tag == TopTableTag) return new CRuleFolderTbl(parent);
    if (tag == TopLinkTag || tag.IsEmpty()) return new CRuleFolder(parent);
    return nullptr;
}
