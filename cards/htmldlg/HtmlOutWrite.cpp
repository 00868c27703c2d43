// The HTML page designer's "出力": the designer's elements handed to the page writer as page elements,
// charts and balloons drawn into GIF pictures, the right, the messages and the log row; see HtmlOutDlg.h.
#include <cstdlib>

#include "cards/HtmlPictures.h"
#include "cards/QvCardMemo.h"
#include "cards/QvDesignBox.h"
#include "cards/QvShape.h"
#include "cards/QvStrGrid.h"
#include "cards/html/HtmlPageWriter.h"
#include "cards/htmldlg/HtmlOutDlg.h"
#include "charts/QvChart.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/RadioGroup.h"
#include "views/StringGridEx.h"

using namespace HtmlPage;

namespace {
THtmlFont FontOf(const TFont& font) {
    THtmlFont out;
    if (!font.Name().IsEmpty()) out.Name = font.Name();
    // A VCL font height is negative when it means the character height without leading, hence the
    // absolute value.
    out.Px = std::abs(font.Height());
    // Points to pixels at 96 dpi, with half the divisor added to round: size 10 gives (960 + 36) /
    // 72 = 13, size 11 gives (1056 + 36) / 72 = 15. With neither height nor size the font falls
    // back to 12 pixels.
    if (out.Px == 0 && font.Size() > 0) out.Px = (font.Size() * 96 + 36) / 72;
    if (out.Px == 0) out.Px = 12;
    out.Bold = font.Style().Contains(fsBold);
    out.Italic = font.Style().Contains(fsItalic);
    out.Color = font.Color();
    return out;
}
}  // namespace

std::vector<THtmlElement> THtmlOutDlg::PageElements() {
    std::vector<THtmlElement> out;
    for (int i = 0; i < FDesignBox->Items.Count(); ++i) {
        TQvDesignItem* item = FDesignBox->Items.Items(i);
        // An element is left out only when both its design item and its control are invisible.
        if (!item->Visible && !item->Control->Visible()) continue;
        QWidget* w = item->Control->Widget();
        THtmlElement e;
        e.Left = w->x();
        e.Top = w->y();
        e.Width = w->width();
        e.Height = w->height();
        e.Font = FontOf(item->Control->Font());
        e.Color = item->Control->Color();
        if (auto* table = dynamic_cast<TQvStrGrid*>(w)) {
            e.Kind = ekTable;
            e.Flags = TableFlags(table);
            e.StripeColor = table->StripeColor();
            e.FixedColor = table->FixedColor();
            e.Summary = GetSumMod(table->FolFullName);
            // A table without a summary has nothing to write, so the whole element is dropped
            // instead of giving an empty one.
            if (!e.Summary) continue;
        } else if (auto* chart = dynamic_cast<TQvChart*>(w)) {
            e.Kind = ekChart;
            // The picture is drawn only when the writer calls this. The lambda holds the bare
            // chart pointer, so the elements must be used up while the chart is still on the page.
            e.Picture = [chart](int width, int height, std::string& gif) {
                return HtmlPictures::ChartGif(*chart, width, height, gif);
            };
        } else if (auto* memo = dynamic_cast<TQvCardMemo*>(w)) {
            const TCMShowMode mode = memo->GetShowMode();
            e.Kind = mode == cmBalloon ? ekBalloon : ekMemo;
            const int kept = MacroEntry(memo);
            // A frame listed in MacroTexts hands over its source text together with its macro,
            // leaving the evaluation to the writer. Other frames give their present text and a
            // null macro.
            e.Text = kept >= 0 ? MacroTexts.Strings(kept) : memo->GetText();
            e.Macro = kept >= 0 ? GetStrMacro(memo) : nullptr;
            e.HtmlEscape = memo->HtmlEscape;
            e.Border = memo->GetBorderStyle() == bsSingle;
            const TAlignment a = memo->GetAlignment();
            e.Align = a == taCenter ? 1 : a == taRightJustify ? 2 : 0;
            e.Transparent = mode == cmTransparent;
            if (mode == cmBalloon && memo->QvShape) {
                TQvShape* shape = memo->QvShape;
                // The picture takes the balloon's bounds (body and pointer), placed as the body is against
                // the frame.
                const TRect bounds = shape->GifBounds();
                e.HasPictureBounds = true;
                // The offset between picture and body inside the shape is carried over to the
                // page. With the frame at 100, the body at 10 and the bounds starting at 4, the
                // picture's left is 100 + 4 - 10 = 94, so a pointer on the left sticks out 6
                // pixels.
                e.PictureLeft = e.Left + bounds.Left - shape->ARect.Left;
                e.PictureTop = e.Top + bounds.Top - shape->ARect.Top;
                e.PictureWidth = bounds.Width();
                e.PictureHeight = bounds.Height();
                e.Picture = [shape](int width, int height, std::string& gif) {
                    return shape->ToGifBytes(width, height, gif);
                };
            }
        } else {
            continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool THtmlOutDlg::OutBtnClick() {
    LastError = AnsiString();
    // Every refusal goes through here: the text is kept in LastError in both modes, and the box is
    // shown only outside a batch.
    auto fail = [this](const AnsiString& text, const char* caption) {
        LastError = text;
        if (!Batch) QvMessageBox(text, caption, MB_OK);
        return false;
    };
    CRuleFolder* def = GetRuleFolder();
    if (def && !FolderCheckAccess(def, 0x400)) return fail("外部出力のアクセス権がありません。", "アクセス権なし");
    TPageSettings settings;
    settings.FileName = Edit1->Text();
    settings.SeparateFile = Edit4->Text();
    settings.UseSeparate = CheckBox4->Checked();
    settings.Embed = CheckBox5->Checked();
    // An index of -1 means no choice is selected; the first way of making the page is then taken.
    settings.MakeMode = RadioGroup1->ItemIndex() < 0 ? 0 : RadioGroup1->ItemIndex();
    settings.Title = Edit2->Text();
    // Nothing to write to: said so, and no log row (no page was made).
    const AnsiString target = settings.UseSeparate ? settings.SeparateFile : settings.FileName;
    if (target.IsEmpty()) return fail("HTML出力の出力ファイル名がありません。", "HTML出力");
    // Without a bound grid the writer's default grid looks stay in force.
    if (TStringGridEx* looks = Grid ? Grid : nullptr) {
        const THtmlFont font = FontOf(looks->Font());
        settings.Grid.FontName = font.Name;
        settings.Grid.FontPx = font.Px;
        settings.Grid.Color = looks->Color();
        settings.Grid.FixedColor = looks->FixedColor();
        settings.Grid.StripeColor = looks->StripeColor();
    }
    RestoreCardMacro();
    // The list is collected anew so that PageElements finds the source text and macro of the
    // frames now on the panel.
    InitCardMacro();
    const std::vector<THtmlElement> elements = PageElements();
    THtmlPageWriter writer(settings);
    const bool written = writer.Write(elements);
    // Done before the result is looked at, so the frames show their evaluated texts again after a
    // failed write too.
    SetCardMacro();
    if (!written) return fail(writer.Error, "HTML出力");
    // Reached only after a successful write, so the count, the starter lines and the log row
    // change for written pages alone.
    ++PagesWritten;
    // A page written from the starting table makes it the folder's layout.
    FStarterLines.clear();
    AnsiString text;
    text.sprintf("フォルダー %s からHTML出力。", def ? def->GetFullName().c_str() : "");
    FolderOperationLog("ログ", def ? def->GetTableName() : AnsiString(), "HTML出力", text);
    return true;
}
