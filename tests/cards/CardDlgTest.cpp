// The card window on a small sales result: layout lines written and read back, the escaped field text and
// font text, stepping over the selected rows or all of them (auto-repeat included), values with cell style
// escapes, saving and adding through the handlers (raw values, the add right asked where the record is
// added), the save question, a card without rows, the layout written back with copy-on-write of inherited
// lists, card macros in dependency order (a macro given through the frame settings kept like a typed one),
// and a button script that sets a value and saves.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/CardCapFields.h"
#include "cards/CardDlg.h"
#include "cards/QvcmEditDlg.h"
#include "cards/core/CardLayoutText.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/binding/ScriptHooks.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/Eventually.h"
#include "tests/QtTestSupport.h"
#include "tests/cards/CardCaps.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/QvCheckBox.h"
#include "vcl/controls/ToolBar.h"
#include "views/StringGridEx.h"

namespace {

std::vector<std::string> g_boxes;
std::deque<int> g_answers;

int AnswerBox(const AnsiString& text, const AnsiString&, int) {
    g_boxes.push_back(text.c_str());
    if (g_answers.empty()) return IDOK;
    const int answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

constexpr int kIdCancel = 2;

// Runs f on the shown widget that find returns, once there is one: polled from the event loop, so inside
// any modal loop or menu started meanwhile.
template <class T>
void WhenShown(std::function<T*()> find, std::function<void(T*)> f) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, find, f] {
        T* w = find();
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        f(w);
    });
    timer->start();
}

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

template <class T>
T* ShownTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Clicks the entry of a shown menu whose caption is text.
void ChooseFromMenu(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no entry " << text.toStdString();
    menu->close();
}

struct Card : ::testing::Test {
    std::unique_ptr<CRuleFolder> top = std::make_unique<CRuleFolder>(nullptr);
    CRuleFolder* def = nullptr;  // the listed folder, below top; owned by top
    CDbFolder node{nullptr};
    CStringsList rows;
    std::unique_ptr<TStringGridEx> grid = std::make_unique<TStringGridEx>();
    std::unique_ptr<TCardDlg> card;
    std::vector<TStringList> saved, added;
    bool refuseAdd = false;

