// The layout lines the summary and chart cards keep, through the card window's codec: a text frame and a
// grid read from their lines and written back unchanged, the font field empty for the window's font,
// positions in content coordinates of a scrolled card, and lines too short or of another kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>

#include "cards/CardDlg.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGrid.h"
#include "charts/FontStr.h"

TEST(CardLayoutLines, FramesAndGridsReadAndWriteBackTheirLines) {
    TForm window;
    QWidget parent;
    TFont mincho;
    mincho.SetName("ＭＳ 明朝");
    mincho.SetSize(14);
    const AnsiString font = StrFromFont(mincho);
    const AnsiString lines[] = {
        "Memo|10|40|120|24||a%r%nb|4097|-16777211|0|0",  // border, round rectangle body, CR LF as frames keep it
        "Memo|0|0|80|30|" + font + "|x|13827|255|5|6|2",  // balloon, ellipse, centred, markup kept, item state
    };
    for (const AnsiString& line : lines) {
        std::unique_ptr<QWidget> made(TCardDlg::ControlFromStr(&parent, line));
        ASSERT_NE(dynamic_cast<TQvCardMemo*>(made.get()), nullptr) << line.str();
        EXPECT_EQ(TCardDlg::StrFromControl(&window, made.get()).str(), line.str());
    }
    // A frame on a scrolled card keeps its place in the card's content.
    TScrollBox box;
    box.resize(200, 100);
    std::unique_ptr<QWidget> scrolled(TCardDlg::ControlFromStr(box.Content(), "Memo|10|400|120|24||a|4096|-16777211|0|0"));
    ASSERT_NE(scrolled, nullptr);
    scrolled->show();
    box.show();
    QApplication::processEvents();
    box.UpdateRange();
    box.SetVertPosition(100);
    ASSERT_EQ(box.VertPosition(), 100);
    EXPECT_EQ(scrolled->y(), 300);
    EXPECT_EQ(TCardDlg::StrFromControl(&window, scrolled.get()).str().substr(0, 12), "Memo|10|400|");
    // A grid's bounds, colours, font and hidden heading row.
    const AnsiString gridLine = "StrGrid|4|8|300|120|" + font + "||65536|255|65280|16711680";
    std::unique_ptr<QWidget> grid(TCardDlg::ControlFromStr(&parent, gridLine));
    auto* card = dynamic_cast<TQvStrGrid*>(grid.get());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->GetHideCapRow());
    EXPECT_EQ(TCardDlg::StrFromControl(&window, card), gridLine);
    // Too short, or another kind where a frame is wanted.
    EXPECT_EQ(TCardDlg::ControlFromStr(&parent, "Memo|1|2|3"), nullptr);
    EXPECT_EQ(TCardDlg::ControlFromStr(&parent, "StrGrid|1|2"), nullptr);
    std::unique_ptr<QWidget> label(TCardDlg::ControlFromStr(&parent, "Label|1|2|3|4||x|0|0|0|0"));
    EXPECT_EQ(dynamic_cast<TQvCardMemo*>(label.get()), nullptr);
}
