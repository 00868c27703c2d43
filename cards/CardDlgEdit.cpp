// The card window's columns and values: building the card columns from the descriptors, showing a record,
// writing a column back into its descriptor, editing, saving and adding a record.
#include <QTextCursor>
#include <algorithm>
#include <QTextDocument>
#include <cstdio>
#include <utility>
#include <vector>

#include "cards/CardCapFields.h"
#include "cards/CardDlg.h"
#include "cards/core/CardLayoutText.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/columns/CapValueFit.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RecordRights.h"
#include "rtl/ErrorReport.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "views/FontText.h"
#include "views/StringGridEx.h"

namespace {
constexpr int kMbOkCancel = 1;
constexpr int kMbYesNoCancel = 3;
// This key code arrives while an input method handles the key itself; CardBox1KeyDown asks for no
// candidates on it.
constexpr Word kImeProcessKey = 229;

// The two functions are inverses for 0, 1 and 2. Any other stored number shows as left, and a
// left-aligned frame maps back to 0.
TAlignment AlignmentOf(int align) { return align == 1 ? taCenter : align == 2 ? taRightJustify : taLeftJustify; }
int AlignOf(TAlignment a) { return a == taCenter ? 1 : a == taRightJustify ? 2 : 0; }

// Keeps the card box's change event off while the card itself sets values.
struct TChangeOff {
    TQvCardBox* box;
    TNotifyEvent saved;
    // The handler found here is put back when the scope ends, also on an early return. Nested
    // guards work too: the inner one saves and restores null, and the outer one brings the real
    // handler back.
    explicit TChangeOff(TQvCardBox* b) : box(b), saved(b->GetOnChange()) { box->SetOnChange(nullptr); }
    ~TChangeOff() { box->SetOnChange(saved); }
};

// The cell of row at index; empty outside it.
AnsiString CellOf(const TStringList* row, int index) {
    return row && index >= 0 && index < row->Count() ? row->Strings(index) : AnsiString();
}

// Sets the cell at index, padding the row with empty cells.
void PutCell(TStringList& row, int index, const AnsiString& value) {
    while (row.Count() <= index) row.Add(AnsiString());
    // A row of 2 cells asked for index 4 first grows by three empty cells. The index must not be
    // negative, so the callers skip columns whose CellIndex is below 0.
    row.Put(index, value);
}

// Reports the first of the card's values at the positions of caps that its column cannot hold and differs
// from before (its cell in row; null: every value is new); true when there was one.
bool RefuseUnfit(const std::vector<std::pair<CCapInfo*, int>>& caps, const TStringList& values, const TStringList* row) {
    for (const auto& [cap, at] : caps) {
        const AnsiString value = CellOf(&values, at);
        // An unchanged cell is let through even if its column would refuse it now; otherwise one
        // old value would block saving the other cells of the record.
        if (row && value == CellOf(row, at)) continue;
        const AnsiString refusal = CapValueRefusal(cap, value);
        if (refusal.IsEmpty()) continue;
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        PrintErr("%s", refusal.c_str());
        return true;
    }
    return false;
}
}  // namespace

// ---- Line ends.

AnsiString TCardDlg::conv_to_crlf(const AnsiString& text) {
    // A CR is added just before an LF that has none, so "a\nb" becomes "a\r\nb" while "a\r\nb"
    // stays as it is. Running it twice therefore changes nothing more.
    AnsiString out;
    const char* p = text.c_str();
    const int n = text.Length();
    for (int i = 0; i < n; ++i) {
        if (p[i] == '\n' && (i == 0 || p[i - 1] != '\r')) out += '\r';
        out += p[i];
    }
    return out;
}

// A CR is dropped before an LF or at the very end: "a\r\nb\r" becomes "a\nb". A lone CR in the
// middle of the text is kept.
AnsiString TCardDlg::conv_to_lf(const AnsiString& text) {
    AnsiString out;
    const char* p = text.c_str();
    const int n = text.Length();
    for (int i = 0; i < n; ++i) {
        if (p[i] == '\r' && (i + 1 == n || p[i + 1] == '\n')) continue;
        out += p[i];
    }
    return out;
}

