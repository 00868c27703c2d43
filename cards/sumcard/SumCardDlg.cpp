// The summary card window: binding, showing, the block layout with its detail grids, the macro context,
// saving the layout, navigation, design, printing and the detail column dialog; see SumCardDlg.h.
#include "cards/sumcard/SumCardDlg.h"

#include <QAction>
#include <algorithm>
#include <vector>

#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "cards/WinCanvas.h"
#include "cards/core/CardLayoutText.h"
#include "cards/core/DesignGeometry.h"
#include "cards/sumcard/SumCardCaps.h"
#include "folders/base/StringsList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "recfile/values/CardLayoutLine.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "script/QvStrMacro.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ToolBar.h"
#include "views/CapInfoAccess.h"
#include "views/DetailCapDlg.h"
#include "views/GridFont.h"
#include "views/StringGridEx.h"

// SetItemText_a tests this limit before it adds a further sub-block, not per column, so a card may
// end somewhat above it before the repeating stops.
int TSumCardDlg::ScdMaxControlCount = 1000;
std::function<void(TSumCardDlg&, bool)> TSumCardDlg::DesignHook;
std::function<bool(TSumCardDlg&, bool, AnsiString&)> TSumCardDlg::PrintHook;
// A Y of -321 means that no place is remembered yet; OpeEditCapExecute then leaves the dialog
// where it opens by itself.
TPoint TSumCardDlg::EditCapPlace{0, -321};

namespace {
// This text together with the cmGrid mode is how IsDetailFrame tells a detail grid's memo from a
// value column; SetDetails writes it into each memo it makes.
const char* const kDetailGridText = "__DetailGrid__";
// The detail grid's size before the layout gives it one.
constexpr int kDetailWidth = 400;
constexpr int kDetailHeight = 120;

// A value that word wrap breaks over lines gets the height of all of them, so that none is cut off below
// (a value box sizing itself counts only the text's own line breaks). Figures stay on one line.
void FitWrappedValue(TQvCardMemo* memo) {
    // The value is measured in the memo's own font and inner width, and the box only ever grows.
    // With a text height of 12, three wrapped lines in a bordered box want 36 + 4 + 6 = 46 pixels,
    // the 6 being half a line of spare room.
    const AnsiString text = memo->GetText();
    if (!memo->WordWrap || text.IsEmpty() || IsFigure(text)) return;
    TWinCanvas measure(memo);
    TCanvas& canvas = measure.Canvas();
    canvas.Font().Assign(memo->Font());
    const int border = memo->GetBorderStyle() == bsSingle ? 4 : 0;
    // The rectangle keeps a width of at least 1 even for a memo narrower than its border.
    // DT_CALCRECT draws nothing; it moves the bottom down to the end of the wrapped text.
    TRect r{0, 0, std::max(1, memo->Width() - border), 0};
    DrawText(canvas, text, r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    const int wanted = r.Height() + border + canvas.TextHeight("A") / 2;
    if (wanted > memo->Height()) memo->SetHeight(wanted);
}

bool IsDetailFrame(const TQvCardMemo* memo) {
    return memo && memo->GetShowMode() == cmGrid && memo->GetText() == AnsiString(kDetailGridText);
}

void Grow(TRect& rect, bool& empty, const TRect& r) {
    // A rectangle without any extent adds nothing. The first real one replaces rect instead of
    // joining it, so a block whose columns start at 40,30 does not also claim the space from its
    // origin.
    if (r.Width() <= 0 && r.Height() <= 0) return;
    if (empty) {
        rect = r;
        empty = false;
        return;
    }
    rect.Left = std::min(rect.Left, r.Left);
    rect.Top = std::min(rect.Top, r.Top);
    rect.Right = std::max(rect.Right, r.Right);
    rect.Bottom = std::max(rect.Bottom, r.Bottom);
}

// The area of label and memo together, or of the memo alone when the label was deleted. Adding the
// scroll position gives places that stay the same however far the box is scrolled; ApplyFreeLines
// subtracts the same amounts on its way back to widget coordinates.
TRect BoundsOf(const TQvCardColumn* c) {
    const TQvCardBox* box = c->GetCardBox();
    const int left = c->Label() ? std::min(c->Label()->Left(), c->Memo()->Left()) : c->Memo()->Left();
    const int top = c->Label() ? std::min(c->Label()->Top(), c->Memo()->Top()) : c->Memo()->Top();
    const int right = c->Memo()->Left() + c->Memo()->Width();
    const int bottom = std::max(c->Memo()->Top() + c->Memo()->Height(),
                                c->Label() ? c->Label()->Top() + c->Label()->Height() : 0);
    return Rect(left + box->HorzPosition(), top + box->VertPosition(), right + box->HorzPosition(),
                bottom + box->VertPosition());
}

// The kind of a layout line ("Memo", "QvCardBox", "Form", ...); empty for a line too short to read.
AnsiString KindOf(const AnsiString& line) {
    TCardLayoutLine read;
    return ReadCardLayoutLine(line, read) ? read.Kind : AnsiString();
}
}  // namespace

TSumCardDlg::TSumCardDlg(QWidget* owner) : TCardDlg(owner) {
    SetCaption("集計カード表示");
    setMinimumSize(433, 488);
    // Read-only cards: no saving, no adding, no stepping over all rows.
    for (TAction* a : {OpeSave, OpeAdd}) {
        a->SetVisible(false);
        a->SetEnabled(false);
        // Hiding and disabling stop the user; the empty handler also makes an execution that comes
        // from code do nothing.
        a->OnExecute = [](TObject*) {};
    }
    // The separator right behind the add button would stand alone once the button is hidden, so it
    // is hidden too.
    const QList<QAction*> bar = ToolBar1->actions();
    for (int i = 0; i + 1 < bar.size(); ++i)
        if (bar[i] == OpeAdd->QtAction() && bar[i + 1]->isSeparator()) bar[i + 1]->setVisible(false);
    CheckBox1->SetEnabled(false);
    CheckBox1Item->setVisible(false);
    // No file names, calendar or reference cards on read-only summary cards.
    EditOpenFile->SetVisible(false);
    for (int i = 0; i < PopupMenu1->Items()->Count(); ++i) {
        TMenuItem* entry = PopupMenu1->Items()->Items(i);
        if (entry->LinkedAction() == EditCalendar || entry->LinkedAction() == OpeNewCard) entry->SetVisible(false);
    }
    OpeEditCap = ActionList1->Add("OpeEditCap", "明細表カラム設定");
    OpeEditCap->Category = "操作";
    OpeEditCap->OnExecute = [this](TObject*) { OpeEditCapExecute(); };
    auto* item = new TMenuItem;
    item->SetAction(OpeEditCap);
    PopupMenu1->Items()->Add(item);
    // The handlers this window replaces.
    OpeDesign->OnExecute = [this](TObject*) { OpeDesignExecute(); };
    OpePrint->OnExecute = [this](TObject*) { OpePrintExecute(OpePrint); };
    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& can) { FormCloseQuery(can); };
    // Values are read-only: the card box's editing handlers go.
    CardBox1->OnChange = CardBox1->OnEnter = CardBox1->OnExit = nullptr;
    CardBox1->OnKeyDown = nullptr;
    CardBox1->OnMouseDown = nullptr;
}

