// TChartEditDlg's appearance pages 全般, 種類別, 軸, ラベル, 凡例, 見出 (its 適用) and 配置: the controls
// with their ranges and defaults, kept in step with TChartLooks, and their handlers, which put a change on
// every chart of the dialog through ChartLooksApply.
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "charts/ChartEditDlg.h"
#include "charts/ChartLooksApply.h"
#include "charts/QvChart.h"
#include "rtl/CFormat.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/UpDown.h"
#include "vcl/QtText.h"

namespace {

using L = TChartLooks;

TLabel* TextAt(QWidget* parent, const AnsiString& text, int x, int y) {
    TLabel* l = new TLabel(parent);
    l->SetCaption(text);
    l->move(x, y);
    return l;
}

TCheckBox* Box(QWidget* parent, const AnsiString& text, int x, int y, int w = 150) {
    TCheckBox* c = new TCheckBox(parent);
    c->setGeometry(x, y, w, 20);
    c->SetCaption(text);
    return c;
}

TUpDown* Spin(QWidget* parent, const AnsiString& text, int x, int y, int least, int greatest, int labelWidth = 90) {
    // An empty text makes no label; the arrows of the placement page use this.
    if (!text.IsEmpty()) TextAt(parent, text, x, y + 3);
    TUpDown* u = new TUpDown(parent);
    u->setGeometry(x + labelWidth, y, 70, 22);
    u->SetRange(least, greatest);
    return u;
}

QScrollBar* Bar(QWidget* parent, const AnsiString& text, int x, int y, int least, int greatest, int w = 120) {
    // In a pair of bars under one caption, the upper bar gets an empty text and the lower one
    // carries the label.
    if (!text.IsEmpty()) TextAt(parent, text, x, y + 2);
    QScrollBar* b = new QScrollBar(Qt::Horizontal, parent);
    b->setGeometry(x + 60, y, w, 18);
    b->setRange(least, greatest);
    return b;
}

TEdit* Line(QWidget* parent, const AnsiString& text, int x, int y, int labelWidth = 80) {
    TextAt(parent, text, x, y + 3);
    TEdit* e = new TEdit(parent);
    e->setGeometry(x + labelWidth, y, 80, 22);
    return e;
}

// Moves a widget by (dx, dy) in its parent.
void Shift(QWidget* w, int dx, int dy) { w->move(w->x() + dx, w->y() + dy); }

// Follows the pointer over the 配置 labels for the dialog.
class TPlaceFilter : public QObject {
public:
    TPlaceFilter(QObject* parent, std::function<void(QObject*, int, const QPoint&)> f) : QObject(parent), f_(std::move(f)) {}
    // Turns mouse events into calls of f_ and swallows them, so the label itself does not see
    // them. A press with another button passes through untouched. Moves and releases are reported
    // whatever came before, so the receiver has to remember whether a drag is under way.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
            e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (e->type() == QEvent::MouseButtonPress && m->button() != Qt::LeftButton) return false;
            // The codes PlaceMouse expects: 0 for press, 1 for move, 2 for release.
            const int type = e->type() == QEvent::MouseButtonPress ? 0 : e->type() == QEvent::MouseMove ? 1 : 2;
            // Screen coordinates are needed because PlaceMouse moves the dialog during the drag,
            // which would shift positions measured inside the label.
            f_(watched, type, m->globalPosition().toPoint());
            return true;
        }
        return false;
    }

private:
    std::function<void(QObject*, int, const QPoint&)> f_;
};

}  // namespace

// Ties a control to one field of TChartLooks. The pair goes into a list that ReadControls and
// ShowLooks walk in opposite directions, and the group tells ApplyLook which settings to put on
// the chart. A control added here therefore needs no further line in those two methods. The
// clicked signal comes from the user, not from setChecked.
void TChartEditDlg::Bind(TCheckBox* c, bool TChartLooks::*field, LookGroup group) {
    boolControls_.emplace_back(c, field);
    groups_.emplace_back(c, group);
    QObject::connect(c, &QCheckBox::clicked, [this, c] { CheckBox1Click(c); });
}

// One overload serves four kinds of control and finds the kind at run time, in the same order of
// casts as ReadControls and ShowLooks. A widget of another kind would be listed but neither
// connected, read nor shown, so a new kind needs a branch in all three places.
void TChartEditDlg::Bind(QWidget* c, int TChartLooks::*field, LookGroup group) {
    intControls_.emplace_back(c, field);
    groups_.emplace_back(c, group);
    if (auto* b = dynamic_cast<QScrollBar*>(c)) {
        QObject::connect(b, &QScrollBar::valueChanged, [this, b] { ScrollBar2Change(b); });
    } else if (auto* u = dynamic_cast<TUpDown*>(c)) {
        // Compares with the members themselves, so the PosCtrl fields must be assigned before Bind
        // is called. The result only picks the handler; both handlers end in ApplyLooks.
        const bool pos = u == PosCtrl1 || u == PosCtrl2 || u == PosCtrl10 || u == PosCtrl11 || u == PosCtrl12;
        QObject::connect(u, &QSpinBox::valueChanged, [this, u, pos] {
            if (pos) PosCtrlChange(u);
            else UpDown1Click(u);
        });
    } else if (auto* r = dynamic_cast<TRadioGroup*>(c)) {
        r->OnClick = [this, r](TObject*) { RadioGroup2Click(r); };
    } else if (auto* box = dynamic_cast<TComboBox*>(c)) {
        box->OnChange = [this, box](TObject*) { RadioGroup2Click(box); };
    }
}

