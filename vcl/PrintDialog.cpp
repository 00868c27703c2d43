// The print dialog, built in code over Qt's widgets; its printers are the print system's (TPrinter).
#include "vcl/PrintDialog.h"

#include <QDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <climits>

#include "vcl/Printer.h"
#include "vcl/QtText.h"

// Fills a modal dialog from the public fields and copies the controls back only after OK, so a
// cancelled dialog leaves the fields as they were. The data of the printer list's items decides
// the destination: a printer carries its name and the PDF entry an empty string. That emptiness
// drives the file row, the check on OK and the PrinterName handed back. Two small lambdas keep the
// page boxes and the file row in step with the choices, and each also runs once before the dialog
// is shown.
bool TPrintDialog::Execute() {
    QDialog dialog(owner_);
    dialog.setObjectName("PrintDialog");
    dialog.setWindowTitle(ToQString(AnsiString("印刷")));
    auto* form = new QFormLayout(&dialog);
    // The printers, then the PDF file as the last choice.
    auto* printer = new QComboBox(&dialog);
    printer->setObjectName("Printer");
    for (const AnsiString& name : TPrinter::Printers()) printer->addItem(ToQString(name), ToQString(name));
    printer->addItem(ToQString(AnsiString("PDF ファイル")), QString());
    // A FileName without a PrinterName leaves this empty, so the PDF entry is offered and not the
    // default printer.
    const AnsiString offered =
        !PrinterName.IsEmpty() || !FileName.IsEmpty() ? PrinterName : TPrinter::DefaultPrinter();
    const int at = printer->findData(ToQString(offered));
    // A printer that is no longer listed gives -1 and falls back to the last item, the PDF entry:
    // with two printers, index 2.
    printer->setCurrentIndex(at >= 0 ? at : printer->count() - 1);
    form->addRow(ToQString(AnsiString("プリンター")), printer);
    // Both buttons have the dialog as parent, so Qt treats them as one exclusive pair although
    // they sit in different rows.
    auto* all = new QRadioButton(ToQString(AnsiString("すべてのページ")), &dialog);
    auto* nums = new QRadioButton(ToQString(AnsiString("ページ指定")), &dialog);
    all->setObjectName("AllPages");
    nums->setObjectName("PageNums");
    const int top = MaxPage > 0 ? MaxPage : INT_MAX;
    auto* from = new QSpinBox(&dialog);
    auto* to = new QSpinBox(&dialog);
    from->setObjectName("FromPage");
    to->setObjectName("ToPage");
    // The range comes before the values, because a spin box clamps what it is given to its current
    // range, at first 0 to 99.
    for (QSpinBox* s : {from, to}) s->setRange(MinPage, top);
    from->setValue(FromPage > 0 ? FromPage : MinPage);
    // Without a last page the range starts as a single page: FromPage 3 and ToPage -1 show 3 to 3.
    to->setValue(ToPage > 0 ? ToPage : from->value());
    (PrintRange == prPageNums && PageNums ? nums : all)->setChecked(true);
    nums->setEnabled(PageNums);
    auto* range = new QHBoxLayout;
    range->addWidget(nums);
    range->addWidget(from);
    range->addWidget(to);
    form->addRow(all);
    form->addRow(range);
    auto enableRange = [=] {
        from->setEnabled(nums->isChecked());
        to->setEnabled(nums->isChecked());
    };
    QObject::connect(nums, &QRadioButton::toggled, &dialog, enableRange);
    // toggled is sent only on a change, so the first state needs this call.
    enableRange();
    auto* file = new QLineEdit(ToQString(FileName), &dialog);
    file->setObjectName("FileName");
    auto* browse = new QPushButton(ToQString(AnsiString("参照...")), &dialog);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, file] {
        // A cancelled chooser returns an empty name, and the text already typed stays.
        const QString name = QFileDialog::getSaveFileName(&dialog, QString(), file->text(), "PDF (*.pdf)");
        if (!name.isEmpty()) file->setText(name);
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file);
    fileRow->addWidget(browse);
    form->addRow(ToQString(AnsiString("出力ファイル")), fileRow);
    auto* missing = new QLabel(ToQString(AnsiString("出力ファイルを指定してください。")), &dialog);
    missing->setObjectName("FileMissing");
    missing->hide();
    form->addRow(missing);
    auto enableFile = [=] {
        const bool pdf = printer->currentData().toString().isEmpty();
        file->setEnabled(pdf);
        browse->setEnabled(pdf);
        if (!pdf) missing->hide();
    };
    QObject::connect(printer, &QComboBox::currentIndexChanged, &dialog, enableFile);
    enableFile();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A PDF without a file, no print: OK says so and waits for a name in the file box.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file, printer, missing] {
        // A printer is accepted whatever the file box holds; for a PDF a name of blanks alone
        // counts as none.
        if (!printer->currentData().toString().isEmpty() || !file->text().trimmed().isEmpty()) {
            dialog.accept();
            return;
        }
        missing->show();
        file->setFocus();
    });
    if (dialog.exec() != QDialog::Accepted) return false;
    PrinterName = ToAnsi(printer->currentData().toString());
    QString name = file->text().trimmed();
    // "report" becomes "report.pdf", while "report.txt" and "v1.2" already have a suffix and stay.
    if (PrinterName.IsEmpty() && QFileInfo(name).suffix().isEmpty()) name += ".pdf";
    FileName = ToAnsi(name);
    PrintRange = nums->isChecked() ? prPageNums : prAllPages;
    if (PrintRange == prPageNums) {
        FromPage = from->value();
        // A reversed range shrinks to its first page: 5 to 2 gives 5 to 5.
        ToPage = std::max(from->value(), to->value());
    }
    return true;
}
