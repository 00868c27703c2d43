// The chart card window over the sample's sales summary: the summary table alone without a chart dialog,
// the layout's fixed lines and free frames, the layout kept by the folder only after a change, macros of
// the first summary row, one printed card, and the refusals that stop printing and the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "SumCardFixture.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "cards/sumcard/GraCardDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "folders/defs/FolderHooks.h"
#include "tests/QtTestSupport.h"
#include "vcl/QtText.h"

using namespace sumcard;

namespace {
// Binds the window without a chart dialog, in the order layout source, items, summary, show. The
// destructor closes it, so a test that expects the folder's layout to be written has to end this
// object's scope first.
struct ShownGra {
    TGraCardDlg dlg;
    explicit ShownGra(Fixture& f, CDbFolder* folder = nullptr) {
        dlg.SetOrgChart(nullptr, nullptr);
        // Without a folder of its own the window works on the fixture's node; a test passes a
        // child node to see which folder receives the layout.
        dlg.SetItems(folder ? folder : &f.node, &f.grid, f.sum.GetGridCaps(), f.sum.GetGridData());
        dlg.SetSummaryMod(&f.sum);
        dlg.show();
    }
    ~ShownGra() { dlg.Close(); }
};

// Picks the frames with a negative Tag, in the order Frames() gives them, so index 0 is the first
// Memo line of Layout and index 1 the second.
std::vector<TQvCardMemo*> FreeFrames(TGraCardDlg& dlg) {
    std::vector<TQvCardMemo*> out;
    for (TQvCardMemo* m : dlg.CardBox1->Frames())
        if (m->Tag < 0) out.push_back(m);
    return out;
}

// The position in the list matters: 0 form, 1 table, 2 chart, 3 card box, and free frames from 4
// on. A frame's Tag is -(index + 1), so the line at index 4 gives -5 and the one at index 5 gives
// -6.
void Layout(TStringList& list) {
    list.Add(FormLine(640, 600));
    list.Add("StrGrid|0|30|500|300|||0|-16777211|-16777211|-16777201");
    // The chart's line keeps its place even when the window has no chart, otherwise the lines
    // after it would move up and the Tags would change.
    list.Add("Ctrl|0|0|500|200|||2|-16777211|-16777211|-16777211");
    list.Add(CardBoxLine(clWindow));
    list.Add("Memo|520|10|100|24||$(担当者)|4096|-16777211|0|0");
    list.Add("Memo|520|40|100|24||note|4096|-16777211|0|0");
}
}  // namespace

TEST(GraCardDlg, WithoutAChartDialogTheTableStandsAtTheTop) {
    Fixture f({"担当者"});
    ShownGra s(f);
    TQvStrGrid* grid = s.dlg.TableGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(s.dlg.CardChart(), nullptr);
    EXPECT_EQ(s.dlg.CardBox1->Columns.Count(), 1);
    EXPECT_EQ(s.dlg.CardBox1->Columns.GetItem(0)->Memo()->Top(), 0);
    // Heading rows are taken off, which leaves one data row for each distinct 担当者.
    EXPECT_EQ(grid->RowCount() - grid->FixedRows(), static_cast<int>(f.Distinct("担当者").size()));
    EXPECT_EQ(s.dlg.GetPrCardCount(), 1);
    EXPECT_TRUE(s.dlg.RewindPrCard());
    // The summary is a single card, so a step forward from the first one has nowhere to go and
    // gives 0.
    EXPECT_EQ(s.dlg.MovePrCard(1), 0);
}

TEST(GraCardDlg, WithAChartDialogTheChartCopyStandsAboveTheTable) {
    Fixture f({"担当者"});
    // Declared before both dialogs that are given its address, so it is destroyed after them.
    TQvChart main;
    main.resize(400, 180);
    TChartEditDlg chartDlg;
    chartDlg.AddChart(&main);
    chartDlg.SetSummaryMod(&f.sum, "");
    // Pumps events for at least 3 passes, even when no thread is reported running, and for at most
    // 20, so a stuck thread fails the assertion below instead of hanging the test.
    for (int i = 0; i < 20 && (chartDlg.IsThRunning() || i < 3); ++i) QApplication::processEvents();
    ASSERT_EQ(main.SeriesCount(), 1);
    TGraCardDlg dlg;
    dlg.SetOrgChart(&main, &chartDlg);
    dlg.SetItems(&f.node, &f.grid, f.sum.GetGridCaps(), f.sum.GetGridData());
    dlg.SetSummaryMod(&f.sum);
    dlg.show();
    TQvChart* chart = dlg.CardChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->Series(0)->Count(), static_cast<int>(f.Distinct("担当者").size()));
    EXPECT_EQ(chart->height(), 180);
    ASSERT_EQ(dlg.CardBox1->Columns.Count(), 2);
    // The chart's column carries 2, the index of its line in the layout.
    EXPECT_EQ(dlg.CardBox1->Columns.GetItem(0)->Memo()->Tag, 2);
    // The table starts below the chart's copied height of 180 plus a gap of 8, at 188.
    EXPECT_EQ(dlg.CardBox1->Columns.GetItem(1)->Memo()->Top(), 180 + 8);
    // Saving writes the table's and the chart's lines 1 and 2.
    dlg.SaveColumns();
    ASSERT_NE(f.folder.GraCardInfoList, nullptr);
    EXPECT_TRUE(IsKind((*f.folder.GraCardInfoList)[1], "StrGrid"));
    EXPECT_EQ((*f.folder.GraCardInfoList)[2].str().substr(0, 7), "Ctrl|0|");
    dlg.Close();
}

