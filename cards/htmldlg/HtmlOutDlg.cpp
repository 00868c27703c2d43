// The HTML page designer's form, opening and closing, and its layout lines; see HtmlOutDlg.h.
#include "cards/htmldlg/HtmlOutDlg.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLayoutItem>
#include <QRect>
#include <algorithm>

#include "cards/CardDlg.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvDesignBox.h"
#include "cards/QvStrGrid.h"
#include "charts/QvChart.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/values/CardLayoutLine.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"
#include "vcl/Application.h"
#include "views/GridFont.h"
#include "vcl/Menus.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/ToolBar.h"

using namespace HtmlPage;

// FormCloseQuery asks this for the root of the present folder tree; while it is unset, a bound
// node counts as not found.
std::function<CDbFolder*()> THtmlOutDlg::TopFolderHook;
std::function<CSummaryMod*(CDbFolder*)> THtmlOutDlg::MakeSummaryHook;

namespace {
// What the window keeps for the rest of the run: place, size, "別ファイルに出力" and "別ファイル名".
struct TKeptPlace {
    // A Top of -321 means that no window has been closed yet, and the constructor then leaves the
    // place alone.
    int Left = 0, Top = -321, Width = 0, Height = 0;
    bool Separate = false;
    AnsiString SeparateFile;
};
TKeptPlace Kept;

// A label and a control under it in a grid layout cell.
QWidget* Titled(QWidget* parent, const char* caption, QWidget* control, QWidget* extra = nullptr) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* label = new TLabel(box);
    label->SetCaption(caption);
    v->addWidget(label);
    auto* h = new QHBoxLayout;
    // The control is moved into the box, so callers may create it without a parent; Qt then
    // deletes it together with the box.
    control->setParent(box);
    // Stretch 1 gives the control the spare width, while the extra button keeps its own size.
    h->addWidget(control, 1);
    if (extra) {
        extra->setParent(box);
        h->addWidget(extra);
    }
    v->addLayout(h);
    return box;
}
}  // namespace

THtmlOutDlg::THtmlOutDlg(QWidget* owner) : THtmlOutDlg(owner, true) {}

// With keepPlace false the window neither reads nor writes the kept place. The order below
// matters: BuildForm makes HtmlPanel and BuildActions makes PopupMenu2, and the design box needs
// both.
THtmlOutDlg::THtmlOutDlg(QWidget* owner, bool keepPlace) : TGraCardDlg(owner), KeepPlace(keepPlace) {
    SetCaption("Html出力");
    setMinimumSize(200, 150);
    // The card window's tool bar and card box are not used here: the page takes the window.
    ToolBar1->SetVisible(false);
    // The qualified name reaches the card window's scroll box; the plain ScrollBox1 is this
    // window's own, made in BuildForm.
    TCardDlg::ScrollBox1->SetVisible(false);
    BuildForm();
    BuildActions();
    FDesignBox = new TQvDesignBox(HtmlPanel);
    FDesignBox->SetParent(HtmlPanel);
    FDesignBox->SetGrid(false);
    FDesignBox->SetFlagDblClick(true);
    FDesignBox->setGeometry(0, 0, HtmlPanel->width(), HtmlPanel->height());
    // The design box covers the whole panel, so it needs the same menu and popup handler as the
    // panel beneath it.
    FDesignBox->PopupMenu = PopupMenu2.get();
    FDesignBox->OnContextPopup = [this](TObject*, const TPoint& p, bool&) { HtmlPanelContextPopup(p); };
    FDesignBox->OnDblClick = [this](TObject*) { EditEditExecute(); };
    if (KeepPlace && Kept.Top != -321) {
        setGeometry(Kept.Left, Kept.Top, Kept.Width, Kept.Height);
        CheckBox4->SetChecked(Kept.Separate);
        Edit4->SetText(Kept.SeparateFile);
    }
}

THtmlOutDlg::~THtmlOutDlg() {
    // The elements go before the summaries they show.
    const std::vector<QWidget*> elements = Elements();
    // The widgets were listed beforehand, because Elements reads this item list and would find
    // nothing after the clearing.
    if (FDesignBox) FDesignBox->Items.Clear();
    for (QWidget* w : elements) delete w;
    FreeSummaries();
    if (KeepPlace) {
        // The window's own area, as the constructor restores it: the frame the window manager adds is not
        // known before the window shows, so keeping the frame's corner would move each new window down by
        // its title bar.
        const QRect area = geometry();
        Kept.Left = area.x();
        Kept.Top = area.y();
        Kept.Width = area.width();
        Kept.Height = area.height();
        Kept.Separate = CheckBox4->Checked();
        Kept.SeparateFile = Edit4->Text();
    }
}

