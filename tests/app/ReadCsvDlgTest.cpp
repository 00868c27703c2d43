// The import dialog on real files and tables: the bundled sample previewed and imported with a moved
// heading, stored settings given back byte for byte, the checks of 開始, the definition grids, the pickers,
// and a continuous import started and stopped from the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utime.h>

#include "app/boxes/QvMessageDlg.h"
#include "app/import/ReadCsvDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "vcl/controls/ListBox.h"
#include "rtl/CodePage.h"
#include "rtl/List.h"
#include "rtl/CFormat.h"
#include <QPointer>
#include "app/import/SeleWorkSheetDlg.h"
#include "app/import/StrGridDragFrame.h"
#include "editors/formula/EditFormulaDlg.h"
#include "vcl/controls/PageControl.h"
#include "io/PdReadingTh.h"
#include "io/SheetReaders.h"
#include "rtl/ChildProcess.h"
#include "io/ReadCsvParam.h"
#include "tests/QtTestSupport.h"
#include "MenuSteps.h"
#include "ImportTables.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/Thread.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/UpDown.h"
#include "views/MavoGrid.h"
#include "vcl/QtText.h"
#include "vcl/controls/Label.h"

namespace {

// Presses Enter in the next message box that shows, and notes its text.
void AnswerNextBox(AnsiString* text = nullptr, Qt::Key key = Qt::Key_Return) {
    QTimer::singleShot(0, [text, key] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible()) {
                if (text) *text = ToAnsi(d->Label1->text());
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, key);
                return;
            }
        AnswerNextBox(text, key);  // not shown yet
    });
}

// Answers the next n message boxes with Enter, noting their texts.
void AnswerBoxes(int n, std::vector<AnsiString>* texts) {
    if (n <= 0) return;
    QTimer::singleShot(10, [n, texts] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible()) {
                texts->push_back(ToAnsi(d->Label1->text()));
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
                AnswerBoxes(n - 1, texts);
                return;
            }
        AnswerBoxes(n, texts);
    });
}

class ReadCsvDlg : public ::testing::Test {
protected:
    void SetUp() override {
        tables.MakeCustomers();
        ReadCsvDlgFileName = "";  // no window memory from the test before
        ReadCsvDlgTop = -321;
    }
    static AnsiString Sample(const char* name) { return AnsiString(TALVENOR_SAMPLE_TABLES) + "/" + name; }
    std::vector<std::string> Rows() { return tables.Rows(); }
    AnsiString Write(const std::string& name, const std::string& bytes) { return tables.Write(name, bytes); }

    ImportTables tables;
    CRuleFolder& folder = *tables.Folder();
    const std::string dir_ = tables.Dir();
};

TEST_F(ReadCsvDlg, TheSamplePreviewsAndImportsWithAMovedHeading) {
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.SetFileName(Sample("customers.csv"));
    dialog.PreRead();
    TStringGrid* grid = dialog.Preview;
    EXPECT_EQ(grid->Cells(0, 0), "得意先コード");
    EXPECT_EQ(grid->Cells(5, 0), "与信限度額");
    EXPECT_EQ(grid->Cells(0, 3), "C001");
    // Moving the second heading first gives it the first field; every data cell stays.
    const AnsiString before = grid->Cells(1, 3);
    grid->MoveColumn(1, 0);
    EXPECT_EQ(grid->Cells(0, 0), "得意先名");
    EXPECT_EQ(grid->Cells(0, 3), "C001");
    EXPECT_EQ(grid->Cells(1, 3), before);
    grid->MoveColumn(0, 1);  // and back
    dialog.StartLineUd->SetPosition(3);  // past the table name and the column line
    dialog.show();
    AnsiString asked;
    AnswerNextBox(&asked);
    dialog.OKBtn->Click();
    EXPECT_EQ(asked, "「追加」操作を開始します。よろしいですか？");
    EXPECT_EQ(dialog.ModalResult(), mrOk);

    TReadingTh worker(true);
    dialog.GetReadCsvParam(worker.Param.get());
    worker.Start();
    worker.WaitFor();
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "C001|株式会社さくら商事|関東|東京都|佐藤 一郎|5000000");
}

