// The reference grid window: its display switch, placement, drag source and comma-joined copy.
#include "app/refgrid/RefGridDlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/SpeedButton.h"
#include "views/GridUtil.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

// Builds the window and wires its controls to two paths. A change of display runs through SetMode,
// which sets buttons and menu actions alike and then refreshes: the owner's callback stores the
// lists by SetRecList, and the pair for the current display goes to the grid. A mouse press arms a
// move handler that either starts a drag or removes itself, and the release records the selection
// for the next press. The rows and captions stay the owner's, so they must live as long as the
// grid shows them.
TRefGridDlg::TRefGridDlg(QWidget* owner) : TForm(owner) {
    SetCaption(DlgCaption);
    resize(400, 300);
    Panel1 = new TPanel(this);
    Panel1->SetHeight(30);
    Panel1->SetAlign(alBottom);
    SearchBtn = new TSpeedButton(Panel1);
    SearchBtn->SetCaption("検索表示");
    SearchBtn->SetBounds(4, 4, 80, 22);
    SumBtn = new TSpeedButton(Panel1);
    SumBtn->SetCaption("集計表示");
    SumBtn->SetBounds(88, 4, 80, 22);
    for (TSpeedButton* b : {SearchBtn, SumBtn}) {
        b->SetGroupIndex(1);
        b->OnClick = [this](TObject*) { SetMode(SumBtn->Down() ? 1 : 0); };
    }
    SearchBtn->SetDown(true);
    CloseBtn = new TButton(Panel1);
    CloseBtn->SetCaption("閉じる");
    CloseBtn->SetBounds(180, 3, 75, 24);
    CloseBtn->OnClick = [this](TObject*) { Close(); };
    RefGrid = new TStringGridEx(this);
    RefGrid->SetAlign(alClient);
    // Every other row in the stripe colour.
    RefGrid->SetGridStyle(gsStriped);
    RefGrid->SetStripeColor(16772075);
    RefGrid->SetFixedCenter(true);
    ActionList1 = std::make_unique<TActionList>();
    SetSearchAct = ActionList1->Add("SetSearchAct", "検索");
    SetSumAct = ActionList1->Add("SetSumAct", "集計");
    for (TAction* a : {SetSearchAct, SetSumAct}) {
        a->SetCheckable(true);
        a->OnExecute = [this](TObject* s) { SetMode(s == SetSumAct ? 1 : 0); };
    }
    SetSearchAct->SetChecked(true);
    PopupMenu1 = std::make_unique<TPopupMenu>();
    for (TAction* a : {SetSearchAct, SetSumAct}) {
        auto* item = new TMenuItem;
        item->SetAction(a);
        PopupMenu1->Items()->Add(item);
    }
    RefGrid->PopupMenu = PopupMenu1.get();
    DlgGridUtil = std::make_unique<CGridUtil>();
    DlgGridUtil->Grid = RefGrid;
    DlgGridUtil->Exchanged = false;
    DlgGridUtil->ShowNumber = false;
    DlgGridUtil->MaxRows = 1000000;
    DlgGridUtil->SetGridEvent();
    RefDragObject = std::make_unique<TQvDragObject>();
    RefGrid->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { RefGridMouseDown(b, x, y); };
    RefGrid->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { RefGridMouseUp(); };
    RefGrid->OnStartDrag = [this](TObject*, TDragObject*& object) {
        RefDragObject->SetImage(RefGrid);
        object = RefDragObject.get();
    };
    RefGrid->OnEndDrag = [this](TObject*, TObject*, int, int) { RefGrid->EndDrag(false); };
    RefGrid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { RefGridKeyDown(key, shift); };
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormClose(); };
    SetButtonFonts();
}

TRefGridDlg::~TRefGridDlg() = default;

void TRefGridDlg::SetRecList(CStringsList* searchRows, CCapInfoList* searchCaps, CStringsList* sumRows,
                             CCapInfoList* sumCaps) {
    SearchRows = searchRows;
    SearchCaps = searchCaps;
    SumRows = sumRows;
    SumCaps = sumCaps;
}

void TRefGridDlg::SetRefGridData() {
    // The callback must run first: it is expected to call SetRecList, and the lines below read the
    // pointers stored there.
    if (OnSetGridData) OnSetGridData(this);
    if (ShowMode == 1) SetRefGridData(SumRows, SumCaps);
    else SetRefGridData(SearchRows, SearchCaps);
    SetCaption(DlgCaption + (ShowMode == 1 ? " - 集計表示" : " - 検索表示"));
}

void TRefGridDlg::SetRefGridData(CStringsList* rows, CCapInfoList* caps) {
    if (rows && caps) {
        // The grid's Tag carries the caption list of the rows on show, and 0 when the grid is
        // cleared.
        RefGrid->Tag = reinterpret_cast<intptr_t>(caps);
        DlgGridUtil->SetListViewData(gcfSearch, caps, rows);
    } else {
        CGridUtil::ClearGrid(RefGrid);
        RefGrid->Tag = 0;
    }
}

