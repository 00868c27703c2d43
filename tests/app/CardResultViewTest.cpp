// The result views of card text frames: with the program's factory installed, modes 10 to 12 show a result
// frame of the summary, expandable summary or chart kind at the frame's place; uninstalled, the text.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/frame/CardResultView.h"
#include "app/frame/GridChartFrame.h"
#include "cards/CardResultFrame.h"
#include "cards/QvCardMemo.h"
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
