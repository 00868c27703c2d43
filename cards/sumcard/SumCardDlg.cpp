// The summary card window: binding, showing, the block layout with its detail grids, the macro context,
// saving the layout, navigation, design, printing and the detail column dialog; see SumCardDlg.h.
#include "cards/sumcard/SumCardDlg.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "cards/sumcard/CardLayoutLines.h"
#include "folders/base/StringsList.h"
#include "cards/sumcard/SumCardCaps.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "script/QvStrMacro.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"
#include "vcl/QtText.h"
#include "views/CapInfoAccess.h"
#include "views/DetailCapDlg.h"
#include "views/StringGridEx.h"

int TSumCardDlg::ScdMaxControlCount = 1000;
std::function<void(TSumCardDlg&, bool)> TSumCardDlg::DesignHook;
std::function<bool(TSumCardDlg&, bool, AnsiString&)> TSumCardDlg::PrintHook;
TPoint TSumCardDlg::EditCapPlace{0, -321};

namespace {
const char* const kDetailGridText = "__DetailGrid__";

bool IsDetailFrame(const TQvCardMemo* memo) {
    return memo && memo->GetShowMode() == cmGrid && memo->GetText() == AnsiString(kDetailGridText);
}

void Grow(TRect& rect, bool& empty, const TRect& r) {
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

// Pads list with empty lines to count lines.
void Pad(TStringList* list, int count) {
    while (list->Count() < count) list->Add(AnsiString());
}

// Stores line at index when it differs; counts the change.
void Store(TStringList* list, int index, const AnsiString& line, int& changes) {
    Pad(list, index + 1);
    if ((*list)[index] == line) return;
    list->Put(index, line);
    ++changes;
}
}  // namespace

TSumCardDlg::TSumCardDlg(QWidget* owner) : TForm(owner) {
    SetCaption("集計カード表示");
    setMinimumSize(433, 488);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ButtonBar = new QHBoxLayout;
    layout->addLayout(ButtonBar);
    BackButton = AddButton("前へ", [this] { BackExecute(); });
    NextButton = AddButton("次へ", [this] { NextExecute(); });
    AddButton("デザイン", [this] { OpeDesignExecute(); });
    AddButton("印刷", [this] { OpePrintExecute(nullptr); });
    EditCapButton = AddButton("明細表カラム設定", [this] { OpeEditCapExecute(); });
    AddButton("閉じる", [this] { Close(); });
    ButtonBar->addStretch(1);
    CardBox = new TQvCardBox(this);
    layout->addWidget(CardBox, 1);
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = FormCloseQuery(); };
}

TSumCardDlg::~TSumCardDlg() = default;

QAbstractButton* TSumCardDlg::AddButton(const char* caption, std::function<void()> click) {
    auto* button = new QPushButton(ToQString(AnsiString(caption)), this);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, this, [click] { click(); });
    ButtonBar->addWidget(button);
    return button;
}

void TSumCardDlg::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// ---- Binding.

void TSumCardDlg::SetItems(CRuleFolder* folder, TStringGridEx* grid, CCapInfoList* columns, CStringsList* rows) {
    Folder = folder;
    Grid = grid;
    Columns = columns;
    Rows = rows;
}

void TSumCardDlg::ClearItems() {
    SetItems(nullptr, nullptr, nullptr, nullptr);
    Summary = nullptr;
    SumMacro.reset();
    LayoutList = nullptr;
    CardList.clear();
}

void TSumCardDlg::SetSummaryMod(CSummaryMod* summary) {
    Summary = summary;
    SumMacro.reset();
    if (!summary) return;
    SumMacro = std::make_unique<CSumMacro>(summary);
    if (summary->RuleFolder) SumMacro->TabName = summary->RuleFolder->GetTableName();
    SumMacro->SetCaps(summary->SrcCaps);
    SumMacro->MakeWorkTgtCols();
    SumMacro->SetSmCaps(Columns);
    SumMacro->CurCap = Columns && Columns->Count() > 0 ? Columns->Get(0) : nullptr;
    SumMacro->RowList = Rows;
    SumMacro->Count = 0;
    SumMacro->MaxCount = 0;
    SumMacro->Stage = RfCmdMenu;
}

// ---- Rows and columns of the grid.

CCapInfo* TSumCardDlg::CapOfCol(int c) const {
    if (!Grid || c < 0 || c >= Grid->ColCount()) return nullptr;
    return static_cast<CCapInfo*>(Grid->Objects(c, 0));
}

