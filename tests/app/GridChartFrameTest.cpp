// The result view frame on a copy of the bundled sample: a frame bound to a folder by its name path shows
// the folder's records and finds them again in a rebuilt run-time tree; the background update ignores a
// second call and survives an abort; partners share rows or narrow them; the summary view; heading sorts;
// the total view's row labels; Ctrl+C gated by the right with its log row; the text form read back; and
// the panels' pixel grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "app/boxes/QvMessageDlg.h"
#include "app/frame/GridChartFrame.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "charts/QvChart.h"
#include "charts/SaveChartDlg.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/runtime/DbFolderList.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/Thread.h"
#include "sample/Sample.h"
#include "summary/SummaryMod.h"
#include "tests/app/RecordFixture.h"
#include "users/QvLog.h"
#include "vcl/Clipboard.h"
#include "vcl/Menus.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {
constexpr const char* kGridChartLogTable = "QVログ";
constexpr const char* kLarge = "/売上/大口取引（10万円以上）";

// The cells of column name (by heading) of every row, as a sorted multiset text.
std::multiset<std::string> Column(TGridChartFrame* f, const char* name) {
    std::multiset<std::string> out;
    CCapInfoList* caps = f->GetCapInfoList();
    int cell = -1;
    for (int i = 0; i < caps->Count(); ++i)
        if (CapAccess::Name(caps->Get(i)) == name) cell = CapAccess::Index(caps->Get(i)) >= 0 ? CapAccess::Index(caps->Get(i)) : i;
    CStringsList* rows = f->GetListViewData();
    for (int i = 0; cell >= 0 && i < rows->Count(); ++i) out.insert(rows->Get(i)->Strings(cell).str());
    return out;
}

std::multiset<std::string> Expected(const AnsiString& dir, const char* cond) {
    std::vector<std::string> rows = recordtest::Rows(dir, "売上", "売上.伝票番号", cond);
    return std::multiset<std::string>(rows.begin(), rows.end());
}

struct ResultFrame : ::testing::Test {
    QTemporaryDir dir;
    AnsiString out;
    AnsiString cwd = GetCurrentDir();
    std::unique_ptr<TFormMain> window;
    std::unique_ptr<QTimer> driver;
    std::vector<AnsiString> boxTexts;
    std::unique_ptr<CDbFolder> root;  // the run-time tree the frames search in
    std::unique_ptr<QWidget> host;
    TScrollBox* board = nullptr;

    void SetUp() override {
        SplashMinimumMs = 0;
        out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        window = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        driver = std::make_unique<QTimer>();
        QObject::connect(driver.get(), &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                    boxTexts.push_back(d->Label1->Caption());
                    QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        driver->start(5);
        window->show();
        for (int i = 0; i < 10 && !window->TopFolder; ++i) QApplication::processEvents();
        ASSERT_TRUE(window->TopFolder);
        ASSERT_TRUE(recordtest::AddLogTable(window->TopFolder, out, kGridChartLogTable));
        QvLog->SeTableName(kGridChartLogTable);
        QvLog->SetRuleFolder(window->TopFolder);
        RebuildTree();
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        board = new TScrollBox(host.get());
        board->setGeometry(0, 0, 900, 700);
        host->show();
    }
    void TearDown() override {
        host.reset();
        root.reset();
        driver.reset();
        QvLog->SetRuleFolder(nullptr);
        window.reset();
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }
    // A new run-time tree over the definitions (the old one deleted).
    void RebuildTree() {
        root.reset();
        root = std::make_unique<CDbFolder>(nullptr);
        root->Name = window->TopFolder->Name;
        root->RuleFolder = window->TopFolder;
    }
    TGridChartFrame* NewFrame(const char* path) {
        auto* f = new TGridChartFrame(board->Content());
        f->SetBounds(0, 0, 400, 300);
        f->SetOnGetTopFolder([this](TObject*) { return root.get(); });
        if (path) {
            CDbFolder* folder = root->Path2Folder(path);
            EXPECT_NE(folder, nullptr) << path;
            f->SetDbFolder(folder);
        }
        f->show();
        return f;
    }
    static void WaitUpdate(TGridChartFrame* f) {
        for (int i = 0; i < 3000 && f->IsUpdating(); ++i) {
            QApplication::processEvents();
            CheckSynchronize(5);
        }
    }
    std::vector<std::string> Log() {
        return recordtest::Rows(out, kGridChartLogTable, "QVログ.操作,QVログ.本文", "QVログ.操作 <> ''");
    }
};
}  // namespace

