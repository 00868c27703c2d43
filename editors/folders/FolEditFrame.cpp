// The folder editing frame: the basic, behaviour and processing tabs, loading and saving a folder, the
// update action and its rights, the condition diagram's menu and the script commands.
#include "editors/folders/FolEditFrame.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTextCursor>
#include <algorithm>

#include "editors/conditions/CondDlg.h"
#include "editors/diagram/FlowBox.h"
#include "editors/formula/EditCondDlg.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/EditFuncDlg.h"
#include "editors/formula/EditorBoxes.h"
#include "editors/folders/FolderFormats.h"
#include "editors/folders/GuidePictures.h"
#include "folders/defs/RuleFolder.h"
#include "query/handle/DbUserModel.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/Form.h"
#include "vcl/QtText.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/UpDown.h"

namespace {
// LayoutRows divides this height among the shown rows, so more rows mean smaller steps, not a
// taller panel. The past-year kind alone gets 48 more.
constexpr int RowPanelHeight = 330;  // the diagram area starts below it
constexpr int LabelLeft = 8;
constexpr int FrameControlLeft = 104;
constexpr int Gap = 6;
constexpr int GuidePictureSize = 32;

// The wheel over a drop-down list or number box that does not have the focus scrolls the page it sits on
// instead of changing the box's value, so that scrolling a tab never changes a setting.
class WheelScrollsPage : public QObject {
public:
    using QObject::QObject;
    // Returning false hands the event on to the box as usual; returning true swallows it. A wheel
    // event over an unfocused box is therefore swallowed even when no scroll area is found above
    // it. The cast relies on the filter being installed on widgets only, as the frame's
    // constructor does.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* box = static_cast<QWidget*>(watched);
        if (box->hasFocus()) return false;
        // The search starts at the parent, so a box cannot be taken for its own scroll area, and
        // stops at the nearest one. For the frame's pages that is the area made by PageOf.
        for (QWidget* up = box->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                QApplication::sendEvent(area->viewport(), event);
                break;
            }
        return true;
    }
};

TEdit* NewEdit(QWidget* parent, int width) {
    auto* edit = new TEdit(parent);
    edit->SetWidth(width);
    return edit;
}

// The range is set before the position, so that the start value is judged against the right
// limits. No handler is attached yet, so the position is not written to a text box here.
TUpDown* NewSpin(QWidget* parent, int least, int greatest, int position) {
    auto* spin = new TUpDown(parent);
    spin->SetRange(least, greatest);
    spin->SetPosition(position);
    spin->SetWidth(18);
    return spin;
}

TComboBox* NewList(QWidget* parent, std::initializer_list<const char*> items, int width) {
    auto* combo = new TComboBox(parent);
    for (const char* item : items) combo->AddItem(item);
    combo->SetItemIndex(0);
    combo->SetWidth(width);
    return combo;
}

TLabel* NewLabel(QWidget* parent, const char* caption) {
    auto* label = new TLabel(parent);
    label->SetCaption(caption);
    return label;
}

// A panel of the guide tab: its picture and caption; a click runs its handler; the pointer over it raises
// its bevel.
class GuidePanel : public QFrame {
public:
    // The picture fills 8 to 40 in both directions and the caption starts at 8 + 32 + 12 = 52. The
    // caption is centred on the picture's middle, y = 24, which is also the middle of the 48 pixel
    // high panel that BuildGuide makes: a caption 16 high gets top 16.
    GuidePanel(QWidget* parent, const char* caption, TGuidePicture picture, std::function<void()> click)
        : QFrame(parent), click_(std::move(click)) {
        auto* image = new QLabel(this);
        image->setObjectName("picture");
        image->setPixmap(GuidePicture(picture, GuidePictureSize));
        image->setGeometry(8, 8, GuidePictureSize, GuidePictureSize);
        auto* label = new QLabel(ToQString(AnsiString(caption)), this);
        label->move(8 + GuidePictureSize + 12, 8 + GuidePictureSize / 2 - label->sizeHint().height() / 2);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The handler runs on the press, not on the release, and for whichever mouse button was
    // pressed. It must not be empty, as calling an empty std::function throws.
    void mousePressEvent(QMouseEvent*) override { click_(); }
    void enterEvent(QEnterEvent*) override {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
    }
    void leaveEvent(QEvent*) override { setFrameShape(QFrame::NoFrame); }

private:
    std::function<void()> click_;
};

// The bounds of a page's controls that are not hidden on purpose (before the frame is first shown, every
// control counts as hidden to Qt).
QRect ShownControlsRect(const QWidget* page) {
    // The empty rectangle takes over the first control's bounds when united with it. A page with
    // nothing shown returns it unchanged, with right and bottom at -1, so FitPages then asks for a
    // minimum of 6 by 6.
    QRect bounds;
    for (QObject* child : page->children())
        if (auto* w = qobject_cast<QWidget*>(child);
            w && !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden)))
            bounds |= w->geometry();
    return bounds;
}

// Text that is not a number gives the fallback, so an empty or half-typed box still yields a
// usable value for ReadSettings.
int SpinValue(const TEdit* edit, int fallback) { return edit->Text().ToIntDef(fallback); }
}  // namespace

// The order of the build steps matters: the tabs come first because the guide points at them, the
// diagram menu needs the FlowBox of BuildBasic, and BuildActions needs both script memos. The
// formats and access tabs start hidden until SetItems decides on them, and the guide is laid out
// once more so that their panels disappear too.
TFolEditFrame::TFolEditFrame(QWidget* owner) : TFrame(owner) {
    resize(640, 600);
    Pages = new TPageControl(this);
    Pages->SetAlign(alClient);
    SheetGuide = new TTabSheet(Pages, "案内");
    SheetBasic = new TTabSheet(Pages, "基本");
    SheetBehaviour = new TTabSheet(Pages, "挙動");
    SheetFormats = new TTabSheet(Pages, "書式");
    SheetSearch = new TTabSheet(Pages, "検索処理");
    SheetSum = new TTabSheet(Pages, "集計処理");
    SheetAccess = new TTabSheet(Pages, "アクセス制御");
    CondDlg = new TCondDlg(this);
    // The diagram takes the edited comparison itself: adding to the folder or making a new folder is no
    // choice here.
    CondDlg->Panel2->SetVisible(false);
    BuildBasic();
    BuildBehaviour();
    SearchTab = BuildScript(SheetSearch, true);
    SumTab = BuildScript(SheetSum, false);
    BuildFormats();
    BuildAccess();
    BuildGuide();
    BuildDiagramMenu();
    BuildActions();
    SheetFormats->SetTabVisible(false);
    SheetAccess->SetTabVisible(false);
    LayoutGuide();
    // The boxes take the focus by a click or Tab, not by the wheel (which would make them take it).
    auto* wheel = new WheelScrollsPage(this);
    // This has to run after the Build methods, because SheetPages and the boxes on the pages exist
    // only then. Boxes added to a page later would not get the filter.
    for (auto& [sheet, page] : SheetPages) {
        for (QWidget* box : page->findChildren<QWidget*>()) {
            if (!qobject_cast<QComboBox*>(box) && !qobject_cast<QAbstractSpinBox*>(box)) continue;
            box->setFocusPolicy(Qt::StrongFocus);
            box->installEventFilter(wheel);
        }
    }
}

TFolEditFrame::~TFolEditFrame() {
    // The group list outlives this body: it must not call back while it goes.
    QObject::disconnect(GroupCLBox, nullptr, this, nullptr);
    // These three are created without a parent, so Qt's ownership tree does not free them and the
    // frame must.
    delete DiagramMenu;
    delete ScriptMenu;
    delete Actions;
}

// Creates the page at the first request for a sheet and returns the same one afterwards, so
// several build steps can share it. Controls must get this page as their parent, not the sheet, or
// they would neither scroll nor count in FitPages.
QWidget* TFolEditFrame::PageOf(TTabSheet* sheet) {
    for (auto& [owner, page] : SheetPages)
        if (owner == sheet) return page;
    // The controls sit on a page inside a scroll area that fills the sheet: a small window scrolls them.
    auto* area = new QScrollArea(sheet);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    area->setWidget(page);
    page->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    SheetPages.emplace_back(sheet, page);
    return page;
}

// The minimum size is what makes the scroll area show bars, because a resizable page otherwise
// shrinks with the window. QRect's right and bottom are the last pixel inside, hence the + 1: a
// diagram at left 8 with width 580 has right 587 and asks for 587 + 1 + 6 = 594. It must run again
// whenever controls are shown, hidden or moved.
void TFolEditFrame::FitPages() {
    for (auto& [sheet, page] : SheetPages) {
        const QRect bounds = ShownControlsRect(page);
        page->setMinimumSize(bounds.right() + 1 + Gap, bounds.bottom() + 1 + Gap);
    }
}

// Keeps the pointer without taking ownership, so the folder must live as long as it is set. The
// refresh updates the paste buttons, which are enabled only for parts that this folder has set;
// null disables them.
void TFolEditFrame::SetRuleFolderCopy(CRuleFolder* folder) {
    PasteSource = folder;
    SetVledStrings(WorkCopy.get());
}

bool TFolEditFrame::UpdateEnabled() const { return ActUpdate->Enabled(); }

void TFolEditFrame::SetUpdate(bool on) { ActUpdate->SetEnabled(on); }

