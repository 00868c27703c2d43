// The chart settings window driven by the mouse: the transpose box, the pages it offers and the folder
// chosen on its folder page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>

#include <algorithm>

#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "tests/QtTestSupport.h"
#include "SalesSummary.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/QtText.h"

namespace {

// Pumps at least three passes, so that work posted by the last action gets to start even when no
// thread is running yet, then goes on only while IsThRunning() holds. It gives up after 20 passes,
// so the checks that follow, not this loop, tell whether the chart is finished.
void WindowSettle(TChartEditDlg& dlg) {
    for (int i = 0; i < 20 && (dlg.IsThRunning() || i < 3); ++i) QApplication::processEvents();
}

// Clicks 8 pixels from the left edge at half height, where a check box has its mark. The default
// position of mouseClick is the widget's centre, which in a wide box can lie beyond the caption.
void ClickBox(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
    QApplication::processEvents();
}

// Reads the tab bar, not the page objects, so the result is what the user sees, in the order
// shown.
std::vector<AnsiString> TabCaptions(TChartEditDlg& dlg) {
    std::vector<AnsiString> tabs;
    QTabBar* bar = dlg.PageControl1->tabBar();
    for (int i = 0; i < bar->count(); ++i) tabs.push_back(ToAnsi(bar->tabText(i)));
    return tabs;
}

}  // namespace

// The summary and the chart are declared before the dialog here and in the other tests, so the
// dialog, which is given pointers to both, is destroyed first.
TEST(ChartSettingsWindow, TheTransposeBoxTurnsTheChartAndBackAndStaysAsClicked) {
    SalesSummary s;
    TQvChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    ASSERT_EQ(chart.SeriesCount(), 1) << "one value column, three persons";

    // Swapping rows and columns turns one series of three points into three series of one point.
    // The box, the summary's flag and the drawn series are checked separately, since each could
    // lag behind the others.
    ClickBox(dlg.CheckBox7);
    WindowSettle(dlg);
    EXPECT_TRUE(dlg.CheckBox7->Checked());
    EXPECT_TRUE(s.sum->GetExchRowCol());
    EXPECT_EQ(chart.SeriesCount(), 3) << "transposed: one series per person";
    EXPECT_FALSE(dlg.CheckBox33->isEnabled()) << "several summaries only untransposed";
    // The one category of the turned chart is the value column, named under its bars.
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        ASSERT_EQ(chart.Series(i)->Count(), 1);
        EXPECT_EQ(chart.Series(i)->Label(0), "売上");
    }

    // The second click must undo everything the first did, including the lock on CheckBox33.
    ClickBox(dlg.CheckBox7);
    WindowSettle(dlg);
    EXPECT_FALSE(dlg.CheckBox7->Checked());
    EXPECT_FALSE(s.sum->GetExchRowCol());
    EXPECT_EQ(chart.SeriesCount(), 1);
    EXPECT_TRUE(dlg.CheckBox33->isEnabled());
}

// The transposition is a flag on the summary object, and that object is bound again for the next
// folder. If the dialog left the flag set, the first folder's choice would show up in the second.
TEST(ChartSettingsWindow, ATranspositionStaysInItsFolderWhenTheNextHasNoStyle) {
    SalesSummary s;
    TQvChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    ClickBox(dlg.CheckBox7);
    WindowSettle(dlg);
    ASSERT_EQ(chart.SeriesCount(), 3);

    // Only the folder changes; summary, chart and dialog stay the same objects. The dialog takes
    // up the new folder through the SetSummaryMod call that follows.
    s.sum->RuleFolder = s.Sibling();
    dlg.SetSummaryMod(s.sum, "");
    WindowSettle(dlg);
    EXPECT_FALSE(dlg.CheckBox7->Checked());
    EXPECT_FALSE(s.sum->GetExchRowCol());
    EXPECT_EQ(chart.SeriesCount(), 1);
}