// The columns are cleared in the destructor's body, while the members that the grids' width
// callback reaches through this still exist.
TSumCardDlg::~TSumCardDlg() {
    // The detail grids go before the window's handlers do; their width changes reach nobody.
    Layouting = true;
    OnShow = nullptr;
    OnCloseQuery = nullptr;
    CardBox1->Columns.Clear();
}

// ---- Binding.

void TSumCardDlg::SetItems(CDbFolder* folder, TStringGridEx* grid, CCapInfoList* columns, CStringsList* rows) {
    TCardDlg::SetItems(folder, grid, columns, rows);
    // A new binding drops the summary, so SetSummaryMod has to be called after SetItems. It also
    // takes Columns and Rows as they are at that moment.
    Summary = nullptr;
}

void TSumCardDlg::ClearItems() {
    // With Layouting set, GridColWidthsChanged returns at once, so widths that move while the
    // grids are torn down do not count as a change of the definition.
    Layouting = true;
    TCardDlg::ClearItems();
    Layouting = false;
    Summary = nullptr;
    // LayoutList is a borrowed pointer into the rule folder's data and is dropped with the
    // binding; FormShow looks it up again.
    LayoutList = nullptr;
    CardList.clear();
}

// Null without a summary, and also when the evaluator is of another type, which the dynamic_cast
// sorts out. Callers test the result before use.
CSumMacro* TSumCardDlg::SumMacro() const { return Summary ? dynamic_cast<CSumMacro*>(Evaluator.get()) : nullptr; }

void TSumCardDlg::SetSummaryMod(CSummaryMod* summary) {
    // The record evaluator of SetItems goes, and any earlier summary context with it.
    Evaluator.reset();
    // Passing null leaves the window without an evaluator. Otherwise the context is filled
    // completely before it becomes the evaluator; its counters start at 0, and BindSumMacro sets
    // them for the row in use.
    Summary = summary;
    if (!summary) return;
    auto context = std::make_unique<CSumMacro>(summary);
    if (summary->RuleFolder) context->TabName = summary->RuleFolder->GetTableName();
    context->SetCaps(summary->SrcCaps);
    context->MakeWorkTgtCols();
    context->SetSmCaps(Columns);
    context->CurCap = Columns && Columns->Count() > 0 ? Columns->Get(0) : nullptr;
    context->RowList = Rows;
    context->Count = 0;
    context->MaxCount = 0;
    context->Stage = RfCmdMenu;
    Evaluator = std::move(context);
}

// ---- Rows and columns of the grid.

CCapInfo* TSumCardDlg::CapOfCol(int c) const {
    // A column's descriptor hangs on the object slot of its cell in grid row 0. A column out of
    // range or without a descriptor gives null, and the loops over columns skip it.
    if (!Grid || c < 0 || c >= Grid->ColCount()) return nullptr;
    return static_cast<CCapInfo*>(Grid->Objects(c, 0));
}

bool TSumCardDlg::HasRow(int gridRow) const {
    // Rows that the window owns itself are not summary rows, so no grid row counts as present
    // while they are bound.
    if (!Grid || !Rows || Rows == OwnRows.get()) return false;
    // Grid rows include the fixed ones and Rows does not: with one fixed row, grid row 3 is entry
    // 2 of Rows.
    const int i = gridRow - Grid->FixedRows();
    return i >= 0 && gridRow < Grid->RowCount() && i < Rows->Count() && Rows->Get(i);
}

TStringList* TSumCardDlg::RowOf(int gridRow) const { return HasRow(gridRow) ? Rows->Get(gridRow - Grid->FixedRows()) : nullptr; }

AnsiString TSumCardDlg::CellOf(int gridRow, int dataIndex) const {
    // A missing row and an index outside the row both give an empty text, so callers cannot tell
    // them from an empty cell.
    TStringList* row = RowOf(gridRow);
    if (!row || dataIndex < 0 || dataIndex >= row->Count()) return AnsiString();
    return row->Strings(dataIndex);
}

// The first record behind a summary row that is not null. Without a summary, a row or a record
// list the loop does not start and the result is null.
TStringList* TSumCardDlg::FirstSource(int gridRow) const {
    TStringList* row = RowOf(gridRow);
    TList* records = Summary && row ? Summary->GetSrcList(row) : nullptr;
    for (int i = 0; records && i < records->Count(); ++i)
        if (auto* record = static_cast<TStringList*>(records->Items(i))) return record;
    return nullptr;
}

int TSumCardDlg::ControlCount() const {
    // Counts the widgets lying directly in the box's content, free frames as well as the parts of
    // columns; widgets nested deeper do not count.
    int n = 0;
    for (QObject* child : CardBox1->Content()->children())
        if (qobject_cast<QWidget*>(child)) ++n;
    return n;
}

bool TSumCardDlg::Designing() const { return CardBox1->GetEditting(); }

// ---- Showing.

TStringList* TSumCardDlg::SearchLayoutList() {
    // The list found may be inherited rather than the definition's own, so SaveColumns works on a
    // copy unless OwnLayoutList gives one.
    CRuleFolder* def = GetRuleFolder();
    return def ? def->SearchSumCardInfoList() : nullptr;
}