// The position of a row in Rows is its identity: ShowRows addresses rows by index. Use the
// returned reference at once, since adding another row may move the stored ones. A row of two
// steps takes twice the height in LayoutRows.
TFolEditFrame::Row& TFolEditFrame::AddRow(const char* caption, std::vector<QWidget*> controls, int steps) {
    Rows.push_back({NewLabel(RowPanel, caption), std::move(controls), steps});
    return Rows.back();
}

// The box is captured because the handler's argument is a plain TObject. Changed needs to know the
// sender: it treats the name box and the text boxes on the row panel differently.
void TFolEditFrame::WatchEdit(TEdit* edit) {
    edit->OnChange = [this, edit](TObject*) { Changed(edit); };
}

void TFolEditFrame::WatchCombo(TComboBox* combo) {
    combo->OnChange = [this, combo](TObject*) { Changed(combo); };
}

// Creates every control of the basic tab once, for all folder kinds together. ShowRows later picks
// the rows for the kind at hand and LayoutRows places them, so no positions are given here except
// for the panel and the diagram.
void TFolEditFrame::BuildBasic() {
    RowPanel = new QWidget(PageOf(SheetBasic));
    RowPanel->setGeometry(0, 0, 630, RowPanelHeight);
    QWidget* p = RowPanel;
    EditKind = NewEdit(p, 200);
    EditKind->setReadOnly(true);
    EditName = NewEdit(p, 300);
    ComboBox1 = new TComboBox(p);
    ComboBox1->SetStyle(csDropDown);
    ComboBox1->setMaxVisibleItems(16);
    ComboBox1->SetWidth(300);
    MemoNote = new TMemo(p);
    MemoNote->SetWidth(480);
    Edit3 = NewEdit(p, 60);
    UpDown1 = NewSpin(p, 0, 9999, 0);
    Edit4 = NewEdit(p, 60);
    UpDown2 = NewSpin(p, 0, 9999, 0);
    Edit8 = NewEdit(p, 100);
    ComboBox8 = NewList(p, {}, 120);
    for (const char* item : CFolderSettings::FiscalDivisions) ComboBox8->AddItem(item);
    // NewList made its choice while the list was still empty, so the first item is selected again
    // once the items are in.
    ComboBox8->SetItemIndex(0);
    Edit40 = NewEdit(p, 120);
    Edit41 = NewEdit(p, 60);
    UpDown41 = NewSpin(p, 2, 999, 7);
    Edit42 = NewEdit(p, 60);
    UpDown42 = NewSpin(p, 2, 999, 5);
    Edit50 = NewEdit(p, 300);
    Edit51a = NewEdit(p, 260);
    ComboBox51a = NewList(p, {}, 100);
    for (const char* item : CFolderSettings::BaseDateChoices) ComboBox51a->AddItem(item);
    ComboBox51a->SetItemIndex(0);
    ComboBox51b = NewList(p, {}, 100);
    for (const char* item : CFolderSettings::Ranges) ComboBox51b->AddItem(item);
    ComboBox51b->SetItemIndex(0);
    EditMaxSearch = NewEdit(p, 80);
    UpDownMaxSearch = NewSpin(p, -1, 999999, -1);
    ComboIconClose = NewList(p, {"省略値"}, 70);
    ComboIconOpen = NewList(p, {"省略値"}, 70);
    ColorFont = new TColorBox(p);
    ColorFont->SetWidth(120);
    ColorBack = new TColorBox(p);
    ColorBack->SetWidth(120);
    for (TColorBox* box : {ColorFont, ColorBack}) {
        box->setMaxVisibleItems(8);
        box->AddColor(clNone, TColorBox::NoColorName);
        box->SetSelected(clNone);
    }
    // The spin buttons got their start positions before their handlers were attached, so these
    // texts are written by hand and must match the positions given above. The boxes' own handlers
    // are attached later, which keeps these writes from being reported as edits.
    Edit41->SetText("7");
    Edit42->SetText("5");
    Edit3->SetText("0");
    Edit4->SetText("0");

    auto* labelMaxEnum = NewLabel(p, "最大列挙数");
    auto* labelDivision = NewLabel(p, "年度指定");
    auto* labelRepeat = NewLabel(p, "繰返数");
    auto* labelBaseHint = NewLabel(p, "(今日からの相対指定)");
    auto* labelRangeText = NewLabel(p, "基準日迄の");
    auto* labelClose = NewLabel(p, "閉");
    auto* labelOpen = NewLabel(p, "開");
    auto* labelBack = NewLabel(p, "背景色");
    // The order of these rows is a contract with the shown array in ShowRows, which has one entry
    // for each of them, and with its Rows[5], the 年度開始月日 row. A row inserted here needs an entry
    // at the same place there, and that index may have to move.
    AddRow("種類", {EditKind});
    AddRow("フォルダ名", {EditName});
    LabelColumn = AddRow("列挙カラム", {ComboBox1}).Label;
    AddRow("説明", {MemoNote}, 2);
    AddRow("文字長", {Edit3, UpDown1, labelMaxEnum, Edit4, UpDown2});
    AddRow("年度開始月日", {Edit8, labelDivision, ComboBox8});
    AddRow("期間開始日", {Edit40});
    AddRow("期間日数", {Edit41, UpDown41, labelRepeat, Edit42, UpDown42});
    AddRow("リンク先", {Edit50});
    AddRow("基準日", {Edit51a, ComboBox51a, labelBaseHint});
    // The repeat label, Edit42 and UpDown42 also belong to the 期間日数 row. That works because one
    // row is for period folders and the other for past-year folders, so the two are not shown
    // together. ShowRows must hide before it shows for this reason.
    AddRow("範囲", {labelRangeText, ComboBox51b, labelRepeat, Edit42, UpDown42});
    AddRow("最大検索数", {EditMaxSearch, UpDownMaxSearch});
    AddRow("アイコン", {labelClose, ComboIconClose, labelOpen, ComboIconOpen});
    AddRow("文字色", {ColorFont, labelBack, ColorBack});
    AddRow("ショートカットフォルダは最上位フォルダの直下に作成されます", {});

    // The spin buttons write their position into their text boxes.
    const std::pair<TUpDown*, TEdit*> spins[] = {{UpDown1, Edit3},   {UpDown2, Edit4},   {UpDown41, Edit41},
                                                 {UpDown42, Edit42}, {UpDownMaxSearch, EditMaxSearch}};
    for (const auto& [spin, edit] : spins) {
        // Plain copies are needed because C++17 does not let a lambda capture a structured
        // binding. Capturing by reference would also leave the handler with a dangling name after
        // the loop.
        TEdit* target = edit;
        TUpDown* source = spin;
        spin->OnChange = [target, source](TObject*) { target->SetText(AnsiString(source->Position())); };
    }
    for (TEdit* edit : {EditName, Edit3, Edit4, Edit8, Edit40, Edit41, Edit42, Edit50, Edit51a, EditMaxSearch})
        WatchEdit(edit);
    for (TComboBox* combo : {ComboBox1, ComboBox8, ComboBox51b, ComboIconClose, ComboIconOpen}) WatchCombo(combo);
    // Picking a ready-made base date writes its expression into the text box, which can then be
    // edited further. A choice without an expression gives null and leaves the text as it is.
    ComboBox51a->OnChange = [this](TObject*) {
        if (const char* text = CFolderSettings::BaseDateExpression(ComboBox51a->ItemIndex())) Edit51a->SetText(text);
        Changed(ComboBox51a);
    };
    MemoNote->OnChange = [this](TObject*) { Changed(MemoNote); };
    ColorFont->OnChange = [this](TObject*) { Changed(ColorFont); };
    ColorBack->OnChange = [this](TObject*) { Changed(ColorBack); };

    LabelDiagram = NewLabel(PageOf(SheetBasic), "検索条件図");
    LabelDiagram->SetBounds(LabelLeft, RowPanelHeight, 200, 18);
    FlowBox = new TFlowBox(PageOf(SheetBasic));
    // The diagram lies below the row panel, from y = 350 to 550. Its handlers go to DiagramChanged
    // and DiagramEdit rather than to Changed, because a changed diagram must also be marked as
    // touched.
    FlowBox->SetBounds(LabelLeft, RowPanelHeight + 20, 580, 200);
    FlowBox->OnChange = [this](TObject*) { DiagramChanged(); };
    FlowBox->OnDblClick = [this](TObject*) { DiagramEdit(); };
}

void TFolEditFrame::BuildGuide() {
    struct Panel {
        const char* caption;
        TTabSheet* sheet;
        TGuidePicture picture;
    };
    // The order of these entries must match the sheets array in LayoutGuide, which pairs panels
    // and tabs by index.
    const Panel panels[] = {
        {"フォルダ名や条件や外見の設定", SheetBasic, TGuidePicture::Basic},
        {"フォルダを開いた時の挙動の設定", SheetBehaviour, TGuidePicture::Behaviour},
        {"フォルダを開いている時の各種書式", SheetFormats, TGuidePicture::Formats},
        {"検索データの加工処理の記述", SheetSearch, TGuidePicture::SearchScript},
        {"集計データの加工処理の記述", SheetSum, TGuidePicture::SumScript},
        {"アクセス制御の設定", SheetAccess, TGuidePicture::Access},
    };
    for (const Panel& entry : panels) {
        // The sheet pointer is copied for the click handler, because the array of entries is gone
        // when this method returns.
        TTabSheet* target = entry.sheet;
        auto* panel = new GuidePanel(PageOf(SheetGuide), entry.caption, entry.picture, [this, target] {
            // Opening a tab changes nothing: the update action keeps its state.
            Pages->SetActivePage(target);
        });
        panel->resize(400, 48);
        GuidePanels.push_back(panel);
    }
    LayoutGuide();
}

