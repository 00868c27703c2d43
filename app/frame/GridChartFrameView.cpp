// TGridChartFrame's display and commands: its controls, the grid filled and paged by the frame's own
// filler, drawing, heading sorts, widths kept in the descriptors, drags of rows and headings, Ctrl+A and
// Ctrl+C, the summary-row filter, frozen rows and columns, looks, the panels that move and size the frame on
// a pixel grid, and the close button.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/boxes/QvMessageBox.h"
#include "app/frame/GridChartFrame.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "charts/SaveChartDlg.h"
#include "app/looks/SetLooksDlg.h"
#include "app/main/UserHooks.h"
#include "app/search/ResultSort.h"
#include "app/tree/TreeGuards.h"
#include "app/views/GridCaps.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/runtime/DbFolderList.h"
#include "folders/workers/DoingUnit.h"
#include "io/CsvFile.h"
#include "rtl/Thread.h"
#include "rtl/Tick.h"
#include "summary/SummaryMod.h"
#include "users/QvLog.h"
#include "vcl/Clipboard.h"
#include "vcl/Menus.h"
#include "vcl/ScrollBox.h"
#include "vcl/Timer.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/Shape.h"
#include "views/CapInfoAccess.h"
#include "views/ListViewRecids.h"
#include "views/GridFreeze.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

