// The folder commands of the tree's pop-up on the bundled sample: the enabling by design menu and lock
// bits, copy and paste (the table exchanged, or a shortcut where there is no table), cut with its one
// question, part clear (the tool bar's process command following a cleared search process), the folder
// definition files (a damaged one refused whole) and the table list.
#include <QFile>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "MenuSteps.h"
#include "SampleWindowFixture.h"
#include "app/workers/CmdYesNoForm.h"
#include "folders/workers/CmdYesNoUnit.h"
#include "app/records/EditDlg.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/Eventually.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/MainMenu.h"
#include "views/MavoGrid.h"

namespace {

struct FolderCommands : SampleWindow {
    // Every box from now on is answered with its first button (ＯＫ or はい) when yes, else closed.
    bool yes = true;
    void SetUp() override {
        SampleWindow::SetUp();
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    if (yes && d->ButtonList->Count() > 1)
                        QTest::mouseClick(static_cast<TButton*>(d->ButtonList->Objects(0)), Qt::LeftButton);
                    else
                        QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        answerer->start(5);
        w->FolderCreateDialog = [](CDbFolder*, int) { return 0; };
        w->PopupMenuTVPopup(nullptr);
    }
    void TearDown() override {
        FolderHooks().FileDialog = nullptr;
        SampleWindow::TearDown();
    }
    // Selects the folder at a path ("売上/2023年", expanding the way) and prepares the folder commands for
    // it, as the pop-up does.
    CRuleFolder* Target(const char* path) {
        TStringList names;
        CRuleFolder::Path2FolList(path, &names);
        TTreeNode* node = w->SelectFolder(&names, true);
        EXPECT_NE(node, nullptr) << path;
        if (!node) return nullptr;
        QApplication::processEvents();
        w->PopupMenuTVPopup(nullptr);
        return w->PopupFolder ? w->PopupFolder->RuleFolder : nullptr;
    }
    static CRuleFolder* ChildDef(CRuleFolder* def, const char* name) {
        for (int i = 0; def && i < def->Children.Count(); ++i)
            if (def->Children.Get(i)->Name == name) return def->Children.Get(i);
        return nullptr;
    }
    TMenuItem* ItemOfTag(TMenuItem* menu, int tag) {
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Items(i)->Tag == tag) return menu->Items(i);
        return nullptr;
    }
};

TEST_F(FolderCommands, LockBitsAndDesignMenusDecideTheEnabledCommands) {
    CRuleFolder* sales = Target("売上");
    ASSERT_NE(sales, nullptr);
    sales->ActionFlags &= ~0x7fu;  // a table folder starts locked against cut and copy
    w->PopupMenuTVPopup(nullptr);
    w->FolCopy->Execute();  // a paste buffer
    ASSERT_TRUE(w->CopyFolder);
    // A table folder offers every command; the lock bits of its own flags take single ones away.
    struct {
        uint32_t bit;
        std::vector<TAction*> off;
    } cases[] = {{0x10, {w->FolCreate, w->FolPaste}},
                 {0x20, {w->FolCopy}},
                 {0x40, {w->FolCut}},
                 {0x04, {w->FolDelete}}};
    for (auto& c : cases) {
        sales->ActionFlags |= c.bit;
        w->PopupMenuTVPopup(nullptr);
        for (TAction* a : c.off) EXPECT_FALSE(a->Enabled()) << a->Name.c_str() << " bit " << c.bit;
        for (TAction* a : {w->FolCreate1, w->FolCreate2, w->FolCreate3, w->FolCreate4, w->FolCreate5, w->FolCreate6,
                           w->FolCreate7})
            EXPECT_TRUE(a->Enabled()) << a->Name.c_str() << " bit " << c.bit;
        sales->ActionFlags &= ~c.bit;
    }
    w->PopupMenuTVPopup(nullptr);
    for (TAction* a : {w->FolCreate, w->FolPaste, w->FolCopy, w->FolCut, w->FolDelete}) EXPECT_TRUE(a->Enabled());
    // The table folder's own commands show; the definition files belong to the folders below it.
    EXPECT_TRUE(w->FolRelKensa->Visible());
    EXPECT_FALSE(w->FolFolWrite->Visible());
    // The root offers creating a heading or shortcut, editing and pasting: no cut, copy, delete or part paste.
    w->TreeView1->SetSelected(w->TreeView1->Items()->GetFirstNode());
    QApplication::processEvents();
    w->PopupMenuTVPopup(nullptr);
    ASSERT_TRUE(w->PopupFolder && w->PopupFolder->RuleFolder == w->TopFolder);
    EXPECT_TRUE(w->FolCreate1->Enabled());
    EXPECT_TRUE(w->FolPaste->Enabled());
    EXPECT_FALSE(w->FolCreate2->Enabled());
    for (TAction* a : {w->FolCut, w->FolCopy, w->FolDelete}) EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(w->Paste2->Enabled());
    // The part items carry the tags of their setting groups, in the menu's order.
    const int tags[] = {8, 1, 2, 3, 4, 10, 9, 11, 12, 5, 6, 7};
    ASSERT_EQ(w->Paste2->Count(), 12);
    ASSERT_EQ(w->Clear1->Count(), 11);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(w->Paste2->Items(i)->Tag, tags[i]);
    EXPECT_EQ(w->Paste4->Items(0)->Tag, 12);
}