// Comparing whole vectors catches a missing, a doubled and a misplaced page alike. The ten common
// pages come first, so the bar has 11 tabs without an edited control and 13 with one.
TEST(ChartSettingsWindow, EachPageShowsOnceInOrderAndPlacementOnlyForAnEditedControl) {
    const std::vector<AnsiString> common = {"全般", "種類別", "軸",     "ラベル", "凡例", "見出",
                                            "色",   "フォント", "線分", "値"};
    struct Case {
        bool edited;
        std::vector<AnsiString> tail;
    };
    for (const Case& c : {Case{false, {"コピペ"}}, Case{true, {"配置", "フォルダ", "コピペ"}}}) {
        SalesSummary s;
        TQvChart chart;
        TChartEditDlg dlg;
        dlg.AddChart(&chart);
        // Set before the summary is bound and the window shown, so the pages are settled by the
        // time the tabs are read.
        if (c.edited) dlg.EditedControl = &chart;
        dlg.SetSummaryMod(s.sum, "");
        ShowAndWait(&dlg);
        WindowSettle(dlg);
        std::vector<AnsiString> expected = common;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(TabCaptions(dlg), expected) << (c.edited ? "edited control" : "no edited control");
        // Every page the user can open carries its controls.
        QTabBar* bar = dlg.PageControl1->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            // Opens the page as a user would, so a page that gets its controls only when first
            // opened passes too.
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
            EXPECT_FALSE(dlg.PageControl1->currentWidget()->children().isEmpty()) << ToAnsi(bar->tabText(i)).c_str();
        }
        dlg.close();
    }
}

// Two forms of one path are checked: the edit shows the names between slashes, while the chart's
// FolderName keeps each name ended by a single LF. The CR of the selection's answer may survive in
// neither.
TEST(ChartSettingsWindow, TheChosenFolderReadsAsOnePathWithoutLineBreaks) {
    SalesSummary s;
    TQvChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.EditedControl = &chart;
    // The folder selection answers with each name ended by CR LF.
    const auto saved = TChartEditDlg::SelectFolder;
    // Stands in for the folder selection, which would otherwise wait for a user. Returning true
    // means that a folder was chosen.
    TChartEditDlg::SelectFolder = [](QWidget*, UnicodeString& path) {
        path = Cp932ToUtf16("Talvenor\r\n売上\r\n大口取引（10万円以上）\r\n");
        return true;
    };
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    // The page has to be the current one before its button can take a mouse click.
    dlg.PageControl1->SetActivePage(dlg.FolderSheet);
    QApplication::processEvents();
    QTest::mouseClick(dlg.SelFolBtn, Qt::LeftButton);
    QApplication::processEvents();
    TChartEditDlg::SelectFolder = saved;
    EXPECT_EQ(dlg.FolFullNameEdit->Text(), "/Talvenor/売上/大口取引（10万円以上）/");
    // FolderName is read only after GetParam has written the dialog's settings to the chart.
    dlg.GetParam(&chart);
    EXPECT_EQ(chart.FolderName, "Talvenor\n売上\n大口取引（10万円以上）\n");
}

// A bar chart leaves the bottom title empty and a scatter fills it, so going from one to the other
// and back shows whether an automatic title is dropped again. A typed title has to survive the
// same trip.
TEST(ChartSettingsWindow, AnAutomaticAxisTitleFollowsTheKindAndATypedOneStays) {
    SalesSummary s;
    TQvChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    ASSERT_TRUE(chart.BottomAxis.Title.IsEmpty());
    // Kept for comparison after the return to bars, when the left title must be the same automatic
    // text again.
    const AnsiString valueTitle = chart.LeftAxis.Title;
    ASSERT_FALSE(valueTitle.IsEmpty());
    // Keys on the kind box: End is 棒＆折れ線, one up 散布図, Home 棒（縦）. The host binds its summary
    // again before each rebuild, as the main window's chart panel does.
    auto kind = [&](std::initializer_list<Qt::Key> keys) {
        dlg.KindBox->setFocus();
        for (Qt::Key k : keys) QTest::keyClick(dlg.KindBox, k);
        // Binding again must neither freeze an automatic title as if it had been typed nor discard
        // a typed one.
        dlg.SetSummaryMod(s.sum, "");
        WindowSettle(dlg);
    };
    kind({Qt::Key_End, Qt::Key_Up});
    ASSERT_EQ(dlg.KindBox->ItemIndex(), 8);
    EXPECT_FALSE(chart.BottomAxis.Title.IsEmpty()) << "the scatter's bottom axis names the second value";
    kind({Qt::Key_Home});
    ASSERT_EQ(dlg.KindBox->ItemIndex(), 0);
    EXPECT_TRUE(chart.BottomAxis.Title.IsEmpty()) << chart.BottomAxis.Title.c_str();
    EXPECT_EQ(chart.LeftAxis.Title, valueTitle);

    // A title the user typed is kept through kinds.
    dlg.PageControl1->SetActivePage(dlg.TitleSheet);
    QApplication::processEvents();
    QTest::mouseClick(dlg.BottomTitleEdit, Qt::LeftButton);
    // The edit is empty at this point because the return to bars cleared the scatter's title, so
    // the typed keys make up the whole title.
    QTest::keyClicks(dlg.BottomTitleEdit, "persons");
    // The scatter would set a bottom title of its own and the bars would clear it; the typed text
    // has to withstand both.
    kind({Qt::Key_End, Qt::Key_Up});
    kind({Qt::Key_Home});
    EXPECT_EQ(chart.BottomAxis.Title, "persons");
}

