// TSumColEditFrame: one summary column on three pages (see SumColEditFrame.h).
#include "editors/columns/SumColEditFrame.h"

#include <QEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "editors/columns/CapEditRules.h"
#include "editors/columns/PlaceControls.h"
#include "editors/columns/SumColRules.h"
#include "editors/formula/EditFormulaDlg.h"
#include "folders/defs/RuleFolder.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"
#include "vcl/Dialogs.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/UpDown.h"

using namespace SumColRules;

namespace {

// Calls a function whenever the watched widget changes its size.
class TResizeWatch : public QObject {
public:
    // The watch becomes a child of the widget it watches, so it is destroyed with it and nobody
    // has to keep or delete it.
    TResizeWatch(QWidget* watched, std::function<void()> resized) : QObject(watched), resized_(std::move(resized)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The result is false, so the event still reaches the widget, which has its new size by
        // the time the function is called.
        if (e->type() == QEvent::Resize) resized_();
        return false;
    }

private:
    std::function<void()> resized_;
};

std::vector<AnsiString> Captions(const char* const* captions, int count) {
    return std::vector<AnsiString>(captions, captions + count);
}

TRadioGroup* Group(QWidget* parent, const char* title, const std::vector<AnsiString>& items, int columns, int x,
                   int y, int w, int h) {
    auto* g = Place(new TRadioGroup(parent), x, y, w, h);
    g->SetCaption(title);
    g->SetItems(items, columns);
    return g;
}

TCheckBox* Check(QWidget* parent, const char* caption, int x, int y) {
    auto* c = Place(new TCheckBox(parent), x, y, 200, 22);
    c->SetCaption(caption);
    return c;
}

constexpr int kMinBandHeight = 56;

}  // namespace