bool TSumCardDlg::IsDataRow(int gridRow) const {
    if (!Grid || !Rows) return false;
    const int i = gridRow - Grid->FixedRows();
    return i >= 0 && gridRow < Grid->RowCount() && i < Rows->Count() && Rows->Get(i);
}

TStringList* TSumCardDlg::RowOf(int gridRow) const { return IsDataRow(gridRow) ? Rows->Get(gridRow - Grid->FixedRows()) : nullptr; }

AnsiString TSumCardDlg::CellOf(int gridRow, int dataIndex) const {
    TStringList* row = RowOf(gridRow);
    if (!row || dataIndex < 0 || dataIndex >= row->Count()) return AnsiString();
    return row->Strings(dataIndex);
}

int TSumCardDlg::ControlCount() const {
    int n = 0;
    for (QObject* child : CardBox->Content()->children())
        if (qobject_cast<QWidget*>(child)) ++n;
    return n;
}

bool TSumCardDlg::Designing() const { return CardBox->GetEditting(); }

// ---- Showing.

TStringList* TSumCardDlg::SearchLayoutList() { return Folder ? Folder->SearchSumCardInfoList() : nullptr; }

void TSumCardDlg::AdoptLayoutList(std::unique_ptr<TStringList> list) { Folder->SumCardInfoList = std::move(list); }

void TSumCardDlg::BuildCardList() {
    CardList.clear();
    if (!Grid || !Rows) return;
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
        if (CardList.empty() || key != last) {
            CardList.push_back(i + fixed);
            last = key;
        }
    }
}

void TSumCardDlg::ApplyFreeLines(int first) {
    if (!LayoutList) return;
    for (int j = first; j < LayoutList->Count(); ++j) {
        const AnsiString line = (*LayoutList)[j];
        TColor color;
        bool parentColor = false;
        if (CardLines::ReadCardBoxLine(line, color, parentColor)) {
            if (!parentColor) CardBox->SetColor(color);
            continue;
        }
        if (CardLines::IsKind(line, "Form")) continue;
        if (TQvCardMemo* memo = CardLines::MemoFromLine(CardBox->Content(), line)) {
            memo->Tag = -(j + 1);
            memo->show();
        }
    }
}

void TSumCardDlg::FormShow() {
    ChangeCount = 0;
    BackButton->setEnabled(true);
    NextButton->setEnabled(true);
    if (!Folder) return;
    LayoutList = SearchLayoutList();
    CardBox->Clear();
    MacroTexts.clear();
    CurrentRow = 0;
    BuildCardList();
    if (Grid) {
        const int selected = Grid->Selection().Top;
        if (selected >= Grid->FixedRows())
            for (size_t k = 0; k < CardList.size(); ++k)
                if (CardList[k] <= selected) CurrentRow = static_cast<int>(k);
    }
    if (LayoutList && LayoutList->Count() > 0) {
        int width, height, tag;
        if (CardLines::ReadFormLine((*LayoutList)[0], width, height, tag)) resize(width, height);
    }
    ApplyFreeLines(2);
    InitCardMacro();
    SetItemText();
    SetCardMacro();
}

// ---- Layout.