void TChartEditDlg::Bind(TEdit* c, AnsiString TChartLooks::*field, LookGroup group) {
    textControls_.emplace_back(c, field);
    groups_.emplace_back(c, group);
    c->OnChange = [this, c](TObject*) { Edit1Change(c); };
}

// A sender that was never registered yields lgNone, for which ApplyLook changes no setting and
// just redraws the chart.
TChartEditDlg::LookGroup TChartEditDlg::GroupOf(QObject* sender) const {
    for (auto& g : groups_)
        if (g.first == sender) return g.second;
    return lgNone;
}

// Works in a fixed order: create the controls and set their ranges, then bind them, then show
// Looks. Binding late keeps the value changes made while building from reaching the handlers,
// which would read half-built pages into Looks.
void TChartEditDlg::BuildLookPages() {
    // 全般.
    QWidget* g = GeneralSheet;
    ScrollBar2 = Bar(g, "奥行", 8, 8, 1, 100);
    ScrollBar3 = Bar(g, "", 8, 32, 270, 360);
    ScrollBar4 = Bar(g, "回転", 8, 56, 270, 360);
    TextAt(g, "全体", 8, 82);
    ScrollBar5 = Bar(g, "倍率", 8, 100, 1, 200);
    ScrollBar10 = Bar(g, "", 8, 124, -200, 200);
    ScrollBar11 = Bar(g, "位置", 8, 148, -200, 200);
    TextAt(g, "文字", 8, 174);
    ScrollBar12 = Bar(g, "倍率", 8, 192, 10, 200);
    TextAt(g, "余白", 216, 8);
    ScrollBar13 = Bar(g, "上", 216, 28, 0, 100, 100);
    ScrollBar14 = Bar(g, "右", 216, 52, 0, 100, 100);
    ScrollBar15 = Bar(g, "下", 216, 76, 0, 100, 100);
    ScrollBar16 = Bar(g, "左", 216, 100, 0, 100, 100);
    TextAt(g, "グラフ", 216, 134);
    PosCtrl2 = Spin(g, "線幅", 216, 152, 1, 50, 60);
    TextAt(g, "輪郭", 216, 184);
    PosCtrl1 = Spin(g, "線幅", 216, 202, 0, 10, 60);

    // 種類別: the existing bar and point controls move onto its panels.
    ListBox7 = new TListBox(KindSheet);
    ListBox7->setGeometry(8, 8, 80, 90);
    for (const char* k : {"棒", "円", "折れ線", "散布図"}) ListBox7->AddItem(k);
    // Selected before the signal is connected, because ListBox7Click needs the four panels and
    // they do not exist yet; it is called by hand once they are filled.
    ListBox7->SetItemIndex(0);
    QObject::connect(ListBox7, &QListWidget::currentRowChanged, [this] { ListBox7Click(); });
    // The panels all lie on the same rectangle, and ListBox7Click leaves one of them visible.
    auto panel = [this] {
        QWidget* p = new QWidget(KindSheet);
        p->setGeometry(96, 0, 340, 290);
        return p;
    };
    BarPanel = panel();
    PiePanel = panel();
    LinePanel = panel();
    ScatterPanel = panel();
    CheckBox2 = Box(BarPanel, "影を付ける", 0, 8);
    CheckBox3 = Box(BarPanel, "余白をあける", 160, 8);
    // Controls that already exist are only given a new parent and place; their connections survive
    // the move.
    GraphRg->setParent(BarPanel);
    GraphRg->setGeometry(0, 36, 130, 120);
    BarStyleRg->setParent(BarPanel);
    BarStyleRg->setGeometry(136, 36, 200, 150);
    UpDown6 = Spin(PiePanel, "最大区分の分割", 0, 8, 0, 999, 110);
    UpDown7 = Spin(PiePanel, "回転", 0, 36, -360, 360, 110);
    UpDown8 = Spin(PiePanel, "横径", 0, 64, 0, 555, 110);
    CheckBox8 = Box(PiePanel, "自動", 190, 64, 60);
    UpDown9 = Spin(PiePanel, "縦径", 0, 92, 0, 555, 110);
    CheckBox9 = Box(PiePanel, "自動", 190, 92, 60);
    UpDown10 = Spin(PiePanel, "データの最大数", 0, 120, 2, 100, 110);
    UpDown5 = Spin(LinePanel, "点の大きさ", 0, 8, 1, 100);
    TextAt(LinePanel, "点の種類", 0, 40);
    PointStyleBox->setParent(LinePanel);
    PointStyleBox->setGeometry(90, 36, 140, 24);
    UpDown3 = Spin(ScatterPanel, "点の大きさ", 0, 8, 1, 100);
    TextAt(ScatterPanel, "点の種類", 0, 40);
    ScatterPointBox->setParent(ScatterPanel);
    ScatterPointBox->setGeometry(90, 36, 140, 24);
    AverageCb->setParent(ScatterPanel);
    AverageCb->setGeometry(0, 70, 200, 20);
    RegressionCb->setParent(ScatterPanel);
    RegressionCb->setGeometry(0, 94, 200, 20);
    CheckBox12 = Box(ScatterPanel, "データラベルを表示", 0, 118, 200);
    // Hides the three panels that do not match the first row.
    ListBox7Click();

    // 軸.
    QWidget* a = AxisSheet;
    TextAt(a, "下軸", 8, 4);
    CheckBox1 = Box(a, "視点項目の内容を表示", 8, 22, 200);
    UpDown1 = Spin(a, "文字の回転角度", 8, 46, 0, 360, 100);
    Edit15 = Line(a, "目盛の増分", 8, 72, 100);
    UpDown12 = Spin(a, "右端間隙", 8, 98, 0, 200, 100);
    Edit24b = Line(a, "最大値", 8, 124, 100);
    Edit25b = Line(a, "最小値", 8, 150, 100);
    CheckBox14 = Box(a, "最小値を 0 にする", 8, 176);
    TextAt(a, "左軸", 220, 4);
    Edit16 = Line(a, "目盛の増分", 220, 22, 72);
    UpDown11 = Spin(a, "上端間隙", 220, 48, 0, 200, 72);
    Edit24 = Line(a, "最大値", 220, 74, 72);
    Edit25 = Line(a, "最小値", 220, 100, 72);
    CheckBox13 = Box(a, "最小値を 0 にする", 220, 126);
    TextAt(a, "右軸", 220, 150);
    Edit16r = Line(a, "目盛の増分", 220, 168, 72);
    UpDown11r = Spin(a, "上端間隙", 220, 194, 0, 200, 72);
    Edit24r = Line(a, "最大値", 220, 220, 72);
    Edit25r = Line(a, "最小値", 220, 246, 72);
    CheckBox13r = Box(a, "最小値を 0 にする", 220, 272);

    // ラベル.
    QWidget* lab = LabelSheet;
    UpDown2 = Spin(lab, "長さ", 8, 56, -100, 100, 60);
    CheckBox15 = Box(lab, "引出線を表示", 8, 84);
    CheckBox16 = Box(lab, "枠を表示", 8, 108);
    CheckBox17 = Box(lab, "背景を透明化", 8, 132);
    TextAt(lab, "内容", 220, 8);
    CheckBox20 = Box(lab, "視点カラムの内容", 220, 28);
    CheckBox21 = Box(lab, "集計値", 220, 52);
    CheckBox22 = Box(lab, "比率", 220, 76);
    CheckBox23 = Box(lab, "合計", 220, 100);
    RadioGroup3 = new TRadioGroup(lab);
    RadioGroup3->setGeometry(220, 130, 200, 150);
    RadioGroup3->SetCaption("内容");
    RadioGroup3->SetItems({"値", "割合", "ラベル", "ラベルと割合", "ラベルと値", "凡例", "割合と合計"}, 1);
    RadioGroup3->SetItemIndex(0);

    // 凡例.
    QWidget* leg = LegendSheet;
    CheckBox5 = Box(leg, "複数集計時に表示", 8, 8, 200);
    RadioGroup4 = new TRadioGroup(leg);
    RadioGroup4->setGeometry(8, 34, 200, 60);
    RadioGroup4->SetCaption("位置");
    RadioGroup4->SetItems({"左", "上", "右", "下"}, 4);
    PosCtrl10 = Spin(leg, "色の幅", 8, 104, 1, 50, 110);
    PosCtrl11 = Spin(leg, "開始位置", 8, 132, -300, 300, 110);
    PosCtrl12 = Spin(leg, "グラフとの間隔", 8, 160, 0, 300, 110);
    CheckBox30 = Box(leg, "影を付ける", 220, 104);
    CheckBox31 = Box(leg, "枠を表示", 220, 128);
    CheckBox32 = Box(leg, "背景を透明化", 220, 152);

    // 見出: 適用.
    Button1 = new TButton(TitleSheet);
    Button1->setGeometry(340, 170, 80, 26);
    Button1->SetCaption("適用");
    Button1->OnClick = [this](TObject*) { Button1Click(Button1); };

    // 配置: shown only for a chart control on a layout.
    QWidget* pl = PlaceSheet;
    PosiLabel = TextAt(pl, "位置", 8, 12);
    SizeLabel = TextAt(pl, "大きさ", 8, 48);
    // The two labels serve as drag handles: PosiLabel moves the edited control, SizeLabel resizes
    // it.
    for (TLabel* l : {PosiLabel, SizeLabel}) {
        l->setCursor(Qt::SizeAllCursor);
        l->setFrameShape(QFrame::Panel);
    }
    // Bare arrows, as their captions read: up and down move or shrink, left and right move or widen. Their
    // positions mean nothing to the user and are not shown.
    UpDown14 = Spin(pl, "", 80, 8, -999, 999, 0);
    UpDown15 = Spin(pl, "", 160, 8, -999, 999, 0);
    UpDown16 = Spin(pl, "", 80, 44, -999, 999, 0);
    UpDown17 = Spin(pl, "", 160, 44, -999, 999, 0);
    for (TUpDown* u : {UpDown14, UpDown16}) {
        u->SetArrowsOnly(Qt::Vertical);
        // Overrides the size Spin gave. UpDown14, made at (80, 8), ends at (80, 4) with 18 by 30.
        u->setGeometry(u->x(), u->y() - 4, 18, 30);
    }
    for (TUpDown* u : {UpDown15, UpDown17}) {
        u->SetArrowsOnly(Qt::Horizontal);
        // UpDown15, made at (160, 8), ends at (110, 10) with 36 by 18, just right of the vertical
        // pair.
        u->setGeometry(u->x() - 50, u->y() + 2, 36, 18);
    }
    Label48 = TextAt(pl, "", 8, 84);
    Label48->setMinimumWidth(300);
    // The dialog is the filter's parent and deletes it. The cast to TLabel holds because the
    // filter is installed on these two labels alone; do not install it on another kind of widget.
    auto* filter = new TPlaceFilter(this, [this](QObject* w, int type, const QPoint& p) {
        PlaceMouse(static_cast<TLabel*>(w), type, p);
    });
    PosiLabel->installEventFilter(filter);
    SizeLabel->installEventFilter(filter);
    for (TUpDown* u : {UpDown14, UpDown15, UpDown16, UpDown17}) {
        // Position and Tag start equal and are set before connecting, so the first click yields a
        // change of one step.
        u->SetPosition(0);
        u->Tag = 0;
        QObject::connect(u, &QSpinBox::valueChanged, [this, u](int pos) {
            // Tag remembers the last position, which turns the absolute value into a step: going
            // from 5 to 6 gives 1, going back gives -1. It is updated before the test for
            // EditedControl, so clicks made with no control selected do not pile up and make the
            // next one jump.
            const int change = pos - int(u->Tag);
            u->Tag = pos;
            if (!EditedControl || change == 0) return;
            QWidget* c = EditedControl;
            // An upward step raises the position but must lower y, hence the minus. UpDown16
            // subtracts likewise, so its up arrow shrinks the height. Sizes stop at 4: a height of
            // 5 with a change of 3 gives max(4, 2) = 4.
            if (u == UpDown14) Shift(c, 0, -change);
            else if (u == UpDown15) Shift(c, change, 0);
            else if (u == UpDown16) c->resize(c->width(), std::max(4, c->height() - change));
            else c->resize(std::max(4, c->width() + change), c->height());
            ShowPosSiz();
        });
    }

    // The settings each control shows, and what it changes.
    Bind(CheckBox1, &L::BottomAxisVisible, lgAxes);
    Bind(CheckBox2, &L::BarShadow, lgBars);
    Bind(CheckBox3, &L::BarMargins, lgBars);
    Bind(MarksCb, &L::MarksVisible, lgMarks);
    Bind(CheckBox5, &L::LegendShown, lgLegend);
    Bind(CheckBox6, &L::View3D, lg3D);
    Bind(OrthogonalCb, &L::Orthogonal, lgOrtho);
    Bind(CheckBox8, &L::PieAutoX, lgPies);
    Bind(CheckBox9, &L::PieAutoY, lgPies);
    Bind(AverageCb, &L::Average, lgRedraw);
    Bind(RegressionCb, &L::Regression, lgRedraw);
    Bind(CheckBox12, &L::ScatterMarks, lgMarks);
    Bind(CheckBox13, &L::LeftZero, lgNone);
    Bind(CheckBox13r, &L::RightZero, lgNone);
    Bind(CheckBox14, &L::BottomZero, lgNone);
    Bind(CheckBox15, &L::Leaders, lgMarks);
    Bind(CheckBox16, &L::LabelFrame, lgMarks);
    Bind(CheckBox17, &L::LabelTransparent, lgMarks);
    Bind(MultiLineCb, &L::MultiLine, lgRedraw);
    Bind(CheckBox30, &L::LegendShadow, lgLegend);
    Bind(CheckBox31, &L::LegendFrame, lgLegend);
    Bind(CheckBox32, &L::LegendTransparent, lgLegend);
    // These boxes share the four-entry list MarkContents instead of having a bool field each, so
    // they are registered and connected by hand and stay out of boolControls_.
    for (TCheckBox* c : {CheckBox20, CheckBox21, CheckBox22, CheckBox23}) {
        groups_.emplace_back(c, lgContents);
        QObject::connect(c, &QCheckBox::clicked, [this, c] { CheckBox1Click(c); });
    }
    // The tags are the codes stored in MarkContents; ShowLooks compares them with the entries to
    // decide which boxes are ticked.
    CheckBox20->Tag = 1;
    CheckBox21->Tag = 2;
    CheckBox22->Tag = 3;
    CheckBox23->Tag = 4;
    Bind(UpDown1, &L::BottomLabelAngle, lgAxes);
    Bind(UpDown2, &L::LeaderLength, lgMarks);
    Bind(UpDown3, &L::ScatterPointSize, lgPoints);
    Bind(UpDown5, &L::LinePointSize, lgPoints);
    Bind(UpDown6, &L::PieExplode, lgPies);
    Bind(UpDown7, &L::PieRotation, lgPies);
    Bind(UpDown8, &L::PieRadiusX, lgPies);
    Bind(UpDown9, &L::PieRadiusY, lgPies);
    // A change here requests a rebuild instead of going through ApplyLook.
    Bind(UpDown10, &L::PieMax, lgRebuild);
    Bind(UpDown11, &L::LeftTopGap, lgAxes);
    Bind(UpDown11r, &L::RightTopGap, lgAxes);
    Bind(UpDown12, &L::BottomRightGap, lgAxes);
    Bind(ScrollBar2, &L::Depth, lgView);
    Bind(ScrollBar3, &L::Rotation, lgRotation);
    Bind(ScrollBar4, &L::Elevation, lgElevation);
    for (auto [bar, field] : std::initializer_list<std::pair<QScrollBar*, int L::*>>{
             {ScrollBar5, &L::Zoom}, {ScrollBar10, &L::HorizOffset}, {ScrollBar11, &L::VertOffset},
             {ScrollBar12, &L::FontZoom}, {ScrollBar13, &L::MarginTop}, {ScrollBar14, &L::MarginRight},
             {ScrollBar15, &L::MarginBottom}, {ScrollBar16, &L::MarginLeft}})
        Bind(bar, field, lgView);
    Bind(PosCtrl1, &L::OutlineWidth, lgOutlines);
    Bind(PosCtrl2, &L::LineWidth, lgLines);
    Bind(PosCtrl10, &L::LegendColorWidth, lgLegend);
    Bind(PosCtrl11, &L::LegendStart, lgLegend);
    Bind(PosCtrl12, &L::LegendDistance, lgLegend);
    Bind(BarStyleRg, &L::BarStyle, lgBars);
    Bind(RadioGroup3, &L::LabelRadio, lgNone);
    Bind(RadioGroup4, &L::LegendPos, lgLegend);
    Bind(PointStyleBox, &L::LinePointStyle, lgPoints);
    Bind(ScatterPointBox, &L::ScatterPointStyle, lgPoints);
    Bind(Edit15, &L::BottomIncrement, lgAxes);
    Bind(Edit16, &L::LeftIncrement, lgAxes);
    Bind(Edit16r, &L::RightIncrement, lgAxes);
    for (auto [edit, field] : std::initializer_list<std::pair<TEdit*, AnsiString L::*>>{
             {Edit24, &L::LeftMax}, {Edit25, &L::LeftMin}, {Edit24r, &L::RightMax}, {Edit25r, &L::RightMin},
             {Edit24b, &L::BottomMax}, {Edit25b, &L::BottomMin}})
        Bind(edit, field, lgAxes);
    // Has to come before any handler can run: ReadControls copies all bound controls, so controls
    // still at their initial values would overwrite Looks at the first click.
    ShowLooks(Looks);
}

