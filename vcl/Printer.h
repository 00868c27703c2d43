// TPrinter: printing pages through a canvas. Pages go to a PDF file (FileName), which the user prints or
// keeps; page size A4, at Resolution dots per inch, portrait or landscape.
#pragma once
#include <memory>

#include "rtl/AnsiString.h"
#include "vcl/Canvas.h"

class QPdfWriter;
class QPainter;

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;

    AnsiString FileName;        // the PDF file written
    AnsiString Title;           // the document's title
    TPrinterOrientation Orientation = poPortrait;
    int Resolution = 600;       // dots per inch of the page canvas

    // Starts a document; false (with nothing written) when the file cannot be opened.
    bool BeginDoc();
    void NewPage();
    // Finishes and closes the file; false (the file removed) when it could not be written whole.
    bool EndDoc();
    // Stops the document; the unfinished file is removed.
    void Abort();
    bool Printing() const { return painter_ != nullptr; }
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return page_; }
    // The printable page in dots (of the current orientation).
    int PageWidth() const;
    int PageHeight() const;
    TCanvas& Canvas() { return canvas_; }

private:
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    TCanvas canvas_;
    int page_ = 0;
    bool aborted_ = false;
};

// The process-wide printer.
TPrinter* Printer();