void TSumCardDlg::SetItemOffset() {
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

void TSumCardDlg::LayOut(int rowCount) {
    CardBox->Columns.Clear();
    std::vector<QWidget*> kept;
    for (QObject* child : CardBox->Content()->children())
        if (auto* w = qobject_cast<QWidget*>(child)) kept.push_back(w);
    const bool snap = CardBox->SnapToGrid;
    CardBox->SnapToGrid = false;
    Layouting = true;
    int firstCol = Grid ? Grid->FixedCols() : 0;
    struct Restore {
        TSumCardDlg* w;
        bool snap;
        std::vector<QWidget*>& kept;
        ~Restore() {
            w->CardBox->SnapToGrid = snap;
            w->Layouting = false;
            for (QWidget* k : kept) k->raise();
        }
    } restore{this, snap, kept};
    SetItemText_a(0, 0, firstCol, rowCount);
}

void TSumCardDlg::SetItemText() {
    TNotifyEvent handler = CardBox->GetOnChange();
    CardBox->SetOnChange(nullptr);
    CardBox->hide();
    CapMessageShown = false;
    struct Finish {
        TSumCardDlg* w;
        TNotifyEvent handler;
        ~Finish() {
            w->SetCardMacro();
            w->CardBox->SetOnChange(handler);
            if (w->ControlCount() > ScdMaxControlCount && !w->CapMessageShown) {
                w->CapMessageShown = true;
                QvMessageBox("表示要素が多いので中断しました。", "注意", MB_OK);
            }
            w->CardBox->show();
        }
    } finish{this, handler};
    BlockRow = CurrentRow >= 0 && CurrentRow < static_cast<int>(CardList.size()) ? CardList[static_cast<size_t>(CurrentRow)] : 0;
    SetItemOffset();
    LayOut(Grid ? Grid->RowCount() : 0);
}

TRect TSumCardDlg::SetItemText_a(int x, int y, int firstColumn, int rowCount) {
    TRect rect = Rect(x, y, x, y);
    bool empty = true;
    if (!IsDataRow(BlockRow)) return rect;
    const int cols = Grid->ColCount();
    int c = firstColumn;
    while (c < cols && !CapOfCol(c)) ++c;
    const int first = c;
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
        TQvCardColumn* col = CardBox->Columns.Add();
        TQvCardMemo* memo = col->Memo();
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
            col->AutoSize = false;
            memo->SetHeight(place.Height);
        } else {
            memo->SetHeight(20);
        }
        const int index = SumCardCaps::CellIndex(cap);
        TStringList* row = RowOf(BlockRow);
        const AnsiString raw = CellOf(BlockRow, index);
        col->SetText(index < 0 ? AnsiString() : CapAccess::Cooked(cap, raw, row ? row->Objects(index) : nullptr));
        if (place.Top < 0) {
            CardBox->DoArrangeItem(col);
            col->SetPos(col->Left + x, col->Top + y);
            SumCardCaps::StorePlace(cap, col->Left, col->Top, place.Width);
            ++ChangeCount;
        } else {
            col->SetPos(place.Left + x, place.Top + y);
        }
        Grow(rect, empty, BoundsOf(col));
        if (c == first) {
            keyIndex = index;
            key = raw;
        }
    }
    if (keyIndex < 0) return rect;
    if (nextView >= 0) {
        const int start = BlockRow;
        int end = start;
        while (end - start < rowCount && end < Grid->RowCount() && IsDataRow(end) && CellOf(end, keyIndex) == key) ++end;
        int offset = y;
        while (ControlCount() <= ScdMaxControlCount) {
            const TRect sub = SetItemText_a(x, offset, nextView, end - BlockRow);
            Grow(rect, empty, sub);
            SetItemOffset();
            if (BlockRow + 1 >= end) break;
            ++BlockRow;
            offset += sub.Height() + ItemOffset;
        }
        if (ControlCount() > ScdMaxControlCount && !CapMessageShown) {
            CapMessageShown = true;
            QvMessageBox("表示要素が多いので中断しました。", "注意", MB_OK);
        }
    } else if (Summary) {
        Grow(rect, empty, SetDetails(x, LayoutList ? y : (empty ? y : rect.Bottom), BlockRow));
    }
    return rect;
}

TRect TSumCardDlg::SetDetails(int x, int y, int row) {
    if (!Summary) return Rect(x, y, x, y);
    TQvCardColumn* col = CardBox->Columns.Add();
    col->DeleteLabel();
    col->AutoSize = false;
    col->SetCanEdit(false);
    TQvCardMemo* memo = col->Memo();
    memo->SetShowMode(cmGrid);
    memo->SetFixedMode(true);
    memo->Tag = 1;
    memo->SetText(kDetailGridText);
    TQvStrGrid* grid = memo->GetGrid();
    if (TStringGridEx* reference = TQvCardBox::ReferenceGrid) {
        grid->SetColor(reference->Color());
        grid->SetFixedColor(reference->FixedColor());
        grid->SetStripeColor(reference->StripeColor());
    }
    grid->SetSummaryMod(nullptr);
    grid->SetCapInfoList(Summary->SrcCaps);
    int n = 0;
    grid->BeginRows();
    if (TList* records = Summary->GetSrcList(RowOf(row)))
        for (int i = 0; i < records->Count(); ++i)
            if (auto* record = static_cast<TStringList*>(records->Items(i))) grid->SetRowData(n++, record);
    grid->EndRows();
    const bool sorted = SumCardCaps::AnySorted(Summary->SrcCaps);
    grid->Sort(sorted ? std::vector<int>{} : std::vector<int>{0, 1});
    int left = 0, top = 0, width = 400, height = 120;
    if (!SetLooks(memo, 1)) {
        if (LayoutList) {
            Pad(LayoutList, 1);
            Store(LayoutList, 1, CardLines::LineFromGrid(grid, left, top, width, height, Font()), ChangeCount);
        }
    }
    if (LayoutList && LayoutList->Count() > 1) CardLines::ReadGridLine((*LayoutList)[1], left, top, width, height, nullptr);
    memo->SetBounds(0, 0, width, height);
    grid->SetOnColWidthsChanged([this](TObject*) { GridColWidthsChanged(); });
    col->SetPos(left + x, top + y);
    grid->SetBounds(memo->Left(), memo->Top(), memo->Width(), memo->Height());
    grid->show();
    return BoundsOf(col);
}

