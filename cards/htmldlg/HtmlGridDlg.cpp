// The HTML table element dialog; see HtmlGridDlg.h.
#include "cards/htmldlg/HtmlGridDlg.h"

#include "cards/QvStrGrid.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

using namespace HtmlPage;

std::function<bool(AnsiString&)> THtmlGridDlg::SelectFolderHook;
// Static, so all instances of the dialog share the one position.
TPoint THtmlGridDlg::Place{0, -321};

namespace {
TCheckBox* NewCheck(QWidget* parent, const char* caption, int top) {
    auto* box = new TCheckBox(parent);
    box->SetCaption(caption);
    box->SetBounds(8, top, 180, 20);
    return box;
}
}  // namespace

THtmlGridDlg::THtmlGridDlg(QWidget* owner) : TDetailCapDlg(owner) {
    SetCaption("表の設定");
    CheckListBox1->SetVisible(false);
    Label1->SetVisible(false);
    ExchColRowCB = NewCheck(this, "転置表示", 28);
    ExpandCB = NewCheck(this, "総合計を伸張", 52);
    LineNumCB = NewCheck(this, "行番号を表示", 76);
    FixedColWidthCB = NewCheck(this, "長い内容を折り返す", 100);
    SelFolBtn = new TButton(this);
    SelFolBtn->SetCaption("フォルダ選択");
    SelFolBtn->SetBounds(8, 132, 100, 24);
    FolFullNameEdit = new TEdit(this);
    FolFullNameEdit->SetBounds(8, 160, 180, 22);
    FolFullNameEdit->setReadOnly(true);
    FolFullNameEdit->SetColor(clBtnFace);
    // Only the transposed view and line number boxes, besides the folder button, get handlers
    // here. The expanded total and wrapping boxes are merely read by GetQvStrGrid.
    ExchColRowCB->OnClick = [this](TObject*) { ExchColRowCBClick(); };
    LineNumCB->OnClick = [this](TObject*) { LineNumCBClick(); };
    SelFolBtn->OnClick = [this](TObject*) { SelFolBtnClick(); };
    if (Place.Y != -321) move(Place.X, Place.Y);
    // caHide hides the form instead of freeing it, so its boxes can still be read by GetQvStrGrid
    // after it closes.
    OnClose = [this](TObject*, TCloseAction& action) {
        FormClose();
        action = caHide;
    };
}

void THtmlGridDlg::SetQvStrGrid(TQvStrGrid* table, int flags) {
    Table = table;
    Flags = flags;
    // Both lambdas keep the raw table pointer, so the table must outlive the binding. Without a
    // table the base dialog gets an empty switch pair and nothing below is loaded.
    TDetailCapDlg::SetQvStrGrid(table, table ? HeadingRowSwitch{[table] { return table->GetHideCapRow(); },
                                                                 [table](bool hide) { table->SetHideCapRow(hide); }}
                                             : HeadingRowSwitch{});
    if (!table) return;
    FolFullName = table->FolFullName;
    SetFolFullNameEdit(FolFullName);
    CapRowCB->SetChecked(!table->GetHideCapRow());
    // The heading row, transposed view and line numbers are loaded from the table itself, while
    // the expanded total and wrapping come from the flags. Wrapping is stored inverted: the box is
    // checked when tfNoWrap is absent.
    ExchColRowCB->SetChecked(table->ExchColRow);
    ExpandCB->SetChecked((flags & tfExpandTotal) != 0);
    LineNumCB->SetChecked(table->LineNum);
    FixedColWidthCB->SetChecked((flags & tfNoWrap) == 0);
    const bool expandable = (flags & tfKindMask) == tkExpandable;
    ExchColRowCB->SetEnabled(!expandable);
    LineNumCB->SetEnabled(!expandable);
    ExpandCB->SetEnabled(expandable);
}

int THtmlGridDlg::GetQvStrGrid(TQvStrGrid* table) {
    // The flags are rebuilt from the kind bits, so an unchecked switch drops its bit; tfKeep bits
    // are carried over unchanged. With only the heading and wrapping boxes checked, no switch bit
    // is set.
    int flags = Flags & tfKindMask;
    if (!CapRowCB->Checked()) flags |= tfHideHeading;
    if (ExchColRowCB->Checked()) flags |= tfTransposed;
    if (ExpandCB->Checked()) flags |= tfExpandTotal;
    if (LineNumCB->Checked()) flags |= tfLineNumbers;
    if (!FixedColWidthCB->Checked()) flags |= tfNoWrap;
    flags |= Flags & tfKeep;
    if (table) table->FolFullName = FolFullName;
    return flags;
}

void THtmlGridDlg::SetFolFullNameEdit(const AnsiString& path) { FolFullNameEdit->SetText(FolderPathDisplay(path)); }

void THtmlGridDlg::FormClose() {
    Place = TPoint{x(), y()};
    TDetailCapDlg::FormClose();
}

void THtmlGridDlg::ExchColRowCBClick() {
    if (Table) Table->ExchColRow = ExchColRowCB->Checked();
}

void THtmlGridDlg::LineNumCBClick() {
    if (Table) Table->LineNum = LineNumCB->Checked();
}

void THtmlGridDlg::SelFolBtnClick() {
    // The hook works on a copy, so a refused choice leaves the path as it was.
    AnsiString path = FolFullName;
    if (!SelectFolderHook || !SelectFolderHook(path)) return;
    FolFullName = path;
    SetFolFullNameEdit(path);
}
