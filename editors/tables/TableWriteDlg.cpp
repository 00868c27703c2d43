// The dialog of writing a table definition file.
#include "editors/tables/TableWriteDlg.h"

#include <QFileDialog>

#include "folders/defs/TopRuleFolder.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "rtl/StringList.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"

// Asks for a table and a file name, the input for writing a table definition. SetParam must fill
// the list before the dialog shows, and GetParam is read after OK. Selecting a table proposes its
// name as the file name until typed_ is set, by typing or by the browse button; from then on the
// user's name stays. OKBtnClick alone lets OK close the dialog.
TTableWriteDlg::TTableWriteDlg(QWidget* owner) : TForm(owner) {
    SetCaption("表定義の書き出し");
    resize(360, 320);
    auto* fileLabel = new TLabel(this);
    fileLabel->SetCaption("ファイル名");
    fileLabel->move(8, 12);
    Edit1 = new TEdit(this);
    Edit1->SetBounds(80, 8, 190, 24);
    Button1 = new TButton(this);
    Button1->SetBounds(276, 8, 75, 25);
    Button1->SetCaption("参照");
    auto* listLabel = new TLabel(this);
    listLabel->SetCaption("表");
    listLabel->move(8, 42);
    ListBox1 = new TListBox(this);
    ListBox1->SetBounds(8, 62, 343, 210);
    OKBtn = new TButton(this);
    OKBtn->SetBounds(196, 284, 75, 25);
    OKBtn->SetCaption("OK");
    OKBtn->SetDefault(true);
    CancelBtn = new TButton(this);
    CancelBtn->SetBounds(276, 284, 75, 25);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrCancel;

    // Qt sends textEdited for the user's typing but not for SetText, so a proposed name does not
    // count as typed and the next selection may replace it.
    QObject::connect(Edit1, &QLineEdit::textEdited, [this](const QString&) { typed_ = true; });
    QObject::connect(ListBox1, &QListWidget::currentRowChanged, [this](int) { ListBox1Click(); });
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    OKBtn->OnClick = [this](TObject*) {
        if (OKBtnClick()) SetModalResult(mrOk);
    };
}

void TTableWriteDlg::SetParam(CTopRuleFolder* root) {
    TStringList names;
    root->GetTableNameList(&names);
    ListBox1->ClearItems();
    // The rows keep the order of GetTableNameList, since GetParam returns the row number as the
    // table's position.
    for (int i = 0; i < names.Count(); ++i) ListBox1->AddItem(names.Strings(i));
}

void TTableWriteDlg::GetParam(AnsiString& file, int& index) const {
    // A name given as "sales.txt" or "sales" comes back as "sales.tld".
    file = ChangeFileExt(Edit1->Text(), ".tld");
    index = ListBox1->ItemIndex();
}

AnsiString TTableWriteDlg::ProposedFileName(const AnsiString& table) {
    std::string out = table.c_str();
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        // The second byte of a double-byte character can equal a backslash, as in Shift_JIS 表 (95
        // 5C), and replacing it would destroy the character, so both bytes are skipped. By
        // contrast "a:b\c" becomes "a_b_c". A lead byte at the very end has no partner and stays
        // as it is.
        if (IsLeadByte(c) && i + 1 < out.size()) {
            ++i;
            continue;
        }
        if (c == ':' || c == '\\') out[i] = '_';
    }
    return AnsiString(out);
}

void TTableWriteDlg::Button1Click() {
    const QString file = QFileDialog::getSaveFileName(this, QString(), ToQString(GetCurrentDir()),
                                                      ToQString("表定義ファイル (*.tld)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty()) return;
    Edit1->SetText(ToAnsi(file));
    // Set by hand because SetText does not send textEdited; otherwise the next selected table
    // would overwrite the chosen file.
    typed_ = true;
}

void TTableWriteDlg::ListBox1Click() {
    const int i = ListBox1->ItemIndex();
    // The row is -1 when the selection goes away, and there is then no name to propose.
    if (typed_ || i < 0) return;
    Edit1->SetText(ProposedFileName(ListBox1->Items(i)));
}

bool TTableWriteDlg::OKBtnClick() {
    if (Edit1->Text().IsEmpty()) {
        PrintErr("ファイル名がありません。");
        return false;
    }
    if (ListBox1->ItemIndex() < 0) {
        PrintErr("表が選択されていません。");
        return false;
    }
    return true;
}
