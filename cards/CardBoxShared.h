// What the card box (TQvCardBox) and the earlier card box (TCardBox) do alike: taking over a designed scroll
// box's place, looks and handlers, adding a column, and ordering the value boxes for Tab.
#pragma once
#include <QWidget>
#include <algorithm>
#include <type_traits>
#include <vector>

#include "rtl/StringList.h"
#include "vcl/ScrollBox.h"

// Takes over place, size, looks, scrolling and handlers of source (not its name).
void CopyScrollBoxLook(TScrollBox& target, const TScrollBox& source);

// A new column with caption, text and row start, arranged from it (Box: either card box).
template <class Box>
auto AddCardItem(Box& box, const AnsiString& caption, const TStringList& lines, bool newLine) {
    auto* column = box.Columns.Add();
    column->SetCaption(caption);
    column->NewLine = newLine;
    box.ArrangeItem(column);
    column->SetText(lines.Text());
    box.DoArrangeItem(column);
    return column;
}

// Tab order of the columns' value boxes by top, then left (Columns: either card box's columns).
template <class Columns>
void ResetCardTabOrder(const Columns& columns) {
    using Column = std::remove_pointer_t<decltype(columns.GetItem(0))>;
    std::vector<Column*> order;
    for (int i = 0; i < columns.Count(); ++i) order.push_back(columns.GetItem(i));
    std::sort(order.begin(), order.end(), [](const Column* a, const Column* b) {
        return a->Top != b->Top ? a->Top < b->Top : a->Left < b->Left;
    });
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->Memo(), order[i]->Memo());
}
