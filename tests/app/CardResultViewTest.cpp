// The result views of card text frames: with the program's factory installed, modes 10 to 12 show a result
// frame of the summary, expandable summary or chart kind at the frame's place; uninstalled, the text. On a
// card of the real main window the view shows the result of the folder its frame's text names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/CardResultView.h"
#include "app/frame/GridChartFrame.h"
#include "cards/CardDlg.h"
#include "cards/CardResultFrame.h"
#include "cards/QvCardMemo.h"
#include "cards/QvcmEditDlg.h"
#include "folders/runtime/DbFolder.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Image.h"
#include "vcl/Menus.h"

TEST(CardResultView, ModesTenToTwelveShowAResultFrameOfTheirKind) {
    InstallCardResultViews(true);
    QWidget card;
    auto* m = new TQvCardMemo;
    m->SetParent(&card);
    m->SetBounds(8, 8, 300, 200);
    const std::pair<TCMShowMode, TGcfType> modes[] = {
        {cmSumFrame, gcfSummary}, {cmExpandFrame, gcfTotal}, {cmGraphFrame, gcfChart}};
    for (auto [mode, type] : modes) {
        m->SetShowMode(mode);
        ASSERT_NE(m->ResultFrame, nullptr);
        auto* frame = dynamic_cast<TGridChartFrame*>(m->ResultFrame->Widget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetType(), type);
        EXPECT_EQ(frame->parentWidget(), &card);
        EXPECT_EQ(frame->geometry(), QRect(8, 8, 300, 200));
        EXPECT_FALSE(frame->DragMI2->Visible());
    }
    InstallCardResultViews(false);
    m->SetShowMode(cmText);
    m->SetShowMode(cmSumFrame);
    EXPECT_EQ(m->ResultFrame, nullptr);
    EXPECT_NE(m->PaintBox, nullptr);
}

// The view's "設定" opens the text frame's settings dialog, not the view's own looks dialog.
TEST(CardResultView, ItsSettingsCommandOpensTheFramesSettingsDialog) {
    InstallCardResultViews(true);
    QWidget card;
    auto* m = new TQvCardMemo;
    m->SetParent(&card);
    m->SetBounds(8, 8, 300, 200);
    m->SetShowMode(cmSumFrame);
    ASSERT_NE(m->ResultFrame, nullptr);
    auto* frame = dynamic_cast<TGridChartFrame*>(m->ResultFrame->Widget());
    ASSERT_NE(frame, nullptr);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvcmEditDlg*>(w); d && d->isVisible()) {
                opened = true;
                d->CancelBtn->Click();
                return;
            }
        // Whatever else opened is closed so the test does not hang.
        if (QWidget* active = QApplication::activeModalWidget()) active->close();
    });
    frame->SetupMI2->OnClick(frame->SetupMI2);
    EXPECT_TRUE(opened);
    InstallCardResultViews(false);
}

// A card's result view is a docking frame: shown on the card and refreshed, it has no title bar, edge handles
// or close button, so a click where the close button stood leaves the view on its frame.
TEST(CardResultView, AViewOnACardShowsNoPanelsAndCannotBeClosedAway) {
    InstallCardResultViews(true);
    QWidget card;
    card.resize(320, 220);
    auto* m = new TQvCardMemo;
    m->SetParent(&card);
    m->SetBounds(8, 8, 300, 200);
    m->SetShowMode(cmSumFrame);
    ASSERT_NE(m->ResultFrame, nullptr);
    auto* frame = dynamic_cast<TGridChartFrame*>(m->ResultFrame->Widget());
    ASSERT_NE(frame, nullptr);
    card.show();
    frame->Update();
    QApplication::processEvents();
    EXPECT_FALSE(frame->TopPanel->isVisible());
    EXPECT_FALSE(frame->BottomPanel->isVisible());
    EXPECT_FALSE(frame->CloseImage->isVisible());
    const QPoint closeAt = frame->CloseImage->mapTo(frame, frame->CloseImage->rect().center());
    QTest::mouseClick(frame->childAt(closeAt) ? frame->childAt(closeAt) : frame, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NE(m->ResultFrame, nullptr);
    EXPECT_EQ(m->ResultFrame ? m->ResultFrame->Widget()->parentWidget() : nullptr, &card);
    InstallCardResultViews(false);
}

namespace {

using CardResultOnTheCard = SampleWindow;

// Clicks the item of the pop-up menu that shows next (polled from the event loop, so that it runs inside
// the menu's own loop).
void WhenMenuShows(const char* item) {
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = poll;
    *poll = [item, weak] {
        auto again = weak.lock();
        if (!again) return;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                for (QAction* a : menu->actions())
                    if (PlainCaption(a) == ToQString(AnsiString(item)) && a->isEnabled()) {
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                        *again = nullptr;
                        return;
                    }
                menu->close();
                ADD_FAILURE() << item << " is not in the pop-up";
                *again = nullptr;
                return;
            }
        QTimer::singleShot(5, [again] {
            if (*again) (*again)();
        });
    };
    QTimer::singleShot(5, [poll] {
        if (*poll) (*poll)();
    });
    // The poll keeps itself alive through the timer's copy until it has clicked.
    QTimer::singleShot(5000, [poll] { *poll = nullptr; });
}

// A right click on the card's content at a point: the press and the pop-up request it makes.
void RightClick(QWidget* widget, const QPoint& at) {
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &request);
}

