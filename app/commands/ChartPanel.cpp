// The chart tab's panel mirroring the chart settings window (see ChartPanel.h).
#include "app/commands/ChartPanel.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "charts/ChartEditDlg.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"

namespace {
// A check box of the window set to on as a click would: its own handler runs when the state changes.
void ClickTo(TCheckBox* box, bool on) {
    // Clicking only on a difference matters because click() toggles: an unconditional click would
    // turn an already matching box the wrong way. Qt ignores click() on a disabled box, so such a
    // box keeps its state.
    if (box->Checked() != on) box->click();
}

// The index is set last because it refers to the entries just added.
void CopyItems(TComboBox* to, const TComboBox* from) {
    to->Clear();
    for (int i = 0; i < from->ItemCount(); ++i) to->AddItem(from->Items(i));
    to->SetItemIndex(from->ItemIndex());
}
}  // namespace

TChartPanel::TChartPanel(QWidget* parent) : TPanel(parent) {
    Name = "Panel3";
    // The controls stand on a sheet that scrolls up and down when the panel is shorter than they are (a
    // low window), so that none of them is out of reach.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    QWidget* sheet = new QWidget;
    sheet->setAutoFillBackground(false);
    SetWidth(kSheetWidth);
    // The helpers below share y by reference and move it down after each control, so the order of
    // the calls is the order on the sheet. The first label stands at 4 and leaves y at 22; the box
    // under it takes 22 and leaves y at 50.
    int y = 4;
    auto label = [sheet, &y](const char* text) {
        auto* l = new TLabel(sheet);
        l->SetCaption(text);
        l->SetBounds(4, y, 124, 16);
        y += 18;
        return l;
    };
    auto box = [sheet, &y]() {
        auto* b = new TComboBox(sheet);
        b->SetBounds(4, y, 124, 22);
        y += 28;
        return b;
    };
    auto check = [sheet, &y](const char* text) {
        auto* c = new TCheckBox(sheet);
        c->SetCaption(text);
        c->SetBounds(4, y, 124, 20);
        y += 22;
        return c;
    };
    label("種類");
    KindBox = box();
    for (const char* kind : {"棒（縦）", "棒（横）", "折れ線", "円", "面", "積重ね 100%", "横並び 100%", "パレート図", "散布図"})
        KindBox->AddItem(kind);
    auto bar = [sheet, &y]() {
        auto* b = new QScrollBar(Qt::Horizontal, sheet);
        b->setGeometry(4, y, 124, 18);
        b->setRange(270, 360);
        // Range and start value are set before the signals are connected further down, so building
        // the panel does not run the bar handlers.
        b->setValue(340);
        y += 22;
        return b;
    };
    label("横回転");
    ScrollBar3 = bar();
    label("縦回転");
    ScrollBar4 = bar();
    label("視点");
    ViewBox = box();
    label("集計");
    SumBox = box();
    label("集計２");
    Sum2Box = box();
    Sum2Box->SetEnabled(false);
    CheckBox1 = check("3D");
    CheckBox1->SetChecked(true);
    CheckBox2 = check("転置");
    CheckBox3 = check("複数");
    OrthogonalCb = check("直交");
    OrthogonalCb->SetChecked(true);
    CheckBox4 = check("ドリルダウン");
    GraphLabel = label("並びと重ね");
    GraphBox = box();
    for (const char* item : {"縦並び", "横並び", "積重ね", "積重ね 100%"}) GraphBox->AddItem(item);
    Button1 = new TButton(sheet);
    Button1->SetCaption("設定");
    Button1->SetBounds(4, y + 4, 124, 26);
    // The button ends at y + 30, which leaves a margin of 4 below it. The scroll area does not
    // resize its widget by default, so this height stays fixed and resizeEvent can compare the
    // panel with it.
    sheet->resize(kSheetWidth, y + 34);
    // The sheet was created without a parent; from here the scroll area owns it.
    scroll_->setWidget(sheet);

    // The four boxes share one handler, which tells them apart by the sender.
    for (TComboBox* b : {KindBox, ViewBox, SumBox, Sum2Box}) b->OnChange = [this](TObject* s) { ViewBoxChange(s); };
    // Qt sends clicked for a user's click and for click(), but not for setChecked(), unlike the
    // bars' valueChanged below, which also follows a value set in code.
    QObject::connect(CheckBox1, &QCheckBox::clicked, [this] { CheckBox1Click(); });
    QObject::connect(OrthogonalCb, &QCheckBox::clicked, [this] { OrthogonalCbClick(); });
    QObject::connect(CheckBox4, &QCheckBox::clicked, [this] { CheckBox4Click(CheckBox4); });
    QObject::connect(CheckBox2, &QCheckBox::clicked, [this] { CheckBox2Click(CheckBox2); });
    QObject::connect(CheckBox3, &QCheckBox::clicked, [this] { CheckBox2Click(CheckBox3); });
    GraphBox->OnChange = [this](TObject*) { GraphBoxClick(); };
    QObject::connect(ScrollBar3, &QScrollBar::valueChanged, [this] { ScrollBar3Change(); });
    QObject::connect(ScrollBar4, &QScrollBar::valueChanged, [this] { ScrollBar4Change(); });
}

