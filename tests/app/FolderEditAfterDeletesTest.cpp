// The folder editing window after folders were deleted in the main window, driven on the bundled sample as
// a user does: below 売上 a condition folder Y (数量 >= 20) and the headings Z1 and Z2 are made through the
// フォルダ menu, Z1 is deleted by the Delete key, a deletion of Y is cancelled, Z2 is deleted through the
// tree's pop-up, then Y is edited: a process name typed on its 検索処理 tab, 更新, 閉じる. The window closes,
// the program goes on, and the tree file saved afterwards holds Y with its process.
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <functional>

#include "SampleWindowFixture.h"
#include "SumEditorSteps.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "editors/conditions/CondDlg.h"
#include "editors/diagram/FlowBox.h"
#include "editors/folders/FolCreateDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "editors/folders/FolderBehaviour.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/ToolBar.h"

namespace {

struct FolderEditAfterDeletes : SampleWindow {
    // The keys that answer the next message boxes, in turn, sent to the box's focused button (Escape when
    // none is left).
    std::deque<Qt::Key> answers;
    std::vector<std::unique_ptr<QTimer>> watchers;

    void SetUp() override {
        SampleWindow::SetUp();
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    const Qt::Key key = answers.empty() ? Qt::Key_Escape : answers.front();
                    if (!answers.empty()) answers.pop_front();
                    Activate(d);
                    QWidget* focused = QApplication::focusWidget();
                    QTest::keyClick(focused && focused->window() == d ? focused : d, key);
                }
        });
        answerer->start(5);
    }
    void TearDown() override {
        watchers.clear();
        SampleWindow::TearDown();
    }
    // Runs drive once a modal window of type T shows (see WhenModalShown).
    template <class T>
    void WhenShown(std::function<void(T*)> drive) {
        watchers.push_back(std::make_unique<QTimer>());
        WhenModalShown<T>(*watchers.back(), std::move(drive));
    }
    // A node of the main tree clicked with the mouse.
    QPoint NodeCentre(const char* text) {
        TTreeNode* node = Node(text);
        EXPECT_NE(node, nullptr) << text;
        if (!node) return {};
        w->TreeView1->scrollToItem(node);
        QApplication::processEvents();
        return w->TreeView1->visualItemRect(node).center();
    }
    void ClickNode(const char* text) {
        const QPoint at = NodeCentre(text);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        ASSERT_EQ(w->TreeView1->Selected(), Node(text)) << text;
    }
    // Types text into the focused widget after a click on edit and its whole text selected.
    static void TypeInto(QWidget* edit, const char* text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        TypeText(ToQString(AnsiString(text)));
    }
    static void ClickTab(TPageControl* pages, TTabSheet* sheet) {
        QTabBar* bar = pages->tabBar();
        const int index = pages->indexOf(sheet);
        ASSERT_GE(index, 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(pages->ActivePage(), sheet);
    }
    // The tree file read as a start reads it: below 売上, Y with its condition and process and no Z1 or Z2.
    static void ExpectYWithItsProcess(const AnsiString& file) {
        SCOPED_TRACE(file.str());
        CTopRuleFolder reread;
        reread.SetIniFileName("talvenor-sample", "talvenor-sample");
        reread.ReadFileName = file;
        ASSERT_TRUE(reread.ReadFromFile());
        CRuleFolder* sales = ChildNamed(&reread, "売上");
        ASSERT_NE(sales, nullptr);
        CRuleFolder* y = ChildNamed(sales, "Y");
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(ChildNamed(sales, "Z1"), nullptr);
        EXPECT_EQ(ChildNamed(sales, "Z2"), nullptr);
        EXPECT_EQ(y->Cond, "数量 >= '20'");
        CFolderBehaviour scripts;
        scripts.LoadScripts(*y);
        EXPECT_EQ(scripts.SearchScript.Name, "P");
    }
    // フォルダ → フォルダ作成 → kind, the creation dialog filled by fill and closed by 作成.
    void Create(const char* kind, const char* name, const std::function<void(TFolCreateDlg*)>& fill = {}) {
        bool created = false;
        WhenShown<TFolCreateDlg>([&, name](TFolCreateDlg* d) {
            TFolEditFrame* f = d->Frame;
            if (f->Pages->ActivePage() != f->SheetBasic) ClickTab(f->Pages, f->SheetBasic);
            TypeInto(f->EditName, name);
            if (fill) fill(d);
            QTest::mouseClick(d->CreateBtn, Qt::LeftButton);
            created = d->Created() != nullptr;
        });
        ChooseSubMenu(w->MainMenu2, "フォルダ", "フォルダ作成", kind);
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        ASSERT_TRUE(created) << name;
        ASSERT_NE(Node(name), nullptr) << name;
    }
};

