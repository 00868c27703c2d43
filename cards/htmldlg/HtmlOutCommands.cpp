// The HTML page designer's commands: the context menu, the element commands (cut, copy and paste as layout
// lines, delete, select all, settings), the picture for the clipboard, the file fields and scrolling; see
// HtmlOutDlg.h.
#include <QCursor>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "cards/QvCardMemo.h"
#include "cards/QvDesignBox.h"
#include "cards/QvStrGrid.h"
#include "cards/htmldlg/HtmlOutDlg.h"
#include "charts/QvChart.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/values/CommaText.h"
#include "rtl/ErrorReport.h"
#include "vcl/Clipboard.h"
#include "vcl/Menus.h"
#include "vcl/SaveDialog.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"

// Creates the designer's actions and context menu, whose commands work on the items of the design
// box. Copy turns the selected elements into layout lines joined into one text, and paste reads
// such lines back into elements at the last popup position. Commands that read or change elements
// call RestoreCardMacro first, and InitCardMacro and SetCardMacro afterwards. The same menu serves
// the panel here and the design box in the constructor.
void THtmlOutDlg::BuildActions() {
    Actions = std::make_unique<TActionList>();
    auto add = [this](const char* name, const char* caption, std::function<void()> run) {
        TAction* a = Actions->Add(name, caption);
        a->OnExecute = [run](TObject*) { run(); };
        return a;
    };
    EditCut = add("EditCut", "切り取り(&T)", [this] { EditCutExecute(); });
    EditCopy = add("EditCopy", "コピー(&C)", [this] { EditCopyExecute(); });
    EditPaste = add("EditPaste", "貼り付け(&P)", [this] { EditPasteExecute(); });
    EditDelete = add("EditDelete", "削除(&D)", [this] { EditDeleteExecute(); });
    EditSelAll = add("EditSelAll", "すべて選択(&A)", [this] { EditSelAllExecute(); });
    EditEdit = add("EditEdit", "詳細設定(&E)", [this] { EditEditExecute(); });
    EditEdit->SetShortCut("Ctrl+E");
    OpeBgColor = add("OpeBgColor", "背景色", [] {});
    OpeClipboard = add("OpeClipboard", "クリップボードに送る(&B)", [this] { OpeClipboardExecute(); });
    Actions->BindShortCuts(this);

    PopupMenu2 = std::make_unique<TPopupMenu>();
    // An item with an action takes its caption and click from it, so tags 1 and 6 never reach
    // Menu2Click. An item without one is dispatched by its tag, and tag 0 marks separators, which
    // get no handler.
    auto item = [this](TAction* action, const char* caption, int tag) {
        auto* m = new TMenuItem;
        if (action) m->SetAction(action);
        else m->SetCaption(caption);
        m->Tag = tag;
        if (!action && tag > 0) m->OnClick = [this, tag](TObject*) { Menu2Click(tag); };
        PopupMenu2->Items()->Add(m);
        return m;
    };
    item(EditEdit, nullptr, 1);
    item(nullptr, "-", 0);
    item(nullptr, "文字枠の追加(&M)", 2);
    item(nullptr, "伸縮表示の追加(&S)", 3);
    item(nullptr, "グラフの追加(&G)", 4);
    item(nullptr, "集計表の追加(&U)", 5);
    item(nullptr, "-", 0);
    item(EditCut, nullptr, 0);
    item(EditCopy, nullptr, 0);
    item(EditPaste, nullptr, 0);
    item(EditDelete, nullptr, 6);
    item(nullptr, "-", 0);
    N37 = item(nullptr, "位置基準点有り(&K)", 21);
    item(OpeClipboard, nullptr, 0);
    HtmlPanel->PopupMenu = PopupMenu2.get();
    HtmlPanel->OnContextPopup = [this](TObject*, const TPoint& p, bool&) { HtmlPanelContextPopup(p); };
}

std::vector<QWidget*> THtmlOutDlg::Elements() const {
    std::vector<QWidget*> out;
    // The result is a separate list of widgets, so the destructor can clear the design box's items
    // and still delete what they showed.
    if (!FDesignBox) return out;
    for (int i = 0; i < FDesignBox->Items.Count(); ++i) out.push_back(FDesignBox->Items.Items(i)->Control->Widget());
    return out;
}

