// The window layer under the main window's forms, driven on the bundled sample: the chart panel's boxes
// pick an item with the mouse; the appearance dialog's colours reach the folder tree (live and after a
// restart) and the bars, its colour holders stay hidden and its frame has no minimise or maximise; the
// folder editors' icon boxes offer the folder pictures and the picture chosen shows in the tree; the
// combo boxes of the forms are drop-down lists except where a user types a name of his own.
#include <QAbstractItemView>
#include <QTabBar>
#include <QTimer>

#include <map>
#include <set>

#include "SampleWindowFixture.h"
#include "tests/Eventually.h"
#include "app/commands/ChartPanel.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "app/looks/SetLooksDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "charts/model/ChartSeries.h"
#include "editors/columns/SumColDlg.h"
#include "editors/conditions/CondDlg.h"
#include "editors/folders/FolCreateDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "editors/tables/EditTableDlg.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/ToolBar.h"

namespace {

// Opens the box's list (by its key: a list opened by a click ignores a release that follows at once) and
// clicks the item of the text.
void PickWithMouse(QComboBox* box, const char* text) {
    const int item = box->findText(ToQString(AnsiString(text)));
    ASSERT_GE(item, 0) << text;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(Eventually([&] { return list->isVisible(); }));
    list->scrollTo(list->model()->index(item, 0));
    const QRect r = list->visualRect(list->model()->index(item, 0));
    ASSERT_TRUE(list->viewport()->rect().contains(r.center())) << text;
    QTest::mouseMove(list->viewport(), r.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    ASSERT_TRUE(Eventually([&] { return !list->isVisible(); }));
}

// The combo boxes (colour boxes left out) inside a window.
std::vector<TComboBox*> Boxes(QWidget* window) {
    std::vector<TComboBox*> boxes;
    for (QComboBox* box : window->findChildren<QComboBox*>())
        if (auto* combo = dynamic_cast<TComboBox*>(box)) boxes.push_back(combo);
    return boxes;
}

struct WindowLayer : SampleWindow {
    void Restart() {
        w->Close();
        QApplication::processEvents();
        w.reset();
        const AnsiString out = dir.path().toStdString().c_str();
        w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        w->resize(900, 600);
        ShowAndWait(w.get());
        for (int i = 0; i < 10 && !Node("売上"); ++i) QApplication::processEvents();
        ASSERT_NE(Node("売上"), nullptr);
    }
    // ファイル → 外見の設定: on the page of the index the colour of the name is picked with the mouse,
    // then OK; check runs on the dialog before OK.
    void LooksColour(int page, int k, const char* colour, const std::function<void(TSetLooksDlg*)>& check = {}) {
        QTimer watch;
        bool ran = false;
        WhenModalShown<TSetLooksDlg>(watch, [&](TSetLooksDlg* d) {
            QTabBar* tabs = d->PageControl1->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
            QApplication::processEvents();
            PickWithMouse(d->ColorBox[k], colour);
            if (check) check(d);
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
            ran = true;
        });
        ChooseMenu(w->MainMenu2, "ファイル", "外見の設定");
        ASSERT_TRUE(Eventually([&] { return ran; }));
        QApplication::processEvents();
    }
    // The colour of the tree below its last row.
    TColor TreeGround() {
        QApplication::processEvents();
        QWidget* port = w->TreeView1->viewport();
        const QImage img = Picture(port);
        return PixelAt(img, port->width() / 2, port->height() - 4);
    }
    static TColor Ground(QWidget* bar) {
        QApplication::processEvents();
        const QImage img = Picture(bar);
        return PixelAt(img, img.width() - 4, img.height() / 2);
    }
};

}  // namespace

TEST_F(WindowLayer, AMouseClickOnAKindInTheChartPanelRedrawsTheChartInThatKind) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("売上15件以上の得意先");
    Tab(3);
    TChartPanel* panel = w->Panel3;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Eventually([&] { return w->Chart2->SeriesCount() > 0 && !w->ChartEditDlg->IsThRunning(); }));
    ASSERT_NE(w->Chart2->Series(0)->Kind(), skLine);
    PickWithMouse(panel->KindBox, "折れ線");
    EXPECT_EQ(panel->KindBox->Text(), "折れ線");
    Eventually([&] { return w->Chart2->Series(0)->Kind() == skLine; });
    EXPECT_EQ(w->Chart2->Series(0)->Kind(), skLine);
    EXPECT_EQ(w->ChartEditDlg->KindBox->Text(), "折れ線");
    // Back to the first kind with the mouse: the settings window follows.
    const AnsiString first = panel->KindBox->Items(0);
    PickWithMouse(panel->KindBox, first.c_str());
    EXPECT_EQ(panel->KindBox->ItemIndex(), 0);
    Eventually([&] { return w->ChartEditDlg->KindBox->ItemIndex() == 0; });
    EXPECT_EQ(w->ChartEditDlg->KindBox->ItemIndex(), 0);
    Eventually([&] { return w->Chart2->Series(0)->Kind() != skLine; });
    EXPECT_NE(w->Chart2->Series(0)->Kind(), skLine);
}