void THtmlOutDlg::FreeSummaries() {
    // FSumMods owns its summaries as untyped objects, so each is cast back before deletion to run
    // the right destructor. FDropSumMods is only emptied; nothing is deleted through it here.
    for (int i = 0; i < FSumMods.Count(); ++i) delete static_cast<CSummaryMod*>(FSumMods.Objects(i));
    FSumMods.Clear();
    FDropSumMods.clear();
}

void THtmlOutDlg::BuildForm() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    FilePanel = new QWidget(this);
    auto* fields = new QGridLayout(FilePanel);
    fields->setContentsMargins(0, 0, 0, 0);
    // The three edits and two browse buttons start without a parent, since Titled gives them one.
    Edit2 = new TEdit;
    Edit1 = new TEdit;
    Edit4 = new TEdit;
    Button1 = new TButton;
    Button1->SetCaption("参照");
    Button4 = new TButton;
    Button4->SetCaption("参照");
    fields->addWidget(Titled(FilePanel, "HTMLタイトル", Edit2), 0, 0);
    fields->addWidget(Titled(FilePanel, "ファイル名", Edit1, Button1), 0, 1);
    fields->addWidget(Titled(FilePanel, "別ファイル名", Edit4, Button4), 1, 1);
    CheckBox4 = new TCheckBox(FilePanel);
    CheckBox4->SetCaption("別ファイルに出力");
    CheckBox5 = new TCheckBox(FilePanel);
    CheckBox5->SetCaption("画像（グラフ）の埋込");
    auto* checks = new QVBoxLayout;
    checks->addWidget(CheckBox4);
    checks->addWidget(CheckBox5);
    fields->addLayout(checks, 1, 0);
    RadioGroup1 = new TRadioGroup(FilePanel);
    RadioGroup1->SetCaption("作成方法");
    RadioGroup1->SetItems({"全体を更新", "内容を更新", "内容を追加"}, 1);
    RadioGroup1->SetItemIndex(0);
    fields->addWidget(RadioGroup1, 0, 2, 2, 1);
    OutBtn = new TButton(FilePanel);
    OutBtn->SetCaption("出力");
    OutBtn->SetDefault(true);
    // The file name is still empty at this point; Edit1Change enables the button once the required
    // names are filled in.
    OutBtn->SetEnabled(false);
    CloseBtn = new TButton(FilePanel);
    CloseBtn->SetCaption("閉じる");
    CloseBtn->SetCancel(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OutBtn);
    buttons->addWidget(CloseBtn);
    buttons->addStretch(1);
    fields->addLayout(buttons, 0, 3, 2, 1);
    fields->setColumnStretch(1, 1);
    top->addWidget(FilePanel);

    ScrollBox1 = new TScrollBox(this);
    ScrollBox1->SetColor(clWhite);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    top->addWidget(ScrollBox1, 1);
    HtmlPanel = new TPanel;
    HtmlPanel->SetBevelOuter(bvNone);
    HtmlPanel->SetBevelInner(bvNone);
    HtmlPanel->SetColor(clWhite);
    HtmlPanel->resize(600, 400);
    ScrollBox1->SetContent(HtmlPanel);
    ScrollBox1->show();
    // Before the first layout the client area may have no size yet, so each side is held to at
    // least 1.
    HtmlPanel->resize(std::max(ScrollBox1->ClientWidth(), 1), std::max(ScrollBox1->ClientHeight(), 1));
    // Attached after the sizing above, so that it does not reach ScrollBox1Resize, which uses the
    // design box that the constructor makes later.
    ScrollBox1->OnResize = [this](TObject*) { ScrollBox1Resize(); };
    OnMouseWheelDown = [this](TObject*, TShiftState, const TPoint& p, bool& handled) {
        handled = WheelScroll(p, true);
    };
    OnMouseWheelUp = [this](TObject*, TShiftState, const TPoint& p, bool& handled) {
        handled = WheelScroll(p, false);
    };

    Button1->OnClick = [this](TObject*) { Button1Click(Button1); };
    Button4->OnClick = [this](TObject*) { Button1Click(Button4); };
    Edit1->OnChange = [this](TObject*) { Edit1Change(); };
    Edit4->OnChange = [this](TObject*) { Edit1Change(); };
    OutBtn->OnClick = [this](TObject*) { OutBtnClick(); };
    CloseBtn->OnClick = [this](TObject*) { Close(); };
}