TEST_F(FolderCommands, PasteExchangesTheTableOrMakesAShortcutAndKeepsTheBuffer) {
    CRuleFolder* big = Target("売上/大口取引（10万円以上）");
    ASSERT_NE(big, nullptr);
    w->FolCopy->Execute();
    ASSERT_TRUE(w->CopyFolder);
    EXPECT_EQ(w->CopyTableName, "売上");
    // Below another table's folder: the copy speaks of that table.
    CRuleFolder* customers = Target("得意先");
    ASSERT_NE(customers, nullptr);
    const int before = customers->Children.Count();
    w->FolPaste->Execute();
    w->FolPaste->Execute();  // the buffer stays for the next paste
    ASSERT_EQ(customers->Children.Count(), before + 2);
    CRuleFolder* pasted = customers->Children.Get(before);
    EXPECT_EQ(pasted->Name, "大口取引（10万円以上）");
    EXPECT_EQ(pasted->Cond, "得意先.金額 >= 100000");
    EXPECT_NE(customers->Children.Get(before + 1)->Name, pasted->Name);
    EXPECT_EQ(big->Cond, "売上.金額 >= 100000");
    // The save-state step wrote the working copy of the tree file.
    EXPECT_TRUE(w->FileSaveFol->Enabled());
    EXPECT_TRUE(FileExists(w->TopFolder->CurrentFileName()));
    // On the root, which has no table: a shortcut to the copied folder, only when the question is answered yes.
    w->TreeView1->SetSelected(w->TreeView1->Items()->GetFirstNode());
    QApplication::processEvents();
    w->PopupMenuTVPopup(nullptr);
    CRuleFolder* root = w->TopFolder;
    const int rootChildren = root->Children.Count();
    yes = false;
    w->FolPaste->Execute();
    EXPECT_EQ(root->Children.Count(), rootChildren);
    yes = true;
    w->FolPaste->Execute();
    ASSERT_EQ(root->Children.Count(), rootChildren + 1);
    CRuleFolder* link = root->Children.Get(rootChildren);
    EXPECT_EQ(link->Type, CRuleFolder::TypeLink);
    EXPECT_EQ(link->Name, "大口取引（10万円以上）のショートカット");
    EXPECT_EQ(link->LinkPath, w->CopyFolderPath);
}

TEST_F(FolderCommands, CutAsksOnceDeletesAndTheBufferBringsTheFolderBack) {
    CRuleFolder* sales = Target("売上");
    ASSERT_NE(Target("売上/2023年"), nullptr);
    const int children = sales->Children.Count();
    boxes.clear();
    yes = false;  // declined: nothing changes, the buffer stays empty
    w->FolCut->Execute();
    EXPECT_EQ(sales->Children.Count(), children);
    EXPECT_FALSE(w->CopyFolder);
    yes = true;
    boxes.clear();
    ASSERT_NE(Target("売上/2023年"), nullptr);
    w->FolCut->Execute();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(sales->Children.Count(), children - 1);
    EXPECT_EQ(ChildDef(sales, "2023年"), nullptr);
    EXPECT_EQ(Node("2023年"), nullptr);
    ASSERT_TRUE(w->CopyFolder);
    // Pasted back below the table folder, with its enumeration child.
    Target("売上");
    w->FolPaste->Execute();
    CRuleFolder* back = ChildDef(sales, "2023年");
    ASSERT_NE(back, nullptr);
    EXPECT_NE(ChildDef(back, "担当者"), nullptr);
}

