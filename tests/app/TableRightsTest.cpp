// Rights on the commands that create, rebuild or change a table, as a user of a group meets them on the
// sample with the user management on. The group 営業部 (its one member eigyo) may read the sales table's
// definition and read, update and add its records; each case gives or takes one right more, on 売上 or on
// the root folder. Every command is driven through the main window with clicks and keys (its menu, its
// pop-up, the dialog it opens) and the batch import through the program itself; after each, the tables'
// headers, their files and the saved tree are read afresh. root's rebuild of 売上 keeps every right on it,
// its backup folder is in the tree saved at logout, and the group's batch import runs before and after.
#include <gtest/gtest.h>

#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <memory>
#include <set>

#include "SampleUsersFixture.h"
#include "app/import/ReadCsvDlg.h"
#include "editors/tables/EditTableDlg.h"
#include "editors/tables/TableUpdForm.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/TableCopy.h"
#include "io/TableCopyRun.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "users/PasswordHash.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace {

// The rights of 営業部 on 売上 apart from the one a case adds: 表定義 読込, レコード 読込/更新/追加, and 外部
// (the output bits clear).
constexpr int kTrSalesBase = 0x2d;
constexpr int kTrEditDefinition = 0x40;  // 表定義 更新
constexpr int kTrUpdateRecords = 0x08;   // レコード 更新
constexpr int kTrAddRecords = 0x01;      // レコード 追加
constexpr int kTrSeeFolder = 0x20;       // 表定義 読込
constexpr int kTrAddFolder = 0x02;       // フォルダ 追加

const char* const kTrUpdateCaption = "表示を基に表更新";
const char* const kTrSaveQuestion = "フォルダに変更があります。保存しますか？";

struct TableRights : SampleUsers {
    const AnsiString salesPassword = "eigyo-pw";
    AnsiString database;

    void SetUp() override {
        SampleUsers::SetUp();
        if (HasFatalFailure()) return;
        // The rebuild copies the records on the import worker, as the program installs it.
        InstallTableCopyRun();
        // The first start (root) makes the user database; 営業部 and eigyo are then written into it.
        answers = {LogInAs("root", &rootPassword)};
        Start().reset();
        ASSERT_EQ(dialogs, 1);
        CDbHandle handle;
        ASSERT_TRUE(handle.AddFile(out + "/QVグループ.oxr", "QVグループ"));
        ASSERT_TRUE(handle.AddFile(out + "/QVユーザ.oxr", "QVユーザ"));
        TStringList group, user;
        for (const char* v : {"7", "営業部", "7"}) group.Add(v);
        for (const char* v : {"7", "eigyo", "7"}) user.Add(v);
        user.Add(MakePasswordHash(salesPassword));
        ASSERT_TRUE(handle.GetRecFileList()->Insert("QVグループ.ID,QVグループ.グループ名,QVグループ.メンバー", "QVグループ", &group));
        ASSERT_TRUE(handle.GetRecFileList()->Insert("QVユーザ.ID,QVユーザ.ユーザ名,QVユーザ.グループID,QVユーザ.パスワード",
                                                    "QVユーザ", &user));
        COxRecord users;
        users.SetFileName(out + "/QVユーザ.oxr");
        ASSERT_GE(users.Open(), 0);
        ASSERT_TRUE(users.GetAcTableId(database));
        ASSERT_FALSE(database.IsEmpty());
    }

    void TearDown() override {
        SetTableCopyRun(nullptr);
        SampleUsers::TearDown();
    }

    // 売上 belongs to root and root's group (others: nothing) and gives 営業部 salesMask; the root folder lets
    // everybody see the tree and gives 営業部 rootMask. Written as the table editor writes them: into the
    // folders of the tree file and into the table's header.
    void SetRights(int salesMask, int rootMask) {
        CTopRuleFolder tree;
        tree.SetIniFileName("talvenor-sample", "talvenor-sample");
        ASSERT_TRUE(tree.ReadFromFile());
        CRuleFolder* sales = Child(&tree, "売上");
        ASSERT_NE(sales, nullptr);
        for (CRuleFolder* f : {static_cast<CRuleFolder*>(&tree), sales}) {
            f->AcTableId = database;
            f->OwnerId = "0";
            f->GroupId = "0";
        }
        tree.AccMode = CFormat("ff:ff:%x:7=%d:", kTrSeeFolder, rootMask);
        sales->AccMode = CFormat("ff:ff:0:7=%d:", salesMask);
        ASSERT_TRUE(tree.WriteToFile());
        COxRecord table;
        table.SetFileName(out + "/売上.oxr");
        ASSERT_GE(table.Open(), 0);
        ASSERT_TRUE(table.SetUserId("0", "0"));
        ASSERT_TRUE(table.SetAcTableId(database));
        ASSERT_TRUE(table.SetAccMode(sales->AccMode));
    }

