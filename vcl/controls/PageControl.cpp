// TPageControl over QTabWidget.
#include "vcl/controls/PageControl.h"

#include "vcl/QtText.h"

TTabSheet::TTabSheet(TPageControl* pages, const AnsiString& caption)
    : QWidget(pages), TControl(this), pages_(pages), caption_(caption) {
    pages->sheets_.push_back(this);
    pages->Rebuild();
}

void TTabSheet::SetTabVisible(bool v) {
    if (v == tabVisible_) return;
    tabVisible_ = v;
    pages_->Rebuild();
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent), TControl(this) {}

TTabSheet* TPageControl::ActivePage() const { return dynamic_cast<TTabSheet*>(currentWidget()); }

void TPageControl::SetActivePage(TTabSheet* sheet) {
    if (sheet && sheet->TabVisible()) setCurrentWidget(sheet);
}

void TPageControl::Rebuild() {
    while (count() > 0) removeTab(0);
    for (TTabSheet* sheet : sheets_) {
        if (sheet->TabVisible()) addTab(sheet, ToQString(sheet->Caption()));
        else sheet->hide();
    }
}
