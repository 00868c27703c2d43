// TPrintDialog: the print dialog of a printer that writes PDF files. It asks the range of pages (all, or
// from and to) and the PDF file to write; Execute shows it modally and is true when the user accepted with a
// file name. The window's parts carry object names ("AllPages", "PageNums", "FromPage", "ToPage",
// "FileName") so that tests can fill them.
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
