// TEditGradDlg: the gradient and wall window.
#include "charts/EditGradDlg.h"

#include <QScrollBar>

#include "charts/ChartAppearance.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"

// Edits a chart's gradient in place and reports each change, so the chart can follow while the
// window is open. Exec is the way through: SetGradient copies the gradient and fills the controls,
// Changed writes each control back into the chart's objects, and Finish puts the copy back unless
// OK was pressed. showing_ keeps the filling from being taken for user input. The static position
// is shared by all runs and outlives each window.
int TEditGradDlg::savedLeft_ = 0;
int TEditGradDlg::savedTop_ = -321;  // no place saved yet

namespace {

// The direction group's items against the chart's directions (0 top to bottom, 1 bottom to top, 2 left
// to right, 3 right to left).
constexpr int kItemOfDirection[4] = {1, 0, 3, 2};
// The inverse of the table above: item 2 gives direction 3, and direction 3 gives item 2 again. A
// change to one table needs the matching change in the other.
constexpr int kDirectionOfItem[4] = {1, 0, 3, 2};

}  // namespace

TEditGradDlg::TEditGradDlg(QWidget* owner) : TForm(owner) {
    SetCaption("グラデーション設定");
    SetClientWidth(300);
    SetClientHeight(300);
    auto label = [this](const char* text, int y) {
        TLabel* l = new TLabel(this);
        l->SetCaption(text);
        l->move(8, y + 3);
        return l;
    };
    auto box = [this](int y) {
        TColorBox* b = new TColorBox(this);
        b->setGeometry(80, y, 200, 24);
        b->AddColor(clNone, TColorBox::NoColorName);
        b->OnChange = [this, b](TObject*) { Changed(b); };
        return b;
    };
    label("開始色", 8);
    StartBox = box(8);
    label("中間色", 38);
    MidBox = box(38);
    label("終了色", 68);
    EndBox = box(68);
    DirectionRg = new TRadioGroup(this);
    DirectionRg->setGeometry(8, 100, 284, 70);
    DirectionRg->SetCaption("方向");
    DirectionRg->SetItems({"上から下", "下から上", "左から右", "右から左"}, 2);
    DirectionRg->OnClick = [this](TObject*) { Changed(DirectionRg); };
    VisibleCb = new TCheckBox(this);
    VisibleCb->setGeometry(8, 176, 200, 20);
    VisibleCb->SetCaption("グラデーション有効");
    QObject::connect(VisibleCb, &QCheckBox::clicked, [this] { Changed(VisibleCb); });
    TransparencyLabel = label("透明度", 204);
    TransparencyBar = new QScrollBar(Qt::Horizontal, this);
    TransparencyBar->setGeometry(80, 206, 200, 18);
    TransparencyBar->setRange(0, 100);
    // valueChanged also fires when the code sets the value, unlike the check boxes' clicked
    // signal, so SetGradient relies on showing_ here.
    QObject::connect(TransparencyBar, &QScrollBar::valueChanged, [this] { Changed(TransparencyBar); });
    WallVisibleCb = new TCheckBox(this);
    WallVisibleCb->setGeometry(8, 232, 200, 20);
    WallVisibleCb->SetCaption("表示");
    QObject::connect(WallVisibleCb, &QCheckBox::clicked, [this] { Changed(WallVisibleCb); });
    OKBtn = new TButton(this);
    OKBtn->setGeometry(110, 264, 84, 26);
    OKBtn->SetCaption("OK");
    OKBtn->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    CancelBtn = new TButton(this);
    CancelBtn->setGeometry(204, 264, 84, 26);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    if (savedTop_ != -321) move(savedLeft_, savedTop_);
}

// Finds the plain colour that belongs to the edited gradient: the wall's, the legend's or, for
// anything else, the chart's own. It needs the pointers set by SetGradient, and the gradient must
// be part of that chart.
TColor& TEditGradDlg::OwnerColor() {
    if (wall_) return wall_->Color;
    if (gradient_ == &chart_->Legend.Gradient) return chart_->Legend.Color;
    return chart_->Color;
}

