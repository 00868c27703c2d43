// TPrinter over Qt Print Support: QPrinter for the print system's printers, QPdfWriter into memory for a
// PDF file, which then replaces the file through the safe replacement of rtl/FileContents. A printer's page
// keeps the least margins its driver allows (the edges the printer cannot print on): Qt refuses a layout
// with narrower margins, and with it the paper size and orientation, so the page is set up as paper,
// orientation and then those margins, and the canvas covers the printable area only.
#include "vcl/Printer.h"

#include <QBuffer>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include "rtl/FileContents.h"
#include "vcl/QtText.h"

namespace {
QPageSize::PageSizeId QtPaper(TPaperSize size) {
    switch (size) {
        case psA3: return QPageSize::A3;
        case psA5: return QPageSize::A5;
        case psB4: return QPageSize::JisB4;
        case psB5: return QPageSize::JisB5;
        case psLetter: return QPageSize::Letter;
        case psLegal: return QPageSize::Legal;
        default: return QPageSize::A4;
    }
}

QPageLayout::Orientation QtOrientation(TPrinterOrientation orientation) {
    return orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QPageLayout LayoutOf(TPaperSize size, TPrinterOrientation orientation) {
    return QPageLayout(QPageSize(QtPaper(size)), QtOrientation(orientation), QMarginsF());
}

// Sets the printer's paper and orientation, and its margins to the least its driver allows; false when the
// printer keeps another paper or orientation.
bool SetUpPage(QPrinter& printer, TPaperSize size, TPrinterOrientation orientation) {
    const QPageSize paper(QtPaper(size));
    printer.setPageSize(paper);
    // The driver gives the edges of the paper as it is fed (upright); across, the paper lies turned, its
    // ends becoming the page's sides. Which way it turns is the driver's, so each side keeps the wider edge.
    printer.setPageOrientation(QPageLayout::Portrait);
    QMarginsF edges = printer.pageLayout().minimumMargins();
    printer.setPageOrientation(QtOrientation(orientation));
    const QPageLayout layout = printer.pageLayout();
    if (orientation == poLandscape) {
        // Never below what Qt itself takes for the page's least margins.
        const QMarginsF least = layout.minimumMargins();
        const qreal sides = std::max(edges.top(), edges.bottom()), ends = std::max(edges.left(), edges.right());
        edges = QMarginsF(std::max(sides, least.left()), std::max(ends, least.top()), std::max(sides, least.right()),
                          std::max(ends, least.bottom()));
    }
    if (!printer.setPageMargins(edges, layout.units())) return false;
    printer.setFullPage(false);
    const QPageLayout set = printer.pageLayout();
    return set.pageSize().isEquivalentTo(paper) && set.orientation() == QtOrientation(orientation);
}
}  // namespace

AnsiString PaperSizeName(TPaperSize size) {
    static const char* const names[PaperSizeCount] = {"A3", "A4", "A5", "B4", "B5", "レター", "リーガル"};
    return size >= 0 && size < PaperSizeCount ? AnsiString(names[size]) : AnsiString();
}

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() {
    if (Printing()) Abort();
}

std::vector<AnsiString> TPrinter::Printers() {
    std::vector<AnsiString> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(ToAnsi(name));
    return names;
}

AnsiString TPrinter::DefaultPrinter() { return ToAnsi(QPrinterInfo::defaultPrinterName()); }

bool TPrinter::PrinterExists(const AnsiString& name) {
    return !name.IsEmpty() && QPrinterInfo::availablePrinterNames().contains(ToQString(name));
}

bool TPrinter::BeginDoc() {
    if (Printing()) return false;
    aborted_ = false;
    fileError_ = AnsiString();
    if (PrinterName.IsEmpty()) {
        // The PDF is made in memory and replaces the file at the end; a folder that cannot take it fails now.
        const QFileInfo file(ToQString(FileName));
        const QFileInfo folder(file.absolutePath());
        int refusal = 0;
        if (FileName.IsEmpty() || !folder.exists()) refusal = ENOENT;
        else if (file.isDir()) refusal = EISDIR;
        else if (!folder.isDir()) refusal = ENOTDIR;
        // The system's own reason: a read-only mount is no lack of permission.
        else if (::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK) != 0)
            refusal = errno ? errno : EACCES;
        if (refusal) {
            fileError_ = AnsiString(std::strerror(refusal));
            return false;
        }
        pdf_ = std::make_unique<QBuffer>();
        pdf_->open(QIODevice::WriteOnly);
        auto writer = std::make_unique<QPdfWriter>(pdf_.get());
        writer->setTitle(ToQString(Title));
        writer->setResolution(Resolution);
        writer->setPageLayout(LayoutOf(PaperSize, Orientation));
        device_ = std::move(writer);
    } else {
        if (!PrinterExists(PrinterName)) return false;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(ToQString(PrinterName));
        printer->setDocName(ToQString(Title));
        printer->setResolution(Resolution);
        if (!SetUpPage(*printer, PaperSize, Orientation)) return false;
        // The job says it is across, so that a driver prints the page turned onto the paper as it is fed.
        // Qt's own flag goes out without a value, which the print system reads as false; the option list
        // of Qt's print-system engine (its property 0xfe00) comes after it and is the one that holds.
        if (Orientation == poLandscape)
            printer->printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                                QStringList{"landscape", "true"});
        device_ = std::move(printer);
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device_.get())) {
        painter_.reset();
        device_.reset();
        pdf_.reset();
        return false;
    }
    canvas_.SetPainter(painter_.get());
    canvas_.SetPixelsPerInch(Resolution);
    page_ = 1;
    return true;
}