namespace {
// The title strip is 16 pixels high, which leaves room for the 11-pixel close picture at y (16 -
// 11) / 2 = 2.
constexpr int kTitleHeight = 16;
constexpr int kBottomHeight = 6;
constexpr int kHandleSize = 6;
constexpr int kDragDistance = 7;     // pixels the pointer moves before a drag starts
constexpr int kBottomNear = 10;      // pixels from the grid's bottom edge that show the bottom panel
constexpr int kDoubleClickDistance = 3;

// The title words of the view kinds, as the result tabs name them.
const char* ViewWord(TGcfType type) {
    switch (type) {
    case gcfSummary: return "集計";
    case gcfTotal: return "伸縮";
    case gcfChart: return "グラフ";
    default: return "検索";
    }
}

// The close button's picture: a cross.
QImage CrossPicture() {
    QImage image(11, 11, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(2, 2, 8, 8);
    p.drawLine(8, 2, 2, 8);
    return image;
}

// Heading cells carry their column descriptor as the cell object; a position outside the grid
// gives null instead of a lookup. Row 0 holds the descriptors in the normal layout, column 0 when
// rows and columns are exchanged.
CCapInfo* HeadingCap(TStringGridEx* g, int col, int row) {
    return col >= 0 && col < g->ColCount() && row >= 0 && row < g->RowCount()
               ? static_cast<CCapInfo*>(g->Objects(col, row))
               : nullptr;
}
}  // namespace

// The frame starts on folders, summary module and row list of its own. DbFolder, RuleFolder,
// SumMod and ListViewData are plain pointers aimed at these at first, so code that needs to know
// whether a real folder is attached compares DbFolder with OwnDbFolder, as KeepColumnWidths does.
// BindControls comes after the lists exist because its handlers work on them.
TGridChartFrame::TGridChartFrame(QWidget* Owner) : TFrame(Owner) {
    OwnRuleFolder = std::make_unique<CRuleFolder>(nullptr);
    OwnDbFolder = std::make_unique<CDbFolder>(nullptr);
    OwnDbFolder->RuleFolder = OwnRuleFolder.get();
    OwnSumMod = std::make_unique<CSummaryMod>();
    OwnListViewData = std::make_unique<CStringsList>();
    SumRowList = std::make_unique<CStringsList>();
    FilteredList = std::make_unique<CStringsList>();
    CapInfoList = std::make_unique<CCapInfoList>();
    SumCapInfoList = std::make_unique<CCapInfoList>();
    OwnSortCaps = std::make_unique<CCapInfoList>(false);
    OwnSumSortCaps = std::make_unique<CCapInfoList>(false);
    DbFolList = std::make_unique<CDbFolderList>();
    FolNameLists = std::make_unique<CStringsList>();
    Recids = std::make_unique<CListViewRecids>();
    DbFolder = OwnDbFolder.get();
    RuleFolder = OwnRuleFolder.get();
    SumMod = OwnSumMod.get();
    ListViewData = OwnListViewData.get();
    // The system's double-click time is the default; MouseUp opens no documents while this is 0.
    DblClickTime = static_cast<unsigned>(QApplication::doubleClickInterval());
    SyncTimer = std::make_unique<TTimer>();
    SyncTimer->SetEnabled(false);
    SyncTimer->SetInterval(10);
    // CheckSynchronize runs the calls that worker threads have queued for the main thread. The
    // timer is created disabled, so nothing is polled until it is switched on.
    SyncTimer->OnTimer = [](TObject*) { CheckSynchronize(); };
    BindControls();
    Register();
}

// Terminate comes first, before the lists below are emptied. The order matters again at the end:
// after this body the members go, and the child widgets go last, with the base class.
TGridChartFrame::~TGridChartFrame() {
    Terminate();
    // The chart dialog is told to drop Chart2 and is then destroyed here, while the chart still
    // exists as a child widget of the frame.
    if (ChartEditDlg) {
        ChartEditDlg->DelChart(Chart2);
        ChartEditDlg.reset();
    }
    ReleaseRetired();
    Unregister();
    DelPtr();
    FilteredList->Clear();
    OwnSumMod->Reset(SumRowList.get(), nullptr);
    SumRowList->ClearItems();
    DbFolList->Clear();
    // Tag holds the address of a descriptor list. The grid outlives the frame's list members, so
    // the address is cleared before they are freed.
    StringGridEx1->Tag = 0;
}

void TGridChartFrame::BindControls() {
    resize(320, 200);
    TopPanel = new TPanel(this);
    TopPanel->SetAlign(alTop);
    TopPanel->SetHeight(kTitleHeight);
    TopPanel->SetBevelOuter(bvNone);
    TopPanel->SetColor(clBtnFace);
    TopPanel->SetCaption(AnsiString());
    TopPanel->SetShowHint(true);
    StringGridEx1 = new TStringGridEx(this);
    StringGridEx1->SetAlign(alClient);
    StringGridEx1->SetFixedCenter(true);
    StringGridEx1->SetOptions(StringGridEx1->Options() + TGridOptions{goRowSelect, goRangeSelect, goColSizing});
    // Striped: the looks' second data colour paints every other row (the same colour as the first at start).
    StringGridEx1->SetGridStyle(gsStriped);
    Chart2 = new TQvChart(this);
    Chart2->SetAlign(alClient);
    Chart2->hide();
    // The bottom panel is a child of the view it lies on, not of the frame: the grid here, and the
    // chart once SetType has moved it there.
    BottomPanel = new TPanel(StringGridEx1);
    BottomPanel->SetBevelOuter(bvNone);
    BottomPanel->SetColor(clBtnFace);
    BottomPanel->Hide();
    Shape1 = new TShape(TopPanel);
    Shape2 = new TShape(TopPanel);
    Shape3 = new TShape(BottomPanel);
    Shape4 = new TShape(BottomPanel);
    for (TShape* s : {Shape1, Shape2, Shape3, Shape4}) s->resize(kHandleSize, kHandleSize);
    Shape1->SetCursor(crSizeNWSE);
    Shape3->SetCursor(crSizeNWSE);
    Shape2->SetCursor(crSizeNESW);
    Shape4->SetCursor(crSizeNESW);
    CloseImage = new TImage(TopPanel);
    CloseImage->SetPicture(CrossPicture());
    CloseImage->resize(11, 11);
    CloseImage->OnClick = [this](TObject*) { CloseImageClick(); };
    // The handles and the close button follow the panels' width.
    TopPanel->OnResize = [this](TObject*) {
        Shape1->move(0, 0);
        Shape2->move(TopPanel->Width() - kHandleSize, 0);
        // With a 320-pixel panel the right handle is at 314 and the picture at 300, so the
        // 11-pixel picture ends 3 pixels before the handle.
        CloseImage->move(TopPanel->Width() - kHandleSize - 14, (kTitleHeight - 11) / 2);
    };
    BottomPanel->OnResize = [this](TObject*) {
        Shape4->move(0, BottomPanel->Height() - kHandleSize);
        Shape3->move(BottomPanel->Width() - kHandleSize, BottomPanel->Height() - kHandleSize);
    };
    // The host is looked up at each call because SetType changes the panel's parent. That is also
    // why the chart can share this very handler.
    StringGridEx1->OnResize = [this](TObject*) {
        QWidget* host = BottomPanel->parentWidget();
        BottomPanel->SetBounds(0, host->height() - kBottomHeight, host->width(), kBottomHeight);
    };
    Chart2->OnResize = StringGridEx1->OnResize;

    // Grid and menus.
    GridUtil.Grid = StringGridEx1;
    GridUtil.MaxRows = 1000000;
    GridUtil.MaxCols = 100000;
    DragObject = std::make_unique<TQvDragObject>();
    TStringGridEx* g = StringGridEx1;
    g->OnDrawCell = [this](TObject*, int c, int r, const TRect& rect, TGridDrawState st) { StringGridEx1DrawCell(c, r, rect, st); };
    g->OnTopLeftChanged = [this](TObject*) { PageRows(); };
    g->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { StringGridEx1MouseDown(b, s, x, y); };
    g->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { StringGridEx1MouseMove(s, x, y); };
    g->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { StringGridEx1MouseUp(b, s, x, y); };
    g->OnStartDrag = [this](TObject*, TDragObject*& object) { StringGridEx1StartDrag(object); };
    // Grids and QvDragObject drags are accepted as sources, but never on the leave notice, which
    // clears the answer.
    g->OnDragOver = [](TObject*, TObject* source, int, int, TDragState state, bool& accept) {
        accept = dynamic_cast<TStringGridEx*>(source) || dynamic_cast<TQvDragObject*>(source);
        if (state == dsDragLeave) accept = false;
    };
    g->OnDragDrop = [](TObject*, TObject*, int, int) {};
    g->OnColumnMoved = [this](TObject*, int from, int to) { StringGridEx1ColumnMoved(from, to); };
    g->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { StringGridEx1KeyDown(key, shift); };
    // The chart shares the grid's key handler, so Ctrl+C reaches it too; the mouse handler below
    // gives the chart the focus that it needs to receive keys.
    Chart2->OnKeyDown = g->OnKeyDown;
    Chart2->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Chart2->SetFocus(); };
    Chart2->OnMouseMove = [this](TObject*, TShiftState s, int, int y) { ShowBottomNear(Chart2, s, y); };
    GraphBox = new TComboBox(Chart2);
    GraphBox->setEditable(false);
    // The order of these entries must match the dialog's GraphRg: GraphChanged and GraphBoxClick
    // copy the bare item index from one to the other.
    for (const char* arrangement : {"縦並び", "横並び", "積重ね", "積重ね 100%"}) GraphBox->AddItem(arrangement);
    GraphBox->SetItemIndex(0);
    GraphBox->SetBounds(4, 4, 110, 22);
    GraphBox->hide();
    GraphBox->OnChange = [this](TObject*) { GraphBoxClick(); };
    ChartPopupMenu = std::make_unique<TPopupMenu>();
    // Both entries go through one loop with a member function pointer, and that pointer also
    // decides whether the new item is kept as DragMI or SetupMI. The inner lambda renames click in
    // its capture because a structured binding cannot be captured directly before C++20.
    for (auto [caption, click] : {std::pair<const char*, void (TGridChartFrame::*)()>{"設定", &TGridChartFrame::SetupChartActExecute},
                                  {"ドラッグ開始", &TGridChartFrame::DragActExecute}}) {
        auto* mi = new TMenuItem;
        mi->SetCaption(caption);
        mi->OnClick = [this, click = click](TObject*) { (this->*click)(); };
        ChartPopupMenu->Items()->Add(mi);
        (click == &TGridChartFrame::DragActExecute ? DragMI : SetupMI) = mi;
    }
    Chart2->PopupMenu = ChartPopupMenu.get();