TEST_F(ResultFrame, BindsByNamePathAndFindsItAgainInARebuiltTree) {
    TGridChartFrame* f = NewFrame(kLarge);
    f->Update();
    const auto expected = Expected(out, "売上.金額 >= 100000");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Column(f, "伝票番号"), expected);
    EXPECT_EQ(f->GetAddedCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(f->GetTitle(), AnsiString("大口取引（10万円以上）"));
    EXPECT_EQ(f->GetLongTitle(), "/" + root->Name + kLarge);
    EXPECT_EQ(f->TopPanel->Caption(), f->GetTitle());
    EXPECT_EQ(f->TopPanel->Hint(), f->GetLongTitle());
    EXPECT_EQ(f->StringGridEx1->RowCount(), f->StringGridEx1->FixedRows() + static_cast<int>(expected.size()));

    // The tree is made anew: the frame finds its folder again by its names.
    RebuildTree();
    f->Update();
    EXPECT_EQ(Column(f, "伝票番号"), expected);
    EXPECT_EQ(f->GetDbFolder()->GetFullName(), "/" + root->Name + kLarge);

    // A name path that no longer exists, or no tree at all: an empty view and no message.
    TGridChartFrame* lost = NewFrame(kLarge);
    TStringList* names = lost->GetFolNameLists()->Get(0);
    names->Clear();
    names->Add("ない");
    names->Add(root->Name);
    lost->Update();
    EXPECT_EQ(lost->GetListViewData()->Count(), 0);
    lost->SetOnGetTopFolder(nullptr);
    lost->Update();
    EXPECT_EQ(lost->GetListViewData()->Count(), 0);
    EXPECT_TRUE(boxTexts.empty());

    // The ring keeps the latest rows within the limit; the summary counts them all.
    TGridChartFrame* ring = NewFrame("/売上");
    ring->SetListViewDataMax(3);
    ring->Update();
    EXPECT_EQ(ring->GetListViewData()->Count(), 3);
    EXPECT_EQ(ring->GetAddedCount(), 120);
    EXPECT_FALSE(ring->GetSumMod()->GetSrcListValid());
}

TEST_F(ResultFrame, BackgroundUpdateIgnoresASecondCallAndSurvivesAnAbort) {
    TGridChartFrame* f = NewFrame("/売上");
    int done = 0;
    f->UpdateAsync([&](TObject* sender) {
        EXPECT_EQ(sender, f);
        ++done;
    }, board->Content());
    EXPECT_TRUE(f->IsUpdating());
    f->UpdateAsync([&](TObject*) { done += 100; }, nullptr);  // ignored
    WaitUpdate(f);
    ASSERT_FALSE(f->IsUpdating());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(f->GetListViewData()->Count(), 120);
    EXPECT_EQ(f->StringGridEx1->RowCount(), f->StringGridEx1->FixedRows() + 120);

    // Aborted at once: it ends cleanly, and the frame refreshes again afterwards.
    f->UpdateAsync([&](TObject*) { ++done; }, nullptr);
    f->Terminate();
    EXPECT_FALSE(f->IsUpdating());
    EXPECT_EQ(done, 2);
    f->Update();
    EXPECT_EQ(f->GetListViewData()->Count(), 120);
    // The close button of an updating frame aborts instead of closing.
    f->UpdateAsync(nullptr, nullptr);
    f->CloseImage->Click();
    EXPECT_FALSE(f->IsUpdating());
    EXPECT_EQ(TGridChartFrame::Frames().IndexOf(f) >= 0, true);
}