// ---- Card columns.

CCapInfo* TCardDlg::ColumnCap(int i) const {
    // With a grid, the descriptors come from the objects of its title row, so card column i
    // follows the grid's column order: if the data starts at grid column 1, card column 0 reads
    // grid column 1. Past the last column the result is null. Columns serves only when there is no
    // grid.
    if (Grid) {
        const int c = FirstDataCol() + i;
        return c < Grid->ColCount() ? static_cast<CCapInfo*>(Grid->Objects(c, 0)) : nullptr;
    }
    return Columns && i < Columns->Count() ? Columns->Get(i) : nullptr;
}

// Found by comparing pointers. Null comes back for a null frame and for a frame that belongs to no
// card column, which is how the event handlers tell the free layout frames apart.
TQvCardColumn* TCardDlg::ColumnOf(TObject* frame) const {
    for (int i = 0; frame && i < CardBox1->Columns.Count(); ++i)
        if (CardBox1->Columns.GetItem(i)->Memo() == frame) return CardBox1->Columns.GetItem(i);
    return nullptr;
}

// Existing card columns are reused in order and missing ones added, so it can run again on a
// filled card. Without a grid nothing is built and the result is false.
bool TCardDlg::SetItemCap() {
    TChangeOff off(CardBox1);
    if (!Grid) return false;
    for (int c = FirstDataCol(), i = 0; c < Grid->ColCount(); ++c, ++i) {
        TQvCardColumn* column = i < CardBox1->Columns.Count() ? CardBox1->Columns.GetItem(i) : CardBox1->Columns.Add();
        // The grid column number is never negative, whereas FillLayoutLines gives its free frames
        // negative tags. SaveColumns tells the two sorts apart by that sign.
        column->Memo()->Tag = c;
        CCapInfo* cap = ColumnCap(i);
        SetColByCap(column, cap);
        const TCardCapFields f = CardCap::Read(cap);
        const bool snap = CardBox1->SnapToGrid;
        // Snapping is off while the stored position is set. A position rounded to the grid would
        // differ from the descriptor, and SaveColFromCap would then count it as a change.
        CardBox1->SnapToGrid = false;
        column->SetPos(f.CardLeft, f.CardTop);
        CardBox1->SnapToGrid = snap;
        if (column->Memo()->GetShowMode() == cmBalloon) column->Memo()->SetBalloonPt(TPoint{f.AnchorX, f.AnchorY});
    }
    return true;
}

// Carries a descriptor's card fields over to the frame and its caption; SaveColFromCap is the way
// back. A negative CardWidth means that no card size is stored: the frame then takes the column's
// Width and a height of 20, so a Width of 80 gives 80 by 20.
void TCardDlg::SetColByCap(TQvCardColumn* column, CCapInfo* cap) {
    const TCardCapFields f = CardCap::Read(cap);
    TQvCardMemo* memo = column->Memo();
    TQvCardLabel* label = column->Label();
    // 1.
    if (!f.CardFont.IsEmpty()) {
        // The frame's own font is the starting point, and a font text that cannot be read leaves
        // both frame and caption as they were.
        TFont font;
        font.Assign(memo->Font());
        if (FontFromIniText(font, f.CardFont)) {
            memo->AssignFont(font);
            if (label) label->Font().Assign(font);
        }
    }
    // 2.
    column->SetAutoSize(false);
    column->SetCaption(f.Name);
    column->SetCanEdit(f.Editable);
    memo->SetAlignment(AlignmentOf(f.Align));
    column->NewLine = f.CardNewLine;
    column->SetWordWrap(f.CardWordWrap);
    // 3.
    if (f.CardWidth < 0) memo->SetBounds(memo->Left(), memo->Top(), f.Width, 20);
    else memo->SetBounds(memo->Left(), memo->Top(), f.CardWidth, f.CardHeight);
    // 4.
    memo->SetBorderStyle(f.Flags & CardCap::Border ? bsSingle : bsNone);
    memo->SetColor(f.CardColor);
    // The base colours are the column's own, apart from a record's colours. SetColText starts from
    // them for each value, and SaveColFromCap returns to them before it compares, so a colour set
    // by an escape in a cell does not end up in the descriptor.
    memo->BaseColor = memo->Color();
    memo->BaseFontColor = memo->Font().Color();
    memo->SetLabelColor(f.CardLabelColor);
    memo->BaseLabelColor = f.CardLabelColor;
    // 5.
    if (f.Flags & CardCap::Hidden) {
        memo->SetVisible(false);
        if (label) label->SetVisible(false);
    } else if (label) {
        label->SetVisible(f.CardLabel);
    }
    // 6. A document column's caption shows the hand, and a click opens the documents its value names.
    if (label) {
        const bool document = (f.Flags & CardCap::Document) != 0;
        label->SetCursor(document ? crHandPoint : crDefault);
        // The handler keeps the column pointer, so the column has to live as long as its caption
        // can be clicked. A column that is no document column gets its handler cleared, as it may
        // be reused from an earlier build.
        if (document) label->OnClick = [this, column](TObject*) { ShellOpenLabelClick(column); };
        else label->OnClick = nullptr;
    }
    // 7.
    TCMShowMode mode = cmText;
    TQvBalloon::TBody body = TQvBalloon::bdRoundRect;
    if (CardModeOfKindCode(static_cast<int>((f.Flags & CardCap::KindMask) >> 8), mode, body)) {
        if (mode == cmBalloon) memo->SetBalloonType(static_cast<TQvShape::TShapeType>(body));
        memo->SetShowMode(mode);
    }
}