TEST(GraCardDlg, FixedLinesAreNoFreeFramesAndMacrosSeeTheFirstRow) {
    Fixture f({"担当者"});
    f.folder.GraCardInfoList = std::make_unique<TStringList>();
    Layout(*f.folder.GraCardInfoList);
    ShownGra s(f);
    const std::vector<TQvCardMemo*> frames = FreeFrames(s.dlg);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->Tag, -5);
    EXPECT_EQ(frames[1]->Tag, -6);
    TStringList* first = f.sum.GetGridData()->Get(0);
    EXPECT_EQ(frames[0]->GetText(), first->Strings(0));
    TQvCardMemo* table = s.dlg.CardBox1->Columns.GetItem(0)->Memo();
    EXPECT_EQ(table->Top(), 30);
    EXPECT_EQ(table->Width(), 500);
}

TEST(GraCardDlg, AFolderGetsItsOwnLayoutOnlyAfterAChange) {
    Fixture f({"担当者"});
    f.folder.GraCardInfoList = std::make_unique<TStringList>();
    Layout(*f.folder.GraCardInfoList);
    {
        ShownGra settle(f);  // the parent's layout as this window writes it
        settle.dlg.SaveColumns();
    }
    // Copied after the settling save, so the comparison at the end is with lines in the window's
    // own wording.
    const TStringList parentLines = *f.folder.GraCardInfoList;
    Folder child(&f.folder);
    Node childNode(&child);
    {
        // Shown and closed at once with nothing touched, which must leave the child without a
        // list.
        ShownGra unchanged(f, &childNode);
    }
    EXPECT_EQ(child.GraCardInfoList, nullptr);
    {
        ShownGra moved(f, &childNode);
        // Frame 1 is the layout line at index 5; its left goes from 520 to 300 and is written when
        // the scope ends.
        FreeFrames(moved.dlg)[1]->SetLeft(300);
    }
    ASSERT_NE(child.GraCardInfoList, nullptr);
    EXPECT_EQ(child.GraCardInfoList->Strings(5).str().substr(0, 9), "Memo|300|");
    ASSERT_EQ(f.folder.GraCardInfoList->Count(), parentLines.Count());
    for (int i = 0; i < parentLines.Count(); ++i) EXPECT_EQ((*f.folder.GraCardInfoList)[i], parentLines[i]);
}

TEST(GraCardDlg, PrintsOneCardAndRefusalsStopPrintingAndTheClipboard) {
    Fixture f({"担当者"});
    BoxCapture boxes;
    std::vector<std::string> log;
    // The hooks are shared by the whole program and capture locals of this test by reference, so
    // they must be reset before it returns.
    FolderHooks().OperationLog = [&](const AnsiString& cat, const AnsiString&, const AnsiString& op, const AnsiString&) {
        log.push_back(cat.str() + "|" + op.str());
    };
    ShownGra s(f);
    int prints = 0;
    TSumCardDlg::PrintHook = [&](TSumCardDlg& w, bool interactive, AnsiString&) {
        EXPECT_TRUE(interactive);
        EXPECT_EQ(w.GetPrCardCount(), 1);
        ++prints;
        w.CardOnPrint();
        return true;
    };
    // A null sender makes the print interactive, which the hook above checks.
    s.dlg.OpePrintExecute(nullptr);
    s.dlg.OpeClipboardExecute();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"ログ|グラフカード印刷", "ログ|クリップボード出力"}));
    // Denies every mode, so both calls below must end in a message, with the print count and the
    // log as they were.
    FolderHooks().CheckAccess = [](CRuleFolder*, int) { return false; };
    s.dlg.OpePrintExecute(nullptr);
    s.dlg.OpeClipboardExecute();
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"アクセス権なし|外部出力のアクセス権がありません。",
                                                 "アクセス権なし|外部出力のアクセス権がありません。"}));
    FolderHooks() = TFolderHooks();
    TSumCardDlg::PrintHook = nullptr;
}

TEST(GraCardDlg, ItsMenuOffersNoStepsOrColumnChoiceAndNoSeparatorForThem) {
    Fixture f({"担当者"});
    ShownGra s(f);
    s.dlg.resize(640, 520);
    ShowAndWait(&s.dlg);
    // The entries as the menu draws them, a separator as "-".
    QStringList drawn;
    // The menu is read and closed from a timer, so this works even if the click does not return
    // until the menu is gone.
    auto* timer = new QTimer(&s.dlg);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&drawn, timer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        timer->stop();
        for (QAction* a : menu->actions())
            if (a->isVisible() && !menu->actionGeometry(a).isEmpty()) drawn << (a->isSeparator() ? "-" : a->text());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer->start();
    // A right click on the card's empty lower right.
    QWidget* content = s.dlg.CardBox1->Content();
    // The click goes to the native window, so the point 12 pixels in from the content's corner is
    // mapped to window coordinates.
    const QPoint at = content->mapTo(&s.dlg, QPoint(content->width() - 12, content->height() - 12));
    QTest::mouseClick(s.dlg.windowHandle(), Qt::RightButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawn.isEmpty() && !QApplication::activePopupWidget(); }));
    QStringList expected;
    // Exactly one separator is expected, between the frame and background entries and the two
    // settings.
    for (const char* entry : {"文字枠の設定(&E)", "文字枠の追加(&A)", "背景色の設定(&H)", "背景色のリセット(&R)", "-",
                              "集計表カラム設定", "グラフの設定"})
        expected << ToQString(AnsiString(entry));
    EXPECT_EQ(drawn.join(" | ").toStdString(), expected.join(" | ").toStdString());
}