bool TSumCardDlg::SetLooks(TControl* control, int line) {
    if (!LayoutList || line < 0 || line >= LayoutList->Count()) return false;
    TQvStrGrid* grid = dynamic_cast<TQvStrGrid*>(control);
    if (auto* memo = dynamic_cast<TQvCardMemo*>(control)) grid = memo->GetGrid();
    int left, top, width, height;
    if (!CardLines::ReadGridLine((*LayoutList)[line], left, top, width, height, grid)) return false;
    if (auto* memo = dynamic_cast<TQvCardMemo*>(control)) memo->SetBounds(left, top, width, height);
    else control->SetBounds(left, top, width, height);
    return true;
}

TQvStrGrid* TSumCardDlg::FirstDetailGrid() const {
    for (int i = 0; i < CardBox->Columns.Count(); ++i)
        if (IsDetailFrame(CardBox->Columns.GetItem(i)->Memo())) return CardBox->Columns.GetItem(i)->Memo()->GetGrid();
    return nullptr;
}

void TSumCardDlg::ResetDetailsCaps() {
    if (!Summary) return;
    for (int i = 0; i < CardBox->Columns.Count(); ++i) {
        TQvCardMemo* memo = CardBox->Columns.GetItem(i)->Memo();
        if (IsDetailFrame(memo) && memo->GetGrid()) memo->GetGrid()->ResetCapInfoList(Summary->SrcCaps);
    }
}

void TSumCardDlg::GridColWidthsChanged() {
    if (Layouting) return;
    ResetDetailsCaps();
    if (Folder) Folder->ModCountPlus(1);
}

// ---- Macros of the free frames.

void TSumCardDlg::InitCardMacro() {
    MacroTexts.clear();
    for (TQvCardMemo* memo : CardBox->Frames())
        if (memo->Tag < 0) MacroTexts[memo] = memo->GetText();
}

void TSumCardDlg::SetCardMacro() {
    for (auto& entry : MacroTexts) {
        TQvStrMacro* macro = GetStrMacro(entry.first);
        if (!macro) continue;
        AnsiString text = entry.second;
        if (macro->GetMacroStr(text) > 0) entry.first->SetText(text);
    }
}

void TSumCardDlg::RestoreCardMacro() {
    for (auto& entry : MacroTexts) entry.first->SetText(entry.second);
}

TQvStrMacro* TSumCardDlg::GetStrMacro(TQvCardMemo* frame) {
    if (!SumMacro || !IsDataRow(BlockRow)) return nullptr;
    TStringList* row = RowOf(BlockRow);
    SumMacro->Count = BlockRow;
    SumMacro->CurRow = row;
    SumMacro->RecList.Clear();
    TStringList* record = nullptr;
    if (TList* records = Summary->GetSrcList(row))
        for (int i = 0; i < records->Count() && !record; ++i) record = static_cast<TStringList*>(records->Items(i));
    if (record) SumMacro->RecList.Add(record);
    SumMacro->MaxCount = SumMacro->RecList.Count();
    SumMacro->SetRecord(record);
    SumMacro->CardMemo = frame;
    return SumMacro->GetQvStrMacro();
}

// ---- Saving the layout.

