// The summary card window over the sample's sales: one card per 担当者 with a block per 得意先コード and a
// detail grid of its sales, navigation and its messages, the control cap, the macro context of a free
// frame, the layout saved into a folder only after a change, printing through the preview seam, and the
// pop-up menu without the record card's file names, calendar and reference cards, and a value that word
// wrap breaks over lines shown with all of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <map>

#include "SumCardFixture.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "cards/sumcard/SumCardDlg.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/FolderHooks.h"
#include "recfile/values/CardLayoutLine.h"
#include "tests/Eventually.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "views/CapInfoAccess.h"
#include "views/DetailCapDlg.h"

using namespace sumcard;

namespace {
// The window bound to a fixture and shown (not modally).
struct Shown {
    TSumCardDlg dlg;
    explicit Shown(Fixture& f, CDbFolder* folder = nullptr) {
        dlg.SetItems(folder ? folder : &f.node, &f.grid, f.sum.GetGridCaps(), f.sum.GetGridData());
        dlg.SetSummaryMod(&f.sum);
        dlg.show();
    }
    ~Shown() { dlg.Close(); }
};

struct Block {
    std::string customer;
    int sales;
};

// The value boxes of the card by grid column (first viewpoint, second viewpoint) and its detail grids.
std::vector<std::string> Values(TSumCardDlg& dlg, int tag) {
    std::vector<std::string> out;
    for (int i = 0; i < dlg.CardBox1->Columns.Count(); ++i)
        if (dlg.CardBox1->Columns.GetItem(i)->Memo()->Tag == tag && !dlg.CardBox1->Columns.GetItem(i)->Memo()->GetGrid())
            out.push_back(dlg.CardBox1->Columns.GetItem(i)->GetText().str());
    return out;
}
std::vector<TQvCardColumn*> DetailColumns(TSumCardDlg& dlg) {
    std::vector<TQvCardColumn*> out;
    for (int i = 0; i < dlg.CardBox1->Columns.Count(); ++i)
        if (dlg.CardBox1->Columns.GetItem(i)->Memo()->GetText() == AnsiString("__DetailGrid__"))
            out.push_back(dlg.CardBox1->Columns.GetItem(i));
    return out;
}
int ColumnOf(Fixture& f, const char* name) {
    for (int c = 0; c < f.grid.ColCount(); ++c)
        if (auto* cap = static_cast<CCapInfo*>(f.grid.Objects(c, 0)))
            if (CapAccess::Name(cap) == AnsiString(name)) return c;
    return -1;
}
}  // namespace

TEST(SumCardDlg, OneCardPerStaffWithABlockPerCustomerAndItsSales) {
    Fixture f({"担当者", "得意先コード"});
    Shown s(f);
    TSumCardDlg& dlg = s.dlg;
    const std::vector<std::string> staff = f.Distinct("担当者");
    ASSERT_EQ(dlg.GetPrCardCount(), static_cast<int>(staff.size()));
    const int staffCol = ColumnOf(f, "担当者"), customerCol = ColumnOf(f, "得意先コード");
    ASSERT_GE(staffCol, 0);
    ASSERT_GE(customerCol, 0);
    std::vector<std::string> seen;
    for (int card = 0; card < dlg.GetPrCardCount(); ++card) {
        if (card > 0) dlg.NextExecute(nullptr);
        ASSERT_EQ(dlg.CurrentRow, card);
        const std::vector<std::string> person = Values(dlg, staffCol);
        ASSERT_EQ(person.size(), 1u);
        seen.push_back(person[0]);
        std::vector<std::string> customers = Values(dlg, customerCol);
        std::vector<std::string> expected = f.Distinct("得意先コード", "担当者", person[0]);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(customers, expected) << person[0];
        // A detail grid per block, holding that customer's sales of this person, stacked downwards.
        std::vector<TQvCardColumn*> details = DetailColumns(dlg);
        ASSERT_EQ(details.size(), customers.size());
        int lastTop = -1;
        for (size_t b = 0; b < details.size(); ++b) {
            TQvStrGrid* grid = details[b]->Memo()->GetGrid();
            ASSERT_NE(grid, nullptr);
            int count = 0;
            for (const auto& row : f.sales.rows)
                if (row[6] == person[0] && row[2] == customers[b]) ++count;
            EXPECT_EQ(grid->RowCount() - grid->FixedRows(), count) << person[0] << " " << customers[b];
            EXPECT_GT(details[b]->Top, lastTop);
            lastTop = details[b]->Top;
        }
        // Values are read-only.
        for (int i = 0; i < dlg.CardBox1->Columns.Count(); ++i) EXPECT_FALSE(dlg.CardBox1->Columns.GetItem(i)->GetCanEdit());
    }
    std::vector<std::string> sortedStaff = staff;
    std::sort(sortedStaff.begin(), sortedStaff.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, sortedStaff);
}

