// The detail display settings dialog.
#include "views/DetailCapDlg.h"

#include <algorithm>

#include <QCursor>

#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "vcl/Application.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/UpDown.h"
#include "views/CapInfoAccess.h"
#include "views/GridFont.h"
#include "views/StringGridEx.h"

namespace {

// Edits the look and place of a detail grid live, and picks which columns it shows. SetQvStrGrid
// must come before the dialog is shown: it saves the grid's look and FormShow fills the controls
// from the grid. The controls then change the grid at once, and FormClose puts the saved look back
// unless the dialog ended with OK. The column ticks go another way: they stay in the list box
// until the caller asks GetCapInfoList to write them to the descriptors.
constexpr int AnsiCharset = 0;
constexpr int DefaultCharset = 1;
constexpr int ShiftJisCharset = 128;
// A table dragged this close past the card's left or top edge, or this small, is brought back on release.
constexpr int LostEdge = 3;

TLabel* NewLabel(QWidget* parent, const char* caption, int left, int top, int width = 80) {
    auto* label = new TLabel(parent);
    label->SetCaption(caption);
    label->SetBounds(left, top, width, 18);
    return label;
}

// The dialog uses just the change of position, not its value, so the range merely bounds the net
// steps either way from 0.
TUpDown* NewUpDown(QWidget* parent, int left, int top, Qt::Orientation orientation) {
    auto* upDown = new TUpDown(parent);
    upDown->SetRange(-999, 999);
    upDown->SetPosition(0);
    upDown->SetArrowsOnly(orientation);
    upDown->SetBounds(left, top, orientation == Qt::Vertical ? 18 : 36, orientation == Qt::Vertical ? 36 : 18);
    return upDown;
}

}  // namespace

// Builds all controls in code. The handlers work on StrGrid, which is set later, so each one that
// touches the grid checks it for null first.
TDetailCapDlg::TDetailCapDlg(QWidget* owner) : TForm(owner) {
    SetCaption("明細表示設定");
    resize(420, 380);
    Label1 = NewLabel(this, "カラム一覧", 8, 8);
    CheckListBox1 = new TCheckListBox(this);
    CheckListBox1->SetBounds(8, 28, 180, 300);

    const char* colorCaptions[] = {"見出しの色", "データの色1", "データの色2"};
    for (int i = 0; i < 3; ++i) {
        ColorPanel[i] = new TPanel(this);
        ColorPanel[i]->SetCaption(colorCaptions[i]);
        ColorPanel[i]->SetBounds(200, 28 + 32 * i, 100, 26);
        ColorPanel[i]->OnClick = [this, i](TObject*) { ColorPanel1Click(i); };
        ColorBox[i] = new TColorBox(this);
        ColorBox[i]->SetBounds(306, 30 + 32 * i, 106, 22);
        ColorBox[i]->setMaxVisibleItems(12);
        ColorBox[i]->OnChange = [this, i](TObject*) { ColorBox1Change(i); };
    }
    // The colour boxes are as wide as their longest colour name needs (at least their designed 106 pixels);
    // the font box, the read-out, the buttons and the dialog follow them.
    int boxWidth = 106;
    // With a longest name needing 140 pixels, right becomes 446, the dialog 454 wide, and OK and
    // Cancel start at 274 and 364. With the designed 106, the width stays 420.
    for (TColorBox* box : ColorBox) boxWidth = std::max(boxWidth, box->sizeHint().width());
    for (TColorBox* box : ColorBox) box->SetWidth(boxWidth);
    const int right = 306 + boxWidth;
    resize(right + 8, 380);
    FontBtn = new TButton(this);
    FontBtn->SetCaption("フォント");
    FontBtn->SetBounds(200, 128, 100, 25);
    FontBtn->OnClick = [this](TObject*) { FontBtnClick(); };
    FontBox1 = new TComboBox(this);
    FontBox1->SetBounds(306, 130, boxWidth, 22);
    FontBox1->setMaxVisibleItems(12);
    if (Screen)
        for (const AnsiString& name : Screen->Fonts()) FontBox1->AddItem(name);
    FontBox1->OnChange = [this](TObject*) { FontBox1Change(); };
    CapRowCB = new TCheckBox(this);
    CapRowCB->SetCaption("見出し行を表示");
    CapRowCB->SetChecked(true);
    CapRowCB->SetBounds(200, 162, 200, 20);
    CapRowCB->OnClick = [this](TObject*) { CapRowCBClick(); };

    PosiLabel = NewLabel(this, "位置", 200, 200, 40);
    // The two captions double as drag handles: pressing and dragging one moves or sizes the grid.
    PosiLabel->SetCursor(crSizeAll);
    UpDown1 = NewUpDown(this, 245, 192, Qt::Vertical);
    UpDown2 = NewUpDown(this, 268, 200, Qt::Horizontal);
    SizeLabel = NewLabel(this, "大きさ", 200, 244, 40);
    SizeLabel->SetCursor(crSizeAll);
    UpDown3 = NewUpDown(this, 245, 236, Qt::Vertical);
    UpDown4 = NewUpDown(this, 268, 244, Qt::Horizontal);
    // The arrow pairs share a handler, which tells the axis by the control passed in.
    UpDown1->OnChange = [this](TObject*) { UpDown1Click(UpDown1); };
    UpDown2->OnChange = [this](TObject*) { UpDown1Click(UpDown2); };
    UpDown3->OnChange = [this](TObject*) { UpDown3Click(UpDown3); };
    UpDown4->OnChange = [this](TObject*) { UpDown3Click(UpDown4); };
    PosiLabel->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { PosiLabelMouseDown(b); };
    PosiLabel->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { PosiLabelMouseUp(); };
    SizeLabel->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { SizeLabelMouseDown(b); };
    SizeLabel->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { SizeLabelMouseUp(); };
    // The read-out keeps its width, so that its text ends at its right edge whatever its length.
    Label4 = NewLabel(this, "", 200, 280, right - 200);
    Label4->SetAutoSize(false);
    Label4->SetBounds(200, 280, right - 200, 18);
    Label4->SetAlignment(taRightJustify);
    // A label that is never shown; it merely stores the grid's font, colour and bounds for
    // FormClose to restore.
    SaveLb = NewLabel(this, "", 0, 0, 1);
    SaveLb->SetVisible(false);

    OKBtn = new TButton(this);
    OKBtn->SetCaption("OK");
    OKBtn->SetBounds(right - 172, 340, 80, 25);
    OKBtn->ModalResult = mrOk;
    OKBtn->SetDefault(true);
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetBounds(right - 82, 340, 80, 25);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);

    ColorDialog1.FullOpen = true;
    FontDialog1.Font().SetCharset(ShiftJisCharset);
    FontDialog1.Font().SetHeight(-12);
    FontDialog1.Font().SetName("ＭＳ Ｐゴシック");
    // Every way of closing passes here, so the grid is restored for Cancel and for the window's
    // close button alike. Hiding keeps the dialog and its ticks for the caller to read afterwards.
    OnClose = [this](TObject*, TCloseAction& action) {
        FormClose();
        action = caHide;
    };
}