void TSumCardDlg::StoreFreeLines(TStringList* list, int firstFrameLine, int& changes) {
    Store(list, firstFrameLine - 1, CardLines::LineFromCardBox(CardBox->Color()), changes);
    int index = firstFrameLine;
    const int sx = CardBox->HorzPosition(), sy = CardBox->VertPosition();
    for (TQvCardMemo* memo : CardBox->Frames()) {
        if (memo->Tag >= 0) continue;
        Store(list, index++, CardLines::LineFromMemo(memo, sx, sy, Font()), changes);
    }
    while (list->Count() > index) {
        list->Delete(list->Count() - 1);
        ++changes;
    }
}

int TSumCardDlg::SaveColumns() {
    if (!Folder) return 0;
    int changes = 0;
    std::unique_ptr<TStringList> privateList;
    TStringList* list = LayoutList;
    if (!Folder->SumCardInfoList) {
        privateList = std::make_unique<TStringList>();
        if (TStringList* inherited = Folder->SearchSumCardInfoList()) privateList->Assign(*inherited);
        list = privateList.get();
    } else {
        list = Folder->SumCardInfoList.get();
    }
    CCapInfoList* inheritedCaps = nullptr;
    std::unique_ptr<CCapInfoList, void (*)(CCapInfoList*)> capsCopy(nullptr, SumCardCaps::FreeList);
    if (!Folder->SumCapInfoList && (inheritedCaps = Folder->SearchSumCapInfoList()))
        capsCopy.reset(SumCardCaps::CopyList(inheritedCaps));
    RestoreCardMacro();
    // The window line.
    {
        int width = 0, height = 0, tag = 0;
        Pad(list, 1);
        if (!CardLines::ReadFormLine((*list)[0], width, height, tag) || width != this->width() || height != this->height())
            Store(list, 0, CardLines::LineFromForm(x(), y(), this->width(), this->height(), 0), changes);
    }
    // The columns against the grid's descriptors: their places; then the detail grid's looks into line 1.
    int c = Grid ? Grid->FixedCols() : 0;
    for (int i = 0; i < CardBox->Columns.Count(); ++i) {
        TQvCardColumn* col = CardBox->Columns.GetItem(i);
        while (Grid && c < Grid->ColCount() && !CapOfCol(c)) ++c;
        if (IsDetailFrame(col->Memo())) {
            if (TQvStrGrid* grid = col->Memo()->GetGrid())
                Store(list, 1,
                      CardLines::LineFromGrid(grid, 0, 0, col->Memo()->Width(), col->Memo()->Height(), Font()),
                      changes);
            break;
        }
        if (!Grid || c >= Grid->ColCount()) break;
        CCapInfo* cap = CapOfCol(static_cast<int>(col->Memo()->Tag));
        if (cap) changes += SumCardCaps::StorePlace(cap, col->Left, col->Top, col->Memo()->Width());
        ++c;
    }
    StoreFreeLines(list, 3, changes);
    if (privateList) {
        if (changes > 0) {
            AdoptLayoutList(std::move(privateList));
            if (LayoutList == nullptr || LayoutList != Folder->SumCardInfoList.get()) LayoutList = Folder->SumCardInfoList.get();
        }
    }
    if (capsCopy) {
        if (changes > 0) {
            SumCardCaps::ExchangeEntries(inheritedCaps, capsCopy.get());
            Folder->SumCapInfoList.reset(capsCopy.release());
        }
    }
    InitCardMacro();
    SetCardMacro();
    return changes;
}

bool TSumCardDlg::ExchCardMemoText(CRuleFolder* folder, int index, const AnsiString& text) {
    if (!folder || !folder->SumCardInfoList || index < 0 || index >= folder->SumCardInfoList->Count()) return false;
    TStringList* list = folder->SumCardInfoList.get();
    const AnsiString line = (*list)[index];
    AnsiString changed;
    if (!CardLines::ReplaceMemoText(line, text, changed)) return false;
    list->Put(index, changed);
    return true;
}

// ---- Navigation and printing support.

void TSumCardDlg::BackExecute() {
    if (CurrentRow > 0) {
        --CurrentRow;
        ChangeCount += SaveColumns();
        SetItemText();
        return;
    }
    NavMessage = "前はありません。";
    if (!RepeatTimerRunning) QvMessageBox(NavMessage, "確認", MB_OK);
}

void TSumCardDlg::NextExecute() {
    if (CurrentRow + 1 < static_cast<int>(CardList.size())) {
        ++CurrentRow;
        ChangeCount += SaveColumns();
        SetItemText();
        return;
    }
    NavMessage = "次はありません。";
    if (!RepeatTimerRunning) QvMessageBox(NavMessage, "確認", MB_OK);
}