// ---- Showing a record.

bool TCardDlg::SetItemText() {
    // Filling the card is no edit: with the change event off, the new texts do not switch the save
    // command on again after it is disabled here.
    TChangeOff off(CardBox1);
    OpeSave->SetEnabled(false);
    const int index = RecordIndex(CurrentRow);
    const bool real = ShowsRecord();
    if (real) {
        EnableStep(true);
        OpeAdd->SetEnabled(!TurnedOff(OpeAdd) && MayAdd);
        CheckBox1->SetEnabled(!TurnedOff(OpeBack));
        TStringList* row = Rows->Get(index);
        for (int i = 0; i < CardBox1->Columns.Count(); ++i) {
            CCapInfo* cap = ColumnCap(i);
            // The cell is chosen by the descriptor's CellIndex, not by the column's place in the
            // card. A third column with CellIndex 0 shows the first cell, so moving grid columns
            // does not mix up the values. A negative index shows as empty.
            const int at = CardCap::Read(cap).CellIndex;
            SetColText(CardBox1->Columns.GetItem(i), cap, at >= 0 ? CellOf(row, at) : AnsiString());
        }
        // The grid follows the card.
        const int top = Grid->TopRow(), visible = std::max(Grid->VisibleRowCount(), 1);
        // Scrolls no further than needed. With top row 5, 10 visible rows and current row 20, the
        // top becomes 11 and row 20 is the last one shown. The minimum of 1 visible row keeps the
        // current row from landing above the top.
        if (CurrentRow < top) Grid->SetTopRow(CurrentRow);
        else if (CurrentRow >= top + visible) Grid->SetTopRow(CurrentRow - visible + 1);
    } else {
        for (int i = 0; i < CardBox1->Columns.Count(); ++i) CardBox1->Columns.GetItem(i)->SetText(AnsiString());
        EnableStep(false);
        OpeAdd->SetEnabled(false);
        CheckBox1->SetEnabled(false);
    }
    SetCardMacro();
    return real;
}

