// The window of the table update dialog.
#include "editors/tables/TableUpdForm.h"

#include <algorithm>

#include "vcl/Canvas.h"
#include "vcl/Font.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"

namespace {

// The names grid: a typed cell goes to the window, which refuses edits of the source row.
class TNamesGrid : public TStringGrid {
public:
    TNamesGrid(TTableUpdForm* form, QWidget* parent) : TStringGrid(parent), form_(form) {}
    // The base class takes the text first because the form may then put the model's name back into
    // the cell. In the other order the base call would come after that correction and could show
    // the refused text again.
    void SetEditText(int ACol, int ARow, const AnsiString& Value) override {
        TStringGrid::SetEditText(ACol, ARow, Value);
        form_->StringGrid1SetEditText(ACol, ARow, Value);
    }

private:
    TTableUpdForm* form_;
};

const char* const kUpdRowCaptions[3] = {"元の表", "作成する表", "バックアップの表"};
const char* const kItemCaptions[3] = {"フォルダ名", "表名", "ファイル名"};

}  // namespace

// Builds the controls and fixed captions only; the model's values arrive with Load. OK has no
// ModalResult of its own, unlike Cancel, so that OkBtnClick decides whether the window closes.
TTableUpdForm::TTableUpdForm(TTableUpdDlg* model, QWidget* owner) : TForm(owner), model_(model) {
    SetCaption("表の更新 / 作成");
    resize(560, 520);
    Label1 = new TLabel(this);
    Label1->SetCaption("変更後のカラム名は元の見出し名。変える場合は元の表示書式の見出し名を変える。");
    Label1->move(8, 8);
    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->SetBounds(8, 30, 544, 70);
    RadioGroup1->SetCaption("更新 / 作成");
    // The order of the items counts: Load and OkBtnClick take index 0 as updating and index 1 as
    // creating. The backup group works the same way, with index 0 for making one.
    RadioGroup1->SetItems({"更新 - 元の表を指定されたカラム構成に変えます。", "作成 - 元の表は変えずに新しい表を作成します。"}, 1);
    RadioGroup2 = new TRadioGroup(this);
    RadioGroup2->SetBounds(8, 104, 200, 48);
    RadioGroup2->SetCaption("更新時のバックアップ");
    RadioGroup2->SetItems({"作る", "作らない"}, 2);
    RadioGroup3 = new TRadioGroup(this);
    RadioGroup3->SetBounds(216, 104, 336, 48);
    RadioGroup3->SetCaption("対象データ");
    // The item index itself is stored as the model's TargetData, so the order here must match the
    // model's values.
    RadioGroup3->SetItems({"全データ", "検索条件に合致するデータ", "無し"}, 3);

    NamesGrid = new TNamesGrid(this, this);
    NamesGrid->SetBounds(8, 160, 544, 104);
    NamesGrid->SetColCount(4);
    NamesGrid->SetRowCount(4);
    NamesGrid->SetFixedCols(1);
    NamesGrid->SetFixedRows(1);
    NamesGrid->SetOptions(NamesGrid->Options() << goEditing);
    // Row 0 and column 0 hold captions, so name i of table r stands in cell (i + 1, r + 1). Load
    // and StringGrid1SetEditText use the same shift.
    for (int i = 0; i < 3; ++i) {
        NamesGrid->SetCells(i + 1, 0, kItemCaptions[i]);
        NamesGrid->SetCells(0, i + 1, kUpdRowCaptions[i]);
    }
    // The row captions' column is as wide as its longest caption, the three name columns share the rest,
    // and the four rows share the height: every caption and name shows whole, nothing to scroll.
    NamesGrid->SetScrollBars(ssNone);
    // The canvas must have the grid's font before TextWidth measures, or the caption column would
    // be sized for another font.
    NamesGrid->Canvas().Font().Assign(NamesGrid->Font());
    int first = 0;
    for (const char* caption : kUpdRowCaptions)
        first = std::max(first, NamesGrid->Canvas().TextWidth(caption) + 2 * NamesGrid->GridLineWidth() + 8);
    const int line = NamesGrid->GridLineWidth();
    // Inside the frame (the viewport has its size only once the window shows).
    const int width = NamesGrid->width() - 2 * NamesGrid->frameWidth();
    const int height = NamesGrid->height() - 2 * NamesGrid->frameWidth();
    const int w = (width - first - 4 * line) / 3;
    NamesGrid->SetColWidths(0, width - 3 * w - 4 * line);
    for (int c = 1; c < 4; ++c) NamesGrid->SetColWidths(c, w);
    const int q = height / 4;
    for (int r = 0; r < 3; ++r) NamesGrid->SetRowHeights(r, q - line);
    NamesGrid->SetRowHeights(3, height - 3 * q - line);

    RenameGrid = new TStringGrid(this);
    RenameGrid->SetBounds(8, 272, 544, 200);
    RenameGrid->SetColCount(3);
    RenameGrid->SetRowCount(1);
    RenameGrid->SetFixedCols(1);
    // The heading is the only row so far, so it is not fixed yet; Load fixes it once mapping rows
    // stand below it.
    RenameGrid->SetFixedRows(0);
    RenameGrid->SetCells(1, 0, "元のカラム名");
    RenameGrid->SetCells(2, 0, "変更後のカラム名");

    OkBtn = new TButton(this);
    OkBtn->SetBounds(396, 484, 75, 25);
    OkBtn->SetCaption("OK");
    OkBtn->SetDefault(true);
    CancelBtn = new TButton(this);
    CancelBtn->SetBounds(476, 484, 75, 25);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrCancel;
    OkBtn->OnClick = [this](TObject*) {
        if (OkBtnClick()) SetModalResult(mrOk);
    };
}

