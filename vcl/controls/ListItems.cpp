// ListItems over QListWidget: the object rides in the item's user role, so it moves with the item.
#include "vcl/controls/ListItems.h"

#include <QListWidget>

namespace ListItems {

int ItemAtPos(const QListWidget* list, int x, int y) {
    QListWidgetItem* it = list->itemAt(x, y);
    return it ? list->row(it) : -1;
}

void* Object(const QListWidget* list, int i) {
    QListWidgetItem* it = list->item(i);
    return it ? it->data(Qt::UserRole).value<void*>() : nullptr;
}

void SetObject(QListWidget* list, int i, void* object) {
    if (QListWidgetItem* it = list->item(i)) it->setData(Qt::UserRole, QVariant::fromValue(object));
}

void Move(QListWidget* list, int from, int to) {
    const int n = list->count();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    QListWidgetItem* it = list->takeItem(from);
    const bool selected = it->isSelected();
    list->insertItem(to, it);
    it->setSelected(selected);  // taking the item out dropped its selection
}

}  // namespace ListItems
