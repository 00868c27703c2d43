// The card layout lines of the summary and chart card windows; see CardLayoutLines.h.
#include "cards/sumcard/CardLayoutLines.h"

#include "cards/QvCardMemo.h"
#include "cards/QvStrGrid.h"
#include "cards/html/HtmlLayoutText.h"
#include "charts/FontStr.h"
#include "views/GridFont.h"
#include "recfile/values/CardEscape.h"

namespace CardLines {
namespace {
// Colours go into the line through %d, so a value with its top bit set becomes negative:
// 0xFF000005 is written as -16777211.
int Signed(TColor c) { return static_cast<int>(static_cast<uint32_t>(c)); }

// Show-mode bits of a "Memo" line in the reader's order of precedence.
const struct {
    // The reader takes the first row whose bit is set, so row order matters: flags 0x410 give a
    // barcode, not a balloon. A mode without a row here would be written with no bit and lost on
    // reading.
    int Bit;
    TCMShowMode Mode;
} kModeBits[] = {
    {0x10, cmBarcode},        {0x20, cmImage},        {0x40, cmButton},          {0x80, cmGrid},
    {0x100, cmTransparent},   {0x800, cmCheckBox},    {0x20000, cmDropList},     {0x200000, cmListBox},
    {0x40000, cmSumFrame},    {0x80000, cmExpandFrame}, {0x100000, cmGraphFrame}, {0x400, cmBalloon},
};

bool Read(const AnsiString& line, HtmlPage::THtmlLayoutItem& item) { return HtmlPage::ReadHtmlLayoutLine(line, item); }

// The font field: empty when font equals the window's font.
AnsiString FontField(const TFont& font, const TFont& windowFont) {
    // Compares the texts, not the fonts, so two fonts that give the same text count as equal.
    const AnsiString text = StrFromFont(font);
    return text == StrFromFont(windowFont) ? AnsiString() : text;
}

// Field 11 (the frame's item state) when the line has it.
int ItemStateField(const AnsiString& line) {
    // The kind is field 0, so field 11 starts after the eleventh bar:
    // "Memo|8|8|80|20||Hi|0|0|0|0|2" gives 2. Bars are counted raw, so one standing unescaped in
    // the text would shift the field. A missing field or one without digits gives 0.
    int bars = 0;
    const std::string s = line.str();
    size_t start = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '|' && ++bars == 11) start = i + 1;
    if (start == std::string::npos) return 0;
    return std::atoi(s.c_str() + start);
}
}  // namespace

// The bar right after the kind is required, so "MemoX|..." and a bare "Memo" are both refused.
// Case counts.
bool IsKind(const AnsiString& line, const char* kind) {
    const std::string s = line.str(), k = kind;
    return s.compare(0, k.size(), k) == 0 && s.size() > k.size() && s[k.size()] == '|';
}

// Undoes LineFromMemo. The line is checked before the frame is made, so a refused line leaves
// nothing on the parent.
TQvCardMemo* MemoFromLine(QWidget* parent, const AnsiString& line) {
    HtmlPage::THtmlLayoutItem item;
    if (!IsKind(line, "Memo") || !Read(line, item)) return nullptr;
    auto* memo = new TQvCardMemo;
    memo->SetParent(parent);
    memo->SetText(item.Text);
    TFont font;
    // Starts from the frame's own font, which also stays when the field is empty or cannot be
    // read.
    font.Assign(memo->Font());
    if (!item.FontText.IsEmpty() && SetFontFromStr(font, item.FontText)) memo->AssignFont(font);
    const int f = item.Flags;
    memo->SetBorderStyle(f & 1 ? bsSingle : bsNone);
    // Centre wins when both alignment bits are set.
    memo->SetAlignment(f & 2 ? taCenter : f & 4 ? taRightJustify : taLeftJustify);
    // Bits 12 to 15 hold the balloon's body: 0x3000 is the ellipse, 0x2000 the rectangle, and any
    // other value, 0 included, the rounded rectangle.
    const int body = (f >> 12) & 0xF;
    memo->SetBalloonType(body == 3 ? TQvShape::stEllipse : body == 2 ? TQvShape::stRectangle : TQvShape::stRoundRect);
    // The bit is inverted: set means no escaping, so a line with flags 0 escapes. LineFromMemo
    // writes it the same way round.
    memo->SetHtmlEscape((f & 0x200) == 0);
    memo->SetColor(item.Color);
    // Must follow SetColor and AssignFont, since the base colours are copied from what the frame
    // has by then.
    memo->BaseColor = memo->Color();
    memo->BaseFontColor = memo->Font().Color();
    memo->SetBounds(item.Left, item.Top, item.Width, item.Height);
    memo->SetBalloonPt(TPoint{item.BalloonX, item.BalloonY});
    memo->ItemState = ItemStateField(line);
    for (const auto& m : kModeBits)
        if (f & m.Bit) {
            memo->SetShowMode(m.Mode);
            break;
        }
    return memo;
}