// Starts from the base colours so that nothing remains from the record shown before, then takes
// the escapes out of the value, applies their colours and shows the rest as formatted text with
// CRLF line ends.
void TCardDlg::SetColText(TQvCardColumn* column, CCapInfo* cap, const AnsiString& value) {
    TQvCardMemo* memo = column->Memo();
    // 1.
    memo->SetColor(memo->BaseColor);
    TFont font;
    font.Assign(memo->Font());
    font.SetColor(memo->BaseFontColor);
    // 2. Cell style escapes: ESC, a delimiter, the code up to the delimiter again.
    AnsiString plain;
    // Set when an escape has no closing delimiter. The value is then shown whole, with its escape
    // characters, instead of losing its tail; colours from complete escapes before it still apply.
    bool cut = false;
    const char* p = value.c_str();
    const int n = value.Length();
    for (int i = 0; i < n;) {
        if (p[i] != 27) {
            plain += p[i++];
            continue;
        }
        if (i + 1 >= n) {
            cut = true;
            break;
        }
        const char delim = p[i + 1];
        int e = i + 2;
        while (e < n && p[e] != delim) ++e;
        if (e >= n) {
            cut = true;
            break;
        }
        // With ';' as delimiter, ESC;C1FF; gives the code "C1FF": the character after C chooses
        // font (1) or background (2), and the rest is read as hex, here FF. Indexing with []
        // counts from 1 while c_str() + 2 counts from 0, so both skip the same two characters.
        // Other codes are dropped from the text without effect.
        const AnsiString code(p + i + 2, e - i - 2);
        unsigned colour = 0;
        if (code.Length() >= 4 && code[1] == 'C' && std::sscanf(code.c_str() + 2, "%x", &colour) == 1) {
            if (code[2] == '1') font.SetColor(static_cast<TColor>(colour));
            else if (code[2] == '2') memo->SetColor(static_cast<TColor>(colour));
        }
        i = e + 1;
    }
    if (cut) plain = value;
    // The escape colours the value only; the caption, which takes the frame's font with it, keeps its own
    // colour.
    memo->AssignFont(font);
    memo->SetLabelColor(memo->BaseLabelColor);
    // 3.
    column->SetText(conv_to_crlf(CardCap::Cooked(cap, plain)));
}

// Returns how many fields differ from the descriptor, which SaveColumns adds up. The descriptor is
// written only when that is above 0; a null descriptor counts as unchanged.
int TCardDlg::SaveColFromCap(TQvCardColumn* column, CCapInfo* cap) {
    if (!cap) return 0;
    TQvCardMemo* memo = column->Memo();
    TQvCardLabel* label = column->Label();
    // The colours of the record on show are taken off first, because the font and colours are read
    // from the frame below.
    memo->SetColor(memo->BaseColor);
    TFont base;
    base.Assign(memo->Font());
    base.SetColor(memo->BaseFontColor);
    memo->AssignFont(base);
    memo->SetLabelColor(memo->BaseLabelColor);

    const TCardCapFields old = CardCap::Read(cap);
    TCardCapFields f = old;
    f.CardLeft = column->GetLeft();
    f.CardTop = column->GetTop();
    f.CardWidth = memo->Width();
    f.CardHeight = memo->Height();
    f.CardFont = FontToText(memo->Font(), Font());
    // The caption of a hidden column is hidden along with its frame, so its state says nothing
    // about CardLabel and the old value is kept. isHidden() asks about the caption alone, so the
    // answer also holds while the window itself is not shown.
    if (label && !(old.Flags & CardCap::Hidden)) f.CardLabel = !label->isHidden();
    f.CardColor = memo->Color();
    f.CardLabelColor = memo->GetLabelColor();
    f.Align = AlignOf(memo->GetAlignment());
    const TQvBalloon::TBody body = static_cast<TQvBalloon::TBody>(memo->BalloonType);
    const int code = CardKindCodeOf(memo->GetShowMode(), body);
    // Only the kind and border bits are replaced, and the other flags pass through. A kind code of
    // 3 goes in as 0x300, matching the shift by 8 in SetColByCap.
    f.Flags = (old.Flags & ~(CardCap::KindMask | CardCap::Border)) | (static_cast<uint32_t>(code) << 8) |
              (memo->GetBorderStyle() == bsSingle ? CardCap::Border : 0u);
    if (memo->GetShowMode() == cmBalloon) {
        const TPoint pt = memo->GetBalloonPt();
        f.AnchorX = pt.X;
        f.AnchorY = pt.Y;
    }
    // Each differing field adds one, but the two anchor coordinates count together: moving a frame
    // both left and down gives 2, moving its anchor both ways gives 1.
    const int changes = (f.CardLeft != old.CardLeft) + (f.CardTop != old.CardTop) + (f.CardWidth != old.CardWidth) +
                        (f.CardHeight != old.CardHeight) + (f.CardFont != old.CardFont) +
                        (f.CardLabel != old.CardLabel) + (f.CardColor != old.CardColor) +
                        (f.CardLabelColor != old.CardLabelColor) + (f.Align != old.Align) + (f.Flags != old.Flags) +
                        (f.AnchorX != old.AnchorX || f.AnchorY != old.AnchorY);
    if (changes) CardCap::WriteCard(cap, f);
    return changes;
}