    GridPopupMenu = std::make_unique<TPopupMenu>();
    // Makes one entry of the grid menu and appends it, so the order of the calls below is the
    // order on screen. A null click leaves the entry without a handler, as for the separator "-".
    auto item = [this](const char* caption, const std::function<void()>& click) {
        auto* mi = new TMenuItem;
        mi->SetCaption(caption);
        if (click) mi->OnClick = [click](TObject*) { click(); };
        GridPopupMenu->Items()->Add(mi);
        return mi;
    };
    FilterMI = item("集計行の選別(&S)", [this] { FilterMIClick(); });
    FilterBackMI = item("集計行の選別を戻す(&B)", [this] { FilterBackMIClick(); });
    FilterClearMI = item("集計行の選別解除(&R)", [this] { FilterClearMIClick(); });
    FixColMI = item("列固定(&C)", [this] { FixColMIClick(); });
    FixRowMI = item("行固定(&L)", [this] { FixRowMIClick(); });
    FilterSpaceMI = item("-", nullptr);
    SetupMI2 = item("設定", [this] { SetupActExecute(); });
    DragMI2 = item("ドラッグ開始", [this] { DragActExecute(); });
    GridPopupMenu->OnPopup = [this](TObject*) { GridPopupMenuPopup(); };
    g->PopupMenu = GridPopupMenu.get();

    // Panels: moving and sizing the frame.
    TopPanel->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { TopPanelMouseDown(x, y); };
    TopPanel->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { TopPanelMouseMove(s, x, y); };
    TopPanel->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { TopPanelMouseUp(); };
    // The four corner handles and the bottom panel share the same three methods. Each lambda
    // captures its own handle, which is how the methods know what was pressed.
    for (TControl* handle : std::initializer_list<TControl*>{Shape1, Shape2, Shape3, Shape4, BottomPanel}) {
        handle->OnMouseDown = [this, handle](TObject*, TMouseButton, TShiftState, int x, int y) { Shape1MouseDown(handle, x, y); };
        handle->OnMouseMove = [this, handle](TObject*, TShiftState s, int x, int y) { Shape1MouseMove(handle, s, x, y); };
        handle->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Shape1MouseUp(); };
    }
    // Runs last because it uses the grid and records its top rows as the starting point for
    // paging.
    ClearGrid(StringGridEx1);
}

// ---- Looks

void TGridChartFrame::SetType(TGcfType Type) {
    // Grid and chart fill the same area, so exactly one of them is visible. The filter entries
    // work on summary rows and are therefore hidden for the list.
    ViewType = Type;
    const bool chart = Type == gcfChart;
    StringGridEx1->SetVisible(!chart);
    Chart2->SetVisible(chart);
    for (TMenuItem* mi : {FilterMI, FilterBackMI, FilterClearMI, FilterSpaceMI}) mi->SetVisible(Type != gcfSearch);
    // The bottom panel has to live on the visible view, or it could never be seen. Qt's setParent
    // hides a widget and resets its position, so the bounds are set again; the panel stays hidden
    // until the pointer comes near the edge.
    QWidget* host = chart ? static_cast<QWidget*>(Chart2) : static_cast<QWidget*>(StringGridEx1);
    BottomPanel->setParent(host);
    BottomPanel->SetBounds(0, host->height() - kBottomHeight, host->width(), kBottomHeight);
    BottomPanel->Hide();
}

void TGridChartFrame::SetControlProperty(TControl* Src) {
    auto* grid = dynamic_cast<TStringGridEx*>(Src);
    if (!grid) return;
    TSetLooksDlg::SetGridFont(StringGridEx1, grid->Font());
    StringGridEx1->SetColor(grid->Color());
    StringGridEx1->SetFixedColor(grid->FixedColor());
    StringGridEx1->SetStripeColor(grid->StripeColor());
    // Only the flat look is passed on: a source with Ctl3D set leaves this grid's border style as
    // it is.
    if (!grid->Ctl3D()) TSetLooksDlg::SetFlat(StringGridEx1, true);
}

void TGridChartFrame::SetFont(const TFont& Font) { TSetLooksDlg::SetGridFont(StringGridEx1, Font); }

// ---- Filling and drawing

void TGridChartFrame::ClearGrid(TStringGridEx* Grid) {
    CGridUtil::ClearGrid(Grid);
    // The rest concerns the frame's own grid: the marks on the first two rows are removed, and the
    // paging positions are taken from the emptied grid.
    if (Grid != StringGridEx1) return;
    Grid->SetRowSelects(0, false);
    Grid->SetRowSelects(1, false);
    LastTopRow = Grid->TopRow();
    LastFixedRow = Grid->FixedTopRow();
}

// Fills the grid from the bound lists in four steps: fix the layout, find columns and rows, swap
// in the summary's own lists if needed, then hand everything to GridUtil and write the first page.
// Without columns or rows the grid is left cleared, not showing old contents.
void TGridChartFrame::FillGrid() {
    // 1.
    StringGridEx1->ClearSpan();
    // ExchColRowSw is the wish, Exchanged the layout actually filled. The other methods test
    // Exchanged, so they agree with what the grid shows even if the wish has changed since. The
    // total view is never exchanged.
    Exchanged = ExchColRowSw && ViewType != gcfTotal;
    // 2.
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(StringGridEx1, caps, rows) || caps->Count() == 0) {
        ClearGrid(StringGridEx1);
        return;
    }
    // 3.
    if (ViewType == gcfSummary) {
        // Subtotal rows go in before the lists are fetched. From here on caps and rows are the
        // summary module's grid lists, not the ones GetGridInfo gave.
        SumMod->InsertSubTotRows();
        caps = SumMod->GetGridCaps();
        rows = caps ? SumMod->GetGridData() : nullptr;
        if (!caps || !rows) {
            ClearGrid(StringGridEx1);
            return;
        }
    }
    caps->ListKind = ViewType == gcfSearch ? CCapInfoList::KindDisplay : CCapInfoList::KindSummary;
    // 4.
    GridUtil.Summary = ViewType == gcfSearch ? nullptr : SumMod;
    GridUtil.Exchanged = Exchanged;
    GridUtil.ShowNumber = GridShowNum;
    GridUtil.SetListViewData(ViewType, caps, rows);
    // The remembered positions belong to the previous contents, so they start again from 0 before
    // the first page is written.
    LastTopRow = LastFixedRow = 0;
    PageRows();
}

// Called after each fill and whenever the grid scrolls. GetGridInfo serves only as the test that
// something is bound; the lists really used are read back from the grid's Tag and from GridUtil,
// since in the summary view they differ from the bound ones.
void TGridChartFrame::PageRows() {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(StringGridEx1, caps, rows)) return;
    GridUtil.PageVisible(reinterpret_cast<CCapInfoList*>(StringGridEx1->Tag), GridUtil.FilledRows(), LastTopRow,
                         LastFixedRow);
}