// Builds the three pages, sets the defaults and only then wires the handlers. A column goes in
// through SetItem and comes back through GetItem; in between the controls alone hold the edits.
// Loading marks changes made by the code, so that handlers checking it ignore them.
TSumColEditFrame::TSumColEditFrame(QWidget* parent) : TFrame(parent) {
    setMinimumWidth(450);
    // The pages lie on a scrolled surface that fills the frame: a frame lower than the pages' controls
    // scrolls them, as a dialog at its smallest shows.
    Scroller = new QScrollArea(this);
    Scroller->setFrameShape(QFrame::NoFrame);
    // The page control fills the scroll area but doesn't get smaller than the minimum size set by
    // FitPages; below that the scroll bars appear.
    Scroller->setWidgetResizable(true);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Scroller);
    // Created without a parent, because setWidget hands it over to the scroll area.
    PageControl1 = new TPageControl;
    Scroller->setWidget(PageControl1);
    // Another page is shown from its top left.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, [this] {
        Scroller->horizontalScrollBar()->setValue(0);
        Scroller->verticalScrollBar()->setValue(0);
    });
    TabSheet1 = new TTabSheet(PageControl1, "全般");
    TabSheet3 = new TTabSheet(PageControl1, "クロス・複数集計");
    TabSheet2 = new TTabSheet(PageControl1, "色分け");

    QWidget* p = TabSheet1;
    MakeLabel(p, "【対象カラム】", 8, 8);
    DbNameCBox = Place(new TComboBox(p), 120, 4, 300, 24);
    MakeLabel(p, "【見出し名】", 8, 38);
    NameEdit = Place(new TEdit(p), 120, 34, 300, 24);
    // A button's index is the column's kind, so the order of the captions has to match
    // KindViewpoint, KindAggregate and KindExtension.
    SumKindRg = Group(p, "【種類】", {"視点", "集計", "拡張"}, 3, 8, 64, 412, 48);
    // Four to a row, so that the longest conversions (年度四半期) show whole.
    DateConvRg = Group(p, "【日付変換】", Captions(DateCaptions, DateCount), 4, 8, 116, 412, 92);
    SumMethodRg = Group(p, "【集計方法】", Captions(MethodCaptions, MethodCount), 5, 8, 212, 412, 72);
    AlignRg = Group(p, "【位置揃え】", {"左", "中央", "右"}, 3, 8, 288, 200, 48);
    CommaRg = Group(p, "【カンマ表示】", {"する", "しない"}, 2, 220, 288, 200, 48);
    auto* decimals = Place(new TPanel(p), 8, 340, 412, 30);
    DecimalCheck = Check(decimals, "指定を有効にする", 140, 4);
    MakeLabel(decimals, "【小数点以下桁数】", 4, 6);
    DecimalUpDown = Place(new TUpDown(decimals), 340, 2, 64, 24);
    DecimalUpDown->SetRange(-19, 99);
    auto* sort = Place(new TPanel(p), 8, 374, 412, 54);
    MakeLabel(sort, "【ソート】 0の時、ソート無し", 4, 4);
    SortUpDown = Place(new TUpDown(sort), 4, 26, 64, 24);
    SortUpDown->SetRange(0, 99);
    SortDirRg = Group(sort, "", {"昇順", "降順"}, 2, 76, 20, 150, 32);
    SortKindCombo = Place(new TComboBox(sort), 236, 26, 170, 24);
    for (const AnsiString& s : Captions(SortKindCaptions, SortKindCount)) SortKindCombo->AddItem(s);
    AddNullRg = Group(p, "【視点の内容合わせ】", {"合わせる", "合わせない"}, 2, 8, 432, 200, 48);
    AutoTateRg = Group(p, "【縦書き見出し】", {"自動", "しない"}, 2, 220, 432, 200, 48);
    FreeTypeRg = Group(p, "【拡張の合計行】", {"空白", "合計", "最小", "最大", "式評価"}, 5, 8, 484, 412, 48);
    FormulaPanel = Place(new TPanel(p), 8, 536, 412, 120);
    FormulaPanel->SetBevelOuter(bvNone);
    MakeLabel(FormulaPanel, "【式】", 0, 4);
    FormulaBtn = Place(new TButton(FormulaPanel), 340, 0, 72, 24);
    FormulaBtn->SetCaption("式");
    FormulaMemo = Place(new TMemo(FormulaPanel), 0, 28, 412, 90);

    QWidget* x = TabSheet3;
    MakeLabel(x, "【付加情報】", 8, 8);
    DiffCheck = Check(x, "差分", 8, 30);
    RatioCheck = Check(x, "比率", 8, 54);
    UpdownCheck = Check(x, "増減マーク", 8, 78);
    SubTotalCheck = Check(x, "小計", 8, 102);
    // Each kind and extra tells what it does when the pointer rests on it.
    const char* kindHints[] = {"内容が同じレコードをまとめる", "内容を「集計方法」で集計", "内容を「式」で指定"};
    for (int i = 0; i < 3; ++i) SumKindRg->Button(i)->setToolTip(ToQString(AnsiString(kindHints[i])));
    DiffCheck->SetHint("比較対象との差分");
    RatioCheck->SetHint("比較対象との比率");
    UpdownCheck->SetHint("増加や減少の印");
    SubTotalCheck->SetHint("小計のカラム");
    NameEdit->SetHint("集計表の見出しに表示する名前で任意に設定");
    PercentRg = Group(x, "【％表示】", {"する", "しない"}, 2, 8, 130, 412, 48);
    MakeLabel(x, "【増加印】", 8, 190);
    UpEdit = Place(new TEdit(x), 100, 186, 80, 24);
    MakeLabel(x, "【減少印】", 200, 190);
    DownEdit = Place(new TEdit(x), 292, 186, 80, 24);
    RatioRg = Group(x, "【比較対象】", {"直前のカラム", "先頭のカラム"}, 2, 8, 218, 412, 48);
    PlaceRg = Group(x, "【表示カラム】", {"同じカラム", "別のカラム"}, 2, 8, 270, 412, 48);
    JudgeRg = Group(x, "【判定する値】", {"比率", "%比率", "差分", "集計値"}, 4, 8, 322, 412, 48);

    QWidget* c = TabSheet2;
    MakeLabel(c, "●【追加】ボタンをクリックして色分けの範囲を追加します。", 8, 4);
    MakeLabel(c, "追加された範囲は、ボタンの左にある矩形の領域に表示されるので、", 8, 22);
    MakeLabel(c, "範囲が始まる値、文字色、背景色を指定します。", 8, 40);
    DivValuesSb = Place(new TScrollBox(c), 8, 64, 230, 480);
    MakeLabel(c, "開始の値", 250, 64);
    StartEdit = Place(new TEdit(c), 250, 82, 170, 24);
    // With the input method off, keys go into the box directly and no half-composed text appears
    // in a start value.
    StartEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    MakeLabel(c, "文字色", 250, 112);
    FontColorBox = Place(new TColorBox(c), 250, 130, 160, 24);
    // The clNone entry lets a band go without a text colour of its own; it is drawn in the normal
    // window text colour.
    FontColorBox->AddColor(clNone, TColorBox::NoColorName);
    FontColorBox->SetNoneColorColor(clWindowText);
    MakeLabel(c, "背景色", 250, 160);
    BackColorBox = Place(new TColorBox(c), 250, 178, 160, 24);
    BackColorBox->AddColor(clNone, TColorBox::NoColorName);
    BackColorBox->SetNoneColorColor(clWindow);
    AddBtn = Place(new TButton(c), 250, 212, 76, 26);
    AddBtn->SetCaption("追加");
    DelBtn = Place(new TButton(c), 334, 212, 76, 26);
    DelBtn->SetCaption("削除");
    // Has no parent and is shared by the panels of all bands, so the destructor deletes it.
    PopupMenu1 = new TPopupMenu;
    const auto menuItem = [this](const char* caption, std::function<void()> run) {
        auto* item = new TMenuItem;
        item->SetCaption(caption);
        item->OnClick = [run](TObject*) { run(); };
        PopupMenu1->Items()->Add(item);
        return item;
    };
    AddItem = menuItem("追加", [this] { AddActExecute(); });
    DelItem = menuItem("削除", [this] { DelActExecute(); });
    ColorItem = menuItem("背景色", [this] { ColorActExecute(); });
    NoColorItem = menuItem("色無指定", [this] { NoColorActExecute(); });

    // Defaults of a new column.
    SumKindRg->SetItemIndex(KindViewpoint);
    SumMethodRg->SetItemIndex(0);
    DateConvRg->SetItemIndex(0);
    AlignRg->SetItemIndex(0);
    SortDirRg->SetItemIndex(0);
    CommaRg->SetItemIndex(0);
    AddNullRg->SetItemIndex(1);
    FreeTypeRg->SetItemIndex(0);
    AutoTateRg->SetItemIndex(1);
    DecimalUpDown->SetPosition(-1);
    SortKindCombo->SetItemIndex(0);
    UpEdit->SetText("↑");
    DownEdit->SetText("↓");
    FormulaPanel->Hide();
    FreeTypeRg->Hide();

    // Attached after the defaults above, so that setting those didn't run ChangeItem.
    for (TRadioGroup* g : {SumKindRg, SumMethodRg, DateConvRg})
        g->OnClick = [this](TObject*) { ChangeItem(); };
    DbNameCBox->OnChange = [this](TObject*) { ChangeItem(); };
    DbNameCBox->OnDragOver = [this](TObject*, TObject* source, int, int, TDragState, bool& accept) {
        accept = DbNameCBoxDragOver(source);
    };
    DbNameCBox->OnDragDrop = [this](TObject*, TObject* source, int, int) { DbNameCBoxDragDrop(source); };
    FormulaBtn->OnClick = [this](TObject*) { FormulaActExecute(); };
    AddBtn->OnClick = [this](TObject*) { AddActExecute(); };
    DelBtn->OnClick = [this](TObject*) { DelActExecute(); };
    StartEdit->OnChange = [this](TObject*) { StartEditChange(); };
    FontColorBox->OnChange = [this](TObject*) { FontColorBoxChange(); };
    BackColorBox->OnChange = [this](TObject*) { FontColorBoxChange(); };
    // Band 0 exists as long as the frame: it can't be deleted, its start value can't be typed, and
    // other methods use Bands[0] without a check.
    NewBand(0);
    Bands[0].Edit->setReadOnly(true);
    ResetBands();
    // The bands fill the scroll box's width and share its height once it has its size on the screen.
    new TResizeWatch(DivValuesSb->Content(), [this] { LayoutBands(); });
    FitPages();
}

