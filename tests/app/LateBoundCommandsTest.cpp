// Menu commands whose parts bind them late in the main window's making, chosen from the menu bar on the
// bundled sample: 式まとめて編集 opens the bulk formula editor on a table folder, and the chart's 設定
// follows the chart view (off on the list, on with the chart).
#include <QMenu>

#include "SampleWindowFixture.h"
#include "charts/ChartEditDlg.h"
#include "editors/formula/EditAllExprDlg.h"

namespace {

// Whether the menu bar's menu top holds an enabled item captioned item; the menu is opened and closed.
bool MenuItemEnabled(QMenuBar* bar, const char* top, const char* item) {
    QAction* menuAction = nullptr;
    for (QAction* a : bar->actions())
        if (PlainCaption(a) == ToQString(AnsiString(top))) menuAction = a;
    if (!menuAction) return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    for (int i = 0; i < 100 && !(menu && menu->isVisible()); ++i) QTest::qWait(5);
    bool enabled = false;
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (PlainCaption(a) == ToQString(AnsiString(item))) enabled = a->isEnabled();
    if (menu) QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    return enabled;
}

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
