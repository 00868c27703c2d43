// CTopRuleFolder: the root of the folder definition tree. Besides being a folder it holds what exists once
// per tree: the run-time root node from which the tree on screen is built, the modification count of the whole tree, the tree view that shows it, the share list, and the
// folder tree file "<base>.fld" with its four backups "<base>_1.fld" .. "<base>_4.fld" (newest first) and
// the working copy "<base>__.fld". Every folder reaches these through its parent chain.
//
// The tree file holds the root's entry of the definition stream, with no class tag before it. A save never
// puts the tree file at risk: the new content is written to a temporary file and flushed to the disk, the
// backups rotate (any failure there stops the save), and only then is the temporary file renamed over the
// tree file. A tree that was loaded only in part (a damaged file) is written over its file only when the
// user says so in a message box; without one (batch and headless runs) such a save is refused.
//
// Several copies of the program may share one tree file. The tree remembers the tree file's content as it
// read or last wrote it; a save that finds the file changed since (another copy saved it) does not write
// over the other's change unasked: OnFileChanged chooses between keeping theirs (the save is refused),
// reloading theirs (the caller reloads, see ReloadAsked) and saving this tree under another name. Without
// the hook the save is refused and says why.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "folders/defs/RuleFolder.h"

class CDbFolder;
class CRuleFolderTbl;
class CTableEditor;
class TStringList;

class CTopRuleFolder : public CRuleFolder {
public:
    // Defaults the root gives to the inherited fields.
    static constexpr const char* RootName = "Talvenor";
    static constexpr uint32_t RootActionFlags = ActTopDefault;
    static constexpr uint32_t RootEditMask = EditCrossSubtotalOff;
    // Backups kept of the tree file.
    static constexpr int BackupCount = 4;

    // A root with its defaults, its own (never stored) data handle and no children; both file names are the
    // program's own path with the extension ".fld".
    CTopRuleFolder();
    ~CTopRuleFolder() override;

    // ReadFileName becomes the file-name part of readName (directory dropped) with the extension ".fld",
    // WriteFileName the same of writeName; both are then taken relative to the current directory.
    void SetIniFileName(const AnsiString& readName, const AnsiString& writeName);

    // The run-time root node, named after the root and bound to it (the root owns it).
    CDbFolder* GetDbFolder();

    int ModCountPlus(int n) override;
    int GetModCount() override;
    TStringList* GetShareList() override;
    TTreeView* GetTreeView() override;
    void SetTreeView(TTreeView* view) override;
    AnsiString GetRelCond(const AnsiString& tableA, const AnsiString& tableB) override;
    int GetTableFolderList(TList* list) override;
    int GetTableNameList(TStringList* list) override;
    CRuleFolder* Clone_a(CRuleFolder* parent, bool deep) override;
    // Copies this root's own values into other when it is a root: share list, file names, the root node's
    // name, modification count, tree view and a copy of the data handle.
    void SetVals(CRuleFolder* other) const;

    // ---- Definition stream (TopRuleFolder.cpp)

    // Writes the root's entry without its data handle. A root without an access table id first takes the
    // first child's own one.
    bool WriteStream(TStream* stream) override;
    // Reads the root's entry, gives the root a fresh data handle and registers every table folder's table;
    // the run-time root node loses its children, which stood for the definitions replaced.
    bool ReadStream(TStream* stream) override;
    // "table" makes a table folder, "link" and the empty tag a plain folder, any other tag nothing.
    CRuleFolder* CreateFromStream(CRuleFolder* parent, TStream* stream) override;

    // ---- Tables (TopRuleFolderTables.cpp). Refusals and failures are reported with PrintErr, questions
    // asked with QvMessageBox; the editor comes through TableEditHooks.

