// TImage over QLabel's picture.
#include "vcl/controls/Image.h"

#include <QMouseEvent>
#include <QPixmap>

// Shows a picture at the label's top left and turns a left release into Click() once QLabel has
// handled it; a release dragged outside the label does not count.
TImage::TImage(QWidget* parent) : QLabel(parent), TControl(this) {
    RouteInput(this, this, false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetPicture(const QImage& picture) { setPixmap(QPixmap::fromImage(picture)); }
bool TImage::HasPicture() const { return !pixmap().isNull(); }

void TImage::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Click();
}