// ---- Saving and adding.

bool TCardDlg::CheckSave() {
    // The save command's enabled state doubles as the mark for unsaved edits. True means the
    // caller may go on, false that the card has to stay on this record.
    if (!OpeSave->Enabled()) return true;
    // The repeat timer is dropped before the question opens, so it cannot fire while the message
    // box is waiting.
    RepeatTimer.reset();
    const int answer = QvMessageBox("変更されたデータが保存されていません。保存しますか？", "保存の確認", kMbYesNoCancel);
    if (answer == IDYES) {
        OpeSaveExecute();
        // OpeSaveExecute returns nothing, so success is read from the command: it is still enabled
        // after a refused, declined or failed save.
        return !OpeSave->Enabled();
    }
    return answer == IDNO;
}

void TCardDlg::OpeSaveExecute() {
    if (!isVisible()) return;
    CloseCand();
    const int index = RecordIndex(CurrentRow);
    // Without a handler, a data row or rows other than the card's own there is nowhere to save to.
    // The command is switched off, which also lets CheckSave go on.
    if (!OnSaveRecord || !IsDataRow(CurrentRow) || index < 0 || index >= Rows->Count() || Rows == OwnRows.get()) {
        OpeSave->SetEnabled(false);
        return;
    }
    TStringList values;
    TStringList* row = Rows->Get(index);
    // The whole row is copied first, so cells that no card column shows reach the handler
    // unchanged.
    if (row) values.Assign(*row);
    std::vector<std::pair<CCapInfo*, int>> shown;
    for (int i = 0; i < CardBox1->Columns.Count(); ++i) {
        CCapInfo* cap = ColumnCap(i);
        const int at = CardCap::Read(cap).CellIndex;
        if (at < 0) continue;
        // Undoes SetColText in reverse order: line ends first, then the column's formatting.
        // Comparing with the stored cell depends on it. If two columns share a CellIndex, the
        // later one wins.
        PutCell(values, at, CardCap::UnCooked(cap, conv_to_lf(CardBox1->Columns.GetItem(i)->GetText())));
        shown.emplace_back(cap, at);
    }
    // A changed value its column cannot hold is refused whole; the edits stay in the card.
    if (RefuseUnfit(shown, values, row)) return;
    const TCardSave saved = OnSaveRecord(this, index, &values);
    if (saved == TCardSave::Saved) {
        OpeSave->SetEnabled(false);
        return;
    }
    // Declined, refused or failed: the edits stay, and so does the save command.
    if (saved == TCardSave::Declined) return;
    PrintErr(MayUpdate ? "カードのデータを保存できませんでした。" : "データを更新する権限がないため、保存できません。");
}

void TCardDlg::OpeAddExecute() { AddRecord(); }

