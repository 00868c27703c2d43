// The appearance dialog: its design, showing the targets' looks, applying every choice at once, the
// restoring on Cancel, and the looks routines shared with the other windows.
#include "app/looks/SetLooksDlg.h"

#include <QFontInfo>
#include <QWidget>
#include <functional>

#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/QtText.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "views/GridFont.h"
#include "views/StringGridEx.h"

namespace {
// Lets the user restyle up to four target controls and see each change on them at once. FormShow
// copies the targets' present look into hidden labels and the found fields, then fills the visible
// controls from these. The colour and font handlers raise ModCount, update their swatch panel or
// sample memo and hand the choice on through ApplyColor or ApplyFont. OK therefore has nothing
// left to do, while closing with another result runs CancelBtnClick, which writes the held values
// back. The targets must be set before showing and stay alive until the dialog has closed.
const char* const kSampleLines[] = {
    "ABCDEFG abcdefg", "<>/?\\_;:+-*[]{}@`!\"#$", "%&'()=~|", "いろはにほへと", "イロハニホヘト", "ｲﾛﾊﾆﾎﾍﾄ",
    "人間万事塞翁が馬",
};

// The controls whose own widget is a direct child of widget.
std::vector<TControl*> DirectControls(QWidget* widget) {
    std::vector<TControl*> out;
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        TControl* c = TControl::FromWidget(w);
        if (c && c->Widget() == w) out.push_back(c);
    }
    return out;
}

// Walks the bars and panels directly inside container (and inside its tab controls and cool bars).
void WalkBars(QWidget* container, const std::function<void(TControl*)>& apply) {
    for (TControl* c : DirectControls(container)) {
        if (auto* tabs = dynamic_cast<TTabControl*>(c)) {
            // The tab control itself is not passed to apply; only the bars and panels on its page
            // are.
            WalkBars(tabs->Page(), apply);
        } else if (dynamic_cast<TCoolBar*>(c)) {
            // A cool bar takes the look and is then entered for the bars it carries. The kinds in
            // the next branch are applied without being entered, so what lies on a panel is not
            // visited.
            apply(c);
            WalkBars(c->Widget(), apply);
        } else if (dynamic_cast<TPanel*>(c) || dynamic_cast<TToolBar*>(c) || dynamic_cast<TStatusBar*>(c)) {
            apply(c);
        }
    }
}

// A font of character set 0 gets the default character set.
void DefaultCharset(TFont& f) {
    if (f.Charset() == 0) f.SetCharset(DEFAULT_CHARSET);
}
}  // namespace