TEST_F(ReadCsvDlg, ThePreviewBlockDragsWithTheLeftButtonOnly) {
    TStrGridDragFrame frame;
    frame.resize(400, 200);
    TStringGrid* g = frame.Grid;
    g->SetColCount(4);
    g->SetRowCount(5);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    frame.show();
    (void)QTest::qWaitForWindowExposed(&frame);
    const TGridRect block{1, 1, 2, 3};  // B2:C4
    g->SetSelection(block);
    frame.GridMouseUp(g, mbLeft, {}, 0, 0);
    const TRect inside = g->CellRect(2, 2);
    QTest::mousePress(g->viewport(), Qt::RightButton, {}, QPoint(inside.Left + 3, inside.Top + 3));
    EXPECT_FALSE(g->Dragging());
    QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, QPoint(inside.Left + 3, inside.Top + 3));
    g->SetSelection(block);
    frame.GridMouseUp(g, mbLeft, {}, 0, 0);
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, QPoint(inside.Left + 3, inside.Top + 3));
    EXPECT_TRUE(g->Dragging());
    const TGridRect s = g->Selection();
    EXPECT_TRUE(s.Left == 1 && s.Top == 1 && s.Right == 2 && s.Bottom == 3);
    g->EndDrag(false);
    // Heading 3 moved to the first place: only the heading row moves.
    for (int c = 0; c < 4; ++c) {
        g->SetCells(c, 0, CFormat("H%d", c));
        g->SetCells(c, 1, CFormat("D%d", c));
    }
    g->MoveColumn(2, 0);
    EXPECT_EQ(g->Cells(0, 0), "H2");
    EXPECT_EQ(g->Cells(1, 0), "H0");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g->Cells(c, 1), CFormat("D%d", c));
}

TEST_F(ReadCsvDlg, TheTablePickerListsTableFoldersAndADoubleClickChooses) {
    CRuleFolder plain(nullptr);
    TSelectFolderDlg empty;
    empty.SetRuleFolder(&plain);
    EXPECT_EQ(empty.FolderListBox->Count(), 0);
    EXPECT_EQ(empty.GetRuleFolder(), nullptr);
    EXPECT_FALSE(empty.Button3->isVisibleTo(&empty));  // no create-table action

    // A tree whose table folders are the test's table.
    struct Tree : CRuleFolder {
        explicit Tree(CRuleFolder* t) : CRuleFolder(nullptr), table(t) {}
        int GetTableFolderList(TList* list) override {
            list->Add(table);
            return list->Count();
        }
        CRuleFolder* table;
    } tree(&folder);
    TSelectFolderDlg picker;
    picker.SetRuleFolder(&tree);
    ASSERT_EQ(picker.FolderListBox->Count(), 1);
    picker.SetOnMkTable([](TObject*) {});
    EXPECT_TRUE(picker.Button3->isVisibleTo(&picker));
    QTimer::singleShot(0, [&] { picker.FolderListBoxDblClick(picker.FolderListBox); });
    EXPECT_EQ(picker.ShowModal(), mrOk);
    EXPECT_EQ(picker.GetRuleFolder(), &folder);
}

TEST_F(ReadCsvDlg, AShiftJisFileAndItsUtf16TwinPreviewAlike) {
    const std::string sjis = "得意先コード,得意先名\r\nC001,さくら商事\r\n";
    std::string utf16 = "\xFF\xFE";
    const std::u16string wide = Cp932ToUtf16(AnsiString(sjis));
    for (char16_t c : wide) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    std::vector<std::string> shown[2];
    int i = 0;
    for (const AnsiString& file : {Write("sjis.csv", sjis), Write("utf16.csv", utf16)}) {
        TReadCsvDlg dialog;
        dialog.SetItems(&folder);
        dialog.SetFileName(file);
        dialog.PreRead();
        for (int r = 1; r < dialog.Preview->RowCount(); ++r)
            for (int c = 0; c < 2; ++c) shown[i].push_back(dialog.Preview->Cells(c, r).str());
        ++i;
        // An unreadable source says so and keeps the preview.
        const bool quiet = SilentPrintErr.exchange(true);
        dialog.SetFileName(Write("gone/x.csv", "").SubString(1, 9999) + "-missing");
        dialog.PreRead();
        SilentPrintErr = quiet;
        EXPECT_EQ(PrintErrStr(), "ファイル " + dialog.GetFileName() + " を開けません。ファイルがありません。");
        EXPECT_EQ(dialog.Preview->Cells(0, 2), "C001");
    }
    EXPECT_EQ(shown[0], shown[1]);
    ASSERT_EQ(shown[0].size(), 4u);
    EXPECT_EQ(shown[0][3], std::string(AnsiString("さくら商事").c_str()));
}

