// The print preview: settings text through the window, the scale, page and split boxes, dragging the
// margin lines, printing under the output right to a PDF file (and a failing print reported, its file
// removed, no print event), and the window's place kept for the next one.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <stdexcept>

#include "cards/PreviewForm.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "tests/QtTestSupport.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/UpDown.h"
#include "views/MavoGridPr.h"
#include "views/StringGridEx.h"

namespace {

AnsiString gMessage;
int gMessages = 0;
int Answer(const AnsiString& text, const AnsiString&, int) {
    gMessage = text;
    ++gMessages;
    return IDOK;
}

// A grid of 200 rows printed at 96 dots per inch (several pages down), shown in a preview.
struct Preview : testing::Test {
    QTemporaryDir dir;
    TPrinter printer;
    TStringGridEx grid;
    std::unique_ptr<TMavoGridPr> pr;
    std::unique_ptr<TPreviewForm> form;
    int printed = 0;

    void SetUp() override {
        printer.Resolution = 96;
        grid.SetColCount(3);
        grid.SetRowCount(200);
        for (int r = 0; r < 200; ++r) grid.SetCells(1, r, CFormat("row%d", r));
        pr = std::make_unique<TMavoGridPr>(&printer);
        pr->SetTargetGrid(&grid);
        form = std::make_unique<TPreviewForm>();
        form->GridPr = pr.get();
        form->SetOnPrint([this](TObject*) { ++printed; });
        gMessage = AnsiString();
        gMessages = 0;
        SetMessageBoxHook(Answer);
    }
    void TearDown() override { SetMessageBoxHook(nullptr); }
    AnsiString File(const char* name) { return AnsiString(dir.filePath(name).toUtf8().constData()); }
    // Answers the print dialog with a file and all pages.
    void AnswerPrintDialog(const AnsiString& file) {
        QTimer::singleShot(0, [=] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "PrintDialog" || !w->isVisible()) continue;
                w->findChild<QLineEdit*>("FileName")->setText(ToQString(file));
                w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
        });
    }
    void ShowForm() {
        form->resize(900, 1300);
        ShowAndWait(form.get());
    }
};

}  // namespace

TEST_F(Preview, SettingsTextGoesThroughTheWindow) {
    EXPECT_EQ(form->GetPrInfo(), AnsiString("10,10,5,10,0,100,1,1,0,1"));
    form->SetPrInfo("12.5,10");
    EXPECT_EQ(pr->LeftMargin, 12.5);
    EXPECT_EQ(form->GetPrInfo(), AnsiString("12.5,10,5,10,0,100,1,1,0,1"));
    form->SetPrInfo("");  // nothing
    EXPECT_EQ(form->GetPrInfo(), AnsiString("12.5,10,5,10,0,100,1,1,0,1"));
    EXPECT_THROW(form->SetPrInfo("x,1,1,1"), EConvertError);
    EXPECT_EQ(pr->LeftMargin, 12.5);
    form->GridPr = nullptr;
    EXPECT_EQ(form->GetPrInfo(), AnsiString());
    form->SetPrInfo("1,1,1,1");
    EXPECT_EQ(pr->LeftMargin, 12.5);
}

TEST_F(Preview, ShowingTakesTheScaleFromTheTableAndCountsPages) {
    pr->Scale = 110;
    form->SetPrInfo("10,10,5,10,1");  // landscape
    ShowForm();
    EXPECT_EQ(form->ScaleBox->Items(form->ScaleBox->ItemIndex()), AnsiString("100%"));
    EXPECT_EQ(pr->Scale, 100);
    EXPECT_EQ(form->ScaleBox->ItemCount(), 12);
    EXPECT_EQ(printer.Orientation, poLandscape);
    const int pages = pr->GetPageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(form->PageText(), CFormat("1/%d", pages));
    EXPECT_GT(form->PreviewBitmap->Width(), form->PreviewBitmap->Height());

    form->PagenumUD->SetPosition(2);
    EXPECT_EQ(form->PageText(), CFormat("2/%d", pages));
    EXPECT_EQ(pr->CurrPageY(), 2);
    EXPECT_FALSE(form->PagenumUDChangingEx(pages + 1));
    EXPECT_FALSE(form->PagenumUDChangingEx(0));

    // A smaller scale needs fewer pages; the page box starts again at 1.
    form->ScaleBox->SetItemIndex(0);
    form->ScaleBoxChange();
    EXPECT_EQ(pr->Scale, 30);
    EXPECT_LT(pr->GetPageCount(), pages);
    EXPECT_EQ(form->PageText(), CFormat("1/%d", pr->GetPageCount()));
}

TEST_F(Preview, SplitSkipAndRepeatTakeOnlyTheirRanges) {
    form->SetSplitVisible(true);
    ShowForm();
    struct Case {
        TUpDown* box;
        int value;
        bool taken;
    } cases[] = {
        {form->SplitXUD, 0, false}, {form->SplitXUD, 100, false}, {form->SplitXUD, 3, true},
        {form->SplitYUD, 0, false}, {form->SplitYUD, 99, true},   {form->SkipUD, 0, true},
        {form->SkipUD, 2, true},    {form->SkipUD, -1, false},    {form->RepeatUD, 0, false},
        {form->RepeatUD, 4, true},
    };
    for (const Case& c : cases) {
        const int before = c.box->Position();
        c.box->SetPosition(c.value);
        EXPECT_EQ(c.box->Position(), c.taken ? c.value : before) << c.value;
    }
    EXPECT_EQ(form->GetPrInfo(), AnsiString("10,10,5,10,0,100,3,99,2,4"));
}