TEST_F(ResultFrame, PartnersShareRowsAndAFrameBelowNarrows) {
    TGridChartFrame* first = NewFrame(kLarge);
    first->Update();
    TGridChartFrame* second = NewFrame(kLarge);
    ASSERT_TRUE(second->SyncData(first));
    EXPECT_FALSE(second->SyncData(first));  // once per refresh
    EXPECT_FALSE(first->SyncData(first));
    second->Update();
    EXPECT_EQ(second->GetListViewData(), first->GetListViewData());
    EXPECT_EQ(second->GetSyncDataCount(), 0);
    const auto rows = Column(first, "伝票番号");
    // The first frame leaves: its successor owns the rows now.
    delete first;
    EXPECT_EQ(Column(second, "伝票番号"), rows);
    second->RemakeListView();
    EXPECT_EQ(second->StringGridEx1->RowCount(), second->StringGridEx1->FixedRows() + static_cast<int>(rows.size()));

    // A frame on a folder below another's narrows that frame's rows to what its own search gives.
    TGridChartFrame* all = NewFrame("/売上");
    all->Update();
    TGridChartFrame* below = NewFrame(kLarge);
    ASSERT_TRUE(below->SyncData(all));
    below->Update();
    EXPECT_EQ(Column(below, "伝票番号"), Expected(out, "売上.金額 >= 100000"));
    EXPECT_NE(below->GetListViewData(), all->GetListViewData());
    // Not below: no partner.
    TGridChartFrame* other = NewFrame("/得意先");
    EXPECT_FALSE(other->SyncData(below));
}

TEST_F(ResultFrame, SummaryViewAndHeadingSorts) {
    TGridChartFrame* f = NewFrame("/売上/売上15件以上の得意先");
    f->SetType(gcfSummary);
    f->Update();
    CSummaryMod* sum = f->GetSumMod();
    ASSERT_TRUE(sum->GetGridData());
    EXPECT_GT(sum->GetGridData()->Count(), 0);
    EXPECT_GT(f->StringGridEx1->RowCount(), f->StringGridEx1->FixedRows());

    // The list view: a heading click sorts by it, a second click reverses, Ctrl adds a key.
    TGridChartFrame* list = NewFrame(kLarge);
    list->SetBounds(0, 0, 880, 400);
    list->Update();
    TStringGridEx* g = list->StringGridEx1;
    auto headingCol = [g](const char* name) {
        for (int c = 0; c < g->ColCount(); ++c)
            if (g->Cells(c, 0) == name) return c;
        return -1;
    };
    auto click = [g](int col, Qt::KeyboardModifiers mods) {
        const TRect r = g->CellRect(col, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    };
    const int amount = headingCol("金額"), person = headingCol("担当者");
    ASSERT_GE(amount, 0);
    ASSERT_GE(person, 0);
    auto amounts = [list] {
        std::vector<long> v;
        CCapInfoList* caps = list->GetCapInfoList();
        int cell = -1;
        for (int i = 0; i < caps->Count(); ++i)
            if (CapAccess::Name(caps->Get(i)) == "金額") cell = CapAccess::Index(caps->Get(i)) >= 0 ? CapAccess::Index(caps->Get(i)) : i;
        for (int i = 0; i < list->GetListViewData()->Count(); ++i)
            v.push_back(std::stol(list->GetListViewData()->Get(i)->Strings(cell).str()));
        return v;
    };
    click(amount, Qt::NoModifier);
    EXPECT_EQ(list->GetOwnSortCaps()->Count(), 1);
    auto v = amounts();
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    click(amount, Qt::NoModifier);
    v = amounts();
    EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend()));
    click(person, Qt::ControlModifier);
    EXPECT_EQ(list->GetOwnSortCaps()->Count(), 2);
    click(person, Qt::NoModifier);
    EXPECT_EQ(list->GetOwnSortCaps()->Count(), 2);  // the key already there reverses
}

TEST_F(ResultFrame, TotalViewRowLabelClosesAndOpensItsGroup) {
    TGridChartFrame* f = NewFrame("/売上/売上15件以上の得意先");
    f->SetBounds(0, 0, 880, 400);
    f->SetType(gcfTotal);
    f->Update();
    WaitUpdate(f);
    TStringGridEx* g = f->StringGridEx1;
    const int first = g->FixedRows();
    const int shown = g->RowCount();
    ASSERT_GT(shown, first + 1);
    auto click = [g](int row) {
        const TRect r = g->CellRect(0, row);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        QApplication::processEvents();
    };
    EXPECT_EQ(g->Cells(0, first), "－");
    // The grand total's label closes every group below it, a second click opens them again.
    click(first);
    EXPECT_EQ(g->RowCount(), first + 1);
    EXPECT_EQ(g->Cells(0, first), "＋");
    click(first);
    EXPECT_EQ(g->RowCount(), shown);
    EXPECT_EQ(g->Cells(0, first), "－");
    // A row without children stays as it is.
    const int last = g->RowCount() - 1;
    if (g->Cells(0, last).IsEmpty()) {
        click(last);
        EXPECT_EQ(g->RowCount(), shown);
    }
}

