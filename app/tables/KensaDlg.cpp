// The relation check dialog.
#include "app/tables/KensaDlg.h"

#include <QCloseEvent>

#include "app/records/EditDlg.h"
#include "app/records/RecordRows.h"
#include "app/tables/KensaRows.h"
#include "app/tree/TreeGuards.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/KensaTh.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Thread.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "views/MavoGrid.h"

namespace {
// Checks one relation of a table on a worker thread and lets the user correct the records that
// fail. SetItems must succeed first, since it sets the TableFolder that the start and edit steps
// need. StartBtnClick hands the worker pointers to Failing and Caps, and the timer serves its
// calls until ThreadDone. EditBtnClick then copies Failing into the grid of EditDlg and writes
// changed values back between BeginWrite and EndWrite. The flag running_ decides which buttons are
// usable.
constexpr int kKensaClientWidth = 512;
constexpr int kKensaClientHeight = 240;

// The grid's object slots carry plain integers cast to pointers, so they must never be
// dereferenced. Index 0 becomes a null pointer.
void* KensaIndexObj(intptr_t index) { return reinterpret_cast<void*>(index); }
intptr_t KensaObjIndex(void* object) { return reinterpret_cast<intptr_t>(object); }

// Reduces the editing grid to 2 x 2.
void ShrinkGrid(TStringGrid* grid) {
    // The grid belongs to EditDlg, not to this dialog, so the four remaining cells are blanked to
    // leave no record text behind.
    grid->SetColCount(2);
    grid->SetRowCount(2);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) grid->SetCells(c, r, AnsiString());
}
}  // namespace

TKensaDlg::TKensaDlg(QWidget* owner) : TForm(owner), Caps(true) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    SetCaption("関連付けの検査");
    Bevel1 = new TBevel(this);
    Bevel1->SetBounds(8, 8, kKensaClientWidth - 16, 150);
    StringGrid1 = new TStringGrid(this);
    StringGrid1->SetBounds(12, 12, kKensaClientWidth - 24, 142);
    StringGrid1->SetColCount(3);
    StringGrid1->SetRowCount(2);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetDefaultRowHeight(20);
    StringGrid1->SetScrollBars(ssNone);
    StringGrid1->SetOptions(StringGrid1->Options() + TGridOptions{goRowSelect});
    // Each column gets (512 - 30) / 3 = 160 pixels, 480 in all, which fits the grid's width of
    // 488.
    for (int c = 0; c < 3; ++c) StringGrid1->SetColWidths(c, (kKensaClientWidth - 30) / 3);
    StringGrid1->SetCells(0, 0, "　　　　　　カラム");
    StringGrid1->SetCells(1, 0, "　　　　関連付ける表");
    StringGrid1->SetCells(2, 0, "　　　関連付けるカラム");
    Label2 = new TLabel(this);
    Label2->SetCaption("検査済");
    Label2->SetBounds(12, 170, 60, 16);
    Edit1 = new TEdit(this);
    Edit1->setReadOnly(true);
    Edit1->SetBounds(76, 166, 100, 21);
    Label1 = new TLabel(this);
    Label1->SetCaption("関連付け無し");
    Label1->SetBounds(190, 170, 80, 16);
    Edit2 = new TEdit(this);
    Edit2->setReadOnly(true);
    Edit2->SetBounds(274, 166, 100, 21);
    StartBtn = new TButton(this);
    StartBtn->SetCaption("開始");
    StartBtn->SetDefault(true);
    StartBtn->OnClick = [this](TObject*) { StartBtnClick(); };
    StopBtn = new TButton(this);
    StopBtn->SetCaption("中止");
    StopBtn->SetEnabled(false);
    StopBtn->OnClick = [this](TObject*) { StopBtnClick(); };
    EditBtn = new TButton(this);
    EditBtn->SetCaption("編集");
    EditBtn->SetEnabled(false);
    EditBtn->OnClick = [this](TObject*) { EditBtnClick(); };
    CloseBtn = new TButton(this);
    CloseBtn->SetCaption("閉じる");
    CloseBtn->SetCancel(true);
    CloseBtn->ModalResult = mrCancel;
    const int top = kKensaClientHeight - 33;
    // The buttons are 75 wide with gaps of 8: they start at 180, 263, 346 and 429, and the last
    // ends 8 short of the client width.
    StartBtn->SetBounds(kKensaClientWidth - 332, top, 75, 25);
    StopBtn->SetBounds(kKensaClientWidth - 249, top, 75, 25);
    EditBtn->SetBounds(kKensaClientWidth - 166, top, 75, 25);
    CloseBtn->SetBounds(kKensaClientWidth - 83, top, 75, 25);
    resize(kKensaClientWidth, kKensaClientHeight);
    serve_.setInterval(10);
    QObject::connect(&serve_, &QTimer::timeout, [] { CheckSynchronize(); });
}

