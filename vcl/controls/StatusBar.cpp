// TStatusBar: panels as framed labels in a row.
#include "vcl/controls/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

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
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    layout->insertWidget(layout->count() - 1, label);
    panels_.push_back(label);
}

int TStatusBar::PanelWidth(int i) const { return panels_.at(static_cast<size_t>(i))->width(); }
AnsiString TStatusBar::PanelText(int i) const { return ToAnsi(panels_.at(static_cast<size_t>(i))->text()); }
void TStatusBar::SetPanelText(int i, const AnsiString& text) {
    panels_.at(static_cast<size_t>(i))->setText(ToQString(text));
}