TEST_F(ResultFrame, CtrlCNeedsTheRightAndWritesItsLogRow) {
    TGridChartFrame* f = NewFrame(kLarge);
    f->Update();
    TStringGridEx* g = f->StringGridEx1;
    QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
    Clipboard()->SetAsText("before");
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    for (int i = 0; i < 20 && boxTexts.empty(); ++i) QTest::qWait(5);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], AnsiString("外部出力のアクセス権がありません。"));
    EXPECT_EQ(Clipboard()->AsText(), AnsiString("before"));

    f->SetFlagAccOutClp(true);
    f->SetXsvChar(',');
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    TStringList lines;
    lines.SetText(Clipboard()->AsText());
    const auto expected = Expected(out, "売上.金額 >= 100000");
    ASSERT_EQ(lines.Count(), static_cast<int>(expected.size()));
    std::multiset<std::string> firsts;
    for (int i = 0; i < lines.Count(); ++i) firsts.insert(lines.Strings(i).str().substr(0, lines.Strings(i).Pos(",") - 1));
    EXPECT_EQ(firsts, expected);
    const std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "CSV出力|フォルダー /" + root->Name.str() + kLarge + " の検索をクリップボードに出力。");
}

// Ctrl+C on the chart view opens the chart output window with the clipboard chosen and no saving of its
// settings; OK puts the chart on the clipboard as a picture and writes the export's log row.
TEST_F(ResultFrame, CtrlCOnTheChartPutsThePictureOnTheClipboard) {
    TGridChartFrame* f = NewFrame("/売上/売上15件以上の得意先");
    f->SetBounds(0, 0, 600, 450);
    f->SetType(gcfChart);
    f->SetFlagAccOutClp(true);
    f->Update();
    WaitUpdate(f);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    int output = -1;
    bool saveShown = true;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 200; ++i) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TSaveChartDlg*>(w); d && d->isVisible()) {
                    output = d->OutputRg->ItemIndex();
                    saveShown = d->SaveParmBtn->isVisible();
                    QTest::mouseClick(d->OkBtn, Qt::LeftButton);
                    return;
                }
            QTest::qWait(5);
        }
    });
    QTest::mouseClick(f->Chart2, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    ASSERT_EQ(QApplication::focusWidget(), f->Chart2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(output, 1);
    EXPECT_FALSE(saveShown);
    const QImage image = QApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(f->Chart2->width(), f->Chart2->height()));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/svg+xml")));
    const std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "ファイル出力|フォルダー /" + root->Name.str() + "/売上/売上15件以上の得意先 のグラフをファイル出力。");
}