TKensaDlg::~TKensaDlg() {
    // The worker holds pointers to Failing and Caps, and its callbacks capture this, so it must
    // have ended before the members are destroyed.
    StopAndWait();
    serve_.stop();
}

void TKensaDlg::StopAndWait() {
    if (!Thread) return;
    // Terminate only asks the worker to stop; WaitFor is what guarantees that it has ended on
    // return.
    Thread->Terminate();
    Thread->WaitFor();
}

void TKensaDlg::WaitForCheck() {
    if (Thread) Thread->WaitFor();
}

bool TKensaDlg::SetItems(CDbFolder* node) {
    Node = node;
    // The search starts at the node's own definition and climbs; the cast below relies on this
    // class name test.
    CRuleFolder* found = node ? node->RuleFolder : nullptr;
    while (found && found->GetClassNameW() != "table") found = found->Parent;
    if (!found) return false;
    auto* table = static_cast<CRuleFolderTbl*>(found);
    const int entries = table->RelPairs.Count();
    // RelPairs holds two strings per relation, column then partner, so fewer than two entries make
    // no relation.
    if (entries <= 1) {
        QvMessageBox("関連付けはありません", "確認", MB_OK);
        return false;
    }
    TableFolder = table;
    StringGrid1->SetRowCount(entries / 2 + 1);
    // Six entries give three relations in rows 1 to 3. A last entry without a partner is left out.
    for (int k = 0; 2 * k + 1 < entries; ++k) {
        const AnsiString related = table->RelPairs.Strings(2 * k + 1);
        // Positions count from 1 and 0 means no dot. "T.C" has its dot at 2 and splits into "T"
        // and "C"; without a dot the whole string is taken as the table.
        const int dot = related.Pos(".");
        StringGrid1->SetCells(0, k + 1, table->RelPairs.Strings(2 * k));
        StringGrid1->SetCells(1, k + 1, dot > 0 ? related.SubString(1, dot - 1) : related);
        StringGrid1->SetCells(2, k + 1, dot > 0 ? related.SubString(dot + 1, related.Length() - dot) : AnsiString());
    }
    StringGrid1->SetRow(1);
    return true;
}

void TKensaDlg::showEvent(QShowEvent* e) {
    TForm::showEvent(e);
    FormShow();
}

void TKensaDlg::closeEvent(QCloseEvent* e) {
    // The close box stays usable while a check runs: the worker is stopped and waited for first.
    StopAndWait();
    TForm::closeEvent(e);
}

void TKensaDlg::reject() {
    StopAndWait();
    // Escape can dismiss a Qt dialog through reject without a close event, so the worker has to be
    // stopped on this path too.
    TForm::reject();
}

void TKensaDlg::FormShow() {
    Edit1->SetText(AnsiString());
    Edit2->SetText(AnsiString());
    SetButtonState();
}

void TKensaDlg::SetButtonState() {
    CloseBtn->SetEnabled(!running_);
    StartBtn->SetEnabled(!running_);
    // Failing is counted only when no check runs, because the worker may be filling the list until
    // then.
    EditBtn->SetEnabled(!running_ && Failing.Count() > 0);
    StopBtn->SetEnabled(running_);
}

void TKensaDlg::StartBtnClick() {
    if (!TableFolder || running_) return;
    // Undoes the layout of SetItems: row 1 gives pair index 0 and row 3 gives 4. The heading row
    // gives -2 and is refused below.
    RelIndex = 2 * StringGrid1->Row() - 2;
    if (RelIndex < 0 || !TKensaTh::MakeCapInfoList(TableFolder, RelIndex, &Caps)) return;
    // The previous worker must have ended before the assignment below destroys it and before
    // Failing is cleared.
    StopAndWait();
    Thread = std::make_unique<TKensaTh>();
    Thread->OnTerminate = [this](TThread*) { ThreadDone(); };
    Thread->ShowCount = [this](int inspected, int failed) {
        Edit1->SetText(CFormat("%i", inspected));
        Edit2->SetText(CFormat("%i", failed));
    };
    Failing.ClearItems();
    Thread->SetParam(TableFolder, &Failing, &Caps, RelIndex);
    // The running state and the timer are set before Start, so that ThreadDone can only come after
    // them and its reset is the last word.
    running_ = true;
    SetButtonState();
    serve_.start();
    Thread->Start();
}