void TGridChartFrame::StringGridEx1DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    TStringGridEx* g = StringGridEx1;
    // FixedCols counts the heading columns plus the frozen data columns, so the difference is the
    // headings alone. With FixedCols 3 and FixedDatCols 2, column 0 is left to the grid while the
    // frozen columns 1 and 2 are drawn here like other data. Rows work the same way.
    if (ACol < g->FixedCols() - g->FixedDatCols() || ARow < g->FixedRows() - g->FixedDatRows() || ACol >= g->ColCount())
        return;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(g, caps, rows)) return;
    // GridUtil takes its settings from its fields, so they are brought up to date before each cell
    // is drawn.
    GridUtil.Summary = ViewType == gcfSearch ? nullptr : SumMod;
    GridUtil.Exchanged = Exchanged;
    GridUtil.ShowNumber = GridShowNum;
    GridUtil.DrawCell(ViewType, ACol, ARow, Rect, State, caps, GridUtil.FilledRows());
}

// ---- Mouse in the grid

void TGridChartFrame::StringGridEx1MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    TStringGridEx* g = StringGridEx1;
    // Kept for every button, before the left-button test: a right click opens the menu, and Freeze
    // later uses this point to know which cell was meant.
    PressX = X;
    PressY = Y;
    // -9999 means that no press is pending; MouseMove and MouseUp both test for it.
    DragStartX = DragStartY = -9999;
    if (Button != mbLeft) return;
    int col = -1, row = -1;
    g->MouseToCell(X, Y, col, row);
    DragStartX = X;
    DragStartY = Y;
    // Only the list lets marked rows be dragged; in the summary views a press on a row never
    // starts a row drag.
    if (ViewType != gcfSearch) {
        PressOnSelRow = false;
    } else {
        // A press on an already marked row may become a drag of the marked rows. DragObject gets
        // no source control here, so that StartDrag leaves the drag object to the grid.
        PressOnSelRow = row >= 0 && g->RowSelects(row);
        if (PressOnSelRow) {
            DragObject->MouseDown(nullptr, Button, X, Y);
            return;
        }
    }
    // A press in the fixed rows may become a heading drag, with the grid as DragObject's source.
    // The grid's own column moving is switched off so that it does not take the same pointer
    // movement.
    if (row >= 0 && row < g->FixedRows()) {
        g->SetOptions(g->Options() - TGridOptions{goColMoving});
        DragObject->MouseDown(g, Button, X, Y);
    } else {
        DragObject->MouseDown(nullptr, Button, X, Y);
    }
}

void TGridChartFrame::StringGridEx1MouseMove(TShiftState Shift, int X, int Y) {
    TStringGridEx* g = StringGridEx1;
    if (Shift.Contains(ssLeft) && DragStartX != -9999) {
        // The distance is the sum of both directions: 4 right and 3 down makes 7 and is still a
        // click, 4 and 4 makes 8 and counts as a drag.
        if (std::abs(DragStartX - X) + std::abs(DragStartY - Y) <= kDragDistance) return;
        if (g->GridState() == gsColSizing || g->GridState() == gsRowSizing) return;
        // The press is used up before BeginDrag, so the drag starts once and the later release is
        // not taken for a click. This holds for a long sweep that drags nothing as well.
        DragStartX = DragStartY = -9999;
        if (PressOnSelRow || DragObject->SourceControl == g) {
            PressOnSelRow = false;
            g->BeginDrag(true);
        }
        return;
    }
    ShowBottomNear(g, Shift, Y);
}

// Shows the bottom panel while the pointer is within 10 pixels of the view's lower edge and hides
// it again further up. With a button or a modifier key down the panel stays as it is, so it does
// not appear in the middle of a drag or a selection.
void TGridChartFrame::ShowBottomNear(TControl* Sender, TShiftState Shift, int Y) {
    if (DragKind == dkDock) return;  // a docking frame has no panels
    if (Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle) || Shift.Contains(ssShift) ||
        Shift.Contains(ssCtrl) || Shift.Contains(ssAlt))
        return;
    const bool near = Y >= Sender->Height() - kBottomNear;
    // The strip is higher than the 6-pixel panel, so the panel shows before the pointer reaches
    // it. It is raised above the view's other children, and it is not hidden while the pointer is
    // on the panel itself.
    if (near) {
        BottomPanel->Show();
        BottomPanel->raise();
    } else if (BottomPanel->Visible() && !BottomPanel->underMouse()) {
        BottomPanel->Hide();
    }
}

// Heading drags use the frame's DragObject with its picture; for marked rows Object is left as it
// came. The frame keeps ownership of DragObject.
void TGridChartFrame::StringGridEx1StartDrag(TDragObject*& Object) {
    if (DragObject->SourceControl == StringGridEx1) {
        DragObject->SetImage(StringGridEx1);
        Object = DragObject.get();
    }
}

void TGridChartFrame::StringGridEx1MouseUp(TMouseButton, TShiftState Shift, int X, int Y) {
    TStringGridEx* g = StringGridEx1;
    const bool pressed = DragStartX != -9999;
    // The press is cleared before the first return, so that no path out of this method leaves it
    // pending for the next mouse move.
    DragStartX = DragStartY = -9999;
    const int distance = std::abs(LastUpX - X) + std::abs(LastUpY - Y);
    const unsigned now = TickCount32();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    const unsigned since = now - LastUpTime;
    LastUpX = X;
    LastUpY = Y;
    LastUpTime = now;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(g, caps, rows)) return;
    // 1. A column was sized: the descriptors keep the widths.
    if (g->ReleasedState() == gsColSizing) {
        // In the exchanged layout the grid's columns are records, so their widths belong to no
        // descriptor and are not kept.
        if (!Exchanged) KeepColumnWidths();
        return;
    }
    int col = -1, row = -1;
    g->MouseToCell(X, Y, col, row);
    if (!pressed || col < 0 || row < 0) return;
    // 3. The total view: a release on a row label opens or closes that row.
    if (ViewType == gcfTotal) {
        GridUtil.Summary = SumMod;
        GridUtil.ToggleTotalRow(col, row);
        return;
    }
    // 2.
    const int firstRow = g->FixedRows() - g->FixedDatRows(), firstCol = g->FixedCols() - g->FixedDatCols();
    // The field's descriptor is in the heading of the clicked column, or of the clicked row when
    // the layout is exchanged.
    CCapInfo* cap = Exchanged ? HeadingCap(g, 0, row) : HeadingCap(g, col, 0);
    const int position = Exchanged ? col - firstCol : row - firstRow;
    // Negative means a heading. With FixedRows 3 and FixedDatRows 2, firstRow is 1: a release in
    // row 0 gives -1 and sorts, while row 1, a frozen record, gives 0 and counts as data. Ctrl
    // adds the field to the sort keys.
    if (position < 0) {
        if (cap) SortByHeading(cap, Shift.Contains(ssCtrl));
        return;
    }
    // Double clicks are recognised from two releases, close in time and at most 3 pixels apart.
    // Resetting LastUpTime keeps a third quick release from pairing with the second.
    if (DblClickTime > 0 && since < DblClickTime && distance <= kDoubleClickDistance) {
        LastUpTime = 0;
        OpenDocuments(cap, GridUtil.DataIndexOf(Exchanged ? col : row), caps, rows);
    }
}

