// The summary column list editor on the bundled sample's 担当者別, driven as a user would: opened by a
// click on 集計 → 集計書式編集 in the menu bar, カラム追加 with 金額 (chosen in the column box's list)
// summed, then カラム追加 with 担当者 as a viewpoint, OK. The aggregates the user put ahead of the
// viewpoint are moved behind it (and the user is told), so the summary shows one row per clerk with that
// clerk's total, as the sales table sums them, and the grand total below them; the saved tree keeps that
// order.
#include <QAbstractItemView>
#include <QRadioButton>

#include <cstdlib>
#include <map>

#include "SampleWindowFixture.h"
#include "AssistColumns.h"
#include "RecordFixture.h"
#include "SumEditorSteps.h"
#include "app/tree/TreeNodeData.h"
#include "editors/columns/FormSumCapEdit.h"
#include "editors/columns/SumColEditFrame.h"
#include "summary/SumStyle.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/RadioGroup.h"

namespace {

double Number(std::string text) {
    std::string digits;
    for (char c : text)
        if (c != ',') digits += c;
    return std::atof(digits.c_str());
}

}  // namespace

TEST_F(SampleWindow, ATotalAddedBeforeItsViewpointSumsEachClerk) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("担当者別");
    Tab(1);

    bool driven = false;
    int waited = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* editor = dynamic_cast<TFormSumCapEdit*>(top);
            if (!editor || !editor->isVisible()) continue;
            if (driven) {
                // An editor that did not take OK is cancelled rather than waited for.
                if (++waited == 200) QTest::mouseClick(editor->Button4, Qt::LeftButton);
                continue;
            }
            driven = true;
            sumedit::AddTotalThenClerkViewpoint(editor);
        }
    });
    driver.start(10);
    ChooseMenu(w->MainMenu2, "集計", "集計書式編集");
    driver.stop();
    ASSERT_TRUE(driven);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("視点の後ろに移動します"), std::string::npos);

    // The clerks' counts and totals, as the stored table holds them.
    std::map<std::string, double> sums;
    std::map<std::string, int> counts;
    for (const std::string& row : recordtest::Rows(dir.path().toStdString().c_str(), "売上", "売上.担当者,売上.金額", "")) {
        const size_t bar = row.find('|');
        sums[row.substr(0, bar)] += std::atof(row.substr(bar + 1).c_str());
        ++counts[row.substr(0, bar)];
    }
    ASSERT_EQ(sums.size(), 8u);
    const int clerk = Column("担当者"), total = Column("金額の合計");
    ASSERT_GE(clerk, 0);
    ASSERT_GE(total, 0);
    EXPECT_LT(clerk, total);  // the viewpoint first
    // One row per clerk, then the summary's grand-total row (総計, its cells in the total rows' bold style)
    // with the sum over every clerk.
    ASSERT_EQ(Grid()->RowCount() - Grid()->FixedRows(), 9);
    const int last = Grid()->RowCount() - 1;
    std::map<std::string, double> shown;
    for (int r = Grid()->FixedRows(); r < last; ++r) {
        const std::string name = Grid()->Cells(clerk, r).str();
        EXPECT_FALSE(name.empty()) << "row " << r;
        shown[name] = Number(Grid()->Cells(total, r).str());
    }
    EXPECT_EQ(shown, sums);
    const std::string bold = SumBoldPrefix().str();
    EXPECT_EQ(Grid()->Cells(clerk, last).str(), bold + "総計");
    const std::string grand = Grid()->Cells(total, last).str();
    ASSERT_EQ(grand.compare(0, bold.size(), bold), 0) << grand;
    double everything = 0;
    for (const auto& clerkSum : sums) everything += clerkSum.second;
    EXPECT_EQ(Number(grand.substr(bold.size())), everything);

    // The saved tree keeps the viewpoint first.
    const std::unique_ptr<CTopRuleFolder> reread = SavedTree();
    ASSERT_NE(reread, nullptr);
    CRuleFolder* heading = ChildNamed(ChildNamed(reread.get(), "売上"), "担当者別");
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(heading->SumCapInfoList, nullptr);
    ASSERT_GE(heading->SumCapInfoList->Count(), 2);
    EXPECT_TRUE(ColumnIsViewpoint(heading->SumCapInfoList.get(), 0));
}
