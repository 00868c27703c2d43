// The HTML page designer over the sample's sales summary: opening a layout (the window line, the four
// element kinds, a table of an unknown kind skipped and dropped at the next save), saving an unchanged
// layout, cut, copy and paste keeping relative places, summaries per folder path, a cross table shown
// flat, macros of text frames, the picture for the clipboard and the batch run's writing of the page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "tests/Eventually.h"
#include "../sumcard/SumCardFixture.h"
#include "cards/QvCardMemo.h"
#include "cards/QvDesignBox.h"
#include "cards/QvStrGrid.h"
#include "cards/htmldlg/HtmlGridDlg.h"
#include "cards/htmldlg/HtmlMemoDlg.h"
#include "cards/htmldlg/HtmlOutDlg.h"
#include "charts/QvChart.h"
#include "folders/defs/FolderHooks.h"
#include "rtl/CodePage.h"
#include "rtl/FileContents.h"
#include "rtl/FileSystem.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/QtText.h"

using namespace sumcard;
using namespace HtmlPage;

namespace {
struct Shown {
    THtmlOutDlg dlg;
    explicit Shown(Fixture& f, CDbFolder* folder = nullptr) {
        dlg.SetItems(folder ? folder : &f.node, &f.grid, f.sum.GetDispCaps(), f.sum.GetDst());
        dlg.SetSummaryMod(&f.sum);
        dlg.show();
        QApplication::processEvents();
    }
    ~Shown() { dlg.Close(); }
};

template <class T>
std::vector<T*> Of(THtmlOutDlg& dlg) {
    std::vector<T*> out;
    for (QWidget* w : dlg.Elements())
        if (auto* t = dynamic_cast<T*>(w)) out.push_back(t);
    return out;
}

int DataRows(TQvStrGrid* t) { return t->RowCount() - t->FixedRows(); }

// A layout of the window line, a frame, a summary table (eleven fields), an expandable table with its
// grand total expanded and a table line of kind 3.
void Layout(TStringList& list) {
    list.Add("Form|0|0|700|500|||3|-16777201|-16777211|-16777211");
    list.Add("Memo|10|10|120|20||$(担当者)|4096|-16777211|0|0");
    list.Add("QvStrGrid|10|40|300|200|||2|-16777211|-16777211|-16777201||");
    list.Add("QvStrGrid|320|40|300|200|||769|-16777211|-16777211|-16777201||");
    list.Add("QvStrGrid|10|300|100|100|||3|-16777211|-16777211|-16777201||");
}

struct TempDir {
    std::string path;
    TempDir() {
        path = (std::filesystem::temp_directory_path() / ("htmlout_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    AnsiString File(const char* name) const { return Utf8ToCp932(path + "/" + name); }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(path)) n += e.is_regular_file();
        return n;
    }
};
}  // namespace

TEST(HtmlOutDlg, OpensTheLayoutSkipsAnUnknownTableAndSavesOnlyChanges) {
    Fixture f({"担当者", "得意先コード"});
    f.folder.HtmlInfoList = std::make_unique<TStringList>();
    Layout(*f.folder.HtmlInfoList);
    {
        Shown s(f);
        EXPECT_EQ(s.dlg.width(), 700);
        EXPECT_EQ(s.dlg.height(), 500);
        EXPECT_TRUE(s.dlg.CheckBox4->Checked());
        EXPECT_TRUE(s.dlg.CheckBox5->Checked());
        ASSERT_EQ(s.dlg.Elements().size(), 3u);  // the kind-3 table makes nothing
        auto memos = Of<TQvCardMemo>(s.dlg);
        auto tables = Of<TQvStrGrid>(s.dlg);
        ASSERT_EQ(memos.size(), 1u);
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_EQ(memos[0]->Tag, -2);
        // The frame shows the first summary row's 担当者; the layout keeps the formula.
        EXPECT_EQ(memos[0]->GetText(), f.sum.GetDst()->Get(0)->Strings(0));
        // The summary table holds the summary's rows with subtotal rows; the expandable table begins with
        // its grand total expanded.
        EXPECT_GE(DataRows(tables[0]), f.sum.GetDst()->Count());
        EXPECT_EQ(THtmlOutDlg::TableFlags(tables[1]) & tfKindMask, tkExpandable);
        ASSERT_GT(DataRows(tables[1]), 1);
        EXPECT_EQ(tables[1]->Cells(0, tables[1]->FixedRows()).str(), "－");
        // Without 0x100 the grand total is collapsed, marked "＋", alone.
        tables[1]->Tag = tkExpandable;
        s.dlg.SetTotalData(tables[1]);
        EXPECT_EQ(DataRows(tables[1]), 1);
        EXPECT_EQ(tables[1]->Cells(0, tables[1]->FixedRows()).str(), "＋");
        tables[1]->Tag = tkExpandable | tfExpandTotal | tfKeep;
        s.dlg.SetTotalData(tables[1]);
    }
    // Closing saved: the unknown line is gone and counted; the rest kept byte for byte.
    TStringList& saved = *f.folder.HtmlInfoList;
    ASSERT_EQ(saved.Count(), 4);
    EXPECT_EQ(saved[1].str(), "Memo|10|10|120|20||$(担当者)|4096|-16777211|0|0");
    EXPECT_EQ(saved[2].str(), "QvStrGrid|10|40|300|200|||2|-16777211|-16777211|-16777201||");
    EXPECT_EQ(saved[3].str(), "QvStrGrid|320|40|300|200|||769|-16777211|-16777211|-16777201||");
    // An unchanged layout saves with no change, so the caller does not mark the tree.
    TStringList kept;
    kept.Assign(saved);
    Shown again(f);
    EXPECT_EQ(again.dlg.SaveColumns(), 0);
    for (int i = 0; i < kept.Count(); ++i) EXPECT_EQ(saved[i].str(), kept[i].str()) << i;
    EXPECT_EQ(again.dlg.ChangeCount, 0);
}

TEST(HtmlOutDlg, CopyAndPasteKeepRelativePlacesCutRemoves) {
    Fixture f({"担当者"});
    Shown s(f);
    // The page starts with its summary table at 8,8; a frame is added at 48,28.
    ASSERT_EQ(s.dlg.Elements().size(), 1u);
    s.dlg.HtmlPanelContextPopup(TPoint{48, 28});
    s.dlg.Menu2Click(2);
    s.dlg.EditSelAllExecute();
    s.dlg.EditCopyExecute();
    s.dlg.HtmlPanelContextPopup(TPoint{200, 300});
    s.dlg.EditPasteExecute();
    auto elements = s.dlg.Elements();
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[2]->pos(), QPoint(200, 300));
    EXPECT_EQ(elements[3]->pos(), QPoint(240, 320));
    EXPECT_EQ(s.dlg.SelectedElements(), (std::vector<QWidget*>{elements[2], elements[3]}));
    EXPECT_NE(dynamic_cast<TQvStrGrid*>(elements[2]), nullptr);
    EXPECT_NE(dynamic_cast<TQvCardMemo*>(elements[3]), nullptr);
    // Cut: the pasted pair goes, its lines on the clipboard.
    s.dlg.EditCutExecute();
    EXPECT_EQ(s.dlg.Elements().size(), 2u);
    EXPECT_NE(QApplication::clipboard()->text().indexOf("QvStrGrid|200|300|"), -1);
    EXPECT_NE(QApplication::clipboard()->text().indexOf("Memo|240|320|"), -1);
}

TEST(HtmlOutDlg, FolderPathsCrossTablesAndTheTableDialogCaptions) {
    Fixture f({"担当者", "得意先コード"});
    f.folder.HtmlInfoList = std::make_unique<TStringList>();
    f.folder.HtmlInfoList->Add("Form|0|0|700|500|||0|-16777201|-16777211|-16777211");
    // A path naming no folder: an empty table with the window's columns.
    f.folder.HtmlInfoList->Add("QvStrGrid|0|0|300|200|||2|-16777211|-16777211|-16777201|/nowhere/at all|");
    f.sum.CrossNum = 1;
    f.sum.SetFlagCross(1);
    const int crossCols = f.sum.GetGridCaps()->Count();
    {
        Shown s(f);
        auto tables = Of<TQvStrGrid>(s.dlg);
        ASSERT_EQ(tables.size(), 1u);
        CSummaryMod* own = s.dlg.GetSumMod("/nowhere/at all");
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own, s.dlg.GetSumMod("/nowhere/at all"));  // made once per path
        EXPECT_EQ(tables[0]->SummaryMod, own);
        EXPECT_LE(DataRows(tables[0]), 1);
        // The cross table is shown flat; the caller's summary stays as it was.
        EXPECT_EQ(s.dlg.FOrgSumMod, &f.sum);
        ASSERT_NE(s.dlg.FCrossCopy, nullptr);
        EXPECT_EQ(s.dlg.Summary, s.dlg.FCrossCopy.get());
        EXPECT_EQ(s.dlg.GetSumMod(""), s.dlg.FCrossCopy.get());
    }
    EXPECT_EQ(f.sum.GetFlagCross(), 1);
    EXPECT_EQ(f.sum.GetGridCaps()->Count(), crossCols);
    // The path is kept through the save.
    EXPECT_NE(f.folder.HtmlInfoList->Strings(1).Pos("|/nowhere/at all|"), 0);
}