// True only when the handler took the record. Whatever fails before that leaves the typed values
// in the card.
bool TCardDlg::AddRecord() {
    if (!isVisible()) return false;
    CloseCand();
    if (!OnAddRecord) return false;
    // The right is asked here, where the record is added: a button script reaches this past the action.
    if (!FolderCheckAccess(GetRuleFolder(), kRightAddRecord)) {
        PrintErr("データを追加する権限がないため、追加できません。");
        return false;
    }
    // One text per value position, each in stored form (a shown "12,300" is stored as 12300).
    TStringList values;
    // The list gets a place for each entry in Columns, so columns that the card does not show are
    // handed over as empty texts and the positions of the others stay right.
    for (int i = 0; Columns && i < Columns->Count(); ++i) values.Add(AnsiString());
    std::vector<std::pair<CCapInfo*, int>> shown;
    for (int i = 0; i < CardBox1->Columns.Count(); ++i) {
        CCapInfo* cap = ColumnCap(i);
        const int at = CardCap::Read(cap).CellIndex;
        if (at < 0) continue;
        PutCell(values, at, CardCap::UnCooked(cap, conv_to_lf(CardBox1->Columns.GetItem(i)->GetText())));
        shown.emplace_back(cap, at);
    }
    // There is no earlier row to compare with, so every collected value is checked. This comes
    // before the question, so the user is not asked to confirm a record that would be refused.
    if (RefuseUnfit(shown, values, nullptr)) return false;
    if (QvMessageBox("データを追加します。よろしいですか？", "追加の確認", kMbOkCancel) != IDOK) return false;
    if (OnAddRecord(this, &values)) {
        OpeSave->SetEnabled(false);
        return true;
    }
    PrintErr("カードのデータを追加できませんでした。");
    return false;
}

// ---- Editing values.

void TCardDlg::CardBox1Change(TObject* Sender) {
    // The card's own rows cannot be saved, so typing in them leaves the command off. This runs
    // before the test on the edited frame, so a change in another frame counts as well.
    if (Rows != OwnRows.get() && Rows->Count() > 0) OpeSave->SetEnabled(!TurnedOff(OpeSave) && MayUpdate);
    if (!EditedFrame || Sender != EditedFrame || !EditedFrame->document()->isModified()) return;
    EnterText = EditedFrame->GetText();
    // While a candidate is being taken over, its text must not start a new candidate search.
    if (adopting_) return;
    TQvCardColumn* column = ColumnOf(EditedFrame);
    if (column && CardCap::Read(ColumnCap(column->Index())).Editable && CandHooks.SetEditText)
        CandHooks.SetEditText(column->Index() + 1, 1, EnterText);
}

void TCardDlg::CardBox1Enter(TObject* Sender) {
    TQvCardColumn* column = ColumnOf(Sender);
    EditedFrame = column ? column->Memo() : nullptr;
    if (!EditedFrame) return;
    CCapInfo* cap = ColumnCap(column->Index());
    if (CardCap::Read(cap).Flags & CardCap::Comma) {
        // Shown raw while edited; the reformatting is no edit of the user's.
        TChangeOff off(CardBox1);
        EditedFrame->SetText(CardCap::UnCooked(cap, EditedFrame->GetText()));
    }
    EnterText = EditedFrame->GetText();
    // The frame is scrolled into view (children sit in scrolled coordinates).
    const int top = EditedFrame->Top(), bottom = top + EditedFrame->Height();
    // The scroll position moves by as much as the frame sticks out. In a box 200 high, a frame at
    // top 180 and 50 high scrolls by 30. For a frame taller than the box, at top 20 and 300 high,
    // the smaller value 20 wins over 120, which keeps its upper edge in view.
    if (top < 0) CardBox1->SetVertPosition(CardBox1->VertPosition() + top);
    else if (bottom > CardBox1->ClientHeight())
        CardBox1->SetVertPosition(CardBox1->VertPosition() + std::min(top, bottom - CardBox1->ClientHeight()));
    CloseCand();
    if (CandHooks.Set) CandHooks.Set(Folder, Grid, Columns, EditedFrame);
}

void TCardDlg::CardBox1Exit(TObject*) {
    CloseCand();
    if (TQvCardColumn* column = ColumnOf(EditedFrame)) {
        CCapInfo* cap = ColumnCap(column->Index());
        if (CardCap::Read(cap).Flags & CardCap::Comma) {
            TChangeOff off(CardBox1);
            // The formatting is removed before it is applied again, so separators the user typed
            // or left in place are not formatted a second time.
            EditedFrame->SetText(CardCap::Cooked(cap, CardCap::UnCooked(cap, EditedFrame->GetText())));
        }
    }
    // Cleared last, since the lines above still need it. Until the next CardBox1Enter, key and
    // change events find no edited frame and ask for no candidates.
    EditedFrame = nullptr;
}