// Every measurement uses the size the window really took, not the one asked for, because a resize
// below the minimum is not carried out in full.
TEST(ChartSettingsWindow, ThePagesFollowTheWindowsSizeAndEveryControlLiesWithinItsPage) {
    SalesSummary s;
    TQvChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.EditedControl = &chart;
    // An empty handler is enough: nothing is saved here, only the place of SaveBtn is measured.
    dlg.SetOnSaveEvent([](TObject*) {});
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    // Smaller than its first size it does not get; larger, the pages take the room and the buttons keep
    // to the bottom right corner.
    const QSize first = dlg.size();
    for (QSize size : {QSize(200, 200), first, first + QSize(240, 160)}) {
        SCOPED_TRACE(size.width());
        dlg.resize(size);
        // One resize can set off further layout events, so several passes run before anything is
        // measured.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        const QRect inside = dlg.rect();
        for (TButton* b : {dlg.SaveBtn, dlg.OKBtn}) {
            EXPECT_TRUE(inside.contains(b->geometry())) << b->Caption().c_str();
            // QRect::bottom() is y + height - 1, so a button touching the window's lower edge
            // gives 1, and the bound of 16 allows at most 15 free pixels below it.
            EXPECT_LE(dlg.height() - b->geometry().bottom(), 16) << b->Caption().c_str();
        }
        EXPECT_LE(dlg.width() - dlg.OKBtn->geometry().right(), 16);
        EXPECT_LT(dlg.SaveBtn->geometry().right(), dlg.OKBtn->x());
        EXPECT_LE(dlg.PageControl1->geometry().bottom(), dlg.SaveBtn->y());
        EXPECT_GE(dlg.PageControl1->geometry().right(), dlg.OKBtn->geometry().right() - 2);
        // Each page's controls lie within the page as the window shows it.
        QTabBar* bar = dlg.PageControl1->tabBar();
        for (int t = 0; t < bar->count(); ++t) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(t).center());
            QWidget* page = dlg.PageControl1->currentWidget();
            // Direct children only: geometry() is relative to the parent, so the rectangle of a
            // deeper widget could not be compared with the page's.
            for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Controls hidden on purpose may lie anywhere. isVisibleTo(page) asks about the
                // control itself, whether or not the window is on screen.
                if (!c->isVisibleTo(page)) continue;
                EXPECT_TRUE(page->rect().contains(c->geometry()))
                    << ToAnsi(bar->tabText(t)).c_str() << " " << c->metaObject()->className() << " at " << c->x()
                    << "," << c->y() << " " << c->width() << "x" << c->height() << " in " << page->width() << "x"
                    << page->height();
            }
        }
    }
    // The right axis' "最小値を 0 にする" stands with the right axis' boxes, below its minimum.
    EXPECT_EQ(dlg.CheckBox13r->x(), dlg.CheckBox13->x());
    EXPECT_GT(dlg.CheckBox13r->y(), dlg.Edit25r->y());
    EXPECT_NE(dlg.CheckBox13r->x(), dlg.CheckBox14->x()) << "not among the bottom axis' boxes";
}

