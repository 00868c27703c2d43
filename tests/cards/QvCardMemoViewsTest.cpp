// The chart and result view modes of the card text frame: a chart painted into the frame and shown itself
// while focused; the result view made by the installed factory in the kind of the mode, bound again when
// it is made, changes kind or the text changes, and the text shown while no factory is installed; the
// self-sizing height of TWinCanvas.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "cards/CardResultFrame.h"
#include "cards/QvCardMemo.h"
#include "cards/WinCanvas.h"
#include "charts/QvChart.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/PaintBox.h"

namespace {

// A result view standing in for the program's: a plain widget that remembers its kind and looks.
class FakeResultView : public QWidget, public ICardResultFrame {
public:
    explicit FakeResultView(QWidget* parent) : QWidget(parent) {}
    QWidget* Widget() override { return this; }
    int Kind() const override { return kind; }
    void SetKind(int k) override { kind = k; }
    void SetLooks(const TFont& font, TColor c) override {
        fontName = font.Name();
        color = c;
    }
    void SetOnSettings(std::function<void()>) override {}
    int kind = 0;
    AnsiString fontName;
    TColor color = clNone;
};

}  // namespace

TEST(QvCardMemoViews, AChartIsPaintedInTheFrameAndShownItselfWhileFocused) {
    QWidget parent;
    parent.resize(400, 300);
    auto* m = new TQvCardMemo;
    m->SetParent(&parent);
    m->SetBounds(20, 20, 300, 200);
    m->SetShowMode(cmChart);
    TQvChart* chart = m->GetChart();
    ASSERT_NE(chart, nullptr);
    auto* s = chart->AddSeries(std::make_unique<TChartSeries>(skBar));
    s->SeriesColor = 0x0000FF;
    for (double v : {3.0, 5.0, 4.0}) s->Add(v, "点");
    chart->CalcAxisRanges();
    ASSERT_NE(m->PaintBox, nullptr);
    EXPECT_EQ(chart->geometry(), QRect(20, 20, 300, 200));
    parent.show();
    QTest::qWait(20);
    EXPECT_TRUE(m->PaintBox->Visible());
    EXPECT_FALSE(chart->isVisible());
    // The bars are seen where the frame stands, drawn on the paint box.
    const QImage shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TChartRect& bar = chart->PointBoxes[0][1];
    EXPECT_EQ(shot.pixelColor(20 + (bar.Left + bar.Right) / 2, 20 + (bar.Top + bar.Bottom) / 2), QColor(0xFF, 0, 0));
    // Focused, the chart itself shows; leaving it shows the painting again.
    m->SetFocus();
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(m->PaintBox->Visible());
    m->DoExit();
    EXPECT_TRUE(m->PaintBox->Visible());
    EXPECT_FALSE(chart->isVisible());
    // Another mode drops the chart.
    m->SetShowMode(cmText);
    EXPECT_EQ(m->GetChart(), nullptr);
}

TEST(QvCardMemoViews, ResultViewModesUseTheInstalledFactoryOrShowTheText) {
    QWidget parent;
    parent.resize(400, 300);
    auto* m = new TQvCardMemo;
    m->SetText("売上集計");
    m->SetParent(&parent);
    m->SetBounds(10, 10, 200, 100);
    // Without a factory the text is drawn.
    m->SetShowMode(cmSumFrame);
    EXPECT_EQ(m->ResultFrame, nullptr);
    ASSERT_NE(m->PaintBox, nullptr);
    parent.show();
    QTest::qWait(20);
    const QImage shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(CountPixels(shot, QRect(10, 10, 200, 100), [](const QColor& c) { return qGray(c.rgb()) < 80; }), 5);

    std::vector<int> bound;
    SetCardResultFrameFactory([](QWidget* p) { return new FakeResultView(p); });
    SetCardResultFrameBinder([&](TQvCardMemo& f) { bound.push_back(static_cast<FakeResultView*>(f.ResultFrame)->kind); });
    m->SetShowMode(cmSumFrame);
    ASSERT_NE(m->ResultFrame, nullptr);
    auto* view = static_cast<FakeResultView*>(m->ResultFrame);
    EXPECT_EQ(m->PaintBox, nullptr);
    EXPECT_EQ(view->kind, 1);
    EXPECT_EQ(view->geometry(), QRect(10, 10, 200, 100));
    EXPECT_EQ(view->parentWidget(), &parent);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->color, m->Color());
    EXPECT_EQ(bound, std::vector<int>{1});
    m->SetShowMode(cmSumFrame);  // the same kind in the same place: not bound again
    EXPECT_EQ(bound.size(), 1u);
    m->SetShowMode(cmGraphFrame);
    EXPECT_EQ(m->ResultFrame, view) << "the view is kept and changes its kind";
    EXPECT_EQ(view->kind, 3);
    m->SetShowMode(cmExpandFrame);
    EXPECT_EQ(view->kind, 2);
    m->SetText("別の集計");
    EXPECT_EQ(bound, (std::vector<int>{1, 3, 2, 2}));
    m->SetBounds(30, 40, 120, 80);
    EXPECT_EQ(view->geometry(), QRect(30, 40, 120, 80));
    QPointer<QWidget> watch(view);
    m->SetShowMode(cmText);
    EXPECT_EQ(m->ResultFrame, nullptr);
    EXPECT_TRUE(watch.isNull());
    SetCardResultFrameFactory(nullptr);
    SetCardResultFrameBinder(nullptr);
}

TEST(QvCardMemoViews, AMemoTakesItsLinesOfTheLetterHeightAndHalfALine) {
    QWidget parent;
    auto* m = new TQvCardMemo;
    m->SetParent(&parent);
    TWinCanvas canvas(m);
    EXPECT_EQ(canvas.Window(), m);
    TCanvas measure;
    measure.Font().Assign(m->Font());
    const int h = measure.TextHeight("A");
    ASSERT_GT(h, 0);
    for (auto [text, lines] : std::vector<std::pair<const char*, int>>{{"", 1}, {"一行", 1}, {"一\r\n二\r\n三", 3}}) {
        m->SetText(text);
        EXPECT_EQ(canvas.CalcMemoHeight(*m), h * lines + 2 * h / 4) << text;
    }
    TFont big;
    big.SetSize(20);
    m->AssignFont(big);
    EXPECT_GT(canvas.CalcMemoHeight(*m), h * 3 + 2 * h / 4);
}