    static CRuleFolder* Child(CRuleFolder* parent, const char* name) {
        for (int i = 0; parent && i < parent->Children.Count(); ++i)
            if (parent->Children.Get(i)->Name == name) return parent->Children.Get(i);
        return nullptr;
    }
    // A table's header as stored: access table id, owner user and group, and the whole mode text.
    std::string Header(const char* table) {
        COxRecord file;
        file.SetFileName(out + "/" + table + ".oxr");
        if (file.Open() < 0) return "(none)";
        AnsiString id, owner, group, mode;
        file.GetAcTableId(id);
        file.GetUserId(owner, group);
        file.GetAccMode(mode);
        return (id + "|" + owner + "|" + group + "|" + mode).str();
    }
    // The record files of the sample folder.
    std::set<std::string> TableFiles() {
        std::set<std::string> files;
        for (const QString& name : QDir(dir.path()).entryList({"*.oxr"}, QDir::Files)) files.insert(name.toStdString());
        return files;
    }
    size_t SalesRows() { return Rows("売上", (AnsiString("売上.") + oxr::kRecIdColumn).c_str()).size(); }
    // The saved tree's first-level folder names with their access settings, read afresh from the file.
    std::vector<std::string> SavedTree() {
        CTopRuleFolder tree;
        tree.SetIniFileName("talvenor-sample", "talvenor-sample");
        std::vector<std::string> names;
        if (!tree.ReadFromFile()) return names;
        for (int i = 0; i < tree.Children.Count(); ++i) {
            CRuleFolder* f = tree.Children.Get(i);
            names.push_back((f->Name + "|" + f->AcTableId + "|" + f->OwnerId + "|" + f->GroupId + "|" + f->AccMode).str());
        }
        return names;
    }

    // What a command may change, read afresh: 売上's header and rows, the record files and the saved tree.
    struct Stored {
        std::string header;
        std::set<std::string> files;
        std::vector<std::string> tree;
        size_t rows;
    };
    Stored Now() { return {Header("売上"), TableFiles(), SavedTree(), SalesRows()}; }
    void ExpectUnchanged(const Stored& before) {
        const Stored now = Now();
        EXPECT_EQ(now.header, before.header);
        EXPECT_EQ(now.files, before.files);
        EXPECT_EQ(now.tree, before.tree);
        EXPECT_EQ(now.rows, before.rows);
    }

    // The window with the user logged in through its login dialog.
    std::unique_ptr<TFormMain> LogIn(const char* name, const AnsiString* password) {
        answers = {LogInAs(name, password)};
        dialogs = 0;
        auto w = Start();
        EXPECT_EQ(dialogs, 1);
        return w;
    }
    static TTreeNode* Node(TFormMain* w, const char* text) {
        TTreeNode* root = w->TreeView1->Items()->GetFirstNode();
        if (root && root->Text() == text) return root;
        for (int i = 0; root && i < root->Count(); ++i)
            if (root->Item(i)->Text() == text) return root->Item(i);
        return nullptr;
    }
    static QPoint NodeCentre(TFormMain* w, TTreeNode* node) {
        w->TreeView1->scrollToItem(node);
        return w->TreeView1->visualItemRect(node).center();
    }
    // Clicks the folder in the tree and waits for its listing.
    static void ClickFolder(TFormMain* w, const char* text) {
        TTreeNode* node = Node(w, text);
        ASSERT_NE(node, nullptr) << text;
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, NodeCentre(w, node));
        for (int i = 0; i < 400 && w->ResultList->Count() == 0; ++i) QTest::qWait(5);
        ASSERT_GT(w->ResultList->Count(), 0) << text;
    }
    static QPoint FirstCell(TFormMain* w) {
        TStringGridEx* g = w->StringGridEx1;
        const TRect rc = g->CellRect(g->FixedCols(), g->FixedRows());
        return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    // Whether the pop-up that a right click at the point opens offers the item enabled; the menu is closed
    // with Escape, nothing chosen.
    static bool PopupOffers(QWidget* widget, QPoint at, const char* item) {
        bool enabled = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            look.stop();
            for (QAction* a : menu->actions())
                if (PlainCaption(a) == ToQString(AnsiString(item))) enabled = a->isEnabled();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        look.start(10);
        QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent right(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &right);
        QApplication::processEvents();
        return enabled;
    }
    bool Shown(const std::string& text) const { return std::find(boxes.begin(), boxes.end(), text) != boxes.end(); }
    bool ShownStartingWith(const std::string& text) const {
        return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) { return b.rfind(text, 0) == 0; });
    }
    // Rebuilds 売上 from its listing through the grid's pop-up: the dialog's OK, its message answered.
    void RebuildFromPopup(TFormMain* w) {
        QTimer form;
        WhenModalShown<TTableUpdForm>(form, [](TTableUpdForm* f) { QTest::mouseClick(f->OkBtn, Qt::LeftButton); });
        ASSERT_TRUE(ChoosePopupItem(w->StringGridEx1->viewport(), FirstCell(w), kTrUpdateCaption));
        for (int i = 0; i < 400 && !ShownStartingWith("保存成功"); ++i) QTest::qWait(5);
        EXPECT_TRUE(ShownStartingWith("保存成功 ")) << ::testing::PrintToString(boxes);
    }
    // 営業部's batch import of one sale into 売上; the exit code, standard error into err.
    int BatchImport(QString* err) {
        const AnsiString input = out + "/one-sale.csv";
        EXPECT_TRUE(WriteWholeFile(input, "30001,2024/12/01,C001,P02,1,500,佐藤 一郎\r\n"));
        return Batch({"-u", "eigyo", "-p", ToQString(salesPassword), "-f", ToQString(AnsiString("/売上")), "-c",
                      ToQString(AnsiString("CSV入力")), "-i", ToQString(input)},
                     err);
    }
};

