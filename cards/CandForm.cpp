// The candidate list window.
#include "cards/CandForm.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <chrono>
#include <thread>
#include <vector>

#include "cards/QvStrGrid.h"
#include "cards/core/CandSource.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "vcl/Keys.h"
#include "vcl/QtText.h"
#include "vcl/controls/Edit.h"
#include "views/MavoGrid.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

// Offers candidate values in a pop-up list under the cell or control being typed in, and hands the
// chosen row back to it. Set binds the list to a folder, columns and control; SetEditText then
// resolves the key column through SetEditText_a, starts a query and lets CheckGridData load rows.
// Moving or scrolling to either end of the loaded rows fetches more, forward or backward. Grid row
// 0 is the heading, row 1 an empty row of no height, and candidates fill rows 2 to CandCount + 1.
// While loading_ is set, the grid's selection and scroll handlers do nothing, so code that changes
// the grid sets it first.
TCandForm* CandForm = nullptr;

namespace {

// Text order of the candidates as the user sees them (UTF-16 code units).
int CompareShown(const AnsiString& a, const AnsiString& b) { return ToQString(a).compare(ToQString(b)); }

// A widget counts as within itself, and a null w gives false.
bool Within(QWidget* w, QWidget* ancestor) {
    for (; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
}

}  // namespace

// Keeps the input method's composition with the edited control while the list shows: composed text sent
// anywhere else gives the focus back to the edited control, and composition aimed at the list closes it.
class CandImeFilter : public QObject {
public:
    explicit CandImeFilter(TCandForm* form) : QObject(form), form_(form) {}
    // Every path returns false, so the composition event still reaches its receiver; the filter
    // only moves the focus or closes the list beforehand.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::InputMethod) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* edited = form_->EditControl ? form_->EditControl->Widget() : nullptr;
        if (w && Within(w, form_)) {
            PrintLog("CandWndProc:WM_IME_COMP");
            // Closing runs FormClose, which deletes this filter, so nothing after this call may
            // touch a member.
            form_->CloseList();
            return false;
        }
        if (edited && w && !Within(w, edited)) {
            PrintLog("CandMsgProc:WM_IME_COMP");
            edited->setFocus();
        }
        return false;
    }

private:
    TCandForm* form_;
};

TCandForm::TCandForm(QWidget* owner) : TForm(owner) {
    SetCaption("候補");
    // A list that opens under the edited cell, as a pop-up does: no frame or title bar of the window
    // system's (which would also move it off the cell), above everything, never taking the activation.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    CloseOnEscape = false;
    CandGrid = new TStringGridEx(this);
    CandGrid->setFrameShape(QFrame::NoFrame);
    CandGrid->SetColCount(2);
    CandGrid->SetRowCount(2);
    CandGrid->SetFixedCols(0);
    CandGrid->SetFixedRows(1);
    CandGrid->SetDefaultColWidth(100);
    CandGrid->SetDefaultRowHeight(16);
    CandGrid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect,
                                      goThumbTracking});
    Edit1 = new TEdit(this);
    Edit1->SetText("DummyEdit");
    Edit1->SetBounds(0, 0, 1, 1);
    Edit1->Hide();

    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    OnResize = [this](TObject*) { FormResize(); };
    CandGrid->OnExit = [this](TObject*) { CandGridExit(); };
    CandGrid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { CandGridKeyDown(key, shift); };
    CandGrid->OnDblClick = [this](TObject*) { CandGridDblClick(); };
    CandGrid->OnSelectCell = [this](TObject*, int c, int r, bool& can) { CandGridSelectCell(c, r, can); };
    CandGrid->OnTopLeftChanged = [this](TObject*) { CandGridTopLeftChanged(); };
    // Only cells that hold a line end are painted here; for the others the handler returns and
    // leaves what the grid has drawn.
    CandGrid->OnDrawCell = [this](TObject*, int c, int r, const TRect& rect, TGridDrawState) {
        // Line ends would break the row: the text is drawn without them.
        const AnsiString& text = CandGrid->Cells(c, r);
        if (text.Pos("\n") == 0 && text.Pos("\r") == 0) return;
        TCanvas& canvas = CandGrid->Canvas();
        canvas.FillRect(rect);
        canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, strip_crlf(text));
    };
    // A null now, as when the whole application loses the focus, is ignored. Only another widget
    // outside the list leads to FormDeactivate, which then decides whether to close.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (isVisible() && now && !Within(now, this)) FormDeactivate();
    });
    Clear();
}