// Gives the page control the minimum size at which the controls of every page fit. It has to run
// again whenever controls are shown or hidden, as ChangeItem and SetItem do.
void TSumColEditFrame::FitPages() {
    int lowest = 0, widest = 0;
    for (int i = 0; i < PageControl1->PageCount(); ++i)
        for (QWidget* c : PageControl1->Pages(i)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isHidden tells whether a control itself was hidden. isVisible would also be false
            // for all controls on the pages not in front, and those pages would be left out.
            if (c->isHidden()) continue;
            lowest = std::max(lowest, c->geometry().bottom());
            widest = std::max(widest, c->geometry().right());
        }
    const int tabs = PageControl1->tabBar()->sizeHint().height();
    // With the formula panel hidden, the lowest edge is that of the band list, 64 + 480 - 1 = 543;
    // with it shown it is 536 + 120 - 1 = 655, so the pages become higher for an extension column.
    PageControl1->setMinimumSize(widest + 12, lowest + tabs + 12);
}

TSumColEditFrame::~TSumColEditFrame() {
    // The panels are children and outlive this body, so they let go of the menu before it is
    // deleted.
    for (const TBandBox& b : Bands) b.Panel->PopupMenu = nullptr;
    delete PopupMenu1;
}

void TSumColEditFrame::SetRuleFolder(CRuleFolder* folder) {
    Folder = folder;
    // Choosing the first column below must not count as a choice by the user, or ChangeItem would
    // replace the heading.
    Loading = true;
    DbNameCBox->Clear();
    if (folder) {
        CCapInfoList* list = folder->SearchCapInfoList();
        for (int i = 0; i < CapEditRules::ListCount(list); ++i) {
            CCapInfo* cap = CapEditRules::ListAt(list, i);
            // Each item carries its source descriptor, which GetItem hands to WritePanel. The
            // frame doesn't own it, so the folder's list must stay alive while the frame is in
            // use.
            DbNameCBox->AddObject(CapEditRules::DbNameOf(cap), cap);
        }
        if (DbNameCBox->ItemCount() > 0) DbNameCBox->SetItemIndex(0);
    }
    Loading = false;
}