TStringList* TSumCardDlg::OwnLayoutList() {
    CRuleFolder* def = GetRuleFolder();
    return def ? def->SumCardInfoList.get() : nullptr;
}

void TSumCardDlg::AdoptLayoutList(std::unique_ptr<TStringList> list) {
    // The definition takes ownership. Without a rule folder the list is destroyed on return, so a
    // pointer to it must not be kept without looking it up again.
    if (CRuleFolder* def = GetRuleFolder()) def->SumCardInfoList = std::move(list);
}

// A card starts at each grid row whose value in the first descriptor's column differs from the row
// before. With one fixed row and the values A, A, B, A the list becomes 1, 3, 4: rows are not
// sorted here, and a value that comes back later opens another card.
void TSumCardDlg::BuildCardList() {
    CardList.clear();
    if (!Grid || !Rows || Rows == OwnRows.get()) return;
    int keyIndex = 0;
    for (int c = 0; c < Grid->ColCount(); ++c)
        if (CCapInfo* cap = CapOfCol(c)) {
            keyIndex = SumCardCaps::CellIndex(cap);
            break;
        }
    AnsiString last;
    const int fixed = Grid->FixedRows();
    for (int i = 0; i + fixed < Grid->RowCount() && i < Rows->Count(); ++i) {
        const AnsiString key = CellOf(i + fixed, keyIndex);
        // The test for an empty list is needed because last starts out empty: a first row with an
        // empty key would otherwise open no card.
        if (CardList.empty() || key != last) {
            CardList.push_back(i + fixed);
            last = key;
        }
    }
}

void TSumCardDlg::ApplyFreeLines(int first) {
    if (!LayoutList) return;
    for (int j = first; j < LayoutList->Count(); ++j) {
        const AnsiString line = LayoutList->Strings(j);
        // The form line serves the window's size alone, which FormShow reads by itself.
        if (KindOf(line) == AnsiString("Form")) continue;
        QWidget* made = ControlFromStr(this, line);
        if (!made) continue;
        // A card box line makes no second box. The widget built from it only lends its colour
        // settings to CardBox1 and is deleted again.
        if (auto* box = dynamic_cast<TQvCardBox*>(made)) {
            if (!box->ParentColor) CardBox1->SetColor(box->Color());
            CardBox1->ParentColor = box->ParentColor;
            delete made;
            continue;
        }
        const QRect r = made->geometry();
        // Stored places do not depend on scrolling, so the scroll position is taken off before
        // they become widget coordinates.
        const int hx = CardBox1->HorzPosition(), vy = CardBox1->VertPosition();
        if (auto* frame = dynamic_cast<TQvCardMemo*>(made)) {
            frame->SetParent(CardBox1->Content());
            frame->Tag = -(j + 1);
            frame->SetBounds(r.x() - hx, r.y() - vy, r.width(), r.height());
            frame->SetVisible(true);
            frame->SetShowMode(frame->GetShowMode());
        } else {
            made->setParent(CardBox1->Content());
            made->setGeometry(r.translated(-hx, -vy));
            made->show();
        }
    }
}

void TSumCardDlg::FormShow() {
    // 1.
    ChangeCount = 0;
    OpeBack->SetEnabled(true);
    OpeNext->SetEnabled(true);
    CardBox1->PopupMenu = PopupMenu1.get();
    CardBox1->ParentColor = true;
    CardBox1->SetColor(Color());
    // 2.
    if (!Folder) return;
    // The layout must be known before the steps that follow: the window size, the free frames and
    // the place of the detail grid are read from it.
    LayoutList = SearchLayoutList();
    Layouting = true;
    CardBox1->Clear();
    Layouting = false;
    CardBox1->Show();
    CurrentRow = 0;
    // 3.
    BuildCardList();
    // 4.
    if (Grid) {
        // The window opens on the last card that starts at or above the selected grid row. With
        // cards starting at rows 1, 3 and 4, a selection in row 2 shows the first card and one in
        // row 3 the second. A selection in the fixed rows keeps the first card.
        const int selected = Grid->Selection().Top;
        if (selected >= Grid->FixedRows())
            for (size_t k = 0; k < CardList.size(); ++k)
                if (CardList[k] <= selected) CurrentRow = static_cast<int>(k);
    }
    // 5.
    if (LayoutList && LayoutList->Count() > 0 && KindOf(LayoutList->Strings(0)) == AnsiString("Form")) {
        // The widget is built just to read its size and is destroyed at the end of the block.
        std::unique_ptr<QWidget> form(ControlFromStr(nullptr, LayoutList->Strings(0)));
        if (form) resize(form->width(), form->height());
    }
    ApplyFreeLines(2);
    // 6.
    InitCardMacro();
    SetItemText();
    SetCardMacro();
}

// ---- Layout.

void TSumCardDlg::SetItemOffset() {
    // The smallest positive top among the descriptors becomes the gap that SetItemText_a puts
    // between repeated sub-blocks. Tops of 30, 8 and 40 give 8. The first descriptor's top is
    // taken as it stands, so if that one is not placed yet (-1), no later top replaces it and the
    // fallback of 2 applies.
    ItemOffset = 0;
    bool first = true;
    for (int c = 0; Grid && c < Grid->ColCount(); ++c) {
        CCapInfo* cap = CapOfCol(c);
        if (!cap) continue;
        const int top = SumCardCaps::PlaceOf(cap).Top;
        if (first) {
            ItemOffset = top;
            first = false;
        } else if (top > 0 && top < ItemOffset) {
            ItemOffset = top;
        }
    }
    if (ItemOffset < 1) ItemOffset = 2;
}

// Rebuilds the value columns and detail grids from BlockRow on. rowCount limits how many grid rows
// the blocks may cover: the grid's row count for a full card, 1 for design.
void TSumCardDlg::LayOut(int rowCount) {
    Layouting = true;
    CardBox1->Columns.Clear();
    // Once the columns are cleared, the widgets left in the content are the free frames. They are
    // collected first because raise() reorders the child list, which must not happen while it is
    // being walked.
    std::vector<QWidget*> kept;
    for (QObject* child : CardBox1->Content()->children())
        if (auto* w = qobject_cast<QWidget*>(child)) kept.push_back(w);
    const bool snap = CardBox1->SnapToGrid;
    CardBox1->SnapToGrid = false;
    int firstCol = Grid ? Grid->FixedCols() : 0;
    struct Restore {
        TSumCardDlg* w;
        bool snap;
        std::vector<QWidget*>& kept;
        // The guard runs on every way out. Raising the frames in their former order puts them
        // above the new columns and keeps their stacking among themselves.
        ~Restore() {
            w->CardBox1->SnapToGrid = snap;
            w->Layouting = false;
            for (QWidget* k : kept) k->raise();
        }
    } restore{this, snap, kept};
    SetItemText_a(0, 0, firstCol, rowCount);
}