TSetLooksDlg::TSetLooksDlg(QWidget* owner) : TForm(owner) {
    SetCaption("外見の設定");
    setFixedSize(297, 372);
    SetBorderStyle(bsDialog);
    Font().SetName("Tahoma");
    Font().SetHeight(-11);
    ColorDialog1 = std::make_unique<TColorDialog>(this);
    ColorDialog1->FullOpen = true;
    FontDialog1 = std::make_unique<TFontDialog>(this);

    PageControl1 = new TPageControl(this);
    PageControl1->SetBounds(8, 8, 281, 320);
    TabSheet1 = new TTabSheet(PageControl1, "フォルダ表示");
    TabSheet2 = new TTabSheet(PageControl1, "結果表示");
    TabSheet3 = new TTabSheet(PageControl1, "検索条件図");
    TabSheet4 = new TTabSheet(PageControl1, "その他");
    const std::vector<AnsiString> fonts = Screen->Fonts();

    // Colour rows: button, swatch panel, colour box; index k on the page of its target.
    struct ColorRow {
        // k selects the target in ApplyColor and does not follow the page order: 2 is the window
        // on TabSheet4, while 4, 5 and 6 are the grid's heading and two data colours on TabSheet2.
        int k;
        TTabSheet* sheet;
        const char* caption;
        int top;
    } colorRows[] = {{1, TabSheet1, "色", 12},           {2, TabSheet4, "色", 12},
                     {3, TabSheet3, "色", 12},           {4, TabSheet2, "見出しの色", 8},
                     {5, TabSheet2, "データの色１", 38}, {6, TabSheet2, "データの色２", 68}};
    for (const ColorRow& row : colorRows) {
        const int k = row.k;
        ColorBtn[k] = new TButton(row.sheet);
        ColorBtn[k]->SetCaption(row.caption);
        ColorBtn[k]->SetBounds(8, row.top, 90, 25);
        // k is captured by value, since the loop variable is gone when the click arrives.
        ColorBtn[k]->OnClick = [this, k](TObject*) { ColorBtnClick(k); };
        Panel[k] = new TPanel(row.sheet);
        Panel[k]->SetBounds(104, row.top + 2, 21, 21);
        // The panel only holds the current colour; the colour box shows it.
        Panel[k]->Hide();
        ColorBox[k] = new TColorBox(row.sheet);
        ColorBox[k]->SetBounds(132, row.top + 2, 130, 22);
        ColorBox[k]->SetDropDownCount(12);
        ColorBox[k]->OnChange = [this, k](TObject*) { ColorBoxChange(k); };
        // The hidden label keeps the colour, and for k up to 4 the font, that FormShow found.
        // CancelBtnClick restores from it, so no handler may write to it.
        Label[k] = new TLabel(row.sheet);
        Label[k]->Hide();
    }
    // Font rows: button, name box and sample memo.
    struct FontRow {
        int k;
        TTabSheet* sheet;
        int top;
    } fontRows[] = {{1, TabSheet1, 46}, {2, TabSheet4, 46}, {3, TabSheet3, 46}, {4, TabSheet2, 100}};
    for (const FontRow& row : fontRows) {
        const int k = row.k;
        FontBtn[k] = new TButton(row.sheet);
        FontBtn[k]->SetCaption("フォント");
        FontBtn[k]->SetBounds(8, row.top, 90, 25);
        FontBtn[k]->OnClick = [this, k](TObject*) { FontBtnClick(k); };
        FontBox[k] = new TComboBox(row.sheet);
        FontBox[k]->SetBounds(104, row.top + 2, 158, 22);
        for (const AnsiString& name : fonts) FontBox[k]->AddItem(name);
        FontBox[k]->OnChange = [this, k](TObject*) { FontBoxChange(k); };
        Memo[k] = new TRichEdit(row.sheet);
        // The grid page has a shorter memo because its row starts lower and the check box and
        // radio buttons need the space below: 100 + 32 + 110 ends at 242, whereas the other pages
        // reach 46 + 32 + 200 = 278.
        Memo[k]->SetBounds(8, row.top + 32, 254, k == 4 ? 110 : 200);
        for (const char* line : kSampleLines) Memo[k]->AddLine(line);
    }
    FlatCheck = new TCheckBox(TabSheet2);
    FlatCheck->SetCaption("フラット見出し");
    FlatCheck->SetBounds(8, 250, 120, 20);
    FlatCheck->OnClick = [this](TObject*) { FlatCheckClick(); };
    TabPosiRadios = new TRadioGroup(TabSheet2);
    TabPosiRadios->SetCaption("タブの位置");
    // The order fixes the meaning of the index: 0 is bottom and 1 is top, which FormShow and
    // TabPosiRadiosClick both rely on.
    TabPosiRadios->SetItems({"下", "上"}, 2);
    TabPosiRadios->SetBounds(132, 240, 130, 44);
    TabPosiRadios->OnClick = [this](TObject*) { TabPosiRadiosClick(); };

    OKBtn = new TButton(this);
    OKBtn->SetCaption("OK");
    OKBtn->SetDefault(true);
    OKBtn->ModalResult = mrOk;
    OKBtn->SetBounds(130, 338, 75, 25);
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetBounds(214, 338, 75, 25);
    CancelBtn->OnClick = [this](TObject*) { CancelBtnClick(); };

    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
}

// Defined here, where the colour and font dialog classes are complete types; the header only
// declares them, and unique_ptr needs the full type to delete its object.
TSetLooksDlg::~TSetLooksDlg() = default;

// Looked up at each call from the grid's parent widget, so it follows the grid if that is moved.
// It gives null without a grid, without a parent or when the parent belongs to no tab control.
TControl* TSetLooksDlg::GridTabs() const {
    if (!GridTarget || !GridTarget->parentWidget()) return nullptr;
    return dynamic_cast<TTabControl*>(TControl::FromWidget(GridTarget->parentWidget()));
}

