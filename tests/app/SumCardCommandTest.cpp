// The card command on the summary views of the sample's sales summarised by 担当者 and 得意先コード: the
// summary tab opens the summary card, one card per 担当者 with a block per 得意先コード holding that
// customer's sales; the chart tab opens the chart card with the summary table and the chart's copy.
#include <gtest/gtest.h>

#include <QTimer>
#include <set>

#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "cards/sumcard/GraCardDlg.h"
#include "cards/sumcard/SumCardDlg.h"
#include "charts/QvChart.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/controls/ActionList.h"

namespace {
// The summary by 担当者 and 得意先コード with the sum of 金額 on the listed folder.
void SummariseByStaffAndCustomer(TFormMain* w) {
    CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
    def->SumCapInfoList = std::make_unique<CCapInfoList>();
    for (const char* column : {"売上.担当者", "売上.得意先コード", "売上.金額"})
        def->SumCapInfoList->Add(GridCaps::SummaryColumnOf(w->ResultCaps->Get(w->ResultCaps->GetByDbName(column))));
    w->SumCapsChanged(nullptr);
}

std::vector<TQvStrGrid*> DetailGrids(TSumCardDlg* card) {
    std::vector<TQvStrGrid*> out;
    for (int i = 0; i < card->CardBox1->Columns.Count(); ++i) {
        TQvCardMemo* memo = card->CardBox1->Columns.GetItem(i)->Memo();
        if (memo->GetText() == AnsiString("__DetailGrid__")) out.push_back(memo->GetGrid());
    }
    return out;
}
}  // namespace

TEST_F(SampleWindow, TheSummaryTabOpensASummaryCardPerStaffWithItsCustomersAndSales) {
    List("売上");
    SummariseByStaffAndCustomer(w.get());
    Tab(1);
    ASSERT_TRUE(w->OpeCard->Enabled());
    const std::vector<std::string> staff = Cells("売上.担当者"), customer = Cells("売上.得意先コード");
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TSumCardDlg* card = w->SumCardWindow;
        ASSERT_NE(card, nullptr);
        // The card closes however the checks end.
        struct Close {
            TSumCardDlg* c;
            ~Close() { c->OpeCloseExecute(); }
        } close{card};
        ASSERT_TRUE(card->isVisible());
        ran = true;
        // One card per 担当者, in the grid's order; the grand total row ("総計"), when the summary has one, is a card
        // of its own.
        const std::set<std::string> people(staff.begin(), staff.end());
        std::vector<std::string> seen;
        for (int n = 0; n < card->GetPrCardCount(); ++n) {
            if (n > 0) { ASSERT_TRUE(card->NextExecute(nullptr)); }
            // The card's 担当者: the value frame under that caption.
            std::string person;
            for (int i = 0; i < card->CardBox1->Columns.Count(); ++i)
                if (card->CardBox1->Columns.GetItem(i)->GetCaption() == AnsiString("担当者"))
                    person = card->CardBox1->Columns.GetItem(i)->GetText().str();
            if (!people.count(person)) {
                EXPECT_EQ(person, "総計");
                continue;
            }
            seen.push_back(person);
            std::set<std::string> customers;
            size_t sales = 0;
            for (size_t r = 0; r < staff.size(); ++r)
                if (staff[r] == person) {
                    customers.insert(customer[r]);
                    ++sales;
                }
            // A block per customer, whose detail grid lists that customer's sales by this person.
            const std::vector<TQvStrGrid*> grids = DetailGrids(card);
            EXPECT_EQ(grids.size(), customers.size()) << person;
            size_t shown = 0;
            for (TQvStrGrid* g : grids) shown += static_cast<size_t>(g->RowCount() - g->FixedRows());
            EXPECT_EQ(shown, sales) << person;
        }
        EXPECT_EQ(seen.size(), people.size());
        EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), people);
    });
    w->OpeCard->Execute();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(w->SumCardWindow->isVisible());
    EXPECT_EQ(w->SumCardWindow->Folder, nullptr) << "the card lets go of the folder when it closes";
}

TEST_F(SampleWindow, TheChartTabOpensTheChartCardWithTheSummaryTable) {
    List("売上");
    SummariseByStaffAndCustomer(w.get());
    Tab(3);
    ASSERT_TRUE(w->OpeCard->Enabled());
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TGraCardDlg* card = w->GraCardWindow;
        ASSERT_NE(card, nullptr);
        struct Close {
            TGraCardDlg* c;
            ~Close() { c->OpeCloseExecute(); }
        } close{card};
        ASSERT_TRUE(card->isVisible());
        ran = true;
        ASSERT_NE(card->TableGrid(), nullptr);
        EXPECT_GT(card->TableGrid()->RowCount() - card->TableGrid()->FixedRows(), 0);
        if (w->ChartEditDlg) { EXPECT_NE(card->CardChart(), nullptr); }
        EXPECT_EQ(card->GetPrCardCount(), 1);
    });
    w->OpeCard->Execute();
    EXPECT_TRUE(ran);
}

TEST_F(SampleWindow, ThePrintCommandPrintsTheShownSummaryCardAtOnce) {
    List("売上");
    SummariseByStaffAndCustomer(w.get());
    Tab(1);
    std::vector<std::pair<TSumCardDlg*, bool>> prints;
    TSumCardDlg::PrintHook = [&](TSumCardDlg& card, bool interactive, AnsiString&) {
        prints.emplace_back(&card, interactive);
        return true;
    };
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TSumCardDlg* card = w->SumCardWindow;
        ASSERT_NE(card, nullptr);
        struct Close {
            TSumCardDlg* c;
            ~Close() { c->OpeCloseExecute(); }
        } close{card};
        ran = true;
        // The main window's print command while the card shows: the card's own print, without the preview.
        w->FilePrintExecute();
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(prints[0].first, card);
        EXPECT_FALSE(prints[0].second);
    });
    w->OpeCard->Execute();
    TSumCardDlg::PrintHook = nullptr;
    EXPECT_TRUE(ran);
}