// Collects the document paths of one record and passes them to the OpenDocs callback. It does
// nothing without a callback, outside the list, for an index beyond the rows, or when the record
// yields no paths.
void TGridChartFrame::OpenDocuments(CCapInfo* Cap, int DataIndex, CCapInfoList* Caps, CStringsList* Rows) {
    if (!OpenDocs || ViewType != gcfSearch || DataIndex < 0 || DataIndex >= Rows->Count()) return;
    TStringList paths;
    CapAccess::DocPaths(Caps, Cap, Rows->Get(DataIndex), paths);
    if (paths.Count() > 0) OpenDocs(paths);
}

void TGridChartFrame::SortByHeading(CCapInfo* Cap, bool Add) {
    CHourGlass hourglass;
    // Subtotal rows are taken out before the sort; FillGrid inserts them again for the summary
    // view.
    SumMod->ClearSubTotRows();
    // The list and the summary views keep separate sort keys, so sorting one leaves the other's
    // order alone.
    CCapInfoList* keys = ViewType == gcfSearch ? OwnSortCaps.get() : OwnSumSortCaps.get();
    GridCaps::AddSortKey(keys, Cap, Add);
    // The records marked in the list stay marked in their new places, and no other row joins them: a copy
    // after the sort takes what the user chose.
    TStringGridEx* g = StringGridEx1;
    // When the layout is exchanged, grid rows are fields and not records, so there are no record
    // marks to carry over.
    const bool list = ViewType == gcfSearch && !Exchanged;
    // Marks are remembered by the address of the row, not by its number, because the sort changes
    // the numbers. This relies on the sort moving the same row objects; the addresses are only
    // compared afterwards, never followed.
    std::vector<const TStringList*> chosen;
    const TStringList* current = nullptr;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    // Captures rows by reference, so after the second GetBound the same lambda looks into the
    // newly bound list. Grid rows without a record give null.
    const auto rowAt = [&](int r) -> const TStringList* {
        const int index = GridUtil.DataIndexOf(r);
        return rows && index >= 0 && index < rows->Count() ? rows->Get(index) : nullptr;
    };
    if (list && GetBound(caps, rows)) {
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->RowSelects(r))
                if (const TStringList* row = rowAt(r)) chosen.push_back(row);
        current = rowAt(g->Row());
    }
    // Only the list's rows are sorted here; for the summary views just the keys have changed, and
    // the rebuild follows.
    if (ViewType == gcfSearch) SortResultRows(ListViewData, OwnSortCaps.get(), CapInfoList.get());
    RemakeListView();
    if (!list || !GetBound(caps, rows) || g->RowCount() <= g->FixedRows()) return;
    const auto isChosen = [&](const TStringList* row) {
        return row && std::find(chosen.begin(), chosen.end(), row) != chosen.end();
    };
    // The current cell on the record it was on, else on the first chosen one; then the marks (moving the
    // selection marks its row).
    int first = -1, at = -1;
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
        const TStringList* row = rowAt(r);
        if (!isChosen(row)) continue;
        if (first < 0) first = r;
        if (row == current) at = r;
    }
    // If the current row was not among the marked ones, the first marked row takes its place. With
    // nothing marked, at stays -1 and the selection is not moved.
    if (at < 0) at = first;
    if (at >= 0) g->SetSelection(TGridRect{g->FixedCols(), at, g->ColCount() - 1, at});
    // Writes every row's mark, clearing as well as setting, because the selection just made has
    // marked a row of its own.
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) g->SetRowSelects(r, isChosen(rowAt(r)));
    g->Invalidate();
}

// Reads the widths of the data columns, frozen ones included, into the frame's descriptors and
// then into those of the attached folder. Caps and widths run in parallel from the first data
// column.
void TGridChartFrame::KeepColumnWidths() {
    TStringGridEx* g = StringGridEx1;
    const int first = g->FixedCols() - g->FixedDatCols();
    std::vector<CCapInfo*> caps;
    std::vector<int> widths;
    for (int c = first; c < g->ColCount(); ++c) {
        caps.push_back(HeadingCap(g, c, 0));
        widths.push_back(g->ColWidths(c));
    }
    int changes = GridCaps::KeepWidths(caps, widths);
    // The widths were read from the grid a moment ago, so a difference here means that KeepWidths
    // adjusted one; the grid is then brought into line.
    for (size_t i = 0; i < widths.size(); ++i)
        if (g->ColWidths(first + static_cast<int>(i)) != widths[i]) g->SetColWidths(first + static_cast<int>(i), widths[i]);
    // The frame's columns are copies: the folder's own list keeps the widths, to be saved with the tree.
    CDbFolder* folder = DbFolder != OwnDbFolder.get() ? DbFolder : nullptr;
    // The frame's own stand-by folder does not count: without an attached folder, own is null and
    // nothing is recorded as changed.
    CCapInfoList* own = folder ? (ViewType == gcfSearch ? folder->GetCapInfoList() : folder->GetSumCapInfoList()) : nullptr;
    changes += GridCaps::KeepWidthsIn(own, caps, widths);
    // The count includes the changes to the frame's copies and to the folder's list; it raises the
    // rule folder's modification count only when something really changed.
    if (changes > 0 && folder && folder->RuleFolder) folder->RuleFolder->ModCountPlus(changes);
}