// Copies the whole state of the dialog, not just the control that changed. This works as long as
// the controls already show the current settings; whoever changes Looks directly must also update
// the control, or the next call undoes the change.
void TChartEditDlg::ReadControls(TChartLooks& l) const {
    for (auto& [c, field] : boolControls_) l.*field = c->Checked();
    for (auto& [c, field] : intControls_) {
        // A group or combo box with nothing selected reports -1, which is stored as 0, the first
        // entry.
        if (auto* b = dynamic_cast<QScrollBar*>(c)) l.*field = b->value();
        else if (auto* u = dynamic_cast<TUpDown*>(c)) l.*field = u->Position();
        else if (auto* r = dynamic_cast<TRadioGroup*>(c)) l.*field = std::max(0, r->ItemIndex());
        else if (auto* box = dynamic_cast<TComboBox*>(c)) l.*field = std::max(0, box->ItemIndex());
    }
    for (auto& [c, field] : textControls_) l.*field = c->Text();
    // From here on come controls that have no Bind. ShowLooks writes back the three check boxes,
    // the arrangement and the mark contents, but not the titles, kind or captions, which travel
    // only from control to settings.
    l.Transpose = CheckBox7->Checked();
    l.Plural = CheckBox33->Checked();
    l.DrillDown = CheckBox34->Checked();
    l.Arrangement = std::max(0, GraphRg->ItemIndex());
    l.Title = TitleMemo->Text();
    l.LeftTitle = LeftTitleEdit->Text();
    l.RightTitle = RightTitleEdit->Text();
    l.BottomTitle = BottomTitleEdit->Text();
    l.Kind = std::max(0, KindBox->ItemIndex());
    l.ViewCaption = ViewBox->Text();
    l.SumCaption = SumBox->Text();
    l.Sum2Caption = Sum2Box->Text();
    // Taken from the dialog's list, because the ticks alone do not tell which slot an entry
    // occupies.
    std::copy(MarkContents, MarkContents + 4, l.MarkContents);
}

