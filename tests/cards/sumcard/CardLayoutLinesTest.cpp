// The layout lines of the card windows: a text frame and a grid read from their lines and written back
// unchanged, the font field empty for the window's font, and lines too short to make anything.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "cards/QvCardMemo.h"
#include "cards/QvStrGrid.h"
#include "cards/sumcard/CardLayoutLines.h"
#include "charts/FontStr.h"

using namespace CardLines;

TEST(CardLayoutLines, FramesAndGridsReadAndWriteBackTheirLines) {
    QWidget parent;
    TFont window;
    TFont mincho;
    mincho.SetName("ＭＳ 明朝");
    mincho.SetSize(14);
    const AnsiString font = StrFromFont(mincho);
    const AnsiString lines[] = {
        "Memo|10|40|120|24||a%r%nb|4097|-16777211|0|0",  // border, round rectangle body, CR LF as frames keep it
        "Memo|0|0|80|30|" + font + "|x|13827|255|5|6|2",                // balloon, ellipse, centred, markup kept
    };
    for (const AnsiString& line : lines) {
        std::unique_ptr<TQvCardMemo> memo(MemoFromLine(&parent, line));
        ASSERT_NE(memo, nullptr) << line.str();
        EXPECT_EQ(LineFromMemo(memo.get(), 0, 0, window).str(), line.str());
    }
    std::unique_ptr<TQvCardMemo> scrolled(MemoFromLine(&parent, lines[0]));
    EXPECT_EQ(LineFromMemo(scrolled.get(), 0, 100, window).str().substr(0, 12), "Memo|10|140|");
    TQvStrGrid grid(&parent);
    int left, top, width, height;
    const AnsiString gridLine = "StrGrid|4|8|300|120|" + font + "||65536|255|65280|16711680";
    ASSERT_TRUE(ReadGridLine(gridLine, left, top, width, height, &grid));
    EXPECT_TRUE(grid.GetHideCapRow());
    EXPECT_EQ(LineFromGrid(&grid, left, top, width, height, window), gridLine);
    EXPECT_EQ(MemoFromLine(&parent, "Memo|1|2|3"), nullptr);
    EXPECT_EQ(MemoFromLine(&parent, "Label|1|2|3|4||x|0|0|0|0"), nullptr);
    EXPECT_FALSE(ReadGridLine("StrGrid|1|2", left, top, width, height, &grid));
}