    void SetUp() override {
        g_boxes.clear();
        g_answers.clear();
        SetMessageBoxHook(&AnswerBox);
        SilentPrintErr = true;
        top->CapInfoList = std::make_unique<CCapInfoList>();
        cardcaps::Add(*top->CapInfoList, "伝票番号", "売上.伝票番号");
        cardcaps::Add(*top->CapInfoList, "数量", "売上.数量", true, true);
        def = new CRuleFolder(top.get());
        top->AddChild(def);
        node.RuleFolder = def;
        for (int i = 0; i < 10; ++i) {
            auto* row = new TStringList;
            row->Add(AnsiString(std::to_string(1001 + i).c_str()));
            row->Add(AnsiString(std::to_string((i + 1) * 1000).c_str()));
            rows.Add(row);
        }
        CCapInfoList* caps = def->SearchCapInfoList();
        grid->SetColCount(1 + caps->Count());
        grid->SetRowCount(1 + rows.Count());
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        for (int c = 0; c < caps->Count(); ++c) grid->SetObjects(1 + c, 0, caps->Get(c));
        FolderHooks().CheckAccess = [this](CRuleFolder*, int mode) { return !(refuseAdd && mode == 0x01); };
        ScriptHooks().WindowFunc = [](CRuleMacro* binding, int id, const AnsiString& name, TStringList* args) {
            TCardDlg* window = binding && binding->Folder ? binding->Folder->CardWindow : nullptr;
            if (!window) return AnsiString();
            if (id >= 18 && id <= 21) return window->CardFunc(id - 17);
            bool found = false;
            return window->CardScriptFunc(binding, name, args, found);
        };
        card = std::make_unique<TCardDlg>();
        card->OnSaveRecord = [this](TObject*, int index, TStringList* values) {
            saved.emplace_back();
            saved.back().Assign(*values);
            rows.Get(index)->Assign(*values);
            return TCardSave::Saved;
        };
        card->OnAddRecord = [this](TObject*, TStringList* values) {
            added.emplace_back();
            added.back().Assign(*values);
            return true;
        };
    }
    void TearDown() override {
        card.reset();
        FolderHooks().CheckAccess = nullptr;
        ScriptHooks().WindowFunc = nullptr;
        SetMessageBoxHook(nullptr);
        SilentPrintErr = false;
    }
    void Open(CDbFolder* folder = nullptr, CStringsList* list = nullptr) {
        CDbFolder* f = folder ? folder : &node;
        card->SetItems(f, grid.get(), f->RuleFolder->SearchCapInfoList(), list ? list : &rows);
        card->show();
        QApplication::processEvents();
    }
    void Close() {
        bool can = true;
        card->FormCloseQuery(can);
        card->hide();
        QApplication::processEvents();
    }
    // A right click of the mouse at p of the card's surface, through the window as the platform delivers it.
    void RightClick(const QPoint& p) {
        const QPoint at = card->CardBox1->Content()->mapTo(card.get(), p);
        QTest::mouseClick(card->windowHandle(), Qt::RightButton, {}, at);
        QApplication::processEvents();
    }
    void ClickButton(TAction* action) {
        QWidget* button = card->ToolBar1->widgetForAction(action->QtAction());
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    AnsiString Shown(int column) { return card->CardBox1->Columns.GetItem(column)->GetText(); }
    // The free frame made from line n of the layout list.
    TQvCardMemo* Frame(int tag) {
        for (TQvCardMemo* m : card->CardBox1->Frames())
            if (m->Tag == tag) return m;
        return nullptr;
    }
    // A layout list of the window, the card box and the given free frames.
    void Layout(CRuleFolder* folder, std::vector<TCardLineValues> frames) {
        folder->CardInfoList = std::make_unique<TStringList>();
        TCardLineValues form;
        form.Kind = "Form";
        form.Width = 500;
        form.Height = 400;
        folder->CardInfoList->Add(CardLayoutLineText(form));
        TCardLineValues box;
        box.Kind = "QvCardBox";
        box.Flags = 1;
        folder->CardInfoList->Add(CardLayoutLineText(box));
        for (TCardLineValues& f : frames) {
            f.Kind = "Memo";
            folder->CardInfoList->Add(CardLayoutLineText(f));
        }
    }
    static TCardLineValues FrameLine(int top, const char* text, int flags = 0) {
        TCardLineValues v;
        v.Left = 300;
        v.Top = top;
        v.Width = 120;
        v.Height = 24;
        v.Text = text;
        v.Flags = flags | 0x1000;
        v.Color = clWindow;
        return v;
    }
};

}  // namespace

TEST(CardDlgText, EscapedFieldTextAndFontText) {
    EXPECT_EQ(TCardDlg::EscapeStr("a|b,c%d\r\n"), AnsiString("a%bb%cc%pd%r%n"));
    EXPECT_EQ(TCardDlg::UnescapeStr("a%bb%cc%pd%r%n"), AnsiString("a|b,c%d\r\n"));
    EXPECT_EQ(TCardDlg::UnescapeStr("%%p"), AnsiString("p"));
    TFont font;
    font.SetName("ＭＳ Ｐゴシック");
    font.SetSize(11);
    font.SetStyle(TFontStyles() << fsBold << fsUnderline);
    TFont back;
    ASSERT_TRUE(TCardDlg::SetFontFromStr(back, TCardDlg::StrFromFont(font)));
    EXPECT_EQ(back.Name(), font.Name());
    EXPECT_EQ(back.Size(), 11);
    EXPECT_TRUE(back.Style().Contains(fsBold) && back.Style().Contains(fsUnderline));
    EXPECT_FALSE(TCardDlg::SetFontFromStr(back, "1%b2%b3%b4"));
    EXPECT_EQ(back.Size(), 11) << "four separators: the font stays";
    EXPECT_EQ(TCardDlg::conv_to_crlf("a\nb\r\nc"), AnsiString("a\r\nb\r\nc"));
    EXPECT_EQ(TCardDlg::conv_to_lf("a\r\nb\rc\r"), AnsiString("a\nb\rc"));
}