bool TSumCardDlg::SetItemText() {
    OpeSave->SetEnabled(false);
    OpeAdd->SetEnabled(false);
    // The change handler is set aside for the whole rebuild, so filling in values does not look
    // like editing. The box stays hidden until Finish has run.
    TNotifyEvent handler = CardBox1->OnChange;
    CardBox1->OnChange = nullptr;
    CardBox1->Hide();
    CapMessageShown = false;
    struct Finish {
        TSumCardDlg* w;
        TNotifyEvent handler;
        ~Finish() {
            // The free frames are evaluated after the layout and before the change handler
            // returns, so the texts they receive raise no change either.
            w->SetCardMacro();
            w->CardBox1->OnChange = handler;
            // The flag keeps the message to one per rebuild: SetItemText_a may already have shown
            // it, perhaps at several levels of nesting.
            if (w->ControlCount() > ScdMaxControlCount && !w->CapMessageShown) {
                w->CapMessageShown = true;
                QvMessageBox("表示要素が多いので中断しました。", "注意", MB_OK);
            }
            w->CardBox1->Show();
        }
    } finish{this, handler};
    // Without a card BlockRow becomes 0. In a grid with a fixed row that is no data row, so
    // SetItemText_a lays out nothing.
    BlockRow = CurrentRow >= 0 && CurrentRow < static_cast<int>(CardList.size()) ? CardList[static_cast<size_t>(CurrentRow)] : 0;
    SetItemOffset();
    LayOut(Grid ? Grid->RowCount() : 0);
    return true;
}

// Lays out one block at x,y: the columns from firstColumn up to the next viewpoint, for the row in
// BlockRow. It then calls itself for the columns from that viewpoint on, once per sub-block, or
// adds the detail grid when no viewpoint follows. BlockRow is the shared cursor that the nested
// calls move forward. The result is the area covered.
TRect TSumCardDlg::SetItemText_a(int x, int y, int firstColumn, int rowCount) {
    TRect rect = Rect(x, y, x, y);
    bool empty = true;
    if (!HasRow(BlockRow)) return rect;
    const int cols = Grid->ColCount();
    int c = firstColumn;
    while (c < cols && !CapOfCol(c)) ++c;
    // The block's first column may itself be a viewpoint; a later one ends the block. Its cell is
    // the key that decides which rows belong together.
    const int first = c;
    // Marks where this block's columns begin in the box, so the check for overlaps below leaves
    // out the blocks laid out earlier.
    const int firstIndex = CardBox1->Columns.Count();
    struct TArranged {
        TQvCardColumn* Column;
        CCapInfo* Cap;
        int Width;
    };
    std::vector<TArranged> arranged;
    int keyIndex = -1, nextView = -1;
    AnsiString key;
    for (; c < cols; ++c) {
        CCapInfo* cap = CapOfCol(c);
        if (!cap) continue;
        if (SumCardCaps::IsViewpoint(cap) && c != first) {
            nextView = c;
            break;
        }
        const SumCardCaps::TCardPlace place = SumCardCaps::PlaceOf(cap);
        TQvCardColumn* col = CardBox1->Columns.Add();
        TQvCardMemo* memo = col->Memo();
        // The tag leads SaveColumns from the memo back to its descriptor.
        memo->Tag = c;
        col->SetCaption(CapAccess::Name(cap));
        if (!place.Label) col->DeleteLabel();
        col->SetCanEdit(false);
        col->NewLine = place.NewLine;
        col->SetWordWrap(place.WordWrap);
        const int align = CapAccess::Align(cap);
        col->SetAlignment(align == 1 ? taCenter : align == 2 ? taRightJustify : taLeftJustify);
        memo->SetBorderStyle(place.Border ? bsSingle : bsNone);
        memo->SetWidth(place.Width);
        if (place.Height >= 0) {
            // A stored height holds only with automatic sizing off. Without one the box starts at
            // 20, and FitWrappedValue may raise it after the text is in.
            col->AutoSize = false;
            memo->SetHeight(place.Height);
        } else {
            memo->SetHeight(20);
        }
        const int index = SumCardCaps::CellIndex(cap);
        TStringList* row = RowOf(BlockRow);
        const AnsiString raw = CellOf(BlockRow, index);
        // The value goes through the card's value rule: cell style escapes become colours, then the
        // descriptor's format.
        memo->BaseColor = memo->Color();
        // Both base colours have to be read before SetColText, which may recolour the memo.
        memo->BaseFontColor = memo->Font().Color();
        SetColText(col, SumCardCaps::FormatOf(cap, row && index >= 0 && index < row->Count() ? row->Objects(index) : nullptr),
                   index < 0 ? AnsiString() : raw);
        if (place.Height < 0) FitWrappedValue(memo);
        // A column without a place is put behind its predecessor by the card box and remembered
        // for the overlap check; a placed one is moved by the block's origin.
        if (place.Top < 0) {
            CardBox1->DoArrangeItem(col);
            col->SetPos(col->Left + x, col->Top + y);
            arranged.push_back({col, cap, place.Width});
        } else {
            col->SetPos(place.Left + x, place.Top + y);
        }
        Grow(rect, empty, BoundsOf(col));
        if (c == first) {
            keyIndex = index;
            key = raw;
        }
    }
    // A column placed for the first time is arranged after the one before it; where that is a place a
    // column of its own already holds (a viewpoint added in front of placed columns), it goes below the
    // block's columns instead, so that no value lies hidden under another.
    for (const TArranged& a : arranged) {
        const TRect at = BoundsOf(a.Column);
        int bottom = at.Top;
        bool covered = false;
        // Compares the new column with the block's other columns and finds the lowest edge on the
        // way. If it overlaps one of them while the deepest column ends at 120, it moves to 120
        // plus VertGap at the left margin.
        for (int i = firstIndex; i < CardBox1->Columns.Count(); ++i) {
            TQvCardColumn* other = CardBox1->Columns.GetItem(i);
            if (other == a.Column) continue;
            const TRect b = BoundsOf(other);
            covered = covered || RectOverlap(at, b);
            bottom = std::max(bottom, static_cast<int>(b.Bottom));
        }
        if (covered) {
            a.Column->SetPos(x + CardBox1->LeftMargin, bottom + CardBox1->VertGap);
            Grow(rect, empty, BoundsOf(a.Column));
        }
        // Storing the place at once matters for the repeats: a later sub-block finds the
        // descriptor placed and just adds its own offset. The first pass through the columns runs
        // at offset 0, so what is stored is relative to the block.
        SumCardCaps::StorePlace(a.Cap, a.Column->Left, a.Column->Top, a.Width);
        ++ChangeCount;
    }
    // Without a key cell the rows cannot be grouped, so neither sub-blocks nor details follow.
    if (keyIndex < 0) return rect;
    if (nextView >= 0) {
        const int start = BlockRow;
        // end becomes the row after the last one with the same key. rowCount keeps it inside the
        // enclosing group; otherwise an equal key at the start of the next outer group would be
        // drawn into this one.
        int end = start;
        while (end - start < rowCount && end < Grid->RowCount() && HasRow(end) && CellOf(end, keyIndex) == key) ++end;
        int offset = y;
        while (ControlCount() <= ScdMaxControlCount) {
            // A nested call that has sub-blocks of its own leaves BlockRow on the last row it
            // used; one that ends in a detail grid leaves it unchanged. In both cases the step to
            // BlockRow + 1 lands on the next row not yet shown.
            const TRect sub = SetItemText_a(x, offset, nextView, end - BlockRow);
            Grow(rect, empty, sub);
            // The nested call may have placed columns for the first time, which can change the
            // smallest top, so the gap is worked out again.
            SetItemOffset();
            if (BlockRow + 1 >= end) break;
            ++BlockRow;
            // The sub-block's height counts from its topmost column, and ItemOffset makes up for
            // the space above that. Columns reaching from 8 to 48 at offset 0 with a gap of 8 give
            // the next offset 0 + 40 + 8 = 48, so its columns start at 56.
            offset += sub.Height() + ItemOffset;
        }
        if (ControlCount() > ScdMaxControlCount && !CapMessageShown) {
            CapMessageShown = true;
            QvMessageBox("表示要素が多いので中断しました。", "注意", MB_OK);
        }
    } else if (Summary) {
        // Where the layout places the detail grid it stands at the block's origin; until then below the
        // block's columns, and that place becomes the layout's.
        const bool placed = LayoutList && LayoutList->Count() > 1 && !KindOf(LayoutList->Strings(1)).IsEmpty();
        // The last level ends with the records of this one row. An empty block has no area to
        // avoid and starts its grid at y.
        Grow(rect, empty, SetDetails(x, placed || empty ? y : rect.Bottom, BlockRow, empty ? TRect{} : rect));
    }
    return rect;
}