// The batch run's path through the designer (the window's, typed and clicked, is tested on the main
// window): without a name no box and the failure kept, nothing written; with one the page alone, no
// temporary file left.
TEST(HtmlOutDlg, InBatchAnEmptyNameFailsWithoutABoxAndAPageLeavesNoTemporary) {
    Fixture f({"担当者"});
    TempDir dir;
    BoxCapture boxes;
    Shown s(f);
    s.dlg.Batch = true;
    EXPECT_FALSE(s.dlg.OutBtnClick());
    EXPECT_EQ(s.dlg.LastError.str(), "HTML出力の出力ファイル名がありません。");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(dir.Count(), 0u);
    s.dlg.Edit1->SetText(dir.File("page"));
    ASSERT_TRUE(s.dlg.OutBtnClick()) << s.dlg.LastError.str();
    std::string page;
    ASSERT_TRUE(ReadFileContents(FileSystem::Default(), dir.File("page.html"), page));
    EXPECT_NE(page.find(f.Distinct("担当者").front()), std::string::npos);
    EXPECT_EQ(dir.Count(), 1u);
}

TEST(HtmlOutDlg, TheClipboardGetsThePictureUnderItsRight) {
    Fixture f({"担当者"});
    BoxCapture boxes;
    std::vector<std::string> log;
    FolderHooks().OperationLog = [&](const AnsiString&, const AnsiString&, const AnsiString& op, const AnsiString&) {
        log.push_back(op.str());
    };
    Shown s(f);
    s.dlg.HtmlPanelContextPopup(TPoint{8, 8});
    s.dlg.Menu2Click(2);
    s.dlg.EditSelAllExecute();
    s.dlg.UpdateMenu();
    EXPECT_TRUE(s.dlg.OpeClipboard->Enabled());
    QApplication::clipboard()->clear();
    s.dlg.OpeClipboardExecute();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    EXPECT_TRUE(data->hasImage());
    EXPECT_EQ(log, std::vector<std::string>{"クリップボード出力"});
    FolderHooks().CheckAccess = [](CRuleFolder*, int mode) { return mode != 0x200; };
    s.dlg.UpdateMenu();
    EXPECT_FALSE(s.dlg.OpeClipboard->Enabled());
    s.dlg.OpeClipboardExecute();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"アクセス権なし|外部出力のアクセス権がありません。"});
    FolderHooks() = TFolderHooks();
}