TEST(ResultFrameText, RoundTripDefaultsAndBadLines) {
    QWidget parent;
    CDbFolder top(nullptr);
    top.Name = "Talvenor";
    auto* sales = new CDbFolder(&top);
    sales->Name = "売上";
    top.Children.Add(sales);
    auto* person = new CDbFolder(sales);
    person->Name = "担当者別|a,b%c";
    sales->Children.Add(person);

    // A frame of the list kind with nothing set.
    {
        TGridChartFrame f(&parent);
        f.SetBounds(0, 0, 64, 24);
        f.SetXsvChar(9);
        const AnsiString line = f.ToString();
        const AnsiString colours = IntToStr(f.StringGridEx1->Color()) + "|" + IntToStr(f.StringGridEx1->StripeColor()) +
                                   "|" + IntToStr(f.StringGridEx1->FixedColor()) + "|";
        EXPECT_EQ(line, "TGridChartFrame|0|0|64|24|||0|" + colours + "|9|");
    }
    // A summary frame with its own font and colours, a cross table B, a chart style and folder names with
    // the escaped characters: read back, it writes the same line.
    TGridChartFrame f(&parent);
    f.SetBounds(40, 16, 320, 200);
    f.SetType(gcfSummary);
    TFont font;
    font.SetSize(14);
    font.SetStyle(TFontStyles{fsBold});
    f.SetFont(font);
    f.StringGridEx1->SetColor(0x00ccffcc);
    f.StringGridEx1->SetStripeColor(0x00eeeeee);
    f.StringGridEx1->SetFixedColor(clBtnFace);
    f.SetFlagCross(2);
    f.SetFlagRatio(true);
    f.SetChartStyle("a|b,c\r\n%ポ");
    f.SetXsvChar(',');
    CDbFolderList folders;
    folders.Add(person);
    folders.Add(sales);
    f.SetDbFolList(&folders);
    folders.Clear();
    const AnsiString line = f.ToString();
    EXPECT_EQ(line.Pos("\r"), 0);
    std::unique_ptr<TGridChartFrame> g(TGridChartFrame::FromString(&parent, line));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ToString(), line);
    EXPECT_EQ(g->GetType(), gcfSummary);
    EXPECT_EQ(g->GetFlagCross(), 2);
    EXPECT_TRUE(g->GetFlagRatio());
    EXPECT_EQ(g->GetChartStyle(), AnsiString("a|b,c\r\n%ポ"));
    EXPECT_EQ(g->GetLongTitle(), AnsiString("/Talvenor/売上"));
    EXPECT_EQ(g->GetFolNameLists()->Get(0)->Text(), AnsiString("担当者別|a,b%c\r\n売上\r\nTalvenor\r\n"));
    EXPECT_EQ(g->Left(), 40);
    EXPECT_EQ(g->Height(), 200);
    EXPECT_EQ(g->StringGridEx1->Font().Size(), 14);

    // A line written without the reversed bit reads as cross table A; numbers that do not read take the
    // defaults; short lines and other classes give no frame.
    std::unique_ptr<TGridChartFrame> old(TGridChartFrame::FromString(&parent, "TGridChartFrame|x|0|y|z|||17|a|b|c||q|"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetFlagCross(), 1);
    EXPECT_EQ(old->GetType(), gcfSummary);
    EXPECT_EQ(old->Left(), 0);
    EXPECT_EQ(old->Width(), 64);
    EXPECT_EQ(old->Height(), 24);
    EXPECT_EQ(old->GetXsvChar(), 9);
    EXPECT_EQ(old->StringGridEx1->FixedColor(), clBtnFace);
    EXPECT_EQ(TGridChartFrame::FromString(&parent, "TGridChartFrame|0|0|64|24|||0|1|2|3||"), nullptr);
    EXPECT_EQ(TGridChartFrame::FromString(&parent, "TOtherFrame|0|0|64|24|||0|1|2|3||9|"), nullptr);
}

TEST(ResultFrameText, ScrolledParentWritesContentPlace) {
    QWidget host;
    host.resize(300, 300);
    auto* box = new TScrollBox(&host);
    box->setGeometry(0, 0, 300, 300);
    host.show();
    auto* far = new TGridChartFrame(box->Content());
    far->SetBounds(1000, 0, 64, 24);
    auto* f = new TGridChartFrame(box->Content());
    f->SetBounds(100, 8, 64, 24);
    far->show();
    f->show();
    box->SetHorzPosition(40);
    EXPECT_EQ(f->Left(), 60);
    EXPECT_TRUE(f->ToString().Pos("TGridChartFrame|100|8|") == 1);
}