// Call this once per window: without a wall, each call would move the buttons up and shrink the
// window again. The gradient is edited through the pointer, so it must outlive the window.
void TEditGradDlg::SetGradient(TChart* chart, TChartGradient* gradient) {
    chart_ = chart;
    gradient_ = gradient;
    saved_ = *gradient;
    wall_ = ChartAppearance::WallOf(*chart, gradient);
    showing_ = true;
    if (wall_) {
        SetCaption("壁の設定");
        WallVisibleCb->SetChecked(wall_->Visible);
        // A fully transparent wall is held as a flag, not as a number, and is shown as 100 on the
        // bar.
        TransparencyBar->setValue(wall_->Transparent ? 100 : wall_->Transparency);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(TransparencyBar), static_cast<QWidget*>(TransparencyLabel),
                           static_cast<QWidget*>(WallVisibleCb)})
            w->hide();
        // Closes the gap left by the hidden wall controls: the buttons go from 264 to 204 and the
        // height from 300 to 240.
        const int cut = 60;
        OKBtn->move(OKBtn->x(), OKBtn->y() - cut);
        CancelBtn->move(CancelBtn->x(), CancelBtn->y() - cut);
        SetClientHeight(height() - cut);
    }
    StartBox->SetSelected(gradient->StartColor);
    MidBox->SetSelected(gradient->MidColor);
    EndBox->SetSelected(gradient->EndColor);
    // A direction outside 0 to 3 selects no item, which also keeps the table index in range.
    DirectionRg->SetItemIndex(gradient->Direction >= 0 && gradient->Direction < 4 ? kItemOfDirection[gradient->Direction] : -1);
    VisibleCb->SetChecked(gradient->Visible);
    showing_ = false;
}

void TEditGradDlg::Changed(QObject* sender) {
    if (showing_ || !gradient_) return;
    TChartGradient& g = *gradient_;
    if (sender == StartBox) {
        g.StartColor = StartBox->Selected();
        // The owner's plain colour follows the start colour; the middle and end colours have no
        // such counterpart.
        OwnerColor() = g.StartColor;
    } else if (sender == MidBox) {
        g.MidColor = MidBox->Selected();
    } else if (sender == EndBox) {
        g.EndColor = EndBox->Selected();
    } else if (sender == DirectionRg) {
        const int item = DirectionRg->ItemIndex();
        if (item >= 0 && item < 4) g.Direction = kDirectionOfItem[item];
    } else if (sender == VisibleCb) {
        g.Visible = VisibleCb->Checked();
    } else if (sender == WallVisibleCb && wall_) {
        wall_->Visible = WallVisibleCb->Checked();
    } else if (sender == TransparencyBar && wall_) {
        const int t = TransparencyBar->value();
        // The bar's 100 becomes the flag with a transparency of 0, while 40 clears the flag and
        // stores 40. SetGradient reads both forms back to the same bar position.
        wall_->Transparent = t == 100;
        wall_->Transparency = t == 100 ? 0 : t;
    }
    if (OnGradChange) OnGradChange(gradient_);
}

void TEditGradDlg::Finish(bool ok) {
    if (!ok && gradient_) {
        // The wall's visibility and transparency keep what was set.
        *gradient_ = saved_;
        OwnerColor() = saved_.StartColor;
        // The closure is called once more so that its receiver learns of the restored values.
        if (OnGradChange) OnGradChange(gradient_);
    }
    // The place is kept after OK and cancel alike, and must be read while the window still exists.
    savedLeft_ = x();
    savedTop_ = y();
}

// The window lives only for this call, and Finish must follow ShowModal whatever the result, since
// the edits are already in the chart by then. Without a chart or gradient nothing is shown and the
// answer is false, the same as for a cancel.
bool TEditGradDlg::Exec(QWidget* owner, TChart* chart, TChartGradient* gradient, TGradChange change) {
    if (!chart || !gradient) return false;
    TEditGradDlg dlg(owner);
    dlg.OnGradChange = std::move(change);
    dlg.SetGradient(chart, gradient);
    const bool ok = dlg.ShowModal() == mrOk;
    dlg.Finish(ok);
    return ok;
}