// Shows a guide panel only for a tab that is itself shown, and closes the gap a hidden one leaves.
// Panels are 48 high and 60 apart: with the formats tab hidden, the first two stand at 12 and 72
// and the search panel moves up to 132. Call it after each change of a tab's visibility.
void TFolEditFrame::LayoutGuide() {
    const TTabSheet* sheets[] = {SheetBasic, SheetBehaviour, SheetFormats, SheetSearch, SheetSum, SheetAccess};
    int top = 12;
    for (size_t i = 0; i < GuidePanels.size(); ++i) {
        GuidePanels[i]->setVisible(sheets[i]->TabVisible());
        if (!sheets[i]->TabVisible()) continue;
        GuidePanels[i]->move(24, top);
        top += 60;
    }    FitPages();
}

void TFolEditFrame::BuildBehaviour() {
    QWidget* s = PageOf(SheetBehaviour);
    NewLabel(s, "フォルダを開いた時の挙動を設定します")->SetBounds(8, 4, 400, 18);
    GroupView = new TRadioGroup(s);
    GroupView->SetCaption("表示切替");
    GroupView->SetItems({"省略値", "検索タブ", "検索カード表示", "集計タブ", "集計カード表示", "伸縮タブ",
                         "グラフタブ", "グラフカード表示"},
                        4);
    GroupView->SetBounds(8, 26, 600, 80);
    GroupOrient = new TRadioGroup(s);
    GroupOrient->SetCaption("結果表示");
    GroupOrient->SetItems({"省略値", "通常", "転置"}, 3);
    GroupRatio = new TRadioGroup(s);
    GroupRatio->SetCaption("比率表示");
    GroupRatio->SetItems({"省略値", "する", "しない"}, 3);
    GroupCross = new TRadioGroup(s);
    GroupCross->SetCaption("クロス集計");
    GroupCross->SetItems({"省略値", "集計A", "しない", "集計B"}, 4);
    GroupSubtotal = new TRadioGroup(s);
    GroupSubtotal->SetCaption("クロス小計表示");
    GroupSubtotal->SetItems({"省略値", "する (クロス集計の時、見出しに小計を表示)", "しない"}, 3);
    GroupScope = new TRadioGroup(s);
    GroupScope->SetCaption("検索と集計");
    GroupScope->SetItems({"通常（選んだフォルダのみで検索と集計）", "下位複数（選んだフォルダの直下の全部で検索と集計）"}, 1);
    auto* note = NewLabel(s, "※省略値は、上位のフォルダの設定を採用することを意味します。");
    // The main window keeps the result layout, ratio and cross choices itself: their groups stay hidden
    // and what the folder stored is kept (CFolderBehaviour leaves hidden groups' bits alone).
    GroupOrient->Hide();
    GroupRatio->Hide();
    GroupCross->Hide();
    // The view group ends at 106, so the two remaining groups stand at 112 and 188 and the note at
    // 264. The hidden groups get no place.
    int top = 112;
    for (TControl* group : {static_cast<TControl*>(GroupSubtotal), static_cast<TControl*>(GroupScope)}) {
        group->SetBounds(8, top, 600, 70);
        top += 76;
    }
    note->SetBounds(8, top, 600, 18);
    for (TRadioGroup* group : {GroupView, GroupOrient, GroupRatio, GroupCross, GroupSubtotal, GroupScope}) {
        // The choice is set before the handler is attached, so it does not reach Changed. That
        // matters because Changed ends in the update action, which BuildActions creates only
        // later.
        group->SetItemIndex(0);
        group->OnClick = [this, group](TObject*) { Changed(group); };
    }
}

// Builds one of the two script tabs and returns its controls; the page owns them and the returned
// struct merely points at them. Only the search tab gets the stage boxes and the confirmation
// group, so StageBoxes and GroupConfirm exist once for the frame.
TFolEditFrame::ScriptTab TFolEditFrame::BuildScript(TTabSheet* sheet, bool search) {
    ScriptTab tab;
    QWidget* page = PageOf(sheet);
    NewLabel(page, search ? "検索データに対する加工処理を記述します" : "集計表に対する加工処理を記述します")
        ->SetBounds(8, 4, 400, 18);
    NewLabel(page, "処理名")->SetBounds(8, 30, 60, 18);
    tab.Name = NewEdit(page, 300);
    tab.Name->SetBounds(80, 28, 300, 22);
    NewLabel(page, "説明")->SetBounds(8, 58, 60, 18);
    tab.Note = new TMemo(page);
    tab.Note->SetBounds(80, 56, 520, 50);
    NewLabel(page, "指示")->SetBounds(8, 114, 60, 18);
    tab.Script = new TMemo(page);
    tab.Script->SetBounds(80, 112, 520, 220);
    tab.Script->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tab.Target = new TRadioGroup(page);
    tab.Target->SetCaption("処理対象");
    tab.Target->SetItems({"全部", "選択", "非選択"}, 3);
    tab.Target->SetItemIndex(0);
    tab.Target->SetBounds(80, 340, 300, 50);
    WatchEdit(tab.Name);
    // The memo pointer is captured by value, since tab is a local that is returned by value and
    // does not outlive this call.
    tab.Note->OnChange = [this, memo = tab.Note](TObject*) { Changed(memo); };
    tab.Script->OnChange = [this, memo = tab.Script](TObject*) { Changed(memo); };
    tab.Target->OnClick = [this, group = tab.Target](TObject*) { Changed(group); };
    if (search) {
        // The two groups share one row; each box and each group is as wide as its text asks, so that no
        // caption is cut.
        auto* stages = new QGroupBox(page);
        stages->setTitle(ToQString(AnsiString("実行場面")));
        int left = 8;
        // The order of the boxes must follow CFolderBehaviour::StageBoxBits: SetItemsSub and
        // ReadBehaviour pair box i with bit i.
        for (const char* caption : {"メニュー", "ドロップ", "編集前", "編集後", "削除時"}) {
            auto* box = new TCheckBox(stages);
            box->SetCaption(caption);
            const int width = box->sizeHint().width();
            box->SetBounds(left, 20, width, 20);
            box->OnClick = [this, box](TObject*) { Changed(box); };
            StageBoxes.push_back(box);
            left += width + Gap;
        }
        // After the loop, left already includes one gap behind the last box. With five boxes of 60
        // pixels it is 8 + 5 * 66 = 338, so the group becomes at least 340 wide. At that width the
        // confirmation group starts at 80 + 340 + 6 = 426.
        stages->setGeometry(80, 396, std::max(left + 2, stages->sizeHint().width()), 48);
        StageBoxes[0]->SetChecked(true);
        GroupConfirm = new TRadioGroup(page);
        GroupConfirm->SetCaption("実行時の確認");
        GroupConfirm->SetItems({"する", "しない"}, 2);
        GroupConfirm->SetItemIndex(0);
        GroupConfirm->SetBounds(stages->geometry().right() + 1 + Gap, 396, std::max(110, GroupConfirm->sizeHint().width()),
                                48);
        GroupConfirm->OnClick = [this](TObject*) { Changed(GroupConfirm); };
    }
    return tab;
}

void TFolEditFrame::BuildDiagramMenu() {
    DiagramMenu = new TPopupMenu;
    // DiagramMenuPopup enables these items by their position in this list, so an item added or
    // moved here changes the indexes there.
    const std::pair<const char*, std::function<void()>> items[] = {
        {"編集(&E)", [this] { DiagramEdit(); }},
        {"AND条件追加(&A)", [this] { DiagramAdd(false); }},
        {"OR条件追加(&O)", [this] { DiagramAdd(true); }},
        {"条件のコピー(&C)", [this] { DiagramCopyNode(); }},
        {"条件のAND貼り付け(&P)", [this] { DiagramPasteNode(false); }},
        {"条件のOR貼り付け(&Q)", [this] { DiagramPasteNode(true); }},
        {"条件の削除(&D)", [this] { DiagramDelete(); }},
        {"全体の反転(&R)", [this] { DiagramReverse(); }},
        {"全体のコピー(&S)", [this] { DiagramCopyAll(); }},
        {"全体の貼り付け(&T)", [this] { DiagramPasteAll(); }},
    };
    for (const auto& [caption, run] : items) {
        auto* item = new TMenuItem;
        item->SetCaption(caption);
        item->OnClick = [run = run](TObject*) { run(); };
        DiagramMenu->Items()->Add(item);
        DiagramItems.push_back(item);
    }
    DiagramMenu->OnPopup = [this](TObject*) { DiagramMenuPopup(); };
    FlowBox->PopupMenu = DiagramMenu;
    // The drawing area is a widget of its own inside the flow box, so it gets the menu as well as
    // the box around it.
    FlowBox->PaintBox()->PopupMenu = DiagramMenu;
}

