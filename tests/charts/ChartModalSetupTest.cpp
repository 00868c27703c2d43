// A host that has the chart settings shown modally (a result frame): the chart menu's settings entry,
// chosen with the mouse after a right click on the chart, opens the window modally, and the host hears
// of it when it closed; without such a host the window opens modeless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "SalesSummary.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "tests/Eventually.h"
#include "vcl/QtText.h"

namespace {

// A right click on the chart, then a click on the menu's settings entry; during runs in the window that
// opened (before it is closed with Escape when modal).
void ChooseSettings(TQvChart& chart, const std::function<void(QWidget*)>& during) {
    QTimer::singleShot(0, [during] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* settings = nullptr;
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->text().contains(ToQString(AnsiString("の設定")))) settings = a;
        ASSERT_NE(settings, nullptr);
        QTimer::singleShot(0, [during] {
            QWidget* modal = QApplication::activeModalWidget();
            during(modal);
            if (modal) QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(settings).center());
    });
    const QPoint p(20, 20);
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, chart.mapToGlobal(p));
    QApplication::sendEvent(&chart, &e);
    QApplication::processEvents();
}

}  // namespace

TEST(ChartModalSetup, TheSettingsOpenModallyForAHostThatAsksSo) {
    SalesSummary s;
    for (bool modal : {true, false}) {
        SCOPED_TRACE(modal);
        QWidget host;
        host.resize(420, 320);
        auto* chart = new TQvChart(&host);
        chart->resize(400, 300);
        TChartEditDlg dlg;
        dlg.AddChart(chart);
        int closed = 0;
        if (modal) dlg.SetOnModalSetup([&closed](TObject*) { ++closed; });
        dlg.SetSummaryMod(s.sum, "");
        for (int i = 0; i < 20 && dlg.IsThRunning(); ++i) QApplication::processEvents();
        host.show();
        QApplication::processEvents();
        QWidget* seen = nullptr;
        ChooseSettings(*chart, [&seen](QWidget* w) { seen = w; });
        if (modal) {
            EXPECT_EQ(seen, &dlg);
            EXPECT_EQ(closed, 1);
            EXPECT_FALSE(dlg.isVisible());
        } else {
            EXPECT_EQ(seen, nullptr);
            EXPECT_TRUE(Eventually([&] { return dlg.isVisible(); }));
            dlg.hide();
        }
    }
}
