// The pictures of HTML pages drawn by the window layer: a chart made from a style text over the sample's
// summary (its series drawn, the summary's transpose switch as it was), a balloon at its own bounds with
// the outside transparent, both as GIF read back with giflib; and the hooks the page writer calls.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>
#include <set>
#include <string>

#include "SumCardFixture.h"
#include "cards/HtmlPictures.h"
#include "charts/ChartEditDlg.h"
#include "vcl/controls/ComboBox.h"

using namespace sumcard;

namespace {
struct Gif {
    int Width = 0, Height = 0;
    std::set<int> Colours;  // palette indexes used
    int Transparent = -1;
};

int ReadBytes(GifFileType* gif, GifByteType* bytes, int length) {
    auto* source = static_cast<std::pair<const std::string*, size_t>*>(gif->UserData);
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), source->first->size() - source->second));
    std::memcpy(bytes, source->first->data() + source->second, static_cast<size_t>(n));
    source->second += static_cast<size_t>(n);
    return n;
}

bool Decode(const std::string& bytes, Gif& out) {
    std::pair<const std::string*, size_t> source{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadBytes, &error);
    if (!gif) return false;
    const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1;
    if (ok) {
        out.Width = gif->SWidth;
        out.Height = gif->SHeight;
        const SavedImage& image = gif->SavedImages[0];
        for (int i = 0; i < image.ImageDesc.Width * image.ImageDesc.Height; ++i) out.Colours.insert(image.RasterBits[i]);
        GraphicsControlBlock gcb;
        if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) out.Transparent = gcb.TransparentColor;
    }
    DGifCloseFile(gif, &error);
    return ok;
}
}  // namespace

TEST(HtmlPictures, AChartFromItsStyleOverASummaryIsDrawnAsGif) {
    Fixture f({"担当者"});
    TChartEditDlg maker;
    maker.KindBox->SetItemIndex(3);  // a pie
    const AnsiString pie = maker.GetStyleStr();
    f.sum.SetExchRowCol(false);

    std::string drawn, empty;
    ASSERT_TRUE(HtmlPictures::ChartGif(HtmlPage::TChartSource{pie, "", &f.sum}, 320, 200, drawn));
    ASSERT_TRUE(HtmlPictures::ChartGif(HtmlPage::TChartSource{pie, "", nullptr}, 320, 200, empty));
    EXPECT_FALSE(f.sum.GetExchRowCol());
    Gif a, b;
    ASSERT_TRUE(Decode(drawn, a));
    ASSERT_TRUE(Decode(empty, b));
    EXPECT_EQ(a.Width, 320);
    EXPECT_EQ(a.Height, 200);
    // The series' colours are in the picture: more colours than the empty chart's.
    EXPECT_GT(a.Colours.size(), b.Colours.size());
    EXPECT_EQ(a.Colours.count(a.Transparent), 0u) << "a chart covers its whole picture";
    EXPECT_FALSE(HtmlPictures::ChartGif(HtmlPage::TChartSource{pie, "", &f.sum}, 0, 200, drawn));
}

TEST(HtmlPictures, ABalloonIsDrawnAtItsOwnBoundsAndTheHooksAreInstalled) {
    HtmlPage::TBalloonSource balloon;
    balloon.Left = 10;
    balloon.Top = 10;
    balloon.Width = 100;
    balloon.Height = 40;
    balloon.HasTip = true;
    balloon.TipX = 30;
    balloon.TipY = 100;
    balloon.Flags = 0x2000 | 1;  // a rectangle with a border
    balloon.Color = static_cast<TColor>(0x00FFFF);
    balloon.Text = "吹き出し";
    int left = 0, top = 0, width = 0, height = 0;
    std::string gif;
    ASSERT_TRUE(HtmlPictures::BalloonGif(balloon, left, top, width, height, gif));
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100 + 4 - 10);  // down to the tip and 4 pixels round it
    Gif g;
    ASSERT_TRUE(Decode(gif, g));
    EXPECT_EQ(g.Width, width);
    EXPECT_EQ(g.Height, height);
    EXPECT_EQ(g.Colours.count(g.Transparent), 1u) << "the outside of the balloon is transparent";
    EXPECT_GE(g.Colours.size(), 3u);

    HtmlPage::PictureHooks() = HtmlPage::TPictureHooks();
    HtmlPictures::Install();
    ASSERT_TRUE(HtmlPage::PictureHooks().Chart && HtmlPage::PictureHooks().Balloon);
    std::string hooked;
    ASSERT_TRUE(HtmlPage::PictureHooks().Balloon(balloon, left, top, width, height, hooked));
    EXPECT_EQ(hooked, gif);
    HtmlPage::PictureHooks() = HtmlPage::TPictureHooks();
}