// The reverse of ReadControls for the bound controls. While Busy is set, ApplyLooks returns at
// once, so filling the controls does not read them back or touch the charts. The former value is
// restored instead of false, so a caller that has set Busy itself stays protected afterwards.
void TChartEditDlg::ShowLooks(const TChartLooks& l) {
    const bool busy = Busy;
    Busy = true;
    for (auto& [c, field] : boolControls_) c->SetChecked(l.*field);
    for (auto& [c, field] : intControls_) {
        // Stops the control's own Qt signals; a callback such as OnChange that still arrives is
        // turned away by Busy.
        QSignalBlocker block(c);
        if (auto* b = dynamic_cast<QScrollBar*>(c)) {
            b->setValue(l.*field);
            // The right and bottom margin bars count from the other end in their tips: a value of
            // 30 reads 70. The setting itself keeps the bar's raw value. The tip is set here
            // because the blocked signal cannot do it.
            const bool reversed = b == ScrollBar14 || b == ScrollBar15;
            b->setToolTip(ToQString(CFormat("%i", reversed ? 100 - b->value() : b->value())));
        } else if (auto* u = dynamic_cast<TUpDown*>(c)) {
            u->SetPosition(l.*field);
        } else if (auto* r = dynamic_cast<TRadioGroup*>(c)) {
            r->SetItemIndex(l.*field);
        } else if (auto* box = dynamic_cast<TComboBox*>(c)) {
            box->SetItemIndex(l.*field);
        }
    }
    for (auto& [c, field] : textControls_) {
        QSignalBlocker block(c);
        c->SetText(l.*field);
    }
    CheckBox7->SetChecked(l.Transpose);
    CheckBox33->SetChecked(l.Plural);
    CheckBox34->SetChecked(l.DrillDown);
    GraphRg->SetItemIndex(l.Arrangement);
    // The list must be copied first, since the ticks below are worked out from it. With entries 1,
    // 3, 0, 0, CheckBox20 and CheckBox22 are ticked; 0 matches no tag.
    std::copy(l.MarkContents, l.MarkContents + 4, MarkContents);
    // The content boxes show the entries of the list.
    for (TCheckBox* c : {CheckBox20, CheckBox21, CheckBox22, CheckBox23}) {
        bool on = false;
        for (int code : MarkContents) on = on || code == int(c->Tag);
        c->SetChecked(on);
    }
    // These six bars can be used only in the 3D view; the font and margin bars stay enabled.
    for (QScrollBar* b : {ScrollBar2, ScrollBar3, ScrollBar4, ScrollBar5, ScrollBar10, ScrollBar11})
        b->setEnabled(l.View3D);
    Busy = busy;
}

