// The main window's シミュレーション command, shown by its settings key: it opens the what-if window on the
// listed summary, whose template list holds the summary's first viewpoint values; a page made there shows
// its grid and is kept in the simulation table beside the sales table when the window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "RecordFixture.h"
#include "SampleWindowFixture.h"
#include "app/analyses/YosokuDlg.h"
#include "app/analyses/YosokuFrame.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/MainMenu.h"

TEST_F(SampleWindow, TheSimulationCommandOpensTheWhatIfWindowOnTheListedSummary) {
    ASSERT_TRUE(WriteWholeFile(w->IniFileName, "[FUTURE]\nシミュレーション=1\n"));
    w->ReadIni();
    ASSERT_TRUE(w->SCapYosoku->Visible());
    Node("売上")->Expand(false);
    QApplication::processEvents();
    Select("売上15件以上の得意先");
    Tab(1);

    std::vector<std::string> templates;
    AnsiString page;
    ChooseMenu(w->MainMenu2, "集計", "シミュレーション", [&] {
        auto* window = WaitForModal<TYosokuDlg>();
        ASSERT_NE(window, nullptr);
        for (int i = 0; i < window->ComboBox1->ItemCount(); ++i) templates.push_back(window->ComboBox1->Items(i).str());
        ASSERT_TRUE(window->CreateBtn->isEnabled());
        QTest::mouseClick(window->CreateBtn, Qt::LeftButton);
        QApplication::processEvents();
        if (window->PageCount() > 0) {
            page = window->Page(0)->Caption();
            // The page shows its frame: the grid of the C001 group, on screen and of a size.
            TYosokuFrame* frame = window->Page(0)->Frame;
            EXPECT_TRUE(frame->isVisible());
            EXPECT_TRUE(frame->Grid->isVisible());
            EXPECT_GT(frame->Grid->width(), 100);
            EXPECT_GT(frame->Grid->height(), 40);
        }
        QTest::mouseClick(window->CloseBtn, Qt::LeftButton);
        QApplication::processEvents();
    });
    EXPECT_EQ(templates, (std::vector<std::string>{"C001", "C002", "C003", "C004", "C005"}));
    EXPECT_EQ(page, "C001#1");
    for (QObject* child : w->children()) {
        auto* window = dynamic_cast<TYosokuDlg*>(child);
        EXPECT_FALSE(window && window->isVisible());
    }
    // The page was written to the simulation table, read afresh.
    const std::vector<std::string> rows =
        recordtest::Rows(dir.path().toStdString().c_str(), "売上_QvsimU", "売上_QvsimU.ページ", "");
    EXPECT_FALSE(rows.empty());
}
