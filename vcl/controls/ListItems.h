// Item services that the list box and the check list box share over their Qt list: the item under a
// point, the object a line carries, and moving a line with its check mark and object.
#pragma once

class QListWidget;

namespace ListItems {
// Index of the item at (x, y) of the list's drawing area; -1 when none is there.
int ItemAtPos(const QListWidget* list, int x, int y);
// The object a line carries (null when none or no such line); the list does not own it.
void* Object(const QListWidget* list, int i);
void SetObject(QListWidget* list, int i, void* object);
// Moves line `from` to index `to` (the lines between shift by one); nothing when either is out of range.
void Move(QListWidget* list, int from, int to);
}  // namespace ListItems
