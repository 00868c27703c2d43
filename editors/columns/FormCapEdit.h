// TFormCapEdit ("表示書式設定"): which columns a folder's search list shows, in which order and how each is
// formatted. The column list holds one owned copy of each descriptor of the edited list; the settings
// panel shows the selected copy row by row; 適用 and OK write the copies back into the list (or into a new
// list of the folder's own when it inherited its format and the user agrees). The tab 他の表 offers
// columns of other tables, the folder's extension columns and an ancestor's summary columns; extension
// columns are added, renamed, given a formula and deleted here.
//
// Use (CRuleFolder::EditCapInfo through InstallColumnEditorHooks): create, SetCaption, set RuleFolder and
// ApplyCount, SetCapInfoList, SetCurCap, ShowModal, read ApplyCount, free. Cancel writes nothing.
// The summary column editor derives from this form: it runs the same constructor and destructor (so
// shares the remembered window placement) and brings its own list handlers.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "vcl/Form.h"
#include "vcl/PopupParent.h"

class CCapInfo;
class CCapInfoList;
class CRuleFolder;
class TButton;
class TCheckBox;
class TCheckListBox;
class TColorBox;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TPanel;
class TPopupMenu;
class TMenuItem;
class TScrollBox;
class TSpeedButton;
class TTabSheet;
class TUpDown;

class TFormCapEdit : public TForm {
public:
    explicit TFormCapEdit(QWidget* owner = nullptr);
    // Saves the placement into the process-wide memory and frees every copy of both lists.
    ~TFormCapEdit() override;

    // The folder whose display format is edited (not owned); set by the opener.
    CRuleFolder* RuleFolder = nullptr;
    // Successful applies; the opener returns it.
    int ApplyCount = 0;

    // Fills the column list with copies of list's descriptors (list is not owned; it is written back).
    virtual void SetCapInfoList(CCapInfoList* list);
    // Selects the entry with cap's stored name (null: nothing).
    virtual void SetCurCap(CCapInfo* cap);
    // Writes the copies back into list (see CapEditRules::WriteBack), the panel stored first.
    void GetCapInfoList(CCapInfoList* list);
    // A descriptor into the panel, and the panel into a descriptor.
    void SetEdit(CCapInfo* cap);
    void GetEdit(CCapInfo* cap);
    // Refills the table source box: related or all tables, then "__拡張項目__" and "__集計表__".
    void SetTableNamesCombo();

    // Handlers, named as the form's events.
    virtual void FormShow();
    // True when the wheel was taken (formula box: line by line; else the settings panel scrolls).
    bool FormMouseWheel(int delta);
    void BitBtn1Click();
    void ScrollBox1Resize();
    virtual void CheckListBox1Click();
    void CheckListBox1MouseDown(bool right, int x, int y);
    // Over the list a drop is accepted on an entry; elsewhere on the form the list scrolls.
    bool CheckListBox1DragOver(int y);
    void FormDragOver(int yInList);
    // Moves the dragged entry (its index in DragFrom) to entry to.
    void CheckListBox1DragDrop(int to);
    // The dragged entry's text into the formula box at the caret.
    void Memo5DragDrop();
    void CheckListBox1KeyDown(unsigned short& key, bool shift);
    void ComboBox1Change();
    void Button1Click();  // "<=="
    void Button2Click();  // "==>"
    void CheckBox1Click();
    void SpeedButton1Click();
    void FreeColBtnClick();
    void FormulaBtnClick();
    void Edit1Change();
    // 適用 (ok false) and OK (ok true).
    virtual void Button3Click(bool ok);
    virtual void Button5Click();
    void PopupMenu1Popup();
    void N1Click();

    // The copy of entry i of the column list, and of candidate i.
    CCapInfo* EntryCap(int i) const;
    CCapInfo* CandidateCap(int i) const;
    CCapInfo* Current() const { return CurCap; }
    CCapInfoList* EditedList() const { return CapList; }

    // Controls, for the derived editor and the tests.
    TCheckListBox* CheckListBox1;
    TPageControl* PageControl1;
    TTabSheet* TabDisplay;  // 検索表示
    TTabSheet* TabOther;    // 他の表
    TScrollBox* ScrollBox1;
    TPanel* Panel4;  // help
    TSpeedButton* BitBtn1;
    TLabel* Label9;  // the last help line
    TPanel* Panel5;  // settings
    TEdit* Edit1;    // カラム名
    TEdit* Edit2;    // 見出し名
    TComboBox* ComboAlign;
    TComboBox* ComboType;
    TUpDown* UpDown2a;  // 小数点以下桁数
    TComboBox* ComboComma;
    TColorBox* FontColorBox;
    TColorBox* BackColorBox;
    TComboBox* ComboBorder;
    TComboBox* ComboDitto;
    TEdit* Edit4a;  // 同上記号
    TComboBox* ComboEditable;
    TComboBox* ComboAssist;
    TComboBox* ComboDocument;
    TUpDown* UpDown3a;  // ソート順序
    TComboBox* ComboSortDir;
    TComboBox* ComboBox2a;  // ソート種類
    TEdit* Edit7;           // 非数値記号
    TUpDown* UpDown1a;      // 表示幅
    TComboBox* ComboVertical;
    TMemo* Memo5;
    TButton* FormulaBtn;
    TComboBox* ComboBox1;
    TListBox* ListBox1;
    TPanel* PanelSource;  // hidden: the two speed buttons
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TCheckBox* CheckBox1;
    TButton* Button1;  // <==
    TButton* Button2;  // ==>
    TButton* FreeColBtn;
    TButton* Button5;  // 一覧編集
    TButton* OKBtn;
    TButton* ApplyBtn;
    TButton* Button4;  // キャンセル
    TPopupMenu* PopupMenu1;
    TMenuItem* N1;
    // Index of the entry a mouse press began to drag; -1 none.
    int DragFrom = -1;

protected:
    // The wheel over the formula box and the settings panel goes to FormMouseWheel.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Adds a copy under text, checked when shown, at index (-1: the end); the list owns the copy.
    void InsertEntry(int index, const AnsiString& text, CCapInfo* copy, bool shown);
    // Frees the copy of entry i and removes the entry (CurCap none when it was that copy).
    void RemoveEntry(int i);
    void ClearCandidates();
    // Every entry's copy in the column grid (summary layout when sumMode), the grid's place remembered for
    // the run; on OK the copies are written and the check marks follow their shown flags. True after OK.
    bool EditInGrid(bool sumMode);
    // Whether the user may change the folder's definition (0x40); true without folder or users.
    bool MayApply() const;
    // The typed texts can be held in Shift_JIS (else a box names the character).
    bool PanelEncodable();

    // While shown, the reference grid window stays usable above this modal editor.
    CPopupParent RefGridParent;
    CCapInfoList* CapList = nullptr;
    CCapInfo* CurCap = nullptr;
    int DragLastY = 0;
    bool Loading = false;

private:
    void BuildPanel();
    void BuildOther();
};