TEST_F(WindowLayer, TheTreesColourFromTheLooksDialogShowsLiveAndAfterARestart) {
    ASSERT_NE(TreeGround(), clRed);
    LooksColour(0, 1, "赤", [](TSetLooksDlg* d) {
        // The colour holders beside the colour buttons are not shown; the frame is a dialog's.
        for (int k = 1; k <= 6; ++k) EXPECT_FALSE(d->Panel[k]->isVisible()) << k;
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
    });
    EXPECT_EQ(w->TreeView1->Color(), clRed);
    EXPECT_EQ(TreeGround(), clRed);
    Restart();
    EXPECT_EQ(TreeGround(), clRed);
}

TEST_F(WindowLayer, TheWindowsColourReachesTheToolBarsCoolBarAndStatusBar) {
    LooksColour(3, 2, "黄");
    EXPECT_EQ(Ground(w->CoolBar1), clYellow);
    EXPECT_EQ(Ground(w->ToolBar1), clYellow);
    EXPECT_EQ(Ground(w->StatusBar1), clYellow);
    Restart();
    EXPECT_EQ(Ground(w->StatusBar1), clYellow);
}

TEST_F(WindowLayer, TheFolderEditorsIconBoxesOfferThePicturesAndTheChosenOneShowsInTheTree) {
    TImageList* icons = w->TreeView1->Images();
    ASSERT_NE(icons, nullptr);
    ASSERT_GE(icons->Count(), 3);
    Node("売上")->Expand(false);
    QApplication::processEvents();
    TTreeNode* node = Node("2023年");
    ASSERT_NE(node, nullptr);
    w->TreeView1->scrollToItem(node);
    QApplication::processEvents();
    QTimer watch;
    bool ran = false;
    WhenModalShown<TEditAllFolDlg>(watch, [&](TEditAllFolDlg* d) {
        [&] {
            TComboBox* closed = d->EditFrame->ComboIconClose;
            ASSERT_EQ(closed->ItemCount(), icons->Count() + 1);
            EXPECT_EQ(closed->Items(0), "省略値");
            for (int i = 1; i < closed->ItemCount(); ++i) {
                EXPECT_EQ(closed->Items(i), "") << i;
                EXPECT_FALSE(closed->itemIcon(i).isNull()) << i;
            }
            // The third picture by the mouse, then 更新 by its key.
            closed->setFocus();
            QTest::keyClick(closed, Qt::Key_Down, Qt::AltModifier);
            QAbstractItemView* list = closed->view();
            ASSERT_TRUE(Eventually([&] { return list->isVisible(); }));
            list->scrollTo(list->model()->index(3, 0));
            const QRect r = list->visualRect(list->model()->index(3, 0));
            QTest::mouseMove(list->viewport(), r.center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            ASSERT_TRUE(Eventually([&] { return !list->isVisible(); }));
            ASSERT_EQ(closed->ItemIndex(), 3);
            QTest::keyClick(closed, Qt::Key_S, Qt::ControlModifier);
            QApplication::processEvents();
        }();
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
        ran = true;
    });
    ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), w->TreeView1->visualItemRect(node).center(), "編集"));
    ASSERT_TRUE(Eventually([&] { return ran; }));
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    ASSERT_NE(Node("2023年"), nullptr);
    EXPECT_EQ(Node("2023年")->ImageIndex(), 2);
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* year = ChildNamed(ChildNamed(saved.get(), "売上"), "2023年");
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->GetImageIndex(false), 2);
    Restart();
    Node("売上")->Expand(false);
    QApplication::processEvents();
    ASSERT_NE(Node("2023年"), nullptr);
    EXPECT_EQ(Node("2023年")->ImageIndex(), 2);
}