void TSetLooksDlg::FormShow() {
    // Each showing starts a new count and takes new held values, so Cancel goes back to the look
    // at this opening and not to that of an earlier one.
    ModCount = 0;
    auto hold = [this](int k, TControl* target) {
        Label[k]->SetColor(target->Color());
        Label[k]->Font().Assign(target->Font());
    };
    if (TreeTarget) hold(1, TreeTarget);
    TabSheet1->SetTabVisible(TreeTarget != nullptr);
    if (FormTarget) hold(2, FormTarget);
    TabSheet4->SetTabVisible(FormTarget != nullptr);
    if (FlowTarget) hold(3, FlowTarget);
    TabSheet3->SetTabVisible(FlowTarget != nullptr);
    if (GridTarget) {
        // The grid needs three labels for its colours, but its one font goes into label 4 only;
        // labels 5 and 6 hold just a colour.
        Label[4]->SetColor(GridTarget->FixedColor());
        Label[4]->Font().Assign(GridTarget->Font());
        Label[5]->SetColor(GridTarget->Color());
        Label[6]->SetColor(GridTarget->StripeColor());
        foundCtl3D_ = GridTarget->Ctl3D();
        foundFixedVertLine_ = GridTarget->Options().Contains(goFixedVertLine);
        foundFixedHorzLine_ = GridTarget->Options().Contains(goFixedHorzLine);
        auto* tabs = dynamic_cast<TTabControl*>(GridTabs());
        foundTabsTop_ = tabs && tabs->TabPosition() == tpTop;
    }
    TabSheet2->SetTabVisible(GridTarget != nullptr);
    // Runs for all six rows even when a target is null; the row then shows whatever its label
    // holds, on a page that is hidden.
    for (int k = 1; k <= 6; ++k) {
        Panel[k]->SetColor(Label[k]->Color());
        ColorBox[k]->SetSelected(Label[k]->Color());
    }
    // Lined up with the font rows, so that targets[k] is the control whose font Label[k] holds;
    // index 0 is a filler.
    TControl* targets[] = {nullptr, TreeTarget, FormTarget, FlowTarget, GridTarget};
    for (int k = 1; k <= 4; ++k) {
        Memo[k]->Font().Assign(Label[k]->Font());
        // A font this machine does not have (or one without a name, the application's) is drawn in another
        // family: the box names the family the target draws in, rather than showing nothing.
        AnsiString name = Memo[k]->Font().Name();
        // Only the text in the box is replaced by the substitute family. The memo keeps the font
        // name it was given, so merely opening the dialog changes no font.
        if (FontBox[k]->findText(ToQString(name), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0 && targets[k])
            name = ToAnsi(QFontInfo(targets[k]->Widget()->font()).family());
        FontBox[k]->SetText(name);
    }
    // Flat is the opposite of Ctl3D, hence the negation here and in SetFlat.
    FlatCheck->SetChecked(!foundCtl3D_);
    TabPosiRadios->SetItemIndex(foundTabsTop_ ? 1 : 0);
}

// The one place that maps a colour row to a property of a target. Null targets are skipped, and
// for the window the colour also goes to its bars and panels through SetColorHir.
void TSetLooksDlg::ApplyColor(int k, TColor color) {
    switch (k) {
        case 1:
            if (TreeTarget) TreeTarget->SetColor(color);
            break;
        case 2:
            if (FormTarget) {
                FormTarget->SetColor(color);
                SetColorHir(FormTarget, color);
            }
            break;
        case 3:
            if (FlowTarget) FlowTarget->SetColor(color);
            break;
        case 4:
            if (GridTarget) GridTarget->SetFixedColor(color);
            break;
        case 5:
            if (GridTarget) GridTarget->SetColor(color);
            break;
        case 6:
            if (GridTarget) GridTarget->SetStripeColor(color);
            break;
    }
}

void TSetLooksDlg::ApplyFont(int k, const TFont& font) {
    switch (k) {
        case 1:
            if (TreeTarget) TreeTarget->Font().Assign(font);
            break;
        case 2:
            if (FormTarget) {
                FormTarget->Font().Assign(font);
                SetFontHir(FormTarget, font);
            }
            break;
        case 3:
            if (FlowTarget) FlowTarget->Font().Assign(font);
            break;
        case 4:
            // The grid goes through SetGridFont because its columns have fonts of their own and
            // its row height depends on the font.
            if (GridTarget) SetGridFont(GridTarget, font);
            break;
    }
}

void TSetLooksDlg::ColorBtnClick(int k) {
    ColorDialog1->Color = Panel[k]->Color();
    // Leaving here before the count is raised keeps a cancelled colour dialog from marking the
    // looks as changed.
    if (!ColorDialog1->Execute()) return;
    ++ModCount;
    Panel[k]->SetColor(ColorDialog1->Color);
    ColorBox[k]->SetSelected(ColorDialog1->Color);
    ApplyColor(k, ColorDialog1->Color);
}

void TSetLooksDlg::ColorBoxChange(int k) {
    ++ModCount;
    Panel[k]->SetColor(ColorBox[k]->Selected());
    ApplyColor(k, ColorBox[k]->Selected());
}

void TSetLooksDlg::FontBtnClick(int k) {
    FontDialog1->Font().Assign(Memo[k]->Font());
    if (!FontDialog1->Execute()) return;
    // The character set is corrected before the font is copied, so the memo and the target both
    // receive the corrected one.
    DefaultCharset(FontDialog1->Font());
    ++ModCount;
    Memo[k]->Font().Assign(FontDialog1->Font());
    FontBox[k]->SetText(Memo[k]->Font().Name());
    ApplyFont(k, Memo[k]->Font());
}

void TSetLooksDlg::FontBoxChange(int k) {
    ++ModCount;
    // Only the name changes; size and style stay as the memo has them, so they carry over to the
    // target with the new family.
    Memo[k]->Font().SetName(FontBox[k]->Text());
    DefaultCharset(Memo[k]->Font());
    ApplyFont(k, Memo[k]->Font());
}

void TSetLooksDlg::SetFlat(TStringGridEx* grid, bool flat) {
    grid->SetCtl3D(!flat);
    // The options are changed in a copy and set back whole, which leaves every option other than
    // the two fixed lines as it was.
    TGridOptions options = grid->Options();
    if (flat) options << goFixedVertLine << goFixedHorzLine;
    else options >> goFixedVertLine >> goFixedHorzLine;
    grid->SetOptions(options);
}

void TSetLooksDlg::FlatCheckClick() {
    if (!GridTarget) return;
    ++ModCount;
    SetFlat(GridTarget, FlatCheck->Checked());
}

void TSetLooksDlg::TabPosiRadiosClick() {
    ++ModCount;
    if (auto* tabs = dynamic_cast<TTabControl*>(GridTabs()))
        tabs->SetTabPosition(TabPosiRadios->ItemIndex() == 1 ? tpTop : tpBottom);
}

// Can run twice for one cancel, first from the button and then from FormClose. Setting ModCount to
// 0 makes the second call return at once, and also tells a caller of GetModCount that no change
// remains.
void TSetLooksDlg::CancelBtnClick() {
    if (ModCount == 0) return;
    ModCount = 0;
    if (TreeTarget) {
        TreeTarget->SetColor(Label[1]->Color());
        TreeTarget->Font().Assign(Label[1]->Font());
    }
    if (FormTarget) {
        FormTarget->SetColor(Label[2]->Color());
        SetColorHir(FormTarget, Label[2]->Color());
        FormTarget->Font().Assign(Label[2]->Font());
        SetFontHir(FormTarget, Label[2]->Font());
    }
    if (FlowTarget) {
        FlowTarget->SetColor(Label[3]->Color());
        FlowTarget->Font().Assign(Label[3]->Font());
    }
    if (GridTarget) {
        GridTarget->SetFixedColor(Label[4]->Color());
        GridTarget->SetColor(Label[5]->Color());
        GridTarget->SetStripeColor(Label[6]->Color());
        SetGridFont(GridTarget, Label[4]->Font());
        // The heading look goes back exactly as found: a 3D grid may also have drawn its fixed lines, which
        // the flat switch alone would take away.
        GridTarget->SetCtl3D(foundCtl3D_);
        TGridOptions options = GridTarget->Options();
        if (foundFixedVertLine_) options << goFixedVertLine;
        else options >> goFixedVertLine;
        if (foundFixedHorzLine_) options << goFixedHorzLine;
        else options >> goFixedHorzLine;
        GridTarget->SetOptions(options);
        if (auto* tabs = dynamic_cast<TTabControl*>(GridTabs())) tabs->SetTabPosition(foundTabsTop_ ? tpTop : tpBottom);
    }
}

void TSetLooksDlg::FormClose(TCloseAction& Action) {
    // Catches closing without a button, such as by the window's close box, which must undo the
    // changes just like Cancel.
    if (ModalResult() != mrOk) CancelBtnClick();
    // Hiding keeps the dialog object alive, so the caller can still read ModCount after ShowModal.
    Action = caHide;
}

void TSetLooksDlg::SetColorHir(TControl* container, TColor color) {
    WalkBars(container->Widget(), [color](TControl* c) { c->SetColor(color); });
}

void TSetLooksDlg::SetFontHir(TControl* container, const TFont& font) {
    // Capturing font by reference is sound because WalkBars calls the function before it returns
    // and does not keep it.
    WalkBars(container->Widget(), [&font](TControl* c) { c->Font().Assign(font); });
}

// The leading :: is needed: without it the name would find this member and call itself forever.
void TSetLooksDlg::SetGridFont(TStringGridEx* grid, const TFont& font) { ::SetGridFont(grid, font); }