// Creates the update action and the script commands. The script memos must already exist, because
// both receive the one shared menu; its commands find the right memo through the active tab when
// they run.
void TFolEditFrame::BuildActions() {
    Actions = new TActionList;
    ActUpdate = Actions->Add("ActUpdate", "更新", "変更を受け入れて設定を更新します");
    ActUpdate->SetShortCut("Ctrl+S");
    ActUpdate->OnExecute = [this](TObject*) { ActUpdateExecute(); };
    ActUpdate->SetEnabled(false);
    // 編集 is offered by the hosts' tool bars and does nothing of its own.
    ActEditFol = Actions->Add("ActEditFol", "編集");
    Actions->BindShortCuts(this);
    // The shortcut fires only while the focus is in this frame or one of its children, so several
    // frames in one window do not compete for Ctrl+S.
    ActUpdate->QtAction()->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    ScriptMenu = new TPopupMenu;
    const std::pair<const char*, std::function<void()>> items[] = {
        {"式の編集(&E)\tCtrl+E", [this] { EditFormula(); }},
        {"組込関数(&B)\tCtrl+B", [this] { EditFunction(); }},
        {"条件の編集(&G)\tCtrl+G", [this] { EditCondition(); }},
        {"-", nullptr},
        {"元に戻す(&U)\tCtrl+Z", [this] { EditCommand(0); }},
        {"切り取り(&T)\tCtrl+X", [this] { EditCommand(1); }},
        {"コピー(&C)\tCtrl+C", [this] { EditCommand(2); }},
        {"貼り付け(&P)\tCtrl+V", [this] { EditCommand(3); }},
        {"削除(&D)", [this] { EditCommand(4); }},
        {"すべて選択(&A)\tCtrl+A", [this] { EditCommand(5); }},
    };
    for (const auto& [caption, run] : items) {
        auto* item = new TMenuItem;
        item->SetCaption(caption);
        // The separator carries an empty function. Wrapping it would give a handler that throws
        // when called, so the separator gets none.
        if (run) item->OnClick = [run = run](TObject*) { run(); };
        ScriptMenu->Items()->Add(item);
    }
    SearchTab.Script->PopupMenu = ScriptMenu;
    SumTab.Script->PopupMenu = ScriptMenu;

    // The key names in the menu captions are part of the text; these actions are what binds
    // Ctrl+E, Ctrl+B and Ctrl+G. They fire on any tab of the frame, and the commands themselves
    // return when no script tab is active. The numbers are those of RunScriptCommand.
    const std::pair<const char*, int> commands[] = {{"Ctrl+E", 0}, {"Ctrl+B", 1}, {"Ctrl+G", 2}};
    for (const auto& [key, which] : commands) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const int command = which;
        QObject::connect(action, &QAction::triggered, this, [this, command] { RunScriptCommand(command); });
        addAction(action);
    }
}

void TFolEditFrame::BuildFormats() {
    QWidget* s = PageOf(SheetFormats);
    int top = 4;
    for (const char* line : {"フォルダを開いている時の各種書式の設定をします",
                             "ここでは、各種設定の有無の一覧表示とその設定の取消しができます。",
                             "表示書式と集計書式は、ここでも編集できます。"}) {
        NewLabel(s, line)->SetBounds(8, top, 560, 18);
        top += 18;
    }
    top += 6;
    // One panel is made for each part, and a panel's index is the part's index, which
    // SetVledStrings and FormatCommand rely on. The three heading lines end at 58 and 6 more are
    // added, so panel i stands at 64 + 30 * i, for example panel 2 at 124.
    for (int i = 0; i < CFolderFormats::Count; ++i) {
        const CFolderFormats::Part& part = CFolderFormats::Parts[i];
        FormatPanel panel{};
        panel.Panel = new QWidget(s);
        panel.Panel->setGeometry(8, top + i * 30, 560, 28);
        NewLabel(panel.Panel, part.Name)->SetBounds(4, 5, 140, 18);
        panel.State = NewLabel(panel.Panel, "");
        panel.State->SetBounds(150, 5, 40, 18);
        int left = 200;
        // The helper advances left through its reference, while the click handler takes the part
        // and command by value because those locals are gone by the time of a click. Commands are
        // 0 clear, 1 edit and 2 paste, as FormatCommand reads them.
        auto button = [&](const char* caption, int command) {
            auto* b = new TButton(panel.Panel);
            b->SetCaption(caption);
            b->SetBounds(left, 2, 76, 24);
            b->OnClick = [this, i, command](TObject*) { FormatCommand(i, command); };
            left += 82;
            return b;
        };
        panel.Clear = button("クリア", 0);
        panel.Edit = part.Editable ? button("編集", 1) : nullptr;
        // A part that cannot be edited leaves the button's place empty, so the paste buttons line
        // up at 364 in every panel.
        if (!part.Editable) left += 82;
        panel.Paste = button("貼り付け", 2);
        FormatPanels.push_back(panel);
    }
}

void TFolEditFrame::BuildAccess() {
    QWidget* s = PageOf(SheetAccess);
    NewLabel(s, "フォルダのアクセス権を設定します")->SetBounds(8, 4, 400, 18);
    NewLabel(s, "所有ユーザ")->SetBounds(8, 32, 80, 18);
    OwnerCombo = new TComboBox(s);
    OwnerCombo->SetBounds(90, 28, 160, 24);
    NewLabel(s, "所有グループ")->SetBounds(270, 32, 90, 18);
    GroupCombo = new TComboBox(s);
    GroupCombo->SetBounds(362, 28, 160, 24);
    WatchCombo(OwnerCombo);
    WatchCombo(GroupCombo);
    const char* const rights[] = {"読込可", "更新可", "削除可", "追加可"};
    int left = 8;
    for (const char* title : {"所有ユーザ", "所有グループ", "その他"}) {
        auto* group = new QGroupBox(s);
        group->setTitle(ToQString(AnsiString(title)));
        group->setGeometry(left, 62, 120, 120);
        // The twelve boxes are stored title by title, four rights each, so a box's index is title
        // * 4 + right: 削除可 of 所有グループ is 1 * 4 + 2 = 6. LoadAccess and SaveAccess pass them on by
        // the same index.
        for (int r = 0; r < 4; ++r) {
            auto* box = new TCheckBox(group);
            box->SetCaption(rights[r]);
            box->SetBounds(10, 20 + r * 24, 100, 20);
            box->OnClick = [this, box](TObject*) { Changed(box); };
            RightBoxes.push_back(box);
        }
        left += 130;
    }
    NewLabel(s, "追加のアクセス権をグループ単位で設定します")->SetBounds(8, 192, 400, 18);
    NewLabel(s, "グループ")->SetBounds(8, 214, 80, 18);
    GroupCLBox = new TCheckListBox(s);
    GroupCLBox->SetBounds(8, 232, 200, 160);
    QObject::connect(GroupCLBox, &QListWidget::currentRowChanged, this, [this](int) { GroupCLBoxClick(); });
    QObject::connect(GroupCLBox, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        // Qt sends itemChanged for changes made by code as well. Without this test, filling the
        // list in LoadAccess would count as an edit by the user.
        if (Loading) return;
        GroupCLBoxClick();
        Changed(GroupCLBox);
    });
    GroupGBox = new QGroupBox(s);
    GroupGBox->setGeometry(220, 232, 140, 120);
    for (int r = 0; r < 4; ++r) {
        auto* box = new TCheckBox(GroupGBox);
        box->SetCaption(rights[r]);
        box->SetBounds(10, 20 + r * 24, 110, 20);
        // These boxes show the rights of whichever group is selected, so a click must first be
        // stored in ExtraRights. GroupRightChanged does that and then reports the change.
        box->OnClick = [this](TObject*) { GroupRightChanged(); };
        GroupRightBoxes.push_back(box);
    }
}

// Refills the column list from the folder without losing the text in the box, which need not be
// one of the items. Loading is saved and restored rather than cleared, because SetItems calls this
// while it is itself loading, and FormatCommand calls it when nothing is.
void TFolEditFrame::FillColumnBox(CRuleFolder* subject) {
    const bool wasLoading = Loading;
    Loading = true;
    const AnsiString keep = ComboBox1->Text();
    ComboBox1->Clear();
    TStringList columns;
    CFolderSettings::ColumnChoices(*subject, columns);
    for (int i = 0; i < columns.Count(); ++i) ComboBox1->AddObject(columns.Strings(i), columns.Objects(i));
    ComboBox1->SetText(keep);
    // The condition dialog offers the same columns (the record id left out) and text.
    CondDlg->SetRuleFolder(subject);
    TCondDlg::FillColumns(CondDlg->ComboBox1, subject);
    CondDlg->ComboBox1->SetText(keep);
    Loading = wasLoading;
}

// Brings the formats tab in line with the given folder: which parts have a panel, which are set
// and which buttons work. It does nothing unless SetItems found the tab applicable, so callers
// need not test that first.
void TFolEditFrame::SetVledStrings(CRuleFolder* folder) {
    if (!FormatsShown || !folder || !Folder) return;
    const bool table = CFolderSettings::IsTableFolder(*folder);
    const bool heading = Kind == CRuleFolder::TypeHeading;
    CFolderFormats::Rows(*folder, table, heading, Vled);
    for (int i = 0; i < CFolderFormats::Count; ++i) {
        const int mask = CFolderFormats::Parts[i].Mask;
        FormatPanel& panel = FormatPanels[static_cast<size_t>(i)];
        panel.Panel->setVisible(i < CFolderFormats::FormatCount || !table);
        // A part counts as set only when this kind of folder has a row for it at all. A stored
        // value that the kind does not use therefore shows no あり and cannot be cleared here.
        const bool set = CFolderFormats::HasRow(mask, table, heading) && CFolderFormats::IsSet(*folder, mask);
        panel.State->SetCaption(set ? "あり" : "");
        panel.Clear->SetEnabled(set);
        panel.Paste->SetEnabled(PasteSource && CFolderFormats::IsSet(*PasteSource, mask));
        if (panel.Edit) panel.Edit->SetEnabled(true);
    }
}

