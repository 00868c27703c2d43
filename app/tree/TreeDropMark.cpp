// The drop mark of the folder tree frame.
#include "app/tree/TreeDropMark.h"

#include <QFontMetrics>
#include <QPainter>

#include "folders/defs/RuleFolder.h"
#include "vcl/QtText.h"
#include "vcl/controls/TreeView.h"

TTreeDropMark::TTreeDropMark(TTreeView* view) : QWidget(view->viewport()), view_(view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

QRect TTreeDropMark::TextRect(TTreeView* view, TTreeNode* node) {
    QRect r = view->visualItemRect(node);
    // The text begins after the node's picture.
    if (view->Images() && node->ImageIndex() >= 0) r.setLeft(r.left() + view->iconSize().width() + 4);
    return r;
}

void TTreeDropMark::Mark(TTreeNode* node, int position) {
    if (node == node_ && position == position_ && isVisible() == (node != nullptr)) return;
    node_ = node;
    position_ = position;
    if (!node) {
        hide();
        return;
    }
    setGeometry(view_->viewport()->rect());
    show();
    raise();
    update();
}

void TTreeDropMark::DrawDropTargetText(QPainter& p, const QRect& r, const QString& text) {
    // The text sits centred in height; a text higher than the rectangle starts at its top, and a text that
    // nearly fills it moves one pixel to the right.
    const int textHeight = QFontMetrics(p.font()).height();
    const int offset = textHeight > r.height() + 1 ? 0 : (r.height() - textHeight) / 2;
    const int dx = offset <= 1 ? offset + 1 : offset;
    p.drawText(QRect(r.left() + dx, r.top() + offset, r.width() - dx, textHeight), Qt::AlignLeft | Qt::AlignTop,
               text);
}

void TTreeDropMark::paintEvent(QPaintEvent*) {
    if (!node_) return;
    const QRect r = TextRect(view_, node_);
    const QColor ink = ToQColor(view_->Font().Color());
    const QColor back = ToQColor(view_->Color());
    QPainter p(this);
    p.setFont(view_->Font().ToQFont());
    const bool into = position_ == CRuleFolder::DropInto;
    p.fillRect(r, into ? ink : back);
    p.setPen(into ? back : ink);
    DrawDropTargetText(p, r, ToQString(node_->Text()));
    if (position_ == CRuleFolder::DropBefore) p.fillRect(QRect(r.left(), r.top(), r.width(), 2), ink);
    if (position_ == CRuleFolder::DropAfter) p.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), ink);
}
