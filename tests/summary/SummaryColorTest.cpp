// Cell colours of a summary: the band a judged number falls in, the escapes it writes, the bands that
// colour nothing, unset numbers, overflow, and the views that colour their own rows.
#include <gtest/gtest.h>

#include "SummaryTestUtil.h"
#include "query/select/RecSelect.h"

using namespace sumtest;

namespace {
AnsiString Escape(AnsiString (*make)(TStringList*), const char* rgb) {
    TStringList args;
    args.Add(rgb);
    return make(&args);
}
AnsiString Bg(const char* rgb) { return Escape(&CRecSelect::QvFuncBgColor, rgb); }
AnsiString Font(const char* rgb) { return Escape(&CRecSelect::QvFuncFontColor, rgb); }

CBorderInfo* Band(double start, TColor bg, TColor font) { return new CBorderInfo{bg != clNone, bg, font, start}; }

// Shops a, b, c with sums -5, 20 and 80; the sum column's bands are given per test.
struct Shops : Fixture {
    CCapInfo *shop, *amount;
    Shops() {
        Source("店");
        Source("金額", 1);
        shop = View("店");
        amount = Agg("金額", kSum, "売上");
        amount->Bands = std::make_unique<CObjList<CBorderInfo>>();
    }
    void Run() {
        Reset();
        Add({"a", "-5"});
        Add({"b", "20"});
        Add({"c", "80"});
        sum.Sort();
        sum.PostSort();
    }
};
}  // namespace

TEST(SummaryColor, ValuesTakeTheLastBandStartingAtOrBelowThem) {
    Shops f;
    f.amount->BandJudge = 3;
    f.amount->Bands->Add(Band(0, clYellow, clNone));
    f.amount->Bands->Add(Band(0, clNone, clBlue));
    f.amount->Bands->Add(Band(50, clRed, clWhite));
    f.Run();
    // A band without background writes the font escape alone; colours go as red, green, blue digits.
    EXPECT_EQ(f.Column(1), (std::vector<std::string>{(Bg("FFFF00") + "-5").str(), (Font("0000FF") + "20").str(),
                                                     (Bg("FF0000") + Font("FFFFFF") + "80").str()}));
    EXPECT_EQ(Font("0000FF"), "\x1b!C1FF0000!");

    // The total view colours its total rows: 95 lies in the last band.
    f.sum.FlagTotal = true;
    const std::string grand = f.sum.GetTotalVisible()->Get(0)->Strings(1).str();
    EXPECT_EQ(grand.substr(0, (Bg("FF0000") + Font("FFFFFF")).Length()), (Bg("FF0000") + Font("FFFFFF")).str());
    // So do the grand-total rows of the grid.
    f.sum.FlagTotal = false;
    ASSERT_GT(f.sum.InsertSubTotRows(), 0);
    const AnsiString total = f.sum.GridDst.Get(f.sum.GridDst.Count() - 1)->Strings(1);
    EXPECT_EQ(total.Pos(Bg("FF0000")), 1);
}

TEST(SummaryColor, BandsThatColourNothing) {
    // One band with a font colour only colours every cell alike: nothing is written.
    Shops fontOnly;
    fontOnly.amount->BandJudge = 3;
    fontOnly.amount->Bands->Add(Band(0, clNone, clBlue));
    fontOnly.Run();
    EXPECT_EQ(fontOnly.Column(1), (std::vector<std::string>{"-5", "20", "80"}));

    // A ratio where no comparison took place: the cell keeps its text.
    Shops unset;
    unset.amount->BandJudge = 0;
    unset.amount->Bands->Add(Band(0, clYellow, clNone));
    unset.Run();
    EXPECT_EQ(unset.Column(1), (std::vector<std::string>{"-5", "20", "80"}));

    // One band with a background colours everything.
    Shops oneBg;
    oneBg.amount->BandJudge = 3;
    oneBg.amount->Bands->Add(Band(0, clNone, clRed));
    oneBg.amount->Bands->Get(0)->HasBgColor = true;
    oneBg.amount->Bands->Get(0)->BgColor = clLime;
    oneBg.Run();
    EXPECT_EQ(oneBg.Column(1)[0], (Bg("00FF00") + Font("FF0000") + "-5").str());
}

TEST(SummaryColor, PercentRatiosAndAnOverflowThatStopsTheColouring) {
    Shops f;
    f.amount->BandJudge = 1;
    f.amount->Bands->Add(Band(0, clNone, clRed));
    f.amount->Bands->Add(Band(0, clNone, clGreen));
    f.amount->Bands->Add(Band(100, clNone, clBlue));
    f.Run();
    const struct {
        double ratio;
        const char* font;
    } cases[] = {{-0.5, "FF0000"}, {0.5, "008000"}, {1.0, "0000FF"}};
    CStringsList& rows = *f.sum.CurDst;
    for (int r = 0; r < 3; ++r) {
        CSumVal* val = f.sum.RowValues(rows.Get(r))->Get(1);
        val->Ratio = cases[r].ratio;
        val->Flags |= CSumVal::FlagRatioSet;
        rows.Get(r)->Put(1, "x");
    }
    f.sum.SetColColor(&rows, f.sum.Caps);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rows.Get(r)->Strings(1), Font(cases[r].font) + "x") << r;

    // The ratio of the second row overflows in percent: the first row keeps its colour, the rest none.
    f.sum.RowValues(rows.Get(1))->Get(1)->Ratio = 1e308;
    for (int r = 0; r < 3; ++r) rows.Get(r)->Put(1, "x");
    BoxCapture boxes;
    f.sum.SetColColor(&rows, f.sum.Caps);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"EOverflow|SetColColor():オーバーフロー例外が発生しました"}));
    EXPECT_EQ(rows.Get(0)->Strings(1), Font("FF0000") + "x");
    EXPECT_EQ(rows.Get(1)->Strings(1), "x");
    EXPECT_EQ(rows.Get(2)->Strings(1), "x");
}
