// TBevel and TPanel over QFrame.
#include "vcl/controls/Bevel.h"

#include <QMouseEvent>

#include <QPainter>

#include "vcl/QtText.h"

// Sets up two framed controls: a bevel that lets mouse input through to what lies beneath, and a
// panel that rebuilds its border whenever a cut or the width changes. While OnClick is set, the
// panel keeps left presses for itself and reports the click on release.
TBevel::TBevel(QWidget* parent) : QFrame(parent), TControl(this) {
    RouteInput(this, this, false);
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent), TControl(this) {
    RouteInput(this, this, false);
    UpdateFrame();
}

void TPanel::mousePressEvent(QMouseEvent* e) {
    // The base handler would ignore the press and let it travel to the parent, and the release
    // would then follow it there.
    if (e->button() == Qt::LeftButton && OnClick) {
        e->accept();
        return;
    }
    QFrame::mousePressEvent(e);
}

void TPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && OnClick) {
        e->accept();
        // Letting go outside the panel drops the click.
        if (rect().contains(e->position().toPoint())) Click();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void TPanel::SetBevelOuter(TBevelCut v) {
    outer_ = v;
    UpdateFrame();
}
void TPanel::SetBevelInner(TBevelCut v) {
    inner_ = v;
    UpdateFrame();
}
void TPanel::SetBevelWidth(int v) {
    width_ = v;
    UpdateFrame();
}

void TPanel::UpdateFrame() {
    if (outer_ == bvNone && inner_ == bvNone) {
        setFrameStyle(QFrame::NoFrame);
        return;
    }
    // The outer cut decides how the panel stands out; an inner cut adds the middle line.
    TBevelCut cut = outer_ != bvNone ? outer_ : inner_;
    setFrameStyle(QFrame::Panel | (cut == bvRaised ? QFrame::Raised : QFrame::Sunken));
    // Each cut that is present counts as 1: with width 2, one cut gives a line of 2 pixels and two
    // cuts give 4.
    setLineWidth(width_ * ((outer_ != bvNone) + (inner_ != bvNone)));
}

void TPanel::SetCaption(const AnsiString& v) {
    caption_ = v;
    update();
}

void TPanel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (caption_.IsEmpty()) return;
    QPainter p(this);
    p.setPen(ToQColor(Font().Color()));
    p.drawText(contentsRect(), Qt::AlignCenter, ToQString(caption_));
}
