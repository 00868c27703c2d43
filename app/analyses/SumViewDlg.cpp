// TSumViewDlg: the change-class window over CSummaryMod::GetOutline.
#include "app/analyses/SumViewDlg.h"

#include <QRect>
#include <cstdlib>

#include "app/analyses/AllSvgDlg.h"
#include "app/analyses/AnalysisModel.h"
#include "app/analyses/SvgFrame.h"
#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "summary/BorrowedRows.h"
#include "summary/SummaryMod.h"
#include "summary/analyses/ChangeClasses.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/UpDown.h"
#include "views/StringGridEx.h"

// Sorts the rows of a bound summary into change classes and lets the user narrow the summary, or
// build a condition folder, from the classes selected in the table. SetSummaryMod picks the object
// that is analysed: the given summary itself, or a derived one when the input is single or a cross
// table. SetGridCells then reads the selectors, has GetOutline fill the class totals and passes
// them to the frame. The filter buttons change both the analysed and the given summary and finish
// in Changed, which notifies the owner and recomputes. A null analysed_ means nothing is bound,
// and the button handlers then do nothing.
bool TSumViewDlg::ShowFolderMessage = true;

namespace {
// Indexed by the step position, so the length must agree with the 0..3 range of UpDown1 and the
// check in SetStepPos.
constexpr int kSteps[] = {5, 10, 20, 25};
constexpr int kUpper = 100;
constexpr int kLower = -100;
// Place, size and step kept for the next window of the run (top -321: nothing kept).
QRect g_sumViewPlace(0, -321, 0, 0);
// An index into kSteps, not a percentage: 2 selects 20.
int g_stepPos = 2;

// The item list may be empty, as for ComboBox1, which SetSummaryMod fills later. Readers of an
// index therefore take a negative one as 0.
TComboBox* Box(QWidget* parent, std::initializer_list<const char*> items, int left, int top, int width) {
    auto* box = new TComboBox(parent);
    for (const char* item : items) box->AddItem(item);
    box->SetItemIndex(0);
    box->SetBounds(left, top, width, 22);
    return box;
}
// The label is set 3 pixels below the given top, which lets a call pass the same top as for the
// 22-pixel box beside it.
void LabelAt(QWidget* parent, const char* text, int left, int top) {
    auto* l = new TLabel(parent);
    l->SetCaption(text);
    l->SetBounds(left, top + 3, 60, 18);
}
}  // namespace