// Loads a column into the controls. A null cap only resets the bands; the other controls keep
// their values, which in a new frame are the defaults from the constructor.
void TSumColEditFrame::SetItem(CCapInfo* cap) {
    Loading = true;
    ResetBands();
    if (cap) {
        const TSumColPanel p = SumColRules::ReadPanel(*cap);
        // Stays -1 when the folder has no column of that name, and then no item is selected.
        int found = -1;
        for (int i = 0; i < DbNameCBox->ItemCount(); ++i)
            if (DbNameCBox->Items(i) == p.DbName) found = i;
        DbNameCBox->SetItemIndex(found);
        NameEdit->SetText(p.Name);
        AlignRg->SetItemIndex(p.Align);
        SumKindRg->SetItemIndex(p.Kind);
        SumMethodRg->SetItemIndex(p.Method);
        DateConvRg->SetItemIndex(p.DateConv);
        RatioCheck->SetChecked(p.Ratio);
        UpdownCheck->SetChecked(p.UpDown);
        DiffCheck->SetChecked(p.Diff);
        SubTotalCheck->SetChecked(p.SubTotal);
        // In the yes/no groups the first button means yes, so true becomes 0; GetItem has to read
        // them back the same way.
        PercentRg->SetItemIndex(p.Percent ? 0 : 1);
        UpEdit->SetText(p.UpMark);
        DownEdit->SetText(p.DownMark);
        // The other way round here and in PlaceRg: true is the second button, index 1.
        RatioRg->SetItemIndex(p.CompareFirst ? 1 : 0);
        PlaceRg->SetItemIndex(p.SeparateColumn ? 1 : 0);
        AddNullRg->SetItemIndex(p.AlignViewpoints ? 0 : 1);
        FreeTypeRg->SetItemIndex(p.TotalRow);
        FormulaMemo->SetText(p.Formula);
        FormulaPanel->setVisible(p.Kind == KindExtension);
        DecimalCheck->SetChecked(p.DecimalsOn);
        DecimalUpDown->SetPosition(p.Decimals);
        SortUpDown->SetPosition(p.SortOrder);
        SortDirRg->SetItemIndex(p.SortAsc ? 0 : 1);
        SortKindCombo->SetItemIndex(p.SortKind);
        CommaRg->SetItemIndex(p.Comma ? 0 : 1);
        // Set here because ChangeItem, which does this for the user's changes, returns while
        // Loading is on.
        AddNullRg->setEnabled(p.Kind == KindViewpoint);
        FreeTypeRg->setEnabled(p.Kind == KindExtension);
        AutoTateRg->SetItemIndex(p.AutoVertical ? 0 : 1);
        JudgeRg->SetItemIndex(p.Judge);
        const std::vector<TBand> bands = ReadBands(*cap);
        for (size_t i = 0; i < bands.size(); ++i) {
            // The first band read goes into the permanent band 0, the others are appended in
            // order. The reference is used only within this pass, since the next NewBand may move
            // the vector's elements.
            TBandBox& box = i == 0 ? Bands[0] : NewBand(static_cast<int>(i));
            box.BgColor = bands[i].BgColor;
            box.FontColor = bands[i].FontColor;
            box.Edit->SetText(bands[i].Text);
            ShowBand(box);
        }
        Plural = p.PluralMember;
        // For a plural summary's member, what defines the column is locked. For other columns all
        // of these are enabled; FrameShow and ChangeItem then narrow the method and the date
        // conversion by kind.
        for (QWidget* w : std::initializer_list<QWidget*>{DbNameCBox, NameEdit, SumKindRg, SumMethodRg, DateConvRg,
                                                          FormulaMemo, SortUpDown, SortDirRg, SortKindCombo,
                                                          DecimalCheck, DecimalUpDown})
            w->setEnabled(!Plural);
    }
    Loading = false;
    // The total row setting goes with the formula panel. isHidden is asked because isVisible is
    // false as long as the frame isn't on the screen.
    FreeTypeRg->setVisible(!FormulaPanel->isHidden());
    FitPages();
    LayoutBands();
}