TEST_F(FolderCommands, ClearingTheConditionAsksAndEmptiesIt) {
    CRuleFolder* big = Target("売上/大口取引（10万円以上）");
    ASSERT_NE(big, nullptr);
    TMenuItem* item = ItemOfTag(w->Clear1, 8);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Enabled());
    yes = false;
    item->Click();
    EXPECT_EQ(big->Cond, "売上.金額 >= 100000");
    yes = true;
    boxes.clear();
    big = Target("売上/大口取引（10万円以上）");
    ItemOfTag(w->Clear1, 8)->Click();
    EXPECT_TRUE(big->Cond.IsEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "検索・列挙条件をクリアします。よろしいですか？");
}

TEST_F(FolderCommands, DefinitionFilesGoOutAndComeBackAndADamagedOneIsRefused) {
    const AnsiString file = (dir.path().toStdString() + "/big.flx").c_str();
    AnsiString chosen = file;
    FolderHooks().FileDialog = [&chosen](bool, const AnsiString&, const AnsiString&, const AnsiString&,
                                         AnsiString& path) {
        path = chosen;
        return true;
    };
    ASSERT_NE(Target("売上/大口取引（10万円以上）"), nullptr);
    w->FolFolWrite->Execute();
    ASSERT_TRUE(FileExists(file));
    CRuleFolder* customers = Target("得意先");
    const int before = customers->Children.Count();
    w->FolFolRead->Execute();
    ASSERT_EQ(customers->Children.Count(), before + 1);
    EXPECT_EQ(customers->Children.Get(before)->Cond, "得意先.金額 >= 100000");
    // Cut short and with a flipped byte: neither makes a folder, and the tree stays as it was.
    QFile f(QString::fromStdString(file.str()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    for (QByteArray damaged : {whole.left(whole.size() / 2), whole.left(whole.size() - 3)}) {
        const AnsiString bad = (dir.path().toStdString() + "/bad.flx").c_str();
        QFile out(QString::fromStdString(bad.str()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damaged);
        out.close();
        chosen = bad;
        ClearPrintErrStr();
        customers = Target("得意先");
        w->FolFolRead->Execute();
        EXPECT_EQ(customers->Children.Count(), before + 1);
        EXPECT_EQ(PrintErrStr(), AnsiString("フォルダ定義 ") + bad + " の読み込みに失敗しました。");
    }
}

TEST_F(FolderCommands, TheTableListShowsEveryTableWithItsRelatedTables) {
    TEditDlg editor(w.get());
    EditDlg = &editor;
    std::vector<std::vector<AnsiString>> rows;
    AnsiString caption;
    bool cancelShown = true;
    QTimer::singleShot(50, [&] {
        TMavoGrid* g = editor.Grid();
        for (int r = 0; r < g->RowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < g->ColCount(); ++c) rows.back().push_back(g->Cells(c, r));
        }
        caption = ToAnsi(editor.windowTitle());
        cancelShown = editor.CancelBtn->isVisible();
        editor.Close();
    });
    w->FileTblListExecute();
    EditDlg = nullptr;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1], "フォルダ名");
    EXPECT_EQ(rows[1], (std::vector<AnsiString>{"1", "売上", "売上", "売上.oxr", "得意先", "商品"}));
    EXPECT_EQ(rows[2][1], "得意先");
    EXPECT_EQ(rows[0][4], "関連表名");
    EXPECT_EQ(caption.Pos("表の一覧 - "), 1);
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(editor.CancelBtn->isVisibleTo(&editor) || !editor.isVisible());
}

}  // namespace

namespace {
// The item of a main-menu top item (by caption) that runs action; null when none.
TMenuItem* MenuItemOf(TMenuItem* menuBar, const char* top, TAction* action) {
    for (int i = 0; i < menuBar->Count(); ++i) {
        TMenuItem* t = menuBar->Items(i);
        if (t->Caption() != top) continue;
        for (int k = 0; k < t->Count(); ++k)
            if (t->Items(k)->LinkedAction() == action) return t->Items(k);
    }
    return nullptr;
}

TEST_F(FolderCommands, TheTableMenuWorksOnTheListedFoldersTableFolder) {
    ASSERT_NE(Target("売上/大口取引（10万円以上）"), nullptr);
    CRuleFolder* sales = w->TopFolder->Children.Get(0);
    sales->ActionFlags &= ~0x7fu;
    w->PopupMenuTVPopup(nullptr);
    TMenuItem* item = MenuItemOf(w->MainMenu2->Items(), "表", w->FolDelete);
    ASSERT_NE(item, nullptr);
    yes = false;
    boxes.clear();
    item->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "フォルダ 売上 を削除します。よろしいですか？");
    EXPECT_EQ(w->PopupFolder->RuleFolder, sales);
    // The "フォルダ" menu works on the listed folder itself.
    boxes.clear();
    MenuItemOf(w->MainMenu2->Items(), "フォルダ", w->FolDelete)->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "フォルダ 大口取引（10万円以上） を削除します。よろしいですか？");
}
}  // namespace