TEST(SumCardDlg, NavigationStopsAtTheEndsWithItsMessage) {
    Fixture f({"担当者", "得意先コード"});
    BoxCapture boxes;
    Shown s(f);
    s.dlg.BackExecute(nullptr);
    EXPECT_EQ(s.dlg.CurrentRow, 0);
    while (s.dlg.CurrentRow + 1 < s.dlg.GetPrCardCount()) s.dlg.NextExecute(nullptr);
    s.dlg.NextExecute(nullptr);
    EXPECT_EQ(s.dlg.CurrentRow, s.dlg.GetPrCardCount() - 1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"確認|前はありません。", "確認|次はありません。"}));
    // Under the auto-repeat the message is kept but not shown.
    s.dlg.RepeatTimer = std::make_unique<TTimer>();
    s.dlg.NextExecute(nullptr);
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(s.dlg.NavMessage, AnsiString("次はありません。"));
}

TEST(SumCardDlg, TooManyControlsStopTheLayoutWithOneMessage) {
    Fixture f({"担当者", "得意先コード"});
    BoxCapture boxes;
    const int saved = TSumCardDlg::ScdMaxControlCount;
    TSumCardDlg::ScdMaxControlCount = 8;
    {
        Shown s(f);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"注意|表示要素が多いので中断しました。"});
        EXPECT_LE(DetailColumns(s.dlg).size(), 2u);
    }
    TSumCardDlg::ScdMaxControlCount = saved;
}

TEST(SumCardDlg, FreeFramesSeeTheCardsSummaryRow) {
    Fixture f({"担当者", "得意先コード"});
    f.folder.SumCardInfoList = std::make_unique<TStringList>();
    TStringList& layout = *f.folder.SumCardInfoList;
    layout.Add(FormLine(600, 700));
    layout.Add(AnsiString());
    layout.Add(CardBoxLine(clBtnFace));
    layout.Add("Memo|400|10|150|24||担当: $(担当者)|0|-16777211|0|0");
    Shown s(f);
    TQvCardMemo* frame = nullptr;
    for (TQvCardMemo* m : s.dlg.CardBox1->Frames())
        if (m->Tag == -4) frame = m;
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> person = Values(s.dlg, ColumnOf(f, "担当者"));
    ASSERT_EQ(person.size(), 1u);
    EXPECT_EQ(frame->GetText().str(), "担当: " + person[0]);
    s.dlg.NextExecute(nullptr);
    EXPECT_EQ(frame->GetText().str(), "担当: " + Values(s.dlg, ColumnOf(f, "担当者"))[0]);
    // Saving puts the frame's macro back, not its value; the detail grid's looks went into line 1.
    s.dlg.SaveColumns();
    EXPECT_EQ(layout[3], AnsiString("Memo|400|10|150|24||担当: $(担当者)|4096|-16777211|0|0"));
    EXPECT_TRUE(IsKind(layout[1], "StrGrid"));
}