TSumViewDlg::TSumViewDlg(QWidget* owner) : TForm(owner) {
    SetCaption("複数集計における変化の集計");
    setMinimumSize(400, 400);
    SetClientWidth(507);
    SetClientHeight(406);
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetBounds(0, 0, 507, 28);
    ActionList1 = std::make_unique<TActionList>();
    // Ties a toolbar button to a member function through an action; run is captured by value
    // because the handler outlives this call.
    auto button = [this](const char* caption, void (TSumViewDlg::*run)()) {
        TAction* a = ActionList1->Add(caption, caption);
        a->OnExecute = [this, run](TObject*) { (this->*run)(); };
        ToolBar1->AddButton(a);
    };
    TAction* close = ActionList1->Add("ToolButton1", "閉じる");
    close->OnExecute = [this](TObject*) { Close(); };
    ToolBar1->AddButton(close);
    button("集計を選別", &TSumViewDlg::ToolButton2Click);
    button("選別を戻す", &TSumViewDlg::ToolButton4Click);
    button("選別を解除", &TSumViewDlg::ToolButton3Click);
    button("条件フォルダ作成", &TSumViewDlg::ToolButton6Click);
    button("表一覧表示", &TSumViewDlg::ToolButton5Click);

    PageControl1 = new TPageControl(this);
    PageControl1->SetBounds(0, 30, 507, 64);
    TabSheet1 = new TTabSheet(PageControl1, "増減比率（％）");
    TabSheet2 = new TTabSheet(PageControl1, "連続増減回数");
    LabelAt(TabSheet1, "種類", 4, 4);
    ComboBox2 = Box(TabSheet1, {"前回値に対する増減（％）", "平均値に対する増減（％）", "先頭の値に対する増減（％）",
                                "増減の開始値との比（％）"},
                    60, 4, 220);
    LabelAt(TabSheet1, "刻み(%)", 290, 4);
    Edit1 = new TEdit(TabSheet1);
    Edit1->setReadOnly(true);
    Edit1->SetBounds(350, 4, 40, 22);
    // The step and the threshold show in their read-only fields; their up-downs are bare arrows, so that no
    // second number stands beside the field.
    UpDown1 = new TUpDown(TabSheet1);
    UpDown1->SetRange(0, 3);
    UpDown1->SetArrowsOnly(Qt::Vertical);
    UpDown1->SetBounds(392, 2, 18, 26);
    LabelAt(TabSheet2, "種類", 4, 4);
    ComboBox3 = Box(TabSheet2, {"前回値に対する増減回数", "平均値に対する増減回数"}, 60, 4, 220);
    LabelAt(TabSheet2, "閾値(%)", 290, 4);
    Edit2 = new TEdit(TabSheet2);
    Edit2->setReadOnly(true);
    Edit2->SetText("0");
    Edit2->SetBounds(350, 4, 40, 22);
    UpDown2 = new TUpDown(TabSheet2);
    // Same limits as the check in SetThreshold, so no arrow position is refused there.
    UpDown2->SetRange(0, 99);
    UpDown2->SetArrowsOnly(Qt::Vertical);
    UpDown2->SetBounds(392, 2, 18, 26);

    LabelAt(this, "集計値", 4, 98);
    ComboBox1 = Box(this, {}, 60, 98, 220);
    // Its place here is provisional: as the frame's HeaderOverlay it is moved into the grid, over
    // the header of column 1, by GridReshape.
    ComboBox4 = Box(this, {"件数", "集計値", "差額", "件数(%)", "集計値(%)", "差額(%)"}, 0, 0, 66);
    SvgFrame1 = new TSvgFrame(this);
    SvgFrame1->SetBounds(0, 124, 507, 282);
    SvgFrame1->SetAnchors({akLeft, akTop, akRight, akBottom});
    SvgFrame1->HeaderOverlay = ComboBox4;

    // Restored after the controls are laid out for the 507 x 406 design size, so that the anchored
    // frame follows the change to the kept size.
    if (g_sumViewPlace.top() != -321) setGeometry(g_sumViewPlace);
    SetStepPos(g_stepPos);
    // Set before OnChange is assigned, so that taking over the kept position does not run the
    // handler.
    UpDown1->SetPosition(stepPos_);
    UpDown1->OnChange = [this](TObject*) {
        SetStepPos(UpDown1->Position());
        SetGridCells();
    };
    UpDown2->OnChange = [this](TObject*) {
        SetThreshold(UpDown2->Position());
        SetGridCells();
    };
    for (TComboBox* b : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        b->OnChange = [this](TObject* sender) { ComboBox1Change(sender); };
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this] { SetGridCells(); });
    // GridReshape is called separately because SetGridCells returns before reshaping when no
    // summary is analysed, and the kind box would then stay unplaced.
    OnShow = [this](TObject*) {
        SvgFrame1->GridReshape();
        SetGridCells();
    };
}

// Keeps the place and step for the next window; the threshold is not kept and starts at 0 again.
TSumViewDlg::~TSumViewDlg() {
    g_sumViewPlace = geometry();
    g_stepPos = stepPos_;
}

// A position outside 0..3 is ignored and leaves both the step and its field as they were. The
// field matters beyond display, since Step() reads the number back from it.
void TSumViewDlg::SetStepPos(int pos) {
    if (pos < 0 || pos > 3) return;
    stepPos_ = pos;
    Edit1->SetText(CFormat("%d", kSteps[pos]));
}

void TSumViewDlg::SetThreshold(int threshold) {
    if (threshold < 0 || threshold > 99) return;
    threshold_ = threshold;
    Edit2->SetText(CFormat("%i", threshold));
}

// 0 is the percentage page, 1 the run-count page. The value goes to the summary engine as well as
// to the table, so the order matters.
int TSumViewDlg::Mode() const { return PageControl1->ActivePage() == TabSheet2 ? 1 : 0; }
// Each page has its own comparison box, so the same index means different things depending on
// Mode().
int TSumViewDlg::Comparison() const {
    const int i = (Mode() == 1 ? ComboBox3 : ComboBox2)->ItemIndex();
    return i < 0 ? 0 : i;
}
// Parses the text of Edit1 and falls back to 10 when it is empty, has trailing characters or is
// not positive: "20" gives 20, "20x" gives 10. The result is thus at least 1 and can be used as a
// divisor.
int TSumViewDlg::Step() const {
    const AnsiString text = Edit1->Text();
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() || *end || n <= 0 ? 10 : static_cast<int>(n);
}

// crossCopy_ was set up on raw pointers to crossCaps_ and crossRows_, so it has to go before them.
// Callers must give analysed_ a new value afterwards, as it may have pointed at derived_.
void TSumViewDlg::FreeDerived() {
    derived_.reset();
    crossCopy_.reset();
    crossCaps_.reset();
    crossRows_.reset();
}

