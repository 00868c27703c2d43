// TQvcmEditDlg ("文字枠の設定"): the settings of one card text frame - text, place, size, font, colours,
// caption, border, alignment, show mode, HTML escaping and balloon shape. Every change but the text goes
// to the frame at once; Cancel puts every look back, OK takes the text (and moves the frame's card column
// with the frame). The text field's formula menu needs a folder and the formula editors, which the
// application installs through FormulaEditors (the menu's editor entries stay disabled without them).
#pragma once
#include <functional>

#include "cards/QvCardMemo.h"
#include "vcl/Form.h"

class CRuleFolder;
class TAction;
class TActionList;
class TButton;
class TColorBox;
class TLabel;
class TListBox;
class TMemo;
class TPopupMenu;
class TRadioGroup;
class TUpDown;

class TQvcmEditDlg : public TForm {
public:
    // An editor opened on the dialog's text field for a folder (owner, folder, text field).
    using TFormulaEditor = std::function<void(QWidget* owner, CRuleFolder* folder, TMemo* memo)>;
    struct TFormulaEditors {
        TFormulaEditor Func;     // the built-in function picker
        TFormulaEditor Formula;  // the formula editor
        TFormulaEditor Cond;     // the condition editor
    };
    // Installed by the application at start-up; empty entries leave their menu entries disabled.
    static TFormulaEditors FormulaEditors;

    // The show modes offered, in list order.
    static const TCMShowMode ShowModes[12];

    explicit TQvcmEditDlg(QWidget* owner = nullptr);
    ~TQvcmEditDlg() override;

    void SetRuleFolder(CRuleFolder* folder) { RuleFolder = folder; }
    // Loads the dialog from a frame, remembers its looks for Cancel and places the dialog next to it.
    void SetItem(TQvCardMemo* frame);
    TQvCardMemo* Item() const { return Frame; }

    // Live changes, as the controls make them.
    void SelectShowMode(int index);
    void ListBox4Click() { SelectShowMode(ListBox4Index()); }
    // The colour target: 0 background, 1 text, 2 caption.
    void ColorMenuClick(int index);
    // The colour box's colour to the target, the companion following.
    void ColorBox2Change();
    void ApplyColor(TColor colour);
    // The arrows: position (UpDown1 up, UpDown2 right) and size (UpDown3 height down, UpDown4 width).
    void UpDown1ChangingEx(TUpDown* upDown, int delta);
    void UpDown3ChangingEx(TUpDown* upDown, int delta);
    void MoveBy(int dx, int dy);
    void SizeBy(int dw, int dh);
    // The end of dragging the position label: a frame with 3 pixels or less left on the card goes to 0.
    void EndPositionDrag();
    // The end of dragging the size label: a width or height of 3 or less becomes 4.
    void EndSizeDrag();
    void ShowPosSiz();

    TMemo* Memo1;
    TLabel* PosiLabel;
    TUpDown* UpDown1;
    TUpDown* UpDown2;
    TLabel* SizeLabel;
    TUpDown* UpDown3;
    TUpDown* UpDown4;
    TLabel* Label3;
    TButton* Button1;
    TButton* Button2;
    TButton* Button2Drop;
    TPopupMenu* ColorMenu;
    TColorBox* ColorBox2;
    TRadioGroup* RadioGroup1;
    TRadioGroup* RadioGroup2;
    TRadioGroup* RadioGroup3;
    TLabel* Label4;
    TListBox* ListBox4;
    TRadioGroup* RadioGroup5;
    TRadioGroup* RadioGroup6;
    TButton* OKBtn;
    TButton* CancelBtn;
    TPopupMenu* FormulaMenu;
    TActionList* Actions;
    TAction *ActCut, *ActCopy, *ActPaste, *ActUndo, *ActDel, *ActSelAll, *ActFunc, *ActFormula, *ActCond;

private:
    void FormClose();
    void UpDownChanged(TUpDown* upDown, int& last);
    int ListBox4Index() const;
    void AttachFormulaMenu();
    TColor TargetColor() const;

    TQvCardMemo* Frame = nullptr;
    bool SavedLabelVisible = false;
    TCMBorderStyle SavedBorder = bsNone;
    TCMShowMode SavedMode = cmText;
    TFont SavedFont;
    TColor SavedColor = clWindow;
    TRect SavedBounds;
    TAlignment SavedAlignment = taLeftJustify;
    TPoint DragStart;
    bool Dragging = false;
    CRuleFolder* RuleFolder = nullptr;
    int ColorTarget = 0;
    int LastPos[4] = {0, 0, 0, 0};
};