void TRefGridDlg::SetMode(int mode) {
    // The marks are set before the test for an unchanged mode, so that choosing the current
    // display again still leaves both buttons and both actions in step with it.
    SetSearchAct->SetChecked(mode == 0);
    SetSumAct->SetChecked(mode == 1);
    SearchBtn->SetDown(mode == 0);
    SumBtn->SetDown(mode == 1);
    SetButtonFonts();
    // Stops a second refresh when the display does not change.
    if (mode == ShowMode) return;
    ShowMode = mode;
    SetRefGridData();
}

void TRefGridDlg::SetButtonFonts() {
    for (TSpeedButton* b : {SearchBtn, SumBtn}) b->SetBold(b->Down());
}

void TRefGridDlg::FormShow() {
    // Only the first showing places the window; later ones leave it where the user moved it.
    if (Placed) return;
    Placed = true;
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main) return;
    const QRect m = main->frameGeometry();
    // Before the window manager has framed the window, its frame is not counted in frameGeometry: the
    // title bar is reckoned with as the style draws it, so that the bottom edge stays on the screen.
    int frameWidth = frameGeometry().width(), frameHeight = frameGeometry().height();
    // A height of 300 without a frame and a title bar of 24 are reckoned as 324.
    if (frameHeight <= height()) frameHeight = height() + style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Aims at the main window's lower right corner, the right edge 32 pixels inside it. A main
    // window at 100 with width 1000 and a frame width of 400 give 100 + 1000 - 32 - 400 = 668.
    int left = m.left() + m.width() - 32 - frameWidth;
    int top = m.top() + m.height() - 64;
    const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The screen less its panels and task bars.
        const QRect s = screen->availableGeometry();
        // The outer max makes the left and top edges win when the window is larger than the
        // screen. For example, a top of 976 on a screen from 0 to 1040 with a frame height of 324
        // becomes 716.
        left = std::max(s.left(), std::min(left, s.left() + s.width() - frameWidth));
        top = std::max(s.top(), std::min(top, s.top() + s.height() - frameHeight));
    }
    move(left, top);
}

void TRefGridDlg::FormClose() { CGridUtil::ClearGrid(RefGrid); }

void TRefGridDlg::RefGridMouseDown(TMouseButton Button, int X, int Y) {
    // The move handler is set only for a press that may become a drag: one the drag object
    // accepts, or a left press while the grid does not select whole rows.
    const bool armed = RefDragObject->MouseDown(RefGrid, Button, X, Y);
    if (armed || (Button == mbLeft && !RefGrid->Options().Contains(goRowSelect)))
        RefGrid->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { RefGridMouseMove(s, x, y); };
}

void TRefGridDlg::RefGridMouseMove(TShiftState Shift, int X, int Y) {
    // The left button is no longer held, so the press is over and the handler takes itself off.
    if (!Shift.Contains(ssLeft)) {
        RefGrid->OnMouseMove = nullptr;
        return;
    }
    // The drag object decides first whether the movement begins its own drag; the cell test below
    // is for presses it does not take up.
    if (RefDragObject->CheckBegin(RefGrid, X, Y)) {
        RefGrid->OnMouseMove = nullptr;
        RefGrid->BeginDrag(true);
        return;
    }
    // With whole-row selection only the drag object may start a drag.
    if (RefGrid->Options().Contains(goRowSelect)) return;
    int col = -1, row = -1;
    // LastSelection dates from the previous button release, so the cell under the mouse is
    // compared with the selection as it stood before this press. After a selection from column 2,
    // row 3, only a move over that cell drags.
    RefGrid->MouseToCell(X, Y, col, row);
    // Inside a range selection the press may still be widening it; on the selection's first cell it drags.
    if (RefGrid->Options().Contains(goRangeSelect) && !(col == LastSelection.Left && row == LastSelection.Top))
        return;
    RefGrid->BeginDrag(true);
}

void TRefGridDlg::RefGridMouseUp() {
    RefGrid->OnMouseMove = nullptr;
    // Kept for the next press, which may already have changed the grid's own selection by the time
    // the mouse moves.
    LastSelection = RefGrid->Selection();
}

AnsiString TRefGridDlg::SelectionText() const {
    const TGridRect s = RefGrid->Selection();
    AnsiString text;
    for (int r = s.Top; r <= s.Bottom; ++r)
        for (int c = s.Left; c <= s.Right; ++c) {
            // Parts of the selection outside the grid's present rows and columns are passed over.
            if (r < 0 || c < 0 || r >= RefGrid->RowCount() || c >= RefGrid->ColCount()) continue;
            if (!text.IsEmpty()) text += ",";
            text += RefGrid->Cells(c, r);
        }
    return text;
}

void TRefGridDlg::RefGridKeyDown(Word& Key, TShiftState Shift) {
    // The text goes only to the owner's hook, which does the clipboard work; without a hook the
    // key does nothing here.
    if (Key == 'C' && Shift.Contains(ssCtrl) && OnCopy) OnCopy(SelectionText());
}