void TKensaDlg::StopBtnClick() {
    // The buttons stay as they are until the worker has really ended and ThreadDone runs.
    if (Thread) Thread->Terminate();
}

void TKensaDlg::ThreadDone() {
    // Thread is kept here, since this call comes from the worker's own OnTerminate; the next start
    // or the destructor releases it.
    serve_.stop();
    running_ = false;
    SetButtonState();
}

void TKensaDlg::EditBtnClick() {
    if (Failing.Count() == 0 || !EditDlg || !TableFolder) return;
    TMavoGrid* g = EditDlg->Grid();
    // A fresh sheet: nothing of an earlier one to undo.
    g->ClearUndo();
    const std::vector<KensaRows::Column> columns = KensaRows::Shown(&Caps);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->SetColCount(static_cast<int>(columns.size()) + 1);
    g->SetRowCount(Failing.Count() + 1);
    for (size_t i = 0; i < columns.size(); ++i) {
        const KensaRows::Column& column = columns[i];
        const int c = static_cast<int>(i) + 1;
        // Hidden captions shift the columns, so each heading remembers its caption index. With
        // caption 1 of 0 to 2 hidden, grid column 2 carries index 2.
        g->SetObjects(c, 0, KensaIndexObj(column.Index));
        TGridColumn* item = g->GridColumns()->Items(c);
        item->CanEdit = column.Editable;
        item->MultiLine = true;
        item->SetAlignment(column.Align == 1 ? taCenter : column.Align == 2 ? taRightJustify : taLeftJustify);
        g->SetCells(c, 0, column.Heading);
        g->SetColWidths(c, column.Width);
    }
    for (int r = 0; r < Failing.Count(); ++r) {
        g->SetObjects(0, r + 1, KensaIndexObj(r));
        g->SetCells(0, r + 1, CFormat("%d", r + 1));
        TStringList* row = Failing.Get(r);
        for (size_t i = 0; i < columns.size(); ++i) {
            const int index = columns[i].Index;
            // A row with fewer values than captions shows blanks. Line breaks become CRLF for the
            // grid and are turned back when read.
            g->SetCells(static_cast<int>(i) + 1, r + 1, lf_to_crlf(index < row->Count() ? row->Strings(index) : AnsiString()));
        }
        g->AdjustRowHeight(r + 1);
    }
    EditDlg->SetCaption("データの編集");
    EditDlg->Folder = Node;
    // Finds the grid column by the caption index kept in its heading. Here r counts from 0 in
    // Failing, hence r + 1 past the heading row.
    const KensaRows::CellText edited = [&](int r, int capIndex, AnsiString& text) {
        for (int c = 1; c < g->ColCount(); ++c)
            if (KensaObjIndex(g->Objects(c, 0)) == capIndex) {
                text = crlf_to_lf(g->Cells(c, r + 1));
                return true;
            }
        return false;
    };
    // A refused value or a busy table shows the same sheet again with the user's edits kept.
    // Cancelling leaves Failing intact, so the sheet can be opened again.
    for (;;) {
        if (EditDlg->ShowModal() != mrOk) {
            ShrinkGrid(g);
            return;
        }
        // A value its column cannot hold is refused before anything is written; the sheet shows again.
        const AnsiString refusal = KensaRows::Refusal(&Caps, &Failing, edited);
        if (!refusal.IsEmpty()) {
            // The message goes in as an argument, so a percent sign in it is not read as a format.
            PrintErr("%s", refusal.c_str());
            continue;
        }
        // From here on the write is open, and every path must reach EndWrite below.
        if (TableFolder->BeginWrite()) break;
        QvMessageBox("他で処理中なので、更新ができません。", "確認", MB_OK);
    }
    int failed = 0;
    {
        CHourGlass hourglass;
        EditCount += KensaRows::WriteBack(TableFolder, &Caps, &Failing, edited, failed);
    }
    // Only now may the grid shrink, because WriteBack reads the edited cells from it.
    ShrinkGrid(g);
    TableFolder->EndWrite();
    if (failed > 0) QvMessageBox("データの更新時にエラーが発生しました。", "エラー", MB_OK);
    Failing.ClearItems();
    Edit1->SetText(AnsiString());
    Edit2->SetText(AnsiString());
    SetButtonState();
}
