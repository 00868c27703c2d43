// TSumMarkEditDlg: the confirmation of a mark with its values.
#include "app/analyses/SumMarkEditDlg.h"

#include <QAbstractButton>
#include <QRadioButton>

#include "folders/base/StringsList.h"
#include "summary/analyses/SumMarkTable.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/RadioGroup.h"
#include "views/StringGridEx.h"

// Asks the user to confirm one mark and works out the values it will hold. SetParam stores the
// grid and rows and builds the value list, and a click on a radio button builds it again. The
// caller reads the name and values after はい; the id is read-only. Grid and rows must stay alive
// while the dialog is open.
TSumMarkEditDlg::TSumMarkEditDlg(QWidget* owner) : TForm(owner) {
    SetCaption("マークの登録");
    SetBorderStyle(bsDialog);
    SetClientWidth(360);
    SetClientHeight(330);
    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->SetCaption("マーク対象");
    RadioGroup1->SetItems({"選択", "全部", "非選択"}, 3);
    RadioGroup1->SetItemIndex(0);
    RadioGroup1->SetBounds(8, 4, 344, 44);
    // Qt emits clicked for user clicks but not when a button is checked from code, so code that
    // changes the choice must call RadioGroup1Click itself.
    for (int i = 0; i < 3; ++i)
        QObject::connect(RadioGroup1->Button(i), &QAbstractButton::clicked, this, [this] { RadioGroup1Click(); });
    auto label = [this](const char* text, int top) {
        auto* l = new TLabel(this);
        l->SetCaption(text);
        l->SetBounds(8, top, 80, 20);
    };
    label("マーク日時", 58);
    Edit1 = new TEdit(this);
    Edit1->setReadOnly(true);
    Edit1->SetBounds(90, 56, 262, 22);
    label("識別名", 86);
    Edit2 = new TEdit(this);
    Edit2->SetBounds(90, 84, 262, 22);
    label("マーク内容", 114);
    ListBox1 = new TListBox(this);
    ListBox1->SetBounds(90, 112, 262, 150);
    Label2 = new TLabel(this);
    Label2->SetBounds(8, 270, 344, 20);
    OkBtn = new TButton(this);
    OkBtn->SetCaption("はい");
    OkBtn->SetDefault(true);
    OkBtn->ModalResult = mrYes;
    OkBtn->SetBounds(190, 296, 75, 25);
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("いいえ");
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrNo;
    CancelBtn->SetBounds(277, 296, 75, 25);
    OnShow = [this](TObject*) { Edit2->SetFocus(); };
}

void TSumMarkEditDlg::SetParam(const AnsiString& time, const AnsiString& name, TStringGridEx* grid, int firstView,
                               CStringsList* rows) {
    Edit1->SetText(time);
    Edit2->SetText(name);
    grid_ = grid;
    firstView_ = firstView;
    rows_ = rows;
    // Last, because it reads the grid, column and rows set above.
    RadioGroup1Click();
}

void TSumMarkEditDlg::SetQuestion(const AnsiString& text) { Label2->SetCaption(text); }
AnsiString TSumMarkEditDlg::Time() const { return Edit1->Text(); }
AnsiString TSumMarkEditDlg::MarkName() const { return Edit2->Text(); }

void TSumMarkEditDlg::RadioGroup1Click() {
    const int fixed = grid_ ? grid_->FixedRows() : 0;
    const int reach = grid_ ? grid_->RowCount() - fixed : 0;
    const TGridRect sel = grid_ ? grid_->Selection() : TGridRect{};
    auto selected = [&](int i) {
        const int r = fixed + i;
        // A row counts as selected by its own flag or by lying in the selected range, ends
        // included. With one fixed row, a range of grid rows 3 to 4 means data rows 2 and 3.
        return grid_ && (grid_->RowSelects(r) || (r >= sel.Top && r <= sel.Bottom));
    };
    // No choice counts as 選択. The index is passed on as the mode, so the order of the radio items
    // matters.
    const int mode = RadioGroup1->ItemIndex() < 0 ? 0 : RadioGroup1->ItemIndex();
    values_ = CSumMarkTable::ValuesToMark(rows_, firstView_, mode, selected, reach);
    ListBox1->ClearItems();
    for (const AnsiString& v : values_) ListBox1->AddItem(v);
    OkBtn->SetEnabled(!values_.empty());
}
