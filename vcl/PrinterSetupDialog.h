// TPrinterSetupDialog: the printer and page set-up: the printer (one of the print system's, or a PDF file),
// the paper size, the orientation and the four margins in millimetres. Execute shows it modally and is true
// when the user accepted; the fields then hold the choice. The window's parts carry object names ("Printer",
// "Paper", "Portrait", "Landscape", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin") so that tests
// can fill them.
#pragma once
#include "rtl/AnsiString.h"
#include "vcl/Printer.h"

class QWidget;

class TPrinterSetupDialog {
public:
    explicit TPrinterSetupDialog(QWidget* owner = nullptr) : owner_(owner) {}
    AnsiString PrinterName;  // empty: a PDF file
    TPaperSize PaperSize = psA4;
    TPrinterOrientation Orientation = poPortrait;
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
    bool Execute();

private:
    QWidget* owner_;
};