void TDetailCapDlg::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    FormShow();
}

// Fills the list with one item per descriptor, labelled by the column's own name or by the display
// name the rules give its database name. A null list just empties the box.
void TDetailCapDlg::SetCapInfoList_a(CCapInfoList* list, bool byName) {
    const AnsiString table = RuleFolder ? RuleFolder->GetTableName(0) : AnsiString();
    CapInfoList = list;
    CheckListBox1->ClearItems();
    for (int i = 0; list && i < list->Count(); ++i) {
        CCapInfo* cap = list->Get(i);
        CheckListBox1->AddItem(byName ? CapAccess::Name(cap) : CRuleFolder::disp_name(table, CapAccess::DbName(cap)));
        // The item keeps a bare pointer, so the descriptors must outlive the items until
        // GetCapInfoList has run.
        CheckListBox1->SetObject(i, cap);
        CheckListBox1->SetChecked(i, CapAccess::DetailShown(cap));
    }
}

// Writes to the descriptors remembered in the items; the argument is not used. Every column listed
// gets an explicit choice, even where its tick was left alone, so its detail display stops
// following its list visibility.
void TDetailCapDlg::GetCapInfoList(CCapInfoList*) {
    for (int i = 0; i < CheckListBox1->Count(); ++i)
        if (auto* cap = static_cast<CCapInfo*>(CheckListBox1->Objects(i)))
            CapAccess::SetDetailShown(cap, CheckListBox1->Checked(i));
}

// Takes the snapshot that a cancelled dialog goes back to, so call it before anything is changed
// that should be undone. The grid is borrowed and must live until the dialog has closed.
void TDetailCapDlg::SetQvStrGrid(TStringGridEx* grid, HeadingRowSwitch headingRow) {
    StrGrid = grid;
    headingRow_ = std::move(headingRow);
    // With a grid, the box works only if the heading row can be both read and switched; otherwise
    // a change could not be shown or undone.
    CapRowCB->SetEnabled(!grid || (headingRow_.Hidden && headingRow_.SetHidden));
    if (!grid) return;
    SaveLb->Font().Assign(grid->Font());
    SaveLb->SetColor(grid->Color());
    SaveLb->SetBounds(grid->Left(), grid->Top(), grid->Width(), grid->Height());
    SaveStripeColor = grid->StripeColor();
    SaveFixedColor = grid->FixedColor();
    SaveRowHeight = grid->DefaultRowHeight();
    SaveHideCapRow = headingRow_.Hidden ? headingRow_.Hidden() : false;
}