bool TSumViewDlg::SetSummaryMod(CSummaryMod* sum) {
    FreeDerived();
    given_ = sum;
    analysed_ = sum;
    if (!sum) {
        SvgFrame1->Clear();
        return false;
    }
    // A single summary takes two steps: a copy with the cross flag set, then the plural form
    // derived from that copy below. The copy works on its own rows and captions, so the flag is
    // never set on the caller's summary.
    if (!sum->IsPlural() && !sum->GetFlagCross()) {
        crossCaps_ = std::make_unique<CCapInfoList>();
        crossRows_ = std::make_unique<CStringsList>();
        crossCopy_ = std::make_unique<CSummaryMod>();
        crossCopy_->RuleFolder = sum->RuleFolder;
        crossCopy_->Reset(crossRows_.get(), crossCaps_.get(), sum->SrcCaps);
        crossCopy_->Assign(sum);
        crossCopy_->SetFlagCross(1);
        analysed_ = crossCopy_.get();
    }
    // Reached both by a summary that is already a cross table and by the copy just made; a plural
    // summary without the flag is analysed directly.
    if (analysed_->GetFlagCross()) {
        derived_ = std::make_unique<CSummaryMod>();
        derived_->RuleFolder = sum->RuleFolder;
        analysed_->CrossToDst(derived_.get());
        analysed_ = derived_.get();
    }
    // The chosen column is kept by position, not by name. With index 3 kept and only two columns
    // now, the choice falls back to 0.
    const int keep = ComboBox1->ItemIndex();
    TStringList columns;
    analysed_->SetGraphParam(0, 0, 0);
    analysed_->GetSumCols(0, &columns);
    ComboBox1->Clear();
    for (int i = 0; i < columns.Count(); ++i) ComboBox1->AddItem(columns.Strings(i));
    ComboBox1->SetItemIndex(keep >= 0 && keep < columns.Count() ? keep : 0);
    // On refusal analysed_ is cleared, so the buttons of a window that is shown anyway find
    // nothing to work on.
    if (!SetGridCells()) {
        SvgFrame1->Clear();
        analysed_ = nullptr;
        return false;
    }
    return true;
}

// Kinds 3..5 are the percentage forms of kinds 0..2, so the engine is asked for kind % 3 while the
// frame gets the full kind. Kind 4, for example, is computed as 1 and shown as a percentage. A
// refused outline leaves the previous table standing.
bool TSumViewDlg::SetGridCells() {
    if (!analysed_) return false;
    double classes[100] = {};
    double status[3] = {};
    const int kind = ComboBox4->ItemIndex() < 0 ? 0 : ComboBox4->ItemIndex();
    const int column = ComboBox1->ItemIndex() < 0 ? 0 : ComboBox1->ItemIndex();
    if (analysed_->GetOutline(kUpper, kLower, Step(), threshold_, 0, column, kind % 3, Mode(), Rule, Comparison(),
                              classes, status, nullptr) < 0)
        return false;
    SvgFrame1->SetGridCells(kUpper, kLower, Step(), threshold_, kind, Mode(), classes, status);
    return true;
}

void TSumViewDlg::SetGridProp(TStringGridEx* grid) {
    SvgFrame1->SetGridProp(grid);
    // The kind box lies over a header cell, so it takes the header colour.
    if (grid) ComboBox4->SetColor(grid->FixedColor());
}

// Any selector recomputes the table, but only the value column is reported to the owner.
void TSumViewDlg::ComboBox1Change(TObject* sender) {
    SetGridCells();
    if (sender == ComboBox1 && onSumChanged_) onSumChanged_(this);
}

// The owner is told first, so the table is computed after whatever its handler did to the summary.
void TSumViewDlg::Changed() {
    if (onChanged_) onChanged_(this);
    SetGridCells();
}

// Runs the outline again with the current selectors, this time with a callback that receives each
// row's class and state, and collects the rows whose class is selected. The selectors must
// therefore still be those the table was drawn with. The new list is installed even when no row
// was kept.
int TSumViewDlg::FilterSum() {
    if (!analysed_) return -1;
    auto* list = new CBorrowedRows;
    int count = 0;
    TStringGridEx* grid = SvgFrame1->Grid;
    const int fixed = grid->FixedRows();
    const int rowCount = grid->RowCount() - fixed;
    const TGridRect sel = grid->Selection();
    // Converts a data row to a grid row: with one fixed row, a selection of grid rows 3 to 5
    // covers data rows 2 to 4.
    auto selected = [&](int dataRow) { return sel.Top <= dataRow + fixed && dataRow + fixed <= sel.Bottom; };
    double classes[100] = {};
    double status[3] = {};
    const int kind = ComboBox4->ItemIndex() < 0 ? 0 : ComboBox4->ItemIndex();
    const int column = ComboBox1->ItemIndex() < 0 ? 0 : ComboBox1->ItemIndex();
    analysed_->GetOutline(kUpper, kLower, Step(), threshold_, 0, column, kind % 3, Mode(), Rule, Comparison(), classes,
                          status, [&](int row, int cls, int state) {
                              if (!ChangeClasses::RowKept(cls, state, rowCount, selected)) return;
                              analysed_->SetVisible(list, row);
                              ++count;
                          });
    analysed_->SetVisList(list);
    // The rows were filtered on the derived summary, so the result has to be carried over to the
    // one the caller sees.
    if (analysed_ != given_) given_->SyncVisList(analysed_);
    return count;
}