TCandForm::~TCandForm() {
    if (imeFilter_) qApp->removeEventFilter(imeFilter_);
}

// ---- Text helpers

AnsiString TCandForm::strip_crlf(const AnsiString& text) { return TQvStrGrid::strip_crlf(text); }

// Drops a carriage return only when a line feed follows it, so a lone one stays. The copy through
// c_str ends at the first zero byte.
AnsiString TCandForm::conv_to_lf(const AnsiString& text) {
    std::string out;
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return AnsiString(out.c_str());
}

AnsiString TCandForm::conv_to_crlf(const AnsiString& text) {
    std::string out;
    // Going through line feeds first keeps existing pairs from being doubled: "a\r\nb\n" becomes
    // "a\nb\n" and then "a\r\nb\r\n".
    const std::string lf = conv_to_lf(text).str();
    for (char ch : lf) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return AnsiString(out.c_str());
}

// ---- Binding

void TCandForm::Set(CDbFolder* folder, TStringGridEx* sourceGrid, CCapInfoList* columns, TControl* editControl) {
    // Clear empties the bindings too, so it has to run before they are assigned.
    Clear();
    Folder = folder;
    SourceGrid = sourceGrid;
    EditColumns = columns;
    EditControl = editControl;
    // Null for any control that is not a TMavoGrid; Adopt then passes the values to OnAdoptCand
    // instead of writing them into cells.
    RecordGrid = dynamic_cast<TMavoGrid*>(editControl);
    // The card counts its columns from the first column after the row headings (frozen data columns are
    // data columns to it).
    SourceFixedCols = sourceGrid ? sourceGrid->FixedCols() - sourceGrid->FixedDatCols() : 0;
}

void TCandForm::ClearGrid() {
    loading_ = true;
    CandGrid->SetRowCount(2);
    CandGrid->SetColCount(1);
    CandGrid->SetCells(0, 0, AnsiString());
    CandGrid->SetObjects(0, 0, nullptr);
    CandGrid->SetCells(0, 1, AnsiString());
    CandGrid->SetRow(1);
    loading_ = false;
}

void TCandForm::Clear() {
    if (isVisible()) CloseList();
    // Columns start at 1, so EditCol -1 matches none and the next SetEditText_a looks its column
    // up afresh.
    EditCol = EditRow = CandCount = -1;
    StartKey = AnsiString();
    key_ = AnsiString();
    MoreRows = Backward = ListFocused = Picked = false;
    KeyCap = nullptr;
    KeyCol = 0;
    // The grid goes before the columns because its heading cells hold pointers to the descriptors
    // in CandColumns.
    ClearGrid();
    CandColumns.ClearItems();
    Folder = nullptr;
    EditColumns = nullptr;
    SourceGrid = nullptr;
    RecordGrid = nullptr;
    EditControl = nullptr;
    SourceFixedCols = 0;
}

// ---- Typing

