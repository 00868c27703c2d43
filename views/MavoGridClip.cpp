// TMavoGrid: the clear, cut, copy, paste and date commands on the selection ranges, their popup menu and
// the delimited text in which cells travel through the clipboard.
#include <algorithm>

#include "views/MavoGrid.h"

#include "io/CsvFile.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "vcl/Clipboard.h"
#include "vcl/Menus.h"

namespace {

// Builds the grid's popup menu from a table and carries out its commands on the cells inside
// FSelRanges. Clicking and enabling both go by the tag of a row, so the table and the two switches
// must agree. Copy turns the selected cells into quoted lines through XsvText, and paste reads
// that form back through GetCsvColumn, both with FCsvSeparator. Pasted and calendar text reaches
// the cells through SubstCell between BeginSubst and EndSubst, unless a paste handler takes it;
// clearing records its own undo group.
struct PopupRow {
    const char* caption;
    int tag;
    const char* shortcut;
};

// Caption, tag and the shortcut shown beside the caption (the keys themselves are the grid's).
const PopupRow kPopupRows[] = {
    {"元に戻す", 1, "Ctrl+Z"}, {"やり直し", 2, "Ctrl+Y"}, {"-", 3, ""},
    {"切り取り", 4, "Ctrl+X"}, {"コピー", 5, "Ctrl+C"},   {"貼り付け", 6, "Ctrl+V"},
    {"クリア", 7, "Del"},      {"-", 8, ""},              {"カレンダー(&K)", 9, ""},
};

}  // namespace

// A second call replaces the earlier menu. The tab sets the shortcut apart from the caption, in
// the usual menu manner. The handlers capture this, which holds because the menu belongs to the
// grid.
void TMavoGrid::BuildPopup() {
    FGridPopup = std::make_unique<TPopupMenu>();
    for (const PopupRow& row : kPopupRows) {
        auto* item = new TMenuItem();
        AnsiString caption(row.caption);
        if (row.shortcut[0]) caption += AnsiString("\t") + row.shortcut;
        item->SetCaption(caption);
        item->Tag = row.tag;
        item->OnClick = [this](TObject* Sender) { GridPopupClick(Sender); };
        FGridPopup->Items()->Add(item);
    }
    FGridPopup->OnPopup = [this](TObject*) { UpdateGridPopup(); };
    UpdateGridPopup();
}

// A sender that is not a menu item is ignored. Tags 3 and 8 are the separator rows and fall to the
// default.
void TMavoGrid::GridPopupClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    switch (item->Tag) {
        case 1: Undo(); break;
        case 2: Redo(); break;
        case 4: SelCopy(true); break;
        case 5: SelCopy(false); break;
        case 6: SelPaste(); break;
        case 7: SelClear(); break;
        case 9: Calendar(); break;
        default: break;
    }
    Invalidate();
}

void TMavoGrid::UpdateGridPopup() {
    TMenuItem* items = FGridPopup->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        switch (item->Tag) {
            // FUndoPos serves as the index of the last group still applied, -1 when there is none.
            // With three groups and one undone it is 1: undo stays enabled, and redo too, since 1
            // + 1 < 3.
            case 1: item->SetEnabled(FUndoPos >= 0); break;
            case 2: item->SetEnabled(FUndoPos + 1 < UndoCount()); break;
            case 6: item->SetEnabled(Clipboard()->HasText()); break;
            // Looks at the column only; Calendar itself checks the row as well.
            case 9: item->SetEnabled(CalendarProc && Col() >= FixedCols() && ColCanEdit(Col())); break;
            default: item->SetEnabled(true); break;
        }
    }
}

void TMavoGrid::DoGridPopup(int X, int Y) {
    UpdateGridPopup();
    // Popup wants screen coordinates, while X and Y are relative to the grid.
    TPoint p = ClientToScreen({X, Y});
    FGridPopup->PopupComponent = this;
    FGridPopup->Popup(p.X, p.Y);
}

// ---- the delimited text -------------------------------------------------------------------------------

// The system's one CSV quoting, that of its line writer.
AnsiString TMavoGrid::EscapeText(const AnsiString& Text) { return CCsvFile::EscapeText(Text); }

// Separators stand between fields only, so an empty list gives an empty text and the caller adds
// the line end.
AnsiString TMavoGrid::XsvText(const std::vector<AnsiString>& List, char Separator) {
    std::string out;
    for (size_t i = 0; i < List.size(); ++i) {
        if (i > 0) out += Separator;
        out += EscapeText(List[i]).str();
    }
    return AnsiString(out);
}