TEST(SumCardDlg, AFolderGetsItsOwnLayoutOnlyAfterAChange) {
    Fixture f({"担当者", "得意先コード"});
    {
        Shown first(f);  // the first showing places the columns and writes the parent's layout
    }
    ASSERT_NE(f.folder.SumCardInfoList, nullptr);
    f.folder.SumCardInfoList->Add("Memo|10|300|100|24||x|4096|-16777211|0|0");  // as the writer writes it
    Folder child(&f.folder);
    Node childNode(&child);
    {
        Shown unchanged(f, &childNode);
    }
    EXPECT_EQ(child.SumCardInfoList, nullptr);
    {
        Shown moved(f, &childNode);
        for (TQvCardMemo* m : moved.dlg.CardBox1->Frames())
            if (m->Tag < 0) m->SetLeft(m->Left() + 40);
    }
    ASSERT_NE(child.SumCardInfoList, nullptr);
    EXPECT_EQ(child.SumCardInfoList->Strings(child.SumCardInfoList->Count() - 1).str().substr(0, 8), "Memo|50|");
    EXPECT_EQ(f.folder.SumCardInfoList->Strings(f.folder.SumCardInfoList->Count() - 1),
              AnsiString("Memo|10|300|100|24||x|4096|-16777211|0|0"));
}

TEST(SumCardDlg, DesignShowsTheFirstRowsBlockOnly) {
    Fixture f({"担当者", "商品コード"});  // in the sample each person serves one customer but sells several products
    Shown s(f);
    const size_t full = DetailColumns(s.dlg).size();
    int hooked = 0;
    TSumCardDlg::DesignHook = [&](TSumCardDlg&, bool on) { hooked += on ? 1 : 10; };
    // A card with several customers, so that the one-row card differs.
    while (DetailColumns(s.dlg).size() < 2 && s.dlg.CurrentRow + 1 < s.dlg.GetPrCardCount()) s.dlg.NextExecute(nullptr);
    const size_t blocks = DetailColumns(s.dlg).size();
    ASSERT_GE(blocks, 2u) << full;
    s.dlg.OpeDesignExecute();
    EXPECT_TRUE(s.dlg.Designing());
    EXPECT_EQ(DetailColumns(s.dlg).size(), 1u);
    s.dlg.OpeDesignExecute();
    EXPECT_FALSE(s.dlg.Designing());
    EXPECT_EQ(DetailColumns(s.dlg).size(), blocks);
    EXPECT_EQ(hooked, 11);
    TSumCardDlg::DesignHook = nullptr;
}

TEST(SumCardDlg, PrintingGoesThroughThePreviewAndLogsOrIsRefused) {
    Fixture f({"担当者", "得意先コード"});
    BoxCapture boxes;
    std::vector<std::string> log;
    FolderHooks().OperationLog = [&](const AnsiString& cat, const AnsiString& table, const AnsiString& op,
                                     const AnsiString& text) {
        log.push_back(cat.str() + "|" + table.str() + "|" + op.str() + "|" + text.str());
    };
    Shown s(f);
    s.dlg.NextExecute(nullptr);
    std::vector<std::string> printed;
    TSumCardDlg::PrintHook = [&](TSumCardDlg& w, bool interactive, AnsiString& settings) {
        EXPECT_FALSE(interactive);
        w.RewindPrCard();
        do printed.push_back(Values(w, ColumnOf(f, "担当者"))[0]);
        while (w.MovePrCard(1) == 1);
        settings = "1,2,3";
        w.CardOnPrint();
        return true;
    };
    s.dlg.OpePrintExecute(&s.dlg);
    EXPECT_EQ(static_cast<int>(printed.size()), s.dlg.GetPrCardCount() - 1);  // from the current card on
    EXPECT_EQ(s.dlg.CurrentRow, 1);  // back at the card printing started from
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, log[0].find("|フォルダー")), "ログ|売上|集計カード印刷");
    FolderHooks().CheckAccess = [](CRuleFolder*, int mode) { return mode != 1024; };
    s.dlg.OpePrintExecute(&s.dlg);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"アクセス権なし|外部出力のアクセス権がありません。"});
    EXPECT_EQ(log.size(), 1u);
    FolderHooks() = TFolderHooks();
    TSumCardDlg::PrintHook = nullptr;
}