TRect TSumCardDlg::SetDetails(int x, int y, int row, const TRect& avoid) {
    if (!Summary) return Rect(x, y, x, y);
    // 1.
    TQvCardColumn* col = CardBox1->Columns.Add();
    col->DeleteLabel();
    col->AutoSize = false;
    col->SetCanEdit(false);
    TQvCardMemo* memo = col->Memo();
    memo->SetShowMode(cmGrid);
    memo->SetFixedMode(true);
    // The tag must not be negative, or the grid's memo would be saved as a free frame. It names no
    // grid column: SaveColumns recognises the detail frame before it reads tags.
    memo->Tag = 1;
    memo->SetText(kDetailGridText);
    // 2.
    TQvStrGrid* grid = memo->GetGrid();
    // The main window's result grid gives the colours: the one the program names, else the bound grid.
    if (TStringGridEx* reference = TQvCardBox::ReferenceGrid ? TQvCardBox::ReferenceGrid : Grid) {
        grid->SetColor(reference->Color());
        grid->SetFixedColor(reference->FixedColor());
        grid->SetStripeColor(reference->StripeColor());
    }
    grid->SetSummaryMod(nullptr);
    grid->SetCapInfoList(Summary->SrcCaps);
    // n moves on only for records that exist, so null entries in the source list leave no gaps
    // between the rows.
    int n = 0;
    grid->BeginRows();
    if (TList* records = Summary->GetSrcList(RowOf(row)))
        for (int i = 0; i < records->Count(); ++i)
            if (auto* record = static_cast<TStringList*>(records->Items(i))) grid->SetRowData(n++, record);
    grid->EndRows();
    const bool sorted = SumCardCaps::AnySorted(Summary->SrcCaps);
    // An empty key list is passed when a descriptor carries a sort order; otherwise columns 0 and
    // 1 are named as the keys.
    grid->Sort(sorted ? std::vector<int>{} : std::vector<int>{0, 1});
    // 3.
    memo->SetBounds(0, 0, kDetailWidth, kDetailHeight);
    const bool looks = SetLooks(memo, 1);
    // 4.
    grid->SetOnColWidthsChanged([this](TObject*) { GridColWidthsChanged(); });
    // Place and size are read before the column is moved, and the size is set again afterwards, so
    // the move cannot change it.
    const int left = looks ? memo->Left() : 0, top = looks ? memo->Top() : 0;
    const int width = memo->Width(), height = memo->Height();
    col->SetPos(left + x, top + y);
    // A grid whose stored place lies over the block's columns (columns added since it was placed) goes
    // below them.
    if (avoid.Width() > 0 && avoid.Height() > 0 && RectOverlap(BoundsOf(col), avoid))
        col->SetPos(left + x, avoid.Bottom + CardBox1->VertGap);
    memo->SetBounds(memo->Left(), memo->Top(), width, height);
    // The grid gets the memo's final bounds and thus covers it exactly; this has to follow the
    // last change to the memo's place.
    grid->SetBounds(memo->Left(), memo->Top(), memo->Width(), memo->Height());
    grid->show();
    // The records are the grid itself, above the memo's picture of it: its scroll bars, the wheel and the
    // keys reach every record, not the few rows a picture holds.
    grid->raise();
    // The first grid laid out without a stored place writes its own line. The blocks after it then
    // find a layout and put their grids at the same place within the block.
    if (!looks && LayoutList) StoreLine(LayoutList, 1, StrFromControl(this, grid), ChangeCount);
    return BoundsOf(col);
}

