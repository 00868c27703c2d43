// TBasketDlg: the basket analysis window.
#include "app/analyses/BasketDlg.h"

#include <QApplication>

#include "app/analyses/AnalysisModel.h"
#include "app/analyses/StrGridFrame.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "script/QvStrMacro.h"
#include "summary/analyses/BasketAnalysis.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/UpDown.h"
#include "views/StringGridEx.h"

namespace {
// Lets the user choose two columns and three thresholds, runs a basket analysis over the rows and
// writes the findings into a text page and four grids. The run stays on the GUI thread:
// Button1Click locks the buttons and calls Compute, which loads the analysis and hands it a
// DialogSink that receives the results. The sink also processes window messages when asked whether
// to stop, which is how a click on 中止 gets through. SetRuleFolder and SetData must come before the
// dialog is shown, as showing it picks the columns.
TEdit* Field(QWidget* parent, const char* caption, const char* text, int left, int top, bool readOnly) {
    auto* l = new TLabel(parent);
    l->SetCaption(caption);
    l->SetBounds(left, top, 80, 18);
    auto* e = new TEdit(parent);
    e->SetText(text);
    e->setReadOnly(readOnly);
    e->SetBounds(left, top + 18, 70, 22);
    return e;
}
// Selects the item text in box, adding it when missing.
void Choose(TComboBox* box, const AnsiString& text) {
    for (int i = 0; i < box->ItemCount(); ++i)
        if (box->Items(i) == text) return box->SetItemIndex(i);
    box->AddItem(text);
    box->SetItemIndex(box->ItemCount() - 1);
}
// A threshold field as a number, or its fallback written back into the field.
double Threshold(TEdit* field, double fallback, const char* fallbackText) {
    double value = 0;
    // The number is returned as typed, in the unit of the field; no range is checked here.
    if (TQvStrMacro::Str2Double(field->Text(), &value)) return value;
    field->SetText(fallbackText);
    return fallback;
}

// Writes an analysis into the dialog's text page and grids, processing the window's messages as it goes.
struct DialogSink : CBasketAnalysis::TSink {
    TBasketDlg* dlg;
    const CBasketAnalysis* analysis;
    // Stays null until Level picks a page, and Rule then writes nothing.
    TStrGridFrame* grid = nullptr;
    void Line(const AnsiString& text) override { dlg->RichEdit1->AddLine(text); }
    void Single(int item, int count, double support) override {
        // Line breaks separate the cells of a grid row, so the order here must match the captions
        // set in the constructor.
        dlg->Grids[0]->AddRowText(CFormat("%s\n%d\n%g", analysis->ItemName(item).c_str(), count, support));
    }
    // A combination of 2 items goes to Grids[1] and one of 4 to Grids[3]. Another size has no
    // page, so its rules are left out of the grids.
    void Level(int size) override { grid = size >= 2 && size <= 4 ? dlg->Grids[size - 1] : nullptr; }
    void Rule(const CBasketAnalysis::TRule& rule) override {
        if (!grid) return;
        AnsiString text;
        // Each name ends with a line break and the four figures follow, so a rule of two items
        // fills six cells, as many as its page has columns.
        for (int item : rule.Items) text += analysis->ItemName(item) + "\n";
        grid->AddRowText(text + CFormat("%d\n%g\n%g\n%g", rule.Count, rule.Support, rule.Confidence, rule.Lift));
    }
    void LevelDone(int) override { dlg->RichEdit1->MoveCaretToEnd(); }
    bool Aborted() override {
        // Button clicks are delivered here during a run; without this call AbortCount could not
        // change before the end.
        QApplication::processEvents();
        return dlg->AbortCount > 0;
    }
};
}  // namespace