// A workbook as a library writes it (absolute part names, inline strings) previews its rows; one that cannot
// be read says why.
TEST_F(ReadCsvDlg, ALibrarysWorkbookPreviewsAndADamagedOneSaysWhy) {
    InstallSheetReaders();
    const std::string book = dir_ + "/book.xlsx";
    std::ofstream(dir_ + "/book.py") << "import sys, openpyxl\n"
                                        "b = openpyxl.Workbook()\n"
                                        "for r in [['C001', 'x'], ['C002', 'y'], ['C003', 'z']]: b.active.append(r)\n"
                                        "b.save(sys.argv[1])\n";
    TChildProcess python;
    ASSERT_TRUE(python.Start({"/usr/bin/python3", dir_ + "/book.py", book})) << python.Error();
    ASSERT_EQ(python.Wait(), 0) << "python3-openpyxl writes the workbook";
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.SetFileName(AnsiString(book));
    dialog.PreRead();
    EXPECT_EQ(dialog.Preview->Cells(0, 1), "C001");
    EXPECT_EQ(dialog.Preview->Cells(1, 3), "z");

    std::ifstream in(book, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dialog.SetFileName(Write("cut.xlsx", bytes.substr(0, bytes.size() / 2)));
    const bool quiet = SilentPrintErr.exchange(true);
    dialog.PreRead();
    SilentPrintErr = quiet;
    const std::string said = PrintErrStr().str();
    EXPECT_EQ(said.rfind("ファイル " + dialog.GetFileName().str() + " を開けません。", 0), 0u) << said;
    EXPECT_NE(said.find("zip"), std::string::npos) << said;
    CSheetReader::SetFactory(CSheetReader::ProductExcel, nullptr);
    CSheetReader::SetFactory(CSheetReader::ProductCalc, nullptr);
}

TEST_F(ReadCsvDlg, TheHeadingsAndTheFirstRowAreDrawn) {
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.SetFileName(Sample("customers.csv"));
    dialog.PreRead();
    ShowAndWait(&dialog);
    TStringGrid* g = dialog.Preview;
    const QImage shot = Picture(g->viewport());
    if (const char* out = std::getenv("TALVENOR_SHOT")) shot.save(out);
    // Ink in the heading cells and in the first record's cell (the selected one) and a data cell.
    for (auto [col, row] : {std::pair{1, 0}, std::pair{5, 0}, std::pair{0, 1}, std::pair{1, 3}}) {
        const TRect r = g->CellRect(col, row);
        const TColor background = PixelAt(shot, r.Right - 2, r.Top + 2);
        int ink = 0;
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int x = r.Left + 5; x < r.Right - 5; ++x) ink += PixelAt(shot, x, y) != background;
        EXPECT_GT(ink, 20) << "column " << col << " row " << row;
    }
}

TEST_F(ReadCsvDlg, StoredSettingsComeBackByteForByte) {
    CReadCsvParam stored;
    stored.StartRow = 3;
    stored.ReadCount = 50;
    stored.Kind = CReadCsvParam::KindTab;
    stored.Operation = CReadCsvParam::OpDelete;
    stored.Condition = "得意先コード = '$(得意先コード)'";
    stored.Patterns.SetText("*.txt\r\nin/*.tsv");
    stored.Interval = 30;
    stored.JudgeTime = 2;
    stored.EncodeType = 2;
    folder.CsvParam = stored.ToStr();
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    CReadCsvParam back;
    dialog.GetReadCsvParam(&back);
    EXPECT_EQ(back.ToStr(), folder.CsvParam);
}

