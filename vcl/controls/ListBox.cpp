// TListBox over QListWidget.
#include "vcl/controls/ListBox.h"

#include "vcl/QtText.h"

// Hands RouteInput the viewport rather than the list itself, since a Qt item view gets its mouse
// events there, and keeps the texts and the selection in the Qt items.
TListBox::TListBox(QWidget* parent) : QListWidget(parent), TControl(this) {
    RouteInput(this, viewport(), false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TListBox::AddItem(const AnsiString& text) { addItem(ToQString(text)); }
AnsiString TListBox::Items(int i) const { return ToAnsi(item(i)->text()); }

void TListBox::SetMultiSelect(bool v) {
    setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int i) const { return item(i) && item(i)->isSelected(); }

// item(i) is null outside the list, so such an index changes nothing.
void TListBox::SetSelected(int i, bool v) {
    if (QListWidgetItem* it = item(i)) it->setSelected(v);
}