void TGridChartFrame::StringGridEx1ColumnMoved(int FromIndex, int ToIndex) {
    if (ViewType == gcfSearch || !SumMod->GetVisibleCaps()) return;
    const int fixed = StringGridEx1->FixedCols();
    // The summary module counts from the first scrolling column: with one fixed column, a move
    // from 3 to 1 is passed on as 2 to 0. Whether Ctrl is down is read from the keyboard, since
    // this event has no shift state.
    SumMod->MoveCaps(FromIndex - fixed, ToIndex - fixed, QApplication::keyboardModifiers() & Qt::ControlModifier);
    // With several groupings or a cross table the moved columns change the result, so the view is
    // rebuilt. Otherwise the grid already shows the new order, and only the sort keys are dropped.
    if (SumMod->IsPlural() || SumMod->GetFlagCross() != 0) {
        RemakeListView();
    } else {
        OwnSortCaps->Clear();
        OwnSumSortCaps->Clear();
        AddedCount = 0;
    }
}

// ---- Keyboard and clipboard

void TGridChartFrame::StringGridEx1KeyDown(Word& Key, TShiftState Shift) {
    // Letter keys arrive as their capital letters whatever the Shift state, so 'A' and 'C' are
    // enough.
    if (!Shift.Contains(ssCtrl)) return;
    if (Key == 'A') {
        TStringGridEx* g = StringGridEx1;
        g->SetSelection(TGridRect{g->FixedCols(), g->FixedRows(), g->ColCount() - 1, g->RowCount() - 1});
        return;
    }
    if (Key != 'C') return;
    // The right to output is checked before either the chart or the rows are copied.
    if (!FlagAccOutClp) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
        return;
    }
    if (ViewType == gcfChart) {
        CopyChart();
        return;
    }
    AnsiString text;
    // An unset separator (0) falls back to a tab.
    WriteCsvProc(text, XsvChar ? XsvChar : '\t');
    Clipboard()->SetAsText(text);
    if (QvLog)
        QvLog->Print("ログ", TableName.c_str(), "CSV出力", "フォルダー %s の%sをクリップボードに出力。", DbFolderPath.c_str(),
                     ViewWord(ViewType));
}

// Ctrl+C on the chart: the chart output window over the frame's chart with the clipboard chosen and the
// folder's own parameters applied; the frame offers no saving of those parameters into its folder.
bool TGridChartFrame::CopyChart() {
    if (!RuleFolder || !Chart2) return false;
    TSaveChartDlg dlg(this);
    if (!RuleFolder->ChartOutParam.IsEmpty()) dlg.SetStrParam(RuleFolder->ChartOutParam);
    // Set after SetStrParam, so that the clipboard is chosen whatever the folder's stored
    // parameters say.
    dlg.OutputRg->SetItemIndex(1);
    dlg.SetRuleFolder(RuleFolder);
    dlg.SetChart(Chart2);
    dlg.SaveParmBtn->hide();
    if (dlg.ShowModal() != mrOk) return false;
    return dlg.DoSave();
}

// Appends the marked rows to Out as separated text, one CRLF-ended line for each, and leaves Out
// alone when nothing is bound. There are three ways: exchanged grids give the cell texts, summary
// views the formatted values, the list the stored values.
void TGridChartFrame::WriteCsvProc(AnsiString& Out, char Sep) {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(StringGridEx1, caps, rows)) return;
    TStringGridEx* g = StringGridEx1;
    TStringList line;
    auto endLine = [&] {
        Out += CCsvFile::XsvText(line, Sep) + "\r\n";
        line.Clear();
    };
    // What the grid was filled with takes precedence over the bound lists, because in the summary
    // view FillGrid puts other lists in their place.
    CStringsList* shown = GridUtil.FilledRows() ? GridUtil.FilledRows() : rows;
    CCapInfoList* shownCaps = reinterpret_cast<CCapInfoList*>(g->Tag) ? reinterpret_cast<CCapInfoList*>(g->Tag) : caps;
    if (Exchanged) {
        // 1. Every column written first; each marked grid row as the grid shows it.
        CHourGlass hourglass;
        // Rows are paged in as the grid scrolls, and in this layout a record is a column. Columns
        // not yet written would give empty cells, so they are loaded before any text is read.
        for (int c = g->FixedCols(); c < g->ColCount(); ++c)
            if (GridUtil.IsUnloaded(c)) {
                const int index = GridUtil.DataIndexOf(c);
                if (index >= 0 && index < shown->Count()) GridUtil.SetListItem(ViewType, shown->Get(index), c, index);
            }
        for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
            if (!g->RowSelects(r)) continue;
            // Starts at column 0, so each line begins with the field's heading; the other two
            // layouts write no headings.
            for (int c = 0; c < g->ColCount(); ++c) line.Add(CapAccess::StripES(g->Cells(c, r)));
            endLine();
        }
        return;
    }
    if (ViewType != gcfSearch) {
        // 2. Summary rows as displayed, one field per visible column.
        TStringList built;
        // Starts right below the heading row and not at FixedRows, so that frozen rows that carry
        // a mark are included.
        for (int r = 1; r < g->RowCount(); ++r) {
            if (!g->RowSelects(r)) continue;
            int index = -1;
            built.Clear();
            // A negative result means that the row gives no data, and it is left out without an
            // empty line.
            if (GridUtil.MakeGridData(ViewType, &built, shownCaps, shown, r, index, true) < 0) continue;
            for (int i = 0; i < shownCaps->Count(); ++i) {
                CCapInfo* cap = shownCaps->Get(i);
                if (!CapAccess::Visible(cap)) continue;
                // A row shorter than the column list gives empty fields, so later values stay in
                // their own columns.
                const AnsiString value = i < built.Count() ? built.Strings(i) : AnsiString();
                line.Add(CapAccess::StripES(CapAccess::Cooked(cap, value, nullptr)));
            }
            endLine();
        }
        return;
    }
    // 3. The list: the stored values of the record behind each marked row.
    for (int r = 1; r < g->RowCount(); ++r) {
        if (!g->RowSelects(r)) continue;
        const int index = GridUtil.DataIndexOf(r);
        if (index < 0 || index >= shown->Count()) continue;
        TStringList* record = shown->Get(index);
        for (int i = 0; i < shownCaps->Count(); ++i) {
            CCapInfo* cap = shownCaps->Get(i);
            if (!CapAccess::Visible(cap)) continue;
            // The descriptor may name the field that holds its value; otherwise the position in
            // the list counts. A column at position 1 with index 4 reads field 4, one with index
            // -1 reads field 1.
            const int cell = CapAccess::Index(cap) >= 0 ? CapAccess::Index(cap) : i;
            line.Add(record && cell < record->Count() ? CapAccess::StripES(record->Strings(cell)) : AnsiString());
        }
        endLine();
    }
}

