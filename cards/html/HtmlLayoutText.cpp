// Reading and writing the lines of the HTML layout text.
#include "cards/html/HtmlLayoutText.h"

#include "recfile/values/CardEscape.h"
#include "recfile/values/CardLayoutLine.h"
#include "rtl/StringList.h"

namespace HtmlPage {
namespace {
// Converts layout lines to and from element records. ReadHtmlLayoutLine picks a branch by kind and
// field count, and HtmlLayoutLineText must put each value back at the field index the reader takes
// it from. ReadHtmlLayout splits a list into the form and the elements; StoreHtmlLayout rebuilds
// each line, compares it with the stored one and replaces only what differs. Eleven fields mean
// indexes 0 to 10, so a table's last colour is present and only its folder path, index 11, may be
// absent.
constexpr int kGridMinFields = 11;  // more than 10
constexpr int kChartMinFields = 7;  // more than 6

// Stored colours are signed decimals. clWindow, for example, is written as -16777211, and
// ColorField casts back through uint32_t to get the same bits.
int Signed(TColor c) { return static_cast<int>(static_cast<uint32_t>(c)); }

// Fields[5] is read without a check, so callers must come here only after ReadCardLayoutLine has
// accepted the line.
void ReadBounds(const TCardLayoutLine& read, THtmlLayoutItem& item) {
    item.Left = read.Coordinate(1, 0);
    item.Top = read.Coordinate(2, 0);
    item.Width = read.Coordinate(3, 64);
    item.Height = read.Coordinate(4, 24);
    item.FontText = read.Fields[5];
}

TColor ColorField(const TCardLayoutLine& read, int i, TColor def) {
    if (i >= static_cast<int>(read.Fields.size())) return def;
    return static_cast<TColor>(static_cast<uint32_t>(read.Number(i, Signed(def))));
}
}  // namespace

// The result is built in a local item and moved out at the end, so item keeps its old value when
// false is returned, and no field of an earlier line survives a successful read.
bool ReadHtmlLayoutLine(const AnsiString& line, THtmlLayoutItem& item) {
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read)) return false;
    THtmlLayoutItem out;
    out.Line = line;
    const int fields = static_cast<int>(read.Fields.size());
    if (read.Kind == "QvStrGrid" && fields >= kGridMinFields) {
        out.Kind = hiTable;
        ReadBounds(read, out);
        // Dropping the bit here also changes the stored text: flags 129 (0x81) become 1, so the
        // next StoreHtmlLayout finds a different line, rewrites it and counts a change.
        out.Flags = read.Number(7, 0) & ~tfFitWidth;
        if (out.TableKind() != tkExpandable && out.TableKind() != tkSummary) return false;
        out.Color = ColorField(read, 8, clWindow);
        out.StripeColor = ColorField(read, 9, clWindow);
        out.FixedColor = ColorField(read, 10, clBtnFace);
        if (fields > 11) out.FolderPath = CardUnescapeStr(read.Fields[11]);
    } else if (read.Kind == "QvChart" && fields >= kChartMinFields) {
        out.Kind = hiChart;
        ReadBounds(read, out);
        out.Text = read.Text;
        if (fields > 11) out.FolderPath = CardUnescapeStr(read.Fields[11]);
    } else {
        // A QvStrGrid line that is too short ends here as hiOther. Its text survives a save
        // because HtmlLayoutLineText returns Line for that kind.
        out.Kind = read.Kind == "Memo" ? hiMemo : read.Kind == "Form" ? hiForm : hiOther;
        ReadBounds(read, out);
        out.Text = read.Text;
        out.Flags = read.HasFlags ? read.Flags : 0;
        out.Color = ColorField(read, 8, clWindow);
        out.BalloonX = read.Coordinate(9, 0);
        out.BalloonY = read.Coordinate(10, 0);
    }
    item = std::move(out);
    return true;
}

