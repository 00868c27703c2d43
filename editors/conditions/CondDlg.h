// TCondDlg ("検索条件"): composes or edits one comparison of a search condition: a column against a constant
// by one of ten methods (page 定数), or against a column of another of the folder's tables by one of six
// operators (page カラム). SetCondStr shows a comparison text in the controls, GetCondStr builds the text
// back, the value always quoted by CRuleFolder::mk_condstr; never shown, the dialog takes a comparison
// apart and builds it again for the condition diagram's in-place editor. Grid headings drop onto the column
// box, grid cells onto the value.
#pragma once
#include "rtl/AnsiString.h"
#include "vcl/Form.h"
#include "vcl/PopupParent.h"

class CRuleFolder;
class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TPageControl;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TTabSheet;

class TCondDlg : public TForm {
public:
    explicit TCondDlg(QWidget* owner = nullptr);

    TLabel* Label3;
    TComboBox* ComboBox1;  // the search column; the host fills it, each item's object its column descriptor
    TPanel* Panel1;
    TPageControl* PageControl1;  // no active page: the comparison could not be read
    TTabSheet* TabSheet1;        // 定数
    TLabel* Label2;
    TEdit* Edit2;  // the constant
    TLabel* Label9;
    TRadioGroup* RadioGroup2;  // the ten methods; the index is the comparison code
    TTabSheet* TabSheet2;      // カラム
    TLabel* Label1;
    TComboBox* ComboBox2;  // the folder's tables, each with its table folder as object
    TLabel* Label4;
    TComboBox* ComboBox3;  // the chosen table's columns, each with its column descriptor as object
    TLabel* Label5;
    TRadioGroup* RadioGroup3;  // the six operators against a column
    TPanel* Panel2;            // the host hides it when it offers no choice
    TRadioButton* RadioButton1;  // フォルダに条件を追加 (checked at construction)
    TRadioButton* RadioButton2;  // フォルダを新規に作成
    TButton* OKBtn;
    TButton* CancelBtn;

    CRuleFolder* RuleFolder = nullptr;  // not owned

    // Fills the table and column lists from the folder's table folders (null: empties them).
    void SetRuleFolder(CRuleFolder* folder);
    // Fills a search column box (emptied first) with the columns the folder searches: one item per column
    // descriptor, its display name as text and the descriptor as object; the internal record id is no
    // column a user picks and is left out.
    static void FillColumns(TComboBox* box, CRuleFolder* folder);
    // Shows a comparison: page 定数 for a column against a quoted string or number, カラム for a column
    // against another table's column, no page for anything else.
    void SetCondStr(const AnsiString& text);
    // The comparison the controls describe; empty when incomplete, or when a name typed into a column or
    // table box is not one name.
    AnsiString GetCondStr() const;

    void FormShow();
    void ComboBox2Change();
    // Refills ComboBox3 with the columns of the table chosen in ComboBox2.
    void SetColName();
    // The last index of an item equal to text; -1 when none.
    static int StringsIndexOf(const TComboBox* strings, const AnsiString& text);
    // Drops from result grids: headings onto ComboBox1, data cells onto Edit2.
    void ComboBox1DragOver(TObject* Sender, TObject* Source, int X, int Y, int State, bool& Accept);
    void ComboBox1DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    bool ComboBoxBoxDragFunc(TObject* target, TObject* source, bool drop);

    // The operator of each RadioGroup3 item, and the item a comparison code selects.
    static const char* const ColumnOperators[6];
    static int ColumnOperatorIndex(int code);

private:
    // The reference grid, kept usable above this dialog while it is shown, so its cells can be dragged.
    CPopupParent RefGridParent;
};