// Reads one field from the 0-based offset Pos and returns how many characters it took, leaving the
// separator or line break for the caller to step over. Blanks around the field are dropped, those
// inside quotes kept. From ` "a,""b""" ,c` at 0 the value is `a,"b"` and the result 11, the offset
// of the comma after the blank.
int TMavoGrid::GetCsvColumn(const AnsiString& Text, int Pos, AnsiString& Value, char Separator) {
    const std::string& s = Text.str();
    const int n = static_cast<int>(s.size());
    int i = Pos;
    while (i < n && s[static_cast<size_t>(i)] == ' ') ++i;
    std::string v;
    size_t trailing = 0;
    bool quoted = false;
    while (i < n) {
        const char ch = s[static_cast<size_t>(i)];
        // Inside quotes separators and line breaks are plain text, so a cell of several lines
        // stays one field. A quote never closed takes everything up to the end of the text.
        if (quoted) {
            if (ch == '"') {
                // A doubled quote is one literal quote and does not end the quoted part.
                if (i + 1 < n && s[static_cast<size_t>(i + 1)] == '"') {
                    v += '"';
                    i += 2;
                    continue;
                }
                quoted = false;
            } else {
                v += ch;
            }
            trailing = 0;
            ++i;
            continue;
        }
        if (ch == Separator || ch == '\n' || ch == '\r') break;
        if (ch == '"') {
            quoted = true;
            trailing = 0;
        } else {
            v += ch;
            trailing = ch == ' ' ? trailing + 1 : 0;
        }
        ++i;
    }
    // trailing counts just the unquoted blanks appended last, so it can never exceed the length of
    // v.
    v.resize(v.size() - trailing);
    Value = AnsiString(v);
    return i - Pos;
}

// ---- commands ------------------------------------------------------------------------------------------

void TMavoGrid::SelClear() {
    auto g = std::make_unique<TMavoCmdGroup>();
    for (int r = FixedRows(); r < RowCount(); ++r)
        for (int c = FixedCols(); c < ColCount(); ++c) {
            // Cells in columns that cannot be edited keep their text even when selected.
            if (!FSelRanges.InAny(c, r) || !ColCanEdit(c)) continue;
            const AnsiString old = Cells(c, r);
            SetCells(c, r, AnsiString());
            g->push_back(std::make_unique<TMavoCmd>(0, c, r, old, AnsiString()));
        }
    // A selection that cleared nothing leaves no empty step in the undo list.
    if (!g->empty()) AppendGroup(std::move(g));
    Invalidate();
}

void TMavoGrid::SelCopy(bool Cut) {
    std::vector<AnsiString> lines;
    bool captionsDone = false;
    for (int r = FixedRows(); r < RowCount(); ++r) {
        std::vector<AnsiString> texts;
        for (int c = FixedCols(); c < ColCount(); ++c) {
            if (!FSelRanges.InAny(c, r)) continue;
            AnsiString text = Cells(c, r);
            // The handler may change the copied text; the cell itself is not touched by it.
            if (OnGetCopyText) OnGetCopyText(this, c, r, text);
            texts.push_back(text);
            // Comes after the text was taken. A cut still copies cells that cannot be edited but
            // leaves them filled.
            if (Cut && ColCanEdit(c)) SetCells(c, r, AnsiString());
        }
        if (texts.empty()) continue;
        // True when every body column of the row is selected: with 5 columns, 1 of them fixed,
        // that takes 4 texts. Just such rows get their fixed cells put in front.
        if (CopyWithCaption && static_cast<int>(texts.size()) + FixedCols() == ColCount()) {
            std::vector<AnsiString> fixed;
            for (int c = 0; c < FixedCols(); ++c) fixed.push_back(Cells(c, r));
            texts.insert(texts.begin(), fixed.begin(), fixed.end());
            if (!captionsDone) {
                captionsDone = true;
                std::vector<AnsiString> heads;
                for (int fr = 0; fr < FixedRows(); ++fr) {
                    std::vector<AnsiString> cells;
                    for (int c = 0; c < ColCount(); ++c) cells.push_back(Cells(c, fr));
                    heads.push_back(XsvText(cells, FCsvSeparator));
                }
                // The headings go before all lines gathered so far, since partly selected rows may
                // have come before the first full one.
                lines.insert(lines.begin(), heads.begin(), heads.end());
            }
        }
        lines.push_back(XsvText(texts, FCsvSeparator));
    }
    std::string out;
    // The last line ends in a line break too; SelPaste makes no extra field of it.
    for (const AnsiString& line : lines) out += line.str() + "\r\n";
    Clipboard()->SetAsText(AnsiString(out));
    Invalidate();
}

// A paste handler replaces the whole step, the test for an editable column included.
void TMavoGrid::PasteField(int ACol, int ARow, const AnsiString& Text) {
    if (OnSetPasteText)
        OnSetPasteText(this, ACol, ARow, Text);
    else if (ColCanEdit(ACol))
        SubstCell(ACol, ARow, Text);
}