TEST(ResultFramePanels, EdgesSnapToThePixelGrid) {
    const struct {
        int value, grid, snapped;
    } cases[] = {{12, 8, 8}, {13, 8, 16}, {-5, 8, 0}, {20, 8, 16}, {21, 8, 24}, {-13, 8, -8}, {7, 1, 7}};
    for (const auto& c : cases) EXPECT_EQ(TGridChartFrame::SnapEdge(c.value, c.grid), c.snapped) << c.value;

    // Dragged by its title panel on a scrolling surface.
    QWidget host;
    host.resize(400, 400);
    auto* box = new TScrollBox(&host);
    box->setGeometry(0, 0, 400, 400);
    host.show();
    auto* f = new TGridChartFrame(box->Content());
    f->SetBounds(0, 0, 160, 120);
    f->SetPanelVisible(true);
    QWidget* title = f->TopPanel;
    const QPoint press = title->mapToGlobal(QPoint(50, 5));
    // Events at screen points press + dx, each given in the title's coordinates of that moment.
    auto send = [title, press](QEvent::Type type, int dx, Qt::MouseButtons held) {
        const QPoint global = press + QPoint(dx, 0);
        QMouseEvent e(type, QPointF(title->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(title, &e);
    };
    send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    send(QEvent::MouseMove, 20, Qt::LeftButton);
    EXPECT_EQ(f->Left(), 16);
    send(QEvent::MouseMove, 21, Qt::LeftButton);
    EXPECT_EQ(f->Left(), 24);
    send(QEvent::MouseMove, -20, Qt::LeftButton);
    EXPECT_EQ(f->Left(), -16);
    send(QEvent::MouseButtonRelease, -20, Qt::NoButton);
    EXPECT_EQ(f->Left(), 0);  // moved back onto the content's origin
}

TEST_F(ResultFrame, SummaryRowFilterAndFreezing) {
    TGridChartFrame* f = NewFrame("/売上/売上15件以上の得意先");
    f->SetBounds(0, 0, 880, 400);
    f->SetType(gcfSummary);
    f->Update();
    CSummaryMod* sum = f->GetSumMod();
    TStringGridEx* g = f->StringGridEx1;
    ASSERT_GT(g->RowCount(), g->FixedRows());
    const int groups = sum->GetDst()->Count();
    ASSERT_GT(groups, 1);
    const int all = f->GetListViewData()->Count();
    // The first summary row alone stays; the list then shows only its records.
    g->SetSelection(TGridRect{g->FixedCols(), g->FixedRows(), g->ColCount() - 1, g->FixedRows()});
    f->FilterMI->Click();
    ASSERT_TRUE(sum->IsFiltered());
    EXPECT_EQ(sum->GetDst()->Count(), 1);
    f->SetType(gcfSearch);
    f->RemakeListView();
    const int shown = f->GetListViewData()->Count();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, all);
    EXPECT_EQ(Column(f, "得意先コード").count(*Column(f, "得意先コード").begin()), static_cast<size_t>(shown));
    // Back, then cleared: all rows again.
    f->SetType(gcfSummary);
    f->FilterBackMI->Click();
    EXPECT_FALSE(sum->IsFiltered() && sum->GetDst()->Count() == 1);
    f->FilterClearMI->Click();
    EXPECT_FALSE(sum->IsFiltered());
    EXPECT_EQ(sum->GetDst()->Count(), groups);

    // Freezing the columns up to the one pressed, twice: the former left column comes back.
    f->SetType(gcfSearch);
    f->RemakeListView();
    const int left = g->LeftCol();
    const TRect cell = g->CellRect(left + 1, g->FixedRows());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 2, cell.Top + 2));
    f->FixColMI->Click();
    EXPECT_EQ(g->FixedDatCols(), 2);
    f->FixColMI->Click();
    EXPECT_EQ(g->FixedDatCols(), 0);
    EXPECT_EQ(g->LeftCol(), left);
}

// In the summary view, the rows marked stay marked with their summary rows when a heading click sorts them,
// and no other row joins them: Ctrl+C after the sort copies the rows the user chose.
TEST_F(ResultFrame, ASummarySortKeepsTheChosenRowsMarked) {
    TGridChartFrame* f = NewFrame("/売上/売上15件以上の得意先");
    f->SetBounds(0, 0, 600, 400);
    f->SetType(gcfSummary);
    f->SetFlagAccOutClp(true);
    f->Update();
    TStringGridEx* g = f->StringGridEx1;
    const auto rowOf = [g](const char* code) {
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c)
                if (g->Cells(c, r) == code) return r;
        return -1;
    };
    int total = -1;
    for (int c = 0; c < g->ColCount(); ++c)
        if (g->Cells(c, 0) == "合計") total = c;
    ASSERT_GE(total, 0);
    const auto centre = [g](int c, int r) {
        const TRect rc = g->CellRect(c, r);
        return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    };
    ASSERT_GE(rowOf("C003"), 0);
    ASSERT_GE(rowOf("C005"), 0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre(g->FixedCols(), rowOf("C003")));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(g->FixedCols(), rowOf("C005")));
    ASSERT_TRUE(g->RowSelects(rowOf("C003")));
    ASSERT_TRUE(g->RowSelects(rowOf("C005")));
    const int before003 = rowOf("C003");
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre(total, 0));
    QApplication::processEvents();
    ASSERT_NE(rowOf("C003"), before003) << "the sort moved the rows";
    Clipboard()->SetAsText("before");
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    TStringList lines;
    lines.SetText(Clipboard()->AsText());
    ASSERT_EQ(lines.Count(), 2) << Clipboard()->AsText().str();
    EXPECT_EQ(lines.Strings(0).SubString(1, 4), AnsiString("C003"));
    EXPECT_EQ(lines.Strings(1).SubString(1, 4), AnsiString("C005"));
}