// Pasting takes two steps: Button4 takes up the copied settings, and the box of a group puts that
// group on the chart. Clearing the box brings back what stood before.
TEST(ChartSettingsWindow, PastingTheOtherSettingsPutsThemOnTheChart) {
    SalesSummary s;
    TQvChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    ASSERT_TRUE(chart.View3D);
    dlg.PageControl1->SetActivePage(dlg.CopySheet);
    QApplication::processEvents();
    QTest::mouseClick(dlg.Button3, Qt::LeftButton);  // 設定のコピー: a 3D chart, untransposed
    ClickBox(dlg.CheckBox6);                          // 3D off
    ClickBox(dlg.CheckBox7);                          // 転置 on
    WindowSettle(dlg);
    // The chart must now differ from the copy in both settings, or the paste below would prove
    // nothing.
    ASSERT_FALSE(chart.View3D);
    ASSERT_EQ(chart.SeriesCount(), 3);

    QTest::mouseClick(dlg.Button4, Qt::LeftButton);  // 設定の貼り付け: nothing applied yet
    EXPECT_FALSE(chart.View3D);
    ClickBox(dlg.CheckBox24g);                        // その他
    WindowSettle(dlg);
    EXPECT_TRUE(dlg.CheckBox6->Checked());
    EXPECT_TRUE(chart.View3D) << "the pasted 3D view is drawn";
    // The transposition belongs to this group as well, and it has to reach the summary, not just
    // the box.
    EXPECT_FALSE(dlg.CheckBox7->Checked());
    EXPECT_FALSE(s.sum->GetExchRowCol());
    EXPECT_EQ(chart.SeriesCount(), 1) << "drawn untransposed again";

    ClickBox(dlg.CheckBox24g);  // cleared: the settings before the paste come back
    WindowSettle(dlg);
    // These are the values set by hand after copying: 3D off and three series.
    EXPECT_FALSE(chart.View3D);
    EXPECT_TRUE(s.sum->GetExchRowCol());
    EXPECT_EQ(chart.SeriesCount(), 3);
}

// Works by comparing pictures, so the chart keeps one fixed size throughout.
TEST(ChartSettingsWindow, AnAxisMaximumCutsTheBarsAtThePlotAndAnEmptiedOneIsAutomaticAgain) {
    SalesSummary s;
    TQvChart chart;
    chart.resize(400, 300);
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&chart);
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    // This picture is the reference for both comparisons below. The plot rectangle and the depth
    // are read after it, once the chart has been painted.
    const QImage before = chart.grab().toImage();
    const double automatic = chart.LeftAxis.Maximum;
    // Above 10, a quarter cut to an integer is still at least 2, so the typed maximum is never 0.
    ASSERT_GT(automatic, 10);
    // The area above the plot and its depth: the title's, never the bars'.
    const QRect above(chart.ChartRect.Left, 0, chart.ChartRect.Right + chart.DepthX - chart.ChartRect.Left,
                      chart.ChartRect.Top - chart.DepthY - 2);
    ASSERT_GT(above.height(), 5);

    dlg.PageControl1->SetActivePage(dlg.AxisSheet);
    QApplication::processEvents();
    QTest::mouseClick(dlg.Edit24, Qt::LeftButton);
    const AnsiString low = CFormat("%d", int(automatic / 4));
    QTest::keyClicks(dlg.Edit24, ToQString(low));
    QApplication::processEvents();
    // The typed maximum takes effect without a button. An automatic maximum of 60, say, would have
    // "15" typed and give 15.
    EXPECT_EQ(chart.LeftAxis.Maximum, double(int(automatic / 4)));
    const QImage cut = chart.grab().toImage();
    EXPECT_EQ(cut.copy(above), before.copy(above)) << "bars above the maximum stay inside the plot";

    // One Backspace for each typed digit. This empties the edit only if it was empty before
    // typing, which the next assertion confirms.
    for (int i = 0; i < low.Length(); ++i) QTest::keyClick(dlg.Edit24, Qt::Key_Backspace);
    QApplication::processEvents();
    ASSERT_TRUE(dlg.Edit24->Text().IsEmpty());
    EXPECT_EQ(chart.LeftAxis.Maximum, automatic) << "the emptied maximum follows the data again";
    // The whole picture is compared, so no trace of the temporary maximum may remain in scale,
    // labels or bars.
    EXPECT_EQ(chart.grab().toImage(), before);
}

