// The extended grid's cell drawing checked on its picture: style escapes, marked rows, spans, stripes,
// vertical headings and Japanese glyphs.
#include <gtest/gtest.h>

#include <QScreen>

#include <cstdlib>
#include <memory>

#include "tests/QtTestSupport.h"
#include "views/StringGridEx.h"

namespace {

const AnsiString kStringGridExDrawEsc(char(27));

struct Drawn : testing::Test {
    void SetUp() override {
        grid = std::make_unique<TStringGridEx>();
        grid->setFrameShape(QFrame::NoFrame);
        grid->SetColCount(6);
        grid->SetRowCount(8);
        grid->SetDefaultColWidth(90);
        grid->SetDefaultRowHeight(24);
        grid->Font().SetSize(11);
        for (int c = 0; c < grid->GridColumns()->Count(); ++c) grid->GridColumns()->Items(c)->Font().SetSize(11);
        grid->resize(560, 230);
        ShowAndWait(grid.get());
    }
    QRect CellArea(int c, int r) const {
        TRect rc = grid->CellRect(c, r);
        return QRect(rc.Left, rc.Top, rc.Width(), rc.Height());
    }
    QImage Shot() { return Picture(grid->viewport()); }
    std::unique_ptr<TStringGridEx> grid;
};

}  // namespace

TEST_F(Drawn, FontColourEscapeColoursTheTextUnlessTheRowIsMarked) {
    grid->SetCells(1, 1, kStringGridExDrawEsc + "!C10000FF!abc");
    grid->SetCells(1, 2, kStringGridExDrawEsc + "#C10000FF#abc");  // any delimiter
    QImage img = Shot();
    EXPECT_GT(CountPixels(img, CellArea(1, 1), IsReddish), 10);
    EXPECT_GT(CountPixels(img, CellArea(1, 2), IsReddish), 10);
    // A marked row keeps the selection colours.
    grid->SetOptions(grid->Options() << goRowSelect);
    grid->SetSelection(TGridRect{1, 1, 5, 1});
    img = Shot();
    EXPECT_EQ(CountPixels(img, CellArea(1, 1), IsReddish), 0);
    EXPECT_EQ(PixelAt(img, CellArea(2, 1).left() + 2, CellArea(2, 1).top() + 2), ColorToRGB(clHighlight));
}

TEST_F(Drawn, BackgroundAndStyleEscapes) {
    grid->SetCells(1, 1, kStringGridExDrawEsc + "!C2FF0000!" + kStringGridExDrawEsc + "!C303!xyz");  // blue background, bold italic
    grid->SetCells(2, 1, "xyz");
    grid->SetCells(3, 1, kStringGridExDrawEsc + "!C3zz!xyz");  // not hexadecimal: nothing changes
    grid->SetCells(4, 1, kStringGridExDrawEsc + "!C1FF");      // unclosed: drawn whole
    QImage img = Shot();
    QRect c1 = CellArea(1, 1);
    EXPECT_EQ(PixelAt(img, c1.left() + 1, c1.bottom() - 1), clBlue);
    auto inked = [&](int col) { return CountPixels(img, CellArea(col, 1), IsDark); };
    EXPECT_GT(inked(1), inked(2));  // bold draws heavier strokes
    EXPECT_EQ(inked(3), inked(2));  // the same plain text as the next cell
    EXPECT_EQ(PixelAt(img, CellArea(3, 1).left() + 1, CellArea(3, 1).top() + 1), ColorToRGB(clWindow));
    EXPECT_GT(CountPixels(img, CellArea(4, 1), IsDark), 10);
    // The style does not carry over into the next cell drawn (the cell after the bold one is plain).
    grid->SetCells(1, 2, "xyz");
    grid->SetCells(1, 1, kStringGridExDrawEsc + "!C303!xyz");
    img = Shot();
    EXPECT_EQ(CountPixels(img, CellArea(1, 2), IsDark), CountPixels(img, CellArea(2, 1), IsDark));
}

TEST_F(Drawn, CoveredCellDrawsTheWholeBlockWithTheOwnersText) {
    grid->SetCells(2, 3, kStringGridExDrawEsc + "!C200FFFF!OWNER");  // yellow block
    grid->SetCells(3, 4, "hidden");
    grid->SetColSpan(2, 3, 3);
    grid->SetRowSpan(2, 3, 2);
    grid->SetSpanFlag(true);
    EXPECT_EQ(grid->GetColSpan(3, 4), -1);
    QImage img = Shot();
    QRect block = CellArea(2, 3).united(CellArea(4, 4));
    // Every cell of the block, the grid lines between them included, is the owner's background.
    for (QPoint p : {block.topLeft() + QPoint(1, 1), CellArea(4, 4).center(), QPoint(CellArea(3, 3).left() - 1, block.top() + 2),
                     QPoint(CellArea(3, 4).center().x(), CellArea(3, 4).top() - 1)})
        EXPECT_EQ(PixelAt(img, p.x(), p.y()), clYellow) << p.x() << "," << p.y();
    // Only the owner's text shows: one word, near the top left of the block.
    QRect lower = CellArea(3, 4).adjusted(0, 4, 0, 0);
    EXPECT_EQ(CountPixels(img, lower, IsDark), 0);
    EXPECT_GT(CountPixels(img, CellArea(2, 3), IsDark), 10);
}

