// The folder set-up assistant.
#include "app/assist/QvAssistDlg.h"

#include <memory>

#include "app/assist/AssistFols.h"
#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/tree/RuleTreeFrame.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"
#include "vcl/Application.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RichEdit.h"

namespace {

const char* const IntroLines[] = {
    "データの分類と集計（合計値）をするフォルダを生成します。", "",
    "分類するカラムと集計するカラムを指定すると、列挙カラム、表示書式、",
    "集計書式をセットした複数のフォルダを作成します。", "",
    "[伸縮]フォルダ以下では伸縮表示になり、最初の分類の集計から任意の行を",
    "選び、他の分類を加味した詳細な集計を見ることができます。", "",
    "[パレート図]フォルダ以下では分類ごとに集計値をパレート図で表示します。", "",
    "分類するカラム名と同じ名前のフォルダ以下では、他の分類と組み合わせた",
    "フォルダが展開され、分類されたデータを検索することができます。", "",
    "作成されたフォルダの設定を後で変更したり、合計値の他に順位や累計を", "求めることもできます。", "",
    "続行するには [次へ] をクリックしてください。"};

TLabel* AddLabel(QWidget* parent, const char* caption, int left, int top) {
    auto* label = new TLabel(parent);
    label->SetCaption(caption);
    label->SetBounds(left, top, 440, 16);
    return label;
}

// The height follows the number of lines, 16 each plus 10: five lines from top 24 end at 24 + 90 =
// 114, just above the lists at 120. A longer note needs its list moved down.
TMemo* AddNote(QWidget* parent, std::initializer_list<const char*> lines, int top) {
    auto* memo = new TMemo(parent);
    AnsiString text;
    for (const char* line : lines) text += AnsiString(line) + "\r\n";
    memo->SetText(text);
    memo->setReadOnly(true);
    memo->SetBounds(8, top, 440, 16 * static_cast<int>(lines.size()) + 10);
    return memo;
}

std::unique_ptr<TAction> NewAction(const char* caption, std::function<void()> run) {
    auto action = std::make_unique<TAction>();
    action->SetCaption(caption);
    action->OnExecute = [run](TObject*) { run(); };
    return action;
}

}  // namespace

