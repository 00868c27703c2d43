// Page elements from HTML layout lines.
#include "cards/html/HtmlLayoutElements.h"

#include <memory>

#include "cards/html/HtmlSummaries.h"
#include "recfile/values/CardLayoutLine.h"
#include "recfile/values/FontText.h"
#include "script/QvStrMacro.h"

namespace HtmlPage {
TPictureHooks& PictureHooks() {
    // One set of hooks serves the whole process, made on the first call. Callers get a reference,
    // so assigning to it installs a hook.
    static TPictureHooks hooks;
    return hooks;
}

THtmlFont FontOfText(const AnsiString& text) {
    THtmlFont font;
    TFontTextValues values;
    // Empty or unreadable text gives the default font; a missing name or size below keeps its own
    // default.
    if (text.IsEmpty() || ReadFontText(text, values) == 0) return font;
    if (!values.Name.IsEmpty()) font.Name = values.Name;
    // Points to pixels at 96 per inch, rounded to the nearest: 9 points give (864 + 36) / 72 = 12,
    // and 10 points give 996 / 72 = 13.
    if (values.Size > 0) font.Px = (values.Size * 96 + 36) / 72;
    font.Bold = (values.Style & 1) != 0;
    font.Italic = (values.Style & 2) != 0;
    font.Color = static_cast<TColor>(static_cast<uint32_t>(values.Color));
    return font;
}

namespace {
// A balloon frame: its picture is drawn now, with the text its macros give, at the balloon's own bounds.
void MakeBalloon(const THtmlLayoutItem& item, const TCardLayoutLine& line, TQvStrMacro* macro, THtmlElement& e) {
    TBalloonSource source;
    source.Left = item.Left;
    source.Top = item.Top;
    source.Width = item.Width;
    source.Height = item.Height;
    // A tip that is no number falls back below the frame, as the card window reads it.
    if (line.Fields.size() > 10) {
        source.HasTip = true;
        source.TipX = line.Coordinate(9, item.Left);
        source.TipY = line.Coordinate(10, item.Top + item.Height + 8);
    }
    source.Flags = item.Flags;
    source.Color = item.Color;
    source.FontText = item.FontText;
    source.Text = item.Text;
    if (macro) macro->GetMacroStr(source.Text);
    const auto& draw = PictureHooks().Balloon;
    // Shared, so that copies of the element's picture function use the same bytes instead of
    // copying the GIF.
    auto gif = std::make_shared<std::string>();
    bool drawn = false;
    if (draw) {
        int left = 0, top = 0, width = 0, height = 0;
        // A picture without a positive width and height counts as not drawn, and the element then
        // keeps its frame's bounds.
        drawn = draw(source, left, top, width, height, *gif) && width > 0 && height > 0;
        if (drawn) {
            e.HasPictureBounds = true;
            e.PictureLeft = left;
            e.PictureTop = top;
            e.PictureWidth = width;
            e.PictureHeight = height;
        }
    }
    // The requested size is ignored because the GIF is already drawn. When drawing failed, this
    // returns false and WritePicture handles it.
    e.Picture = [gif, drawn](int, int, std::string& out) {
        out = *gif;
        return drawn;
    };
}
}  // namespace

std::vector<THtmlElement> LayoutElements(const std::vector<THtmlLayoutItem>& items, THtmlSummaries& summaries,
                                         TQvStrMacro* macro) {
    std::vector<THtmlElement> elements;
    for (const THtmlLayoutItem& item : items) {
        THtmlElement e;
        e.Left = item.Left;
        e.Top = item.Top;
        e.Width = item.Width;
        e.Height = item.Height;
        e.Font = FontOfText(item.FontText);
        e.Color = item.Color;
        if (item.Kind == hiTable) {
            e.Kind = ekTable;
            e.Flags = item.Flags;
            e.StripeColor = item.StripeColor;
            e.FixedColor = item.FixedColor;
            e.Summary = summaries.Get(item.FolderPath);
        } else if (item.Kind == hiChart) {
            e.Kind = ekChart;
            // Captured by value, so the layout items may go away before the chart is drawn. The
            // summary is only a pointer and must still exist then.
            TChartSource source{item.Text, item.FontText, summaries.Get(item.FolderPath)};
            e.Picture = [source](int width, int height, std::string& gif) {
                // The chart hook is looked up when the page is written, the balloon hook already
                // while the elements are made.
                const auto& draw = PictureHooks().Chart;
                return draw && draw(source, width, height, gif);
            };
        } else if (item.Kind == hiMemo) {
            TCardLayoutLine line;
            ReadCardLayoutLine(item.Line, line);
            const TCMShowMode show = line.ShowMode();
            e.Kind = show == cmBalloon ? ekBalloon : ekMemo;
            e.Text = item.Text;
            e.Macro = macro;
            e.HtmlEscape = (item.Flags & 0x200) == 0;
            e.Border = (item.Flags & 1) != 0;
            // Bit 2 wins over bit 4, so flags 6 give centred text.
            e.Align = (item.Flags & 2) ? 1 : (item.Flags & 4) ? 2 : 0;
            e.Transparent = show == cmTransparent;
            // Needs the kind set just above. The balloon's macros are evaluated now, those of a
            // text frame only in MemoText.
            if (e.Kind == ekBalloon) MakeBalloon(item, line, macro, e);
        } else {
            continue;
        }
        elements.push_back(std::move(e));
    }
    return elements;
}
}  // namespace HtmlPage
