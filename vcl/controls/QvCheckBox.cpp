// TQvCheckBox over TCheckBox: the caption is painted over the area right of the box indicator.
#include "vcl/controls/QvCheckBox.h"

#include <QPainter>
#include <QStyle>

#include "vcl/QtText.h"

// Moves the caption between two painters: while colour and font both come from the parent, the
// native box holds the text; otherwise SyncWindowText empties it and paintEvent draws
// FOriginalCaption. The setters of caption, parent colour and parent font sync the text and then
// ask for a repaint.
TQvCheckBox::TQvCheckBox(QWidget* parent) : TCheckBox(parent) {
    // The handler already there is kept and run first, so that setting a new one does not cut it
    // off.
    TNotifyEvent applyFont = Font().OnChange;
    Font().OnChange = [this, applyFont](TObject* sender) {
        if (applyFont) applyFont(sender);
        if (parentFont_) SetParentFont(false);
    };
}

void TQvCheckBox::SetCaption(const AnsiString& v) {
    FOriginalCaption = v;
    SyncWindowText();
    update();
}

void TQvCheckBox::SetParentColor(bool v) {
    parentColor_ = v;
    SyncWindowText();
    update();
}

void TQvCheckBox::SetParentFont(bool v) {
    parentFont_ = v;
    SyncWindowText();
    update();
}

void TQvCheckBox::SetColor(TColor c) {
    TCheckBox::SetColor(c);
    SetParentColor(false);
}

void TQvCheckBox::SetWordWrap(bool v) {
    wordWrap_ = v;
    update();
}

void TQvCheckBox::SyncWindowText() {
    _MySetCap = true;
    setText(PaintsCaption() ? QString() : ToQString(FOriginalCaption));
    _MySetCap = false;
}

bool TQvCheckBox::hitButton(const QPoint& pos) const {
    return PaintsCaption() ? rect().contains(pos) : TCheckBox::hitButton(pos);
}

void TQvCheckBox::paintEvent(QPaintEvent* event) {
    QCheckBox::paintEvent(event);
    if (!PaintsCaption()) return;

    QPainter painter(this);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                          style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    // Both corners are inside the rectangle: a control 100 by 20 gives right 98 and bottom 18, one
    // pixel free at the edges.
    const QRect r(QPoint(indicator, 1), QPoint(width() - 2, height() - 2));
    if (!parentColor_) painter.fillRect(r, ToQColor(Color()));
    const QRect t = r.adjusted(2, 0, -2, 0);
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (wordWrap_) flags |= Qt::TextWordWrap;
    painter.setFont(Font().ToQFont());
    painter.setPen(ToQColor(Font().Color()));
    const QString caption = ToQString(FOriginalCaption);
    // Measured from the top, without vertical centring, because the next step centres the block
    // itself: 12 high in an area of 18 moves down by 3.
    QRect m = painter.boundingRect(t, flags & ~Qt::AlignVCenter, caption);
    m.moveTop(t.top() + (t.height() - m.height()) / 2);
    // A caption larger than its area is cut here instead of running over the box.
    painter.setClipRect(r);
    painter.drawText(m, flags, caption);
}