// Builds a temporary widget from the layout line and copies its bounds to control. Colours, font
// and the hidden header row follow only when the line describes a grid; for a memo they go to the
// grid inside it. On false the control is unchanged.
bool TSumCardDlg::SetLooks(TControl* control, int line) {
    if (!control || !LayoutList || line < 0 || line >= LayoutList->Count()) return false;
    std::unique_ptr<QWidget> made(ControlFromStr(nullptr, LayoutList->Strings(line)));
    if (!made) return false;
    TQvStrGrid* target = dynamic_cast<TQvStrGrid*>(control);
    if (auto* memo = dynamic_cast<TQvCardMemo*>(control)) {
        target = memo->GetGrid();
        memo->SetBounds(made->x(), made->y(), made->width(), made->height());
    } else {
        control->SetBounds(made->x(), made->y(), made->width(), made->height());
    }
    if (auto* looks = dynamic_cast<TQvStrGrid*>(made.get()); looks && target) {
        target->SetColor(looks->Color());
        target->SetStripeColor(looks->StripeColor());
        target->SetFixedColor(looks->FixedColor());
        SetGridFont(target, looks->Font());
        target->SetHideCapRow(looks->GetHideCapRow());
    }
    return true;
}

// One grid can stand for the others in the column dialog, since SetDetails gives them the same
// descriptors, those of Summary->SrcCaps.
TQvStrGrid* TSumCardDlg::FirstDetailGrid() const {
    for (int i = 0; i < CardBox1->Columns.Count(); ++i)
        if (IsDetailFrame(CardBox1->Columns.GetItem(i)->Memo())) return CardBox1->Columns.GetItem(i)->Memo()->GetGrid();
    return nullptr;
}

void TSumCardDlg::ResetDetailsCaps() {
    if (!Summary) return;
    // Hands the shared descriptors to the detail grids again, so a width changed in one grid shows
    // in the grids of the other blocks.
    for (int i = 0; i < CardBox1->Columns.Count(); ++i) {
        TQvCardMemo* memo = CardBox1->Columns.GetItem(i)->Memo();
        if (IsDetailFrame(memo) && memo->GetGrid()) memo->GetGrid()->ResetCapInfoList(Summary->SrcCaps);
    }
}

void TSumCardDlg::GridColWidthsChanged() {
    // Widths that change while the window builds or clears its grids are not the user's doing and
    // must not raise the definition's modification count.
    if (Layouting) return;
    ResetDetailsCaps();
    if (CRuleFolder* def = GetRuleFolder()) def->ModCountPlus(1);
}

// ---- The macro context of the free frames.

TQvStrMacro* TSumCardDlg::BindSumMacro(int gridRow, TQvCardMemo* frame) {
    // Points the summary context at one grid row for the macros of one frame. Of the source
    // records just the first goes into RecList, so MaxCount is 1, or 0 when the row has none.
    // Count takes the grid row, fixed rows included.
    CSumMacro* context = SumMacro();
    if (!context || !HasRow(gridRow)) return nullptr;
    TStringList* record = FirstSource(gridRow);
    context->Count = gridRow;
    context->CurRow = RowOf(gridRow);
    context->RecList.Clear();
    if (record) context->RecList.Add(record);
    context->MaxCount = context->RecList.Count();
    context->SetRecord(record);
    context->CardMemo = frame;
    return context->GetQvStrMacro();
}

// After a layout with sub-blocks BlockRow stands on the last row reached, so that is the row the
// macros see, not necessarily the card's first.
TQvStrMacro* TSumCardDlg::GetStrMacro(TQvCardMemo* frame) { return BindSumMacro(BlockRow, frame); }

void TSumCardDlg::MemoClick(TQvCardMemo* frame) {
    // Only free frames in button mode react, and only while a summary row is there to run the
    // script for.
    if (!Folder || !frame || frame->Tag >= 0 || frame->GetShowMode() != cmButton || !HasRow(BlockRow)) return;
    // The script runs for the summary row; the card's values are read-only, so none is written into it.
    PendingCommands = AnsiString();
    TStringList lines;
    lines.SetText(frame->GetText());
    // The first line of the frame's text is not part of the script, so a text of a single line
    // runs nothing.
    if (lines.Count() >= 2) {
        lines.Delete(0);
        Folder->DoCommand_b(RfCmdMenu, lines.Text(), Columns, Rows, BlockRow - Grid->FixedRows(), this);
        // SetCardMacro evaluates the frames again and may queue commands of its own; the script's
        // commands are kept aside and put back.
        const AnsiString queued = PendingCommands;  // the display macros' commands are dropped
        SetCardMacro();
        PendingCommands = queued;
    }
    ScriptRunning = true;
    const AnsiString commands = PendingCommands;
    PendingCommands = AnsiString();
    // The letters are carried out in order, and 'd' or 'e' ends the loop by closing. In "acdc" the
    // a is skipped, c disables saving, d closes, and the last c is not reached.
    for (int i = 1; i <= commands.Length(); ++i) {
        const char c = commands[i];
        if (c == 'c') {
            OpeSave->SetEnabled(false);
        } else if (c == 'd' || c == 'e') {
            if (c == 'd') ScriptRunning = false;
            CloseAfterClick();
            break;
        }
        // 'a' (save) and 'b' (add) mean nothing on a summary card.
    }
}

// ---- Saving the layout.

void TSumCardDlg::StoreLine(TStringList* list, int index, const AnsiString& line, int& changes) {
    while (list->Count() <= index) list->Add(AnsiString());
    // A line that stays the same is not counted, so the counter tells SaveColumns whether anything
    // differs. The padding does not count by itself: storing a text at index 3 of a list with one
    // line adds three lines and counts one change.
    if (list->Strings(index) == line) return;
    list->Put(index, line);
    ++changes;
}