TEST(CardDlgText, ControlsWrittenAndReadBack) {
    TCardDlg form;
    TQvCardBox box(&form);
    box.setGeometry(0, 0, 300, 200);
    // A check-box frame aligned right, not HTML-escaped.
    auto* check = new TQvCardMemo;
    check->SetParent(box.Content());
    check->SetText("確認\nchk1");
    check->SetAlignment(taRightJustify);
    check->SetHtmlEscape(false);
    check->SetShowMode(cmCheckBox);
    check->SetBounds(10, 40, 100, 24);
    AnsiString line = TCardDlg::StrFromControl(&form, check);
    TCardLayoutLine read;
    ASSERT_TRUE(ReadCardLayoutLine(line, read));
    EXPECT_EQ(read.Fields.size(), 11u) << "ItemState 0 writes no twelfth field";
    EXPECT_EQ(read.Fields[5], AnsiString()) << "the window's font is written as the empty field";
    std::unique_ptr<QWidget> made(TCardDlg::ControlFromStr(&form, line));
    auto* again = dynamic_cast<TQvCardMemo*>(made.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetShowMode(), cmCheckBox);
    EXPECT_EQ(again->GetAlignment(), taRightJustify);
    EXPECT_FALSE(again->HtmlEscape);
    EXPECT_EQ(TCardDlg::StrFromControl(&form, again), line);
    made.reset();

    // A drop-list frame with ItemState 1.
    auto* drop = new TQvCardMemo;
    drop->SetParent(box.Content());
    drop->SetText("赤\n青\n区分");
    drop->ItemState = 1;
    drop->SetShowMode(cmDropList);
    drop->SetBounds(10, 80, 100, 24);
    line = TCardDlg::StrFromControl(&form, drop);
    ASSERT_TRUE(ReadCardLayoutLine(line, read));
    EXPECT_EQ(read.Number(11, 0), 1);
    made.reset(TCardDlg::ControlFromStr(&form, line));
    again = dynamic_cast<TQvCardMemo*>(made.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetShowMode(), cmDropList);
    EXPECT_EQ(again->ItemState, 1);
    EXPECT_EQ(again->ControlName, AnsiString("区分"));
    EXPECT_EQ(TCardDlg::StrFromControl(&form, again), line);
    made.reset();

    // Content coordinates: a frame at top 40 in a box scrolled 100 down is written with top 140.
    auto* tall = new TQvCardMemo;
    tall->SetParent(box.Content());
    tall->SetBounds(10, 900, 50, 24);
    box.UpdateRange();
    box.SetVertPosition(100);
    const int scrolled = box.VertPosition();
    ASSERT_GT(scrolled, 0);
    check->SetTop(40);
    ASSERT_TRUE(ReadCardLayoutLine(TCardDlg::StrFromControl(&form, check), read));
    EXPECT_EQ(read.Number(2, 0), 40 + scrolled);

    // Short lines make nothing; a card box line with field 7 = 1 takes its parent's colour.
    EXPECT_EQ(TCardDlg::ControlFromStr(&form, "Memo|1|2|3"), nullptr);
    made.reset(TCardDlg::ControlFromStr(&form, "QvCardBox|0|0|10|10|||1|255|0|0"));
    auto* madeBox = dynamic_cast<TQvCardBox*>(made.get());
    ASSERT_NE(madeBox, nullptr);
    EXPECT_TRUE(madeBox->ParentColor);
    EXPECT_NE(madeBox->Color(), 255);
    made.reset(TCardDlg::ControlFromStr(&form, "Ctrl|1|2|x|4|||7"));
    EXPECT_EQ(made->width(), 64) << "an unreadable width takes the default";
    EXPECT_EQ(dynamic_cast<TControl*>(made.get())->Tag, 7);
}

TEST_F(Card, StepsOverTheSelectedRowsOrAllOfThem) {
    grid->SetRowSelects(3, true);
    grid->SetRowSelects(7, true);
    Open();
    EXPECT_EQ(card->CurrentRow, 3);
    EXPECT_EQ(Shown(0), AnsiString("1003"));
    EXPECT_EQ(Shown(1), AnsiString("3,000")) << "values are shown formatted";
    card->OpeNextExecute();
    EXPECT_EQ(card->CurrentRow, 7);
    card->OpeNextExecute();
    EXPECT_EQ(card->CurrentRow, 7);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "次はありません。");
    card->OpeBackExecute();
    EXPECT_EQ(card->CurrentRow, 3);
    card->OpeBackExecute();
    EXPECT_EQ(g_boxes.back(), "前はありません。");
    card->CheckBox1->SetChecked(true);
    card->OpeNextExecute();
    EXPECT_EQ(card->CurrentRow, 4);

    // Held down: a step after 1000 ms, then every 200 ms, and a silent stop at the last row.
    g_boxes.clear();
    card->ToolButton1MouseDown(card->OpeNext);
    ASSERT_TRUE(card->RepeatTimer);
    EXPECT_EQ(card->RepeatTimer->Interval(), 1000);
    card->TimerTimer();
    EXPECT_EQ(card->CurrentRow, 5);
    EXPECT_EQ(card->RepeatTimer->Interval(), 200);
    for (int i = 0; i < 10 && card->RepeatTimer; ++i) card->TimerTimer();
    EXPECT_EQ(card->CurrentRow, 10);
    EXPECT_FALSE(card->RepeatTimer);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(card->NavMessage, AnsiString("次はありません。"));
}