int TSumCardDlg::GetPrCardCount() { return static_cast<int>(CardList.size()); }

bool TSumCardDlg::RewindPrCard() {
    CurrentRow = FirstPrintRow;
    ChangeCount += SaveColumns();
    SetItemText();
    return true;
}

int TSumCardDlg::MovePrCard(int n) {
    const int last = static_cast<int>(CardList.size()) - 1;
    const int target = std::max(FirstPrintRow, std::min(last, CurrentRow + n));
    const int moved = target - CurrentRow;
    if (moved == 0) return 0;
    CurrentRow = target;
    ChangeCount += SaveColumns();
    SetItemText();
    return moved;
}

// ---- Commands.

void TSumCardDlg::OpeDesignExecute() {
    const bool on = !Designing();
    if (on) {
        TNotifyEvent handler = CardBox->GetOnChange();
        CardBox->SetOnChange(nullptr);
        CardBox->hide();
        ChangeCount += SaveColumns();
        BlockRow = CurrentRow < static_cast<int>(CardList.size()) ? CardList[static_cast<size_t>(CurrentRow)] : 0;
        SetItemOffset();
        LayOut(1);
        CardBox->show();
        CardBox->SetOnChange(handler);
    }
    CardBox->SetEditting(on);
    if (DesignHook) DesignHook(*this, on);
    if (!on) {
        ChangeCount += SaveColumns();
        SetItemText();
    }
}

AnsiString TSumCardDlg::PrintSettings() { return Folder ? Folder->SearchSumPrInfo() : AnsiString(); }

void TSumCardDlg::SetPrintSettings(const AnsiString& text) {
    if (Folder) Folder->SetSumPrInfo(text);
}

AnsiString TSumCardDlg::PrintLogText() const {
    AnsiString text;
    text.sprintf("フォルダー %s の集計カードを印刷。", Folder ? Folder->GetFullName().c_str() : "");
    return text;
}

void TSumCardDlg::CardOnPrint() {
    FolderOperationLog("ログ", Folder ? Folder->GetTableName() : AnsiString(), PrintLogOperation(), PrintLogText());
}

void TSumCardDlg::OpePrintExecute(TObject* sender) {
    const bool wasDesigning = Designing();
    if (wasDesigning) OpeDesignExecute();
    if (Folder && !FolderCheckAccess(Folder, 1024)) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", MB_OK);
        if (wasDesigning) OpeDesignExecute();
        return;
    }
    AnsiString settings = PrintSettings();
    const AnsiString before = settings;
    ChangeCount += SaveColumns();
    FirstPrintRow = CurrentRow;
    const bool interactive = sender != static_cast<TObject*>(this);
    struct Back {
        TSumCardDlg* w;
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
    for (int i = 0; i < CardBox->Columns.Count(); ++i)
        if (CardBox->Columns.GetItem(i)->Memo()->GetGrid() == grid) frame = CardBox->Columns.GetItem(i)->Memo();
    TDetailCapDlg dialog(this);
    dialog.SetCaption("明細表カラム設定");
    if (EditCapPlace.Y != -321) dialog.move(EditCapPlace.X, EditCapPlace.Y);
    dialog.SetRuleFolder(Folder);
    dialog.SetCapInfoList(Summary->SrcCaps);
    dialog.SetQvStrGrid(grid, {[grid] { return grid->GetHideCapRow(); }, [grid](bool hide) { grid->SetHideCapRow(hide); }});
    if (frame) frame->SetFocus();
    if (dialog.ShowModal() == mrOk) {
        if (frame) frame->SetBounds(grid->Left(), grid->Top(), grid->Width(), grid->Height());
        dialog.GetCapInfoList(Summary->SrcCaps);
        ChangeCount += SaveColumns();
        ResetDetailsCaps();
        if (Folder) Folder->ModCountPlus(1);
    }
    EditCapPlace = TPoint{dialog.x(), dialog.y()};
    SetItemText();
}

// ---- Closing.

bool TSumCardDlg::FormCloseQuery() {
    if (Designing()) OpeDesignExecute();
    ChangeCount += SaveColumns();
    MacroTexts.clear();
    CardBox->hide();
    CardBox->Clear();
    CardList.clear();
    SumMacro.reset();
    return true;
}