TBasketDlg::TBasketDlg(QWidget* owner) : TForm(owner) {
    SetCaption("バスケット分析");
    setMinimumSize(600, 300);
    SetClientWidth(760);
    SetClientHeight(568);
    Button1 = new TButton(this);
    Button1->SetCaption("開始");
    Button1->SetBounds(680, 8, 72, 25);
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button3 = new TButton(this);
    Button3->SetCaption("中止");
    Button3->SetBounds(680, 38, 72, 25);
    Button3->OnClick = [this](TObject*) { Button3Click(); };
    Button2 = new TButton(this);
    Button2->SetCaption("閉じる");
    Button2->SetBounds(680, 68, 72, 25);
    Button2->OnClick = [this](TObject*) { Button2Click(); };
    auto* l1 = new TLabel(this);
    l1->SetCaption("伝票番号カラム");
    l1->SetBounds(8, 6, 160, 18);
    ComboBox1 = new TComboBox(this);
    ComboBox1->SetBounds(8, 24, 200, 22);
    auto* l2 = new TLabel(this);
    l2->SetCaption("商品名カラム");
    l2->SetBounds(216, 6, 160, 18);
    ComboBox2 = new TComboBox(this);
    ComboBox2->SetBounds(216, 24, 200, 22);
    Edit1 = Field(this, "支持度(%)", "10", 8, 52, false);
    Edit2 = Field(this, "信頼度(%)", "50", 96, 52, false);
    Edit3 = Field(this, "リフト値", "1.0", 184, 52, false);
    Edit4 = Field(this, "伝票数", "", 300, 52, true);
    Edit5 = Field(this, "商品数", "", 388, 52, true);
    Edit6 = Field(this, "足切数", "", 476, 52, true);
    auto* up1 = new TUpDown(this);
    up1->SetRange(1, 100);
    up1->SetPosition(10);
    up1->SetBounds(78, 70, 16, 22);
    // A step of the arrows overwrites whatever was typed in the field.
    up1->OnChange = [this, up1](TObject*) { Edit1->SetText(CFormat("%d", up1->Position())); };
    auto* up2 = new TUpDown(this);
    up2->SetRange(1, 100);
    up2->SetPosition(50);
    up2->SetBounds(166, 70, 16, 22);
    up2->OnChange = [this, up2](TObject*) { Edit2->SetText(CFormat("%d", up2->Position())); };

    PageControl1 = new TPageControl(this);
    PageControl1->SetBounds(0, 100, 760, 468);
    PageControl1->SetAnchors({akLeft, akTop, akRight, akBottom});
    auto* text = new TTabSheet(PageControl1, "テキスト");
    RichEdit1 = new TRichEdit(text);
    RichEdit1->SetAlign(alClient);
    RichEdit1->SetReadOnly(true);
    RichEdit1->SetWordWrap(false);
    const char* pages[] = {"単品", "組合数２", "組合数３", "組合数４"};
    for (int g = 0; g < 4; ++g) {
        auto* sheet = new TTabSheet(PageControl1, pages[g]);
        Grids[g] = new TStrGridFrame(sheet);
        Grids[g]->SetAlign(alClient);
        AnsiString caps;
        // Page g has g + 1 name columns, except the first page with one. For g = 2 that makes
        // three names and four figures, seven columns in all.
        for (int i = 0; i < (g == 0 ? 1 : g + 1); ++i) caps += "商品名\n";
        caps += g == 0 ? "件数\n支持度(%)" : "件数\n支持度(%)\n信頼度(%)\nリフト値";
        Grids[g]->SetCapText(caps);
        const int names = g == 0 ? 1 : g + 1;
        for (int i = 0; i < names; ++i) Grids[g]->SetCapFormat(i, 100, 0, false, -1);
        // The figures start right after the names, at index names: for g = 2 they are columns 3 to
        // 6.
        Grids[g]->SetCapFormat(names, 64, 2, true, 0);
        Grids[g]->SetCapFormat(names + 1, 64, 2, true, 2);
        if (g > 0) {
            Grids[g]->SetCapFormat(names + 2, 64, 2, true, 2);
            Grids[g]->SetCapFormat(names + 3, 64, 2, true, 4);
        }
        Grids[g]->SetCapEnd();
        if (g == 0) PageControl1->SetActivePage(sheet);
    }
    // The first two visible columns of the main view replace the choice made by SetRuleFolder.
    // Hidden columns are passed over without being counted, and with a single visible column the
    // second box keeps its item.
    OnShow = [this](TObject*) {
        int seen = 0;
        for (int i = 0; caps_ && i < caps_->Count() && seen < 2; ++i) {
            if (!AnalysisModel::Visible(caps_, i)) continue;
            Choose(seen++ == 0 ? ComboBox1 : ComboBox2, AnalysisModel::DbName(caps_, i));
        }
    };
    // Messages are processed during a run, so a close request can arrive in the middle of it. It
    // is refused while 開始 is disabled, because the sink still writes into this dialog.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = Button1->Enabled(); };
}