void TChartPanel::resizeEvent(QResizeEvent* e) {
    TPanel::resizeEvent(e);
    // Room for the scroll bar beside the controls while the panel is shorter than they are.
    const int needed = kSheetWidth + (scroll_->widget() && height() < scroll_->widget()->height()
                                          ? scroll_->verticalScrollBar()->sizeHint().width()
                                          : 0);
    // Setting the width brings another resize event. The needed width depends on the height alone,
    // so the second pass finds it already right and stops. With a scroll bar 17 wide, a low panel
    // becomes 132 + 17 = 149.
    if (width() != needed) SetWidth(needed);
}

// Finds the window's box that matches the sender, gives it the panel's index and runs its change
// handler. SelectText calls this too, after choosing an entry in code.
void TChartPanel::ViewBoxChange(TObject* Sender) {
    TChartEditDlg* dlg = Dialog ? Dialog() : nullptr;
    // While CopyFrom fills the panel, a change is the window's own state coming in and must not be
    // sent back.
    if (ChartUpdating || !dlg) return;
    TComboBox* panel = nullptr;
    TComboBox* target = nullptr;
    if (Sender == static_cast<TObject*>(ViewBox)) panel = ViewBox, target = dlg->ViewBox;
    else if (Sender == static_cast<TObject*>(SumBox)) panel = SumBox, target = dlg->SumBox;
    else if (Sender == static_cast<TObject*>(Sum2Box)) panel = Sum2Box, target = dlg->Sum2Box;
    else if (Sender == static_cast<TObject*>(KindBox)) panel = KindBox, target = dlg->KindBox;
    // A sender that is none of the four boxes changes nothing.
    if (!target) return;
    target->SetItemIndex(panel->ItemIndex());
    // The handler is called after the index is set, so it reads the new choice. The callbacks
    // below come last and read the panel's box as it stands once the window has reacted.
    if (target->OnChange) target->OnChange(target);
    if (panel == SumBox && SumChosen) SumChosen(SumBox->Text());
    if (panel == KindBox && KindChosen) KindChosen(KindBox->ItemIndex());
}

void TChartPanel::CheckBox1Click() {
    TChartEditDlg* dlg = Dialog ? Dialog() : nullptr;
    if (!ChartUpdating && dlg) ClickTo(dlg->CheckBox6, CheckBox1->Checked());
}

void TChartPanel::OrthogonalCbClick() {
    TChartEditDlg* dlg = Dialog ? Dialog() : nullptr;
    if (!ChartUpdating && dlg) ClickTo(dlg->OrthogonalCb, OrthogonalCb->Checked());
}

void TChartPanel::CheckBox4Click(TObject* Sender) {
    TChartEditDlg* dlg = Dialog ? Dialog() : nullptr;
    if (!ChartUpdating && dlg && Sender == static_cast<TObject*>(CheckBox4)) ClickTo(dlg->CheckBox34, CheckBox4->Checked());
}

void TChartPanel::CheckBox2Click(TObject* Sender) {
    TChartEditDlg* dlg = Dialog ? Dialog() : nullptr;
    if (ChartUpdating || !dlg) return;
    // Any sender other than CheckBox3 counts as CheckBox2, so a new check box connected here would
    // need a case of its own.
    if (Sender == static_cast<TObject*>(CheckBox3)) ClickTo(dlg->CheckBox33, CheckBox3->Checked());
    else ClickTo(dlg->CheckBox7, CheckBox2->Checked());
}

