// The record editing dialog.
#include "app/records/EditDlg.h"

#include <QHelpEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <algorithm>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/records/RecordRows.h"
#include "cards/CandForm.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "vcl/Font.h"
#include "vcl/Keys.h"
#include "vcl/QtText.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Label.h"
#include "vcl/InplaceEdit.h"
#include "views/MavoGrid.h"
#include "views/StringGridEx.h"

TEditDlg* EditDlg = nullptr;

const char* const TEditDlg::StoredRowMark = "更新";
const char* const TEditDlg::StoredRowHint =
    "登録済みのデータです。OK で、この行の変更がこのデータに書き込まれます（新しいデータにはなりません）。";

namespace {
constexpr char kBS = 8;
// The height of a card frame with room for two lines of text, pixels (one line takes 20).
constexpr int kTwoLineHeight = 40;

// The tip of a marked row heading in the sheet.
class StoredRowTips : public QObject {
public:
    StoredRowTips(TEditDlg* dlg, TMavoGrid* grid) : QObject(grid), dlg_(dlg), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(e);
        int c = -1, r = -1;
        grid_->MouseToCell(help->pos().x(), help->pos().y(), c, r);
        if (dlg_->MarkStoredRows && c == 0 && dlg_->StoredRow(r))
            QToolTip::showText(help->globalPos(), ToQString(AnsiString(TEditDlg::StoredRowHint)), grid_->viewport());
        else
            QToolTip::hideText();
        return true;
    }

private:
    TEditDlg* dlg_;
    TMavoGrid* grid_;
};

// Keys that never start the typing assistance: input-method processing and the input method's own keys,
// Escape, Left and Right.
bool AssistanceKey(Word key) {
    switch (key) {
    case 229: case 21: case 23: case 24: case 25: case 28: case 29: case 30: case 31:
    case VK_ESCAPE: case VK_LEFT: case VK_RIGHT:
        return false;
    default:
        return true;
    }
}
}  // namespace

TEditDlg::TEditDlg(QWidget* owner) : TForm(owner) {
    SetCaption("データの編集");
    setMinimumSize(300, 200);
    Font().SetName("ＭＳ Ｐゴシック");
    Font().SetCharset(SHIFTJIS_CHARSET);
    Font().SetHeight(-12);
    SetClientWidth(584);
    SetClientHeight(342);

    Panel1 = new TPanel(this);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(39);
    OKBtn = new TButton(Panel1);
    OKBtn->SetCaption("OK");
    OKBtn->ModalResult = mrOk;
    OKBtn->SetDefault(true);
    OKBtn->SetBounds(208, 8, 75, 25);
    CancelBtn = new TButton(Panel1);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
    CancelBtn->SetBounds(301, 8, 75, 25);
    StoredNote = new TLabel(Panel1);
    StoredNote->setWordWrap(true);
    StoredNote->SetCaption(AnsiString("「") + StoredRowMark + "」の行は登録済みのデータで、OK で書き換えられます。");
    StoredNote->SetBounds(6, 2, 190, 36);
    StoredNote->setVisible(false);

    // The laid-out grid gives the editing grid its place, options and handlers, then goes.
    auto* designed = new TStringGridEx(this);
    designed->SetAlign(alClient);
    designed->SetColCount(3);
    designed->SetRowCount(4);
    designed->SetFixedCols(0);
    designed->SetDefaultColWidth(32);
    designed->SetDefaultRowHeight(20);
    designed->SetDrawingStyle(gdsClassic);
    designed->SetCtl3D(false);
    designed->SetStripeColor(clWindow);
    designed->SetLineColor(clGray);
    designed->SetDrawHorzLine(true);
    designed->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
                                      goColSizing, goTabs, goThumbTracking});
    designed->OnEnter = [this](TObject*) { StringGridEx1xEnter(); };
    designed->OnExit = [this](TObject*) { StringGridEx1xExit(); };
    designed->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { StringGridEx1xKeyDown(key, shift); };
    designed->OnSelectCell = [this](TObject*, int c, int r, bool& can) { StringGridEx1xSelectCell(c, r, can); };
    designed->OnSetEditText = [this](TObject*, int c, int r, const AnsiString& text) {
        StringGridEx1xSetEditText(c, r);
        if (CandForm && CandCount > 0 && TakesCandidates(c, r)) CandForm->SetEditText(c, r, text);
    };
    designed->OnGetEditText = [this](TObject*, int c, int r, AnsiString&) { StringGridEx1xGetEditText(c, r); };
    designed->OnDblClick = [this](TObject*) { StringGridEx1xDblClick(); };
    designed->OnTopLeftChanged = [this](TObject*) { StringGridEx1xTopLeftChanged(); };
    designed->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { StringGridEx1xMouseUp(); };
    grid_ = new TMavoGrid(this);
    grid_->SetParms(designed);
    grid_->SetCtl3D(designed->Ctl3D());
    delete designed;
    grid_->OnGetCopyText = [this](TObject* s, int c, int r, AnsiString& t) { StrGridGetCopyText(s, c, r, t); };
    grid_->OnSetPasteText = [this](TObject* s, int c, int r, const AnsiString& t) { StrGridSetPasteText(s, c, r, t); };
    grid_->viewport()->installEventFilter(new StoredRowTips(this, grid_));
    RealignChildren(this);

    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

