// The chart settings window's fonts as the folder keeps them: "設定を保存" stores every font with the face
// and size it is drawn in (a changed one with what was chosen on the フォント page), and a new window on
// the saved tree shows them again on that page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <vector>

#include "MenuSteps.h"
#include "SampleWindowFixture.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "charts/ChartAppearance.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChartStyleCodec.h"
#include "charts/QvChart.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/UpDown.h"

namespace {

constexpr const char* kLargeSales = "大口取引（10万円以上）";

struct ChartFontSave : SampleWindow {
    void SetUp() override {
        SampleWindow::SetUp();
        Node("売上")->Expand(false);
        QApplication::processEvents();
    }
    CCapInfo* ListCap(const char* dbName) {
        const int i = w->ResultCaps->GetByDbName(dbName);
        return i >= 0 ? w->ResultCaps->Get(i) : nullptr;
    }
    // The large sales folder listed with the amounts summed by clerk, its chart shown and drawn.
    void SalesChart(bool makeSummary) {
        List("売上");
        if (makeSummary) {
            CRuleFolder* sales = NodeRuleFolder(Node("売上"));
            sales->SumCapInfoList = std::make_unique<CCapInfoList>();
            for (const char* column : {"売上.担当者", "売上.金額"})
                sales->SumCapInfoList->Add(GridCaps::SummaryColumnOf(ListCap(column)));
        }
        List(kLargeSales);
        Tab(1);
        Tab(3);
        ASSERT_NE(w->ChartEditDlg, nullptr);
        for (int i = 0; i < 300 && (w->Chart2->SeriesCount() == 0 || w->Chart2->ChartRect.Right <= 0); ++i)
            QTest::qWait(10);
        ASSERT_GT(w->Chart2->SeriesCount(), 0);
    }
    // グラフ → 設定, then the フォント page clicked.
    TChartEditDlg* OpenFontPage() {
        ChooseMenu(w->MainMenu2, "グラフ", "設定");
        TChartEditDlg* dlg = w->ChartEditDlg;
        for (int i = 0; i < 200 && !dlg->isVisible(); ++i) QTest::qWait(5);
        EXPECT_TRUE(dlg->isVisible());
        Activate(dlg);
        QTabBar* tabs = dlg->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                          tabs->tabRect(dlg->PageControl1->indexOf(dlg->FontSheet)).center());
        QApplication::processEvents();
        EXPECT_EQ(dlg->PageControl1->currentWidget(), dlg->FontSheet);
        return dlg;
    }
    static void ClickFontItem(TChartEditDlg* dlg, int item) {
        QListWidget* list = dlg->ListBox6;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(item)).center());
        QApplication::processEvents();
        ASSERT_EQ(list->currentRow(), item);
    }
    // The large sales folder's chart style as the saved tree file holds it, read into a chart and looks.
    void SavedFonts(TChart& chart, TChartLooks& looks) {
        const std::unique_ptr<CTopRuleFolder> reread = SavedTree();
        ASSERT_NE(reread, nullptr);
        CRuleFolder* large = ChildNamed(ChildNamed(reread.get(), "売上"), kLargeSales);
        ASSERT_NE(large, nullptr);
        ASSERT_FALSE(large->ChartStyle.IsEmpty());
        ChartStyle::Read(large->ChartStyle, {}, looks, &chart);
    }
    void Restart() {
        w.reset();
        const AnsiString out = dir.path().toStdString().c_str();
        w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        w->resize(900, 600);
        ShowAndWait(w.get());
        for (int i = 0; i < 10 && !Node("売上"); ++i) QApplication::processEvents();
        ASSERT_NE(Node("売上"), nullptr);
        Node("売上")->Expand(false);
        QApplication::processEvents();
    }
};

TEST_F(ChartFontSave, SavedFontsKeepTheirFaceAndSizeAndComeBackOnTheFontPage) {
    SalesChart(true);
    TChartEditDlg* dlg = OpenFontPage();
    const AnsiString drawnFace = w->Chart2->Font().Name();
    const int drawnSize = w->Chart2->Font().Size();
    ASSERT_FALSE(drawnFace.IsEmpty());
    ASSERT_GT(drawnSize, 1);

    // Each item shows the face and size its text is drawn in.
    for (int item = 0; item < ChartAppearance::kFonts; ++item) {
        ClickFontItem(dlg, item);
        EXPECT_EQ(dlg->ComboBox1->Text(), drawnFace) << item;
        EXPECT_EQ(dlg->Edit13->Position(), drawnSize) << item;
    }

    // 左軸値: another face chosen with the arrow key and the size typed.
    ClickFontItem(dlg, 2);
    ASSERT_GE(dlg->ComboBox1->ItemCount(), 2);
    QTest::mouseClick(dlg->ComboBox1, Qt::LeftButton);
    QApplication::processEvents();
    if (QApplication::activePopupWidget()) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    dlg->ComboBox1->setFocus();
    QTest::keyClick(dlg->ComboBox1, dlg->ComboBox1->ItemIndex() + 1 < dlg->ComboBox1->ItemCount() ? Qt::Key_Down : Qt::Key_Up);
    const AnsiString chosenFace = dlg->ComboBox1->Text();
    ASSERT_NE(chosenFace, drawnFace);
    dlg->Edit13->setFocus();
    QTest::keyClick(dlg->Edit13, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dlg->Edit13, "14");  // the size box takes it as typed (Return would press 詳細)
    ASSERT_EQ(dlg->Edit13->Position(), 14);
    ASSERT_TRUE(dlg->SaveBtn->isVisible());
    QTest::mouseClick(dlg->SaveBtn, Qt::LeftButton);
    QApplication::processEvents();

    // The saved style holds every font with a face and a size: the chosen ones for 左軸値, the drawn ones
    // elsewhere.
    TChart saved;
    TChartLooks looks;
    ASSERT_NO_FATAL_FAILURE(SavedFonts(saved, looks));
    for (int item = 0; item < ChartAppearance::kFonts; ++item) {
        const TFontTextValues* f = ChartAppearance::FontItem(saved, looks, item);
        EXPECT_EQ(f->Name, item == 2 ? chosenFace : drawnFace) << item;
        EXPECT_EQ(f->Size, item == 2 ? 14 : drawnSize) << item;
    }

    // A new window on the saved tree shows them again.
    ASSERT_NO_FATAL_FAILURE(Restart());
    SalesChart(false);
    dlg = OpenFontPage();
    for (int item = 0; item < ChartAppearance::kFonts; ++item) {
        ClickFontItem(dlg, item);
        EXPECT_EQ(dlg->ComboBox1->Text(), item == 2 ? chosenFace : drawnFace) << item;
        EXPECT_EQ(dlg->Edit13->Position(), item == 2 ? 14 : drawnSize) << item;
    }
}

}  // namespace