AnsiString HtmlLayoutLineText(const THtmlLayoutItem& item) {
    AnsiString line;
    const AnsiString path = CardEscapeStr(item.FolderPath);
    switch (item.Kind) {
        case hiTable:
            // The empty field after the font is index 6. It keeps the flags at 7, the colours at 8
            // to 10 and the path at 11, where the reader expects them.
            line.sprintf("QvStrGrid|%d|%d|%d|%d|%s||%d|%d|%d|%d|%s|", item.Left, item.Top, item.Width, item.Height,
                         item.FontText.c_str(), item.Flags, Signed(item.Color), Signed(item.StripeColor),
                         Signed(item.FixedColor), path.c_str());
            return line;
        case hiChart:
            // The 0 and the three window colours fill fields 7 to 10, which the chart branch of
            // the reader ignores. They are needed so that the path lands on index 11.
            line.sprintf("QvChart|%d|%d|%d|%d|%s|%s|0|%d|%d|%d|%s|", item.Left, item.Top, item.Width, item.Height,
                         item.FontText.c_str(), CardEscapeStr(item.Text).c_str(), Signed(clWindow),
                         Signed(clWindow), Signed(clWindow), path.c_str());
            return line;
        case hiForm:
            line.sprintf("Form|%d|%d|%d|%d|||%d|%d|%d|%d", item.Left, item.Top, item.Width, item.Height, item.Flags,
                         Signed(item.Color), Signed(clWindow), Signed(clWindow));
            return line;
        default:
            return item.Line;
    }
}

std::vector<THtmlLayoutItem> ReadHtmlLayout(const TStringList& list, THtmlLayoutItem& form) {
    form = THtmlLayoutItem();
    form.Kind = hiForm;
    form.Width = 600;
    form.Height = 400;
    form.Color = clBtnFace;
    THtmlLayoutItem read;
    if (list.Count() > 0 && ReadHtmlLayoutLine(list[0], read)) {
        form.Left = read.Left;
        form.Top = read.Top;
        form.Width = read.Width;
        form.Height = read.Height;
        form.Flags = read.Flags;
    }
    std::vector<THtmlLayoutItem> items;
    for (int i = 1; i < list.Count(); ++i)
        if (ReadHtmlLayoutLine(list[i], read)) items.push_back(read);
    return items;
}

int StoreHtmlLayout(TStringList& list, const THtmlLayoutItem& form, const std::vector<THtmlLayoutItem>& items) {
    int changes = 0;
    if (list.Count() == 0) list.Add(AnsiString());
    THtmlLayoutItem stored;
    // A form that has only moved or changed colour counts as the same and is not written. Once
    // size or tag differ, the whole line is written, position and colour included.
    const bool same = ReadHtmlLayoutLine(list[0], stored) && stored.Width == form.Width &&
                      stored.Height == form.Height && stored.Flags == form.Flags;
    if (!same) {
        THtmlLayoutItem line0 = form;
        line0.Kind = hiForm;
        list.Put(0, HtmlLayoutLineText(line0));
        ++changes;
    }
    int index = 1;
    for (const THtmlLayoutItem& item : items) {
        const AnsiString line = HtmlLayoutLineText(item);
        while (list.Count() <= index) list.Add(AnsiString());
        if (list[index] != line) {
            list.Put(index, line);
            ++changes;
        }
        ++index;
    }
    while (list.Count() > index) {
        list.Delete(list.Count() - 1);
        ++changes;
    }
    return changes;
}

AnsiString FolderPathDisplay(const AnsiString& path) {
    if (path.IsEmpty()) return path;
    std::string shown = path.str();
    // Working byte by byte is sound in Shift_JIS, because the second byte of a double-byte
    // character is never a line feed.
    for (char& c : shown)
        if (c == '\n') c = '/';
    // AnsiString counts from 1, so this is the first character. Both "A\nB" and "\nA\nB" are shown
    // as "/A/B".
    return path[1] == '\n' ? AnsiString(shown) : AnsiString("/" + shown);
}
}  // namespace HtmlPage