TEST_F(ReadCsvDlg, StartIsRefusedInThePartsOrder) {
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.show();
    AnsiString asked;
    AnswerNextBox(&asked);
    dialog.OKBtn->Click();  // no file name
    EXPECT_EQ(asked, "ファイル名が指定されていません。");
    dialog.SetFileName(Sample("customers.csv"));
    dialog.SetOperation(CReadCsvParam::OpUpdate);
    AnswerNextBox(&asked);
    dialog.OKBtn->Click();
    EXPECT_EQ(asked, "更新の条件が指定されていません。");
    dialog.SetPeriodic(true);
    dialog.SetOperation(CReadCsvParam::OpSummary);
    AnswerNextBox(&asked);
    dialog.OKBtn->Click();
    EXPECT_EQ(asked, "連続で集計はできません。");
    EXPECT_NE(dialog.ModalResult(), mrOk);
}

TEST_F(ReadCsvDlg, DefinitionsAndMarksAreStoredAndComeBack) {
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.SetFileName(Sample("customers.csv"));
    dialog.PreRead();
    dialog.Preview->SetSelection(TGridRect{1, 3, 2, 4});
    QTest::mouseClick(dialog.Preview->viewport(), Qt::LeftButton, {}, QPoint(5, 5));  // a click elsewhere
    dialog.Preview->SetSelection(TGridRect{1, 3, 2, 4});
    dialog.Frame->GridMouseUp(nullptr, mbLeft, {}, 0, 0);
    dialog.DefGridDrop(1, 1);
    dialog.Preview->SetSelection(TGridRect{0, 2, 0, 2});
    dialog.Frame->GridMouseUp(nullptr, mbLeft, {}, 0, 0);
    dialog.DefGridDrop(2, 1);
    EXPECT_EQ(dialog.DefGrid->Cells(1, 1), "2:3;3:4");
    EXPECT_EQ(dialog.DefGrid->Cells(2, 1), "1:2");  // one cell: never a range
    EXPECT_EQ(dialog.DefGrid->RowCount(), 3);        // a drop on the last row adds one
    dialog.OptionGridSelect(6, 1);                   // 範囲検査 of 与信限度額
    dialog.SaveParamBtnClick();
    ASSERT_TRUE(folder.CsvDefList);
    EXPECT_EQ(folder.CsvDefList->Count(), 3);

    TReadCsvDlg again;
    again.SetItems(&folder);
    EXPECT_EQ(again.DefGrid->Cells(1, 1), "2:3;3:4");
    EXPECT_EQ(again.OptGrid->Cells(6, 1), "◯");
    again.SetFileName(Sample("customers.csv"));
    again.PreRead();
    again.FollowReference(1, 1);
    EXPECT_EQ(again.Preview->Selection().Left, 1);
    EXPECT_EQ(again.Preview->Selection().Bottom, 4);
}

TEST_F(ReadCsvDlg, TheWorksheetPickerInvertsAndTheContinuousImportRunsFromTheDialog) {
    TSeleWorkSheetDlg picker;
    for (const char* s : {"A", "B", "C"}) picker.CheckListBox1->AddItem(s);
    picker.CheckListBox1->SetChecked(0, true);
    picker.Button3->Click();
    EXPECT_FALSE(picker.CheckListBox1->Checked(0));
    EXPECT_TRUE(picker.CheckListBox1->Checked(1) && picker.CheckListBox1->Checked(2));

    const std::string in = dir_ + "/in";
    std::filesystem::create_directories(in);
    const AnsiString file = Write("in/c.csv", "C9,名前,関東,東京都,鈴木,100\r\n");
    utimbuf old{std::time(nullptr) - 10, std::time(nullptr) - 10};
    utime(file.c_str(), &old);
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.SetPeriodic(true);
    dialog.FilePatMemo->setPlainText(QString::fromStdString(Cp932ToUtf8(AnsiString(in + "/*.csv"))));
    dialog.IntervalUd->SetPosition(1);
    dialog.JudgeUd->SetPosition(1);
    dialog.show();
    AnsiString asked;
    AnswerNextBox(&asked);
    dialog.OKBtn->Click();
    EXPECT_EQ(asked, "連続取込「追加」操作を開始します。よろしいですか？");
    ASSERT_TRUE(dialog.Running());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto serve = [] { QTest::qWait(10); };
    while (std::filesystem::exists(in + "/c.csv") && std::chrono::steady_clock::now() < end) serve();
    dialog.StopBtn->Click();
    while (dialog.Running() && std::chrono::steady_clock::now() < end) serve();
    EXPECT_FALSE(dialog.Running());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"C9|名前|関東|東京都|鈴木|100"}));
    EXPECT_NE(dialog.LogRich->Text().str().find("連続取込(追加)を開始。"), std::string::npos);
    EXPECT_NE(dialog.Preview->Cells(0, 1).str().find("C9"), std::string::npos);  // the file in work shown
}

}  // namespace