TEST_F(FolderEditAfterDeletes, EditingAFolderAfterDeletionsClosesAndKeepsTheTree) {
    ClickNode("売上");
    QTest::keyClick(w->TreeView1, Qt::Key_Right);  // expanded
    QApplication::processEvents();
    ASSERT_TRUE(Node("売上")->Expanded());

    Create("条件", "Y", [&](TFolCreateDlg* d) {
        TFolEditFrame* f = d->Frame;
        TPaintBox* figure = f->FlowBox->PaintBox();
        WhenShown<TCondDlg>([&](TCondDlg* c) {
            sumedit::Choose(c->ComboBox1, "数量");
            sumedit::Click(c->RadioGroup2->Button(3));  // と等しいか大きい ( >= )
            TypeInto(c->Edit2, "20");
            QTest::mouseClick(c->OKBtn, Qt::LeftButton);
        });
        ASSERT_TRUE(ChoosePopupItem(figure, QPoint(figure->width() / 2, figure->height() / 2), "AND条件追加"));
        ASSERT_FALSE(f->FlowBox->GetExpression().IsEmpty());
    });
    Create("見出し", "Z1");
    Create("見出し", "Z2");

    // Z1 deleted by the key, answered by Enter; Y's deletion cancelled by Escape.
    ClickNode("Z1");
    answers = {Qt::Key_Return};
    QTest::keyClick(w->TreeView1, Qt::Key_Delete);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(Node("Z1"), nullptr);
    ClickNode("Y");
    answers = {Qt::Key_Escape};
    QTest::keyClick(w->TreeView1, Qt::Key_Delete);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    ASSERT_NE(Node("Y"), nullptr);
    // Z2 deleted through the pop-up.
    answers = {Qt::Key_Return};
    ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), NodeCentre("Z2"), "削除"));
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(Node("Z2"), nullptr);

    // Y edited: a process name typed on its 検索処理 tab, 更新, 閉じる.
    bool edited = false;
    WhenShown<TEditAllFolDlg>([&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetBehaviour);
        ClickTab(f->Pages, f->SheetSearch);
        QTest::mouseClick(f->SearchTab.Name, Qt::LeftButton);
        TypeText("P");
        EXPECT_TRUE(f->UpdateEnabled());
        QTest::mouseClick(d->ToolBar1->widgetForAction(f->ActUpdate->QtAction()), Qt::LeftButton);
        QApplication::processEvents();
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
        edited = true;
    });
    ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), NodeCentre("Y"), "編集"));
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    ASSERT_TRUE(edited);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());

    // The working copy the window keeps of the changed tree holds the edit before any save; the tree saved
    // by the window's own command (its question answered by Enter) holds it too. Both are read afresh, as
    // a start reads its tree file.
    ExpectYWithItsProcess(w->TopFolder->CurrentFileName());
    answers = {Qt::Key_Return};
    boxes.clear();
    ChooseMenu(w->MainMenu2, "ファイル", "フォルダ情報の保存");
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(boxes, std::vector<std::string>{"フォルダに変更があります。保存しますか？"});
    ExpectYWithItsProcess("talvenor-sample.fld");
}

}  // namespace