void TBasketDlg::SetData(CCapInfoList* caps, CStringsList* rows) {
    // Just the pointers are kept, so both lists must stay alive while the dialog can be shown or
    // run.
    caps_ = caps;
    rows_ = rows;
}

void TBasketDlg::SetRuleFolder(CRuleFolder* folder) {
    folder_ = folder;
    ComboBox1->Clear();
    ComboBox2->Clear();
    // A null folder leaves both boxes empty.
    CCapInfoList* caps = folder ? folder->SearchCapInfoList() : nullptr;
    for (int i = 0; caps && i < caps->Count(); ++i) {
        ComboBox1->AddItem(AnalysisModel::DbName(caps, i));
        ComboBox2->AddItem(AnalysisModel::DbName(caps, i));
    }
    ComboBox1->SetItemIndex(0);
    ComboBox2->SetItemIndex(0);
}

void TBasketDlg::SetStripeColor(TColor color) { Grids[0]->Grid->SetStripeColor(color); }

void TBasketDlg::Button1Click() {
    // The disabled button doubles as the mark of a run in progress; Button2Click and OnCloseQuery
    // test it too.
    if (!Button1->Enabled()) return;
    Button1->SetEnabled(false);
    Button2->SetEnabled(false);
    // Stops requested before this run must not end it at once.
    AbortCount = 0;
    RichEdit1->Clear();
    try {
        Compute();
    } catch (const std::exception&) {
    }
    // Reached also when Compute returns early or a std::exception was caught, so the dialog can be
    // closed again.
    Button1->SetEnabled(true);
    Button2->SetEnabled(true);
}

void TBasketDlg::Button2Click() {
    if (Button1->Enabled()) Close();
}

// Takes effect when the analysis next asks Aborted, not at the click itself.
void TBasketDlg::Button3Click() { ++AbortCount; }

void TBasketDlg::Compute() {
    // Percentages become fractions: "10" gives 0.1, and text that is no number gives 50 and so
    // 0.5. Lift is a plain ratio and is not divided.
    const double support = Threshold(Edit1, 50, "50.0") / 100;
    const double confidence = Threshold(Edit2, 70, "70.0") / 100;
    const double lift = Threshold(Edit3, 1, "1.0");
    // Cleared before the columns are checked, so a column name not found leaves empty grids rather
    // than the last results.
    for (TStrGridFrame* g : Grids) g->ClearGrid();
    const int slip = caps_ ? caps_->GetByDbName(ComboBox1->Text()) : -1;
    const int item = caps_ ? caps_->GetByDbName(ComboBox2->Text()) : -1;
    if (slip < 0 || item < 0) return;
    // Rows are addressed by cell index, which can differ from the column's position in the list.
    const int slipCell = AnalysisModel::CellIndex(caps_, slip);
    const int itemCell = AnalysisModel::CellIndex(caps_, item);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CBasketAnalysis analysis;
    analysis.Load(rows_, slipCell, itemCell);
    analysis.SetThresholds(support, confidence, lift);
    Edit4->SetText(CFormat("%i", analysis.Baskets()));
    Edit5->SetText(CFormat("%i", analysis.Items()));
    Edit6->SetText(CFormat("%i", analysis.CutOff()));
    DialogSink sink;
    sink.dlg = this;
    sink.analysis = &analysis;
    // Runs to its end or to a stop before returning, so the sink and the analysis can live on the
    // stack.
    analysis.Run(sink);
    RichEdit1->MoveCaretToEnd();
    for (TStrGridFrame* g : Grids) g->SetCapEnd();
    QApplication::restoreOverrideCursor();
}