bool TCandForm::SetEditText_a(int col, int row, const AnsiString& text) {
    // 1.
    if (!Folder || !EditColumns || !EditControl || col < 1 || row < 1) return false;
    // 2. A new column: its descriptor and candidate columns.
    if (col != EditCol) {
        CandCount = 0;
        // EditCol stays -1 until a key column is found, so after any early return below the same
        // column is looked up again on the next call.
        EditCol = -1;
        KeyCap = nullptr;
        ClearGrid();
        CandColumns.ClearItems();
        CCapInfo* cap = nullptr;
        // With 3 fixed columns of which 2 are data, SourceFixedCols is 1 and card column 1 reads
        // grid column 1. The heading objects of this grid are descriptor pointers, while those of
        // RecordGrid are indexes into EditColumns.
        if (SourceGrid && col - 1 + SourceFixedCols < SourceGrid->ColCount()) {
            cap = static_cast<CCapInfo*>(SourceGrid->Objects(col - 1 + SourceFixedCols, 0));
        } else if (RecordGrid && col < RecordGrid->ColCount()) {
            const intptr_t index = reinterpret_cast<intptr_t>(RecordGrid->Objects(col, 0));
            if (index < 0 || index >= EditColumns->Count()) return false;
            cap = EditColumns->Get(static_cast<int>(index));
        } else if (!SourceGrid && !RecordGrid && col <= EditColumns->Count()) {
            cap = EditColumns->Get(col - 1);  // a card without a grid: its columns in order
        }
        if (!CandSource::Assisted(cap)) return false;
        if (!CandSource::Columns(Folder, EditColumns, cap, &CandColumns)) return false;
        loading_ = true;
        CandGrid->SetColCount(CandColumns.Count());
        for (int i = 0; i < CandColumns.Count(); ++i) {
            CandGrid->SetObjects(i, 0, CandColumns.Get(i));
            CandGrid->SetCells(i, 0, CapAccess::Name(CandColumns.Get(i)));
        }
        loading_ = false;
        KeyCol = -1;
        // The key column is the candidate column with the edited column's database name, the last
        // one if several match. Failing that, the first column with a link index is taken; with
        // neither there is nothing to search by and the call fails.
        for (int i = 0; i < CandColumns.Count(); ++i)
            if (CapAccess::DbName(CandColumns.Get(i)) == CapAccess::DbName(cap)) KeyCol = i;
        for (int i = 0; KeyCol < 0 && i < CandColumns.Count(); ++i)
            if (CandSource::LinkIndex(CandColumns.Get(i)) >= 0) KeyCol = i;
        if (KeyCol < 0) {
            KeyCol = 0;
            return false;
        }
        KeyCap = CandColumns.Get(KeyCol);
        EditCol = col;
        AdjustForm();
    }
    // 3.
    EditRow = row;
    key_ = conv_to_lf(text);
    // 4. Numbers are always asked again; text within the loaded range is found in memory.
    if (CandSource::Numeric(KeyCap)) {
        // A CandCount of 0 is the signal for SetEditText and SetPasteText to start a new query.
        CandCount = 0;
    } else if (CandCount > 0 && CandGrid->RowCount() == CandCount + 2) {
        const AnsiString& last = CandGrid->Cells(KeyCol, CandCount + 1);
        const int toStart = CompareShown(key_, StartKey);
        // The loaded rows answer for keys from StartKey to the last candidate. With StartKey "ab"
        // and last row "az", typing "ac" just selects the first row not below it, while "a" or "b"
        // falls outside and forces a new query. A key equal to StartKey needs no comparison with
        // the last row.
        if (toStart == 0 || (toStart > 0 && CompareShown(key_, last) <= 0)) {
            for (int r = 2; r <= CandCount + 1; ++r)
                if (CompareShown(CandGrid->Cells(KeyCol, r), key_) >= 0) {
                    loading_ = true;
                    CandGrid->SetRow(r);
                    loading_ = false;
                    break;
                }
        } else {
            CandCount = 0;
        }
    }
    return true;
}

bool TCandForm::StartQuery(const AnsiString& key, const char* op) {
    // MoreRows takes the answer of the source, so when no query was started CheckGridData returns
    // at once and loads nothing.
    MoreRows = CandSource::Start(Folder, &CandColumns, KeyCap, key, op);
    return MoreRows;
}

void TCandForm::SetEditText(int col, int row, const AnsiString& text) {
    // Typing leaves the list: Enter is the typed text's again.
    Picked = false;
    // 1.
    if (!SetEditText_a(col, row, text)) {
        CloseList();
        return;
    }
    // 2.
    if (CandCount < 1) {
        StartQuery(key_, ">=");
        loading_ = true;
        // Row 1 lies above the candidates, so CheckGridSelect moves the selection to the first
        // one, row 2, once rows are loaded.
        CandGrid->SetRow(1);
        loading_ = false;
        Backward = false;
        // StartKey changes only with a query that really started, because it marks the lower end
        // of the range that SetEditText_a searches in memory.
        if (MoreRows) {
            StartKey = key_;
            CandCount = 0;
        }
    }
    // 3.
    CheckGridData(0);
    // 4.
    if (CandCount < 1) {
        CloseList();
    } else {
        AdjustPosition();
        if (!isVisible()) show();
        // The list belongs to the edited control's window as far as the window system goes: a modal card
        // would otherwise block it, and its clicks would go to the card instead of selecting a row.
        QWidget* edited = EditControl ? EditControl->Widget() : nullptr;
        // windowHandle is null until the native window exists, so this has to come after show.
        if (edited && windowHandle() && edited->window()->windowHandle() &&
            windowHandle()->transientParent() != edited->window()->windowHandle())
            windowHandle()->setTransientParent(edited->window()->windowHandle());
        raise();
    }
    // 5.
    GiveFocusBack();
}