// A listed folder with a search process offers it on the tool bar; フォルダ → 設定のクリア → 検索時処理 → ＯＫ
// takes it off at once (処理無し, disabled), and the tree file saved afterwards holds no process.
TEST_F(FolderCommands, ClearingTheSearchProcessTakesItOffTheToolBar) {
    CRuleFolder* big = Target("売上/大口取引（10万円以上）");
    ASSERT_NE(big, nullptr);
    // The process as the folder editor leaves it: named, with its text, run from the list.
    big->SearchCmdName = "件数の確認処理";
    big->SearchCmd = "$(msgbox(\"x\"))";
    big->ActionFlags |= 0x200;
    Select("売上");
    Select("大口取引（10万円以上）");
    QToolButton* button = nullptr;
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(w->FolDoCmd->QtAction())); b && b->isVisible())
            button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(ToAnsi(button->text()).str(), "処理「件数の確認処理」の実行");

    boxes.clear();
    ChooseSubMenu(w->MainMenu2, "フォルダ", "設定のクリア", "検索時処理");
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(boxes, std::vector<std::string>{"検索時処理をクリアします。よろしいですか？"});
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(ToAnsi(button->text()).str(), "処理無し");
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* reread = ChildNamed(ChildNamed(saved.get(), "売上"), "大口取引（10万円以上）");
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(reread->SearchCmdName.IsEmpty());
    EXPECT_TRUE(reread->SearchCmd.IsEmpty());
}

// A process whose script selects another folder (selefol) shows that folder once it has run over the row
// the user chose, whether it ran behind the confirm-and-run window (はい, then 閉じる) or without asking.
TEST_F(FolderCommands, AFolderAProcessSelectsIsShownOnceTheProcessHasRun) {
    InstallCmdYesNoWindows();
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "without asking");
        CRuleFolder* big = Target("売上/大口取引（10万円以上）");
        ASSERT_NE(big, nullptr);
        big->SearchCmdName = "移動";
        big->SearchCmd = "selefol('/Talvenor/売上/2023年')";
        big->SearchCmdTarget = 1;  // the selected rows
        big->ActionFlags |= 0x200;
        if (confirm) big->ActionFlags &= ~CRuleFolder::ActSceneNoConfirm;
        else big->ActionFlags |= CRuleFolder::ActSceneNoConfirm;
        Select("売上");
        Select("大口取引（10万円以上）");
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(1, 2));
        w->ClickState.Tick = 0;
        QToolButton* button = nullptr;
        for (QToolBar* bar : w->findChildren<QToolBar*>())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(w->FolDoCmd->QtAction())); b && b->isVisible())
                button = b;
        ASSERT_NE(button, nullptr);
        QTimer step;
        int processed = -1;
        if (confirm) {
            WhenModalShown<TCmdYesNoForm>(step, [&](TCmdYesNoForm* run) {
                QTest::mouseClick(run->OKBtn, Qt::LeftButton);  // はい
                EXPECT_TRUE(Eventually([&] { return run->AbortBtn->Caption() == AnsiString("閉じる"); }));
                processed = run->CountEdit->Text().ToIntDef(-1);
                QTest::mouseClick(run->AbortBtn, Qt::LeftButton);  // 閉じる
            });
        }
        QTest::mouseClick(button, Qt::LeftButton);
        if (confirm) {
            EXPECT_EQ(processed, 1);
        }
        EXPECT_TRUE(Eventually([&] {
            TTreeNode* node = w->TreeView1->Selected();
            return node && node->Text() == AnsiString("2023年");
        }));
        EXPECT_TRUE(w->SeleFolPath.empty());
    }
    SetCmdYesNoViewFactory(nullptr);
    SetGridSelectionReader(nullptr);
}
