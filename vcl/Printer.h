// TPrinter: printing pages through a canvas, by Qt Print Support. The pages go to a printer of the print
// system (PrinterName, one of Printers()), or, without a printer, to a PDF file (FileName), which replaces
// the file whole when the document ends. Paper size and orientation as chosen, at Resolution dots per inch.
// The canvas is the page's printable area: the paper less the edges the printer's driver cannot print on
// (none for a PDF file), its origin at the area's top left corner.
#pragma once
#include <QPageLayout>
#include <QRect>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "vcl/Canvas.h"

class QPagedPaintDevice;
class QPainter;
class QBuffer;

enum TPrinterOrientation { poPortrait, poLandscape };
// The paper sizes offered; B4 and B5 are the Japanese B series.
enum TPaperSize { psA3, psA4, psA5, psB4, psB5, psLetter, psLegal };
constexpr int PaperSizeCount = psLegal + 1;
// The name of a paper size as the set-up dialog shows it.
AnsiString PaperSizeName(TPaperSize size);

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;

    AnsiString PrinterName;     // the print system's printer; empty: the PDF file FileName
    AnsiString FileName;        // the PDF file written when no printer is chosen
    AnsiString Title;           // the document's title
    TPrinterOrientation Orientation = poPortrait;
    TPaperSize PaperSize = psA4;
    int Resolution = 600;       // dots per inch of the page canvas

    // The printers of the print system by name, and its default printer (empty when it has none).
    static std::vector<AnsiString> Printers();
    static AnsiString DefaultPrinter();
    static bool PrinterExists(const AnsiString& name);
    // What the pages go to, for messages: the printer's name, else the file's.
    AnsiString Destination() const { return PrinterName.IsEmpty() ? FileName : PrinterName; }

    // Starts a document; false (with nothing sent or written) when the printer is unknown or the PDF file's
    // folder cannot be written.
    bool BeginDoc();
    void NewPage();
    // Finishes the document: the job goes to the printer, or the PDF replaces the file. False when it
    // could not (a file then stays as it was).
    bool EndDoc();
    // Why the PDF file could not be written by the last BeginDoc or EndDoc: the system's reason; empty when
    // it could, or for a printer.
    const AnsiString& FileError() const { return fileError_; }
    // Stops the document; nothing is printed or written.
    void Abort();
    bool Printing() const { return painter_ != nullptr; }
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return page_; }
    // The printable area in dots (of the current printer, paper and orientation): the canvas's size.
    int PageWidth() const;
    int PageHeight() const;
    TCanvas& Canvas() { return canvas_; }

private:
    bool Finish();
    QRect PrintableRect() const;

    std::unique_ptr<QBuffer> pdf_;
    std::unique_ptr<QPagedPaintDevice> device_;
    std::unique_ptr<QPainter> painter_;
    TCanvas canvas_;
    int page_ = 0;
    bool aborted_ = false;
    AnsiString fileError_;
    // The printer's page as its driver last set it up, for the printer, paper and orientation named here.
    mutable QPageLayout layout_;
    mutable AnsiString layoutPrinter_;
    mutable TPaperSize layoutPaper_ = psA4;
    mutable TPrinterOrientation layoutOrientation_ = poPortrait;
    mutable bool layoutKnown_ = false;
};

// The process-wide printer.
TPrinter* Printer();