TEditDlg::~TEditDlg() = default;

void TEditDlg::resizeEvent(QResizeEvent* e) {
    TForm::resizeEvent(e);
    FormResize();
}

void TEditDlg::CentreButtons() {
    const int span = CancelBtn->Left() + CancelBtn->Width() - OKBtn->Left();
    OKBtn->SetLeft((width() - span) / 2);
    CancelBtn->SetLeft(OKBtn->Left() + span - CancelBtn->Width());
    // The note of stored rows takes the room left of the buttons.
    StoredNote->SetWidth(std::max(0, OKBtn->Left() - 12));
}

void TEditDlg::FormShow() {
    if (parentWidget()) CentreOverOwner();
    grid_->SetOptions(grid_->Options() + TGridOptions{goEditing});
    CentreButtons();
    if (grid_->ColCount() > 1 && grid_->RowCount() > 1) {
        grid_->SetCol(1);
        grid_->SetRow(1);
    }
    grid_->setFocus();
    grid_->ClearSelRange();
    // A sheet filled afresh (nothing to undo yet) is what Escape compares with; shown again after a refused
    // OK, it keeps comparing with the sheet as first shown.
    if (grid_->UndoCount() == 0) {
        shownCells_.clear();
        shownCols_ = grid_->ColCount();
        for (int r = 1; r < grid_->RowCount(); ++r)
            for (int c = 1; c < grid_->ColCount(); ++c) shownCells_.push_back(grid_->Cells(c, r));
    }
    CurCol = CurRow = -1;
    CandCount = 0;
    bool marked = false;
    if (MarkStoredRows)
        for (int r = 1; r < grid_->RowCount(); ++r)
            if (StoredRow(r)) {
                grid_->SetCells(0, r, IntToStr(r) + " " + StoredRowMark);
                marked = true;
            }
    StoredNote->setVisible(marked);
    // The candidate window reads the edited columns through the sheet's heading objects.
    if (CandForm && Folder && ViewCaps) CandForm->Set(Folder, nullptr, ViewCaps, grid_);
}

void TEditDlg::FormResize() { CentreButtons(); }

bool TEditDlg::StoredRow(int ARow) const {
    return ARow > 0 && ARow < grid_->RowCount() && reinterpret_cast<intptr_t>(grid_->Objects(0, ARow)) > 0;
}

void TEditDlg::FormClose() {
    if (CandForm) CandForm->Clear();
    grid_->SetOptions(grid_->Options() - TGridOptions{goEditing});
    grid_->HideEditor();
    grid_->PasteAddsRows = true;
    Folder = nullptr;
    MainGrid = nullptr;
    ViewCaps = nullptr;
}

void TEditDlg::StringGridEx1xEnter() {
    CurCol = CurRow = -1;
    CandCount = 0;
}

void TEditDlg::StringGridEx1xExit() { StringGridEx1xEnter(); }

void TEditDlg::StringGridEx1xGetEditText(int ACol, int ARow) {
    CurCol = ACol;
    CurRow = ARow;
}

void TEditDlg::StringGridEx1xSelectCell(int ACol, int ARow, bool& CanSelect) {
    if (ACol != CurCol || ARow != CurRow) {
        CandCount = 0;
        if (CandForm) CandForm->SelectCell(ACol, ARow);
    }
    CanSelect = true;
    CurCol = ACol;
    CurRow = ARow;
}

void TEditDlg::StringGridEx1xSetEditText(int ACol, int ARow) {
    CurCol = ACol;
    CurRow = ARow;
}

