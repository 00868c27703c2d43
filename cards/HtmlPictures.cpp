// HTML page pictures drawn with the charts' and balloons' painters.
#include "cards/HtmlPictures.h"

#include <QImage>

#include <vector>

#include "cards/QvShape.h"
#include "cards/core/CardLayoutText.h"
#include "cards/core/GifWriter.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChartPicture.h"
#include "charts/FontStr.h"
#include "charts/QvChart.h"
#include "summary/SummaryMod.h"

namespace HtmlPictures {
namespace {
// A colour no chart paints, declared transparent in the GIF (charts cover their whole picture).
constexpr uint32_t kUnusedColour = 0x030507;
}  // namespace

// The picture is rendered first and then copied pixel by pixel into a packed 24-bit array, row
// after row without padding, which is what EncodeGif is given. Both failure paths return false: no
// image from the chart, or a failed encode.
bool ChartGif(TChart& chart, int width, int height, std::string& gif) {
    gif.clear();
    const QImage image = ChartPicture::ToImage(chart, width, height);
    if (image.isNull()) return false;
    std::vector<uint32_t> rgb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mask drops the alpha byte; with it left in, the comparison with kUnusedColour
            // below would not match.
            uint32_t c = line[x] & 0xFFFFFF;
            // A pixel that happens to have the reserved colour would turn transparent, so its
            // lowest bit is flipped: 0x030507 becomes 0x030506.
            if (c == kUnusedColour) c ^= 1;
            rgb[static_cast<size_t>(y) * width + x] = c;
        }
    }
    std::string error;
    return EncodeGif(width, height, rgb, kUnusedColour, gif, error);
}

bool ChartGif(const HtmlPage::TChartSource& source, int width, int height, std::string& gif) {
    gif.clear();
    // Checked before the chart is resized, so an empty area ends with an empty gif and false.
    if (width < 1 || height < 1) return false;
    TQvChart chart;
    chart.resize(width, height);
    if (!source.FontText.IsEmpty()) SetFontFromStr(chart.Font(), source.FontText);
    chart.StyleStr = source.Style;
    chart.SummaryMod = source.Summary;
    if (source.Summary) {
        // The series as the designer rebuilds them: a settings window bound to the summary and the style,
        // shaped at once on this thread; the summary's transpose switch comes back as it was.
        const bool exchanged = source.Summary->GetExchRowCol();
        // The dialog lives only inside this block and is gone before the chart is drawn below.
        TChartEditDlg dialog;
        dialog.SetPumpWhileShaping(false);
        dialog.AddChart(&chart);
        dialog.SetSummaryMod(source.Summary, source.Style);
        dialog.ShapeChart(&chart);
        dialog.GetParam(&chart);
        dialog.Terminate();
        source.Summary->SetExchRowCol(exchanged);
    }
    chart.InstallHandlers();
    return ChartGif(chart, width, height, gif);
}

bool BalloonGif(const HtmlPage::TBalloonSource& source, int& left, int& top, int& width, int& height,
                std::string& gif) {
    gif.clear();
    TQvShape shape;
    shape.SetShapeType(static_cast<TQvShape::TShapeType>(CardBodyOfFlags(source.Flags)));
    shape.SetBodyBounds(source.Left, source.Top, source.Width, source.Height);
    if (source.HasTip) shape.SetAPoint(TPoint{source.TipX, source.TipY});
    shape.Brush.Color = source.Color;
    if (!source.FontText.IsEmpty()) SetFontFromStr(shape.TextFont, source.FontText);
    shape.Pen.Width = (source.Flags & CardFrameFlags::Border) ? 1 : 0;
    shape.SetText(source.Text);
    const TRect bounds = shape.GifBounds();
    // The bounds are read once body, tip, pen, font and text are set. The four outputs are filled
    // even when the result is false.
    left = bounds.Left;
    top = bounds.Top;
    width = bounds.Width();
    height = bounds.Height();
    return width > 0 && height > 0 && shape.ToGifBytes(width, height, gif);
}

void Install() {
    HtmlPage::TPictureHooks& hooks = HtmlPage::PictureHooks();
    // ChartGif is overloaded, so its bare name could not be assigned to the hook; the lambda picks
    // the version that takes a source.
    hooks.Chart = [](const HtmlPage::TChartSource& source, int width, int height, std::string& gif) {
        return ChartGif(source, width, height, gif);
    };
    hooks.Balloon = BalloonGif;
}
}  // namespace HtmlPictures