void TMavoGrid::SelPaste() {
    if (!Clipboard()->HasText()) return;
    const AnsiString text = Clipboard()->AsText();
    const int n = text.Length();
    BeginSubst();
    if (FSelRanges.IsSingleCell()) {
        // A block laid down from the one selected cell; the grid grows to hold it, at most once per
        // direction, after the block's size is known.
        const int c0 = FSelRanges.Items(0).Left, r0 = FSelRanges.Items(0).Top;
        struct Field {
            int c, r;
            AnsiString v;
        };
        std::vector<Field> fields;
        // At most one field per separator or line feed, and one more.
        const std::string& raw = text.str();
        fields.reserve(1 + static_cast<size_t>(std::count(raw.begin(), raw.end(), FCsvSeparator)) +
                       static_cast<size_t>(std::count(raw.begin(), raw.end(), '\n')));
        int c = c0, r = r0, maxC = c0, maxR = r0, pos = 0;
        while (pos < n) {
            AnsiString v;
            // pos is a 0-based offset while AnsiString counts from 1, so text[pos + 1] below is
            // the character that ended the field.
            pos += GetCsvColumn(text, pos, v, FCsvSeparator);
            fields.push_back({c, r, std::move(v)});
            maxC = std::max(maxC, c);
            maxR = std::max(maxR, r);
            if (pos >= n) break;
            const char t = text[pos + 1];
            if (t == '\n' || (t == '\r' && pos + 1 < n && text[pos + 2] == '\n')) {
                pos += t == '\n' ? 1 : 2;
                c = c0;
                ++r;
            } else {
                ++pos;
                ++c;
            }
        }
        // With 10 rows, a block of 3 lines laid from row 8 gives maxR 10 and is refused; the
        // message then names 3 lines and 2 rows. No cell has been written at this point.
        if (maxR >= RowCount() && !PasteAddsRows) {
            // A sheet of given rows takes no new ones: the block is refused whole rather than cut short.
            EndSubst();
            QvMessageBox(CFormat("貼り付ける内容は %d 行ありますが、この行から下には %d 行しかありません。"
                                 "行を増やせないため、貼り付けませんでした。",
                                 maxR - r0 + 1, RowCount() - r0),
                         "貼り付け", MB_OK);
            return;
        }
        if (maxR >= RowCount()) {
            const int old = RowCount();
            SetRowCount(maxR + 1);
            // Rows and columns that are new start with known object slots: null in column 0 of a
            // row, -1 in row 0 of a column.
            for (int rr = old; rr <= maxR; ++rr)
                if (Objects(0, rr)) SetObjects(0, rr, nullptr);
        }
        if (maxC >= ColCount()) {
            const int old = ColCount();
            SetColCount(maxC + 1);
            for (int cc = old; cc <= maxC; ++cc) SetObjects(cc, 0, reinterpret_cast<void*>(intptr_t(-1)));
        }
        for (const Field& f : fields) PasteField(f.c, f.r, f.v);
    } else if (n > 0) {
        // Several cells are selected: the fields fill them in reading order, and a line break
        // counts as just another separator. With "a,b" and five cells, PasteRepeat gives a, b, a,
        // b, a; without it the last three keep their text. An empty text must not get here, as
        // repeating it would blank the whole selection.
        int pos = 0;
        bool done = false;
        for (int r = FixedRows(); r < RowCount() && !done; ++r)
            for (int c = FixedCols(); c < ColCount() && !done; ++c) {
                if (!FSelRanges.InAny(c, r)) continue;
                if (pos >= n) {
                    if (!PasteRepeat) {
                        done = true;
                        break;
                    }
                    pos = 0;
                }
                AnsiString v;
                pos += GetCsvColumn(text, pos, v, FCsvSeparator);
                if (pos < n) pos += (text[pos + 1] == '\r' && pos + 1 < n && text[pos + 2] == '\n') ? 2 : 1;
                PasteField(c, r, v);
            }
    }
    EndSubst();
    Invalidate();
}

// One procedure shared by all grids. It edits the text in place and returns false to leave the
// cell as it was; until it is set the command is disabled.
std::function<bool(TMavoGrid*, AnsiString&)> TMavoGrid::CalendarProc;

void TMavoGrid::Calendar() {
    // The cell is fixed before the procedure runs, so the result goes there even if the current
    // cell moves meanwhile.
    const int c = Col(), r = Row();
    if (!CalendarProc || c < FixedCols() || r < FixedRows() || c >= ColCount() || r >= RowCount() || !ColCanEdit(c))
        return;
    AnsiString text = Cells(c, r);
    try {
        if (!CalendarProc(this, text)) return;
    } catch (const Exception& e) {
        QvMessageBox(e.Message, "エラー", MB_OK);
        return;
    }
    HideEditor();
    BeginSubst();
    SubstCell(c, r, text);
    EndSubst();
}