void TEditDlg::StringGridEx1xDblClick() {
    const int c = CurCol >= 0 ? CurCol : grid_->Col(), r = CurRow >= 0 ? CurRow : grid_->Row();
    if (!CandForm || !TakesCandidates(c, r)) return;
    // The cell counts as typed in: its further text asks for candidates as well.
    CandCount = 1;
    CandForm->SetEditText(c, r, grid_->Cells(c, r));
}

void TEditDlg::StringGridEx1xTopLeftChanged() {
    if (CandForm && CandForm->isVisible()) CandForm->Close();
}

void TEditDlg::StringGridEx1xMouseUp() {
    if (grid_->ReleasedState() != gsNormal) StringGridEx1xTopLeftChanged();
}

bool TEditDlg::CellTyped() const {
    const TInplaceEdit* editor = grid_->InplaceEditor();
    if (!grid_->EditorMode() || !editor) return false;
    return editor->Text() != editor->OriginalText() || editor->SelLength() != editor->Text().Length();
}

void TEditDlg::StringGridEx1xKeyDown(Word& Key, TShiftState Shift) {
    const bool modifier = Shift.Contains(ssShift) || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) ||
                          KeyIsDown(VK_CONTROL);
    // While the candidate list shows, up, down, Enter and Escape are its own. An Enter that only closed the
    // list (no candidate gone to) confirms the typed text as an Enter without a list does: it ends the typing
    // in a column of one-line values, so that one Enter confirms a cell whether or not a list came up.
    if (!modifier && CandForm) {
        const bool enterClosesOnly = Key == VK_RETURN && !CandForm->Picked;
        if (CandForm->ForwardKey(Key)) {
            if (enterClosesOnly && CellTyped() && !HoldsLines(CurCol >= 0 ? CurCol : grid_->Col()))
                grid_->SetCellEdit(false);
            return;
        }
    }
    // Escape while typing puts the cell's text back and closes its editor; Escape in a cell that holds what
    // it held is the dialog's cancel.
    if (!modifier && Key == VK_ESCAPE) {
        Key = 0;
        if (CellTyped()) {
            // The text put back asks for no candidates.
            CandCount = 0;
            grid_->InplaceEditor()->SetText(grid_->InplaceEditor()->OriginalText());
            grid_->SetCellEdit(false);
            return;
        }
        grid_->SetCellEdit(false);
        // Edits already in the sheet (a cell left with Tab or Enter, a paste) are dropped only when the user
        // says so: an Escape meant for one cell loses nothing.
        if (SheetChanged() &&
            QvMessageBoxChoice("編集した内容を保存せずに閉じます。よろしいですか？", "編集の取り消し", QvMbYesNo, {}, 1, this) !=
                mrYes)
            return;
        CancelBtn->Click();
        return;
    }
    // Enter while typing in a column of one-line values ends the typing, the text kept; only a column that
    // holds several lines takes a line break from it (Ctrl+Enter ends the typing there).
    if (!modifier && Key == VK_RETURN && CellTyped() && !HoldsLines(CurCol >= 0 ? CurCol : grid_->Col())) {
        Key = 0;
        grid_->SetCellEdit(false);
        return;
    }
    // Enter in a cell that holds what it held (the typing ended, or nothing typed since the cell was reached)
    // presses the default button; while typing it breaks the line.
    if (!modifier && Key == VK_RETURN && !CellTyped() && OKBtn->isEnabled() && OKBtn->isVisible()) {
        Key = 0;
        grid_->SetCellEdit(false);
        OKBtn->Click();
        return;
    }
    // The first assisting key in a cell counts: from then on the typed text asks for candidates.
    if (!modifier && grid_->EditorMode() && AssistanceKey(Key) && TakesCandidates(CurCol, CurRow) && CandCount == 0)
        CandCount = 1;
}

bool TEditDlg::SheetChanged() const {
    // A cell outside the sheet as first shown counts as empty there: rows and columns the sheet grew by
    // (Down on its last row) are no edit until something is typed into them.
    const int shownWidth = std::max(0, shownCols_ - 1);
    const int shownRows = shownWidth > 0 ? static_cast<int>(shownCells_.size()) / shownWidth : 0;
    const auto shown = [&](int c, int r) {
        return c <= shownWidth && r <= shownRows ? shownCells_[static_cast<size_t>((r - 1) * shownWidth + c - 1)]
                                                 : AnsiString();
    };
    const int rows = std::max(grid_->RowCount() - 1, shownRows), cols = std::max(grid_->ColCount() - 1, shownWidth);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const AnsiString now =
                r < grid_->RowCount() && c < grid_->ColCount() ? grid_->Cells(c, r) : AnsiString();
            if (now != shown(c, r)) return true;
        }
    return false;
}