// The texts of a grid's rows, cell by cell.
std::vector<std::vector<std::string>> GridTexts(TStringGridEx* g) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < g->RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < g->ColCount(); ++c) row.push_back(g->Cells(c, r).str());
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// On a card of 売上 (カード表示 on the tool bar), a text frame added from the card's pop-up (文字枠の追加), given
// the path of 売上 in 文字枠の設定 and the mode 集計表 chosen in its list, shows the folder's summary as the
// main window's 集計 tab shows it.
TEST_F(CardResultOnTheCard, ATextFrameInSummaryModeShowsTheSummaryOfTheFolderItsTextNames) {
    List("売上");
    Tab(1);
    const auto summary = GridTexts(Grid());
    ASSERT_GT(summary.size(), 1u);
    Tab(0);

    bool ran = false;
    std::vector<std::vector<std::string>> shown;
    QTimer driver;
    WhenModalShown<TCardDlg>(driver, [&](TCardDlg* card) {
        ran = true;
        QWidget* content = card->CardBox1->Content();
        const std::vector<TQvCardMemo*> before = card->CardBox1->Frames();
        const QPoint free(content->width() - 340, content->height() - 240);
        WhenMenuShows("文字枠の追加");
        RightClick(content, free);
        QApplication::processEvents();
        TQvCardMemo* added = nullptr;
        for (TQvCardMemo* f : card->CardBox1->Frames())
            if (std::find(before.begin(), before.end(), f) == before.end()) added = f;
        if (!added) {
            ADD_FAILURE() << "no frame was added";
            card->OpeCloseExecute();
            return;
        }
        const AnsiString path = card->Folder->GetFullName();
        QTimer settings;
        WhenModalShown<TQvcmEditDlg>(settings, [&](TQvcmEditDlg* dialog) {
            QTest::mouseClick(dialog->Memo1, Qt::LeftButton);
            dialog->Memo1->setFocus();
            QTest::keyClick(dialog->Memo1, Qt::Key_A, Qt::ControlModifier);
            TypeText(ToQString(path));
            QListWidget* modes = dialog->ListBox4;
            for (int i = 0; i < modes->count(); ++i)
                if (modes->item(i)->text() == ToQString(AnsiString("集計表"))) {
                    modes->scrollToItem(modes->item(i));
                    QTest::mouseClick(modes->viewport(), Qt::LeftButton, {}, modes->visualItemRect(modes->item(i)).center());
                }
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        WhenMenuShows("文字枠の設定");
        RightClick(content, added->geometry().center());
        QApplication::processEvents();
        EXPECT_EQ(added->GetText(), path);
        EXPECT_EQ(added->GetShowMode(), cmSumFrame);
        auto* view = added->ResultFrame ? dynamic_cast<TGridChartFrame*>(added->ResultFrame->Widget()) : nullptr;
        if (view) shown = GridTexts(view->StringGridEx1);
        else ADD_FAILURE() << "no result view";
        card->OpeCloseExecute();
    });
    QTest::mouseClick(w->ToolBar4->widgetForAction(w->OpeCard->QtAction()), Qt::LeftButton);
    for (int i = 0; i < 400 && !ran; ++i) QTest::qWait(5);
    ASSERT_TRUE(ran);
    EXPECT_EQ(shown, summary);
}