// Clears, edits or pastes one part on the working copy; the folder itself stays unchanged until
// GetItems saves the parts noted in TouchedParts. A command that does not apply, such as edit on a
// part that is not editable or an edit dialog that returns less than 1, changes nothing.
void TFolEditFrame::FormatCommand(int part, int command) {
    CRuleFolder* work = WorkCopy.get();
    if (!work || !Folder || part < 0 || part >= CFolderFormats::Count) return;
    const CFolderFormats::Part& p = CFolderFormats::Parts[part];
    bool changed = false;
    if (command == 0) {
        work->Clear(p.Mask);
        changed = true;
    } else if (command == 1 && p.Editable) {
        const int applied = p.Mask == CRuleFolder::PartDisplay ? work->EditCapInfo(nullptr) : work->EditSumCapInfo(nullptr);
        if (applied >= 1) {
            FillColumnBox(work);
            changed = true;
        }
    } else if (command == 2 && PasteSource) {
        work->PasteFrom(PasteSource, p.Mask);
        changed = true;
    }
    if (changed) {
        TouchedParts |= p.Mask;
        // The condition is also held by the diagram, so it is loaded again from the copy. Clearing
        // DiagramTouched afterwards makes ReadSettings take the condition just loaded instead of
        // the diagram's own reading of it.
        if (p.Mask == CRuleFolder::PartCondition) {
            SetItemsSub(work, CRuleFolder::PartCondition);
            DiagramTouched = false;
        }
        // GetItems saves the scripts from the controls of the script tabs. Without this reload the
        // old texts there would be written to the folder as if nothing had been cleared or pasted.
        if (p.Mask == CRuleFolder::PartSearchScript || p.Mask == CRuleFolder::PartSummaryScript)
            SetItemsSub(work, p.Mask);
    }
    SetVledStrings(work);
    if (changed) Changed(SheetFormats);
}

// Shows the access tab only when a valid user of the CQvUser model is in force, and fills it from
// the folder. It runs within SetItems, with Loading set, so that filling the controls does not
// enable the update action. AccessShown also decides whether SaveAccess writes anything.
void TFolEditFrame::LoadAccess(CRuleFolder* subject) {
    auto* user = dynamic_cast<CQvUser*>(GetDbUserModel());
    AccessShown = user && user->GetValid();
    SheetAccess->SetTabVisible(AccessShown);
    if (!AccessShown) return;
    CFolderAccess access;
    access.Load(UserDirectory(*user), *subject, Mode == 0);
    OwnerCombo->Clear();
    GroupCombo->Clear();
    GroupCLBox->ClearItems();
    for (int i = 0; i < access.Users.Count(); ++i) OwnerCombo->AddItem(access.Users.Strings(i));
    for (int i = 0; i < access.Groups.Count(); ++i) {
        GroupCombo->AddItem(access.Groups.Strings(i));
        GroupCLBox->AddItem(access.Groups.Strings(i));
        GroupCLBox->SetChecked(i, access.ExtraChecked[static_cast<size_t>(i)]);
    }
    // ExtraRights runs parallel to the rows of the group list. It is set after the rows are added,
    // so selection signals sent meanwhile can find entries that do not fit yet.
    ExtraRights = access.ExtraRights;
    OwnerCombo->SetText(access.Owner);
    GroupCombo->SetText(access.Group);
    for (int i = 0; i < 12; ++i) RightBoxes[static_cast<size_t>(i)]->SetChecked(access.Boxes[i]);
    if (GroupCLBox->ItemIndex() < 0 && GroupCLBox->Count() > 0) GroupCLBox->SetItemIndex(0);
    // Called directly because the selected row may not have changed, in which case no signal is
    // sent. By now ExtraRights belongs to the new folder, so the boxes show the right values.
    GroupCLBoxClick();
}

void TFolEditFrame::SaveAccess(CRuleFolder* target) {
    // Only what the shown tab loaded is saved: without users in force the folder keeps its owners.
    auto* user = dynamic_cast<CQvUser*>(GetDbUserModel());
    if (!AccessShown || !user || !user->GetValid()) return;
    CFolderAccess access;
    for (int i = 0; i < OwnerCombo->ItemCount(); ++i) access.Users.Add(OwnerCombo->Items(i));
    for (int i = 0; i < GroupCLBox->Count(); ++i) {
        access.Groups.Add(GroupCLBox->Items(i));
        access.ExtraChecked.push_back(GroupCLBox->Checked(i));
        access.ExtraRights.push_back(i < static_cast<int>(ExtraRights.size()) ? ExtraRights[static_cast<size_t>(i)] : 0);
    }
    access.Owner = OwnerCombo->Text();
    access.Group = GroupCombo->Text();
    for (int i = 0; i < 12; ++i) access.Boxes[i] = RightBoxes[static_cast<size_t>(i)]->Checked();
    access.Save(UserDirectory(*user), *target);
}

// Shows the extra rights of the selected group in the four boxes. An unchecked group shows empty,
// disabled boxes, but its entry in ExtraRights is kept, so checking it again brings the earlier
// rights back. The size tests cover the moments during loading when the list and ExtraRights
// differ in length.
void TFolEditFrame::GroupCLBoxClick() {
    const int g = GroupCLBox->ItemIndex();
    const bool on = g >= 0 && g < GroupCLBox->Count() && GroupCLBox->Checked(g);
    const int rights = on && g < static_cast<int>(ExtraRights.size()) ? ExtraRights[static_cast<size_t>(g)] : 0;
    const bool wasLoading = Loading;
    // Setting a box can call GroupRightChanged. If that ran halfway through the loop, it would
    // read a mix of old and new boxes and store it as the rights of the group.
    Loading = true;
    GroupGBox->setEnabled(on);
    GroupGBox->setTitle(on ? ToQString(GroupCLBox->Items(g)) : QString());
    for (int r = 0; r < 4; ++r) {
        GroupRightBoxes[static_cast<size_t>(r)]->SetChecked((rights & CFolderAccess::RightBits[r]) != 0);
        GroupRightBoxes[static_cast<size_t>(r)]->SetEnabled(on);
    }
    Loading = wasLoading;
}

void TFolEditFrame::GroupRightChanged() {
    const int g = GroupCLBox->ItemIndex();
    if (Loading || !GroupGBox->isEnabled() || g < 0 || g >= static_cast<int>(ExtraRights.size())) return;
    bool boxes[4];
    for (int r = 0; r < 4; ++r) boxes[r] = GroupRightBoxes[static_cast<size_t>(r)]->Checked();
    ExtraRights[static_cast<size_t>(g)] = CFolderAccess::RightsOf(boxes);
    Changed(GroupGBox);
}

// Item 0 is the default and picture i becomes item i + 1, which is the number the settings store.
// The selection survives the refill within the new limits: index 5 with three pictures becomes 3,
// and -1 becomes 0. Null leaves the boxes as they are.
void TFolEditFrame::SetIconList(TImageList* icons) {
    if (!icons) return;
    for (TComboBox* box : {ComboIconClose, ComboIconOpen}) {
        const int index = box->ItemIndex();
        box->Clear();
        box->AddItem("省略値");
        // Each folder picture is an item of its own, shown by its picture.
        for (int i = 0; i < icons->Count(); ++i) {
            box->AddItem("");
            box->setItemIcon(i + 1, icons->Icon(i));
        }
        box->SetItemIndex(std::min(std::max(index, 0), box->ItemCount() - 1));
    }
}