TEST(SumCardDlg, ExchCardMemoTextReplacesOnlyOwnMemoLines) {
    Folder parent;
    Folder child(&parent);
    parent.SumCardInfoList = std::make_unique<TStringList>();
    parent.SumCardInfoList->Add("Form|0|0|10|10|||0|0|0|0");
    parent.SumCardInfoList->Add("Memo|1|2|3|4||old|0|0|0|0");
    EXPECT_FALSE(TSumCardDlg::ExchCardMemoText(&child, 1, "new"));  // inherited lists are not searched
    EXPECT_FALSE(TSumCardDlg::ExchCardMemoText(&parent, 0, "new"));
    EXPECT_FALSE(TSumCardDlg::ExchCardMemoText(&parent, 2, "new"));
    EXPECT_TRUE(TSumCardDlg::ExchCardMemoText(&parent, 1, "a|b"));
    EXPECT_EQ((*parent.SumCardInfoList)[1], AnsiString("Memo|1|2|3|4||a%bb|0|0|0|0"));
}

TEST(SumCardDlg, DetailColumnsDialogWritesTheSourceColumnsBackOnOk) {
    Fixture f({"担当者", "得意先コード"});
    Shown s(f);
    TQvStrGrid* grid = s.dlg.FirstDetailGrid();
    ASSERT_NE(grid, nullptr);
    const int columns = grid->ColCount();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<TDetailCapDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->Caption(), AnsiString("明細表カラム設定"));
        d->CheckListBox1->SetChecked(0, false);  // hide 伝票番号
        d->SetModalResult(mrOk);
    });
    s.dlg.OpeEditCapExecute();
    EXPECT_TRUE(seen);
    ASSERT_NE(s.dlg.FirstDetailGrid(), nullptr);
    EXPECT_EQ(s.dlg.FirstDetailGrid()->ColCount(), columns - 1);
    // Without a summary there is no detail grid and no dialog.
    TSumCardDlg bare;
    bare.SetItems(&f.node, &f.grid, f.sum.GetGridCaps(), f.sum.GetGridData());
    bare.show();
    EXPECT_EQ(bare.FirstDetailGrid(), nullptr);
    bare.OpeEditCapExecute();
    bare.Close();
}

TEST(SumCardDlg, DetailGridsStayBelowTheirBlocksWhenTheLayoutIsReadBack) {
    Fixture f({"担当者", "得意先コード"});
    {
        Shown first(f);  // no layout yet: the detail grid goes below its block, and that place is written
    }
    ASSERT_NE(f.folder.SumCardInfoList, nullptr);
    ASSERT_GT(f.folder.SumCardInfoList->Count(), 1);
    EXPECT_TRUE(IsKind((*f.folder.SumCardInfoList)[1], "StrGrid"));
    Shown again(f);
    const int customerCol = ColumnOf(f, "得意先コード");
    std::vector<TQvCardMemo*> keys;
    for (int i = 0; i < again.dlg.CardBox1->Columns.Count(); ++i)
        if (again.dlg.CardBox1->Columns.GetItem(i)->Memo()->Tag == customerCol &&
            !again.dlg.CardBox1->Columns.GetItem(i)->Memo()->GetGrid())
            keys.push_back(again.dlg.CardBox1->Columns.GetItem(i)->Memo());
    const std::vector<TQvCardColumn*> details = DetailColumns(again.dlg);
    ASSERT_EQ(details.size(), keys.size());
    ASSERT_FALSE(details.empty());
    for (size_t b = 0; b < details.size(); ++b)
        EXPECT_GE(details[b]->Memo()->Top(), keys[b]->Top() + keys[b]->Height()) << b;
}

