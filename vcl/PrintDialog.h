// TPrintDialog: the print dialog. It asks the printer (one of the print system's, or a PDF file), the range of
// pages (all, or from and to) and, for a PDF, the file to write; Execute shows it modally and is true when the
// user accepted with a printer or a file name. The window's parts carry object names ("Printer", "AllPages",
// "PageNums", "FromPage", "ToPage", "FileName") so that tests can fill them.
#pragma once
#include "rtl/AnsiString.h"

class QWidget;

enum TPrintRange { prAllPages, prPageNums };

class TPrintDialog {
public:
    explicit TPrintDialog(QWidget* owner = nullptr) : owner_(owner) {}
    bool PageNums = false;  // the page range may be chosen
    int FromPage = 1, ToPage = -1;
    int MinPage = 1, MaxPage = -1;  // -1: no upper bound
    TPrintRange PrintRange = prAllPages;
    // The printer chosen; empty: a PDF file. Offered first: this printer, else (with no file named yet) the
    // print system's default printer.
    AnsiString PrinterName;
    AnsiString FileName;  // the PDF file; the dialog adds ".pdf" to a name without an extension
    // Offers a page range from 1, with no upper bound, all pages chosen.
    void OfferPageRange() {
        PageNums = true;
        FromPage = 1;
        ToPage = -1;
        MinPage = 1;
        MaxPage = -1;
        PrintRange = prAllPages;
    }
    bool Execute();

private:
    QWidget* owner_;
};