TQvAssistDlg::TQvAssistDlg(QWidget* owner) : TForm(owner) {
    SetCaption("フォルダー設定支援");
    resize(470, 430);
    // The five pages lie over each other in the same rectangle; PageControl1Change keeps one of
    // them visible.
    for (int i = 0; i < 5; ++i) {
        TabSheet[i] = new TPanel(this);
        TabSheet[i]->SetBounds(0, 0, 470, 380);
    }
    RichEdit1 = new TRichEdit(TabSheet[0]);
    RichEdit1->SetBounds(8, 8, 450, 360);
    RichEdit1->SetReadOnly(true);
    for (const char* line : IntroLines) RichEdit1->AddLine(line);

    AddLabel(TabSheet[1], "フォルダの名前と親の指定", 8, 4);
    AddLabel(TabSheet[1], "生成するフォルダの名前と親となるフォルダを指定します。", 8, 22);
    AddLabel(TabSheet[1], "生成するフォルダの名前を指定してください。", 8, 44);
    Edit1 = new TEdit(TabSheet[1]);
    Edit1->SetBounds(8, 62, 300, 22);
    Edit1->SetText("基本フォルダ");
    AddNote(TabSheet[1], {"生成するフォルダの親となるフォルダを指定してください。", "表フォルダの下位から選択する必要があります。"},
            90);
    RuleTreeFrame1 = new TRuleTreeFrame(TabSheet[1]);
    RuleTreeFrame1->SetBounds(8, 140, 450, 235);

    AddLabel(TabSheet[2], "分類するカラムの指定", 8, 4);
    AddNote(TabSheet[2],
            {"分類するカラムを指定してください。", "分類するカラムは例えば「商品名」、「顧客名」といった名前や",
             "「年度」、「四半期」、「発行日」といった期日等です。", "複数のカラムを指定できます。",
             "以下のリストには文字列型のカラムだけを表示しています。"},
            24);
    ListBox1 = new TListBox(TabSheet[2]);
    ListBox1->SetBounds(8, 120, 450, 255);
    ListBox1->SetMultiSelect(true);

    AddLabel(TabSheet[3], "合計するカラムの指定", 8, 4);
    AddNote(TabSheet[3],
            {"値を合計するカラムを指定してください。", "「個数」や「金額」といった数値のカラムが対象となります。",
             "複数のカラムを指定できます。", "「件数を表示する」にチェックすると件数を表示します。",
             "以下のリストには整数型と実数型のカラムだけを表示しています。"},
            24);
    ListBox2 = new TListBox(TabSheet[3]);
    ListBox2->SetBounds(8, 120, 450, 225);
    ListBox2->SetMultiSelect(true);
    CheckBox1 = new TCheckBox(TabSheet[3]);
    CheckBox1->SetCaption("件数を表示する");
    CheckBox1->SetChecked(true);
    CheckBox1->SetBounds(8, 352, 200, 20);

    AddLabel(TabSheet[4], "指定の完了", 8, 4);
    AddLabel(TabSheet[4], "この指定で良ければ、[作成]ボタンを押してください。", 8, 24);
    AddLabel(TabSheet[4], "指定は次のとおりです。", 8, 44);
    Memo5 = new TMemo(TabSheet[4]);
    Memo5->SetBounds(8, 64, 450, 310);
    Memo5->setReadOnly(true);

    actions_[0] = NewAction("< 戻る(&B)", [this] { ActBackExecute(); });
    actions_[1] = NewAction("次へ(&N) >", [this] { ActNextExecute(); });
    actions_[2] = NewAction("キャンセル", [this] { ActCancelExecute(); });
    actions_[3] = NewAction("作成", [this] { ActFinishExecute(); });
    ActBack = actions_[0].get();
    ActNext = actions_[1].get();
    ActCancel = actions_[2].get();
    ActFinish = actions_[3].get();
    TAction* actions[] = {ActBack, ActNext, ActCancel, ActFinish};
    // Addresses of the members, so that the loop both creates each button and stores it in Button1
    // to Button4. The order must match actions and lefts here, and the arrays in SyncButtons.
    TButton** buttons[] = {&Button1, &Button2, &Button3, &Button4};
    const int lefts[] = {150, 235, 370, 235};  // "作成" sits where "次へ" is
    for (int i = 0; i < 4; ++i) {
        TButton* button = *buttons[i] = new TButton(this);
        button->SetCaption(actions[i]->Caption());
        button->SetBounds(lefts[i], 392, 80, 26);
        TAction* action = actions[i];
        button->OnClick = [action](TObject*) { action->Execute(); };
    }

    listDrag_.SetListBox(ListBox1);
    listDrag_.SetListBox(ListBox2);
    // The drag object takes the lists' mouse-down; a click still reaches ListBox1Click through the
    // selection signal.
    QObject::connect(ListBox1, &QListWidget::itemSelectionChanged, [this] { ListBox1Click(ListBox1); });
    QObject::connect(ListBox2, &QListWidget::itemSelectionChanged, [this] { ListBox1Click(ListBox2); });
    Edit1->OnChange = [this](TObject*) { Edit1Change(); };
    // 6 is the answer for はい; whatever else the box returns counts as a refusal.
    ConfirmLarge = [this](long long count) {
        return QvMessageBox(CFormat("「伸縮」の下に %lld 個のフォルダを作成します。続けますか？", count),
                            AnsiString("フォルダー設定支援"), QvMbYesNo, this) == 6;
    };
}

void TQvAssistDlg::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    FormShow();
}

void TQvAssistDlg::SetTreeView(TTreeView* treeView, CDbFolder* folder) {
    RuleTreeFrame1->SetTreeView(treeView);
    // The frame's change handler is set only in FormShow, so this selection does not reach parent_
    // yet. PageControl1Change picks it up when page 1 opens.
    if (folder && folder->RuleFolder) RuleTreeFrame1->SetRuleFolder(folder->RuleFolder);
}

bool TQvAssistDlg::NameAndParent() const { return parent_ && !Edit1->Text().IsEmpty(); }