// ---- Handlers

void TChartEditDlg::ApplyLooks(QObject* sender, bool clearLabels) {
    (void)clearLabels;  // the series labels of this dialog are drawn from the settings: nothing to free
    // Leaves before ReadControls, so Looks also stays untouched while the controls are being
    // filled or the rebuild is shaping.
    if (Busy || rebuild_->Shaping()) return;
    // Must come before the group is handled, because the ChartLooksApply functions take their
    // values from Looks, not from the controls.
    ReadControls(Looks);
    const LookGroup group = GroupOf(sender);
    // The charts are left alone here and OnChanged is not called on this path.
    if (group == lgRebuild) {
        RequestRebuild();
        return;
    }
    if (group == lgContents) {
        // The cast holds because lgContents is registered for check boxes alone. MarkContentChange
        // redraws the charts and calls OnChanged itself, so going on would notify twice.
        MarkContentChange(static_cast<TCheckBox*>(sender));
        return;
    }
    // Tested before the loop below changes the charts, while CurChart still shows its former mode.
    // If the box is ticked and the chart is already 3D, the bars are left as they are; otherwise
    // they follow the box.
    if (group == lg3D && !(CheckBox6->Checked() && CurChart && CurChart->View3D)) {
        for (QScrollBar* b : {ScrollBar2, ScrollBar3, ScrollBar4, ScrollBar5, ScrollBar10, ScrollBar11})
            b->setEnabled(CheckBox6->Checked());
    }
    if (auto* b = dynamic_cast<QScrollBar*>(sender)) {
        const bool reversed = b == ScrollBar14 || b == ScrollBar15;
        // Keeps the tip in step with the bar while it is dragged, with the same reversal as in
        // ShowLooks.
        b->setToolTip(ToQString(CFormat("%i", reversed ? 100 - b->value() : b->value())));
    }
    // Looks is complete by now, so all charts of the dialog get the same values.
    for (TChart* chart : Charts) ApplyLook(sender, chart);
    // Rotation and elevation may have switched the orthogonal view off: the box shows the chart's.
    if ((group == lgRotation || group == lgElevation) && CurChart) {
        QSignalBlocker block(OrthogonalCb);
        // Box and setting change together: were the box left ticked, the next ReadControls would
        // bring the old value back.
        OrthogonalCb->SetChecked(CurChart->Orthogonal);
        Looks.Orthogonal = CurChart->Orthogonal;
    }
    if (OnChanged) OnChanged(this);
}

