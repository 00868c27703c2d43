// TTreeDropMark: the mark of a drop position on a folder tree, drawn over the tree's rows while a folder is
// dragged: into a node, its text rectangle filled with the font colour and its text written in the tree's
// background colour; before or after it, the rectangle redrawn plainly with a bar two pixels high in the
// font colour along its top or bottom edge. It lets the mouse through.
#pragma once
#include <QWidget>

class QPainter;
class TTreeNode;
class TTreeView;

class TTreeDropMark : public QWidget {
public:
    // A mark over view's rows; view keeps ownership of it.
    explicit TTreeDropMark(TTreeView* view);

    // Marks node for position (CRuleFolder::DropBefore, DropAfter or DropInto); a null node clears.
    void Mark(TTreeNode* node, int position);
    void Clear() { Mark(nullptr, 0); }
    TTreeNode* Node() const { return node_; }
    int Position() const { return position_; }
    // The rectangle of node's text in the view's viewport.
    static QRect TextRect(TTreeView* view, TTreeNode* node);
    // Writes a node's text into r with p's font and pen, centred in height.
    static void DrawDropTargetText(QPainter& p, const QRect& r, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TTreeView* view_;
    TTreeNode* node_ = nullptr;
    int position_ = 0;
};