TEST(HtmlMemoDlg, OffersThePageModesAndTheTagSwitchOnly) {
    TQvCardMemo frame;
    frame.SetBounds(0, 0, 100, 20);
    THtmlMemoDlg dlg;
    dlg.SetItem(&frame);
    dlg.show();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.RadioGroup1->isHidden());
    EXPECT_TRUE(dlg.Label4->isHidden());
    EXPECT_TRUE(dlg.ListBox4->isHidden());
    EXPECT_FALSE(dlg.RadioGroup5->isHidden());
    EXPECT_FALSE(dlg.RadioGroup4->isHidden());
    EXPECT_EQ(dlg.RadioGroup4->ItemIndex(), 0);
    dlg.RadioGroup4->Button(1)->click();
    EXPECT_EQ(frame.GetShowMode(), cmTransparent);
    dlg.RadioGroup4->Button(2)->click();
    EXPECT_EQ(frame.GetShowMode(), cmBalloon);
    dlg.close();
}

TEST(HtmlOutDlg, ChartsAreReadBackAndWrittenAsPicturesBesideOrInThePage) {
    Fixture f({"担当者"});
    TempDir dir;
    f.folder.HtmlInfoList = std::make_unique<TStringList>();
    f.folder.HtmlInfoList->Add("Form|0|0|700|500|||0|-16777201|-16777211|-16777211");
    f.folder.HtmlInfoList->Add("QvChart|20|30|200|120|||0|-16777211|-16777211|-16777211||");
    Shown s(f);
    auto charts = Of<TQvChart>(s.dlg);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->geometry(), QRect(20, 30, 200, 120));
    EXPECT_EQ(s.dlg.StrFromControl(charts[0]).str().rfind("QvChart|20|30|200|120|", 0), 0u);
    s.dlg.Edit1->SetText(dir.File("chart.html"));
    ASSERT_TRUE(s.dlg.OutBtnClick()) << s.dlg.LastError.str();
    EXPECT_EQ(dir.Count(), 2u);  // the page and its picture
    s.dlg.CheckBox5->SetChecked(true);
    ASSERT_TRUE(s.dlg.OutBtnClick()) << s.dlg.LastError.str();
    std::string page;
    ASSERT_TRUE(ReadFileContents(FileSystem::Default(), dir.File("chart.html"), page));
    EXPECT_NE(page.find("src='data:image/gif;base64,"), std::string::npos);
}