bool TCandForm::SetPasteText(int col, int row, const AnsiString& text) {
    // A paste needs at least two candidate columns: with the key column alone there would be no
    // other value to fill in.
    if (!SetEditText_a(col, row, text) || CandColumns.Count() <= 1) return false;
    if (CandCount < 1) {
        StartQuery(key_, ">=");
        Backward = false;
        if (MoreRows) {
            StartKey = key_;
            CandCount = 0;
        }
    }
    CheckGridData(0);
    const AnsiString wanted = conv_to_lf(text);
    // Only the loaded rows are compared and the match must be exact; without one the paste is left
    // as it is. The list is not shown at any point.
    for (int r = 2; r <= CandCount + 1; ++r)
        if (CandGrid->Cells(KeyCol, r) == wanted) {
            loading_ = true;
            CandGrid->SetRow(r);
            loading_ = false;
            Adopt(false);  // inside the paste's own undo step
            return true;
        }
    return false;
}

// Closing keeps the loaded rows and EditCol, so typing in the same column again can reuse them.
void TCandForm::SelectCell(int, int) { CloseList(); }

// ---- Loading

void TCandForm::CheckGridData(int n) {
    if (!MoreRows) return;
    // 1.
    if (n < 1) {
        if (CandCount < 1) {
            CandCount = 0;
            n = PageSize;
        } else {
            // Tops the rows up to about a page beyond the top row. If PageSize were 10, with 10
            // candidates and top row 4, 4 more would be fetched; with 30 candidates n is -16 and
            // the loop below fetches none.
            n = PageSize - CandCount + CandGrid->TopRow();
        }
    }
    // 2.
    const bool was = loading_;
    loading_ = true;
    // 3. The source may answer "not ready yet" any number of times: each row is waited for.
    std::vector<std::vector<AnsiString>> fetched;
    TStringList row;
    while (static_cast<int>(fetched.size()) < n) {
        // A positive answer is a row, 0 means not ready and a negative one the end. The wait has
        // no time limit and holds the calling thread.
        const int got = CandSource::Next(Folder, &row);
        if (got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (got < 0) {
            // From here on CheckGridData returns at once until StartQuery begins another query.
            MoreRows = false;
            break;
        }
        std::vector<AnsiString> cells;
        for (int i = 0; i < row.Count(); ++i) cells.push_back(row.Strings(i));
        fetched.push_back(std::move(cells));
    }
    // 4-5.
    const int count = static_cast<int>(fetched.size());
    const int cols = CandGrid->ColCount();
    if (count > 0) {
        const int old = CandCount < 0 ? 0 : CandCount;
        CandGrid->SetRowCount(old + 2 + count);
        auto fill = [&](int r, const std::vector<AnsiString>& cells) {
            for (int c = 0; c < cols; ++c)
                CandGrid->SetCells(c, r, c < static_cast<int>(cells.size()) ? cells[size_t(c)] : AnsiString());
        };
        if (!Backward) {
            for (int i = 0; i < count; ++i) fill(old + 2 + i, fetched[size_t(i)]);
        } else {
            // Existing rows move down from the bottom up so that none is overwritten before it is
            // copied. With 3 old and 2 new rows, row 4 goes to 6, 3 to 5 and 2 to 4; then the
            // first fetched lands in row 3 and the second in row 2.
            for (int r = old + 1; r >= 2; --r)
                for (int c = 0; c < cols; ++c) CandGrid->SetCells(c, r + count, CandGrid->Cells(c, r));
            // The first fetched is the nearest to the old first candidate: it lands just above it.
            for (int i = 0; i < count; ++i) fill(count + 1 - i, fetched[size_t(i)]);
        }
        CandCount = old + count;
    }
    // 6.
    CheckGridSelect();
    loading_ = was;
}

void TCandForm::CheckGridSelect() {
    const bool was = loading_;
    loading_ = true;
    // Row 1 must be neither the top nor the selected row at rest, because reaching it is what asks
    // for earlier candidates. With no candidates the grid has only rows 0 and 1, and these two
    // steps are skipped.
    if (CandGrid->RowCount() > 2 && CandGrid->TopRow() < 2) CandGrid->SetTopRow(2);
    if (CandGrid->Row() < 2 && CandGrid->RowCount() > 2) CandGrid->SetRow(2);
    if (CandGrid->Row() >= CandGrid->RowCount()) CandGrid->SetRow(CandGrid->RowCount() - 1);
    loading_ = was;
}

void TCandForm::SetGridForward() {
    // A forward query with rows left is simply continued. After its end, or after a backward
    // query, a new one starts beyond the last candidate whose key is not empty.
    if (!MoreRows || Backward) {
        AnsiString last;
        for (int r = CandCount + 1; r >= 2 && last.IsEmpty(); --r) last = CandGrid->Cells(KeyCol, r);
        StartQuery(last, ">");
        Backward = false;
    }
    CheckGridData(PageSize);
}

void TCandForm::SetGridBackward() {
    if (!Backward) {
        // Asks for keys below the first loaded candidate, or below the typed key when none is
        // loaded. Backward stays false if the query did not start. Later calls continue the same
        // query, one row at a time.
        Backward = StartQuery(CandCount > 0 ? CandGrid->Cells(KeyCol, 2) : key_, "<");
    }
    CheckGridData(1);
}

// ---- Adopting

void TCandForm::AdoptCand() { Adopt(true); }

void TCandForm::Adopt(bool bracket) {
    if (EditCol < 0 || EditRow < 0 || !EditControl) return;
    const int r = CandGrid->Row();
    TStringList values;
    // The row is copied before the list closes. A selection on the heading or on row 1 closes the
    // list and adopts nothing.
    for (int c = 0; c < CandGrid->ColCount(); ++c) values.Add(CandGrid->Cells(c, r));
    CloseList();
    if (r < 2 || r > CandCount + 1) return;
    if (!RecordGrid) {
        // Both lists are lent for the call only: values is a local that ends with this function.
        if (OnAdoptCand) OnAdoptCand(this, &CandColumns, &values);
        return;
    }
    AdoptIntoRecordGrid(values, bracket);
}

void TCandForm::AdoptIntoRecordGrid(const TStringList& values, bool bracket) {
    TMavoGrid* grid = RecordGrid;
    if (EditRow >= grid->RowCount()) return;
    // The editor's text goes into its cell first, so that the candidate's values are the last word.
    grid->HideEditor();
    // The bracket joins the cell changes into one undo step. SetPasteText passes false because its
    // caller already has such a step open.
    if (bracket) grid->BeginSubst();
    bool written = false;
    // Columns are written from last to first, so when two candidate columns fill the same cell the
    // earlier one wins.
    for (int i = CandColumns.Count() - 1; i >= 0; --i) {
        const CCapInfo* cand = CandColumns.Get(i);
        const AnsiString value = conv_to_crlf(i < values.Count() ? values.Strings(i) : AnsiString());
        for (int c = 1; c < grid->ColCount(); ++c) {
            const intptr_t index = reinterpret_cast<intptr_t>(grid->Objects(c, 0));
            if (index < 0 || index >= EditColumns->Count()) continue;
            const CCapInfo* cap = EditColumns->Get(static_cast<int>(index));
            // A cell is filled when its column is the candidate's link index or has the same
            // database name, so one candidate value can go into several cells.
            if (index != CandSource::LinkIndex(cand) && CapAccess::DbName(cap) != CapAccess::DbName(cand)) continue;
            grid->SubstCell(c, EditRow, value);
            written = true;
        }
    }
    if (bracket) grid->EndSubst();
    if (written) grid->AdjustRowHeight(EditRow);
    grid->Invalidate();
}

// ---- Layout

void TCandForm::AdjustForm() {
    const bool was = loading_;
    loading_ = true;
    CandGrid->SetAlign(alNone);
    CandGrid->SetFixedRows(1);
    CandGrid->SetFixedCols(0);
    // With no height, row 1 cannot be seen, yet the selection and the scroll position can still
    // reach it and so trigger SetGridBackward.
    CandGrid->SetRowHeights(1, 0);
    int width = 16;
    for (int c = 0; c < CandGrid->ColCount(); ++c) width += CandGrid->ColWidths(c) + CandGrid->GridLineWidth();
    width = std::min(width, MaxWidth);
    const int height = (CandGrid->GridLineWidth() + CandGrid->DefaultRowHeight()) * PageSize - 1;
    CandGrid->SetBounds(0, 0, width, height);
    resize(width, height);
    const TRect cell = EditedCellRect();
    int left = cell.Left;
    // Shifts the list left so that its key column stands under the edited cell: with the cell at
    // 300 and one column of 100 before the key, the list starts at 200.
    for (int c = 0; c < KeyCol && c < CandGrid->ColCount(); ++c) left -= CandGrid->ColWidths(c);
    move(left, cell.Bottom + 1);
    loading_ = was;
}

void TCandForm::AdjustPosition() {
    const TRect cell = EditedCellRect();
    // Moves the list only when it would cover the cell, for instance after the row grew while
    // typing; it is not pulled back up when the row shrinks.
    if (y() < cell.Bottom) move(x(), cell.Bottom + 1);
}

TRect TCandForm::EditedCellRect() const {
    if (!EditControl) return TRect{};
    if (RecordGrid) {
        const TRect r = RecordGrid->CellRect(EditCol, EditRow);
        // The list is a top-level window, so the cell's corners are turned from viewport into
        // screen coordinates.
        const QPoint tl = RecordGrid->viewport()->mapToGlobal(QPoint(r.Left, r.Top));
        const QPoint br = RecordGrid->viewport()->mapToGlobal(QPoint(r.Right, r.Bottom));
        return TRect{tl.x(), tl.y(), br.x(), br.y()};
    }
    const TPoint tl = EditControl->ClientToScreen(TPoint{0, 0});
    return TRect{tl.X, tl.Y, tl.X + EditControl->Width(), tl.Y + EditControl->Height()};
}

void TCandForm::FormResize() {
    if (!isVisible() || CandGrid->ColCount() < 1) return;
    int used = 0;
    for (int c = 0; c < CandGrid->ColCount(); ++c) used += CandGrid->ColWidths(c) + CandGrid->GridLineWidth();
    // Spare width is shared out equally and columns are not narrowed here. At width 416 with two
    // columns of 100 and 1-pixel lines, used is 202 and each column gains (416 - 202 - 16) / 2 =
    // 99.
    const int extra = (width() - used - 16) / CandGrid->ColCount();
    if (extra > 0)
        for (int c = 0; c < CandGrid->ColCount(); ++c) CandGrid->SetColWidths(c, CandGrid->ColWidths(c) + extra);
    CandGrid->SetBounds(0, 0, width(), height());
}

// ---- Window events

void TCandForm::GiveFocusBack() {
    QWidget* edited = EditControl ? EditControl->Widget() : nullptr;
    if (!edited) return;
    // A cell editor of the edited control keeps the focus: moving it to the control would end the typing
    // and send the next keys elsewhere.
    QWidget* focus = QApplication::focusWidget();
    if (focus && Within(focus, edited) && edited->isActiveWindow()) return;
    EditControl->SetFocus();
}

void TCandForm::CloseList() {
    if (isVisible()) Close();
}

void TCandForm::FormShow() {
    GiveFocusBack();
    CandGrid->SetFixedCenter(true);
    CandGrid->SetOptions(CandGrid->Options() + TGridOptions{goColSizing});
    AdjustForm();
    // A filter on the application sees the events of all its widgets, so it is installed only
    // while the list shows; the test keeps a second show from adding another.
    if (!imeFilter_) {
        imeFilter_ = new CandImeFilter(this);
        qApp->installEventFilter(imeFilter_);
    }
}

void TCandForm::FormClose() {
    ListFocused = Picked = false;
    if (imeFilter_) {
        qApp->removeEventFilter(imeFilter_);
        delete imeFilter_;
        imeFilter_ = nullptr;
    }
}

void TCandForm::FormActivate() { CheckGridSelect(); }

void TCandForm::FormDeactivate() {
    QWidget* edited = EditControl ? EditControl->Widget() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    // Focus in the edited control or in a cell editor inside it is the normal state while typing,
    // so the list stays open for it.
    if (edited && focus && Within(focus, edited)) return;
    CloseList();
}

void TCandForm::CandGridExit() { GiveFocusBack(); }

void TCandForm::CandGridKeyDown(Word& Key, TShiftState Shift) {
    // Tested before the modifiers, so that pressing Shift or Ctrl alone does not close the list.
    if (Key == VK_SHIFT || Key == VK_CONTROL) return;
    if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) {
        CloseList();
        return;
    }
    switch (Key) {
        case VK_UP:
        case VK_DOWN: return;  // the grid moves the selection
        case VK_RETURN:
            AdoptCand();
            Key = 0;
            return;
        default: CloseList();
    }
}