std::vector<QWidget*> THtmlOutDlg::SelectedElements() const {
    std::vector<QWidget*> out;
    for (int i = 0; i < FDesignBox->Items.Count(); ++i)
        if (FDesignBox->Items.Items(i)->Selected) out.push_back(FDesignBox->Items.Items(i)->Control->Widget());
    return out;
}

// ---- The context menu.

void THtmlOutDlg::HtmlPanelContextPopup(const TPoint& at) {
    // Kept for the commands that follow: Menu2Click and EditPasteExecute place new elements at
    // this point.
    FPopupPos = at;
    UpdateMenu();
}

void THtmlOutDlg::UpdateMenu() {
    const int selected = FDesignBox->SelectedCount();
    N37->SetEnabled(FDesignBox->IsStarted());
    // The caption names what a click will do, not the present state, so it offers switching off
    // while GridOn is set.
    N37->SetCaption(FDesignBox->GridOn ? "位置基準点無し(&K)" : "位置基準点有り(&K)");
    bool anyVisible = false;
    for (int i = 0; i < FDesignBox->Items.Count(); ++i) anyVisible = anyVisible || FDesignBox->Items.Items(i)->Visible;
    // Matches EditEditExecute, which takes the single selected element or else falls back to a
    // visible one.
    EditEdit->SetEnabled(selected == 1 || anyVisible);
    EditCut->SetEnabled(selected > 0);
    EditCopy->SetEnabled(selected > 0);
    EditDelete->SetEnabled(selected > 0);
    EditPaste->SetEnabled(Clipboard()->HasText());
    CRuleFolder* def = GetRuleFolder();
    // Without a rule folder there is no right to test, and a selection is enough.
    OpeClipboard->SetEnabled(selected > 0 && (!def || FolderCheckAccess(def, 0x200)));
}

void THtmlOutDlg::Menu2Click(int tag) {
    const int x = FPopupPos.X, y = FPopupPos.Y;
    TControl* made = nullptr;
    switch (tag) {
        case 2: made = MakeMemo(x, y); break;
        case 3: made = MakeTotalGrid(x, y); break;
        case 4: made = MakeChart(x, y); break;
        case 5: made = MakeSumGrid(x, y); break;
        // This case makes no element, so it returns at once; only the cases that make one go on to
        // show and register it.
        case 21: FDesignBox->SetGrid(!FDesignBox->GridOn); return;
        default: return;
    }
    made->Widget()->show();
    FDesignBox->AddControl(made);
}

// ---- Element commands.

void THtmlOutDlg::EditCopyExecute() {
    // The lines are taken between RestoreCardMacro and SetCardMacro, the same order SaveColumns
    // keeps, so copied and stored lines describe the elements in the same state.
    RestoreCardMacro();
    TStringList lines;
    for (QWidget* w : SelectedElements()) lines.Add(StrFromControl(w));
    // With nothing selected this puts an empty text on the clipboard.
    Clipboard()->SetAsText(lines.Count() > 0 ? List2CommaText(lines) : AnsiString());
    InitCardMacro();
    SetCardMacro();
}

void THtmlOutDlg::EditCutExecute() {
    EditCopyExecute();
    // EditCopyExecute ended with SetCardMacro, so the macros have to be restored again before the
    // elements are deleted. InitCardMacro then starts over with the elements that remain.
    RestoreCardMacro();
    MacroTexts.Clear();
    FDesignBox->DelControl();
    InitCardMacro();
    SetCardMacro();
}

void THtmlOutDlg::EditDeleteExecute() {
    RestoreCardMacro();
    MacroTexts.Clear();
    FDesignBox->DelControl();
    InitCardMacro();
    SetCardMacro();
}