// The preview is the head of the file, its rows numbered as 開始行 counts: a file name typed and Enter
// previews from the first line (the heading line too, whatever 開始行 says); 開始行 from the pop-up of a
// data cell takes that row's number and the preview stays where it is.
TEST_F(ReadCsvDlg, ThePreviewShowsTheFileFromItsFirstLineAndItsPopupSetsTheStartRow) {
    const AnsiString file = Write("head.csv", "code,qty\r\nC001,1\r\nC002,2\r\nC003,3\r\n");
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.StartLineUd->SetPosition(2);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Activate(&dialog);
    QTest::mouseClick(dialog.FileNameEdit, Qt::LeftButton);
    dialog.FileNameEdit->selectAll();
    TypeText(ToQString(file));
    TypeKey(Qt::Key_Return);
    TStringGrid* grid = dialog.Preview;
    QTRY_COMPARE(grid->RowCount(), 5);
    EXPECT_EQ(grid->Cells(0, 1), "code");
    EXPECT_EQ(grid->Cells(1, 4), "3");
    const TRect third = grid->CellRect(0, 3);
    ASSERT_TRUE(ChoosePopupItem(grid->viewport(), QPoint(third.Left + 3, third.Top + 3), "開始行"));
    EXPECT_EQ(dialog.StartLineUd->Position(), 3);
    EXPECT_EQ(dialog.GetStartRow(), 2);  // two lines skipped: the import starts at C002
    EXPECT_EQ(grid->Cells(0, 1), "code");
    EXPECT_EQ(grid->Cells(0, 3), "C002");
    dialog.hide();
}

// The command memo's pop-up opens the formula editor on that memo: what is typed there and confirmed lands
// in the memo, and 設定を保存 stores it with the folder as the import's command.
TEST_F(ReadCsvDlg, TheMemoPopupsFormulaEditorWritesTheCommandThatIsStored) {
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Activate(&dialog);
    QTabBar* tabs = dialog.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    ASSERT_TRUE(dialog.CmdMemo->isVisible());
    QTimer steps;
    bool edited = false;
    WhenModalShown<TEditFormulaDlg>(steps, [&](TEditFormulaDlg* editor) {
        QTest::mouseClick(editor->FormulaRich->viewport(), Qt::LeftButton);
        TypeText("insertcsv()");
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        edited = true;
    });
    ASSERT_TRUE(ChoosePopupItem(dialog.CmdMemo->viewport(), QPoint(20, 20), "式の編集"));
    for (int i = 0; i < 400 && !edited; ++i) QTest::qWait(5);
    ASSERT_TRUE(edited);
    EXPECT_EQ(ToAnsi(dialog.CmdMemo->toPlainText()), "insertcsv()");
    QTest::mouseClick(dialog.SaveParamBtn, Qt::LeftButton);
    CReadCsvParam stored;
    stored.FromStr(folder.CsvParam);
    EXPECT_EQ(stored.Command, "insertcsv()");
    dialog.hide();
}