// Decides from the folder kind which rows, groups and tabs are shown, then lays them out. Other
// methods take their cue from the result: ReadBehaviour, ReadSettings and InputsValid ask whether
// controls are hidden, so visibility here also affects what is checked and saved.
void TFolEditFrame::ShowRows() {
    const bool table = Mode == 1 && Folder && CFolderSettings::IsTableFolder(*Folder);
    const CRuleFolder* subject = Mode == 0 ? WorkCopy.get() : Folder;
    const bool processing = subject && CFolderSettings::ShowsProcessing(*subject);
    const AnsiString columnLabel = CFolderSettings::ColumnLabel(Kind);
    const AnsiString diagramLabel = CFolderSettings::DiagramLabel(Kind);
    const bool shown[] = {
        true,                                                      // 種類
        Kind != CRuleFolder::TypeEnum && Kind != CRuleFolder::TypePeriod,  // フォルダ名
        !columnLabel.IsEmpty(),                                    // column
        true,                                                      // 説明
        Kind == CRuleFolder::TypeEnum,                             // 文字長
        Kind == CRuleFolder::TypeEnum || Kind == CRuleFolder::TypePastYear || Kind == CRuleFolder::TypeHeading,
        Kind == CRuleFolder::TypePeriod,                           // 期間開始日
        Kind == CRuleFolder::TypePeriod,                           // 期間日数
        Kind == CRuleFolder::TypeLink,                             // リンク先
        Kind == CRuleFolder::TypePastYear,                         // 基準日
        Kind == CRuleFolder::TypePastYear,                         // 範囲
        processing,                                                // 最大検索数
        true,                                                      // アイコン
        true,                                                      // 文字色
        Kind == CRuleFolder::TypeLink,                             // the shortcut note
    };
    // Everything is hidden first and shown in a second pass because two rows share the repeat
    // controls. In a single pass a period folder would show them with its 期間日数 row and then hide
    // them again with the unused 範囲 row.
    for (size_t i = 0; i < Rows.size(); ++i) {
        Rows[i].Label->SetVisible(shown[i]);
        for (QWidget* control : Rows[i].Controls) control->setVisible(false);
    }
    for (size_t i = 0; i < Rows.size(); ++i)
        if (shown[i])
            for (QWidget* control : Rows[i].Controls) control->setVisible(true);
    // 年度指定 belongs to the enumeration folder alone.
    Rows[5].Controls[1]->setVisible(Kind == CRuleFolder::TypeEnum);
    ComboBox8->setVisible(Kind == CRuleFolder::TypeEnum);
    if (!columnLabel.IsEmpty()) LabelColumn->SetCaption(columnLabel);
    LabelDiagram->SetVisible(!diagramLabel.IsEmpty());
    FlowBox->SetVisible(!diagramLabel.IsEmpty());
    if (!diagramLabel.IsEmpty()) LabelDiagram->SetCaption(diagramLabel);
    EditKind->SetText(CFolderSettings::KindName(Kind, table));

    GroupView->setHidden(Kind == CRuleFolder::TypeLink);
    GroupSubtotal->setHidden(Kind == CRuleFolder::TypeLink);
    GroupScope->setHidden(!processing);
    SheetBehaviour->SetTabVisible(Kind != CRuleFolder::TypeLink);
    SheetSearch->SetTabVisible(processing);
    SheetSum->SetTabVisible(processing);
    LayoutGuide();
    LayoutRows();
}

// Spreads the shown rows evenly over the panel. It asks isHidden rather than isVisible, because a
// control counts as not visible until its window is shown, while isHidden reflects what ShowRows
// has set.
void TFolEditFrame::LayoutRows() {
    int count = 0;
    for (const Row& row : Rows)
        if (!row.Label->isHidden()) count += row.Steps;
    // The diagram's caption counts as one more step, which leaves an empty step between the last
    // row and the diagram.
    if (!LabelDiagram->isHidden()) ++count;
    const double height = RowPanelHeight + (Kind == CRuleFolder::TypePastYear ? 48 : 0);
    RowPanel->resize(RowPanel->width(), static_cast<int>(height));
    // With its extra 48 pixels the panel reaches down to 378 and covers the place of the diagram's
    // caption and upper edge, so it is brought to the front.
    if (Kind == CRuleFolder::TypePastYear) RowPanel->raise();
    // At ten steps each gets 330 / 10 = 33 pixels and the first row is centred at 16.5. The lower
    // limit of five keeps few rows together: four steps get 66 pixels each, not 82.5.
    const double step = height / std::max(count, 5);
    double centre = 0.5 * step;
    for (const Row& row : Rows) {
        if (row.Label->isHidden()) continue;
        row.Label->AdjustBounds();
        row.Label->SetTop(static_cast<int>(centre - row.Label->Height() / 2.0));
        row.Label->SetLeft(LabelLeft);
        int left = row.Controls.empty() ? LabelLeft : FrameControlLeft;
        for (QWidget* control : row.Controls) {
            if (control->isHidden()) continue;
            if (control == MemoNote) {
                // The note's row has two steps, so its box is centred half a step below the row's
                // first centre. With steps of 33 it is 59 high, which leaves a small gap to the
                // rows around it.
                const int h = static_cast<int>(1.8 * step);
                control->setGeometry(left, static_cast<int>(centre + 0.5 * step - h / 2.0), control->width(), h);
            } else {
                if (auto* label = dynamic_cast<TLabel*>(control)) label->AdjustBounds();
                // A control keeps its preferred height unless the step is too small: with a step
                // of 18 it gets at most 16, and it does not go below 12 however many rows there
                // are.
                const int h = std::min(control->sizeHint().height(), static_cast<int>(step) - 2);
                control->setGeometry(left, static_cast<int>(centre - h / 2.0), control->width(), std::max(h, 12));
            }
            left += control->width() + Gap;
        }
        centre += step * row.Steps;
    }
    // The panel is as wide as its shown rows, so that the page scrolls sideways only when they need it.
    int right = 0;
    for (const Row& row : Rows) {
        if (row.Label->isHidden()) continue;
        right = std::max(right, row.Label->geometry().right() + 1);
        for (QWidget* control : row.Controls)
            if (!control->isHidden()) right = std::max(right, control->geometry().right() + 1);
    }
    RowPanel->resize(right + Gap, RowPanel->height());
    FitPages();
}

// Loads a folder into the frame. Mode must be set before: in create mode (0) folder is the parent
// and kind the type to create; otherwise folder itself is edited and kind is ignored. The method
// sets up the working copy, then the kind, then the visible rows, and only then the values,
// because several values are loaded only into controls that are shown.
void TFolEditFrame::SetItems(CRuleFolder* folder, int kind) {
    Loading = true;
    // The destructor runs on every way out, including the early return for null. It ends the
    // loading state and then disables the update action, so a freshly loaded folder does not count
    // as changed.
    struct Finish {
        TFolEditFrame* frame;
        ~Finish() {
            frame->Loading = false;
            frame->SetUpdate(false);
        }
    } finish{this};
    WorkCopy.reset();
    Folder = folder;
    DiagramTouched = false;
    TouchedParts = 0;
    // With null the controls keep their last contents, but no folder is set, so MayUpdate refuses
    // and an update does nothing.
    if (!folder) return;
    CRuleFolder* subject;
    if (Mode == 0) {
        WorkCopy = std::make_unique<CRuleFolder>(folder);
        WorkCopy->Type = kind;
        subject = WorkCopy.get();
    } else {
        // The clone takes the commands of the formats tab, so the folder being edited is not
        // touched before the update.
        WorkCopy.reset(folder->Clone_a(folder->Parent, false));
        subject = folder;
    }
    Kind = CFolderSettings::ShownKind(*subject);
    // The formats list: edit mode, a folder with a table that is no shortcut.
    FormatsShown = Mode == 1 && Kind != CRuleFolder::TypeLink && !subject->GetTableName(0).IsEmpty();
    SheetFormats->SetTabVisible(FormatsShown);
    FillColumnBox(subject);

    Loaded = CFolderSettings();
    // Loaded is the baseline for later steps: ReadSettings starts from it, and InputsValid accepts
    // a number that still equals it.
    Loaded.Load(*subject, Mode == 1);
    ShowRows();
    if (!FlowBox->isHidden()) FlowBox->SetExpression(Loaded.Cond);
    // A new folder starts with an empty note; the other boxes of this branch keep what they hold.
    // Only an existing folder brings values and an edit mask of its own.
    if (Mode == 0) {
        MemoNote->SetText("");
    } else {
        SetEditMask(subject->EditMask);
        EditName->SetText(Loaded.Name);
        MemoNote->SetText(Loaded.Note);
        ComboBox1->SetText(Loaded.Column);
        Edit3->SetText(AnsiString(Loaded.CharLen));
        Edit4->SetText(AnsiString(Loaded.MaxEnum));
        EditMaxSearch->SetText(AnsiString().sprintf("%i", Loaded.MaxSearch));
        Edit50->SetText(Loaded.LinkPath);
        Edit8->SetText(Loaded.FiscalStart);
        ComboBox8->SetItemIndex(Loaded.FiscalDivision);
        Edit40->SetText(Loaded.PeriodStart);
        Edit41->SetText(AnsiString(Loaded.PeriodDays));
        Edit42->SetText(AnsiString(Loaded.Repeat));
        Edit51a->SetText(Loaded.BaseDate);
        ComboBox51a->SetItemIndex(Loaded.BaseChoice);
        ComboBox51b->SetItemIndex(Loaded.Range);
        CFolderBehaviour behaviour;
        behaviour.LoadChoices(*subject);
        GroupView->SetItemIndex(behaviour.View);
        GroupOrient->SetItemIndex(behaviour.Orient);
        GroupRatio->SetItemIndex(behaviour.Ratio);
        GroupScope->SetItemIndex(behaviour.Scope);
        GroupCross->SetItemIndex(behaviour.Cross);
        GroupSubtotal->SetItemIndex(behaviour.CrossSubtotal);
    }
    ModifyCount = 0;
    // The stored number is limited to the items present. With only the default item, picture 3
    // would be shown as 0 and later saved as 0, so SetIconList has to run before this for a stored
    // picture to be kept.
    ComboIconClose->SetItemIndex(std::min(Loaded.CloseIcon, ComboIconClose->ItemCount() - 1));
    ComboIconOpen->SetItemIndex(std::min(Loaded.OpenIcon, ComboIconOpen->ItemCount() - 1));
    ColorFont->SetSelected(Loaded.FontColor);
    ColorBack->SetSelected(Loaded.BackColor);
    if (CFolderSettings::ShowsProcessing(*subject)) {
        SetItemsSub(subject, CRuleFolder::PartSearchScript);
        SetItemsSub(subject, CRuleFolder::PartSummaryScript);
    }
    LoadAccess(subject);
    SetVledStrings(subject);
    // ShowRows already laid out the guide, but LoadAccess may since have shown or hidden the
    // access tab.
    LayoutGuide();
}

