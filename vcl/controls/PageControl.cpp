// TPageControl over QTabWidget.
#include "vcl/controls/PageControl.h"

#include <algorithm>

#include <QTabBar>

#include "vcl/QtText.h"

// Keeps the sheets, hidden ones included, in the order of sheets_, and makes the tabs anew from
// that list in Rebuild whenever a sheet is added, removed, renamed, moved, shown or hidden. A
// sheet enters the list in its constructor and leaves it in its destructor, so the two classes
// share the list and the pages_ pointer back.
TTabSheet::TTabSheet(TPageControl* pages, const AnsiString& caption)
    : QWidget(pages), TControl(this), pages_(pages), caption_(caption) {
    pages->sheets_.push_back(this);
    pages->Rebuild();
}

TTabSheet::~TTabSheet() {
    if (!pages_) return;
    auto& sheets = pages_->sheets_;
    // The sheet must be off the list before Rebuild, which would give it a tab again.
    sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
    pages_->Rebuild();
}

void TTabSheet::SetCaption(const AnsiString& v) {
    caption_ = v;
    if (pages_) pages_->Rebuild();
}

void TTabSheet::SetTabVisible(bool v) {
    if (v == tabVisible_) return;
    tabVisible_ = v;
    pages_->Rebuild();
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent), TControl(this) {
    // tabBarClicked also comes for a click on the current tab, which changes no index.
    QObject::connect(tabBar(), &QTabBar::tabBarClicked, [this](int) { none_ = false; });
}

TPageControl::~TPageControl() {
    // Qt deletes the child sheets after sheets_ is gone; the null pointer keeps their destructors
    // away from it.
    for (TTabSheet* sheet : sheets_) sheet->pages_ = nullptr;
}

TTabSheet* TPageControl::ActivePage() const { return none_ ? nullptr : dynamic_cast<TTabSheet*>(currentWidget()); }

void TPageControl::SetActivePage(TTabSheet* sheet) {
    if (!sheet) {
        none_ = true;
    } else if (sheet->TabVisible()) {
        none_ = false;
        setCurrentWidget(sheet);
    }
}

void TPageControl::MovePage(TTabSheet* sheet, int index) {
    auto at = std::find(sheets_.begin(), sheets_.end(), sheet);
    if (at == sheets_.end()) return;
    sheets_.erase(at);
    // The limit is taken after the removal: of 3 sheets 2 remain, so index 5 becomes 2, the end.
    index = std::max(0, std::min(index, static_cast<int>(sheets_.size())));
    sheets_.insert(sheets_.begin() + index, sheet);
    TTabSheet* shown = ActivePage();
    Rebuild();
    if (shown) SetActivePage(shown);
}

void TPageControl::Rebuild() {
    // The page shown stays shown when pages are added, renamed or moved (and it is still offered).
    QWidget* shown = currentWidget();
    while (count() > 0) removeTab(0);
    for (TTabSheet* sheet : sheets_) {
        if (sheet->TabVisible()) addTab(sheet, ToQString(sheet->Caption()));
        else sheet->hide();
    }
    if (shown && indexOf(shown) >= 0) setCurrentWidget(shown);
}