void THtmlOutDlg::SetFolderNode(CDbFolder* node) {
    // The name list is kept beside the pointer because the node may be gone by closing time;
    // FormCloseQuery uses the names to find it again. A null node leaves the list empty.
    FolderNode = node;
    FolderNames.Clear();
    if (node) node->GetNameList(&FolderNames);
}

TStringList* THtmlOutDlg::SearchLayoutList() {
    CRuleFolder* def = GetRuleFolder();
    // Null without a rule folder, in which case ReadLayout reads nothing and StoreLayout stores
    // nothing.
    return def ? def->SearchHtmlInfoList() : nullptr;
}

// ---- Opening.

void THtmlOutDlg::FormShow() {
    ChangeCount = 0;
    if (!Folder) return;
    FCrossCopy.reset();
    if (Summary) {
        FOrgSumMod = Summary;
        // A cross summary is shown through a flat copy, and the one given stays reachable in
        // FOrgSumMod. CrossToDst fills the copy and the mix flag is set separately. FCrossCopy
        // takes ownership before SetSummaryMod receives the bare pointer, so the copy lives on
        // after this block.
        if (Summary->GetFlagCross() != 0) {
            auto flat = std::make_unique<CSummaryMod>();
            Summary->CrossToDst(flat.get());
            flat->SetFlagMix(Summary->GetFlagMix());
            FCrossCopy = std::move(flat);
            SetSummaryMod(FCrossCopy.get());
        }
    }
    FDesignBox->SetVisible(true);
    // The list has to be fetched before ReadLayout, which reads from LayoutList.
    LayoutList = SearchLayoutList();
    ReadLayout();
    FStarterLines.clear();
    if (FDesignBox->Items.Count() == 0 && Summary) {
        // A folder without a layout of its own starts with its summary table, placed and sized as the batch
        // page places it; kept in the layout once the user changes the page or writes it.
        TControl* table = MakeSumGrid(kStarterTableLeft, kStarterTableTop);
        // MakeSumGrid was given only a position; the size is set here.
        table->SetBounds(kStarterTableLeft, kStarterTableTop, kStarterTableWidth, kStarterTableHeight);
        table->Widget()->show();
        FDesignBox->AddControl(table);
        // Taken before InitCardMacro and SetCardMacro run. FormCloseQuery compares after
        // RestoreCardMacro, so an untouched table yields the same lines.
        FStarterLines = ElementLines();
    }
    // Runs last, once the elements read from the layout or made as the starter are all in place.
    InitCardMacro();
    SetCardMacro();
}

void THtmlOutDlg::ReadLayout() {
    if (!LayoutList) return;
    // The hourglass while reading, the cursor restored also when an exception passes.
    struct TWait {
        // Screen may be null, so both the saving and the restoring of the cursor test it.
        TCursor Saved = Screen ? Screen->Cursor() : crDefault;
        TWait() { if (Screen) Screen->SetCursor(crHourGlass); }
        ~TWait() { if (Screen) Screen->SetCursor(Saved); }
    } wait;
    for (int i = 0; i < LayoutList->Count(); ++i) {
        const AnsiString line = (*LayoutList)[i];
        // The first line describes the window itself and never becomes an element, even when it
        // cannot be read.
        if (i == 0) {
            THtmlLayoutItem form;
            if (ReadHtmlLayoutLine(line, form)) ApplyFormLine(form);
            continue;
        }
        if (ReadOwnLine(i, line)) continue;
        QWidget* control = ControlFromStr(HtmlPanel, line);
        // Lines that make no control are passed over, but the line index still counts them.
        if (control) PlaceElement(control, i);
    }
}

void THtmlOutDlg::ApplyFormLine(const THtmlLayoutItem& form) {
    // Only the size is applied; the position in the line is not used here. Bit 1 is CheckBox4 and
    // bit 2 is CheckBox5, so flags of 3 check both and flags of 2 only the second.
    resize(form.Width, form.Height);
    CheckBox4->SetChecked((form.Flags & 1) != 0);
    CheckBox5->SetChecked((form.Flags & 2) != 0);
}