// The rebuild from the display, in the grid's pop-up and in the 表 menu, against each right it needs.
TEST_F(TableRights, TheRebuildFromTheDisplayIsOfferedOnlyWithEveryRightItNeeds) {
    const int rootAll = kTrSeeFolder | kTrAddFolder | kTrEditDefinition;
    struct Case {
        const char* name;
        int sales, root;
        bool offered;
    } cases[] = {
        {"every right", kTrSalesBase | kTrEditDefinition, rootAll, true},
        {"no 表定義 更新 on 売上", kTrSalesBase, rootAll, false},
        {"no レコード 更新 on 売上", (kTrSalesBase | kTrEditDefinition) & ~kTrUpdateRecords, rootAll, false},
        {"no 表定義 更新 on the root (the tree cannot be saved)", kTrSalesBase | kTrEditDefinition,
         kTrSeeFolder | kTrAddFolder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRights(c.sales, c.root);
        const Stored before = Now();
        {
            auto w = LogIn("eigyo", &salesPassword);
            ClickFolder(w.get(), "売上");
            EXPECT_EQ(PopupOffers(w->StringGridEx1->viewport(), FirstCell(w.get()), kTrUpdateCaption), c.offered);
            EXPECT_EQ(MenuItemEnabled(w->MainMenu2, "表", kTrUpdateCaption), c.offered);
        }
        // Nothing ran: the table, its rights, the files and the tree are as they were.
        ExpectUnchanged(before);
    }
}

// The acceptance walk: 営業部 may not change the definition of 売上, so the rebuild is not offered to it and
// its rights (its batch import included) stay; root's rebuild keeps 売上's owners and rights, and the backup
// folder 旧売上 is in the tree root saves at logout and finds at the next login.
TEST_F(TableRights, RootsRebuildKeepsEveryRightAndItsBackupFolderIsSavedWithTheTree) {
    SetRights(kTrSalesBase, kTrSeeFolder | kTrAddFolder);
    const std::string header = Header("売上");
    ASSERT_EQ(header, (database + "|0|0|ff:ff:0:7=45:").str());
    QString err;
    const size_t before = SalesRows();
    ASSERT_EQ(BatchImport(&err), 0) << err.toStdString();
    ASSERT_EQ(SalesRows(), before + 1);

    {
        auto w = LogIn("eigyo", &salesPassword);
        ClickFolder(w.get(), "売上");
        EXPECT_FALSE(PopupOffers(w->StringGridEx1->viewport(), FirstCell(w.get()), kTrUpdateCaption));
        // The definition changes nowhere else either: the table editor shows 売上 without its OK.
        QTimer editor;
        bool okEnabled = true;
        WhenModalShown<TEditTableDlg>(editor, [&](TEditTableDlg* d) {
            okEnabled = d->OKBtn->isEnabled();
            QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), NodeCentre(w.get(), Node(w.get(), "売上")), "編集"));
        EXPECT_FALSE(okEnabled);
    }
    EXPECT_EQ(Header("売上"), header);
    EXPECT_FALSE(QFile::exists(ToQString(out + "/旧売上.oxr")));
    EXPECT_EQ(BatchImport(&err), 0) << err.toStdString();
    EXPECT_EQ(SalesRows(), before + 2);

    // root rebuilds 売上 in place with its backup, and saves the tree when he logs out.
    const size_t rows = SalesRows();
    {
        auto w = LogIn("root", &rootPassword);
        ClickFolder(w.get(), "売上");
        RebuildFromPopup(w.get());
        EXPECT_NE(Node(w.get(), "旧売上"), nullptr);
        // 終了 logs root out, asking to save the changed tree (answered yes), and logs him in anew.
        yesTo = {kTrSaveQuestion};
        boxes.clear();
        answers.push_back(LogInAs("root", &rootPassword));
        ChooseMenu(w->MainMenu2, "ファイル", "終了");
        for (int i = 0; i < 400 && dialogs < 2; ++i) QTest::qWait(5);
        EXPECT_EQ(dialogs, 2);
        EXPECT_TRUE(Shown(kTrSaveQuestion)) << ::testing::PrintToString(boxes);
        yesTo.clear();
        // The tree read afresh at the new login holds the backup folder.
        EXPECT_NE(Node(w.get(), "旧売上"), nullptr);
    }
    // Read afresh: both tables keep root's ownership and every right, the records went over, and the saved
    // tree holds 旧売上 beside 売上 with 売上's settings as they were.
    EXPECT_EQ(Header("売上"), header);
    EXPECT_EQ(Header("旧売上"), header);
    EXPECT_EQ(SalesRows(), rows);
    const std::vector<std::string> tree = SavedTree();
    const std::string salesEntry = ("売上|" + database + "|0|0|ff:ff:0:7=45:").str();
    EXPECT_NE(std::find(tree.begin(), tree.end(), salesEntry), tree.end()) << ::testing::PrintToString(tree);
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const std::string& e) { return e.rfind("旧売上|", 0) == 0; }))
        << ::testing::PrintToString(tree);
    // 営業部 keeps its add right on the rebuilt table.
    EXPECT_EQ(BatchImport(&err), 0) << err.toStdString();
    EXPECT_EQ(SalesRows(), rows + 1);
}

