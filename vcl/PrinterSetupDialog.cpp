// The printer and page set-up, built in code over Qt's widgets; its printers are the print system's.
#include "vcl/PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

#include "vcl/QtText.h"

// Loads the printer, paper, orientation and margins into a modal dialog and writes them back only
// when it is accepted, so Cancel changes no field. The printer list holds each printer's name as
// item data and an empty string for the PDF entry, which therefore comes back as an empty
// PrinterName. No file name is asked here, so choosing PDF is accepted as it stands.
bool TPrinterSetupDialog::Execute() {
    QDialog dialog(owner_);
    dialog.setObjectName("PrinterSetupDialog");
    dialog.setWindowTitle(ToQString(AnsiString("プリンターの設定")));
    auto* form = new QFormLayout(&dialog);
    auto* printer = new QComboBox(&dialog);
    printer->setObjectName("Printer");
    for (const AnsiString& name : TPrinter::Printers()) printer->addItem(ToQString(name), ToQString(name));
    printer->addItem(ToQString(AnsiString("PDF ファイル")), QString());
    const int at = printer->findData(ToQString(PrinterName));
    // An unknown printer name also ends on the PDF entry, and accepting then clears PrinterName.
    printer->setCurrentIndex(at >= 0 ? at : printer->count() - 1);
    form->addRow(ToQString(AnsiString("プリンター")), printer);
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName("Paper");
    // Items are added in enum order, so an item's index is its TPaperSize value; the selection
    // below and the cast after OK both rely on that.
    for (int i = 0; i < PaperSizeCount; ++i) paper->addItem(ToQString(PaperSizeName(static_cast<TPaperSize>(i))));
    paper->setCurrentIndex(PaperSize);
    form->addRow(ToQString(AnsiString("用紙サイズ")), paper);
    auto* portrait = new QRadioButton(ToQString(AnsiString("縦")), &dialog);
    auto* landscape = new QRadioButton(ToQString(AnsiString("横")), &dialog);
    portrait->setObjectName("Portrait");
    landscape->setObjectName("Landscape");
    (Orientation == poLandscape ? landscape : portrait)->setChecked(true);
    auto* sides = new QHBoxLayout;
    sides->addWidget(portrait);
    sides->addWidget(landscape);
    form->addRow(ToQString(AnsiString("用紙の向き")), sides);
    // Ties a box to the field it edits, so that one index serves both for loading and for storing.
    struct Margin {
        const char* name;
        const char* label;
        double* value;
    };
    const Margin margins[] = {{"LeftMargin", "左余白 (mm)", &LeftMargin},
                              {"TopMargin", "上余白 (mm)", &TopMargin},
                              {"RightMargin", "右余白 (mm)", &RightMargin},
                              {"BottomMargin", "下余白 (mm)", &BottomMargin}};
    QDoubleSpinBox* boxes[4];
    for (int i = 0; i < 4; ++i) {
        boxes[i] = new QDoubleSpinBox(&dialog);
        boxes[i]->setObjectName(margins[i].name);
        // Decimals and range must be set before the value, which is rounded and clamped to them:
        // 12.34 shows as 12.3 and 150 as 100. After OK the field takes the shown value, even if
        // the user never touched the box.
        boxes[i]->setDecimals(1);
        boxes[i]->setRange(0, 100);
        boxes[i]->setValue(*margins[i].value);
        form->addRow(ToQString(AnsiString(margins[i].label)), boxes[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return false;
    PrinterName = ToAnsi(printer->currentData().toString());
    PaperSize = static_cast<TPaperSize>(paper->currentIndex());
    Orientation = landscape->isChecked() ? poLandscape : poPortrait;
    for (int i = 0; i < 4; ++i) *margins[i].value = boxes[i]->value();
    return true;
}
