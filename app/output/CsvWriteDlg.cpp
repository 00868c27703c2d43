// The options dialog of CSV output.
#include "app/output/CsvWriteDlg.h"

#include <QFileDialog>
#include <QRadioButton>

#include "app/boxes/QvMessageBox.h"
#include "rtl/Files.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"

// Builds the controls in code, gives them their starting choices and then connects the handlers.
// The caller may set counts, separator and remembered choices between construction and ShowModal;
// FormShow then brings the enabled states into line with them. Choices are held as item indexes,
// which the handlers and OpeCsvExecute read directly, so the order of the items carries meaning.
TCsvWriteDlg::TCsvWriteDlg(QWidget* owner) : TForm(owner) {
    SetCaption("CSV出力");
    SetBorderStyle(bsDialog);
    resize(400, 290);
    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->SetCaption("出力先");
    RadioGroup1->SetItems({"ファイル (CSV形式)", "クリップボード"}, 1);
    RadioGroup1->SetBounds(8, 8, 185, 70);
    RadioGroup1->SetItemIndex(0);
    RadioGroup2 = new TRadioGroup(this);
    RadioGroup2->SetCaption("クリップボードの区切り文字");
    RadioGroup2->SetItems({"タブ", "カンマ (\",\")"}, 1);
    RadioGroup2->SetBounds(205, 8, 185, 70);
    RadioGroup2->SetItemIndex(0);
    Label2 = new TLabel(this);
    Label2->SetCaption("ファイル名");
    Label2->move(8, 92);
    Edit1 = new TEdit(this);
    Edit1->SetBounds(80, 88, 230, 24);
    Button1 = new TButton(this);
    Button1->SetBounds(315, 88, 75, 25);
    Button1->SetCaption("参照");
    RadioGroup3 = new TRadioGroup(this);
    RadioGroup3->SetCaption("出力する行");
    RadioGroup3->SetBounds(205, 122, 185, 76);
    // Needs RadioGroup3 to exist; it fills the items, so AllRows already answers true before the
    // caller supplies real counts.
    SetRowCounts(0, 0);
    Label10 = new TLabel(this);
    Label10->SetCaption("文字コード");
    Label10->move(8, 126);
    EncodeCombo = new TComboBox(this);
    EncodeCombo->SetBounds(80, 122, 120, 24);
    // A list to choose from: a typed name of no known encoding has no meaning here.
    EncodeCombo->setEditable(false);
    // OpeCsvExecute passes the chosen index on as the encoding, so this order must match
    // CsvOutput::Encoding.
    for (const char* e : {"シフトJIS", "UTF-8", "Unicode"}) EncodeCombo->AddItem(e);
    EncodeCombo->SetItemIndex(0);
    CheckBox3 = new TCheckBox(this);
    CheckBox3->SetCaption("出力ファイルを開く");
    CheckBox3->SetBounds(8, 158, 190, 22);
    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetCaption("見出し行を省く");
    CheckBox1->SetBounds(8, 184, 190, 22);
    CheckBox2 = new TCheckBox(this);
    CheckBox2->SetCaption("値を省略しない");
    CheckBox2->SetBounds(8, 210, 190, 22);
    // Though hidden, it must exist: OpeCsvExecute restores and remembers its state.
    CheckBox2->hide();
    OKBtn = new TButton(this);
    OKBtn->SetBounds(234, 252, 75, 25);
    OKBtn->SetCaption("OK");
    OKBtn->SetDefault(true);
    CancelBtn = new TButton(this);
    CancelBtn->SetBounds(315, 252, 75, 25);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrCancel;

    OnShow = [this](TObject*) { FormShow(); };
    RadioGroup1->OnClick = [this](TObject*) { RadioGroup1Click(); };
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    OKBtn->OnClick = [this](TObject*) {
        // OKBtn has no ModalResult of its own, unlike CancelBtn, so a refused OK leaves the dialog
        // open.
        if (OKBtnClick()) SetModalResult(mrOk);
    };
}

void TCsvWriteDlg::SetXsvChar(char Sep) { RadioGroup2->SetItemIndex(Sep == '\t' ? 0 : 1); }

char TCsvWriteDlg::GetXsvChar() const { return RadioGroup2->ItemIndex() == 0 ? '\t' : ','; }

void TCsvWriteDlg::SetRowCounts(int selected, int total) {
    AnsiString some, all;
    some.sprintf("選択行のみ (%d行)", selected);
    all.sprintf("すべての行 (%d行)", total);
    RadioGroup3->SetItems({some, all}, 1);
    // Of 10 rows, 3 selected starts on the selected rows; 1 selected leaves them available but
    // starts on every row; 0 or 10 selected disables them.
    const bool choice = selected > 0 && selected < total;
    RadioGroup3->Button(0)->setEnabled(choice);
    RadioGroup3->SetItemIndex(choice && selected > 1 ? 0 : 1);
}

bool TCsvWriteDlg::AllRows() const { return RadioGroup3->ItemIndex() != 0; }

void TCsvWriteDlg::FormShow() {
    // Taken at showing, so a change of the current folder while the dialog is open does not move
    // where browsing starts.
    initialDir_ = GetCurrentDir();
    // Applies the enabled states for a destination set before showing, without waiting for a
    // click.
    RadioGroup1Click();
}

void TCsvWriteDlg::RadioGroup1Click() {
    const bool file = RadioGroup1->ItemIndex() == 0;
    Label2->setEnabled(file);
    Edit1->setEnabled(file);
    Button1->setEnabled(file);
    RadioGroup2->setEnabled(!file);
}

void TCsvWriteDlg::Button1Click() {
    // The current folder stands in when no starting folder has been stored, as before the first
    // showing.
    const QString dir = ToQString(initialDir_.IsEmpty() ? GetCurrentDir() : initialDir_);
    const QString filter = ToQString("CSVファイル (*.csv)") + ";;" + ToQString("すべてのファイル (*.*)");
    const QString file = QFileDialog::getSaveFileName(this, QString(), dir, filter);
    // A cancelled file dialog returns an empty string, and the name already entered stays.
    if (!file.isEmpty()) Edit1->SetText(ToAnsi(file));
}

bool TCsvWriteDlg::OKBtnClick() {
    // The name matters only for the file destination; with the clipboard chosen an empty box is
    // accepted.
    if (RadioGroup1->ItemIndex() == 0 && Edit1->Text().IsEmpty()) {
        QvMessageBox("ファイル名がありません。", "確認", 0, this);
        return false;
    }
    return true;
}
