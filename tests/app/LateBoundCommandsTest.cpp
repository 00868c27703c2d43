// Menu commands whose parts bind them late in the main window's making, chosen from the menu bar on the
// bundled sample: 式まとめて編集 opens the bulk formula editor on a table folder, and the chart's 設定
// follows the chart view (off on the list, on with the chart).
#include <QMenu>

#include "SampleWindowFixture.h"
#include "charts/ChartEditDlg.h"
#include "editors/formula/EditAllExprDlg.h"

namespace {

TEST_F(SampleWindow, TheBulkFormulaEditorOpensFromTheTableMenu) {
    List("売上");
    bool opened = false;
    ChooseMenu(w->MainMenu2, "表", "式まとめて編集", [&] {
        auto* dialog = WaitForModal<TEditAllExprDlg>();
        opened = dialog != nullptr;
        if (dialog) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(opened);
}

TEST_F(SampleWindow, TheChartSettingsCommandFollowsTheChartView) {
    List("売上");
    EXPECT_FALSE(MenuItemEnabled(w->MainMenu2, "グラフ", "設定"));
    EXPECT_FALSE(MenuItemEnabled(w->MainMenu2, "グラフ", "設定を保存"));
    Tab(3);
    EXPECT_TRUE(MenuItemEnabled(w->MainMenu2, "グラフ", "設定"));
    Tab(0);
    EXPECT_FALSE(MenuItemEnabled(w->MainMenu2, "グラフ", "設定"));
}

}  // namespace