namespace {
// A folder node whose button scripts are noted; each script asks the card to save ("a", ignored by the
// summary card) and then to close ("d").
struct ScriptNode : Node {
    using Node::Node;
    std::vector<std::string> scripts;
    std::vector<int> rows;
    bool DoCommand_b(RfCmdStage, const AnsiString& script, CCapInfoList*, CStringsList*, int index,
                     TCardDlg* card) override {
        scripts.push_back(script.str());
        rows.push_back(index);
        card->CardFunc(1);
        card->CardFunc(4);
        return true;
    }
};
}  // namespace

TEST(SumCardDlg, AButtonRunsItsScriptForTheSummaryRowAndItsCloseCommand) {
    Fixture f({"担当者", "得意先コード"});
    f.folder.SumCardInfoList = std::make_unique<TStringList>();
    TStringList& layout = *f.folder.SumCardInfoList;
    layout.Add(FormLine(600, 700));
    layout.Add(AnsiString());
    layout.Add(CardBoxLine(clBtnFace));
    layout.Add("Memo|400|10|100|24||押す%nmsg('x')|4160|-16777211|0|0");  // a button
    ScriptNode node(&f.folder);
    Shown s(f, &node);
    TQvCardMemo* button = nullptr;
    for (TQvCardMemo* m : s.dlg.CardBox1->Frames())
        if (m->Tag == -4) button = m;
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->GetShowMode(), cmButton);
    ASSERT_TRUE(s.dlg.isVisible());
    // Clicked as the user clicks it: the closing clears the frames, this button among them, once the
    // click is over.
    ASSERT_NE(button->Button, nullptr);
    QTest::mouseClick(button->Button, Qt::LeftButton);
    ASSERT_EQ(node.scripts.size(), 1u);
    EXPECT_EQ(node.scripts[0].substr(0, 8), "msg('x')");
    ASSERT_EQ(node.rows.size(), 1u);
    EXPECT_GE(node.rows[0], 0);
    EXPECT_LT(node.rows[0], f.sum.GetGridData()->Count());
    EXPECT_TRUE(Eventually([&] { return !s.dlg.isVisible(); }));  // "d" closed the card
    EXPECT_FALSE(s.dlg.ScriptRunning);
    EXPECT_TRUE(s.dlg.PendingCommands.IsEmpty());
}

TEST(SumCardDlg, ItsMenuOffersNoFileNamesCalendarOrReferenceCardsAndTheBarNoShowAllBox) {
    Fixture f({"担当者"});
    Shown s(f);
    s.dlg.resize(640, 480);
    ShowAndWait(&s.dlg);
    QStringList shown;
    auto* timer = new QTimer(&s.dlg);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&shown, timer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        timer->stop();
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator()) shown << a->text();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer->start();
    // A right click on the card's empty lower right.
    QWidget* content = s.dlg.CardBox1->Content();
    const QPoint at = content->mapTo(&s.dlg, QPoint(content->width() - 12, content->height() - 12));
    QTest::mouseClick(s.dlg.windowHandle(), Qt::RightButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty() && !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(shown.contains(ToQString(AnsiString("明細表カラム設定"))));
    EXPECT_TRUE(shown.contains(ToQString(AnsiString("文字枠の追加(&A)"))));
    for (const char* hidden : {"ファイル名の追加(&F)", "カレンダー表示(&K)", "参照用カード(&N)"})
        EXPECT_FALSE(shown.contains(ToQString(AnsiString(hidden)))) << hidden;
    EXPECT_FALSE(s.dlg.CheckBox1->isVisible());
}