void TCardDlg::CardBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (!EditedFrame || Sender != EditedFrame || !Shift.Empty()) return;
    TQvCardColumn* column = ColumnOf(EditedFrame);
    // Enter in a one-line value box takes the typed value as it stands: no line break goes into the value
    // and the candidate list closes (a list the user went into takes the Enter itself, below).
    const bool commit = Key == VK_RETURN && EditedFrame->HoldsOneLine();
    if (!CandVisible()) {
        if (commit) {
            EnterText = EditedFrame->GetText();
            // A zeroed key counts as handled, which keeps the line break out of the value.
            Key = 0;
            return;
        }
        if (Key == VK_ESCAPE || Key == VK_LEFT || Key == VK_RIGHT || Key == kImeProcessKey) return;
        // Tab leaves the box for the next one: no key of the value, so no candidates.
        if (Key == VK_TAB) return;
        EnterText = EditedFrame->GetText();
        if (column && CardCap::Read(ColumnCap(column->Index())).Editable && CandHooks.SetEditText)
            CandHooks.SetEditText(column->Index() + 1, 1, EnterText);
        return;
    }
    // After Tab or Down the list has the keys: up, down, Enter and Escape are its own.
    if (CandHooks.Key && CandHooks.Key(Key)) return;
    // Asked again because the hook may have closed the list while handling the key.
    if (!CandVisible()) return;
    if (commit) {
        EnterText = EditedFrame->GetText();
        CloseCand();
        Key = 0;
    } else if (Key == VK_TAB) {
        if (CandHooks.Focus) CandHooks.Focus();
        Key = 0;
    } else if (Key == VK_DOWN) {
        // Down goes to the list only from the last line; in a text of 3 lines that is block number
        // 2. Further up it moves the caret as usual. Lines are counted as text blocks, so a long
        // wrapped line is one.
        const QTextCursor caret = EditedFrame->textCursor();
        if (caret.blockNumber() == EditedFrame->document()->blockCount() - 1) {
            if (CandHooks.Focus) CandHooks.Focus();
            Key = 0;
        }
    } else if (Key == VK_ESCAPE) {
        // Escape closes the list only; the card stays open.
        CloseCand();
        Key = 0;
    }
}

void TCardDlg::CardBox1MouseDown(TObject* Sender, TMouseButton, TShiftState Shift, int, int) {
    if (!Shift.Contains(ssDouble) || CandVisible()) return;
    // A double-click opens the candidates by way of CardBox1KeyDown. With the list closed, Up
    // passes all its early exits and reaches the candidate call. The shift state is passed empty
    // because that method turns away any other.
    Word key = VK_UP;
    CardBox1KeyDown(Sender, key, TShiftState());
}

void TCardDlg::CandFormAdoptCand(TObject*, CCapInfoList* candColumns, TStringList* values) {
    if (!candColumns || !values) return;
    // The flag is reset by the guard below however the method is left. The change event stays on,
    // unlike in SetItemText, because taking a candidate is an edit that has to be saved.
    adopting_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{adopting_};
    // Runs from the last candidate column to the first, so when two of them match the same card
    // column, the one with the lower index writes last and stays.
    for (int k = candColumns->Count() - 1; k >= 0; --k) {
        const TCardCapFields cand = CardCap::Read(candColumns->Get(k));
        const AnsiString value = conv_to_crlf(CellOf(values, k));
        for (int i = 0; i < CardBox1->Columns.Count(); ++i) {
            const TCardCapFields f = CardCap::Read(ColumnCap(i));
            // A candidate column fills the card columns it links to by cell index, and also those
            // with the same DbName. Empty names do not match each other, or unnamed columns would
            // all receive the value.
            if ((cand.LinkIndex >= 0 && f.CellIndex == cand.LinkIndex) || (!f.DbName.IsEmpty() && f.DbName == cand.DbName))
                CardBox1->Columns.GetItem(i)->SetText(value);
        }
    }
}