// A balloon's picture holds its pointer: the image stands at the balloon's bounds (body and tip), as the
// designer draws it, not at the body's alone.
TEST(HtmlOutDlg, ABalloonIsWrittenWithItsPointer) {
    Fixture f({"担当者"});
    TempDir dir;
    f.folder.HtmlInfoList = std::make_unique<TStringList>();
    f.folder.HtmlInfoList->Add("Form|0|0|700|500|||0|-16777201|-16777211|-16777211");
    // A round-rectangle balloon with a border, body 100 x 20 at 20,30, its tip at 60,120 below it.
    f.folder.HtmlInfoList->Add("Memo|20|30|100|20||note|5121|-16777211|60|120");
    Shown s(f);
    auto memos = Of<TQvCardMemo>(s.dlg);
    ASSERT_EQ(memos.size(), 1u);
    ASSERT_EQ(memos[0]->GetShowMode(), cmBalloon);
    s.dlg.Edit1->SetText(dir.File("balloon.html"));
    QTest::mouseClick(s.dlg.OutBtn, Qt::LeftButton);
    QApplication::processEvents();
    std::string page;
    ASSERT_TRUE(ReadFileContents(FileSystem::Default(), dir.File("balloon.html"), page));
    const size_t at = page.find("<img src='balloon_img1x");
    ASSERT_NE(at, std::string::npos);
    const std::string img = page.substr(at, page.find('>', at) - at);
    // Body and tip, with a 4-pixel margin below the tip: x 20..120, y 30..124.
    EXPECT_NE(img.find("width=100 height=94"), std::string::npos) << img;
    EXPECT_NE(img.find("left:20px; top:30px; width:100px; height:94px;"), std::string::npos) << img;
    const size_t name = img.find("balloon_img1x");
    const std::string file = img.substr(name, img.find('\'', name) - name);
    QImage picture(QString::fromStdString(dir.path + "/" + file));
    ASSERT_FALSE(picture.isNull()) << file;
    EXPECT_EQ(picture.size(), QSize(100, 94));
    // The tip's end is drawn near the picture's bottom, well below the body.
    bool inkBelowBody = false;
    for (int y = 40; y < picture.height() && !inkBelowBody; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 80 && qAlpha(picture.pixel(x, y)) > 0) inkBelowBody = true;
    EXPECT_TRUE(inkBelowBody);
}

TEST(HtmlOutDlg, LinesOfNoElementMakeNothing) {
    Fixture f({"担当者"});
    Shown s(f);
    // Too few fields, another window line, an unknown kind, a table of kind 0 and a table line of ten
    // fields (no kind of the card layout either): nothing.
    for (const char* line : {"Memo|1|2|", "Form|0|0|10|10|||0|0|0|0", "Nothing|1|2|3|4|5|6|7|",
                             "QvStrGrid|0|0|10|10|||16|0|0|0||", "QvStrGrid|0|0|10|10|||2|0|0"})
        EXPECT_EQ(s.dlg.ControlFromStr(s.dlg.HtmlPanel, line), nullptr) << line;
    std::unique_ptr<QWidget> memo(s.dlg.ControlFromStr(s.dlg.HtmlPanel, "Memo|1|2|30|20||x|4096|-16777211|0|0"));
    EXPECT_NE(dynamic_cast<TQvCardMemo*>(memo.get()), nullptr);
}