void TDetailCapDlg::ShowPosSiz() {
    Label4->SetCaption(StrGrid ? CFormat("X=%d Y=%d W=%d H=%d", StrGrid->Left(), StrGrid->Top(), StrGrid->Width(),
                                         StrGrid->Height())
                               : AnsiString());
}

void TDetailCapDlg::FormShow() {
    // The positions run on from one showing to the next, so the present one becomes the base from
    // which the next step is measured.
    for (TUpDown* upDown : {UpDown1, UpDown2, UpDown3, UpDown4}) upDown->Tag = upDown->Position();
    if (StrGrid) {
        for (int i = 0; i < 3; ++i) {
            ColorPanel[i]->SetColor(GridColor(i));
            ColorBox[i]->SetSelected(GridColor(i));
        }
        // Without a way to ask, the heading row counts as shown.
        CapRowCB->SetChecked(!(headingRow_.Hidden && headingRow_.Hidden()));
        FontBox1->SetText(StrGrid->Font().Name());
    }
    ShowPosSiz();
}

void TDetailCapDlg::FormClose() {
    // Just mrOk keeps the changes.
    if (!StrGrid || ModalResult() == mrOk) return;
    SetGridFont(StrGrid, SaveLb->Font());
    // Set after the font, so that the saved height stands whatever SetGridFont did to it.
    StrGrid->SetDefaultRowHeight(SaveRowHeight);
    StrGrid->SetColor(SaveLb->Color());
    StrGrid->SetBounds(SaveLb->Left(), SaveLb->Top(), SaveLb->Width(), SaveLb->Height());
    StrGrid->SetStripeColor(SaveStripeColor);
    StrGrid->SetFixedColor(SaveFixedColor);
    if (headingRow_.SetHidden) headingRow_.SetHidden(SaveHideCapRow);
    // FontBox1Change builds on the dialog's font, so a font given up here must not linger in it.
    FontDialog1.Font().Assign(SaveLb->Font());
}

// 0 is the heading, 1 the data colour and 2 the stripe, in the order of the panels and boxes. The
// caller makes sure that StrGrid is set; SetGridColor uses the same numbering.
TColor TDetailCapDlg::GridColor(int which) const {
    switch (which) {
        case 0: return StrGrid->FixedColor();
        case 1: return StrGrid->Color();
        default: return StrGrid->StripeColor();
    }
}

void TDetailCapDlg::SetGridColor(int which, TColor c) {
    switch (which) {
        case 0: StrGrid->SetFixedColor(c); break;
        case 1: StrGrid->SetColor(c); break;
        default: StrGrid->SetStripeColor(c); break;
    }
}

void TDetailCapDlg::ColorBox1Change(int which) {
    const TColor c = ColorBox[which]->Selected();
    ColorPanel[which]->SetColor(c);
    if (StrGrid) SetGridColor(which, c);
}

void TDetailCapDlg::ColorPanel1Click(int which) {
    if (!StrGrid) return;
    ColorDialog1.Color = GridColor(which);
    if (!ColorDialog1.Execute()) return;
    // The box must hold the colour first, because ColorBox1Change reads it back from there to
    // colour the panel and the grid.
    ColorBox[which]->SetSelected(ColorDialog1.Color);
    ColorBox1Change(which);
}

void TDetailCapDlg::ApplyDialogFont() {
    // The ANSI character set covers Western text only, so 0 is turned into 1, the default set,
    // before the grid takes the font.
    if (FontDialog1.Font().Charset() == AnsiCharset) FontDialog1.Font().SetCharset(DefaultCharset);
    SetGridFont(StrGrid, FontDialog1.Font());
}

void TDetailCapDlg::FontBtnClick() {
    if (!StrGrid) return;
    // The font dialog opens on the grid's present font; cancelling it leaves the grid as it is.
    FontDialog1.Font().Assign(StrGrid->Font());
    if (!FontDialog1.Execute()) return;
    ApplyDialogFont();
    FontBox1->SetText(StrGrid->Font().Name());
}

void TDetailCapDlg::FontBox1Change() {
    if (!StrGrid) return;
    // Replaces the name alone; the other attributes come from the font held by FontDialog1.
    FontDialog1.Font().SetName(FontBox1->Text());
    ApplyDialogFont();
}