// The window made larger gives the pages its width and the preview its width and height; made as small as
// it goes, its buttons and the check box stay inside, below the preview, which keeps a few rows.
TEST_F(ReadCsvDlg, ThePreviewFollowsTheWindowsSizeAndTheButtonsStayInside) {
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto inside = [&dialog](QWidget* w) { return dialog.rect().contains(QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size())); };
    for (const QSize size : {QSize(1200, 900), QSize(100, 100)}) {
        dialog.resize(size);
        QApplication::processEvents();
        const QRect preview(dialog.Frame->mapTo(&dialog, QPoint(0, 0)), dialog.Frame->size());
        EXPECT_GE(preview.height(), 100) << size.height();
        EXPECT_GE(preview.right(), dialog.width() - 12) << size.width();
        EXPECT_GE(dialog.PageControl1->geometry().right(), dialog.width() - 12) << size.width();
        for (QWidget* b : std::initializer_list<QWidget*>{dialog.OKBtn, dialog.CancelBtn, dialog.SaveParamBtn, dialog.KeepStoredCheck}) {
            EXPECT_TRUE(inside(b)) << size.width() << "x" << size.height();
            EXPECT_LT(preview.bottom(), b->mapTo(&dialog, QPoint(0, 0)).y()) << size.height();
        }
    }
    dialog.hide();
}

// A folder without stored import settings opens with the form's pattern "*.csv" on the 連続 page, which the
// continuous import's parameters then carry.
TEST_F(ReadCsvDlg, AFolderWithoutStoredSettingsOffersTheCsvPattern) {
    ASSERT_TRUE(folder.CsvParam.IsEmpty());
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.PeriodicBtn[1], Qt::LeftButton);
    QTabBar* tabs = dialog.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    ASSERT_TRUE(dialog.FilePatMemo->isVisible());
    EXPECT_EQ(ToAnsi(dialog.FilePatMemo->toPlainText()), "*.csv");
    CReadCsvParam p;
    dialog.GetReadCsvParam(&p);
    EXPECT_EQ(p.Patterns.Text().TrimRight(), "*.csv");
    EXPECT_EQ(p.Periodic, 1);
    dialog.hide();
}

// Two files dropped on the dialog: the first becomes the file name and is previewed.
TEST_F(ReadCsvDlg, TheFirstOfTheDroppedFilesIsTheFileNameAndIsPreviewed) {
    const AnsiString first = Write("drop1.csv", "a,b\r\n1,2\r\n");
    const AnsiString second = Write("drop2.csv", "x,y\r\n");
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(ToQString(first)), QUrl::fromLocalFile(ToQString(second))});
    const QPoint at = dialog.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    EXPECT_EQ(dialog.GetFileName(), first);
    EXPECT_EQ(dialog.Preview->Cells(0, 1), "a");
    EXPECT_EQ(dialog.Preview->Cells(1, 2), "2");
    dialog.hide();
}

// The definition and option grids give each column at least the room of its heading, so that a long
// column name such as 得意先コード reads whole there as it does over the preview.
TEST_F(ReadCsvDlg, TheDefinitionGridsShowTheirHeadingsWhole) {
    TReadCsvDlg dialog;
    dialog.SetItems(&folder);
    for (TMavoGrid* grid : {dialog.DefGrid, dialog.OptGrid}) {
        ASSERT_EQ(grid->ColCount(), dialog.Preview->ColCount() + 1);
        for (int c = 1; c < grid->ColCount(); ++c) {
            const AnsiString heading = grid->Cells(c, 0);
            EXPECT_FALSE(heading.IsEmpty()) << c;
            EXPECT_GT(grid->ColWidths(c), grid->fontMetrics().horizontalAdvance(ToQString(heading))) << heading.str();
        }
    }
    EXPECT_EQ(dialog.DefGrid->Cells(1, 0), "得意先コード");
}

// The worksheet picker has a title and no border icons (no system menu, minimise, maximise or close
// button): it closes through OK and キャンセル.
TEST_F(ReadCsvDlg, TheWorksheetPickerHasNoBorderIcons) {
    TSeleWorkSheetDlg picker;
    const Qt::WindowFlags flags = picker.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    for (const Qt::WindowType icon : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                      Qt::WindowCloseButtonHint})
        EXPECT_FALSE(flags & icon) << icon;
}
