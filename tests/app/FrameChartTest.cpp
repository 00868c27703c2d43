// The chart of a result frame dragged out of the main window, driven as the user drives it: Ctrl+C on the
// chart opens the chart output window with the clipboard chosen; the chart carries the bar arrangement as a
// drop-down list of its four entries, shown when the chart settings offer it; its pop-up offers "設定" (the
// floating window, not the frame, is what is dragged, so no "ドラッグ開始"), also on the value label a click
// on a bar shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "SampleWindowFixture.h"
#include "app/frame/GridChartFrame.h"
#include "app/frame/QvFloatForm.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "charts/SaveChartDlg.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/RadioGroup.h"

namespace {
struct FrameChart : SampleWindow {
    // The chart tab pressed (selecting it), pressed again and dragged out of the window: its frame.
    TGridChartFrame* ChartOut(TQvFloatForm*& view) {
        QWidget* bar = w->TabControl1->TabBar();
        QPoint at;
        for (int y = 0; y < bar->height() && at.isNull(); ++y)
            for (int x = 0; x < bar->width() && at.isNull(); ++x)
                if (w->TabControl1->IndexOfTabAt(x, y) == 3) at = QPoint(x + 10, y + bar->height() / 2);
        const QPoint out = bar->mapFromGlobal(w->mapToGlobal(QPoint(100, 100)));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(bar, at + QPoint(20, -30));
        QTest::mouseMove(bar, out);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, out);
        QApplication::processEvents();
        view = nullptr;
        for (QWidget* top : QApplication::allWidgets())
            if (auto* f = dynamic_cast<TQvFloatForm*>(top)) view = f;
        return view ? view->GetGcf() : nullptr;
    }
};
}  // namespace

TEST_F(FrameChart, CtrlCOnTheFramesChartOpensTheOutputWithTheClipboardChosen) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("売上15件以上の得意先");
    TQvFloatForm* view = nullptr;
    TGridChartFrame* frame = ChartOut(view);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetType(), gcfChart);
    (void)QTest::qWaitForWindowExposed(view);
    Activate(view);
    QTest::mouseClick(frame->Chart2, Qt::LeftButton, Qt::NoModifier, frame->Chart2->rect().center());
    QApplication::processEvents();
    AnsiString caption;
    int output = -1;
    bool saveShown = true;
    QTimer::singleShot(0, [&] {
        auto* dlg = WaitForModal<TSaveChartDlg>();
        ASSERT_NE(dlg, nullptr);
        caption = dlg->Caption();
        output = dlg->OutputRg->ItemIndex();
        saveShown = dlg->SaveParmBtn->isVisible();
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(caption, AnsiString("グラフのファイル出力"));
    EXPECT_EQ(output, 1);  // クリップボード
    EXPECT_FALSE(saveShown);

    // The bar arrangement: a list to choose from (no typing), its four entries, shown as the settings show
    // their choice.
    TComboBox* box = frame->GraphBox;
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());
    std::vector<AnsiString> items;
    for (int i = 0; i < box->ItemCount(); ++i) items.push_back(box->Items(i));
    EXPECT_EQ(items, (std::vector<AnsiString>{"縦並び", "横並び", "積重ね", "積重ね 100%"}));
    ASSERT_NE(frame->GetChartEditDlg(), nullptr);
    // A bar chart offers the arrangement, whatever page the settings window was left on.
    EXPECT_TRUE(box->isVisibleTo(frame->Chart2));

    // The pop-up of the chart, opened with a right click and looked at.
    std::vector<AnsiString> entries;
    ChoosePopupPath(frame->Chart2, frame->Chart2->rect().center(), {"(見るだけ)"}, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible()) entries.push_back(ToAnsi(PlainCaption(a)));
    });
    EXPECT_EQ(entries, (std::vector<AnsiString>{"設定"}));
    // The value label a click on a bar shows answers a right click with the same pop-up.
    const QPoint bar = frame->Chart2->rect().center();
    QTest::mouseClick(frame->Chart2, Qt::LeftButton, Qt::NoModifier, bar);
    QApplication::processEvents();
    QWidget* label = frame->Chart2->childAt(bar);
    ASSERT_NE(label, nullptr) << "no value label at the bar";
    std::vector<AnsiString> onLabel;
    ChoosePopupPath(label, QPoint(2, 2), {"(見るだけ)"}, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible()) onLabel.push_back(ToAnsi(PlainCaption(a)));
    });
    EXPECT_EQ(onLabel, (std::vector<AnsiString>{"設定"}));
    delete view;
}