void TCandForm::CandGridDblClick() { AdoptCand(); }

bool TCandForm::ForwardKey(Word& Key) {
    if (!isVisible() || CandCount < 1) return false;
    switch (Key) {
        case VK_UP:
        case VK_DOWN: {
            const int r = CandGrid->Row() + (Key == VK_UP ? -1 : 1);
            bool can = true;
            // The handler is called directly because SetRow below runs under loading_, which
            // silences it. Down onto the last row thus loads the next page first. Up from row 2
            // asks for row 1: the handler loads an earlier candidate, selects row 2 itself and
            // refuses the move.
            CandGridSelectCell(0, r, can);
            if (can) {
                loading_ = true;
                CandGrid->SetRow(r);
                loading_ = false;
            }
            Picked = true;
            break;
        }
        case VK_RETURN:
            // Enter takes a candidate only when the user went to it; else it just closes the list.
            if (Picked) AdoptCand();
            else CloseList();
            break;
        case VK_ESCAPE: CloseList(); break;
        // Other keys are left unchanged for the caller to handle.
        default: return false;
    }
    Key = 0;
    return true;
}

void TCandForm::FocusList() {
    if (!isVisible() || CandCount < 1) return;
    CheckGridSelect();
    // The window never takes the real focus, so ListFocused stands in for it and sends keys
    // through FocusedKey. Picked is set as well, so that Enter adopts the selected row at once.
    ListFocused = Picked = true;
}

