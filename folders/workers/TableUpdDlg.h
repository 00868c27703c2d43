// TTableUpdDlg: the table update dialog "表の更新 / 作成" as a model, with CTableUpdView, the window seam
// that the GUI's factory fills (the same split as the progress dialogs of this folder). Restructuring a
// table builds a new table with the columns shown in a view and copies the records into it; the dialog
// gathers the names and choices for that and changes nothing itself:
//  - three rows of names (folder, table, file): the source table "元の表" (fixed), the table to create
//    "作成する表" and the backup "バックアップの表", the last two "新" and "旧" before the source's names
//    until the user edits them;
//  - the read-only column mapping (old stored name, new name);
//  - update in place or create a new table, a backup when updating, and which records are carried over.
// The getters derive from them the names of the resulting, backup and work tables and files, every file in
// the directory of the source table's file. OldColNames and NewColNames hold the final column mapping that
// CreateWork of the table folder stores for the copy.
//
// Without a factory (batch and headless runs) there is nobody to confirm a restructuring: showing the
// dialog answers ResultCancel.
#pragma once
#include <memory>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRuleFolderTbl;
class TTableUpdDlg;

class CTableUpdView {
public:
    virtual ~CTableUpdView() = default;
    // Shows the dialog modally over the model's rows, mapping and choices; the user's edits go to the
    // model through SetName and its choice fields. OK asks OkBtnClick and closes only when it allows.
    // Returns TTableUpdDlg::ResultOk or ResultCancel.
    virtual int ShowModal() = 0;
};

// Makes the window of a table update dialog; the dialog owns it. Installed by the GUI; null removes it.
typedef CTableUpdView* (*TableUpdViewFactory)(TTableUpdDlg* dialog);
void SetTableUpdViewFactory(TableUpdViewFactory factory);

class TTableUpdDlg;
// The process's table update dialog: it lives from the first use to the end and keeps its choices between
// uses.
TTableUpdDlg& TableUpdDialog();

class TTableUpdDlg {
public:
    // Modal results.
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    // Rows of the names grid and the items of a row.
    static constexpr int RowSource = 0;  // "元の表"
    static constexpr int RowCreate = 1;  // "作成する表"
    static constexpr int RowBackup = 2;  // "バックアップの表"
    static constexpr int ItemFolder = 0;
    static constexpr int ItemTable = 1;
    static constexpr int ItemFile = 2;
    // Records carried over ("対象データ").
    static constexpr int DataAll = 0;       // "全データ"
    static constexpr int DataMatching = 1;  // "検索条件に合致するデータ"
    static constexpr int DataNone = 2;      // "無し"
    // The extension of every file the dialog names.
    static constexpr const char* FileExt = ".oxr";

    // Every row empty; update, backup and all records chosen. The window is made on the first show.
    TTableUpdDlg();
    ~TTableUpdDlg();
    TTableUpdDlg(const TTableUpdDlg&) = delete;
    TTableUpdDlg& operator=(const TTableUpdDlg&) = delete;

    // Starts a use for table (not owned; it must outlive the use): the rows from its folder, table and file
    // names, the mapping from oldNames and newNames (copied; a missing new name shows empty), a fresh work
    // suffix. The choices stay from the last use.
    void SetParam(CRuleFolderTbl* table, TStringList* oldNames, TStringList* newNames);
    // Shows the dialog: the window's answer (the window is made through the installed factory on the first
    // show), ResultCancel without a window.
    int ShowModal();
    // The OK button: checks the names against the tables of the tree and says what is wrong in a box
    // titled "注意". True when the dialog may close with OK.
    bool OkBtnClick();

    // A cell of the names grid; an edit of the source row is refused (the cell keeps its value).
    AnsiString GetName(int row, int item) const;
    void SetName(int row, int item, const AnsiString& text);
    // The mapping shown: its rows and, per row, the old stored name and the new name.
    int RenameCount() const { return renameOld_.Count(); }
    AnsiString RenameOld(int i) const { return renameOld_.Strings(i); }
    AnsiString RenameNew(int i) const { return i < renameNew_.Count() ? renameNew_.Strings(i) : AnsiString(); }

    bool IsUpdate() const { return Update; }
    // The resulting table: the created one, or the source when updating. Files carry the directory of the
    // source table's file; a created file takes the extension ".oxr".
    AnsiString GetTableName() const;
    AnsiString GetFileName() const;
    AnsiString GetFolName() const;
    // The backup, only when updating with a backup; empty otherwise.
    AnsiString GetBakTableName() const;
    AnsiString GetBakFileName() const;
    AnsiString GetBakFolName() const;
    // The table built first: when updating the source's table name with the work suffix ("_WK%d", the
    // first number from 1 to 10000 that names no table of the tree, computed once per use) and a file
    // of the source's file name with that suffix and ".oxr"; when creating the resulting table.
    AnsiString GetWorkTableName() const;
    AnsiString GetWorkFileName() const;
    AnsiString GetWorkFolName() const;

    // ---- Choices, kept from one use to the next.
    bool Update = true;       // "更新" (else "作成")
    bool Backup = true;       // "作る" (else "作らない")
    int TargetData = DataAll;

    // The column mapping for the copy, set by CreateWork: old stored names, new stored names.
    TStringList OldColNames;
    TStringList NewColNames;

private:
    // The table names of the tree (case-sensitive).
    void TableNames(TStringList& names) const;
    // name in the directory of the source file; empty stays empty.
    AnsiString InSourceDir(const AnsiString& name) const;
    // The work suffix, computed on first use after SetParam.
    const AnsiString& WorkSuffix() const;

    CRuleFolderTbl* srcTable_ = nullptr;  // not owned
    AnsiString srcTableName_;
    AnsiString srcFileName_;
    mutable AnsiString workSuffix_;
    AnsiString rows_[3][3];  // [row][item]
    TStringList renameOld_;
    TStringList renameNew_;
    std::unique_ptr<CTableUpdView> view_;
};