TEST_F(Card, ValuesWithCellStyleEscapes) {
    Open();
    TQvCardColumn* column = card->CardBox1->Columns.GetItem(0);
    card->SetColText(column, card->ColumnCap(0), "\x1b!C1FF0000!abc");
    EXPECT_EQ(column->GetText(), AnsiString("abc"));
    EXPECT_EQ(column->Memo()->Font().Color(), static_cast<TColor>(0xFF0000));
    card->SetColText(column, card->ColumnCap(0), "x\x1b!C1FF");
    EXPECT_EQ(column->GetText(), AnsiString("x\x1b!C1FF")) << "a value ending inside an escape shows all its bytes";
    EXPECT_EQ(column->Memo()->Font().Color(), column->Memo()->BaseFontColor);
}

// A value's colour escape colours the value only: the caption keeps the colour its column gives it, on that
// record and on the next.
TEST_F(Card, AValuesColourEscapeLeavesTheCaptionItsOwnColour) {
    def->SearchCapInfoList()->Get(0)->CardLabelColor = clRed;
    rows.Get(0)->Put(0, "\x1b!C1FF0000!1001");
    grid->SetRowSelects(1, true);
    grid->SetRowSelects(2, true);
    Open();
    TQvCardColumn* column = card->CardBox1->Columns.GetItem(0);
    ASSERT_NE(column->Label(), nullptr);
    EXPECT_EQ(Shown(0), AnsiString("1001"));
    EXPECT_EQ(column->Memo()->Font().Color(), static_cast<TColor>(0xFF0000));
    EXPECT_EQ(column->Label()->Font().Color(), clRed);
    ClickButton(card->OpeNext);
    EXPECT_EQ(Shown(0), AnsiString("1002"));
    EXPECT_EQ(column->Memo()->Font().Color(), column->Memo()->BaseFontColor);
    EXPECT_EQ(column->Label()->Font().Color(), clRed);
}

TEST_F(Card, SavingAddingAndTheSaveQuestion) {
    Open();
    card->CheckBox1->SetChecked(true);
    TQvCardColumn* quantity = card->CardBox1->Columns.GetItem(1);
    EXPECT_FALSE(card->OpeSave->Enabled());
    quantity->SetText("12,300");
    EXPECT_TRUE(card->OpeSave->Enabled());
    card->OpeSaveExecute();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Strings(1), AnsiString("12300")) << "saved in raw form";
    EXPECT_FALSE(card->OpeSave->Enabled());

    // Cancel stays on the record with the edit; No leaves it and discards the edit.
    quantity->SetText("5");
    g_answers = {kIdCancel};
    EXPECT_FALSE(card->NextExecute(card->OpeNext));
    EXPECT_EQ(card->CurrentRow, 1);
    EXPECT_EQ(g_boxes.back(), "変更されたデータが保存されていません。保存しますか？");
    g_answers = {IDNO};
    EXPECT_TRUE(card->NextExecute(card->OpeNext));
    EXPECT_EQ(card->CurrentRow, 2);
    EXPECT_EQ(saved.size(), 1u);

    // Adding asks first and stores the shown "12,300" of a comma column as 12300.
    quantity->SetText("12,300");
    g_answers = {kIdCancel};
    card->OpeAddExecute();
    EXPECT_TRUE(added.empty());
    card->OpeAddExecute();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(g_boxes.back(), "データを追加します。よろしいですか？");
    EXPECT_EQ(added[0].Strings(1), AnsiString("12300"));
}