void TPrinter::NewPage() {
    if (!Printing()) return;
    device_->newPage();
    ++page_;
}

bool TPrinter::Finish() {
    canvas_.SetPainter(nullptr);
    const bool ended = painter_->end();
    painter_.reset();
    bool done = ended;
    if (auto* printer = dynamic_cast<QPrinter*>(device_.get()))
        done = done && printer->printerState() != QPrinter::Error;
    device_.reset();
    return done;
}

bool TPrinter::EndDoc() {
    if (!Printing()) return false;
    bool done = Finish();
    if (pdf_) {
        errno = 0;
        if (done && pdf_->size() > 0 && !ReplaceFileContents(FileSystem::Default(), FileName, pdf_->data().toStdString())) {
            fileError_ = AnsiString(std::strerror(errno ? errno : EIO));
            done = false;
        }
        done = done && pdf_->size() > 0;
        pdf_.reset();
    }
    return done;
}

void TPrinter::Abort() {
    if (!Printing()) return;
    // The printer's job is cancelled before it is sent; a PDF never reaches its file.
    if (auto* printer = dynamic_cast<QPrinter*>(device_.get())) printer->abort();
    Finish();
    pdf_.reset();
    aborted_ = true;
}

QRect TPrinter::PrintableRect() const {
    if (Printing()) return QRect(0, 0, device_->width(), device_->height());
    if (PrinterName.IsEmpty()) return LayoutOf(PaperSize, Orientation).fullRectPixels(Resolution);
    // Asking the driver costs round trips to the print server: the answer is kept for the same page.
    if (!layoutKnown_ || layoutPrinter_ != PrinterName || layoutPaper_ != PaperSize ||
        layoutOrientation_ != Orientation) {
        if (PrinterExists(PrinterName)) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(ToQString(PrinterName));
            SetUpPage(printer, PaperSize, Orientation);
            layout_ = printer.pageLayout();
        } else {
            layout_ = LayoutOf(PaperSize, Orientation);
        }
        layoutPrinter_ = PrinterName;
        layoutPaper_ = PaperSize;
        layoutOrientation_ = Orientation;
        layoutKnown_ = true;
    }
    return layout_.paintRectPixels(Resolution);
}

int TPrinter::PageWidth() const { return PrintableRect().width(); }

int TPrinter::PageHeight() const { return PrintableRect().height(); }

TPrinter* Printer() {
    static TPrinter printer;
    return &printer;
}