TEST_F(Drawn, StripesAndColumnColours) {
    grid->GridColumns()->Items(1)->SetColor(clLime);
    QImage img = Shot();
    EXPECT_EQ(PixelAt(img, CellArea(1, 1).left() + 2, CellArea(1, 1).top() + 2), clLime);
    grid->SetStripeColor(clSilver);
    grid->SetGridStyle(gsStriped);
    img = Shot();
    for (int r = 1; r <= 4; ++r) {
        QRect a = CellArea(1, r);
        EXPECT_EQ(PixelAt(img, a.left() + 2, a.top() + 2), r % 2 == 0 ? clSilver : ColorToRGB(clWindow)) << r;
    }
}

// The grid's colour reaches the data cells of columns without a colour of their own, also when it changes
// after the columns were made.
TEST_F(Drawn, TheGridsColourPaintsTheCellsOfColumnsWithoutOwnColour) {
    grid->GridColumns()->Items(2)->SetColor(clLime);
    grid->SetColor(clYellow);
    const QImage img = Shot();
    EXPECT_EQ(PixelAt(img, CellArea(1, 3).left() + 2, CellArea(1, 3).top() + 2), ColorToRGB(clYellow));
    EXPECT_EQ(PixelAt(img, CellArea(2, 3).left() + 2, CellArea(2, 3).top() + 2), clLime);
}

// A number too wide for its cell shows as "#" marks (two different numbers alike); a text column's digits
// and a row number are cut like text, so two different values never look alike.
TEST_F(Drawn, OnlyAFigureColumnTurnsAWideNumberIntoMarks) {
    grid->SetColWidths(0, 24);
    for (int c : {1, 2}) grid->SetColWidths(c, 30);
    // One line each, as the result grid's columns are.
    for (int c : {0, 1, 2}) grid->GridColumns()->Items(c)->MultiLine = false;
    grid->GridColumns()->Items(2)->TextOnly = true;
    const struct {
        int col, row;
        const char* text;
    } cells[] = {{1, 3, "1234567890"}, {1, 4, "9876543210"}, {2, 3, "1234567890"}, {2, 4, "9876543210"},
                 {0, 3, "1234"},       {0, 4, "5678"}};
    for (const auto& c : cells) grid->SetCells(c.col, c.row, c.text);
    const QImage img = Shot();
    const auto same = [&](int col) { return img.copy(CellArea(col, 3)) == img.copy(CellArea(col, 4)); };
    EXPECT_TRUE(same(1)) << "a figure column shows marks";
    EXPECT_FALSE(same(2)) << "a text column shows its digits";
    EXPECT_FALSE(same(0)) << "a row number shows its digits";
}

TEST_F(Drawn, NarrowVerticalHeadingIsWrittenDownwards) {
    TGridColumn* col = grid->GridColumns()->Items(2);
    col->SetTateWrite(true);
    grid->SetColWidths(2, 28);
    grid->SetCells(2, 0, "縦書見出");
    grid->SetCells(3, 0, "横書き");
    grid->AdjustRowHeight(0);
    EXPECT_GT(grid->RowHeights(0), 2 * grid->DefaultRowHeight());
    QImage img = Shot();
    QRect ink;
    QRect cell = CellArea(2, 0);
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left() + 2; x <= cell.right() - 2; ++x)
            if (IsDark(img.pixelColor(x, y))) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_LE(ink.width(), cell.width());
}

TEST_F(Drawn, JapaneseGlyphsShowInTheGrid) {
    grid->SetCells(1, 0, "氏名");
    grid->SetCells(1, 1, "山田太郎");
    grid->SetCells(2, 1, "ｶﾀｶﾅ");
    grid->SetCells(3, 1, kStringGridExDrawEsc + "!C10000FF!重要");
    QImage img = Shot();
    // Each glyph stands apart: many separate strokes, not one empty box per character.
    EXPECT_GT(CountPixels(img, CellArea(1, 1), IsDark), 60);
    EXPECT_GT(CountPixels(img, CellArea(3, 1), IsReddish), 20);
    QFontMetrics fm(grid->GridColumns()->Items(1)->Font().ToQFont());
    for (QChar ch : QString::fromUtf16(u"氏名山田太郎ｶﾀｶﾅ重要")) EXPECT_TRUE(fm.inFont(ch)) << ch.unicode();
    // With TALVENOR_SHOT_DIR set, the window's picture is kept there as grid-ja.png for a person to look at.
    if (const char* dir = std::getenv("TALVENOR_SHOT_DIR")) {
        grid->Repaint();
        QTest::qWait(200);  // the display server shows what was painted
        QScreen* screen = grid->screen();
        QPixmap shot = screen->grabWindow(grid->winId());
        ASSERT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/grid-ja.png")));
    }
}