// Changing an action does not by itself reach its button here, so each handler that changes one
// ends with this copy.
void TQvAssistDlg::SyncButtons() {
    TAction* actions[] = {ActBack, ActNext, ActCancel, ActFinish};
    TButton* buttons[] = {Button1, Button2, Button3, Button4};
    for (int i = 0; i < 4; ++i) {
        buttons[i]->SetEnabled(actions[i]->Enabled());
        buttons[i]->SetVisible(actions[i]->Visible());
    }
}

void TQvAssistDlg::FormShow() {
    // The rows carry descriptors borrowed from the former parent's display list, so they go
    // together with that parent.
    if (parent_) {
        ListBox1->ClearItems();
        ListBox2->ClearItems();
    }
    parent_ = nullptr;
    ActNext->SetEnabled(false);
    RuleTreeFrame1->SetOnChange([this](TObject* s, TTreeNode* n) { TreeView1Change(s, n); });
    page_ = 0;
    PageControl1Change();
}

// Brings everything in line with page_ and must run after each change of it. The order matters:
// the parent is read and the lists are filled first, because the button states below are worked
// out from them.
void TQvAssistDlg::PageControl1Change() {
    for (int i = 0; i < 5; ++i) TabSheet[i]->SetVisible(i == page_);
    // Reads the tree's current selection again, so that a folder selected before the handler was
    // set becomes the parent too.
    if (page_ == 1) TreeView1Change(RuleTreeFrame1->TreeView1, RuleTreeFrame1->TreeView1->Selected());
    // Filled only while empty: going back and forth keeps the user's selection and dragged order.
    // A change of parent empties the list in TreeView1Change, which brings a fresh fill here.
    if (page_ == 2 && ListBox1->Count() == 0 && parent_) SetItems(parent_, true, ListBox1);
    if (page_ == 3 && ListBox2->Count() == 0 && parent_) SetItems(parent_, false, ListBox2);
    ActBack->SetEnabled(page_ != 0);
    const bool last = page_ == 4;
    // A first value that stands for page 0; the branches below narrow it for pages 1 to 3.
    ActNext->SetEnabled(!last);
    ActNext->SetVisible(!last);
    ActFinish->SetVisible(last);
    if (last) {
        TStringList lines;
        // Built anew at each arrival on the last page, so it follows whatever was changed after
        // going back.
        SetParamString(&lines);
        Memo5->SetText(lines.Text());
    } else if (page_ == 1) {
        ActNext->SetEnabled(NameAndParent());
    } else if (page_ == 2 || page_ == 3) {
        // Both pages need at least one selected row to go on; on page 3 this holds whether or not
        // the count box is checked.
        ActNext->SetEnabled(!Chosen(page_ == 2 ? ListBox1 : ListBox2).empty());
    }
    SyncButtons();
    // "作成" takes the focus once it shows (a hidden button cannot), so that Return creates.
    if (last) Button4->setFocus();
}

void TQvAssistDlg::ActBackExecute() {
    if (page_ > 0) --page_;
    PageControl1Change();
}

void TQvAssistDlg::ActNextExecute() {
    if (page_ < 4) ++page_;
    PageControl1Change();
}

void TQvAssistDlg::ActCancelExecute() { SetModalResult(2); }

// Takes the definition folder from the node's Data. No node, or a folder without a first table,
// means no parent, which keeps "次へ" disabled on page 1.
void TQvAssistDlg::TreeView1Change(TObject*, TTreeNode* Node) {
    CRuleFolder* folder = Node ? static_cast<CRuleFolder*>(Node->Data) : nullptr;
    if (folder && folder->GetTableName(0).IsEmpty()) folder = nullptr;
    // Compared before parent_ is overwritten. Selecting the same folder again keeps the column
    // lists, but going from a folder to none and back counts as two changes and loses the
    // selections.
    const bool changed = folder != parent_;
    parent_ = folder;
    if (page_ == 1) ActNext->SetEnabled(NameAndParent());
    if (changed) {
        ListBox1->ClearItems();
        ListBox2->ClearItems();
    }
    SyncButtons();
}

