// The main window's "カラムの表示／非表示" (集計 menu, and 表示 of the summary grid's pop-up): the column chooser
// over every summary column of the listed summary; a check clicked away hides its column in the summary view
// at once and in the folder's stored columns, clicked again shows it; the chooser opens again where it was
// closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <string>
#include <vector>

#include "MenuSteps.h"
#include "SampleWindowFixture.h"
#include "app/tree/TreeNodeData.h"
#include "editors/columns/SelectSumCapDlg.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/MainMenu.h"
#include "views/CapInfoAccess.h"

namespace {
// The headings of the main grid's data columns, in order.
std::vector<std::string> Headings(TStringGridEx* grid) {
    std::vector<std::string> out;
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) out.push_back(grid->Cells(c, 0).str());
    return out;
}
// A click on the check box of the chooser's entry i.
void ClickCheck(TSelectSumCapDlg* d, int i) {
    QListWidget* list = d->CheckListBox1;
    const QRect r = list->visualItemRect(list->item(i));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + r.height() / 2, r.center().y()));
    QApplication::processEvents();
}
}  // namespace

TEST_F(SampleWindow, TheColumnChooserShowsAndHidesSummaryColumnsAtOnce) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    Select("売上15件以上の得意先");
    Tab(1);
    CRuleFolder* def = NodeRuleFolder(Node("売上15件以上の得意先"));
    ASSERT_TRUE(def && def->SumCapInfoList);
    const int count = def->SumCapInfoList->GetByName("件数");
    ASSERT_GE(count, 0);
    ASSERT_EQ(Headings(Grid()), (std::vector<std::string>{"得意先コード", "件数", "合計"}));

    std::vector<std::string> items, afterHiding, afterShowing;
    AnsiString caption;
    bool editShown = false;
    QPoint place;
    ChooseMenu(w->MainMenu2, "集計", "カラムの表示／非表示", [&] {
        auto* d = WaitForModal<TSelectSumCapDlg>();
        ASSERT_NE(d, nullptr);
        caption = d->Caption();
        editShown = d->Button1->isVisible();
        for (int i = 0; i < d->CheckListBox1->Count(); ++i)
            items.push_back(d->CheckListBox1->Items(i).str() + (d->CheckListBox1->Checked(i) ? "+" : "-"));
        ClickCheck(d, 1);
        afterHiding = Headings(Grid());
        EXPECT_FALSE(CapAccess::Visible(def->SumCapInfoList->Get(count)));
        ClickCheck(d, 1);
        afterShowing = Headings(Grid());
        ClickCheck(d, 1);
        d->move(d->pos() + QPoint(40, 30));
        place = d->pos();
        QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
    });
    EXPECT_EQ(caption, "集計カラムの表示／非表示");
    EXPECT_TRUE(editShown);
    EXPECT_EQ(items, (std::vector<std::string>{"得意先コード+", "件数+", "合計+"}));
    EXPECT_EQ(afterHiding, (std::vector<std::string>{"得意先コード", "合計"}));
    EXPECT_EQ(afterShowing, (std::vector<std::string>{"得意先コード", "件数", "合計"}));
    EXPECT_EQ(Headings(Grid()), (std::vector<std::string>{"得意先コード", "合計"}));
    EXPECT_FALSE(CapAccess::Visible(def->SumCapInfoList->Get(count)));

    // Opened again, from the summary grid's pop-up (表示): where it was closed, 件数 unchecked.
    QPoint again;
    std::vector<std::string> itemsAgain;
    QTimer timer;
    WhenModalShown<TSelectSumCapDlg>(timer, [&](TSelectSumCapDlg* d) {
        again = d->pos();
        for (int i = 0; i < d->CheckListBox1->Count(); ++i)
            itemsAgain.push_back(d->CheckListBox1->Items(i).str() + (d->CheckListBox1->Checked(i) ? "+" : "-"));
        QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(ChoosePopupPath(Grid()->viewport(), Centre(Column("合計"), 1), {"表示", "カラムの表示／非表示"}));
    EXPECT_EQ(again, place);
    EXPECT_EQ(itemsAgain, (std::vector<std::string>{"得意先コード+", "件数-", "合計+"}));
}
