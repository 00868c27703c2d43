// TStatusBar: panels as framed labels in a row.
#include "vcl/controls/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "vcl/QtText.h"

TStatusBar::TStatusBar(QWidget* parent) : QFrame(parent), TControl(this) {
    RouteInput(this, this, false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addStretch(1);
    resize(width(), 21);
}

void TStatusBar::AddPanel(int width) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setFixedWidth(width);
    label->setContentsMargins(2, 0, 2, 0);
    widths_.push_back(width);
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    layout->insertWidget(layout->count() - 1, label);
    panels_.push_back(label);
}

int TStatusBar::PanelWidth(int i) const { return panels_.at(static_cast<size_t>(i))->width(); }
AnsiString TStatusBar::PanelText(int i) const { return ToAnsi(panels_.at(static_cast<size_t>(i))->text()); }
void TStatusBar::SetPanelText(int i, const AnsiString& text) {
    QLabel* label = panels_.at(static_cast<size_t>(i));
    label->setText(ToQString(text));
    // A text longer than the panel's width widens the panel (never below the width it was made with).
    const QMargins m = label->contentsMargins();
    const int need = label->fontMetrics().horizontalAdvance(label->text()) + m.left() + m.right() + 2 * label->frameWidth() + 2;
    label->setFixedWidth(std::max(widths_.at(static_cast<size_t>(i)), need));
}
