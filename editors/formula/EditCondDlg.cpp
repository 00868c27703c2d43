// The condition editor.
#include "editors/formula/EditCondDlg.h"

#include "editors/diagram/FlowBox.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/CaretUnits.h"
#include "editors/formula/DialogButtons.h"
#include "editors/formula/EditorBoxes.h"
#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RichEdit.h"

namespace {
// Runs parallel to the handler table in the constructor, entry by entry, so a caption added,
// dropped or moved here needs the same change there.
const char* const MenuCaptions[] = {"編集",         "AND条件追加",       "OR条件追加",   "-",
                                    "条件のコピー", "条件のAND貼り付け", "条件のOR貼り付け", "削除",
                                    "-",            "全体のの反転",      "全体のコピー", "全体の貼り付け"};
}  // namespace

TEditCondDlg::TEditCondDlg(QWidget* owner) : TForm(owner) {
    SetCaption("条件の編集");
    resize(504, 262);
    auto* ScrollBoxA = new TScrollBox(this);
    ScrollBoxA->SetBounds(0, 0, 504, 209);
    ScrollBoxA->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    PopupMenu1 = new TPopupMenu;
    for (const char* caption : MenuCaptions) {
        auto* item = new TMenuItem;
        item->SetCaption(caption);
        PopupMenu1->Items()->Add(item);
    }
    const std::function<void()> handlers[] = {
        [this] { MenuItem1Click(); }, [this] { MenuItem2Click(); }, [this] { MenuItem3Click(); }, nullptr,
        [this] { MenuItem8Click(); }, [this] { MenuItem9Click(); }, [this] { MenuItem10Click(); },
        [this] { MenuItem4Click(); }, nullptr,                      [this] { MenuItem5Click(); },
        [this] { MenuItem6Click(); }, [this] { MenuIte7Click(); }};
    // Each closure keeps its own copy of the handler, since the table is gone once the constructor
    // returns. The two separators have null entries and get no OnClick.
    for (int i = 0; i < PopupMenu1->Items()->Count(); ++i)
        if (handlers[i]) PopupMenu1->Items()->Items(i)->OnClick = [run = handlers[i]](TObject*) { run(); };
    ScrollBoxA->PopupMenu = PopupMenu1;

    FlowBox = new TFlowBox(this);
    // Assign reads the scroll box, so it has to run before the delete; popup menu and click
    // handlers are then set on the flow box itself.
    FlowBox->Assign(ScrollBoxA);
    delete ScrollBoxA;
    FlowBox->PopupMenu = PopupMenu1;
    FlowBox->SetOnGetShowText(FlowBoxGetShowText);
    FlowBox->SetOrigin(20, 5);
    FlowBox->OnClick = [this](TObject*) { ScrollBoxAClick(); };
    FlowBox->OnDblClick = [this](TObject*) { ScrollBoxADblClick(); };

    NodeMemo = new TMemo(this);
    NodeMemo->SetBounds(0, 209, 504, 25);
    NodeMemo->SetAnchors(TAnchors{akLeft, akRight, akBottom});
    NodeMemo->SetWordWrap(false);
    NodeMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QString::fromUtf16(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"));  // the Japanese gothic face
    font.setPixelSize(12);
    NodeMemo->setFont(font);
    NodeMemo->OnChange = [this](TObject*) { NodeMemoChange(); };
    // Stops typed breaks; those in pasted text are taken out by strip_crlf when the memo is read.
    NodeMemo->OnKeyPress = [](TObject*, char16_t& key) {
        if (key == u'\r' || key == u'\n') key = 0;  // a comparison is one line
    };

    MakeOkCloseButtons(this, 330, 236, 80, 24, true, [this] { OKBtnClick(); }, OKBtn, CancelBtn);
    OnShow = [this](TObject*) { FormShow(); };
}

TEditCondDlg::~TEditCondDlg() { delete PopupMenu1; }

// Leaves text as it came in, so no other wording is put in place of the raw condition.
void TEditCondDlg::FlowBoxGetShowText(TObject*, CLgNode*, AnsiString&) {}

TMenuItem* TEditCondDlg::MenuItem(int index) const { return PopupMenu1->Items()->Items(index); }

bool TEditCondDlg::SetEditMemo(TCustomMemo* memo) { return memo ? Bind(TTextTarget(memo)) : false; }
bool TEditCondDlg::SetEditMemo(TRichEdit* rich) { return rich ? Bind(TTextTarget(rich)) : false; }

// Tries three sources in turn: the whole text with the caret in it, then, for a rich edit, the
// text from the caret on, and last the control's own selection. Both scans report through
// FuncNotify_d, which raises FoundCount, so a count of 0 leads on to the next source.
bool TEditCondDlg::Bind(const TTextTarget& target) {
    TargetEdit = target;
    FoundCount = 0;
    QuoteChar = '\'';
    SourceText = target.AnsiText();
    const int caret = target.CaretBytes();
    int base = 0;
    auto sink = [this, &base](const TCondPartFound& part) {
        TCondPartFound shifted = part;
        // Parts are reported relative to the text scanned. With the caret at byte 10, a part found
        // at 3 by the second scan starts at 13 in SourceText; for the first scan base is 0.
        shifted.Start += base;
        FuncNotify_d(shifted);
    };
    {
        TQvStrMacro_d scan;
        scan.ScanExpr(sink, SourceText.c_str(), caret);
    }
    if (FoundCount == 0 && !target.IsMemo() && caret <= SourceText.Length()) {
        base = caret;
        TQvStrMacro_d scan;
        scan.ScanExpr(sink, SourceText.c_str() + caret, 0);
    }
    // The target's selection is not moved in this case, so OK writes over what was selected when
    // the dialog was bound.
    if (FoundCount == 0) FlowBox->SetExpression(Utf16ToCp932(target.SelText()));
    return true;
}

// Runs during the scan. Should a scan report several parts, each call overwrites the quote, the
// selection and the diagram, so the last part counts.
void TEditCondDlg::FuncNotify_d(const TCondPartFound& part) {
    ++FoundCount;
    // Only a part the lexer read as one string token is a quoted argument: an expression that merely begins
    // and ends with quotes (two literals joined by an operator) is written back as it stands.
    QuoteChar = part.Quote;
    TargetEdit.SelectBytes(SourceText, part.Start, part.Length);
    FlowBox->SetExpression(part.Text);
}

void TEditCondDlg::OKBtnClick() {
    const UnicodeString memoText = NodeMemo->WideText();
    // Checked before anything is written: a refused text leaves the dialog open and the target
    // unchanged.
    if (!EditorTextEncodable(this, memoText)) return;
    if (TargetEdit.IsBound()) {
        const AnsiString condition = FlowBox->GetExpression();
        // An unquoted condition is written as it is and selected again, so a repeated OK would
        // replace the same stretch. A memo counts a line break as two characters, a rich edit as
        // one: a, LF, b is selected with length 4 in a memo and 3 in a rich edit.
        if (QuoteChar == 0 || FoundCount == 0) {
            const UnicodeString text = Cp932ToUtf16(condition);
            const int start = TargetEdit.SelStart();
            TargetEdit.ReplaceSel(text);
            TargetEdit.SetSel(start, TargetEdit.IsMemo() ? static_cast<int>(CrLfText(text).size())
                                                         : static_cast<int>(text.size()));
        } else {
            // With a single quote as QuoteChar, A = 'x' goes back as 'A = ''x'''. Unbinding
            // afterwards keeps a further OK from quoting and inserting it again.
            TargetEdit.ReplaceSel(Cp932ToUtf16(TQvStrMacro::QuoteLiteral(condition, QuoteChar)));
            TargetEdit.Unbind();
        }
    }
    SetModalResult(mrOk);
}

void TEditCondDlg::FormShow() {
    auto* owner = dynamic_cast<TForm*>(parentWidget());
    if (DesignedPosition && owner) move(owner->x() + 20, owner->y() + 20);
}

// Going byte by byte is sound for Shift_JIS, whose second bytes are never CR or LF.
AnsiString TEditCondDlg::strip_crlf(const AnsiString& text) {
    std::string out;
    for (char c : text.str())
        if (c != '\r' && c != '\n') out += c;
    return AnsiString(std::move(out));
}

// Keeps NodeMemoChange from copying the memo into the selected comparison while work uses the memo
// as scratch space, then reloads the memo from the selection. Calls must not be nested, because
// the inner one would clear the flag for the outer.
void TEditCondDlg::WithMemoQuiet(const std::function<void()>& work) {
    memoQuiet_ = true;
    work();
    ScrollBoxAClick();
    memoQuiet_ = false;
}

void TEditCondDlg::ScrollBoxAClick() {
    // The flag is put back to its former value, not cleared, as WithMemoQuiet calls this while its
    // own quiet stretch is still running.
    const bool quiet = memoQuiet_;
    memoQuiet_ = true;
    NodeMemo->SetText(FlowBox->GetSelCount() > 0 ? FlowBox->GetNodeText(FlowBox->GetSelNode(0)) : AnsiString());
    memoQuiet_ = quiet;
}

void TEditCondDlg::NodeMemoChange() {
    if (memoQuiet_ || FlowBox->GetSelCount() == 0) return;
    // A character Shift_JIS cannot hold never reaches the condition as "?"; OK refuses it while it stands.
    if (!FirstUnencodableChar(NodeMemo->WideText()).empty()) return;
    FlowBox->SetNodeText(FlowBox->GetSelNode(0), strip_crlf(NodeMemo->Text()));
}

// The formula editor works on NodeMemo, so it opens with what the memo holds and its OK writes
// there. The text is filled in even after a cancel; callers must go by the result, which is also
// false for an empty text.
bool TEditCondDlg::EditNode(AnsiString& text) {
    bool ok;
    if (EditNodeHook) {
        ok = EditNodeHook(this);
    } else {
        TEditFormulaDlg* editor = New_TEditFormulaDlg(this);
        editor->SetCaption("比較式の編集");
        editor->AllowCommands = AllowCommands;
        editor->AllowSumFuncs = AllowSumFuncs;
        editor->SetRuleFolder(RuleFolder);
        editor->SetEditMemo(NodeMemo);
        editor->DesignedPosition = true;
        ok = editor->ShowModal() == mrOk;
        Delete_TEditFormulaDlg(editor);
    }
    text = strip_crlf(NodeMemo->Text());
    return ok && !text.IsEmpty();
}

void TEditCondDlg::MenuItem1Click() {
    if (FlowBox->GetSelCount() == 0) return;
    WithMemoQuiet([this] {
        // Memo and node can differ, since NodeMemoChange does not pass on text that Shift_JIS
        // cannot hold; editing starts from the node's text.
        NodeMemo->SetText(FlowBox->GetNodeText(FlowBox->GetSelNode(0)));
        AnsiString text;
        if (EditNode(text) && FlowBox->GetSelCount() > 0) FlowBox->SetNodeText(FlowBox->GetSelNode(0), text);
    });
}

void TEditCondDlg::MenuItem2Click() {
    WithMemoQuiet([this] {
        // The memo is not cleared first, so the new comparison starts from the text of the
        // selected one. Without the quiet flag, that selected one would be overwritten too.
        AnsiString text;
        if (EditNode(text)) FlowBox->AddAndNode(text);
    });
}

void TEditCondDlg::MenuItem3Click() {
    WithMemoQuiet([this] {
        AnsiString text;
        if (EditNode(text)) FlowBox->AddOrNode(text);
    });
}

void TEditCondDlg::MenuItem4Click() {
    WithMemoQuiet([this] {
        // Takes the first selected node each time, as the selection shrinks with each deletion; a
        // refused deletion ends the loop, which would otherwise never finish.
        while (FlowBox->GetSelCount() > 0)
            if (!FlowBox->DeleteNode(FlowBox->GetSelNode(0))) break;
        NodeMemo->clear();
    });
}

void TEditCondDlg::MenuItem5Click() { FlowBox->ReverseExpression(); }
void TEditCondDlg::MenuItem6Click() { FlowBox->CopyExpression(); }
void TEditCondDlg::MenuIte7Click() { FlowBox->PasteExpression(); }

void TEditCondDlg::MenuItem8Click() {
    // NodeBuffer belongs to this dialog, so the copied comparison is gone when the dialog is
    // freed. Both paste commands need a selected node and a non-empty buffer.
    if (FlowBox->GetSelCount() > 0) NodeBuffer = FlowBox->GetNodeText(FlowBox->GetSelNode(0));
}

void TEditCondDlg::MenuItem9Click() {
    if (FlowBox->GetSelCount() > 0 && !NodeBuffer.IsEmpty()) FlowBox->AddAndNode(NodeBuffer);
}

void TEditCondDlg::MenuItem10Click() {
    if (FlowBox->GetSelCount() > 0 && !NodeBuffer.IsEmpty()) FlowBox->AddOrNode(NodeBuffer);
}
