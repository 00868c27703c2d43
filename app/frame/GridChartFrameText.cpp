// TGridChartFrame's text form: one line of 13 fields, each ended by "|":
//   class name | left | top | width | height | grid font | chart style | flags | grid colour |
//   stripe colour | fixed-cell colour | folders | separator |
// Place and size are content coordinates of a scrolling parent. The grid font is empty when it is the
// frame's own; the chart style and the folders are escaped so that they hold no "|", "," or line break
// (the folders twice: each name list as lines, then the list of those lines). Numbers that do not read
// take the defaults below.
#include "app/frame/GridChartFrame.h"

#include "views/FontText.h"
#include "app/looks/SetLooksDlg.h"
#include "folders/base/StringsList.h"
#include "recfile/values/CardEscape.h"
#include "rtl/CodePage.h"
#include "rtl/CFormat.h"
#include "views/StringGridEx.h"

namespace {
constexpr const char* kClassName = "TGridChartFrame";
constexpr int kFieldCount = 13;

// Field 7, the flags.
constexpr int kViewMask = 0x0f;   // 1 summary, 2 expandable summary, 3 chart; 0 the list
constexpr int kCrossOn = 0x10;    // a cross table
constexpr int kRatio = 0x20;
constexpr int kExchanged = 0x40;
constexpr int kShowNumber = 0x80;
constexpr int kCrossB = 0x100;    // the cross table with its caption order reversed (with kCrossOn)

// Defaults of fields that do not read as numbers.
constexpr int kDefaultWidth = 64;
constexpr int kDefaultHeight = 24;
constexpr int kDefaultSeparator = 9;

// The pieces of text between the "|"s, the piece after the last one included. A "|" that is the trail
// byte of a double-byte character (the escape keeps those) separates nothing.
TStringList Split(const AnsiString& text) {
    TStringList pieces;
    const char* p = text.c_str();
    const int n = text.Length();
    int start = 0;
    for (int i = 0; i < n; i += MbcsCharLen(p + i, p + n))
        if (p[i] == '|') {
            pieces.Add(AnsiString(p + start, i - start));
            start = i + 1;
        }
    pieces.Add(AnsiString(p + start, n - start));
    return pieces;
}
}  // namespace

AnsiString TGridChartFrame::ToString() const {
    // 1-2.
    const TPoint s = ScrollOffset();
    const AnsiString font = FontToText(StringGridEx1->Font(), Font());
    int flags = 0;
    if (ViewType == gcfSummary || ViewType == gcfTotal || ViewType == gcfChart) flags = ViewType;
    if (FlagCross != 0) flags |= kCrossOn;
    if (FlagCross > 1) flags |= kCrossB;
    if (FlagRatio) flags |= kRatio;
    if (ExchColRowSw) flags |= kExchanged;
    if (GridShowNum) flags |= kShowNumber;
    TStringList folders;
    for (int i = 0; i < FolNameLists->Count(); ++i)
        folders.Add(CardEscapeStr(FolNameLists->Get(i) ? FolNameLists->Get(i)->Text() : AnsiString()));
    // 3.
    return CFormat("%s|%d|%d|%d|%d|%s|%s|%d|%d|%d|%d|%s|%d|", kClassName, Left() + s.X, Top() + s.Y, Width(), Height(),
                   font.c_str(), CardEscapeStr(ChartStyle).c_str(), flags, static_cast<int>(StringGridEx1->Color()),
                   static_cast<int>(StringGridEx1->StripeColor()), static_cast<int>(StringGridEx1->FixedColor()),
                   CardEscapeStr(folders.Text()).c_str(), static_cast<int>(XsvChar));
}

TGridChartFrame* TGridChartFrame::FromString(QWidget* Owner, const AnsiString& Text) {
    // 1.
    // Thirteen fields: the 13th may lack its closing "|", never its text.
    const TStringList f = Split(Text);
    const bool whole = f.Count() > kFieldCount || (f.Count() == kFieldCount && !f.Strings(kFieldCount - 1).IsEmpty());
    if (!whole || f.Strings(0) != kClassName) return nullptr;
    // 2-3.
    auto* frame = new TGridChartFrame(Owner);
    frame->SetBounds(StrToIntDef(f.Strings(1), 0), StrToIntDef(f.Strings(2), 0),
                     StrToIntDef(f.Strings(3), kDefaultWidth), StrToIntDef(f.Strings(4), kDefaultHeight));
    // 4. The flags; a line written before the reversed cross table had its bit reads as the plain one.
    const int flags = StrToIntDef(f.Strings(7), 0);
    const int view = flags & kViewMask;
    frame->SetType(view >= gcfSummary && view <= gcfChart ? static_cast<TGcfType>(view) : gcfSearch);
    frame->FlagCross = (flags & kCrossOn) ? ((flags & kCrossB) ? 2 : 1) : 0;
    frame->FlagRatio = flags & kRatio;
    frame->ExchColRowSw = flags & kExchanged;
    frame->GridShowNum = flags & kShowNumber;
    // 5.
    frame->XsvChar = static_cast<char>(StrToIntDef(f.Strings(12), kDefaultSeparator));
    // 6.
    TStringList folders;
    folders.SetText(CardUnescapeStr(f.Strings(11)));
    for (int i = 0; i < folders.Count(); ++i) {
        auto* names = new TStringList;
        names->SetText(CardUnescapeStr(folders.Strings(i)));
        frame->FolNameLists->Add(names);
    }
    // 7.
    TFont font;
    if (!f.Strings(5).IsEmpty()) FontFromIniText(font, f.Strings(5));
    TSetLooksDlg::SetGridFont(frame->StringGridEx1, font);
    frame->StringGridEx1->SetColor(static_cast<TColor>(StrToIntDef(f.Strings(8), static_cast<int>(clWindow))));
    frame->StringGridEx1->SetStripeColor(static_cast<TColor>(StrToIntDef(f.Strings(9), static_cast<int>(clWindow))));
    frame->StringGridEx1->SetFixedColor(static_cast<TColor>(StrToIntDef(f.Strings(10), static_cast<int>(clBtnFace))));
    // 8. The chart style waits for the chart control in ChartStyle.
    frame->ChartStyle = CardUnescapeStr(f.Strings(6));
    return frame;
}
