// The main window on the bundled sample as a newcomer first sees it: every table folder's list shows each
// heading and value whole in its column, and the summary's count groups its digits as the list does. With
// TALVENOR_SHOT_DIR set (run under a virtual X display), the window's picture of the sales list is kept
// there as sample-sales.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "rtl/Files.h"
#include "sample/Sample.h"
#include "tests/QtTestSupport.h"
#include "vcl/Font.h"
#include "vcl/QtText.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace {
struct SampleColumns : ::testing::Test {
    QTemporaryDir dir;
    AnsiString cwd = GetCurrentDir();
    std::unique_ptr<TFormMain> window;
    std::unique_ptr<QTimer> answerer;
    int boxes = 0;

    void SetUp() override {
        SplashMinimumMs = 0;
        const AnsiString out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        window = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                    ++boxes;
                    QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        answerer->start(5);
        window->resize(1200, 700);
        window->show();
        for (int i = 0; i < 10 && !window->TreeView1->Items()->GetFirstNode(); ++i) QApplication::processEvents();
    }
    void TearDown() override {
        answerer.reset();
        window.reset();
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }
    // Lists a first-level folder as a click would.
    void List(const char* name) {
        TTreeNode* root = window->TreeView1->Items()->GetFirstNode();
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < root->Count(); ++i)
            if (root->Item(i)->Text() == name) {
                window->TreeView1->SetSelected(root->Item(i));
                for (int k = 0; k < 5; ++k) QApplication::processEvents();
                return;
            }
        FAIL() << name;
    }
};
}  // namespace

TEST_F(SampleColumns, EveryHeadingAndValueShowsWholeInItsColumn) {
    for (const char* table : {"得意先", "商品", "売上"}) {
        List(table);
        TStringGridEx* grid = window->StringGridEx1;
        ASSERT_GT(grid->RowCount(), 2) << table;
        QFontMetrics fm(grid->Font().ToQFont());
        // The heading and the rows shown (the grid writes a row's texts when it shows).
        const int last = std::min(grid->RowCount() - 1, grid->TopRow() + grid->VisibleRowCount());
        for (int c = grid->FixedCols() - grid->FixedDatCols(); c < grid->ColCount(); ++c)
            for (int row = 0; row <= last; ++row) {
                const AnsiString text = grid->Cells(c, row);
                EXPECT_LE(fm.horizontalAdvance(ToQString(text)) + 4, grid->ColWidths(c))
                    << table << " column " << c << " row " << row;
            }
    }
    TStringGridEx* grid = window->StringGridEx1;
    const int first = grid->FixedCols() - grid->FixedDatCols();
    ASSERT_EQ(grid->Cells(first, 0), "伝票番号");
    EXPECT_EQ(grid->Cells(first, grid->FixedRows()).Pos(","), 0);  // invoice numbers carry no separators
    EXPECT_EQ(boxes, 0);
    if (const char* shots = std::getenv("TALVENOR_SHOT_DIR")) {
        QTest::qWait(200);
        ASSERT_TRUE(window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/sample-sales.png")));
    }
}