// ---- Summary-row filter

void TGridChartFrame::FilterMIClick() {
    if (Exchanged || ViewType == gcfSearch) return;
    TStringGridEx* g = StringGridEx1;
    CStringsList* grid = SumMod->GetGridData();
    auto picked = std::make_unique<CStringsList>();
    for (int r = g->FixedRows(); grid && r < g->RowCount(); ++r) {
        if (!g->RowSelects(r)) continue;
        const int index = r - g->FixedRows();
        TStringList* row = index < grid->Count() ? grid->Get(index) : nullptr;
        // Subtotal rows are computed from others and cannot be picked for the filter, even when
        // marked.
        if (row && !CSummaryMod::GetIsSubTot(row)) picked->Add(row);
    }
    // With nothing usable marked, the current filter stays in force.
    if (picked->Count() == 0) {
        picked->Clear();
        return;
    }
    SumMod->ClearFilter();
    // The picked list passes to the summary module here; the frame must not use or free it
    // afterwards.
    SumMod->SetVisList(picked.release());
    RemakeListView();
}

// Returns to the previous choice of rows. The menu offers this only while PreDstVis is set, see
// GridPopupMenuPopup.
void TGridChartFrame::FilterBackMIClick() {
    SumMod->BackVisList();
    RemakeListView();
}

// Removes the filter entirely instead of going back one step: subtotal rows go first, then
// visibility and mix are reset before the rebuild.
void TGridChartFrame::FilterClearMIClick() {
    SumMod->ClearSubTotRows();
    SumMod->ResetVisible();
    SumMod->ResetMix();
    RemakeListView();
}

// ---- Freezing

void TGridChartFrame::FixColMIClick() { Freeze(true); }
void TGridChartFrame::FixRowMIClick() { Freeze(false); }

// Freezing or releasing puts the grid's current cell on its first scrolling cell; the rows the user marked
// stay marked instead, the current cell on the one it was on (else the first of them). A marked row that
// becomes frozen can be marked no more, and no other row takes its mark: a following Ctrl+C or drag takes
// only what the user chose.
void TGridChartFrame::Freeze(bool Columns) {
    TStringGridEx* g = StringGridEx1;
    std::vector<int> marked;
    for (int r = g->FixedRows(); r < g->RowCount(); ++r)
        if (g->RowSelects(r)) marked.push_back(r);
    const int row = g->Row();
    ToggleFreeze(g, Columns, PressX, PressY);
    // Freezing leaves row numbers alone and only raises FixedRows. With rows 1, 2 and 5 marked and
    // FixedRows now 3, only row 5 remains.
    marked.erase(std::remove_if(marked.begin(), marked.end(), [g](int r) { return r < g->FixedRows(); }), marked.end());
    // With every row fixed there is no cell left to select; this also guarantees a valid range for
    // the clamp below.
    if (g->RowCount() <= g->FixedRows()) return;
    if (marked.empty()) {
        // The old current row is kept if it still scrolls, else the nearest one that does: row 2
        // with FixedRows 4 becomes 4. Selecting marks the row, so the mark is removed again, as
        // there was none before.
        const int stay = std::clamp(row, g->FixedRows(), g->RowCount() - 1);
        g->SetSelection(TGridRect{g->FixedCols(), stay, g->ColCount() - 1, stay});
        g->UnmarkRows();
        return;
    }
    const int current = std::find(marked.begin(), marked.end(), row) != marked.end() ? row : marked.front();
    g->SetSelection(TGridRect{g->FixedCols(), current, g->ColCount() - 1, current});
    for (int r = g->FixedRows(); r < g->RowCount(); ++r)
        g->SetRowSelects(r, std::find(marked.begin(), marked.end(), r) != marked.end());
    g->Invalidate();
}

// Brings the menu in line with the grid each time it opens: the ticks show whether data columns or
// rows are frozen now, and the way back is offered only if there is an earlier choice of rows.
void TGridChartFrame::GridPopupMenuPopup() {
    TStringGridEx* g = StringGridEx1;
    FixColMI->SetCaption("列固定(&C)");
    FixColMI->SetChecked(g->FixedDatCols() > 0);
    FixRowMI->SetCaption("行固定(&R)");
    FixRowMI->SetChecked(g->FixedDatRows() > 0);
    FilterBackMI->SetEnabled(SumMod->PreDstVis != nullptr);
}

// ---- Settings and dragging the frame

void TGridChartFrame::SetupActExecute() {
    TSetLooksDlg dialog(this);
    dialog.GridTarget = StringGridEx1;
    dialog.SetCaption("表示の設定");
    dialog.ShowModal();
}

// The style is read back however the dialog was closed, because ChartStyle is what ToString saves.
void TGridChartFrame::SetupChartActExecute() {
    if (!ChartEditDlg) return;
    ChartEditDlg->ShowModal();
    ChartStyle = ChartEditDlg->GetStyleStr();
}

void TGridChartFrame::DragActExecute() { BeginDrag(false); }

// Copies the dialog's arrangement into the box on the chart. GraphUpdating is set meanwhile, so
// that a change notice from the box does not run GraphBoxClick and send the value back to the
// dialog.
void TGridChartFrame::GraphChanged() {
    if (!ChartEditDlg) return;
    GraphUpdating = true;
    GraphBox->setVisible(ChartEditDlg->ArrangementOffered());
    GraphBox->SetItemIndex(ChartEditDlg->GraphRg->ItemIndex());
    GraphUpdating = false;
}

// The opposite way: the box's choice goes to the dialog's radio group, whose click handler is then
// called directly to apply it. The style is read last, when the change has been made.
void TGridChartFrame::GraphBoxClick() {
    if (GraphUpdating || !ChartEditDlg) return;
    ChartEditDlg->GraphRg->SetItemIndex(GraphBox->ItemIndex());
    if (ChartEditDlg->GraphRg->OnClick) ChartEditDlg->GraphRg->OnClick(ChartEditDlg->GraphRg);
    ChartStyle = ChartEditDlg->GetStyleStr();
}

// ---- Panels

TPoint TGridChartFrame::ScrollOffset() const {
    // Without a scroll box around the frame, content and parent coordinates are the same and the
    // offset is zero.
    TScrollBox* box = TScrollBox::Holding(parentWidget());
    return box ? TPoint{box->HorzPosition(), box->VertPosition()} : TPoint{0, 0};
}