void TSumCardDlg::StoreFreeLines(TStringList* list, int firstFrameLine, int& changes) {
    StoreLine(list, firstFrameLine - 1, StrFromControl(this, CardBox1), changes);
    int index = firstFrameLine;
    for (TQvCardMemo* memo : FrameHost->Frames()) {
        if (memo->Tag >= 0) continue;
        StoreLine(list, index++, StrFromControl(this, memo), changes);
    }
    while (list->Count() > index) {
        list->Delete(list->Count() - 1);
        ++changes;
    }
}

// Writes the window size, the column places, the detail grid's looks and the free frames back, and
// returns the number of changes. It reads the widgets on the card, so it must run before a new
// layout clears them.
int TSumCardDlg::SaveColumns() {
    CRuleFolder* def = GetRuleFolder();
    if (!def) return 0;
    int changes = 0;
    // 1. An inherited layout and column list are worked on as copies until they prove changed.
    std::unique_ptr<TStringList> privateList;
    if (!OwnLayoutList()) {
        privateList = std::make_unique<TStringList>();
        if (TStringList* inherited = SearchLayoutList()) privateList->Assign(*inherited);
        LayoutList = privateList.get();
    } else {
        LayoutList = OwnLayoutList();
    }
    CCapInfoList* inheritedCaps = nullptr;
    // The copy is taken before any place is stored. On the ways out that do not release it,
    // FreeList disposes of it.
    std::unique_ptr<CCapInfoList, void (*)(CCapInfoList*)> capsCopy(nullptr, SumCardCaps::FreeList);
    if (!def->SumCapInfoList && (inheritedCaps = def->SearchSumCapInfoList()))
        capsCopy.reset(SumCardCaps::CopyList(inheritedCaps));
    // 2.
    RestoreCardMacro();
    if (SaveWindowSize()) ++changes;
    // 3. The columns against the grid's descriptors: their places; then the detail grid's looks into line 1.
    int c = Grid ? Grid->FixedCols() : 0;
    for (int i = 0; i < CardBox1->Columns.Count(); ++i) {
        TQvCardColumn* col = CardBox1->Columns.GetItem(i);
        while (Grid && c < Grid->ColCount() && !CapOfCol(c)) ++c;
        if (IsDetailFrame(col->Memo())) {
            if (TQvStrGrid* grid = col->Memo()->GetGrid()) StoreLine(LayoutList, 1, StrFromControl(this, grid), changes);
            break;
        }
        // The walk stops at the first detail grid or after as many columns as the grid has
        // descriptors. Later columns are repeats shifted by their block's offset, and storing
        // those would push the layout down.
        if (!Grid || c >= Grid->ColCount()) break;
        // The descriptor comes from the memo's tag; c merely counts the columns seen.
        CCapInfo* cap = CapOfCol(static_cast<int>(col->Memo()->Tag));
        if (cap) changes += SumCardCaps::StorePlace(cap, col->Left, col->Top, col->Memo()->Width());
        ++c;
    }
    // 4.
    StoreFreeLines(LayoutList, 3, changes);
    // 5.
    if (privateList) {
        if (changes > 0) AdoptLayoutList(std::move(privateList));
        // privateList ends with this method unless it was adopted, so LayoutList has to leave it
        // for the list now in force.
        LayoutList = SearchLayoutList();
    }
    if (capsCopy && changes > 0) {
        // StorePlace wrote into the descriptors the grid points at. When these sit in the
        // inherited list, the exchange moves them into the definition's new list and leaves the
        // unchanged copies in the inherited one. The grid's pointers stay valid and the other
        // definition keeps its places.
        SumCardCaps::ExchangeEntries(inheritedCaps, capsCopy.get());
        def->SumCapInfoList.reset(capsCopy.release());
    }
    SetCardMacro();
    return changes;
}

bool TSumCardDlg::ExchCardMemoText(CRuleFolder* folder, int index, const AnsiString& text) {
    // Works on the definition's own list alone, so an inherited layout is not touched. When the
    // line cannot be rewritten it stays as it was and the result is false.
    TStringList* list = folder ? folder->SumCardInfoList.get() : nullptr;
    if (!list || index < 0 || index >= list->Count()) return false;
    AnsiString changed;
    if (!ExchCardLineText(list->Strings(index), text, changed)) return false;
    list->Put(index, changed);
    return true;
}

// ---- Navigation and printing support.

bool TSumCardDlg::BackExecute(TObject*) {
    if (CurrentRow > 0) {
        --CurrentRow;
        // Saving comes before SetItemText because the rebuild clears the columns whose places are
        // to be kept.
        ChangeCount += SaveColumns();
        SetItemText();
        return true;
    }
    NavMessage = "前はありません。";
    // While the repeat timer runs no message box interrupts it; the text stays in NavMessage.
    if (!RepeatTimer) QvMessageBox(NavMessage, "確認", MB_OK);
    return false;
}

bool TSumCardDlg::NextExecute(TObject*) {
    // Cards count from 0: with three of them a step forward is possible from 0 and 1.
    if (CurrentRow + 1 < static_cast<int>(CardList.size())) {
        ++CurrentRow;
        ChangeCount += SaveColumns();
        SetItemText();
        return true;
    }
    NavMessage = "次はありません。";
    if (!RepeatTimer) QvMessageBox(NavMessage, "確認", MB_OK);
    return false;
}

int TSumCardDlg::GetPrCardCount() { return static_cast<int>(CardList.size()); }

bool TSumCardDlg::RewindPrCard() {
    // Printing rewinds to the card shown when it was started, not to the first one.
    CurrentRow = FirstPrintRow;
    ChangeCount += SaveColumns();
    SetItemText();
    return true;
}

int TSumCardDlg::MovePrCard(int n) {
    const int last = static_cast<int>(CardList.size()) - 1;
    // The move is held between the first printed card and the last. With five cards, printing from
    // 1 and standing on 3, a move of 4 goes to 4 and returns 1, and a move of -5 goes to 1 and
    // returns -2.
    const int target = std::max(FirstPrintRow, std::min(last, CurrentRow + n));
    const int moved = target - CurrentRow;
    if (moved == 0) return 0;
    CurrentRow = target;
    ChangeCount += SaveColumns();
    SetItemText();
    return moved;
}

// ---- Commands.

void TSumCardDlg::ToggleDesign() {
    TCardDlg::OpeDesignExecute();
    // The hook hears the state after the switch.
    if (DesignHook) DesignHook(*this, Designing());
}

