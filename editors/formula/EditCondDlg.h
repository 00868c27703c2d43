// TEditCondDlg ("条件の編集"): edits a search condition that stands inside a formula, script or condition
// memo. Bound to the caller's memo or rich edit, it finds the string literal or expression around the caret,
// selects it there and shows it as a condition diagram with the comparisons' raw texts; single comparisons
// are typed in NodeMemo or edited in the formula editor. OK writes the condition back over the selection,
// quoted again (quotes inside doubled) when the part found was one quoted literal.
//
// Use: construct with the caller as owner; set AllowCommands/AllowSumFuncs; SetRuleFolder; SetEditMemo;
// ShowModal; free it.
#pragma once
#include "editors/formula/QvStrMacro_d.h"
#include "editors/formula/TextTarget.h"
#include "vcl/Form.h"

class CLgNode;
class CRuleFolder;
class TButton;
class TCustomMemo;
class TFlowBox;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TRichEdit;

class TEditCondDlg : public TForm {
public:
    explicit TEditCondDlg(QWidget* owner = nullptr);
    ~TEditCondDlg() override;

    void SetRuleFolder(CRuleFolder* folder) { RuleFolder = folder; }
    // Binds the caller's control, finds the condition at its caret, selects it there and loads the diagram;
    // false only for a null control.
    bool SetEditMemo(TCustomMemo* memo);
    bool SetEditMemo(TRichEdit* rich);

    bool AllowCommands = false;
    bool AllowSumFuncs = false;
    bool DesignedPosition = false;

    TFlowBox* FlowBox;
    TMemo* NodeMemo;
    TButton* OKBtn;
    TButton* CancelBtn;
    TPopupMenu* PopupMenu1;
    // The popup's items in order (separators included): 編集, AND条件追加, OR条件追加, -, 条件のコピー,
    // 条件のAND貼り付け, 条件のOR貼り付け, 削除, -, 全体のの反転, 全体のコピー, 全体の貼り付け.
    TMenuItem* MenuItem(int index) const;

    void FormShow();
    void OKBtnClick();
    void ScrollBoxAClick();
    void ScrollBoxADblClick() { MenuItem1Click(); }
    // The diagram's show-text handler: comparisons are shown as their raw condition text.
    static void FlowBoxGetShowText(TObject* sender, CLgNode* node, AnsiString& text);
    void NodeMemoChange();
    void MenuItem1Click();   // 編集
    void MenuItem2Click();   // AND条件追加
    void MenuItem3Click();   // OR条件追加
    void MenuItem4Click();   // 削除
    void MenuItem5Click();   // 全体のの反転
    void MenuItem6Click();   // 全体のコピー
    void MenuIte7Click();    // 全体の貼り付け
    void MenuItem8Click();   // 条件のコピー
    void MenuItem9Click();   // 条件のAND貼り付け
    void MenuItem10Click();  // 条件のOR貼り付け
    static AnsiString strip_crlf(const AnsiString& text);
    char GetQuoteChar() const { return QuoteChar; }
    int GetFoundCount() const { return FoundCount; }
    // Where the comparison formula editor is opened (tests replace it): edits NodeMemo, true on OK.
    std::function<bool(TEditCondDlg* self)> EditNodeHook;

private:
    bool Bind(const TTextTarget& target);
    void FuncNotify_d(const TCondPartFound& part);
    // Opens the formula editor on NodeMemo; true on OK with a non-empty text, given in text.
    bool EditNode(AnsiString& text);
    void WithMemoQuiet(const std::function<void()>& work);

    CRuleFolder* RuleFolder = nullptr;
    TTextTarget TargetEdit;
    int FoundCount = 0;
    AnsiString SourceText;
    char QuoteChar = '\'';
    AnsiString NodeBuffer;
    bool memoQuiet_ = false;
};