// Writes the controls into cap and changes nothing in the frame, so it can be called repeatedly. A
// null cap is ignored.
void TSumColEditFrame::GetItem(CCapInfo* cap) {
    if (!cap) return;
    TSumColPanel p;
    const int i = DbNameCBox->ItemIndex();
    // The descriptor of the chosen source column, or null when no item is selected.
    const auto* source = i >= 0 ? static_cast<const CCapInfo*>(DbNameCBox->Objects(i)) : nullptr;
    p.DbName = DbNameCBox->Text();
    p.Name = NameEdit->Text();
    p.Align = AlignRg->ItemIndex();
    p.Kind = SumKindRg->ItemIndex();
    p.Method = SumMethodRg->ItemIndex();
    p.DateConv = DateConvRg->ItemIndex();
    p.Formula = FormulaMemo->Text();
    p.Ratio = RatioCheck->Checked();
    p.Percent = PercentRg->ItemIndex() == 0;
    p.UpDown = UpdownCheck->Checked();
    p.Diff = DiffCheck->Checked();
    p.SubTotal = SubTotalCheck->Checked();
    // A disabled group doesn't apply to the column's kind, so it is written as off, and the total
    // row below as 0, whatever button was left chosen.
    p.AlignViewpoints = AddNullRg->isEnabled() && AddNullRg->ItemIndex() == 0;
    p.TotalRow = FreeTypeRg->isEnabled() ? FreeTypeRg->ItemIndex() : 0;
    p.UpMark = UpEdit->Text();
    p.DownMark = DownEdit->Text();
    p.CompareFirst = RatioRg->ItemIndex() == 1;
    p.SeparateColumn = PlaceRg->ItemIndex() == 1;
    p.Decimals = DecimalUpDown->Position();
    p.DecimalsOn = DecimalCheck->Checked();
    p.SortOrder = SortUpDown->Position();
    p.SortAsc = SortDirRg->ItemIndex() == 0;
    p.SortKind = SortKindCombo->ItemIndex();
    p.Comma = CommaRg->ItemIndex() == 0;
    p.AutoVertical = AutoTateRg->ItemIndex() == 0;
    // No button chosen gives -1, which is written as the first choice, 0.
    p.Judge = JudgeRg->ItemIndex() < 0 ? 0 : JudgeRg->ItemIndex();
    // The source's type is the one sort kinds other than 数値 give back.
    WritePanel(p, source, *cap);
    std::vector<TBand> bands;
    // Bands are written from index 0 upwards, the order in which SetItem reads them back.
    for (const TBandBox& b : Bands) bands.push_back({b.BgColor, b.FontColor, b.Edit->Text()});
    WriteBands(bands, *cap);
}

// Has to be called whenever the frame appears or gets another column while on the screen: SetItem
// neither selects a band nor narrows the method and date groups by kind.
void TSumColEditFrame::FrameShow() {
    // An empty heading, as in a new column, gets its default from the current choices.
    if (NameEdit->Text().IsEmpty()) ChangeItem();
    SumMethodRg->setEnabled(SumKindRg->ItemIndex() == KindAggregate && !Plural);
    DateConvRg->setEnabled(SumKindRg->ItemIndex() == KindViewpoint && !Plural);
    LayoutBands();
    // ResetBands leaves 0 here, and SelectBand returns at once for the band already selected; with
    // -1 it really loads band 0 into the boxes.
    Selected = -1;
    SelectBand(0);
}