void THtmlOutDlg::PlaceElement(QWidget* control, int line) {
    control->setParent(HtmlPanel);
    if (auto* memo = dynamic_cast<TQvCardMemo*>(control)) {
        memo->SetParent(HtmlPanel);
        memo->SetVisible(true);
        memo->BeginDesign();
        memo->Tag = -(line + 1);
    } else {
        control->show();
    }
    // A widget that is not a TControl is shown but gets no item in the design box, so the element
    // commands do not see it.
    if (auto* c = dynamic_cast<TControl*>(control)) FDesignBox->AddControl(c);
}

void THtmlOutDlg::FormCloseQuery(bool& CanClose) {
    // The old node pointer may be stale, so it is only compared and never followed; the node is
    // looked up again by name. If it is not found, Folder becomes null as well.
    if (FolderNode) {
        CDbFolder* top = TopFolderHook ? TopFolderHook() : nullptr;
        TStringList names;
        // The search gets a copy, so FolderNames stays intact whatever happens to the list passed
        // in.
        names.Assign(FolderNames);
        FolderNode = top && names.Count() > 0 ? top->FindByName(&names) : nullptr;
        if (!FolderNode) FolderNames.Clear();
        if (FolderNode != Folder) {
            // The node bound at the start went with a rebuilt tree: the layout is saved into the node found
            // under the same names, or nowhere.
            Folder = FolderNode;
            // The previous pointer came from the earlier folder's definition, so the list is
            // fetched again before anything is saved.
            LayoutList = SearchLayoutList();
        }
    }
    Tag = (CheckBox4->Checked() ? 1 : 0) | (CheckBox5->Checked() ? 2 : 0);
    // The comparison below needs the elements in the state in which the starter lines were taken.
    RestoreCardMacro();
    // The starting table left as it was changes nothing in the folder.
    const bool untouched = !FStarterLines.empty() && ElementLines() == FStarterLines;
    if (!untouched) ChangeCount += SaveColumns();
    // Cleared only now, because SaveColumns ends with SetCardMacro and so puts the macros back to
    // work once more.
    MacroTexts.Clear();
    Evaluator.reset();
    CanClose = true;
}

// ---- Saving.

int THtmlOutDlg::SaveColumns() {
    // SaveColumns restores the macros itself, so it can also be called while they are set, and it
    // sets them again before returning.
    RestoreCardMacro();
    // The same bits that ApplyFormLine reads: both boxes checked give 3, only CheckBox5 gives 2.
    Tag = (CheckBox4->Checked() ? 1 : 0) | (CheckBox5->Checked() ? 2 : 0);
    const int changes = StoreLayout(static_cast<int>(Tag), ElementLines());
    SetCardMacro();
    return changes;
}

std::vector<AnsiString> THtmlOutDlg::ElementLines() {
    std::vector<AnsiString> lines;
    for (int i = 0; i < FDesignBox->Items.Count(); ++i) {
        TQvDesignItem* item = FDesignBox->Items.Items(i);
        // An element is left out only if both its item and its control are hidden. The lines
        // follow the order of the items, which is also the order in which ReadLayout makes them
        // again.
        if (item->Visible || item->Control->Visible()) lines.push_back(StrFromControl(item->Control->Widget()));
    }
    return lines;
}

int THtmlOutDlg::StoreLayout(int formTag, const std::vector<AnsiString>& lines) {
    // Without a layout list nothing is stored and no change is counted.
    if (!LayoutList) return 0;
    THtmlLayoutItem form;
    form.Kind = hiForm;
    form.Left = x();
    form.Top = y();
    form.Width = width();
    form.Height = height();
    form.Flags = formTag;
    form.Color = clBtnFace;
    std::vector<THtmlLayoutItem> items;
    for (const AnsiString& text : lines) {
        THtmlLayoutItem line;
        // The element texts are already finished lines, tables and charts included, so they are
        // passed on as hiOther with the text in Line.
        line.Kind = hiOther;
        line.Line = text;
        items.push_back(line);
    }
    return StoreHtmlLayout(*LayoutList, form, items);
}

// ---- Layout lines.

int THtmlOutDlg::TableFlags(const TQvStrGrid* table) { return static_cast<int>(table->Tag); }

// A chart's folder is the one its settings window edits on the フォルダ page, so that a folder chosen there is
// the one the page shows and keeps.
AnsiString THtmlOutDlg::ChartPath(const TQvChart* chart) { return chart->FolderName; }