// Puts the sender's group of settings on one chart and repaints it. It reads Looks as it stands
// and neither refreshes it nor calls OnChanged; that is the caller's part.
void TChartEditDlg::ApplyLook(QObject* sender, TChart* chart) {
    if (!chart || Busy) return;
    const int kind = std::max(0, KindBox->ItemIndex());
    TChart& c = *chart;
    switch (GroupOf(sender)) {
        case lgView: ChartLooksApply::View(Looks, c); break;
        case lg3D:
            // Decided for each chart: one that is already 3D needs nothing when the box is ticked,
            // while a flat one beside it still gets the view, outlines and lines.
            if (CheckBox6->Checked() && c.View3D) break;
            ChartLooksApply::View(Looks, c);
            ChartLooksApply::Outlines(Looks, c);
            ChartLooksApply::Lines(Looks, c);
            break;
        case lgOrtho: ChartLooksApply::Orthogonal(Looks, kind, c); break;
        case lgRotation: ChartLooksApply::Rotation(Looks, kind, c); break;
        case lgElevation: ChartLooksApply::Elevation(Looks, c); break;
        case lgBars: ChartLooksApply::Bars(Looks, kind, c); break;
        case lgPies: ChartLooksApply::Pies(Looks, c); break;
        case lgPoints: ChartLooksApply::Points(Looks, c); break;
        case lgMarks: ChartLooksApply::Marks(Looks, kind, c); break;
        case lgLegend: ChartLooksApply::Legend(Looks, kind, c); break;
        case lgAxes: {
            // A typed limit or increment applies alone: applying the whole group would run the other
            // end's text again after it.
            const bool bottomValues = kind == 1 || kind == 6 || kind == 8, right = c.RightAxis.Visible;
            // Which limits count depends on the kind. Kind 0 takes the left ones, kinds 1 and 6
            // the bottom ones, kind 8 both left and bottom, kind 9 left and right. The increments
            // follow a looser rule: the left one is applied for any kind, and the right one
            // whenever the right axis is visible.
            if (sender == Edit15) {
                if (bottomValues) ChartLooksApply::SetIncrement(Looks.BottomIncrement, c.BottomAxis);
            } else if (sender == Edit16) {
                ChartLooksApply::SetIncrement(Looks.LeftIncrement, c.LeftAxis);
            } else if (sender == Edit16r) {
                if (right) ChartLooksApply::SetIncrement(Looks.RightIncrement, c.RightAxis);
            } else if (sender == Edit24 || sender == Edit25) {
                // This break leaves the switch, not just the branch, so the ranges are not
                // recalculated, yet the chart is still repainted below.
                if (kind == 1 || kind == 6) break;
                if (sender == Edit24) ChartLooksApply::SetAxisMaximum(Looks.LeftMax, c.LeftAxis);
                else ChartLooksApply::SetAxisMinimum(Looks.LeftMin, c.LeftAxis);
            } else if (sender == Edit24r || sender == Edit25r) {
                if (kind != 9) break;
                if (sender == Edit24r) ChartLooksApply::SetAxisMaximum(Looks.RightMax, c.RightAxis, true);
                else ChartLooksApply::SetAxisMinimum(Looks.RightMin, c.RightAxis, true);
            } else if (sender == Edit24b || sender == Edit25b) {
                if (!bottomValues) break;
                if (sender == Edit24b) ChartLooksApply::SetAxisMaximum(Looks.BottomMax, c.BottomAxis);
                else ChartLooksApply::SetAxisMinimum(Looks.BottomMin, c.BottomAxis);
            }
            // An end given back to automatic (its text emptied) takes the data's range again now.
            if (sender == Edit24 || sender == Edit25 || sender == Edit24r || sender == Edit25r || sender == Edit24b ||
                sender == Edit25b) {
                // Reached by accepted limits only, since a limit that does not suit the kind has
                // already left the switch.
                c.CalcAxisRanges();
            } else if (sender == CheckBox1) {
                c.BottomAxis.Visible = Looks.BottomAxisVisible;
            } else if (sender == UpDown1) {
                c.BottomAxis.LabelsAngle = Looks.BottomLabelAngle;
            } else if (sender == UpDown11) {
                c.LeftAxis.MaximumOffset = Looks.LeftTopGap;
            } else if (sender == UpDown11r) {
                // A hidden right axis keeps its old gap; the new one stays in Looks.
                if (right) c.RightAxis.MaximumOffset = Looks.RightTopGap;
            } else if (sender == UpDown12) {
                c.BottomAxis.MaximumOffset = Looks.BottomRightGap;
            }
            break;
        }
        case lgOutlines: ChartLooksApply::Outlines(Looks, c); break;
        case lgLines: ChartLooksApply::Lines(Looks, c); break;
        case lgTitles: ChartLooksApply::Titles(Looks, c); break;
        case lgContents:  // the list is the dialog's; the chart only draws it again
        case lgRedraw:
        case lgRebuild:
        case lgNone: break;
    }
    // TQvChart is tested first because it needs the dialog's state copied before it repaints.
    // Another chart is repainted only if it is also a widget, which a TChart need not be; the cast
    // finds out.
    if (auto* qv = dynamic_cast<TQvChart*>(chart)) {
        CopyState(qv);
        qv->update();
    } else if (auto* w = dynamic_cast<QWidget*>(chart)) {
        w->update();
    }
}