void TTableUpdForm::Load() {
    RadioGroup1->SetItemIndex(model_->Update ? 0 : 1);
    RadioGroup2->SetItemIndex(model_->Backup ? 0 : 1);
    RadioGroup3->SetItemIndex(model_->TargetData);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 3; ++i) NamesGrid->SetCells(i + 1, r + 1, model_->GetName(r, i));
    const int rows = model_->RenameCount();
    // One row more than the mapping has, for the heading. The row count is set first, so that a
    // row exists below the heading when it becomes fixed; an empty mapping leaves no row fixed.
    RenameGrid->SetRowCount(rows + 1);
    RenameGrid->SetFixedRows(rows > 0 ? 1 : 0);
    for (int i = 0; i < rows; ++i) {
        RenameGrid->SetCells(0, i + 1, AnsiString(i + 1));
        RenameGrid->SetCells(1, i + 1, model_->RenameOld(i));
        RenameGrid->SetCells(2, i + 1, model_->RenameNew(i));
    }
    RenameGrid->SetColWidths(0, 40);
    // At the grid's width of 544 this gives 504 / 2 - 1 = 251. The three columns then take 40 +
    // 502 and leave 2 pixels for the lines between them.
    const int half = (RenameGrid->width() - 40) / 2 - 1;
    RenameGrid->SetColWidths(1, half);
    RenameGrid->SetColWidths(2, half);
}

// Loads on every showing, so the controls start from the model's present state. Any modal result
// other than mrOk, such as closing the window, counts as cancel.
int TTableUpdForm::ShowModal() {
    Load();
    return TForm::ShowModal() == mrOk ? TTableUpdDlg::ResultOk : TTableUpdDlg::ResultCancel;
}

void TTableUpdForm::StringGrid1SetEditText(int col, int row, const AnsiString& text) {
    // Captions and cells outside the three by three names have no counterpart in the model.
    if (row < 1 || row > 3 || col < 1 || col > 3) return;
    model_->SetName(row - 1, col - 1, text);
    // The model refuses edits of the source row: the cell shows what the model holds.
    const AnsiString kept = model_->GetName(row - 1, col - 1);
    // Writes the cell back only when the model kept something else, so an accepted text is left
    // alone while the user types.
    if (kept != text) NamesGrid->SetCells(col, row, kept);
}

// The choices go into the model before its check runs, so they stay there even when the check
// refuses and the window remains open. The names are not copied here because each edit already
// went to the model.
bool TTableUpdForm::OkBtnClick() {
    model_->Update = RadioGroup1->ItemIndex() == 0;
    model_->Backup = RadioGroup2->ItemIndex() == 0;
    // ItemIndex is negative when nothing is chosen; that becomes all data instead of reaching the
    // model as -1.
    model_->TargetData = RadioGroup3->ItemIndex() < 0 ? TTableUpdDlg::DataAll : RadioGroup3->ItemIndex();
    return model_->OkBtnClick();
}

void InstallTableUpdForm() {
    SetTableUpdViewFactory([](TTableUpdDlg* dialog) -> CTableUpdView* { return new TTableUpdForm(dialog); });
}