// Left and Top move as the parent scrolls, the content position does not: a frame at Left -40 in a
// box scrolled by 100 lies at 60.
TRect TGridChartFrame::ContentBounds() const {
    const TPoint s = ScrollOffset();
    return TRect{Left() + s.X, Top() + s.Y, Left() + s.X + Width(), Top() + s.Y + Height()};
}

void TGridChartFrame::SetContentBounds(const TRect& Rect) {
    const TPoint s = ScrollOffset();
    SetBounds(Rect.Left - s.X, Rect.Top - s.Y, Rect.Width(), Rect.Height());
}

// Positive values go to the nearest grid line, with a tie going down: for grid 8, 12 becomes 8 and
// 13 becomes 16. Negative values go towards zero, so -13 becomes -8 and -5 becomes 0. A grid of 1
// or less changes nothing.
int TGridChartFrame::SnapEdge(int Value, int Grid) {
    if (Grid <= 1) return Value;
    if (Value < 0) return -((-Value) / Grid * Grid);
    const int rest = Value % Grid;
    return rest * 2 > Grid ? Value - rest + Grid : Value - rest;
}

// Snaps in content coordinates and converts back, so the grid lines stay with the content while it
// scrolls. Scrolled by 5 with grid 8, a left edge at 10 is 15 in the content, snaps to 16 and
// comes back as 11.
void TGridChartFrame::AdjustRect(TRect& Rect, int Grid) const {
    const TPoint s = ScrollOffset();
    Rect.Left = SnapEdge(Rect.Left + s.X, Grid) - s.X;
    Rect.Top = SnapEdge(Rect.Top + s.Y, Grid) - s.Y;
    Rect.Right = SnapEdge(Rect.Right + s.X, Grid) - s.X;
    Rect.Bottom = SnapEdge(Rect.Bottom + s.Y, Grid) - s.Y;
}

// Switching the panels on also puts the frame on the grid. The bottom panel is only ever hidden
// here; ShowBottomNear shows it when the pointer comes near.
void TGridChartFrame::SetPanelVisible(bool On) {
    TopPanel->SetVisible(On);
    if (!On) BottomPanel->Hide();
    if (!On) return;
    TRect r{Left(), Top(), Left() + Width(), Top() + Height()};
    AdjustRect(r, SnapSize);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TGridChartFrame::TopPanelMouseDown(int X, int Y) { Shape1MouseDown(TopPanel, X, Y); }
void TGridChartFrame::TopPanelMouseMove(TShiftState Shift, int X, int Y) { Shape1MouseMove(TopPanel, Shift, X, Y); }

// Records what was pressed, where, and the frame's bounds at that moment; Shape1MouseMove works
// out every later position from these.
void TGridChartFrame::Shape1MouseDown(TControl* Sender, int X, int Y) {
    PanelHandle = Sender;
    if (Sender == BottomPanel) {
        // The ends of the bottom panel act as its corner handles, so a press within 6 pixels of
        // either side sizes two edges at once.
        if (X < Shape4->Width()) PanelHandle = Shape4;
        else if (X >= BottomPanel->Width() - Shape3->Width()) PanelHandle = Shape3;
    }
    PanelPressPoint = Sender->ClientToScreen(TPoint{X, Y});
    PanelPressRect = ContentBounds();
    BringToFront();
}

void TGridChartFrame::Shape1MouseMove(TControl* Sender, TShiftState Shift, int X, int Y) {
    // Moves only with the left button down over the pressed handle, or over the bottom panel for a corner
    // handle.
    const bool onHandle =
        Sender == PanelHandle || (Sender == BottomPanel && (PanelHandle == Shape3 || PanelHandle == Shape4));
    if (!Shift.Contains(ssLeft) || !onHandle) {
        // Without a button down, the bottom panel's cursor shows in advance what a press at this
        // point would do.
        if (Sender == BottomPanel && !Shift.Contains(ssLeft)) {
            const bool corner = X < Shape4->Width() || X >= BottomPanel->Width() - Shape3->Width();
            BottomPanel->SetCursor(!corner ? crSizeNS : X < Shape4->Width() ? Shape4->Cursor() : Shape3->Cursor());
        }
        return;
    }
    // Screen coordinates are needed because the handle moves along with the frame. The distance is
    // taken from the press and not from the last move, so rounding to the grid does not add up.
    const TPoint p = Sender->ClientToScreen(TPoint{X, Y});
    const int dx = p.X - PanelPressPoint.X, dy = p.Y - PanelPressPoint.Y;
    TRect r = PanelPressRect;
    if (PanelHandle == TopPanel) {
        r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    } else if (PanelHandle == Shape1) {
        r.Left += dx;
        r.Top += dy;
    } else if (PanelHandle == Shape2) {
        r.Right += dx;
        r.Top += dy;
    } else if (PanelHandle == Shape3) {
        r.Right += dx;
        r.Bottom += dy;
    } else if (PanelHandle == Shape4) {
        r.Left += dx;
        r.Bottom += dy;
    } else if (PanelHandle == BottomPanel) {
        r.Bottom += dy;
    }
    // r is in content coordinates; snapping works on the scrolled ones.
    const TPoint s = ScrollOffset();
    r = TRect{r.Left - s.X, r.Top - s.Y, r.Right - s.X, r.Bottom - s.Y};
    AdjustRect(r, SnapSize);
    // A handle pulled past the opposite edge would give an empty or inverted frame; such a
    // position is ignored and the last valid one stays.
    if (r.Width() > 0 && r.Height() > 0) SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TGridChartFrame::Shape1MouseUp() {
    // A frame that starts before the content's origin is moved onto it.
    TRect r = ContentBounds();
    // The size is kept: a frame from -24 to 76 becomes 0 to 100.
    if (r.Left < 0) r = TRect{0, r.Top, r.Width(), r.Bottom};
    if (r.Top < 0) r = TRect{r.Left, 0, r.Right, r.Height()};
    if (!(r == ContentBounds())) SetContentBounds(r);
}

void TGridChartFrame::CloseImageClick() {
    // While a search is running, the button stops the search and the frame stays; it takes another
    // click to close it.
    if (SearchingDlg) {
        Terminate();
        return;
    }
    bool canDelete = true;
    if (OnDeleteQuery) OnDeleteQuery(this, canDelete);
    // The click comes from a child of this frame, so deletion waits for the event loop; deleting
    // at once would destroy the button inside its own handler. OnDeleteQuery can refuse before
    // that.
    if (canDelete) deleteLater();
}
