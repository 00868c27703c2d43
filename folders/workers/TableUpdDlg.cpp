// The table update dialog's model: names rows, mapping, choices, the OK checks and the derived names.
#include "folders/workers/TableUpdDlg.h"

#include <atomic>

#include "folders/defs/RuleFolderTbl.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"

namespace {

// Gathers the names and choices for rebuilding a table and derives the resulting, backup and work
// names from them. SetParam starts a use by filling the rows from the source table, the view edits
// them through SetName, and OkBtnClick checks them before the dialog closes. The getters compute
// from the current rows and choices on each call, while the work suffix stays fixed until the next
// SetParam.
std::atomic<TableUpdViewFactory> g_tableUpdFactory{nullptr};

const int MaxWorkNumber = 10000;

bool ListHasText(const TStringList& list, const AnsiString& text) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i) == text) return true;
    return false;
}

// The first file of a file text (several files are separated by line breaks).
AnsiString FirstFile(const AnsiString& files) {
    // Positions count from 1, so a break found at i leaves i - 1 characters: "a.oxr\r\nb.oxr"
    // breaks at 6 and gives "a.oxr".
    for (int i = 1; i <= files.Length(); ++i)
        if (files[i] == '\r' || files[i] == '\n') return files.SubString(1, i - 1);
    return files;
}

}  // namespace

void SetTableUpdViewFactory(TableUpdViewFactory factory) { g_tableUpdFactory = factory; }

TTableUpdDlg& TableUpdDialog() {
    static TTableUpdDlg dialog;
    return dialog;
}

TTableUpdDlg::TTableUpdDlg() = default;
TTableUpdDlg::~TTableUpdDlg() = default;

void TTableUpdDlg::SetParam(CRuleFolderTbl* table, TStringList* oldNames, TStringList* newNames) {
    srcTable_ = table;
    srcTableName_ = table ? table->TableName : AnsiString();
    srcFileName_ = table ? FirstFile(table->FileName) : AnsiString();
    // An empty suffix makes WorkSuffix search again, now against the new table's name.
    workSuffix_ = AnsiString();
    // The order must match ItemFolder, ItemTable and ItemFile, because the loop index serves as
    // the item.
    const AnsiString source[3] = {table ? table->Name : AnsiString(), srcTableName_, ExtractFileName(srcFileName_)};
    for (int item = 0; item < 3; ++item) {
        rows_[RowSource][item] = source[item];
        rows_[RowCreate][item] = "新" + source[item];
        rows_[RowBackup][item] = "旧" + source[item];
    }
    // Cleared first so that a null list leaves an empty mapping instead of the one from the last
    // use.
    renameOld_.Clear();
    renameNew_.Clear();
    if (oldNames) renameOld_ = *oldNames;
    if (newNames) renameNew_ = *newNames;
}

int TTableUpdDlg::ShowModal() {
    if (!view_) {
        // Read once, so that the null test and the call use the same pointer even if the factory
        // is replaced in between.
        TableUpdViewFactory factory = g_tableUpdFactory;
        if (factory && !CommandMode) view_.reset(factory(this));
    }
    return view_ ? view_->ShowModal() : ResultCancel;
}

void TTableUpdDlg::TableNames(TStringList& names) const {
    if (srcTable_) srcTable_->GetTableNameList(&names);
}

bool TTableUpdDlg::OkBtnClick() {
    TStringList tables;
    TableNames(tables);
    AnsiString message;
    // Creating checks the new table's name and file; updating reuses the source's names, so only
    // the backup's table name can clash.
    if (!Update) {
        const AnsiString& table = rows_[RowCreate][ItemTable];
        if (table.IsEmpty())
            message = "作成する表名が空です。";
        else if (rows_[RowCreate][ItemFile].IsEmpty())
            message = "作成するファイル名が空です。";
        else if (ListHasText(tables, table))
            message = CFormat("表 %s は既に存在します。", table.c_str());
    } else if (Backup && ListHasText(tables, rows_[RowBackup][ItemTable])) {
        message = CFormat("バックアップ表 %s は既に存在します。", rows_[RowBackup][ItemTable].c_str());
    }
    if (message.IsEmpty()) return true;
    QvMessageBox(message, "注意", MB_OK);
    return false;
}

AnsiString TTableUpdDlg::GetName(int row, int item) const {
    if (row < 0 || row > 2 || item < 0 || item > 2) return AnsiString();
    return rows_[row][item];
}

void TTableUpdDlg::SetName(int row, int item, const AnsiString& text) {
    if (row == RowSource || row < 0 || row > 2 || item < 0 || item > 2) return;
    rows_[row][item] = text;
}

AnsiString TTableUpdDlg::InSourceDir(const AnsiString& name) const {
    // An empty name is returned as it is, since prefixing it would give a bare directory that no
    // longer tests as empty.
    return name.IsEmpty() ? name : ExtractFilePath(srcFileName_) + name;
}

const AnsiString& TTableUpdDlg::WorkSuffix() const {
    // Kept after the first search so that the work table and work file carry the same suffix, even
    // if the tree's tables change between the calls. With "T_WK1" taken and "T_WK2" free, source
    // "T" gets "_WK2".
    if (workSuffix_.IsEmpty()) {
        TStringList tables;
        TableNames(tables);
        for (int n = 1; n <= MaxWorkNumber && workSuffix_.IsEmpty(); ++n) {
            const AnsiString suffix = CFormat("_WK%d", n);
            if (!ListHasText(tables, rows_[RowSource][ItemTable] + suffix) || n == MaxWorkNumber) workSuffix_ = suffix;
        }
    }
    return workSuffix_;
}

AnsiString TTableUpdDlg::GetTableName() const { return rows_[Update ? RowSource : RowCreate][ItemTable]; }
AnsiString TTableUpdDlg::GetFolName() const { return rows_[Update ? RowSource : RowCreate][ItemFolder]; }

AnsiString TTableUpdDlg::GetFileName() const {
    // The source file keeps its own extension here; only a created file is given FileExt.
    if (Update) return InSourceDir(rows_[RowSource][ItemFile]);
    const AnsiString& file = rows_[RowCreate][ItemFile];
    return file.IsEmpty() ? file : InSourceDir(ChangeFileExt(file, FileExt));
}

AnsiString TTableUpdDlg::GetBakTableName() const {
    return Update && Backup ? rows_[RowBackup][ItemTable] : AnsiString();
}

AnsiString TTableUpdDlg::GetBakFolName() const {
    return Update && Backup ? rows_[RowBackup][ItemFolder] : AnsiString();
}

AnsiString TTableUpdDlg::GetBakFileName() const {
    const AnsiString& file = rows_[RowBackup][ItemFile];
    if (!Update || !Backup || file.IsEmpty()) return AnsiString();
    return InSourceDir(ChangeFileExt(file, FileExt));
}

AnsiString TTableUpdDlg::GetWorkTableName() const {
    return Update ? rows_[RowSource][ItemTable] + WorkSuffix() : GetTableName();
}

AnsiString TTableUpdDlg::GetWorkFolName() const { return GetFolName(); }

AnsiString TTableUpdDlg::GetWorkFileName() const {
    if (!Update) return GetFileName();
    // The old extension goes first so that the suffix lands before the new one: "data.oxr" with
    // "_WK1" becomes "data_WK1.oxr".
    return InSourceDir(ChangeFileExt(rows_[RowSource][ItemFile], "") + WorkSuffix() + FileExt);
}
