// TFolEditFrame: the frame in which one folder definition is edited, embedded by the folder editing window
// (edit mode, on an existing folder) and the folder creation dialog (create mode, a new child of a given
// parent). Tabs 案内 (a panel per tab that opens it), 基本 (kind, name, column, the settings of the kind,
// the condition diagram, icons and colours), 挙動 (what opens with the folder), 書式 (the format parts:
// cleared, pasted or edited on a working copy), 検索処理 and 集計処理 (the folder's scripts) and アクセス制御
// (owner, group and rights, while users are in force). Edits work on the controls and the working copy;
// GetItems writes them into a folder; the update action saves into the shown folder, and only for a user
// with the folder's update right.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "editors/folders/FolderAccess.h"
#include "editors/folders/FolderBehaviour.h"
#include "editors/folders/FolderSettings.h"
#include "rtl/AnsiString.h"
#include "vcl/Frame.h"

class CRuleFolder;
class TAction;
class TActionList;
class TButton;
class TCheckBox;
class TCheckListBox;
class TColorBox;
class TComboBox;
class TCondDlg;
class TCustomMemo;
class TEdit;
class TFlowBox;
class TImageList;
class TLabel;
class TMemo;
class TPageControl;
class TPopupMenu;
class TMenuItem;
class TRadioGroup;
class TTabSheet;
class TUpDown;
class QAction;
class QGroupBox;

class TFolEditFrame : public TFrame {
public:
    explicit TFolEditFrame(QWidget* owner = nullptr);
    ~TFolEditFrame() override;

    // 0 create, 1 edit (the default); before SetItems.
    void SetMode(int mode) { Mode = mode; }
    void SetOnUpdate(std::function<void(CRuleFolder*)> handler) { OnUpdate = std::move(handler); }
    // The folder the tree's cut/copy buffer holds (not owned; null: none): the formats tab pastes from it.
    void SetRuleFolderCopy(CRuleFolder* folder);
    // The pictures of both icon boxes: "省略値", then one item per image.
    void SetIconList(TImageList* icons);
    // Loads folder (create mode: the parent, kind the kind to create; edit mode: the folder, kind -1).
    // Null loads nothing. The update action is disabled afterwards, also when loading fails.
    void SetItems(CRuleFolder* folder, int kind);
    // Writes every setting into target.
    void GetItems(CRuleFolder* target);
    // Reloads one part from folder: CRuleFolder::PartSearchScript (the 検索処理 tab with its stages),
    // PartSummaryScript (集計処理) or PartCondition (the diagram).
    void SetItemsSub(CRuleFolder* folder, int part);
    // Drops the folder when it is the one shown.
    void CancelEdit(CRuleFolder* folder);
    // Enables the lockable rows of the basic tab by an edit mask.
    void SetEditMask(uint32_t mask);
    // 更新: saves into the shown folder (a sibling-unique name), reports it, disables itself. Refused
    // without the update right or when a text cannot be held in Shift_JIS.
    void ActUpdateExecute();
    bool UpdateEnabled() const;
    int ModCount() const { return ModifyCount; }
    int ShownKind() const { return Kind; }
    CRuleFolder* ShownFolder() const { return Folder; }
    // Whether the current user may update the shown folder (mask 0x40); true where no users are in force.
    bool MayUpdate() const;
    // False, after a message, when a text of the frame cannot be held in Shift_JIS.
    bool TextsEncodable();
    // False, after a message naming the field, when a shown number box holds no whole number of its range
    // or 期間開始日 holds no date; the field is then shown with its text selected.
    bool InputsValid();

    // The diagram menu's commands, as its items run them.
    void DiagramEdit();
    void DiagramAdd(bool orNode);
    void DiagramCopyNode();
    void DiagramPasteNode(bool orNode);
    void DiagramDelete();
    void DiagramReverse();
    void DiagramCopyAll();
    void DiagramPasteAll();
    // Enables the menu items by the selection, as when the menu opens.
    void DiagramMenuPopup();

    // The formats tab: rebuilds its rows and panels from folder (nothing while the tab is hidden or no
    // folder is shown), and runs 0 クリア, 1 編集 or 2 貼り付け on the part of row `part` of
    // CFolderFormats::Parts, on the working copy.
    void SetVledStrings(CRuleFolder* folder);
    void FormatCommand(int part, int command);
    const TStringList& FormatRows() const { return Vled; }
    CRuleFolder* WorkingCopy() const { return WorkCopy.get(); }

    // The access tab: the extra rights of the selected group shown, and its boxes read back.
    void GroupCLBoxClick();
    void GroupRightChanged();

    // The script commands: on the 指示 memo of the active processing tab; nothing on other tabs.
    void EditFormula();
    void EditFunction();
    void EditCondition();
    // The editing commands of the formula menu: 0 undo, 1 cut, 2 copy, 3 paste, 4 delete, 5 select all;
    // on the active tab's 指示 memo while it has the input focus.
    void EditCommand(int which);
    // The menu of both 指示 memos.
    TPopupMenu* ScriptMenu;
    // The memo the script commands act on; null on other tabs.
    TMemo* ActiveScriptMemo() const;