TEST(SumCardDlg, AValueBrokenOverLinesByWordWrapShowsAllItsLines) {
    Fixture f({"担当者"});
    const int staffCol = ColumnOf(f, "担当者");
    ASSERT_GE(staffCol, 0);
    auto* cap = static_cast<CCapInfo*>(f.grid.Objects(staffCol, 0));
    cap->CardWidth = 30;  // room for a family name, not for the whole name: it goes over two lines
    cap->CardWordWrap = true;
    Shown s(f);
    ShowAndWait(&s.dlg);
    TQvCardMemo* value = nullptr;
    for (int i = 0; i < s.dlg.CardBox1->Columns.Count(); ++i)
        if (s.dlg.CardBox1->Columns.GetItem(i)->Memo()->Tag == staffCol) value = s.dlg.CardBox1->Columns.GetItem(i)->Memo();
    ASSERT_NE(value, nullptr);
    ASSERT_GT(value->GetText().Pos(" "), 0) << value->GetText().c_str();
    QApplication::processEvents();
    // The box on the card holds both lines whole, and text shows in each.
    const int line = QFontMetrics(value->Font().ToQFont()).height();
    EXPECT_GE(value->Height(), 2 * line);
    const QImage look = Picture(s.dlg.CardBox1->Content()).copy(QRect(value->Left(), value->Top(), value->Width(), value->Height()));
    EXPECT_GT(CountPixels(look, QRect(0, 0, look.width(), line), IsDark), 0);
    EXPECT_GT(CountPixels(look, QRect(0, line, look.width(), line), IsDark), 0) << "the second line shows";
}

TEST(SumCardDlg, AViewpointAddedInFrontOfPlacedColumnsHidesNoValue) {
    Fixture f({"担当者"});
    // As a card of 金額 alone left them: 金額 at the top left, the detail grid just below it; then the
    // viewpoint 担当者 was added in front, not placed yet.
    const int totalCol = ColumnOf(f, "金額"), staffCol = ColumnOf(f, "担当者");
    ASSERT_GE(totalCol, 0);
    ASSERT_GE(staffCol, 0);
    auto* total = static_cast<CCapInfo*>(f.grid.Objects(totalCol, 0));
    auto* staff = static_cast<CCapInfo*>(f.grid.Objects(staffCol, 0));
    total->CardLeft = 10;
    total->CardTop = 10;
    ASSERT_LT(staff->CardTop, 0);
    f.folder.SumCardInfoList = std::make_unique<TStringList>();
    f.folder.SumCardInfoList->Add(FormLine(640, 488));
    f.folder.SumCardInfoList->Add("StrGrid|0|35|400|120|||0|-16777211|16772075|-16777201");
    {
        Shown s(f);
        ShowAndWait(&s.dlg);
        // Every column of the card, values and the detail grid, lies clear of every other.
        std::vector<QRect> boxes;
        for (int i = 0; i < s.dlg.CardBox1->Columns.Count(); ++i) {
            TQvCardColumn* c = s.dlg.CardBox1->Columns.GetItem(i);
            QRect r = c->Memo()->geometry();
            if (c->Label()) r = r.united(c->Label()->geometry());
            boxes.push_back(r);
        }
        ASSERT_EQ(boxes.size(), 3u);
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(boxes[a].intersects(boxes[b])) << a << " and " << b;
        EXPECT_EQ(Values(s.dlg, totalCol).size(), 1u);
    }
    // The places the card keeps: 金額 where it was, 担当者 and the grid below it.
    EXPECT_EQ(total->CardTop, 10);
    EXPECT_GE(staff->CardTop, 10 + 18);
    ASSERT_GT(f.folder.SumCardInfoList->Count(), 1);
    TCardLayoutLine grid;
    ASSERT_TRUE(ReadCardLayoutLine((*f.folder.SumCardInfoList)[1], grid));
    EXPECT_GT(grid.Number(2, 0), staff->CardTop);
}