// Brings the controls in line with the chosen kind after the user changes the source, kind, method
// or date conversion. Except for an extension, the heading is then replaced by the default for
// these choices, even if another one was typed before.
void TSumColEditFrame::ChangeItem() {
    if (Loading) return;
    const int kind = SumKindRg->ItemIndex();
    AddNullRg->setEnabled(kind == KindViewpoint);
    FreeTypeRg->setEnabled(kind == KindExtension);
    SumMethodRg->setEnabled(kind == KindAggregate && !Plural);
    DateConvRg->setEnabled(kind == KindViewpoint && !Plural);
    FormulaPanel->setVisible(kind == KindExtension);
    FreeTypeRg->setVisible(kind == KindExtension);
    FitPages();
    // An extension column is defined by its formula, so the heading stays as the user left it.
    if (kind == KindExtension) return;
    NameEdit->SetText(DefaultName(DbNameCBox->Text(), kind, SumMethodRg->ItemIndex(), DateConvRg->ItemIndex()));
}

// Inserts a band without colours or start value at index `at` and returns it. The reference holds
// only until Bands is next inserted into or erased from. Callers follow with ShowBand and
// LayoutBands to give it its look and place.
TSumColEditFrame::TBandBox& TSumColEditFrame::NewBand(int at) {
    TBandBox band{new TPanel(DivValuesSb->Content()), nullptr, clNone, clNone};
    // A child of the panel, so deleting a band's panel removes its edit too.
    band.Edit = new TEdit(band.Panel);
    Bands.insert(Bands.begin() + at, band);
    // The handlers keep the pointers and look up the index at each event, because indexes shift
    // when bands are added or deleted.
    TPanel* panel = band.Panel;
    TEdit* edit = band.Edit;
    // A left click on the band's panel selects the band.
    panel->OnMouseUp = [this, panel](TObject*, TMouseButton button, TShiftState, int x, int y) {
        // A button released outside the panel after being pressed on it doesn't select the band.
        if (button != mbLeft || !panel->rect().contains(x, y)) return;
        for (int i = 0; i < BandCount(); ++i)
            if (Bands[static_cast<size_t>(i)].Panel == panel && i != Selected) SelectBand(i);
    };
    panel->PopupMenu = PopupMenu1;
    panel->OnContextPopup = [this, panel](TObject*, const TPoint&, bool&) {
        for (int i = 0; i < BandCount(); ++i)
            if (Bands[static_cast<size_t>(i)].Panel == panel) ValPanelContextPopup(i);
    };
    // Entering a band's own value box selects the band and leaves the focus there.
    edit->OnEnter = [this, edit](TObject*) {
        for (int i = 0; i < BandCount(); ++i)
            if (Bands[static_cast<size_t>(i)].Edit == edit && i != Selected) {
                // Without this, SelectBand would pull the focus over to StartEdit while the user
                // is entering this box.
                KeepFocus = true;
                SelectBand(i);
                KeepFocus = false;
            }
    };
    edit->OnChange = [this, edit](TObject*) {
        // Starts at 1, since the value of band 0 can't be typed.
        for (int i = 1; i < BandCount(); ++i)
            if (Bands[static_cast<size_t>(i)].Edit == edit) BandEditChange(i);
    };
    // Qt keeps a child added to a visible parent hidden until it is shown explicitly.
    panel->show();
    return Bands[static_cast<size_t>(at)];
}

// Only the look replaces clNone by the window colours; the band's own fields keep clNone, so
// GetItem still writes it as unset.
void TSumColEditFrame::ShowBand(TBandBox& band) {
    band.Panel->SetCaption(band.BgColor == clNone ? "無指定" : "");
    band.Panel->SetColor(band.BgColor == clNone ? clWindow : band.BgColor);
    band.Edit->Font().SetColor(band.FontColor == clNone ? clWindowText : band.FontColor);
}

// Goes back to the one permanent band, without colours or start value, whose widgets are reused.
void TSumColEditFrame::ResetBands() {
    while (Bands.size() > 1) {
        delete Bands.back().Panel;
        Bands.pop_back();
    }
    Bands[0].BgColor = clNone;
    Bands[0].FontColor = clNone;
    Bands[0].Edit->SetText("");
    ShowBand(Bands[0]);
    // The former index could lie beyond the single band that is left.
    Selected = 0;
}