// Reloads a single part, the condition or one of the scripts, from the folder into the controls;
// other parts are ignored. SetItems uses it for the scripts and FormatCommand after a part was
// cleared or pasted, so Loading is restored to what the caller had.
void TFolEditFrame::SetItemsSub(CRuleFolder* folder, int part) {
    if (!folder) return;
    const bool wasLoading = Loading;
    Loading = true;
    if (part == CRuleFolder::PartCondition) {
        // Set even when the diagram is hidden, because ReadSettings saves this text as long as the
        // diagram is untouched.
        Loaded.Cond = folder->Cond;
        if (!FlowBox->isHidden()) FlowBox->SetExpression(folder->Cond);
    } else if (part == CRuleFolder::PartSearchScript || part == CRuleFolder::PartSummaryScript) {
        CFolderBehaviour scripts;
        scripts.LoadScripts(*folder);
        const bool search = part == CRuleFolder::PartSearchScript;
        ScriptTab& tab = search ? SearchTab : SumTab;
        const CFolderScript& script = search ? scripts.SearchScript : scripts.SumScript;
        tab.Name->SetText(script.Name);
        tab.Note->SetText(script.Note);
        tab.Script->SetText(script.Script);
        tab.Target->SetItemIndex(script.Target);
        if (search) {
            for (size_t i = 0; i < StageBoxes.size(); ++i)
                StageBoxes[i]->SetChecked((scripts.Stages & CFolderBehaviour::StageBoxBits[i]) != 0);
            GroupConfirm->SetItemIndex(scripts.NoConfirm ? 1 : 0);
        }
    }
    Loading = wasLoading;
}

// A set bit locks its control, and a spin button shares the bit of its text box: a mask of 0x30
// locks 文字長 and 最大列挙数 with their buttons. Unset bits enable the controls again, so the lock of an
// earlier folder does not remain. InputsValid skips locked number boxes.
void TFolEditFrame::SetEditMask(uint32_t mask) {
    EditName->SetEnabled(!(mask & 0x1));
    ComboBox1->SetEnabled(!(mask & 0x8));
    Edit3->SetEnabled(!(mask & 0x10));
    UpDown1->SetEnabled(!(mask & 0x10));
    Edit4->SetEnabled(!(mask & 0x20));
    UpDown2->SetEnabled(!(mask & 0x20));
    EditMaxSearch->SetEnabled(!(mask & 0x40));
    UpDownMaxSearch->SetEnabled(!(mask & 0x40));
}

// Starts from the loaded settings, so a field that has no control here keeps its stored value.
// Numbers that cannot be read fall back to a fixed default, and a list without a selection (-1)
// counts as its first item.
CFolderSettings TFolEditFrame::ReadSettings() const {
    CFolderSettings s = Loaded;
    s.Kind = Kind;
    s.Name = EditName->Text();
    s.Note = MemoNote->Text();
    s.Column = ComboBox1->Text();
    s.CharLen = SpinValue(Edit3, 0);
    s.MaxEnum = SpinValue(Edit4, 0);
    s.MaxSearch = SpinValue(EditMaxSearch, -1);
    s.LinkPath = Edit50->Text();
    // Kinds that do not show the fiscal start date save it empty, so a text left in the box from
    // another kind is not stored.
    s.FiscalStart = Edit8->isHidden() && Kind != CRuleFolder::TypePastYear ? AnsiString() : Edit8->Text();
    s.FiscalDivision = std::max(ComboBox8->ItemIndex(), 0);
    s.PeriodStart = Edit40->Text();
    s.PeriodDays = SpinValue(Edit41, 7);
    s.Repeat = SpinValue(Edit42, 5);
    s.BaseDate = Edit51a->Text();
    s.BaseChoice = std::max(ComboBox51a->ItemIndex(), 0);
    s.Range = std::max(ComboBox51b->ItemIndex(), 0);
    // A condition the diagram could not read stays as stored until the diagram is changed.
    s.Cond = DiagramTouched ? FlowBox->GetExpression() : Loaded.Cond;
    s.CloseIcon = std::max(ComboIconClose->ItemIndex(), 0);
    s.OpenIcon = std::max(ComboIconOpen->ItemIndex(), 0);
    s.FontColor = ColorFont->Selected();
    s.BackColor = ColorBack->Selected();
    return s;
}

CFolderBehaviour TFolEditFrame::ReadBehaviour() const {
    CFolderBehaviour b;
    b.View = std::max(GroupView->ItemIndex(), 0);
    b.Orient = std::max(GroupOrient->ItemIndex(), 0);
    b.Ratio = std::max(GroupRatio->ItemIndex(), 0);
    b.Scope = std::max(GroupScope->ItemIndex(), 0);
    b.Cross = std::max(GroupCross->ItemIndex(), 0);
    b.CrossSubtotal = std::max(GroupSubtotal->ItemIndex(), 0);
    // These flags tell SaveChoices which groups were on offer. The view and subtotal groups have
    // no flag and are saved as 0, the 省略値, when hidden.
    b.OrientShown = !GroupOrient->isHidden();
    b.RatioShown = !GroupRatio->isHidden();
    b.CrossShown = !GroupCross->isHidden();
    b.ScopeShown = !GroupScope->isHidden();
    if (GroupView->isHidden()) b.View = 0;
    if (GroupSubtotal->isHidden()) b.CrossSubtotal = 0;
    for (size_t i = 0; i < StageBoxes.size(); ++i)
        if (StageBoxes[i]->Checked()) b.Stages |= CFolderBehaviour::StageBoxBits[i];
    b.NoConfirm = GroupConfirm->ItemIndex() == 1;
    b.SearchScript = {SearchTab.Name->Text(), SearchTab.Note->Text(), SearchTab.Script->Text(),
                      std::max(SearchTab.Target->ItemIndex(), 0)};
    b.SumScript = {SumTab.Name->Text(), SumTab.Note->Text(), SumTab.Script->Text(),
                   std::max(SumTab.Target->ItemIndex(), 0)};
    return b;
}

// Writes the whole frame into target and raises its change count. It checks nothing itself, so
// names, numbers and rights must be checked beforehand, as ActUpdateExecute does.
void TFolEditFrame::GetItems(CRuleFolder* target) {
    if (!target) return;
    target->ModCountPlus(1);
    ++ModifyCount;
    ReadSettings().Save(*target);
    const CFolderBehaviour behaviour = ReadBehaviour();
    behaviour.SaveChoices(*target);
    // Scripts are saved only where their tabs were loaded and shown; hidden tabs hold nothing of the folder.
    if (CFolderSettings::ShowsProcessing(*target)) behaviour.SaveScripts(*target);
    SaveAccess(target);
    // Only the parts changed on the formats tab are copied, so the target's other formats stay as
    // they are. A target that is the working copy already has them.
    if (WorkCopy && target != WorkCopy.get()) CFolderFormats::Save(*WorkCopy, *target, TouchedParts);
}

// Stops at the first text that cannot be encoded. Hidden tabs and boxes are included.
// ActUpdateExecute calls it before writing, so a failure leaves the folder unchanged.
bool TFolEditFrame::TextsEncodable() {
    for (TEdit* edit : {EditName, Edit8, Edit40, Edit50, Edit51a, SearchTab.Name, SumTab.Name})
        if (!EditorTextEncodable(this, edit->WideText())) return false;
    if (!EditorTextEncodable(this, ToUnicode(ComboBox1->currentText()))) return false;
    for (TMemo* memo : {MemoNote, SearchTab.Note, SearchTab.Script, SumTab.Note, SumTab.Script})
        if (!EditorTextEncodable(this, memo->WideText())) return false;
    return true;
}

bool TFolEditFrame::InputsValid() {
    // A value as it was loaded is kept whatever it is: only what was typed is checked.
    struct NumberBox {
        const char* label;
        TEdit* edit;
        int least, greatest, loaded;
    };
    // Loaded values outside the limits pass while their text is untouched: a stored 期間日数 of 1
    // stays accepted, but a 1 typed over a 7 is checked against 2 to 999.
    const NumberBox boxes[] = {{"文字長", Edit3, 0, 9999, Loaded.CharLen},
                               {"最大列挙数", Edit4, 0, 9999, Loaded.MaxEnum},
                               {"期間日数", Edit41, 2, 999, Loaded.PeriodDays},
                               {"繰返数", Edit42, 2, 999, Loaded.Repeat},
                               {"最大検索数", EditMaxSearch, -1, 999999, Loaded.MaxSearch}};
    TEdit* faulty = nullptr;
    AnsiString fault;
    if (!Edit40->isHidden() && Edit40->Text() != Loaded.PeriodStart) {
        fault = CFolderSettings::PeriodStartFault(Edit40->Text());
        if (!fault.IsEmpty()) faulty = Edit40;
    }
    for (const NumberBox& box : boxes) {
        if (faulty || box.edit->isHidden() || !box.edit->isEnabled() || box.edit->Text() == AnsiString(box.loaded))
            continue;
        fault = CFolderSettings::NumberFault(box.label, box.edit->Text(), box.least, box.greatest);
        if (!fault.IsEmpty()) faulty = box.edit;
    }
    if (!faulty) return true;
    QvMessageBox(fault, "注意", 0);
    // The tab must be in front before the box can take the focus. The text is selected so that
    // typing replaces the faulty value.
    Pages->SetActivePage(SheetBasic);
    faulty->setFocus();
    faulty->selectAll();
    return false;
}