void TQvAssistDlg::Edit1Change() {
    if (page_ == 1) ActNext->SetEnabled(NameAndParent());
    SyncButtons();
}

void TQvAssistDlg::ListBox1Click(TListBox* list) {
    // Only the list of the page shown may decide about "次へ"; a selection signal from the other
    // list, for instance while it is being emptied, must not touch the button of an unrelated
    // page.
    if ((page_ == 2 && list == ListBox1) || (page_ == 3 && list == ListBox2)) ActNext->SetEnabled(!Chosen(list).empty());
    SyncButtons();
}

void TQvAssistDlg::SetItems(CRuleFolder* folder, bool classification, TListBox* listBox) {
    listBox->ClearItems();
    for (const AssistFols::Offer& offer : AssistFols::Offered(folder, classification)) {
        listBox->AddItem(offer.name);
        // AddItem has just appended the row, so its index is Count() - 1. Chosen casts this object
        // back to CCapInfo, so nothing else may be stored there.
        listBox->SetObject(listBox->Count() - 1, offer.column);
    }
}

// Lists the selected rows from top to bottom, the same order in which Chosen hands them to
// MakeFols. Without a parent the text stays empty.
void TQvAssistDlg::SetParamString(TStringList* lines) {
    lines->Clear();
    if (!parent_) return;
    lines->Add("親フォルダ");
    lines->Add("    " + parent_->GetFullName());
    lines->Add("フォルダ名");
    lines->Add("    " + Edit1->Text());
    lines->Add("分類カラム");
    for (int i = 0; i < ListBox1->Count(); ++i)
        if (ListBox1->Selected(i)) lines->Add("    " + ListBox1->Items(i));
    lines->Add("集計の件数表示");
    lines->Add(CheckBox1->Checked() ? "    あり" : "    なし");
    lines->Add("合計を求めるカラム");
    for (int i = 0; i < ListBox2->Count(); ++i)
        if (ListBox2->Selected(i)) lines->Add("    " + ListBox2->Items(i));
}

// Returns the descriptors in row order, not in the order of clicking; dragging rows therefore
// decides the order of classifications and totals. The pointers stay borrowed from the parent's
// display list and are valid only as long as it keeps them.
std::vector<CCapInfo*> TQvAssistDlg::Chosen(TListBox* list) {
    std::vector<CCapInfo*> out;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Selected(i)) out.push_back(static_cast<CCapInfo*>(list->Objects(i)));
    return out;
}

// All checks come before anything is built, and each early return leaves the dialog open with its
// entries, so the user can go back and change them or cancel.
void TQvAssistDlg::ActFinishExecute() {
    if (!parent_) return;
    if (!FolderCheckAccess(parent_, CRuleFolder::RightAddFolder)) {
        QvMessageBox(AnsiString("追加するアクセス権がありません。"), AnsiString("アクセス権なし"), QvMbOk, this);
        return;
    }
    const std::vector<CCapInfo*> classes = Chosen(ListBox1);
    const int n = static_cast<int>(classes.size());
    // Comes before the count, so a selection over the limit is refused outright and never reaches
    // the question about size.
    if (n > AssistFols::MaxClassifications) {
        QvMessageBox(CFormat("分類するカラムは %d 個までです。", AssistFols::MaxClassifications),
                     AnsiString("フォルダー設定支援"), QvMbOk, this);
        return;
    }
    const long long folders = AssistFols::TotalFolCount(n);
    // With 4 columns the count is 4 + 12 + 24 + 24 = 64 and building starts at once; with 5 it is
    // 5 + 20 + 60 + 120 + 120 = 325 and the question comes first. An empty ConfirmLarge counts as
    // a no.
    if (folders > AssistFols::AskFolderCount && !(ConfirmLarge && ConfirmLarge(folders))) return;
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    ruleTop_ = AssistFols::MakeFols(parent_, Edit1->Text(), classes, Chosen(ListBox2), CheckBox1->Checked());
    Screen->SetCursor(saved);
    // MakeFols may return null, so the result follows the pointer; FolAssistExecute goes on only
    // with 1 and a folder.
    SetModalResult(ruleTop_ ? 1 : 2);
}
