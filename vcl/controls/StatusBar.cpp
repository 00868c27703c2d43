// TStatusBar: panels as framed labels in a row.
#include "vcl/controls/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "vcl/QtText.h"

namespace {

// A panel asks for its width and takes it while the bar has room; a bar narrower than its panels together
// narrows them (the text clipped) rather than laying them over each other.
class PanelLabel : public QLabel {
public:
    PanelLabel(QWidget* parent, int width) : QLabel(parent), width_(width) {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        resize(width, height());
    }
    void SetWidth(int width) {
        width_ = width;
        resize(width, height());
        updateGeometry();
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QFrame(parent), TControl(this) {
    RouteInput(this, this, false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addStretch(1);
    resize(width(), 21);
}

void TStatusBar::AddPanel(int width) {
    auto* label = new PanelLabel(this, width);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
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
    static_cast<PanelLabel*>(label)->SetWidth(std::max(widths_.at(static_cast<size_t>(i)), need));
}
