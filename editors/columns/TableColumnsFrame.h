// TTableColumnsFrame: the column side of the table definition editor, the tabs "カラム" (names and types,
// adding and removing columns, the column grid, columns from a CSV file) and "値指定" (the value rule of
// the selected column) in one page control that the table editor embeds and adds its own tabs to. The
// columns themselves are the model CTableColumns; a column's settings shown in the tabs reach the model
// when the selection moves, before the grid opens, when a column is added and in GetItems4.
#pragma once
#include <functional>
#include <vector>

#include "editors/columns/TableColumns.h"
#include "vcl/Frame.h"

class CCapInfoList;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TRadioGroup;
class TTabSheet;
class TTableGridDlg;

class TTableColumnsFrame : public TFrame {
public:
    // Opens the import dialog in column-definition mode over owner and gives the columns it derives from
    // the sample file; false when it was not confirmed. The application installs it (the import dialog
    // lives above the editors); without it the CSV button does nothing.
    using TCsvColumnsHook = std::function<bool(QWidget* owner, std::vector<TCsvColumn>& columns)>;
    static TCsvColumnsHook CsvColumnsHook;

    explicit TTableColumnsFrame(QWidget* parent = nullptr);
    ~TTableColumnsFrame() override;

    // Fills the model: the table file's columns (lists as the database handle gives them, empty for a new
    // table), then the descriptors of table in caps not yet among them (caps may be null). Shows no column.
    void LoadColumns(const AnsiString& table, const TStringList& names, const TStringList& types,
                     const TStringList& infos, const TStringList& pairs, const CCapInfoList* caps);
    // Creation mode shows the CSV button.
    void SetCreateMode(bool on);
    bool CreateMode() const { return createMode_; }

    // Shows the settings of list position pos in both tabs (nothing for a position outside).
    void ShowColInfo(int pos);
    // Stores the tabs' settings into the model entry of list position pos, unless the name edit holds a
    // name other than that column's.
    void StoreColInfo(int pos);
    // The column definition lists (CTableColumns::GetItems4) after storing the shown column.
    int GetItems4(TStringList* names, TStringList* types, TStringList* infos, TStringList* pairs);
    // The OK check of the column grid: rows of stored columns keep their name and type, other names pass
    // the name rule and may not repeat, every rule is normalised for its type. ok 0 keeps the grid open on
    // the faulty row.
    void TableGridOkClick(TObject* Sender, int& ok);

    // Handlers.
    void ListBox3Click(TListBox* Sender);
    void TypeCBChange(TObject* Sender);
    void TypeRGClick();
    void ColAddBtnClick();
    void ListBox2KeyDown(TListBox* Sender, Word& Key);
    void DelMIClick();
    void PairLBKeyDown(Word& Key);
    void GridBtnClick();
    void CsvBtnClick();

    CTableColumns Columns;

    TPageControl* PageControl1;
    TTabSheet* ColTab;    // カラム
    TTabSheet* ValueTab;  // 値指定
    TEdit* ColNameEdit;
    TRadioGroup* TypeRG;
    TComboBox* TypeCB;  // hidden; always the radio group's index
    TCheckBox* IndexCheck;
    TListBox* ListBox3;
    TButton* ColAddBtn;
    TButton* CsvBtn;
    TButton* GridBtn;
    TLabel* PairLabel;  // hidden with the pair list
    TListBox* PairLB;
    TPopupMenu* PairMenu;
    TMenuItem* DelMI;  // 解除
    TEdit* ColNameEdit2;
    TComboBox* DupCB;
    TComboBox* DefvalCB;
    TEdit* FixStrEdit;
    TComboBox* ChgAlwaysCB;
    TComboBox* NullOnlyCB;
    TComboBox* AppendCB;
    TListBox* ListBox4;

    // The column grid's placement, kept for the life of the process; width -999: none kept yet.
    static int GridLeft, GridTop, GridWidth, GridHeight;

private:
    // ListBox3 and ListBox4 show the model's column list again.
    void RefreshLists();
    void SelectInLists(int pos);
    void RemovePair();

    bool createMode_ = false;
    bool changing_ = false;      // TypeCBChange runs: the selectors' change events are off
    bool syncing_ = false;       // a list's selection is being copied to the other
    bool pairsEdited_ = false;   // the shown pair list was changed since it was shown
};