// Stacks the bands with band 0 at the bottom and the highest index on top. Needed after each
// change of their number and of the scroll box's size.
void TSumColEditFrame::LayoutBands() {
    const int n = BandCount();
    // A client height of 480 gives 3 bands 160 each. For 10 bands, 480 / 10 = 48 is raised to 56,
    // which makes 560 in all, and the box scrolls.
    const int h = std::max(kMinBandHeight, DivValuesSb->ClientHeight() / std::max(n, 1));
    const int w = DivValuesSb->ClientWidth();
    for (int i = 0; i < n; ++i) {
        const TBandBox& b = Bands[static_cast<size_t>(i)];
        // With 3 bands of 160, band 0 lies at 320, band 1 at 160 and band 2 at 0.
        b.Panel->SetBounds(0, (n - 1 - i) * h, w, h);
        b.Edit->SetBounds(4, h - 4 - 24, w - 12, 24);
    }
}

// Makes band i the one that the start value and colour boxes show and edit. An index out of range,
// or the band already selected, changes nothing.
void TSumColEditFrame::SelectBand(int i) {
    if (i < 0 || i >= BandCount() || i == Selected) return;
    if (Selected >= 0 && Selected < BandCount()) Bands[static_cast<size_t>(Selected)].Panel->SetBevelOuter(bvRaised);
    Selected = i;
    const TBandBox& b = Bands[static_cast<size_t>(i)];
    b.Panel->SetBevelOuter(bvLowered);
    // Filling StartEdit would otherwise run StartEditChange, as if the user had typed the value.
    Loading = true;
    StartEdit->SetText(b.Edit->Text());
    Loading = false;
    StartEdit->setReadOnly(i == 0);
    FontColorBox->SetSelected(b.FontColor);
    BackColorBox->SetSelected(b.BgColor);
    // The start value is typed next: its box takes the focus with its text selected, so typing replaces it.
    if (!KeepFocus && StartEdit->CanFocus()) {
        StartEdit->SetFocus();
        StartEdit->selectAll();
    }
}

void TSumColEditFrame::AddActExecute() {
    if (Selected < 0) return;
    // A copy, not a reference: NewBand inserts into Bands and may move its elements.
    const TBandBox from = Bands[static_cast<size_t>(Selected)];
    // The new band comes right after the selected one, which LayoutBands draws above it. It takes
    // over the colours but no start value, which the user types next.
    TBandBox& band = NewBand(Selected + 1);
    band.BgColor = from.BgColor;
    band.FontColor = from.FontColor;
    ShowBand(band);
    LayoutBands();
    SelectBand(Selected + 1);
}

void TSumColEditFrame::DelActExecute() {
    // Besides "none selected", this refuses band 0, which has to stay.
    if (Selected <= 0) return;
    delete Bands[static_cast<size_t>(Selected)].Panel;
    Bands.erase(Bands.begin() + Selected);
    const int previous = Selected - 1;
    // After the erase the old index names the following band or none at all, so SelectBand must
    // not use it to raise the panel left behind.
    Selected = -1;
    LayoutBands();
    SelectBand(previous);
}

// Keeps the band's own box equal to StartEdit. Text that IsStartValue refuses is undone by copying
// back the band's value, the last one accepted.
void TSumColEditFrame::StartEditChange() {
    if (Loading || Selected <= 0) return;
    TEdit* edit = Bands[static_cast<size_t>(Selected)].Edit;
    // Writing to the other box raises its change handler, which would write back here; Loading
    // stops that round.
    Loading = true;
    if (IsStartValue(StartEdit->Text()))
        edit->SetText(StartEdit->Text());
    else
        StartEdit->SetText(edit->Text());
    Loading = false;
}

// The same in the other direction: accepted text goes into StartEdit, and refused text is restored
// from there. This works because entering a band's box selects the band, so StartEdit shows the
// value of the same band.
void TSumColEditFrame::BandEditChange(int i) {
    if (Loading) return;
    TEdit* edit = Bands[static_cast<size_t>(i)].Edit;
    Loading = true;
    if (IsStartValue(edit->Text()))
        StartEdit->SetText(edit->Text());
    else
        edit->SetText(StartEdit->Text());
    Loading = false;
}

// Serves both colour boxes and writes both colours: SelectBand loads the two boxes from the band,
// so the one the user didn't touch gives back the band's own value.
void TSumColEditFrame::FontColorBoxChange() {
    if (Selected < 0) return;
    TBandBox& b = Bands[static_cast<size_t>(Selected)];
    b.FontColor = FontColorBox->Selected();
    b.BgColor = BackColorBox->Selected();
    ShowBand(b);
}

