// TUpDown over QSpinBox.
#include "vcl/controls/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

// Works as a plain QSpinBox until SetArrowsOnly is called; from then on it paints and hit-tests
// two arrow halves itself. A press goes through ArrowAt into pressed_, which paintEvent reads to
// draw that half sunken, and through stepBy into valueChanged, which calls OnChange. OnChange
// therefore also runs when the program sets a different position, not just for the user's clicks.
TUpDown::TUpDown(QWidget* parent) : QSpinBox(parent), TControl(this) {
    RouteInput(this, this, false);
    connect(this, qOverload<int>(&QSpinBox::valueChanged), [this](int) {
        if (OnChange) OnChange(this);
    });
}

void TUpDown::SetArrowsOnly(Qt::Orientation orientation) {
    arrowsOnly_ = true;
    orientation_ = orientation;
    // No number to read or type: the position is only stepped by the arrows.
    lineEdit()->setReadOnly(true);
    lineEdit()->hide();
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    update();
}

// Splits at the same half as paintEvent, so the arrow drawn is the arrow hit. In a box 36 wide
// lying across, x = 17 gives -1 and x = 18 gives +1; in an upright one 36 high, y = 17 gives +1
// and y = 18 gives -1.
int TUpDown::ArrowAt(const QPoint& p) const {
    if (!rect().contains(p)) return 0;
    if (orientation_ == Qt::Horizontal) return p.x() < width() / 2 ? -1 : 1;
    return p.y() < height() / 2 ? 1 : -1;
}

void TUpDown::paintEvent(QPaintEvent* event) {
    if (!arrowsOnly_) {
        QSpinBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const bool across = orientation_ == Qt::Horizontal;
    const QRect first = across ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
    // The second half takes the odd pixel: a width of 37 splits into 18 and 19, leaving no gap.
    const QRect second = across ? QRect(width() / 2, 0, width() - width() / 2, height())
                                : QRect(0, height() / 2, width(), height() - height() / 2);
    // The first half is the left (stepping down) or the upper (stepping up) arrow.
    const int firstStep = across ? -1 : 1;
    struct Half {
        QRect rect;
        int step;
        QStyle::PrimitiveElement arrow;
    } halves[] = {{first, firstStep, across ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp},
                  {second, -firstStep, across ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown}};
    for (const Half& half : halves) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = half.rect;
        // At a limit just the arrow leading past it is greyed; the other stays usable.
        const bool canStep = half.step > 0 ? value() < maximum() : value() > minimum();
        if (!isEnabled() || !canStep) option.state &= ~QStyle::State_Enabled;
        option.state |= pressed_ == half.step ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        QStyleOption arrow(option);
        arrow.rect = half.rect.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(half.arrow, &arrow, &painter, this);
    }
}

void TUpDown::mousePressEvent(QMouseEvent* event) {
    if (!arrowsOnly_) {
        QSpinBox::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    pressed_ = ArrowAt(event->position().toPoint());
    // One step per press, kept within the range by stepBy; OnChange runs inside this call, before
    // the repaint.
    if (pressed_ != 0) stepBy(pressed_);
    update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (!arrowsOnly_) {
        QSpinBox::mouseReleaseEvent(event);
        return;
    }
    pressed_ = 0;
    update();
}

void TUpDown::mouseMoveEvent(QMouseEvent* event) {
    // With arrows only, moving off the half does not release it; it stays sunken until the button
    // goes up.
    if (!arrowsOnly_) QSpinBox::mouseMoveEvent(event);
}

void TUpDown::keyPressEvent(QKeyEvent* event) {
    // Left and right step just the side-by-side form; other keys keep QSpinBox's handling.
    if (arrowsOnly_ && orientation_ == Qt::Horizontal && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        stepBy(event->key() == Qt::Key_Right ? 1 : -1);
        return;
    }
    QSpinBox::keyPressEvent(event);
}