TEST(HtmlOutDlg, TheTableDialogTakesItsSwitchesBackOnlyAfterOk) {
    Fixture f({"担当者"});
    Shown s(f);
    // The summary table the page starts with.
    ASSERT_EQ(s.dlg.Elements().size(), 1u);
    TQvStrGrid* table = Of<TQvStrGrid>(s.dlg).front();
    // The dialog is answered once it shows: line numbers and no wrapping, then OK or Cancel.
    auto answer = [&](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* d = dynamic_cast<THtmlGridDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), ToQString(AnsiString("集計表示設定")));
            EXPECT_TRUE(d->LineNumCB->isEnabled());
            EXPECT_FALSE(d->ExpandCB->isEnabled());
            d->LineNumCB->SetChecked(true);
            d->LineNumCBClick();
            d->FixedColWidthCB->SetChecked(false);
            (ok ? d->OKBtn : d->CancelBtn)->click();
        });
        s.dlg.EditControl(table);
    };
    answer(false);
    EXPECT_EQ(THtmlOutDlg::TableFlags(table), tkSummary);
    EXPECT_TRUE(table->LineNum);  // as last clicked until the table is refilled from its flags
    answer(true);
    EXPECT_EQ(THtmlOutDlg::TableFlags(table), tkSummary | tfLineNumbers | tfNoWrap);
    EXPECT_TRUE(table->LineNum);
    EXPECT_EQ(s.dlg.SaveColumns(), 2);
    EXPECT_NE(f.folder.HtmlInfoList->Strings(1).Pos(AnsiString("|||") + IntToStr(tkSummary | tfLineNumbers | tfNoWrap) + "|"), 0);
}

TEST(HtmlOutDlg, ASecondWindowOpensWhereTheFirstWasClosed) {
    Fixture f({"担当者"});
    QRect frame;
    {
        Shown s(f);
        s.dlg.move(40, 50);
        s.dlg.resize(700, 500);
        QApplication::processEvents();
        frame = s.dlg.frameGeometry();
    }
    Shown again(f);
    // Where the user left it: the frame as well as the window's own area, not moved down by the frame.
    EXPECT_TRUE(Eventually([&] { return again.dlg.frameGeometry() == frame; }))
        << again.dlg.frameGeometry().x() << "," << again.dlg.frameGeometry().y() << " not " << frame.x() << ","
        << frame.y();
    EXPECT_EQ(again.dlg.size(), QSize(700, 500));
}

TEST(HtmlOutDlg, ARightClickSelectsAndTheNextClickAfterTheMenuSelectsAgain) {
    Fixture f({"担当者"});
    f.folder.HtmlInfoList = std::make_unique<TStringList>();
    f.folder.HtmlInfoList->Add("Form|0|0|700|500|||0|-16777201|-16777211|-16777211");
    f.folder.HtmlInfoList->Add("Memo|10|10|120|20||one|4096|-16777211|0|0");
    f.folder.HtmlInfoList->Add("Memo|10|100|120|20||two|4096|-16777211|0|0");
    Shown s(f);
    const std::vector<QWidget*> elements = s.dlg.Elements();
    ASSERT_EQ(elements.size(), 2u);
    QWidget* designer = s.dlg.FDesignBox;
    // The right press on the first frame, through the window as the platform delivers it; its release lands
    // on the menu it opens, which Escape closes.
    bool menuShown = false;
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &menuShown] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu || !menu->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        menuShown = true;
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer->start();
    QTest::mousePress(s.dlg.windowHandle(), Qt::RightButton, {}, designer->mapTo(&s.dlg, QPoint(30, 20)));
    ASSERT_TRUE(Eventually([&] { return menuShown && !QApplication::activePopupWidget(); }));
    EXPECT_EQ(s.dlg.SelectedElements(), std::vector<QWidget*>{elements[0]});
    // The pointer goes to the second frame and clicks it: that one is selected, nothing moved.
    QTest::mouseMove(designer, QPoint(40, 60));
    QTest::mouseMove(designer, QPoint(30, 110));
    QTest::mouseClick(designer, Qt::LeftButton, {}, QPoint(30, 110));
    EXPECT_EQ(s.dlg.SelectedElements(), std::vector<QWidget*>{elements[1]});
    EXPECT_EQ(elements[0]->pos(), QPoint(10, 10));
    EXPECT_EQ(elements[1]->pos(), QPoint(10, 100));
}