void THtmlOutDlg::SetChartPath(TQvChart* chart, const AnsiString& path) { chart->FolderName = path; }

AnsiString THtmlOutDlg::StrFromControl(QWidget* control) {
    THtmlLayoutItem item;
    auto fill = [&](TControl* c) {
        const TRect r = TQvDesignBox::BoundsOf(c);
        item.Left = r.Left;
        item.Top = r.Top;
        item.Width = r.Width();
        item.Height = r.Height();
        const AnsiString font = TCardDlg::StrFromFont(c->Font());
        // A font equal to the window's own is written as an empty text, which ControlFromStr does
        // not parse.
        item.FontText = font == TCardDlg::StrFromFont(Font()) ? AnsiString() : font;
    };
    // Tables and charts have line formats of their own and are tested first; any other control is
    // written by the card window.
    if (auto* table = dynamic_cast<TQvStrGrid*>(control)) {
        item.Kind = hiTable;
        fill(table);
        item.Flags = TableFlags(table);
        item.Color = table->Color();
        item.StripeColor = table->StripeColor();
        item.FixedColor = table->FixedColor();
        item.FolderPath = table->FolFullName;
        return HtmlLayoutLineText(item);
    }
    if (auto* chart = dynamic_cast<TQvChart*>(control)) {
        item.Kind = hiChart;
        fill(chart);
        item.Text = chart->StyleStr;
        item.FolderPath = ChartPath(chart);
        return HtmlLayoutLineText(item);
    }
    // The qualified call picks the card window's function; an unqualified one would find this
    // method's name first.
    return TCardDlg::StrFromControl(this, control);
}

QWidget* THtmlOutDlg::ControlFromStr(QWidget* owner, const AnsiString& line) {
    THtmlLayoutItem item;
    if (!ReadHtmlLayoutLine(line, item)) return nullptr;
    if (item.Kind == hiTable) {
        // Made at (0, 0) because the stored bounds are applied at the end.
        TQvStrGrid* table = item.TableKind() == tkExpandable ? MakeTotalGrid(0, 0) : MakeSumGrid(0, 0);
        TFont font;
        if (!item.FontText.IsEmpty()) TCardDlg::SetFontFromStr(font, item.FontText);
        SetGridFont(table, font);
        // The flags live in Tag, where TableFlags reads them, so they must be there before
        // ApplyTableFlags, which is handed nothing but the table.
        table->Tag = item.Flags;
        ApplyTableFlags(table);
        table->SetColor(item.Color);
        table->SetStripeColor(item.StripeColor);
        table->SetFixedColor(item.FixedColor);
        // Set before the data is loaded, since the loading calls below receive only the table and
        // can learn its folder from nowhere else in the line.
        table->FolFullName = item.FolderPath;
        if (item.TableKind() == tkSummary) SetSumData(table);
        else SetTotalData(table);
        // The bounds come last, so the stored size stands whatever the loading did to the table.
        table->SetBounds(item.Left, item.Top, item.Width, item.Height);
        return table;
    }
    if (item.Kind == hiChart) {
        TQvChart* chart = MakeChart(0, 0);
        // As with the tables, the style and folder are set before ShapeChartOf and the bounds
        // after it.
        chart->StyleStr = item.Text;
        SetChartPath(chart, item.FolderPath);
        ShapeChartOf(chart);
        chart->SetBounds(item.Left, item.Top, item.Width, item.Height);
        return chart;
    }
    // ReadLayout handles the window's line itself; among pasted lines it makes no element.
    if (item.Kind == hiForm) return nullptr;
    // Of the card layout's lines only the kinds it makes controls of; a line of another kind (which the
    // card reader would turn into a placeholder label) makes nothing.
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read)) return nullptr;
    if (read.Kind != "Memo" && read.Kind != "Edit" && read.Kind != "StrGrid" && read.Kind != "Label") return nullptr;
    QWidget* made = TCardDlg::ControlFromStr(owner, line);
    // Only what the designer can place stays; a card box or another window line makes no element.
    auto* c = dynamic_cast<TControl*>(made);
    if (made && (!c || !TQvDesignBox::Designable(c))) {
        // The control was already created with an owner, so it is deleted here; merely returning
        // null would leave a stray widget that the designer does not manage.
        delete made;
        return nullptr;
    }
    return made;
}
