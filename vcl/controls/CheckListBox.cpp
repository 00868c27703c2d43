// TCheckListBox over QListWidget with checkable items.
#include "vcl/controls/CheckListBox.h"

#include <QMouseEvent>

#include "vcl/QtText.h"

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent), TControl(this) {
    RouteInput(this, viewport(), false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TCheckListBox::AddItem(const AnsiString& text) {
    auto* item = new QListWidgetItem(ToQString(text), this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

AnsiString TCheckListBox::Items(int i) const { return item(i) ? ToAnsi(item(i)->text()) : AnsiString(); }

void TCheckListBox::SetItem(int i, const AnsiString& text) {
    if (QListWidgetItem* it = item(i)) it->setText(ToQString(text));
}

bool TCheckListBox::Checked(int i) const { return item(i) && item(i)->checkState() == Qt::Checked; }

void TCheckListBox::SetChecked(int i, bool v) {
    if (QListWidgetItem* it = item(i)) it->setCheckState(v ? Qt::Checked : Qt::Unchecked);
}

void TCheckListBox::mousePressEvent(QMouseEvent* event) {
    // The view's delegate takes a press on the check box for itself, so the view would not select the item.
    if (event->button() == Qt::LeftButton)
        if (QListWidgetItem* it = itemAt(event->position().toPoint()); it && it != currentItem()) setCurrentItem(it);
    QListWidget::mousePressEvent(event);
}