TEST_F(Card, TheAddRightIsAskedWhereTheRecordIsAdded) {
    refuseAdd = true;
    Open();
    EXPECT_FALSE(card->OpeAdd->Enabled());
    // A button script's add reaches the record past the disabled action: refused there, nothing added.
    g_boxes.clear();
    EXPECT_FALSE(card->AddRecord());
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(g_boxes.empty()) << "refused before the question";
}

TEST_F(Card, ACardWithoutRows) {
    CStringsList none;
    Open(&node, &none);
    EXPECT_EQ(Shown(0), AnsiString());
    EXPECT_FALSE(card->OpeBack->Enabled());
    EXPECT_FALSE(card->OpeNext->Enabled());
    EXPECT_FALSE(card->OpeAdd->Enabled());
    card->CardBox1->Columns.GetItem(0)->SetText("x");
    EXPECT_FALSE(card->OpeSave->Enabled()) << "no real rows: nothing to save";
    card->OpeSaveExecute();
    EXPECT_TRUE(saved.empty());
}

// 配置変え on and off on a card without rows: back and next stay off, as the card opened them.
TEST_F(Card, LeavingDesignModeOnACardWithoutRowsKeepsBackAndNextOff) {
    CStringsList none;
    Open(&node, &none);
    ShowAndWait(card.get());
    ClickButton(card->OpeDesign);
    ASSERT_TRUE(card->CardBox1->GetEditting());
    ClickButton(card->OpeDesign);
    ASSERT_FALSE(card->CardBox1->GetEditting());
    EXPECT_FALSE(card->OpeBack->Enabled());
    EXPECT_FALSE(card->OpeNext->Enabled());
    EXPECT_FALSE(card->OpeAdd->Enabled());
}

TEST_F(Card, TheLayoutIsWrittenBackCopyingInheritedListsOnTheFirstChange) {
    Layout(top.get(), {FrameLine(10, "メモ")});
    // Written once on the folder that owns the lists, so that the card reads back what it shows.
    CDbFolder topNode(nullptr);
    topNode.RuleFolder = top.get();
    Open(&topNode);
    Close();
    const std::vector<std::string> before = [&] {
        std::vector<std::string> lines;
        for (int i = 0; i < top->CardInfoList->Count(); ++i) lines.push_back(top->CardInfoList->Strings(i).c_str());
        return lines;
    }();
    CCapInfo* quantity = top->CapInfoList->Get(1);
    const int left = CardCap::Read(quantity).CardLeft;

    // Inherited and unchanged: no list of the folder's own.
    Open();
    Close();
    EXPECT_EQ(card->ChangeCount, 0);
    EXPECT_FALSE(def->CardInfoList);
    EXPECT_FALSE(def->CapInfoList);

    // One frame moved, and a column: the folder gets its own layout and column list; the ancestor's stay.
    Open();
    Frame(-3)->SetLeft(Frame(-3)->Left() + 40);
    card->CardBox1->Columns.GetItem(1)->SetPos(left + 80, CardCap::Read(quantity).CardTop);
    Close();
    EXPECT_GT(card->ChangeCount, 0);
    ASSERT_TRUE(def->CardInfoList);
    ASSERT_TRUE(def->CapInfoList);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(top->CardInfoList->Strings(static_cast<int>(i)).c_str(), before[i]);
    EXPECT_EQ(CardCap::Read(top->CapInfoList->Get(1)).CardLeft, left);
    EXPECT_EQ(CardCap::Read(def->CapInfoList->Get(1)).CardLeft, left + 80);
    EXPECT_NE(def->CardInfoList->Strings(2), top->CardInfoList->Strings(2));

    // A frame's text replaced in the folder's own list; inherited lists are not searched.
    EXPECT_TRUE(TCardDlg::ExchCardMemoText(def, 2, "新しい"));
    TCardLayoutLine read;
    ASSERT_TRUE(ReadCardLayoutLine(def->CardInfoList->Strings(2), read));
    EXPECT_EQ(read.Text, AnsiString("新しい"));
    EXPECT_FALSE(TCardDlg::ExchCardMemoText(def, 0, "x")) << "line 0 is no text frame";
    CRuleFolder* other = new CRuleFolder(top.get());
    top->AddChild(other);
    EXPECT_FALSE(TCardDlg::ExchCardMemoText(other, 2, "x"));

    // Deleting the last frame deletes its line.
    Open();
    delete Frame(-3);
    Close();
    EXPECT_EQ(def->CardInfoList->Count(), 2);
}