void TSumColEditFrame::ValPanelContextPopup(int i) {
    // The menu's commands act on the selected band, so a right click has to select the band under
    // it first.
    if (i != Selected) SelectBand(i);
}

void TSumColEditFrame::SetBandBackground(int i, TColor color) {
    // An index of -1 ends here too, so NoColorActExecute can pass Selected without checking it.
    if (i < 0 || i >= BandCount()) return;
    Bands[static_cast<size_t>(i)].BgColor = color;
    ShowBand(Bands[static_cast<size_t>(i)]);
    // Keeps the colour box in step; otherwise the next change in either box would write the old
    // background back.
    if (i == Selected) BackColorBox->SetSelected(color);
}

void TSumColEditFrame::ColorActExecute() {
    if (Selected < 0) return;
    TColorDialog dialog(this);
    dialog.FullOpen = true;
    // Taken from the panel and not from the band, so that a band without a background starts with
    // the window colour instead of clNone.
    dialog.Color = Bands[static_cast<size_t>(Selected)].Panel->Color();
    if (dialog.Execute()) SetBandBackground(Selected, dialog.Color);
}

void TSumColEditFrame::NoColorActExecute() {
    SetBandBackground(Selected, clNone);
}

// Sets the text colour of the band whose value box has the focus, or else of the selected one.
void TSumColEditFrame::FontColorActExecute() {
    int i = Selected;
    for (int k = 0; k < BandCount(); ++k)
        if (Bands[static_cast<size_t>(k)].Edit->hasFocus()) i = k;
    if (i < 0) return;
    TBandBox& b = Bands[static_cast<size_t>(i)];
    TColorDialog dialog(this);
    dialog.FullOpen = true;
    dialog.Color = b.FontColor == clNone ? clWindowText : b.FontColor;
    if (!dialog.Execute()) return;
    b.FontColor = dialog.Color;
    ShowBand(b);
    // Only the selected band is shown in the colour box, and another one may have been changed
    // here.
    if (i == Selected) FontColorBox->SetSelected(dialog.Color);
}

// Gives the item of DbNameCBox that a dragged grid column stands for, or -1 if it can't be used.
// Both the drag-over answer and the drop ask it, so they agree on what is accepted.
int TSumColEditFrame::DroppedSource(TObject* source) const {
    const auto* object = dynamic_cast<TQvDragObject*>(source);
    const auto* grid = object ? dynamic_cast<const TStringGridEx*>(object->SourceControl) : nullptr;
    // Only a drag from a TStringGridEx with a nonzero Tag and at least one row counts; the
    // descriptor is read from row 0.
    if (!grid || grid->Tag == 0 || grid->RowCount() <= 0) return -1;
    const int col = object->DragCol;
    // Fixed columns and positions outside the grid aren't data columns.
    if (col < grid->FixedCols() || col >= grid->ColCount()) return -1;
    const auto* cap = static_cast<const CCapInfo*>(grid->Objects(col, 0));
    if (!cap) return -1;
    const AnsiString name = CapEditRules::DbNameOf(cap);
    // Compared by name, because the grid's descriptor needn't be the same object as the one in the
    // folder's list.
    for (int i = 0; i < DbNameCBox->ItemCount(); ++i)
        if (DbNameCBox->Items(i) == name) return i;
    return -1;
}

bool TSumColEditFrame::DbNameCBoxDragOver(TObject* source) const {
    return DroppedSource(source) >= 0;
}

void TSumColEditFrame::DbNameCBoxDragDrop(TObject* source) {
    const int i = DroppedSource(source);
    if (i >= 0) DbNameCBox->SetItemIndex(i);
}

// The dialog is given FormulaMemo itself, so nothing is read back here; the formula reaches the
// descriptor with the next GetItem.
void TSumColEditFrame::FormulaActExecute() {
    TEditFormulaDlg* dialog = New_TEditFormulaDlg(parentWidget());
    dialog->AllowCommands = true;
    dialog->AllowSumFuncs = true;
    dialog->SetModeSum(true);
    dialog->SetRuleFolder(Folder);
    dialog->SetEditMemo(FormulaMemo);
    dialog->ShowModal();
    Delete_TEditFormulaDlg(dialog);
}