TEST(ChartSettingsWindow, ATitleOfTwoLinesIsDrawnOnTwoRows) {
    SalesSummary s;
    TQvChart chart;
    chart.resize(400, 300);
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&chart);
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    // Painting lays out the title, so TitleRect is read only afterwards. Its height with one line
    // is the measure for two.
    chart.grab();
    const int row = chart.TitleRect.Bottom - chart.TitleRect.Top;
    ASSERT_GT(row, 5) << "the summary's title on one row";

    // 見出: a second line typed under the title, then 適用.
    dlg.PageControl1->SetActivePage(dlg.TitleSheet);
    QApplication::processEvents();
    QWidget* memo = dlg.TitleMemo->viewport();
    QTest::mouseClick(memo, Qt::LeftButton);
    // Ctrl+End puts the caret behind the existing title, so that Return opens a new line instead
    // of splitting the text where the click landed.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "Second line");
    QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    QApplication::processEvents();

    const QImage img = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TChartRect& title = chart.TitleRect;
    EXPECT_GE(title.Bottom - title.Top, 2 * row) << "two rows of text";
    // The second row holds ink of its own.
    int ink = 0;
    // Starts one row height below the title's top, so the first line's ink is not counted, and
    // stays within the picture. A taller but empty rectangle would fail here.
    for (int y = title.Top + row; y < title.Bottom && y < img.height(); ++y)
        for (int x = std::max(0, title.Left); x < title.Right && x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++ink;
    EXPECT_GT(ink, 20);
}

// Looks for the line by its exact colour in the painted picture, at the place where the depth of
// the 3D view moves it.
TEST(ChartSettingsWindow, TheScatterAverageLinesRunOverTheBackWallOfA3DChart) {
    SalesSummary s{SalesSummary::Millions{}};
    TQvChart chart;
    chart.resize(480, 360);
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    ShowAndWait(&chart);
    ShowAndWait(&dlg);
    WindowSettle(dlg);
    // 散布図 by keys on the kind box: End is 棒＆折れ線, one up 散布図.
    dlg.KindBox->setFocus();
    QTest::keyClick(dlg.KindBox, Qt::Key_End);
    QTest::keyClick(dlg.KindBox, Qt::Key_Up);
    WindowSettle(dlg);
    ASSERT_EQ(dlg.KindBox->ItemIndex(), 8);
    ASSERT_TRUE(dlg.CheckBox6->Checked()) << "3D";
    ASSERT_GT(chart.SeriesCount(), 0);
    auto* points = dynamic_cast<TQvPointSeries*>(chart.Series(0));
    ASSERT_NE(points, nullptr);
    const QImage img = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With hardly any depth the front and back lines would fall into the same columns, and the
    // search below could find the wrong one.
    ASSERT_GT(chart.DepthX, 4);
    const TColor pen = points->AvgPen.Color;
    // TColor holds red in its lowest byte, while qRgb takes red first: a pen of 0x0000FF is pure
    // red.
    const QRgb want = qRgb(pen & 0xFF, (pen >> 8) & 0xFF, (pen >> 16) & 0xFF);
    // The average of X stands on the back wall too: a column of the pen's colour at its back position.
    const int x = points->AvgXPos + chart.DepthX;
    // The back wall is the plot moved right by DepthX and up by DepthY, so both ends move up by
    // the same amount.
    const int top = chart.ChartRect.Top - chart.DepthY, bottom = chart.ChartRect.Bottom - chart.DepthY;
    int run = 0;
    for (int y = top + 2; y < bottom - 2; ++y) {
        bool hit = false;
        // One column to either side is accepted, for rounding or a pen wider than a pixel.
        for (int dx = -1; dx <= 1 && !hit; ++dx) hit = img.pixel(x + dx, y) == want;
        run += hit;
    }
    // Half the height is enough, since points or other lines may cover parts of it.
    EXPECT_GT(run, (bottom - top) / 2) << "the back wall's average line";
}