TEST_F(Preview, DraggingAMarginLineSetsTheMarginWithinThePage) {
    ShowForm();
    TPaintBox* box = form->PaintBox1;
    auto drag = [&](int line, QPoint from, QPoint to) {
        QTest::mouseMove(box, from);
        form->PaintBox1MouseMove(TShiftState(), from.x(), from.y());
        ASSERT_EQ(form->HoverMargin, line);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        ASSERT_EQ(form->DragMargin, line);
        QTest::mouseMove(box, to);
        form->PaintBox1MouseMove(TShiftState(), to.x(), to.y());
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(form->DragMargin, -1);
    };
    const TPreviewForm::TLine top = form->MarginLines[2], bottom = form->MarginLines[3];
    const TPreviewForm::TLine left = form->MarginLines[0];
    // Released where it started: no change.
    drag(0, QPoint(left.X1, 300), QPoint(left.X1, 300));
    EXPECT_EQ(pr->LeftMargin, 10);
    // The left margin moved 38 pixels at 96 dpi: about 10 mm more.
    drag(0, QPoint(left.X1, 300), QPoint(left.X1 + 38, 300));
    EXPECT_NEAR(pr->LeftMargin, 20, 0.5);
    EXPECT_EQ(form->PageText().SubString(1, 2), AnsiString("1/"));
    // The bottom line dragged above the top one stops one pixel below it.
    drag(3, QPoint(200, bottom.Y1), QPoint(200, top.Y1 - 50));
    EXPECT_EQ(form->MarginLines[3].Y1, form->MarginLines[2].Y1 + 1);
    const int H = form->PreviewBitmap->Height();
    EXPECT_NEAR(pr->BottomMargin, pr->printerMmY(form->PageOffset + H - top.Y1 - 1), 0.01);
}

TEST_F(Preview, PrintingNeedsTheRightAndReportsAFailedFile) {
    ShowForm();
    // No output right: the refusal, no dialog, no file, no print event.
    form->SetOutAccess(false);
    form->PrintBtnClick();
    EXPECT_EQ(gMessage, AnsiString("外部出力のアクセス権がありません。"));
    EXPECT_EQ(printed, 0);
    form->SetOutAccess(true);

    const AnsiString good = File("list.pdf");
    AnswerPrintDialog(good);
    form->PrintBtnClick();
    EXPECT_TRUE(QFileInfo(ToQString(good)).size() > 0);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(form->PageText().SubString(1, 2), AnsiString("1/"));

    // A file that cannot be written: reported, no print event.
    gMessages = 0;
    const AnsiString bad = File("no/such/dir/list.pdf");
    AnswerPrintDialog(bad);
    form->PrintBtnClick();
    EXPECT_EQ(gMessages, 1);
    EXPECT_NE(gMessage.Pos("に印刷できません。"), 0);
    EXPECT_EQ(printed, 1);

    // A failure while the pages are drawn: the unfinished file is removed.
    const AnsiString broken = File("broken.pdf");
    pr->OnGetCellString = [this](AnsiString&, bool&, int, int, bool) {
        if (printer.Printing()) throw std::runtime_error("disk full");
    };
    AnswerPrintDialog(broken);
    form->PrintBtnClick();
    EXPECT_FALSE(QFileInfo::exists(ToQString(broken)));
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(gMessages, 2);
}

TEST_F(Preview, EachWheelNotchMovesThePageBySixteenPixels) {
    form->resize(700, 500);
    ShowAndWait(form.get());
    QScrollBar* bar = form->ScrollBox1->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->value(), 0);
    auto wheel = [&](int delta) {
        const QPoint at(200, 200);
        QWheelEvent event(QPointF(at), QPointF(form->PaintBox1->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->PaintBox1, &event);
    };
    // Twice the scroll bar's increment of 8 pixels per notch, down and back up.
    wheel(-120);
    EXPECT_EQ(bar->value(), 16);
    wheel(-120);
    EXPECT_EQ(bar->value(), 32);
    wheel(120);
    EXPECT_EQ(bar->value(), 16);
}

TEST_F(Preview, ASecondWindowOpensWhereTheFirstWasClosed) {
    ShowForm();
    form->move(40, 50);
    form->resize(700, 640);
    const QRect at = form->frameGeometry();
    form->Close();
    form.reset();
    TPreviewForm second;
    second.show();
    // Where the user sees it: its frame as well as its own area, not shifted by the frame's margins.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isVisible() && second.frameGeometry() == at; }))
        << "at " << second.frameGeometry().x() << "," << second.frameGeometry().y();
    EXPECT_EQ(second.size(), QSize(700, 640));
}