void TSumCardDlg::OpeDesignExecute() {
    if (!Designing()) {
        // The designer works on the first row of the card.
        TNotifyEvent handler = CardBox1->OnChange;
        CardBox1->OnChange = nullptr;
        CardBox1->Hide();
        // The places on the full card are saved before the layout for design replaces it.
        ChangeCount += SaveColumns();
        BlockRow = CurrentRow >= 0 && CurrentRow < static_cast<int>(CardList.size()) ? CardList[static_cast<size_t>(CurrentRow)] : 0;
        SetItemOffset();
        // With a row count of 1 no level repeats its sub-blocks, so a column appears once and can
        // be moved without ambiguity.
        LayOut(1);
        CardBox1->Show();
        CardBox1->OnChange = handler;
    }
    ToggleDesign();
    // Leaving design brings back the full card with its repeated blocks.
    if (!Designing()) SetItemText();
}

bool TSumCardDlg::MayOutput(int right) {
    CRuleFolder* def = GetRuleFolder();
    // Without a rule folder there are no rights to check, and output is allowed.
    if (!def || FolderCheckAccess(def, right)) return true;
    QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", MB_OK);
    return false;
}

AnsiString TSumCardDlg::PrintSettings() {
    CRuleFolder* def = GetRuleFolder();
    return def ? def->SearchSumPrInfo() : AnsiString();
}

void TSumCardDlg::SetPrintSettings(const AnsiString& text) {
    if (CRuleFolder* def = GetRuleFolder()) def->SetSumPrInfo(text);
}

AnsiString TSumCardDlg::PrintLogText() const {
    CRuleFolder* def = GetRuleFolder();
    AnsiString text;
    text.sprintf("フォルダー %s の集計カードを印刷。", def ? def->GetFullName().c_str() : "");
    return text;
}

void TSumCardDlg::CardOnPrint() {
    CRuleFolder* def = GetRuleFolder();
    FolderOperationLog("ログ", def ? def->GetTableName() : AnsiString(), PrintLogOperation(), PrintLogText());
}

void TSumCardDlg::OpePrintExecute(TObject* sender) {
    // Design is left before printing and entered again on both ways out, because the design layout
    // shows one row per level.
    const bool wasDesigning = Designing();
    if (wasDesigning) OpeDesignExecute();
    if (!MayOutput(0x400)) {
        if (wasDesigning) OpeDesignExecute();
        return;
    }
    AnsiString settings = PrintSettings();
    const AnsiString before = settings;
    ChangeCount += SaveColumns();
    FirstPrintRow = CurrentRow;
    // The window passing itself as the sender asks for printing without interaction.
    const bool interactive = sender != static_cast<TObject*>(this);
    struct Back {
        TSumCardDlg* w;
        // Runs when the inner block ends, also on an exception: the card shown before printing
        // returns, and this happens before the settings are compared.
        ~Back() {
            w->FitRows = false;
            w->CurrentRow = w->FirstPrintRow;
            w->ChangeCount += w->SaveColumns();
            w->SetItemText();
        }
    };
    {
        Back back{this};
        if (PrintHook) PrintHook(*this, interactive, settings);
        else PrintThroughPreview(interactive, settings);
    }
    // The settings are written back only if the preview or the hook altered them, so plain
    // printing leaves the definition's settings alone.
    if (settings != before) {
        SetPrintSettings(settings);
        ++ChangeCount;
    }
    if (wasDesigning) OpeDesignExecute();
}

void TSumCardDlg::OpeEditCapExecute() {
    TQvStrGrid* grid = FirstDetailGrid();
    if (!grid || !Summary) return;
    TQvCardMemo* frame = nullptr;
    // The memo behind the grid is needed as well, since it has to follow the grid's bounds once
    // the dialog is accepted.
    for (int i = 0; i < CardBox1->Columns.Count(); ++i)
        if (CardBox1->Columns.GetItem(i)->Memo()->GetGrid() == grid) frame = CardBox1->Columns.GetItem(i)->Memo();
    TDetailCapDlg dialog(this);
    dialog.SetCaption("明細表カラム設定");
    if (EditCapPlace.Y != -321) dialog.move(EditCapPlace.X, EditCapPlace.Y);
    dialog.SetRuleFolder(GetRuleFolder());
    dialog.SetCapInfoList(Summary->SrcCaps);
    dialog.SetQvStrGrid(grid, {[grid] { return grid->GetHideCapRow(); }, [grid](bool hide) { grid->SetHideCapRow(hide); }});
    if (frame) frame->SetFocus();
    if (dialog.ShowModal() == mrOk) {
        // The dialog works on the grid itself, so the memo takes over the grid's bounds before the
        // layout is saved.
        if (frame) frame->SetBounds(grid->Left(), grid->Top(), grid->Width(), grid->Height());
        dialog.GetCapInfoList(Summary->SrcCaps);
        // The grid's looks go into the layout here; the SetItemText at the end destroys this grid
        // and builds a new one from the stored line.
        ChangeCount += SaveColumns();
        ResetDetailsCaps();
        if (CRuleFolder* def = GetRuleFolder()) def->ModCountPlus(1);
    }
    // The place is remembered after a cancel as well, for the next opening.
    EditCapPlace = TPoint{dialog.x(), dialog.y()};
    SetItemText();
}

// ---- Closing.

void TSumCardDlg::FormCloseQuery(bool& CanClose) {
    if (CandHooks.Visible && CandHooks.Visible() && CandHooks.Close) CandHooks.Close();
    RepeatTimer.reset();
    // Design is left while the card is still whole, since leaving it lays the card out again.
    if (Designing()) OpeDesignExecute();
    ClearCardMacro();
    // The last save must come before the box is cleared below, because the places are read from
    // its columns.
    ChangeCount += SaveColumns();
    CanClose = true;
    if (CandHooks.Clear) CandHooks.Clear();
    CardBox1->Hide();
    // Clearing the box destroys the detail grids; the flag keeps their width changes from counting
    // as edits during the close.
    Layouting = true;
    CardBox1->Clear();
    Layouting = false;
    CardList.clear();
    // The summary context goes with the close; the next showing binds a summary again.
    Evaluator.reset();
}
