// 関連付け検査 chosen from the 表 menu of the main window on the sample's sales: the check started with a
// click ends by itself with its counts shown and its buttons back, and the sale without a product is
// corrected in the editing sheet reached with 編集, the correction read back from the table file.
#include <gtest/gtest.h>

#include "SampleWindowFixture.h"
#include "app/records/EditDlg.h"
#include "app/tables/KensaDlg.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/handle/DbHandle.h"
#include "tests/app/RecordFixture.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "views/MavoGrid.h"

namespace {

struct RelationCheckCommand : SampleWindow {
    AnsiString out;

    void SetUp() override {
        SampleWindow::SetUp();
        if (HasFatalFailure()) return;
        out = dir.path().toStdString().c_str();
        // The record sheet, as the program makes it at its start.
        EditDlg = new TEditDlg(w.get());
    }
    void TearDown() override {
        answerer.reset();
        w.reset();  // with the sheet
        EditDlg = nullptr;
        SampleWindow::TearDown();
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // A sale of a product no product record names, written through the folder's own table.
    void AddSaleWithoutProduct() {
        auto* sales = dynamic_cast<CRuleFolderTbl*>(NodeRuleFolder(Node("売上")));
        ASSERT_TRUE(sales && sales->DbHandle);
        TStringList values;
        for (const char* v : {"99001", "2024/05/01", "C001", "Z99", "1", "100", "佐藤 一郎"}) values.Add(v);
        ASSERT_TRUE(sales->DbHandle->Insert("売上.伝票番号,売上.売上日,売上.得意先コード,売上.商品コード,売上.数量,"
                                            "売上.金額,売上.担当者",
                                            "売上", &values));
    }
    // A click on row r of the dialog's relation grid.
    static void ClickRelation(TKensaDlg* d, int r) {
        const TRect cell = d->StringGrid1->CellRect(0, r);
        QTest::mouseClick(d->StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        Settle();
    }
};

TEST_F(RelationCheckCommand, TheCheckEndsWithItsCountsAndTheSaleWithoutPartnerIsCorrectedInTheSheet) {
    AddSaleWithoutProduct();
    const size_t sales = recordtest::Rows(out, "売上", "売上.伝票番号", "").size();
    Select("売上");
    Settle();

    struct Seen {
        AnsiString inspected, failed, sheetCode;
        bool startBack = false, closeBack = false, editOn = false, stopOff = false, sheetShown = false;
        int sheetRows = 0;
    } seen;
    QTimer sheetDriver;
    QObject::connect(&sheetDriver, &QTimer::timeout, [&] {
        if (!EditDlg->isVisible() || seen.sheetShown) return;
        seen.sheetShown = true;
        (void)QTest::qWaitForWindowExposed(EditDlg);
        Activate(EditDlg);
        TMavoGrid* g = EditDlg->Grid();
        seen.sheetRows = g->RowCount() - 1;
        seen.sheetCode = g->Cells(1, 1);
        // The product code, the editable first column, typed over with one that exists.
        const TRect cell = g->CellRect(1, 1);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        Settle();
        TypeText("P01");
        TypeKey(Qt::Key_Return, Qt::ControlModifier);
        Settle();
        QTest::mouseClick(EditDlg->OKBtn, Qt::LeftButton);
    });
    ChooseMenu(w->MainMenu2, "表", "関連付け検査", [&] {
        auto* d = WaitForModal<TKensaDlg>();
        ASSERT_NE(d, nullptr);
        ClickRelation(d, 2);  // 商品コード → 商品.商品コード
        QTest::mouseClick(d->StartBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(d->StartBtn->isEnabled(), 30000);
        seen.inspected = d->Edit1->Text();
        seen.failed = d->Edit2->Text();
        seen.startBack = d->StartBtn->isEnabled();
        seen.closeBack = d->CloseBtn->isEnabled();
        seen.editOn = d->EditBtn->isEnabled();
        seen.stopOff = !d->StopBtn->isEnabled();
        sheetDriver.start(10);
        QTest::mouseClick(d->EditBtn, Qt::LeftButton);
        sheetDriver.stop();
        Activate(d);
        QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
    });
    EXPECT_EQ(seen.inspected, AnsiString(std::to_string(sales).c_str()));
    EXPECT_EQ(seen.failed, "1");
    EXPECT_TRUE(seen.startBack && seen.closeBack && seen.editOn && seen.stopOff);
    EXPECT_TRUE(seen.sheetShown);
    EXPECT_EQ(seen.sheetRows, 1);
    EXPECT_EQ(seen.sheetCode, "Z99");
    EXPECT_EQ(recordtest::Rows(out, "売上", "売上.商品コード", "売上.伝票番号 = 99001"), std::vector<std::string>{"P01"});
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