void THtmlOutDlg::EditPasteExecute() {
    if (!Clipboard()->HasText()) return;
    RestoreCardMacro();
    TStringList lines;
    CommaText2List(Clipboard()->AsText(), lines);
    // Each element is paired with the index of its line. Lines that make no element are skipped
    // without shifting the indexes of the later ones, which PlaceElement receives.
    std::vector<std::pair<QWidget*, int>> made;
    for (int i = 0; i < lines.Count(); ++i)
        if (QWidget* w = ControlFromStr(HtmlPanel, lines[i])) made.emplace_back(w, i);
    // Finds the upper left corner of the whole pasted group, so that the corner lands on the popup
    // position and the elements keep their distances. With the popup at (100, 50), elements stored
    // at (20, 30) and (60, 80) move to (100, 50) and (140, 100).
    int left = INT_MAX, top = INT_MAX;
    for (auto& m : made) {
        left = std::min(left, m.first->x());
        top = std::min(top, m.first->y());
    }
    // The old selection is dropped first, so that afterwards just the pasted elements are
    // selected.
    FDesignBox->SetSelectAll(false);
    for (auto& m : made) {
        QWidget* w = m.first;
        w->move(FPopupPos.X + w->x() - left, FPopupPos.Y + w->y() - top);
        PlaceElement(w, m.second);
        if (TQvDesignItem* item = FDesignBox->GetItem(dynamic_cast<TControl*>(w))) FDesignBox->SetSelect(item, true);
    }
    InitCardMacro();
    SetCardMacro();
}

void THtmlOutDlg::EditSelAllExecute() { FDesignBox->SetSelectAll(true); }

void THtmlOutDlg::EditEditExecute() {
    QWidget* target = nullptr;
    // With none or several selected, the search runs from the end of the item list and takes the
    // last visible item.
    if (FDesignBox->SelectedCount() == 1) {
        target = SelectedElements().front();
    } else {
        for (int i = FDesignBox->Items.Count() - 1; i >= 0 && !target; --i)
            if (FDesignBox->Items.Items(i)->Visible) target = FDesignBox->Items.Items(i)->Control->Widget();
    }
    if (target) EditControl(target);
}

void THtmlOutDlg::OpeClipboardExecute() {
    CRuleFolder* def = GetRuleFolder();
    // Tested again although UpdateMenu disables the action, because that state dates from the last
    // time the menu was updated.
    if (def && !FolderCheckAccess(def, 0x200)) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", MB_OK);
        return;
    }
    setFocus();
    FDesignBox->CopyToClipboard(true);
    AnsiString text;
    text.sprintf("フォルダー %s のHTML出力画面からクリップボードに出力。", def ? def->GetFullName().c_str() : "");
    FolderOperationLog("ログ", def ? def->GetTableName() : AnsiString(), "クリップボード出力", text);
}

// ---- File fields, sizing and scrolling.

void THtmlOutDlg::Button1Click(TButton* sender) {
    TSaveDialog dialog(this);
    dialog.Filter = "HTMLファイル|*.HTML;*.HTM";
    // Both browse buttons share this handler; the sender decides which field supplies and receives
    // the name.
    TEdit* edit = sender == Button4 ? Edit4 : Edit1;
    dialog.FileName = edit->Text();
    if (dialog.Execute()) edit->SetText(dialog.FileName);
}

void THtmlOutDlg::Edit1Change() {
    // The second file name is required only while CheckBox4 is checked.
    OutBtn->SetEnabled(!Edit1->Text().IsEmpty() && (!CheckBox4->Checked() || !Edit4->Text().IsEmpty()));
}

void THtmlOutDlg::ScrollBox1Resize() {
    // The handler is taken off during the resize, because changing the panel's size can resize the
    // scroll box and call this method again. It is put back at the end.
    auto handler = std::move(ScrollBox1->OnResize);
    ScrollBox1->OnResize = nullptr;
    HtmlPanel->resize(ScrollBox1->ClientWidth(), ScrollBox1->ClientHeight());
    FDesignBox->DoResize();
    ScrollBox1->OnResize = std::move(handler);
}

bool THtmlOutDlg::WheelScroll(const TPoint& screenPos, bool down) {
    // The wheel position comes in screen coordinates and is mapped into the scroll box. False, for
    // a point outside it or no visible bar, leaves the event unhandled.
    const QPoint p = ScrollBox1->mapFromGlobal(QPoint(screenPos.X, screenPos.Y));
    if (!ScrollBox1->rect().contains(p)) return false;
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    if (!bar || !bar->isVisible()) return false;
    // Two single steps for each call: with a step of 20 the bar moves by 40. Qt keeps the value
    // within the bar's range.
    bar->setValue(bar->value() + (down ? 2 : -2) * bar->singleStep());
    return true;
}