TEST_F(WindowLayer, TheCreationDialogsIconBoxesOfferThePictures) {
    TImageList* icons = w->TreeView1->Images();
    TTreeNode* node = Node("売上");
    w->TreeView1->scrollToItem(node);
    QApplication::processEvents();
    QTimer watch;
    bool ran = false;
    WhenModalShown<TFolCreateDlg>(watch, [&](TFolCreateDlg* d) {
        for (TComboBox* box : {d->Frame->ComboIconClose, d->Frame->ComboIconOpen}) {
            EXPECT_EQ(box->ItemCount(), icons->Count() + 1);
            EXPECT_EQ(box->ItemIndex(), 0);
            for (int i = 1; i < box->ItemCount(); ++i) EXPECT_FALSE(box->itemIcon(i).isNull()) << i;
        }
        QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
        ran = true;
    });
    ASSERT_TRUE(ChoosePopupPath(w->TreeView1->viewport(), w->TreeView1->visualItemRect(node).center(),
                                {"フォルダ作成", "条件"}));
    ASSERT_TRUE(Eventually([&] { return ran; }));
}

// Every combo box of the forms is a drop-down list, but for the boxes in which a user names a column or a
// table of his own; every form at its smallest size keeps its buttons inside.
TEST_F(WindowLayer, TheFormsComboBoxesAreListsButWhereANameIsTypedAndTheirButtonsStayInside) {
    struct Form {
        const char* name;
        std::unique_ptr<QWidget> window;
        std::set<TComboBox*> editable;
    };
    std::vector<Form> forms;
    {
        auto cond = std::make_unique<TCondDlg>(w.get());
        std::set<TComboBox*> typed{cond->ComboBox1, cond->ComboBox2, cond->ComboBox3};
        forms.push_back({"検索条件", std::move(cond), typed});
    }
    {
        auto table = std::make_unique<TEditTableDlg>(w.get());
        std::set<TComboBox*> typed{table->ComboBox1, table->ComboBox2, table->ComboBox3};
        forms.push_back({"表の編集", std::move(table), typed});
    }
    {
        auto create = std::make_unique<TFolCreateDlg>(w.get());
        std::set<TComboBox*> typed{create->Frame->ComboBox1};
        // The frame's condition dialog is a window of its own, checked above.
        for (TCondDlg* inner : create->findChildren<TCondDlg*>())
            for (TComboBox* box : Boxes(inner)) typed.insert(box);
        forms.push_back({"フォルダ作成", std::move(create), typed});
    }
    forms.push_back({"外見の設定", std::make_unique<TSetLooksDlg>(w.get()), {}});
    forms.push_back({"集計表示", std::make_unique<TSumColDlg>(w.get()), {}});
    // The main window itself with its chart panel.
    Tab(3);
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const std::vector<TComboBox*> boxes = Boxes(f.window.get());
        ASSERT_FALSE(boxes.empty());
        for (TComboBox* box : boxes)
            EXPECT_EQ(box->Style(), f.editable.count(box) ? csDropDown : csDropDownList)
                << box->objectName().toStdString() << " " << box->Name.c_str();
        // At its smallest size (a dialog of fixed size keeps its own).
        QWidget* window = f.window.get();
        window->show();
        QApplication::processEvents();
        const QSize least = window->minimumSize().isEmpty() ? window->size() : window->minimumSize();
        window->resize(least);
        Eventually([&] { return window->size() == least; });
        EXPECT_EQ(window->size(), least);
        QApplication::processEvents();
        for (TButton* button : window->findChildren<TButton*>()) {
            if (!button->isVisibleTo(window) || button->window() != window) continue;
            const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window->rect().contains(at)) << button->Caption().c_str();
        }
        window->hide();
    }
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("売上15件以上の得意先");
    Tab(3);
    for (TComboBox* box : Boxes(w.get())) {
        if (box->window() != w.get()) continue;  // a dialog the window owns, checked above
        EXPECT_EQ(box->Style(), csDropDownList) << box->Name.c_str();
    }
}