void TDetailCapDlg::CapRowCBClick() {
    if (StrGrid && headingRow_.SetHidden) headingRow_.SetHidden(!CapRowCB->Checked());
}

// Turns the change since the last call into a move. With Tag 0 and the up arrow pressed, the
// position is 1, the step 1, and a Top of 40 becomes 39: y grows downwards, hence the subtraction.
// The right arrow adds to Left.
void TDetailCapDlg::UpDown1Click(TUpDown* upDown) {
    if (!StrGrid) return;
    const int step = upDown->Position() - static_cast<int>(upDown->Tag);
    if (step == 0) return;
    if (upDown == UpDown1) StrGrid->SetTop(StrGrid->Top() - step);
    else StrGrid->SetLeft(StrGrid->Left() + step);
    // Without this the next press would count the earlier steps again.
    upDown->Tag = upDown->Position();
    ShowPosSiz();
}

// Works as UpDown1Click does, but on the size, with the top left corner fixed: up pulls the lower
// edge up and makes the grid shorter, right makes it wider.
void TDetailCapDlg::UpDown3Click(TUpDown* upDown) {
    if (!StrGrid) return;
    const int step = upDown->Position() - static_cast<int>(upDown->Tag);
    if (step == 0) return;
    if (upDown == UpDown3) StrGrid->SetHeight(StrGrid->Height() - step);
    else StrGrid->SetWidth(StrGrid->Width() + step);
    upDown->Tag = upDown->Position();
    ShowPosSiz();
}

void TDetailCapDlg::PosiLabelMouseDown(TMouseButton Button) {
    if (Button != mbLeft || !StrGrid) return;
    // Screen coordinates, because DragStep moves the dialog and the label with it; coordinates
    // relative to the label would shift under the drag.
    DragPoint = TPoint{QCursor::pos().x(), QCursor::pos().y()};
    // The move handler exists just while the button is down, so passing over the label does
    // nothing.
    PosiLabel->OnMouseMove = [this](TObject*, TShiftState, int, int) { PosiLabelMouseMove(); };
}

void TDetailCapDlg::SizeLabelMouseDown(TMouseButton Button) {
    if (Button != mbLeft || !StrGrid) return;
    DragPoint = TPoint{QCursor::pos().x(), QCursor::pos().y()};
    SizeLabel->OnMouseMove = [this](TObject*, TShiftState, int, int) { SizeLabelMouseMove(); };
}

void TDetailCapDlg::PosiLabelMouseMove() { DragStep(false); }
void TDetailCapDlg::SizeLabelMouseMove() { DragStep(true); }

// Moves the dialog along with the pointer, keeping the label under it, and applies the same
// distance to the grid. From (500, 300) to (507, 296) the dialog goes 7 right and 4 up, and the
// grid's Left grows by 7 and its Top drops by 4, or its Width and Height do so when size is set.
void TDetailCapDlg::DragStep(bool size) {
    if (!StrGrid) return;
    const QPoint now = QCursor::pos();
    const int dx = now.x() - DragPoint.X, dy = now.y() - DragPoint.Y;
    move(x() + dx, y() + dy);
    // Each step counts from the previous one, so the distances add up to the whole drag.
    DragPoint = TPoint{now.x(), now.y()};
    if (size) {
        if (dy) StrGrid->SetHeight(StrGrid->Height() + dy);
        if (dx) StrGrid->SetWidth(StrGrid->Width() + dx);
    } else {
        if (dy) StrGrid->SetTop(StrGrid->Top() + dy);
        if (dx) StrGrid->SetLeft(StrGrid->Left() + dx);
    }
    ShowPosSiz();
}

void TDetailCapDlg::PosiLabelMouseUp() {
    PosiLabel->OnMouseMove = nullptr;
    if (!StrGrid) return;
    // A grid 200 wide at Left -198 ends at 2, within LostEdge, and returns to 0; one ending at 4
    // stays where it is.
    if (StrGrid->Left() + StrGrid->Width() <= LostEdge) StrGrid->SetLeft(0);
    if (StrGrid->Top() + StrGrid->Height() <= LostEdge) StrGrid->SetTop(0);
    ShowPosSiz();
}

void TDetailCapDlg::SizeLabelMouseUp() {
    SizeLabel->OnMouseMove = nullptr;
    if (!StrGrid) return;
    // One more than LostEdge, so that the result no longer counts as lost: a width of 2, or one
    // dragged below zero, becomes 4.
    if (StrGrid->Width() <= LostEdge) StrGrid->SetWidth(LostEdge + 1);
    if (StrGrid->Height() <= LostEdge) StrGrid->SetHeight(LostEdge + 1);
    ShowPosSiz();
}