TEST(HtmlOutDlg, ATableAddedFromTheMenuShowsItsRowsAtThePoint) {
    for (const char* command : {"集計表の追加(&U)", "伸縮表示の追加(&S)"}) {
        Fixture f({});
        f.folder.HtmlInfoList = std::make_unique<TStringList>();
        f.folder.HtmlInfoList->Add("Form|0|0|700|500|||0|-16777201|-16777211|-16777211");
        f.folder.HtmlInfoList->Add("Memo|400|10|120|20||one|4096|-16777211|0|0");
        THtmlOutDlg dlg;
        dlg.SetItems(&f.node, &f.grid, f.sum.GetDispCaps(), f.sum.GetDst());
        dlg.SetSummaryMod(&f.sum);
        dlg.show();
        ASSERT_TRUE(Eventually([&] { return dlg.isVisible() && dlg.Elements().size() == 1u; }));
        QWidget* designer = dlg.FDesignBox;
        // A right click on the empty page, then the command clicked in the menu.
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, command] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            for (QAction* a : menu->actions())
                if (a->text() == ToQString(AnsiString(command)))
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        timer->start();
        QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, designer->mapTo(&dlg, QPoint(40, 200)));
        ASSERT_TRUE(Eventually([&] { return Of<TQvStrGrid>(dlg).size() == 1u && !QApplication::activePopupWidget(); }))
            << command;
        TQvStrGrid* table = Of<TQvStrGrid>(dlg)[0];
        EXPECT_EQ(table->geometry().topLeft(), QPoint(40, 200)) << command;
        // Its heading and its rows all lie inside it: a table one cell high showed the heading alone.
        int used = table->GridLineWidth();
        for (int r = 0; r < table->RowCount(); ++r)
            if (table->RowHeights(r) > 0) used += table->RowHeights(r) + table->GridLineWidth();
        EXPECT_GE(table->RowCount(), 2) << command;
        EXPECT_LE(used, table->Height()) << command;
        const std::string size = std::to_string(table->Width()) + "|" + std::to_string(table->Height()) + "|";
        dlg.Close();
        // The layout keeps the table at that place and size.
        ASSERT_EQ(f.folder.HtmlInfoList->Count(), 3) << command;
        const std::string line = f.folder.HtmlInfoList->Strings(2).str();
        EXPECT_EQ(line.rfind("QvStrGrid|40|200|" + size, 0), 0u) << line;
    }
}

TEST(HtmlOutDlg, AChartAddedFromTheMenuTakesItsOwnSizeAtThePoint) {
    Fixture f({"担当者"});
    f.folder.HtmlInfoList = std::make_unique<TStringList>();
    f.folder.HtmlInfoList->Add("Form|0|0|700|500|||0|-16777201|-16777211|-16777211");
    f.folder.HtmlInfoList->Add("Memo|400|10|120|20||one|4096|-16777211|0|0");
    // The main window's chart fills its view.
    TQvChart main;
    main.resize(900, 700);
    {
        THtmlOutDlg dlg;
        dlg.SetItems(&f.node, &f.grid, f.sum.GetDispCaps(), f.sum.GetDst());
        dlg.SetSummaryMod(&f.sum);
        dlg.SetOrgChart(&main, nullptr);
        dlg.show();
        ASSERT_TRUE(Eventually([&] { return dlg.isVisible() && dlg.Elements().size() == 1u; }));
        QWidget* designer = dlg.FDesignBox;
        // A right click on the empty page, then グラフの追加 clicked in the menu.
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            for (QAction* a : menu->actions())
                if (a->text() == ToQString(AnsiString("グラフの追加(&G)")))
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        timer->start();
        QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, designer->mapTo(&dlg, QPoint(40, 200)));
        ASSERT_TRUE(Eventually([&] { return Of<TQvChart>(dlg).size() == 1u && !QApplication::activePopupWidget(); }));
        EXPECT_EQ(Of<TQvChart>(dlg)[0]->geometry(), QRect(40, 200, 320, 200));
        dlg.Close();
    }
    // The layout keeps the chart at that place and size.
    ASSERT_EQ(f.folder.HtmlInfoList->Count(), 3);
    EXPECT_EQ(f.folder.HtmlInfoList->Strings(2).str().rfind("QvChart|40|200|320|200|", 0), 0u)
        << f.folder.HtmlInfoList->Strings(2).str();
}
