// The result views of card text frames: with the program's factory installed, modes 10 to 12 show a result
// frame of the summary, expandable summary or chart kind at the frame's place; uninstalled, the text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/frame/CardResultView.h"
#include "app/frame/GridChartFrame.h"
#include "cards/CardResultFrame.h"
#include "cards/QvCardMemo.h"
#include "cards/QvcmEditDlg.h"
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