// The six handlers down to Edit1Change share one path, and what happens depends on the sender's
// group, not on the handler. The second argument has no effect in ApplyLooks.
void TChartEditDlg::CheckBox1Click(QObject* sender) { ApplyLooks(sender, true); }
void TChartEditDlg::UpDown1Click(QObject* sender) { ApplyLooks(sender, true); }
void TChartEditDlg::RadioGroup2Click(QObject* sender) { ApplyLooks(sender, true); }
void TChartEditDlg::ScrollBar2Change(QObject* sender) { ApplyLooks(sender, true); }
void TChartEditDlg::PosCtrlChange(QObject* sender) { ApplyLooks(sender, true); }
void TChartEditDlg::Edit1Change(QObject* sender) { ApplyLooks(sender, false); }
// The title edits have no Bind on these pages, so typing in them starts nothing; this button reads
// them and puts them on all charts, then notifies once.
void TChartEditDlg::Button1Click(QObject* sender) {
    if (Busy) return;
    ReadControls(Looks);
    for (TChart* chart : Charts) Button1Click_a(sender, chart);
    if (OnChanged) OnChanged(this);
}
// The variants ending in _a treat a single chart with the settings already in Looks. Call
// ReadControls first if the controls may have changed, and notify the host afterwards if it should
// know.
void TChartEditDlg::CheckBox1Click_a(QObject* sender, TChart* chart) { ApplyLook(sender, chart); }
void TChartEditDlg::UpDown1Click_a(QObject* sender, TChart* chart) { ApplyLook(sender, chart); }
void TChartEditDlg::ScrollBar2Change_a(QObject* sender, TChart* chart) { ApplyLook(sender, chart); }
void TChartEditDlg::PosCtrlChange_a(QObject* sender, TChart* chart) { ApplyLook(sender, chart); }
void TChartEditDlg::Edit1Change_a(QObject* sender, TChart* chart) { ApplyLook(sender, chart); }
void TChartEditDlg::RadioGroup2Click_a(QObject* sender, TChart* chart) { ApplyLook(sender, chart); }
void TChartEditDlg::Button1Click_a(QObject*, TChart* chart) {
    if (!chart || Busy) return;
    ChartLooksApply::Titles(Looks, *chart);
    if (auto* w = dynamic_cast<QWidget*>(chart)) w->update();
}