// The commands that create a table: 表作成 (the 表 menu), 表定義の読み込み (the root's pop-up) and the
// import dialog's 表作成 button, against the right to add a folder to the root; and the batch import
// against the add right on 売上, the one right it asks.
TEST_F(TableRights, TableCreationAndTheBatchImportFollowTheirRights) {
    struct Case {
        const char* name;
        int sales, root;
        bool create, import;
    } cases[] = {
        {"both rights", kTrSalesBase, kTrSeeFolder | kTrAddFolder, true, true},
        {"no フォルダ 追加 on the root", kTrSalesBase, kTrSeeFolder, false, true},
        {"no レコード 追加 on 売上", kTrSalesBase & ~kTrAddRecords, kTrSeeFolder | kTrAddFolder, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRights(c.sales, c.root);
        const Stored before = Now();
        {
            auto w = LogIn("eigyo", &salesPassword);
            EXPECT_EQ(MenuItemEnabled(w->MainMenu2, "表", "表作成"), c.create);
            TTreeNode* root = w->TreeView1->Items()->GetFirstNode();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(PopupOffers(w->TreeView1->viewport(), NodeCentre(w.get(), root), "表定義の読み込み"), c.create);
            // The import dialog of 売上: its 表作成 button opens the table editor, or says which right is
            // missing and opens nothing.
            ClickFolder(w.get(), "売上");
            boxes.clear();
            bool editorShown = false;
            QTimer steps;
            WhenModalShown<TReadCsvDlg>(steps, [&](TReadCsvDlg* d) {
                QTimer* again = &steps;
                WhenModalShown<TEditTableDlg>(*again, [&](TEditTableDlg* e) {
                    editorShown = true;
                    QTest::mouseClick(e->CancelBtn, Qt::LeftButton);
                });
                QTest::mouseClick(d->CreateTabBtn, Qt::LeftButton);
                again->stop();
                QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
            });
            ChooseMenu(w->MainMenu2, "データ", "CSV取込");
            EXPECT_EQ(editorShown, c.create);
            EXPECT_EQ(Shown("表を作成するアクセス権 (フォルダ 追加) がありません。"), !c.create)
                << ::testing::PrintToString(boxes);
        }
        ExpectUnchanged(before);
        // The batch import adds its one row, or is refused naming the right, adding nothing.
        const size_t rows = SalesRows();
        QString err;
        const int code = BatchImport(&err);
        EXPECT_EQ(code == 0, c.import) << err.toStdString();
        EXPECT_EQ(SalesRows(), rows + (c.import ? 1 : 0));
        if (!c.import) {
            EXPECT_TRUE(err.contains(ToQString(AnsiString("表 売上 に追加する権限がありません。")))) << err.toStdString();
        }
        EXPECT_EQ(Header("売上"), before.header);
    }
}

}  // namespace