TEST_F(Card, MacrosFollowTheFramesTheyRead) {
    Layout(def, {FrameLine(10, "$(getchecked(chk1))"), FrameLine(40, "確認\nchk1", 0x800),
                 FrameLine(70, "赤\n青\n区分", 0x20000), FrameLine(100, "$(getdroplist(区分))"), FrameLine(130, "固定")});
    Open();
    TQvCardMemo* reads = Frame(-3);
    TQvCardMemo* box = Frame(-4);
    TQvCardMemo* drop = Frame(-5);
    TQvCardMemo* choice = Frame(-6);
    ASSERT_TRUE(reads && box && drop && choice);
    EXPECT_EQ(card->MacroTexts.Count(), 2) << "frames without macros are not macro frames";
    EXPECT_EQ(reads->GetText(), AnsiString("0"));
    EXPECT_EQ(choice->GetText(), AnsiString("赤"));
    ASSERT_TRUE(box->CheckBox);
    box->CheckBox->click();
    EXPECT_EQ(reads->GetText(), AnsiString("1")) << "a click on the check box re-evaluates";
    ASSERT_TRUE(drop->DropListBox);
    // The user chooses 青: the drop list reports it as a click on its frame.
    drop->DropListBox->SetItemIndex(1);
    Q_EMIT drop->DropListBox->activated(1);
    EXPECT_EQ(choice->GetText(), AnsiString("青"));

    // Edited, a frame shows its source; left as plain text it is no macro frame any more.
    card->MemoEnter(reads);
    EXPECT_EQ(reads->GetText(), AnsiString("$(getchecked(chk1))"));
    reads->SetText("plain");
    card->MemoExit(reads);
    EXPECT_EQ(card->MacroTexts.Count(), 1);
    EXPECT_EQ(reads->GetText(), AnsiString("plain"));
    // setdroplist and cardbutton through the script functions.
    TStringList args;
    args.Add("区分");
    args.Add("赤");
    bool found = false;
    card->CardScriptFunc(nullptr, "setdroplist", &args, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(drop->DropListBox->Text(), AnsiString("赤"));
    args.Clear();
    args.SetCommaText("0,1,1,1,1,1,1,1");
    card->CardScriptFunc(nullptr, "cardbutton", &args, found);
    EXPECT_FALSE(card->OpeClose->Enabled());
    EXPECT_TRUE(card->OpeNext->Enabled());
    args.SetCommaText("0,0,0,0,0,0,0,0");
    card->CardScriptFunc(nullptr, "cardbutton", &args, found);
    EXPECT_TRUE(card->ToolBar1->isHidden());
}

TEST_F(Card, AButtonScriptSetsAValueAndSaves) {
    Layout(def, {FrameLine(10, "保存\nsetvalue('売上.数量', 7)\ncardsave()", 0x40),
                 FrameLine(40, "追加\ncardadd()", 0x40), FrameLine(70, "空", 0x40)});
    refuseAdd = true;
    Open();
    card->MemoClick(Frame(-3));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Strings(1), AnsiString("7"));
    EXPECT_EQ(rows.Get(0)->Strings(1), AnsiString("7"));
    EXPECT_EQ(Shown(1), AnsiString("7"));
    EXPECT_TRUE(card->ScriptRunning);
    // "b" past the disabled add: refused where the record is added.
    card->MemoClick(Frame(-4));
    EXPECT_TRUE(added.empty());
    // A button whose text is only its caption does nothing.
    card->MemoClick(Frame(-5));
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(card->PendingCommands.IsEmpty());
}