    // A new table folder (parent the root, not yet among its children) with its table file and the columns
    // of names (each carrying its type number) from the definition def: names, files, icons, colours,
    // folder flags, relations with their substitutes, ids and access masks with the extra group rights.
    // An existing file is kept or replaced after a question. Null on failure or refusal.
    CRuleFolderTbl* MakeTable2(CRuleFolderTbl* def, TStringList* names);
    // "表作成": the editor in creation mode, then the table; true when one was created.
    bool TableCreate();
    // The table of an editor the caller filled and showed with OK; the new table folder (now a child of
    // the root) or null.
    CRuleFolder* TableCreate_a(CTableEditor* editor);
    // The file dialogs' filter of table definition files.
    static constexpr const char* TableFileFilter = "表定義ファイル (*.tld)|*.tld";
    // Writes one table folder's definition stream to a ".tld" file chosen in the write dialog; the file is
    // replaced whole or not at all.
    void TableWrite();
    // Reads a ".tld" file (asked for when file is empty), shows it in the editor and creates its table;
    // true when created.
    bool TableRead(AnsiString file);
    // A table folder of table over file under the root, the file created after a question when missing.
    bool MakeTable(const AnsiString& table, const AnsiString& file);

    // ---- The tree file (TopRuleFolderFile.cpp)

    // Saves the tree to WriteFileName safely (see above). False, with the tree file as it was, when the
    // tree cannot be written, a backup step fails, the rename fails, or the user does not confirm the
    // save of a partly loaded tree (asked in a message box); each failure is reported.
    bool WriteToFile();
    // Loads the tree from ReadFileName; false (the tree unchanged) when the file cannot be opened or holds
    // no root record. A file read only in part (damage, a cut end, bytes after the tree) loads what could
    // be read and marks the tree as loaded in part.
    bool ReadFromFile();
    // Rotates n backups: "<base>_n.fld" is deleted, k becomes k + 1 for k = n - 1 .. 1, and the tree file
    // is copied (it stays in place) to "<base>_1.fld". Missing files are skipped. False when a step fails.
    bool FileBackup(int n);
    // Writes the working copy "<base>__.fld" without backups; failures are ignored.
    void WriteCurrent();
    // The answers to a tree file changed on disk since this tree read or wrote it.
    enum class FileChangedChoice { KeepTheirs, Reload, SaveAs };
    // Asked by WriteToFile in that case; for SaveAs it gives the other file's name (an empty name, or the
    // tree file's own, keeps theirs).
    std::function<FileChangedChoice(AnsiString& otherName)> OnFileChanged;
    // Whether the tree file changed on disk since this tree read or wrote it (false when not known).
    bool FileChangedOnDisk();
    // True when the last refused save was answered "reload": the caller reads the tree file anew.
    bool ReloadAsked() const { return reloadAsked_; }
    // True after a load that could read the tree file only in part, until the next successful save.
    bool IsLoadIncomplete() const { return loadIncomplete_; }
    // Why the last ReadFromFile could not read the file (errno), 0 when it could.
    int ReadError() const { return readError_; }
    // "<base>_k.fld" of the tree file.
    AnsiString BackupFileName(int k) const;
    // "<base>__.fld" of the tree file.
    AnsiString CurrentFileName() const;

    std::unique_ptr<CDbFolder> RootNode;     // the root of the tree on screen; not stored
    std::unique_ptr<TStringList> ShareList;  // not stored
    int ModCount = 0;                        // changes anywhere in the tree since the last save; not stored
    TTreeView* TreeView = nullptr;           // not owned, not stored
    AnsiString ReadFileName;
    AnsiString WriteFileName;

private:
    // The tree written to name: temporary file, backups of the tree file when name is it, rename.
    bool WriteTreeTo(const AnsiString& name, const std::string& bytes);
    // The digest of a file's content ("" for a missing file); false when it exists but cannot be read.
    static bool FileDigest(const AnsiString& name, std::string& digest);

    bool loadIncomplete_ = false;
    int readError_ = 0;
    bool digestKnown_ = false;  // fileDigest_ holds the tree file as read or last written
    std::string fileDigest_;
    bool reloadAsked_ = false;
};
