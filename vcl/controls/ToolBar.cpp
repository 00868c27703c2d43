// TToolBar over QToolBar, TCoolBar as rows of bands.
#include "vcl/controls/ToolBar.h"

#include <QPainter>

#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "vcl/controls/ActionList.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/controls/ImageList.h"

TToolBar::TToolBar(QWidget* parent) : QToolBar(parent), TControl(this) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
}

void TToolBar::PaintColor(QWidget* w, const QColor& color) {
    coloured_ = true;
    TControl::PaintColor(w, color);
}

void TToolBar::paintEvent(QPaintEvent* e) {
    if (!coloured_) return QToolBar::paintEvent(e);
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

void TToolBar::AddButton(TAction* action) {
    addAction(action->QtAction());
    ++buttons_;
}

void TToolBar::AddSeparator() { addSeparator(); }

void TToolBar::AddMenuButton(TMenuItem* item) {
    auto* button = new QToolButton(this);
    button->setText(ToQString(item->Caption()));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    item->FillMenu(menu);
    button->setMenu(menu);
    addWidget(button);
    ++buttons_;
}

void TToolBar::SetButtonWidth(int width) {
    for (QToolButton* b : findChildren<QToolButton*>()) b->setMinimumWidth(width);
}

void TToolBar::SetImages(TImageList* images) {
    if (images) setIconSize(QSize(images->Width(), images->Height()));
}

TCoolBar::TCoolBar(QWidget* parent) : QWidget(parent), TControl(this) {}

void TCoolBar::AddBand(TControl* control, bool newRow) {
    bands_.push_back(TCoolBand{control, newRow, 0, 0});
    ArrangeBands();
}

void TCoolBar::AddBands(std::initializer_list<TControl*> controls) {
    for (TControl* control : controls) bands_.push_back(TCoolBand{control, false, 0, 0});
    ArrangeBands();
}

int TCoolBar::IndexOfBand(const TControl* control) const {
    for (size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].Control == control) return static_cast<int>(i);
    return -1;
}

void TCoolBar::MoveBand(const TControl* control, int index) {
    int from = IndexOfBand(control);
    if (from < 0 || index < 0 || index >= BandCount() || from == index) return;
    TCoolBand band = bands_[static_cast<size_t>(from)];
    bands_.erase(bands_.begin() + from);
    bands_.insert(bands_.begin() + index, band);
}

void TCoolBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (e->oldSize().width() != e->size().width()) ArrangeBands();
}

bool TCoolBar::event(QEvent* e) {
    // A band's size hint changed (its layout asked its parent, the bar, to lay it out anew).
    if (e->type() == QEvent::LayoutRequest) ArrangeBands();
    return QWidget::event(e);
}

void TCoolBar::ArrangeBands() {
    int x = 0, y = 0, rowHeight = 0;
    for (const TCoolBand& band : bands_) {
        QWidget* w = band.Control->Widget();
        if (w->isHidden()) continue;
        QSize hint = w->sizeHint();
        // A kept width (from the settings of a run whose captions were shorter) widens a band but never
        // narrows it below its buttons.
        int bandWidth = std::max({band.Width, hint.width(), band.MinWidth});
        if ((band.Break || x + bandWidth > width()) && x > 0) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        // A band wider than the bar's row is given the row: a tool bar offers the buttons it has no room
        // for behind its extension button.
        if (width() > 0 && bandWidth > width() && dynamic_cast<QToolBar*>(w)) bandWidth = width();
        w->setGeometry(x, y, bandWidth, hint.height());
        x += bandWidth + 2;
        rowHeight = std::max(rowHeight, hint.height());
    }
    int h = y + rowHeight;
    if (h != height()) SetHeight(h);
    if (OnChange) OnChange(this);
}