// A button whose script closes the card is clicked as the user clicks it: the card closes once the click
// is over (its frames, the button among them, are cleared by the closing), and a display macro that asks
// for a card command queues nothing that a button then runs.
TEST_F(Card, AButtonScriptClosesTheCardAfterItsClickAndDisplayMacrosQueueNothing) {
    Layout(def, {FrameLine(10, "閉じる\ncardclose()", 0x40), FrameLine(40, "押す\nsetvalue('売上.数量', 9)", 0x40),
                 FrameLine(70, "X$(cardclose())")});
    Open();
    ASSERT_NE(Frame(-4), nullptr);
    ASSERT_NE(Frame(-5), nullptr);
    EXPECT_EQ(Frame(-5)->GetText(), AnsiString("X"));
    ASSERT_NE(Frame(-4)->Button, nullptr);
    QTest::mouseClick(Frame(-4)->Button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(Shown(1), AnsiString("9"));
    EXPECT_TRUE(card->PendingCommands.IsEmpty());
    ASSERT_NE(Frame(-3), nullptr);
    ASSERT_NE(Frame(-3)->Button, nullptr);
    g_answers = {IDNO};  // 変更されたデータが保存されていません。保存しますか？ いいえ
    QTest::mouseClick(Frame(-3)->Button, Qt::LeftButton);
    EXPECT_TRUE(Eventually([&] { return !card->isVisible(); }));
    EXPECT_FALSE(card->ScriptRunning);
}

TEST_F(Card, DesignModeHoldsTheStepsAndWritesTheLayoutWhenLeft) {
    Layout(def, {FrameLine(16, "枠")});
    Open();
    card->OpeDesignExecute();
    EXPECT_TRUE(card->CardBox1->GetEditting());
    EXPECT_FALSE(card->OpeNext->Enabled());
    EXPECT_FALSE(card->OpeBack->Enabled());
    TQvCardMemo* frame = Frame(-3);
    ASSERT_NE(frame, nullptr);
    frame->SetLeft(frame->Left() + 16);
    card->OpeDesignExecute();
    EXPECT_FALSE(card->CardBox1->GetEditting());
    EXPECT_TRUE(card->OpeNext->Enabled());
    EXPECT_GT(card->ChangeCount, 0);
    TCardLayoutLine read;
    ASSERT_TRUE(ReadCardLayoutLine(def->CardInfoList->Strings(2), read));
    EXPECT_EQ(read.Number(1, 0), 316);
    EXPECT_EQ(read.Text, AnsiString("枠"));
}

TEST_F(Card, AMacroGivenThroughTheFrameSettingsFollowsEachRecordAndIsWhatTheLayoutKeeps) {
    Layout(def, {FrameLine(10, "文字枠")});
    Open();
    ShowAndWait(card.get());
    QTest::mouseClick(card->CheckBox1, Qt::LeftButton, {}, QPoint(4, card->CheckBox1->height() / 2));
    ASSERT_TRUE(card->CheckBox1->Checked()) << "全表示: every row in turn";
    TQvCardMemo* frame = Frame(-3);
    ASSERT_NE(frame, nullptr);
    const QPoint inFrame(frame->Left() + 10, frame->Top() + 8);
    WhenShown<QMenu>(OpenMenu, [](QMenu* menu) { ChooseFromMenu(menu, ToQString(AnsiString("文字枠の設定(&E)"))); });
    WhenShown<TQvcmEditDlg>(ShownTopLevel<TQvcmEditDlg>, [](TQvcmEditDlg* dialog) {
        // The platform gives the modal dialog the input (the offscreen one needs telling).
        QApplication::setActiveWindow(dialog);
        QTest::mouseClick(dialog->Memo1, Qt::LeftButton);
            TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(ToQString(AnsiString("A: $(売上.伝票番号)")));
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    RightClick(inFrame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ShownTopLevel<TQvcmEditDlg>(); }));
    QApplication::setActiveWindow(card.get());  // the platform gives the card back the input
    EXPECT_EQ(frame->GetText(), AnsiString("A: 1001"));
    // The next record while the frame keeps the focus, then again after the user left it.
    ClickButton(card->OpeNext);
    EXPECT_EQ(frame->GetText(), AnsiString("A: 1002"));
    QTest::mouseClick(card->CardBox1->Columns.GetItem(0)->Memo(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(frame->GetText(), AnsiString("A: 1002"));
    ClickButton(card->OpeNext);
    EXPECT_EQ(frame->GetText(), AnsiString("A: 1003"));
    // Closed, the layout holds the macro.
    ClickButton(card->OpeClose);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isVisible(); }));
    ASSERT_NE(def->CardInfoList, nullptr);
    ASSERT_GE(def->CardInfoList->Count(), 3);
    const AnsiString line = def->CardInfoList->Strings(2);
    EXPECT_GT(line.Pos("A: $(売上.伝票番号)"), 0) << line.c_str();
    EXPECT_EQ(line.Pos("1003"), 0) << line.c_str();
}