bool TEditDlg::HoldsLines(int ACol) const {
    const CCapInfo* cap = GetCapFromGrid(ACol);
    // A sheet without view columns keeps line breaks everywhere.
    if (!cap) return true;
    // Numbers are one line.
    if (cap->SrcType == CCapInfo::TypeInteger || cap->SrcType == CCapInfo::TypeReal) return false;
    // A column holds lines when a value in the sheet already has a line break, or, for a text column, when
    // its card frame has room for two lines.
    for (int r = grid_->FixedRows(); r < grid_->RowCount(); ++r)
        if (grid_->Cells(ACol, r).Pos("\n") > 0) return true;
    return cap->SrcType == 0 && cap->CardHeight >= kTwoLineHeight;
}

CCapInfo* TEditDlg::GetCapFromGrid(int ACol) const {
    if (!ViewCaps || ACol < 0 || ACol >= grid_->ColCount()) return nullptr;
    const intptr_t index = reinterpret_cast<intptr_t>(grid_->Objects(ACol, 0));
    return index >= 0 && index < ViewCaps->Count() ? ViewCaps->Get(static_cast<int>(index)) : nullptr;
}

bool TEditDlg::TakesCandidates(int ACol, int ARow) const {
    return ACol > 0 && ARow > 0 && RecordRows::Editable(GetCapFromGrid(ACol));
}

int TEditDlg::ColumnOf(const AnsiString& name) const {
    for (int c = 1; c < grid_->ColCount(); ++c)
        if (CCapInfo* cap = GetCapFromGrid(c); cap && RecordRows::DbName(cap) == name) return c;
    return -1;
}

void TEditDlg::StrGridGetCopyText(TObject*, int ACol, int ARow, AnsiString& Text) {
    Text = grid_->Cells(ACol, ARow);
    if (!ViewCaps || !Folder) return;
    CCapInfo* cap = GetCapFromGrid(ACol);
    const AnsiString key = RecordRows::RelationKey(Folder, cap);
    if (key.IsEmpty()) return;
    const int keyCol = ColumnOf(key);
    if (keyCol < 0) return;
    AnsiString bs;
    bs += kBS;
    Text = bs + Text + bs + RecordRows::DbName(cap) + bs + grid_->Cells(keyCol, ARow) + bs + key + bs;
}

void TEditDlg::StoreValue(int ACol, int ARow, const AnsiString& Text) {
    TGridColumn* col = ACol >= 0 && ACol < grid_->GridColumns()->Count() ? grid_->GridColumns()->Items(ACol) : nullptr;
    if (col && col->CanEdit) grid_->SubstCell(ACol, ARow, Text);
}

void TEditDlg::StrGridSetPasteText(TObject*, int ACol, int ARow, const AnsiString& Text) {
    if (!ViewCaps || !Folder || Text.Length() <= 4 || Text[1] != kBS) {
        // A text that is exactly a candidate brings the candidate's other columns along.
        if (!(CandForm && TakesCandidates(ACol, ARow) && CandForm->SetPasteText(ACol, ARow, Text)))
            StoreValue(ACol, ARow, Text);
        return;
    }
    // BS value BS stored name BS key value BS key column (further fields ignored): pasted into the column it
    // was copied from, the related record is brought through its key by the candidate list when the key
    // column is in the sheet; into any other column, or failing that, the value is stored.
    TStringList fields;
    AnsiString field;
    for (int i = 2; i <= Text.Length(); ++i) {
        if (Text[i] == kBS) {
            fields.Add(field);
            field = AnsiString();
        } else {
            field += Text[i];
        }
    }
    fields.Add(field);
    if (fields.Count() >= 4 && CandForm && !fields.Strings(1).IsEmpty() && !fields.Strings(3).IsEmpty()) {
        const CCapInfo* target = GetCapFromGrid(ACol);
        const int keyCol = ColumnOf(fields.Strings(3));
        if (target && RecordRows::DbName(target) == fields.Strings(1) && keyCol > 0 && TakesCandidates(keyCol, ARow) &&
            CandForm->SetPasteText(keyCol, ARow, fields.Strings(2)))
            return;
    }
    StoreValue(ACol, ARow, fields.Count() > 0 ? fields.Strings(0) : AnsiString());
}