// Builds the flags MemoFromLine takes apart: a bordered, centred, escaping balloon frame with the
// rounded body gives 1 + 2 + 0x400 + 0x1000 = 5123.
AnsiString LineFromMemo(const TQvCardMemo* memo, int scrollX, int scrollY, const TFont& windowFont) {
    int flags = memo->GetBorderStyle() == bsSingle ? 1 : 0;
    const TAlignment align = memo->GetAlignment();
    if (align == taCenter) flags |= 2;
    else if (align == taRightJustify) flags |= 4;
    for (const auto& m : kModeBits)
        if (memo->GetShowMode() == m.Mode) flags |= m.Bit;
    if (!memo->HtmlEscape) flags |= 0x200;
    flags |= memo->BalloonType == TQvShape::stEllipse ? 0x3000 : memo->BalloonType == TQvShape::stRectangle ? 0x2000
                                                                                                        : 0x1000;
    TPoint pt = memo->BalloonPt;
    // The balloon point is shifted with the frame only in balloon mode; in other modes it is
    // written as stored.
    if (memo->GetShowMode() == cmBalloon) pt = TPoint{pt.X + scrollX, pt.Y + scrollY};
    AnsiString line;
    line.sprintf("Memo|%d|%d|%d|%d|%s|%s|%d|%d|%d|%d", memo->Left() + scrollX, memo->Top() + scrollY, memo->Width(),
                 memo->Height(), FontField(memo->Font(), windowFont).c_str(), CardEscapeStr(memo->GetText()).c_str(),
                 flags, Signed(memo->Color()), pt.X, pt.Y);
    // Left out when 0, which is also what ItemStateField returns for a line without the field.
    if (memo->ItemState != 0) {
        AnsiString z;
        z.sprintf("|%d", memo->ItemState);
        line += z;
    }
    return line;
}

// The bounds are taken from a line of any kind the reader accepts; only the looks need a grid
// kind. Pass a null grid to get the bounds alone. On false the outputs are untouched.
bool ReadGridLine(const AnsiString& line, int& left, int& top, int& width, int& height, TQvStrGrid* grid) {
    HtmlPage::THtmlLayoutItem item;
    if (!Read(line, item)) return false;
    left = item.Left;
    top = item.Top;
    width = item.Width;
    height = item.Height;
    if (grid && (IsKind(line, "StrGrid") || IsKind(line, "QvStrGrid"))) {
        grid->SetHideCapRow((item.Flags & 0x10000) != 0);
        TFont font;
        font.Assign(grid->Font());
        if (!item.FontText.IsEmpty() && SetFontFromStr(font, item.FontText)) SetGridFont(grid, font);
        if (item.Kind == HtmlPage::hiTable) {
            grid->SetColor(item.Color);
            grid->SetStripeColor(item.StripeColor);
            grid->SetFixedColor(item.FixedColor);
        } else {
            grid->SetColor(item.Color);
            // In this form the stripe and fixed colours stand in fields 9 and 10, where a "Memo"
            // line has its balloon point. The cast by way of uint32_t keeps the bits of a negative
            // number.
            grid->SetStripeColor(static_cast<TColor>(static_cast<uint32_t>(item.BalloonX)));
            grid->SetFixedColor(static_cast<TColor>(static_cast<uint32_t>(item.BalloonY)));
        }
    }
    return true;
}

// The text field stays empty, so the flags remain field 7 as in a "Memo" line; the heading row's
// bit 65536 is the only flag written.
AnsiString LineFromGrid(const TQvStrGrid* grid, int left, int top, int width, int height, const TFont& windowFont) {
    AnsiString line;
    line.sprintf("StrGrid|%d|%d|%d|%d|%s||%d|%d|%d|%d", left, top, width, height,
                 FontField(grid->Font(), windowFont).c_str(), grid->GetHideCapRow() ? 65536 : 0,
                 Signed(grid->Color()), Signed(grid->StripeColor()), Signed(grid->FixedColor()));
    return line;
}

bool ReadCardBoxLine(const AnsiString& line, TColor& color, bool& parentColor) {
    HtmlPage::THtmlLayoutItem item;
    if (!IsKind(line, "QvCardBox") || !Read(line, item)) return false;
    parentColor = item.Flags != 0;
    color = item.Color;
    return true;
}

// Flags are written as 0, so the line reads back as a box with its own colour. The bounds are
// fixed and ReadCardBoxLine does not return them.
AnsiString LineFromCardBox(TColor color) {
    AnsiString line;
    line.sprintf("QvCardBox|0|0|64|24|||0|%d|%d|%d", Signed(color), Signed(clWindow), Signed(clWindow));
    return line;
}

// The tag travels in the flags field. Left and top are written by LineFromForm but not handed back
// here.
bool ReadFormLine(const AnsiString& line, int& width, int& height, int& tag) {
    HtmlPage::THtmlLayoutItem item;
    if (!IsKind(line, "Form") || !Read(line, item)) return false;
    width = item.Width;
    height = item.Height;
    tag = item.Flags;
    return true;
}

AnsiString LineFromForm(int left, int top, int width, int height, int tag) {
    AnsiString line;
    line.sprintf("Form|%d|%d|%d|%d|||%d|%d|%d|%d", left, top, width, height, tag, Signed(clBtnFace), Signed(clWindow),
                 Signed(clWindow));
    return line;
}
}  // namespace CardLines