bool TCandForm::FocusedKey(Word& Key) {
    if (!ListFocused) return false;
    if (!isVisible()) {
        ListFocused = false;
        return false;
    }
    if (Key == VK_SHIFT || Key == VK_CONTROL) return false;
    if (ForwardKey(Key)) return true;
    // A key the list has no use for closes it, and false lets that key go on to its usual
    // receiver.
    CloseList();
    return false;
}

void TCandForm::CandGridSelectCell(int, int ARow, bool& CanSelect) {
    if (loading_) return;
    if (ARow < 1 || ARow > CandCount + 1 || CandCount < 1) {
        CanSelect = false;
        return;
    }
    if (ARow == 1) {
        SetGridBackward();
        CanSelect = false;
        loading_ = true;
        // Row 2 is now the candidate just loaded above the old first one, or still the old first
        // one when there was nothing earlier.
        CandGrid->SetRow(2);
        loading_ = false;
        return;
    }
    // Reaching the last loaded row fetches the next page: with 10 candidates in rows 2 to 11,
    // selecting row 11 adds rows from 12 on.
    if (ARow == CandCount + 1) SetGridForward();
}

void TCandForm::CandGridTopLeftChanged() {
    // Loading itself changes the row count and the top row, so without the loading_ test one load
    // could set off another. With 20 candidates the last row is 21, and top row 12 with 9 visible
    // rows reaches it and loads forward.
    if (loading_ || CandCount < 1) return;
    if (CandGrid->TopRow() <= 1) SetGridBackward();
    else if (CandGrid->TopRow() + CandGrid->VisibleRowCount() >= CandCount + 1) SetGridForward();
}