void TChartPanel::GraphBoxClick() {
    TChartEditDlg* dlg = Dialog ? Dialog() : nullptr;
    if (ChartUpdating || !dlg) return;
    // The index goes across unchanged, so GraphBox's entries must stay in the same order as the
    // window's GraphRg.
    dlg->GraphRg->SetItemIndex(GraphBox->ItemIndex());
    if (dlg->GraphRg->OnClick) dlg->GraphRg->OnClick(dlg->GraphRg);
}

void TChartPanel::ScrollBar3Change() {
    TChartEditDlg* dlg = Dialog ? Dialog() : nullptr;
    if (ChartUpdating || !dlg) return;
    dlg->ScrollBar3->setValue(ScrollBar3->value());
    // This must follow setValue: the box is read back from the window after the window's bar has
    // moved.
    OrthogonalCb->SetChecked(dlg->OrthogonalCb->Checked());
}

void TChartPanel::ScrollBar4Change() {
    TChartEditDlg* dlg = Dialog ? Dialog() : nullptr;
    if (ChartUpdating || !dlg) return;
    dlg->ScrollBar4->setValue(ScrollBar4->value());
    OrthogonalCb->SetChecked(dlg->OrthogonalCb->Checked());
}

// Overwrites the panel's state with the window's and leaves the window alone. A null dlg leaves
// the panel as it was.
void TChartPanel::CopyFrom(TChartEditDlg* dlg) {
    if (!dlg) return;
    // Raised before the first control is touched, because setValue on a bar sends valueChanged at
    // once, and its handler would otherwise write to the window from a half-filled panel.
    ChartUpdating = true;
    try {
        CopyItems(ViewBox, dlg->ViewBox);
        CopyItems(SumBox, dlg->SumBox);
        Sum2Box->SetEnabled(dlg->Sum2Box->isEnabled());
        CopyItems(Sum2Box, dlg->Sum2Box);
        CopyItems(KindBox, dlg->KindBox);
        for (auto [panel, from] : {std::pair{ScrollBar3, dlg->ScrollBar3}, std::pair{ScrollBar4, dlg->ScrollBar4}}) {
            panel->setEnabled(from->isEnabled());
            // The panel's bar holds the value within its own range of 270 to 360, so a window
            // value of 400 would show as 360.
            panel->setValue(from->value());
        }
        GraphBox->SetVisible(dlg->ArrangementOffered());
        GraphLabel->setVisible(dlg->ArrangementOffered());
        // The index is copied even while the box is hidden, so it is right when the box is shown
        // again.
        GraphBox->SetItemIndex(dlg->GraphRg->ItemIndex());
        CheckBox1->SetChecked(dlg->CheckBox6->Checked());
        CheckBox2->SetChecked(dlg->CheckBox7->Checked());
        CheckBox2->SetEnabled(dlg->CheckBox7->isEnabled());
        CheckBox3->SetChecked(dlg->CheckBox33->Checked());
        CheckBox3->SetEnabled(dlg->CheckBox33->isEnabled());
        CheckBox4->SetChecked(dlg->CheckBox34->Checked());
        CheckBox4->SetEnabled(dlg->CheckBox34->isEnabled());
        OrthogonalCb->SetChecked(dlg->OrthogonalCb->Checked());
    } catch (...) {
        // Without this reset an exception would leave the flag up, and the panel's handlers would
        // ignore the user from then on. The exception still reaches the caller.
        ChartUpdating = false;
        throw;
    }
    ChartUpdating = false;
}

// Takes the first entry with exactly this text; when there is none, neither the panel nor the
// window changes. The box must be one of the four that ViewBoxChange knows, or the choice stays on
// the panel. The same holds while ChartUpdating is set.
void TChartPanel::SelectText(TComboBox* box, const AnsiString& text) {
    for (int i = 0; i < box->ItemCount(); ++i)
        if (box->Items(i) == text) {
            box->SetItemIndex(i);
            ViewBoxChange(box);
            return;
        }
}