// Changes the dialog's own list and then copies it to Looks. The copy is needed because ApplyLooks
// ran ReadControls before this call and so stored the list as it was before the click.
void TChartEditDlg::MarkContentChange(TCheckBox* box) {
    ChartLooksApply::MarkContentChange(MarkContents, int(box->Tag), box->Checked());
    std::copy(MarkContents, MarkContents + 4, Looks.MarkContents);
    for (TChart* chart : Charts) {
        if (auto* qv = dynamic_cast<TQvChart*>(chart)) {
            // The list reaches a TQvChart through CopyState, so this must come before the repaint.
            CopyState(qv);
            qv->update();
        } else if (auto* w = dynamic_cast<QWidget*>(chart)) {
            w->update();
        }
    }
    if (OnChanged) OnChanged(this);
}

// Sets OnChanged aside so that whatever the work in between triggers does not notify the host,
// then notifies once at the end. Any return added between the two moves would lose the handler.
void TChartEditDlg::GetChartValue(TChart* chart) {
    if (!chart) return;
    TNotifyEvent changed = std::move(OnChanged);
    // Needed because a moved-from object is not bound to be empty.
    OnChanged = nullptr;
    ReadControls(Looks);
    ChartLooksApply::GetChartValue(Looks, std::max(0, KindBox->ItemIndex()), *chart);
    OnChanged = std::move(changed);
    if (OnChanged) OnChanged(this);
}

void TChartEditDlg::SetChartProp(int kind, TChart* chart) {
    if (chart) ChartLooksApply::SetChartProp(kind, *chart, int(SumStrings.size()));
}

void TChartEditDlg::ListBox7Click() {
    const int item = ListBox7->ItemIndex();
    // The numbers follow the order in which BuildLookPages adds the rows. Row 0 and an empty
    // selection, -1, both show the bar panel.
    QWidget* shown = item == 1 ? PiePanel : item == 2 ? LinePanel : item == 3 ? ScatterPanel : BarPanel;
    for (QWidget* p : {BarPanel, PiePanel, LinePanel, ScatterPanel}) p->setVisible(p == shown);
}

// ---- 配置

void TChartEditDlg::ShowPosSiz() {
    QWidget* c = EditedControl;
    // With no edited control the caption is emptied, so no old numbers remain.
    Label48->SetCaption(c ? CFormat("X=%d Y=%d W=%d H=%d", c->x(), c->y(), c->width(), c->height()) : AnsiString());
}

// Runs a drag in three phases: a press starts it if there is a control to edit, moves apply the
// steps, and the release ends it and corrects the result. placeFollowing_ and placeLast_ carry the
// state between the calls.
void TChartEditDlg::PlaceMouse(TLabel* label, int type, const QPoint& global) {
    QWidget* c = EditedControl;
    if (type == 0) {
        if (!c) return;
        placeFollowing_ = true;
        placeLast_ = global;
        return;
    }
    // The filter also reports moves and releases for which no drag was started here; they end at
    // this point.
    if (!placeFollowing_ || !c) return;
    const bool move = label == PosiLabel;
    if (type == 1) {
        // Only the step since the last event is applied. From (100, 100) to (110, 95) it is 10 and
        // -5, so the control moves right and up by that much, or becomes 10 wider and 5 lower.
        const int dx = global.x() - placeLast_.x(), dy = global.y() - placeLast_.y();
        placeLast_ = global;
        // The dialog travels with the pointer, so the label stays under it during the drag, when
        // resizing too.
        Shift(this, dx, dy);
        if (move) Shift(c, dx, dy);
        else c->resize(c->width() + dx, c->height() + dy);
        ShowPosSiz();
        return;
    }
    // Released: a control moved off the left or top edge comes back; a control never gets thinner than 4.
    placeFollowing_ = false;
    if (move) {
        // A control comes back only if at most 3 of it would remain inside. With a width of 50, x
        // = -60 leaves the right edge at -10 and x becomes 0, while x = -40 leaves it at 10 and
        // the control stays. The two directions are tested separately.
        if (c->x() + c->width() <= 3) c->move(0, c->y());
        if (c->y() + c->height() <= 3) c->move(c->x(), 0);
    } else {
        // The lower limit is applied on release, not during the drag: a width of 3 becomes 4, and
        // larger sizes are kept.
        c->resize(c->width() <= 3 ? 4 : c->width(), c->height() <= 3 ? 4 : c->height());
    }
    ShowPosSiz();
}