    // Controls, for the hosts and the tests.
    TPageControl* Pages;
    TTabSheet* SheetGuide;
    std::vector<QWidget*> GuidePanels;  // 基本, 挙動, 書式, 検索処理, 集計処理, アクセス制御; a click opens the tab
    TTabSheet* SheetBasic;
    TTabSheet* SheetBehaviour;
    TTabSheet* SheetSearch;
    TTabSheet* SheetSum;
    TTabSheet* SheetFormats;
    TTabSheet* SheetAccess;
    // 更新 (hint, Ctrl+S; enabled while there are changes to save) and 編集 (does nothing).
    TActionList* Actions;
    TAction* ActUpdate;
    TAction* ActEditFol;
    struct FormatPanel {
        QWidget* Panel;
        TLabel* State;  // "あり" when the part is set
        TButton* Clear;
        TButton* Edit;  // null for the parts without an editor
        TButton* Paste;
    };
    std::vector<FormatPanel> FormatPanels;  // in the order of CFolderFormats::Parts
    TComboBox* OwnerCombo;
    TComboBox* GroupCombo;
    std::vector<TCheckBox*> RightBoxes;  // owner's four, group's four, others' four
    TCheckListBox* GroupCLBox;
    QGroupBox* GroupGBox;
    std::vector<TCheckBox*> GroupRightBoxes;  // 読込可, 更新可, 削除可, 追加可 of the selected group
    QWidget* RowPanel;
    TEdit* EditKind;         // 種類, read only
    TEdit* EditName;         // フォルダ名
    TLabel* LabelColumn;
    TComboBox* ComboBox1;    // the column
    TMemo* MemoNote;         // 説明
    TEdit* Edit3;            // 文字長
    TUpDown* UpDown1;
    TEdit* Edit4;            // 最大列挙数
    TUpDown* UpDown2;
    TEdit* Edit8;            // 年度開始月日
    TComboBox* ComboBox8;    // 年度指定
    TEdit* Edit40;           // 期間開始日
    TEdit* Edit41;           // 期間日数
    TUpDown* UpDown41;
    TEdit* Edit42;           // 繰返数
    TUpDown* UpDown42;
    TEdit* Edit50;           // リンク先
    TEdit* Edit51a;          // 基準日
    TComboBox* ComboBox51a;  // 基準日 choice
    TComboBox* ComboBox51b;  // 範囲
    TEdit* EditMaxSearch;    // 最大検索数
    TUpDown* UpDownMaxSearch;
    TComboBox* ComboIconClose;
    TComboBox* ComboIconOpen;
    TColorBox* ColorFont;
    TColorBox* ColorBack;
    TLabel* LabelDiagram;
    TFlowBox* FlowBox;
    TPopupMenu* DiagramMenu;
    std::vector<TMenuItem*> DiagramItems;  // in the menu's order
    TCondDlg* CondDlg;
    TRadioGroup* GroupView;
    TRadioGroup* GroupOrient;
    TRadioGroup* GroupRatio;
    TRadioGroup* GroupScope;
    TRadioGroup* GroupCross;
    TRadioGroup* GroupSubtotal;
    struct ScriptTab {
        TEdit* Name;
        TMemo* Note;
        TMemo* Script;
        TRadioGroup* Target;
    };
    ScriptTab SearchTab;
    ScriptTab SumTab;
    std::vector<TCheckBox*> StageBoxes;  // メニュー, ドロップ, 編集前, 編集後, 削除時
    TRadioGroup* GroupConfirm;           // 実行時の確認: する, しない

    // The row layout of the basic tab, rerun after the rows change.
    void LayoutRows();

private:
    struct Row {
        TLabel* Label;
        std::vector<QWidget*> Controls;
        int Steps;
    };
    Row& AddRow(const char* caption, std::vector<QWidget*> controls, int steps = 1);
    void BuildBasic();
    void BuildGuide();
    void LayoutGuide();
    // The page inside the sheet's scroll area on which the sheet's controls sit (made at the first call).
    QWidget* PageOf(TTabSheet* sheet);
    // Makes each page as large as its shown controls, so that a smaller sheet scrolls them.
    void FitPages();
    std::vector<std::pair<TTabSheet*, QWidget*>> SheetPages;
    void BuildBehaviour();
    ScriptTab BuildScript(TTabSheet* sheet, bool search);
    void BuildDiagramMenu();
    void BuildActions();
    void BuildFormats();
    void BuildAccess();
    void LoadAccess(CRuleFolder* subject);
    void SaveAccess(CRuleFolder* target);
    void SetUpdate(bool on);
    void FillColumnBox(CRuleFolder* subject);
    void ShowRows();
    void Changed(QWidget* sender);
    void DiagramChanged();
    void WatchEdit(TEdit* edit);
    void WatchCombo(TComboBox* combo);
    CFolderSettings ReadSettings() const;
    CFolderBehaviour ReadBehaviour() const;
    void RunScriptCommand(int which);

    int Mode = 1;
    int Kind = -1;
    int ModifyCount = 0;
    bool FormatsShown = false;  // the formats list (and tab) is in use: edit mode, a folder with a table
    bool AccessShown = false;   // the access tab was loaded (users in force)
    int TouchedParts = 0;       // format parts the formats tab changed on the working copy
    CRuleFolder* PasteSource = nullptr;
    TStringList Vled;           // the formats list: "name=○" rows
    std::vector<int> ExtraRights;  // attached to the items of GroupCLBox
    bool Loading = false;
    bool DiagramTouched = false;
    CRuleFolder* Folder = nullptr;
    std::unique_ptr<CRuleFolder> WorkCopy;
    CFolderSettings Loaded;
    AnsiString NodeClipboard;
    std::vector<Row> Rows;
    std::function<void(CRuleFolder*)> OnUpdate;
};