void TSumViewDlg::ToolButton2Click() {
    if (!analysed_) return;
    FilterSum();
    Changed();
}

// Steps both summaries back by one selection. If the given summary is itself a cross table, the
// plural form is derived from it anew.
void TSumViewDlg::ToolButton4Click() {
    if (!analysed_) return;
    analysed_->BackVisList();
    if (analysed_ != given_) {
        given_->BackVisList();
        if (!crossCopy_ && derived_) {
            derived_ = std::make_unique<CSummaryMod>();
            derived_->RuleFolder = given_->RuleFolder;
            given_->CrossToDst(derived_.get());
            // The assignment to derived_ freed the object analysed_ pointed at, so it is repointed
            // before anything uses it.
            analysed_ = derived_.get();
        }
    }
    Changed();
}

// Drops the selection on every summary in the chain, the cross copy included, before deriving
// again; a list left on the source would go into the new derivation.
void TSumViewDlg::ToolButton3Click() {
    if (!analysed_) return;
    analysed_->SetVisList(nullptr);
    if (analysed_ != given_) {
        given_->SetVisList(nullptr);
        if (derived_) {
            CSummaryMod* from = crossCopy_ ? crossCopy_.get() : given_;
            if (crossCopy_) crossCopy_->SetVisList(nullptr);
            derived_ = std::make_unique<CSummaryMod>();
            derived_->RuleFolder = given_->RuleFolder;
            from->CrossToDst(derived_.get());
            analysed_ = derived_.get();
        }
    }
    Changed();
}

// labels and selected run in parallel, one entry per data row, starting below the header. Without
// a rule folder, or when no folder was made, it ends with neither message nor notification.
void TSumViewDlg::ToolButton6Click() {
    CRuleFolder* folder = analysed_ ? analysed_->RuleFolder : nullptr;
    if (!folder) return;
    const int column = ComboBox1->ItemIndex() < 0 ? 0 : ComboBox1->ItemIndex();
    TStringGridEx* grid = SvgFrame1->Grid;
    const TGridRect sel = grid->Selection();
    std::vector<AnsiString> labels;
    std::vector<bool> selected;
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        labels.push_back(grid->Cells(0, r));
        selected.push_back(r >= sel.Top && r <= sel.Bottom);
    }
    CRuleFolder* child =
        AnalysisModel::MakeChangeClassFolder(analysed_, threshold_, column, Mode(), Comparison(), labels, selected);
    if (!child) return;
    if (ShowFolderMessage) {
        bool check = false;
        QvMessageBox3(Cp932ToUtf16(CFormat("現在のフォルダの下に「%s」を作成しました。", child->Name.c_str())),
                      Cp932ToUtf16("フォルダを作成"), QvMbOk, Cp932ToUtf16("次からはこのメッセージを表示しない"), check,
                      this);
        ShowFolderMessage = !check;
    }
    // The handler gets the parent folder, not the new child.
    if (onFolder_) onFolder_(folder);
}

// The list window is made once and reused. Its first slot serves as the model and takes over this
// table's width, column widths and colours before SetGrids fills the window.
void TSumViewDlg::ToolButton5Click() {
    if (!analysed_) return;
    if (!AllSvg) AllSvg = new TAllSvgDlg(this);
    TSvgFrame* model = AllSvg->Slots[0];
    model->SetWidth(SvgFrame1->Width());
    model->Grid->SetColCount(SvgFrame1->Grid->ColCount());
    for (int c = 0; c < SvgFrame1->Grid->ColCount(); ++c) model->Grid->SetColWidths(c, SvgFrame1->Grid->ColWidths(c));
    model->SetGridProp(SvgFrame1->Grid);
    const int column = ComboBox1->ItemIndex() < 0 ? 0 : ComboBox1->ItemIndex();
    AllSvg->SetGrids(analysed_, kUpper, kLower, Step(), threshold_, 0, column, Mode(), Rule);
    AllSvg->ShowModal();
    // Emptied after the modal run, since the window outlives the summary it has just shown.
    AllSvg->Clear();
}
