// TPrinter writing PDF through QPdfWriter.
#include "vcl/Printer.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "vcl/QtText.h"

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() {
    if (Printing()) Abort();
}

bool TPrinter::BeginDoc() {
    if (Printing()) return false;
    aborted_ = false;
    writer_ = std::make_unique<QPdfWriter>(ToQString(FileName));
    writer_->setTitle(ToQString(Title));
    writer_->setResolution(Resolution);
    writer_->setPageSize(QPageSize(QPageSize::A4));
    writer_->setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        painter_.reset();
        writer_.reset();
        return false;
    }
    canvas_.SetPainter(painter_.get());
    canvas_.SetPixelsPerInch(Resolution);
    page_ = 1;
    return true;
}

void TPrinter::NewPage() {
    if (!Printing()) return;
    writer_->newPage();
    ++page_;
}

bool TPrinter::EndDoc() {
    if (!Printing()) return false;
    canvas_.SetPainter(nullptr);
    const bool ended = painter_->end();
    painter_.reset();
    writer_.reset();
    const bool written = ended && QFileInfo(ToQString(FileName)).size() > 0;
    if (!written) QFile::remove(ToQString(FileName));
    return written;
}

void TPrinter::Abort() {
    if (!Printing()) return;
    EndDoc();
    QFile::remove(ToQString(FileName));
    aborted_ = true;
}

int TPrinter::PageWidth() const {
    QPageLayout layout(QPageSize(QPageSize::A4),
                       Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    return layout.fullRectPixels(Resolution).width();
}

int TPrinter::PageHeight() const {
    QPageLayout layout(QPageSize(QPageSize::A4),
                       Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    return layout.fullRectPixels(Resolution).height();
}

TPrinter* Printer() {
    static TPrinter printer;
    return &printer;
}
