// TEditTableDlg: the table definition editor "表の編集", the modal dialog in which one table folder is
// defined: folder name, table name and data files, icons, colours, the initial view, the order of the
// child folders (tab "全般"); the columns and their value rules (the embedded TTableColumnsFrame); the
// relations to other tables with their substitute texts ("関連付け"); owner, group and access masks
// ("アクセス制御") and the extra rights of further groups ("追加アクセス制御"). It edits in memory only:
// the caller fills it with SetItems, shows it, and after OK reads it back with GetItems4 or GetItems.
#pragma once
#include <vector>

#include "folders/defs/TableEditor.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "vcl/Form.h"

class CCapInfoList;
class CQvUser;
class CRuleFolderTbl;
class TButton;
class TCheckBox;
class TCheckListBox;
class TColorBox;
class TComboBox;
class TEdit;
class TImageList;
class TLabel;
class TListBox;
class TRichEdit;
class TStringGrid;
class TTabSheet;
class TTableColumnsFrame;

class TEditTableDlg : public TForm, public CTableEditor {
public:
    // Rows of the access tabs: the bit of rows 0 to 7; row 8 ("外部可") stands for the four output bits.
    static constexpr int RightRows = 9;
    static const int RowBits[RightRows - 1];
    static constexpr int OutputBits = 0xf00;
    // Several data files per table (the setting FUTURE/MultiFile); the application sets it at start-up.
    static bool MultiFile;

    explicit TEditTableDlg(QWidget* owner = nullptr);
    // Remembers the dialog's geometry for the next one.
    ~TEditTableDlg() override;

    // The pictures of the two icon boxes; null changes nothing.
    void SetIconList(TImageList* icons);
    // Fills every tab from table (null: a new, empty table); columns offers further columns of the table.
    void SetItems(CRuleFolderTbl* table, CCapInfoList* columns) override;
    void SetCreateMode(bool on) override { CreateMode = on; }
    void SetTableNames(TStringList* names) override { TableNames = names; }
    void SetCaption(const AnsiString& caption) override { TForm::SetCaption(caption); }
    bool Execute() override;
    // Writes the dialog into table and fills names with the column list.
    void GetItems(CRuleFolderTbl* table, TStringList* names);
    int GetItems4(CRuleFolderTbl* table, TStringList* names, TStringList* types, TStringList* infos,
                  TStringList* pairs) override;

    AnsiString GetTableName() const;
    // The first data file with the extension ".oxr".
    AnsiString GetFileName();
    // Every data file with ".oxr", joined by CR LF.
    AnsiString GetFileNames();
    // name with its extension (a point after the last path separator) replaced by ".oxr"; empty stays empty.
    static AnsiString GetOxrName(const AnsiString& name);
    // A mask with the nine boxes of a row set applied: rows 0-7 set or clear their bit, row 8 clears the
    // output bits when checked and sets them when not.
    static int ApplyRow(int mask, int row, bool checked);
    // Whether the box of row shows checked for mask.
    static bool RowChecked(int mask, int row);

    // Handlers.
    void FormShow();
    // The OK checks; true when the dialog may close with OK (refusals reported, the dialog stays open).
    bool OKBtnClick();
    void Button1Click();
    void SetColName();
    void StringGrid1Click();
    void Button2Click();
    void Button4Click();
    void GroupCLBoxClick();
    void ReadCheck4Click();

    bool CreateMode = false;
    TStringList* TableNames = nullptr;  // not owned

    TTableColumnsFrame* Columns;  // the tabs "カラム" and "値指定"; the page control holds every tab
    TTabSheet* GeneralTab;
    TTabSheet* RelationTab;
    TTabSheet* AccessTab;
    TTabSheet* AccessExTab;
    TEdit* Edit3;  // folder name
    TEdit* Edit1;  // table name
    TRichEdit* Edit2Memo;
    TEdit* Edit2;
    TButton* Button1;
    TLabel* ListBox1Label;
    TListBox* ListBox1;  // child folders; each item carries its folder
    TComboBox* Image0CB;
    TComboBox* Image1CB;
    TColorBox* ColorBox1;
    TColorBox* ColorBox2;
    TComboBox* ComboBox30;   // 表示切替
    TComboBox* ComboBox30a;  // クロス集計 (hidden)
    TComboBox* ComboBox31;   // 結果表示 (hidden)
    TComboBox* ComboBox31a;  // 比率表示 (hidden)
    TStringGrid* StringGrid1;
    TComboBox* ComboBox3;
    TComboBox* ComboBox1;
    TComboBox* ComboBox2;
    TButton* Button2;
    TButton* Button4;
    TCheckBox* JoinCheckBox;
    TEdit* JoinEdit;
    TComboBox* OwnerCombo;
    TComboBox* GroupCombo;
    TCheckBox* AcClearBox;
    std::vector<TCheckBox*> RightChecks;  // owner's nine, group's nine, other's nine
    TCheckListBox* GroupCLBox;
    TLabel* GroupNameLb;
    std::vector<TCheckBox*> ExtraChecks;  // ReadCheck4 .. RecOutCheck4
    TButton* OKBtn;
    TButton* CancelBtn;

    TStringList JoinSubsts;
    AnsiString OrgTableName;

private:
    // Relation rows after the heading row.
    int RelationRows() const;
    // Gives the relation grid rows relation rows below its heading row.
    void SetRelationRowCount(int rows);
    bool MemoInUse() const;
    // Edit2 takes the memo's first non-empty line.
    void SyncEdit2();
    CQvUser* User() const;

    TImageList* IconList = nullptr;  // not owned
    std::vector<int> groupMasks_;    // parallel to GroupCLBox
};