// Without a folder the answer is no. When the user model is not a CQvUser there are no rights to
// ask, and editing is allowed.
bool TFolEditFrame::MayUpdate() const {
    if (!Folder) return false;
    auto* user = dynamic_cast<CQvUser*>(GetDbUserModel());
    return !user || user->CheckAccess(Folder, AccEditFolder);
}

// All checks come before the first write, so a refused update leaves the folder as it was. The
// rights are asked again here although the action is normally disabled without them.
void TFolEditFrame::ActUpdateExecute() {
    if (!Folder || !MayUpdate() || !TextsEncodable() || !InputsValid()) return;
    GetItems(Folder);
    // The name is settled after saving, because the parent may alter it to suit its other
    // children. The result is written back to the box under Loading, so that it does not count as
    // a new edit. A folder without a parent skips this.
    if (CRuleFolder* parent = Folder->Parent) {
        Folder->CheckName();
        Folder->Name = parent->CheckedName(Folder, Folder->Name);
        Loading = true;
        EditName->SetText(Folder->Name);
        Loading = false;
    }
    // The saved condition becomes the new baseline. A later save then keeps it as stored until the
    // diagram is changed again.
    Loaded.Cond = Folder->Cond;
    DiagramTouched = false;
    // The formats tab lists the working copy: the parts that the diagram and the script tabs carry follow
    // what was saved, so the tab shows the saved folder and its commands start from it.
    if (WorkCopy) {
        WorkCopy->PasteFrom(Folder, CRuleFolder::PartCondition | CRuleFolder::PartSearchScript |
                                        CRuleFolder::PartSummaryScript);
        SetVledStrings(WorkCopy.get());
    }
    if (OnUpdate) OnUpdate(Folder);
    // Comes last, so that the action ends up disabled even if a step above or the host's handler
    // has enabled it.
    SetUpdate(false);
}

// Lets go of the folder if it is the one loaded, and ignores others. The kind of -1 is not used,
// since SetItems returns on null before reading it.
void TFolEditFrame::CancelEdit(CRuleFolder* folder) {
    if (folder && folder == Folder) SetItems(nullptr, -1);
}

// The common end of nearly every control's handler: it enables the update action if the user may
// edit the folder. It does not compare with the loaded values, so typing a change and undoing it
// leaves the action enabled.
void TFolEditFrame::Changed(QWidget* sender) {
    if (Loading) return;
    // A past-year folder's name follows its column and range, so it is worked out again after
    // other edits. Edits of the name box itself are left out, or the name would be rewritten while
    // it is being typed.
    if (sender != EditName && !ComboBox51b->isHidden() && Kind == CRuleFolder::TypePastYear &&
        !ComboBox1->Text().IsEmpty()) {
        const AnsiString name =
            CFolderSettings::PastYearName(EditName->Text(), ComboBox1->Text(), ComboBox51b->ItemIndex());
        if (name != EditName->Text()) {
            Loading = true;
            EditName->SetText(name);
            Loading = false;
        }
    }
    const bool onRows = sender && sender->parentWidget() == RowPanel && dynamic_cast<TEdit*>(sender);
    // Text boxes of the basic tab that change while another tab is in front were not typed into by
    // the user, so they do not enable the update.
    if (onRows && Pages->ActivePage() != SheetBasic) return;
    SetUpdate(MayUpdate());
}

// From here on ReadSettings saves the diagram's own expression instead of the condition as loaded.
void TFolEditFrame::DiagramChanged() {
    DiagramTouched = true;
    SetUpdate(MayUpdate());
}

void TFolEditFrame::DiagramMenuPopup() {
    const bool selected = FlowBox->GetSelCount() > 0;
    const bool empty = FlowBox->GetExpression().IsEmpty();
    for (int i : {0, 2, 3, 4, 5, 6}) DiagramItems[i]->SetEnabled(selected);
    // Adding by AND also works in an empty diagram, as the way to enter the first condition. OR
    // needs a selected node to join to.
    DiagramItems[1]->SetEnabled(selected || empty);
    for (int i : {7, 8, 9}) DiagramItems[i]->SetEnabled(true);
}

// Edits the first selected node only. A double click can arrive with nothing selected, hence the
// first test; cancelling the dialog or returning an empty condition leaves the node unchanged.
void TFolEditFrame::DiagramEdit() {
    if (FlowBox->GetSelCount() == 0) return;
    CLgNode* node = FlowBox->GetSelNode(0);
    CondDlg->SetCondStr(FlowBox->GetNodeText(node));
    if (CondDlg->ShowModal() != mrOk) return;
    const AnsiString cond = CondDlg->GetCondStr();
    if (cond.IsEmpty()) return;
    FlowBox->SetNodeText(node, cond);
    DiagramChanged();
}

void TFolEditFrame::DiagramAdd(bool orNode) {
    if (CondDlg->ShowModal() != mrOk) return;
    const AnsiString cond = CondDlg->GetCondStr();
    if (cond.IsEmpty()) return;
    if (orNode)
        FlowBox->AddOrNode(cond);
    else
        FlowBox->AddAndNode(cond);
    DiagramChanged();
}

void TFolEditFrame::DiagramCopyNode() {
    // This text belongs to the frame alone and is separate from the copy of the whole diagram, so
    // copying one does not replace the other.
    if (FlowBox->GetSelCount() > 0) NodeClipboard = FlowBox->GetNodeText(FlowBox->GetSelNode(0));
}

void TFolEditFrame::DiagramPasteNode(bool orNode) {
    if (FlowBox->GetSelCount() == 0 || NodeClipboard.IsEmpty()) return;
    if (orNode)
        FlowBox->AddOrNode(NodeClipboard);
    else
        FlowBox->AddAndNode(NodeClipboard);
    DiagramChanged();
}

void TFolEditFrame::DiagramDelete() {
    // The first selected node is taken each time because deleting shortens the selection. The
    // break is needed for a node that cannot be deleted: it would stay selected and the loop would
    // not end.
    while (FlowBox->GetSelCount() > 0) {
        if (!FlowBox->DeleteNode(FlowBox->GetSelNode(0))) break;
        DiagramChanged();
    }
}

void TFolEditFrame::DiagramReverse() {
    FlowBox->ReverseExpression();
    DiagramChanged();
}

void TFolEditFrame::DiagramCopyAll() { FlowBox->CopyExpression(); }

void TFolEditFrame::DiagramPasteAll() {
    FlowBox->PasteExpression();
    DiagramChanged();
}

// Returns null on every tab but the two script tabs. The script commands use that to do nothing
// elsewhere, even though their shortcuts work in the whole frame.
TMemo* TFolEditFrame::ActiveScriptMemo() const {
    TTabSheet* page = Pages->ActivePage();
    if (page == SheetSearch) return SearchTab.Script;
    if (page == SheetSum) return SumTab.Script;
    return nullptr;
}

void TFolEditFrame::EditCommand(int which) {
    TMemo* memo = ActiveScriptMemo();
    // The focus test keeps a command from changing a script while the user is in another box of
    // the same tab, such as the name.
    if (!memo || !memo->hasFocus()) return;
    switch (which) {
        case 0: memo->undo(); break;
        case 1: memo->cut(); break;
        case 2: memo->copy(); break;
        case 3: memo->paste(); break;
        // Works on a copy of the cursor, which still edits the same document. Unlike cutting, it
        // leaves the clipboard alone.
        case 4: memo->textCursor().removeSelectedText(); break;
        default: memo->selectAll();
    }
}

void TFolEditFrame::RunScriptCommand(int which) {
    if (which == 0) EditFormula();
    if (which == 1) EditFunction();
    if (which == 2) EditCondition();
}

// The dialog is given the memo itself, so there is no result to collect after it closes. For the
// summary script it is switched to summary mode and offers the summary functions too. In create
// mode Folder is the parent, so the parent's columns are what the dialog has to work with.
void TFolEditFrame::EditFormula() {
    TMemo* memo = ActiveScriptMemo();
    if (!memo) return;
    const bool sum = memo == SumTab.Script;
    TEditFormulaDlg* dialog = New_TEditFormulaDlg(this);
    dialog->AllowCommands = true;
    if (sum) {
        dialog->AllowSumFuncs = true;
        dialog->SetModeSum(true);
    }
    dialog->SetRuleFolder(Folder);
    dialog->SetEditMemo(memo);
    dialog->ShowModal();
    Delete_TEditFormulaDlg(dialog);
}

void TFolEditFrame::EditFunction() {
    TMemo* memo = ActiveScriptMemo();
    if (!memo) return;
    TEditFuncDlg* picker = New_TEditFuncDlg(this);
    picker->ShowCommands = true;
    // Summary functions are offered only for the summary script; the search script gets the
    // commands without them.
    picker->ShowSumFuncs = memo == SumTab.Script;
    picker->SetRuleFolder(Folder);
    picker->SetEditMemo(memo);
    picker->ShowModal();
    Delete_TEditFuncDlg(picker);
}

void TFolEditFrame::EditCondition() {
    TMemo* memo = ActiveScriptMemo();
    if (!memo) return;
    TEditCondDlg dialog(this);
    dialog.SetRuleFolder(Folder);
    dialog.SetEditMemo(memo);
    dialog.ShowModal();
}
