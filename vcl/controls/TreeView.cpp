// TTreeView over QTreeWidget; nodes are the widget's items.
#include "vcl/controls/TreeView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <vector>

#include "vcl/QtText.h"
#include "vcl/controls/ImageList.h"

// Builds a tree control whose nodes are the Qt items themselves, so text, order and nesting live
// in the widget and are not kept twice. Nodes are made through TTreeNodes and owned by the tree;
// the static casts from Qt items rely on every item being a TTreeNode. Qt reports selection and
// expansion after the fact, so a handler's refusal is carried out by setting the old state back,
// with undoing_ raised to keep that step from calling the handlers again. Custom drawing goes
// through the item delegate, which serves both measuring and painting.
AnsiString TTreeNode::Text() const { return ToAnsi(text(0)); }
void TTreeNode::SetText(const AnsiString& v) { setText(0, ToQString(v)); }

void TTreeNode::SetImageIndex(int v) {
    imageIndex_ = v;
    UpdateIcon();
}

void TTreeNode::SetSelectedIndex(int v) {
    selectedIndex_ = v;
    UpdateIcon();
}

// Has no effect until the node is in a view that has images; SetImages calls it again for all
// nodes.
void TTreeNode::UpdateIcon() {
    TTreeView* view = TreeView();
    TImageList* images = view ? view->Images() : nullptr;
    if (!images) return;
    QIcon normal = images->Icon(imageIndex_);
    // A negative selected index falls back to the normal image: with image 3 and selected -1, both
    // states show image 3.
    QIcon selected = images->Icon(selectedIndex_ < 0 ? imageIndex_ : selectedIndex_);
    QIcon icon;
    const QSize size(images->Width(), images->Height());
    if (!normal.isNull()) icon.addPixmap(normal.pixmap(size), QIcon::Normal);
    if (!selected.isNull()) icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    setIcon(0, icon);
}

bool TTreeNode::HasChildren() const {
    // The forced indicator counts too, so a node can claim children before they have been added.
    return childCount() > 0 || childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void TTreeNode::SetHasChildren(bool v) {
    // False only stops forcing the indicator; a node with real children still shows it.
    setChildIndicatorPolicy(v ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TTreeNode::Expand(bool recurse) {
    // This node opens first, so its expansion handlers have run before the loop reads the child
    // count. A refusal doesn't stop the loop: the children are still expanded.
    setExpanded(true);
    if (recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    setExpanded(false);
    if (recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

int TTreeNode::Index() const {
    if (parent()) return parent()->indexOfChild(const_cast<TTreeNode*>(this));
    // A node with neither a parent nor a view has no position and gives -1.
    return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TTreeNode*>(this)) : -1;
}

int TTreeNode::Level() const {
    int level = 0;
    for (QTreeWidgetItem* p = parent(); p; p = p->parent()) ++level;
    return level;
}

// Null for a detached node, and also once the view's destruction has reached its QTreeWidget part,
// where the cast no longer succeeds.
TTreeView* TTreeNode::TreeView() const { return dynamic_cast<TTreeView*>(treeWidget()); }

// The item's destructor takes it out of its parent or view; the caller's pointer is invalid
// afterwards.
void TTreeNode::Delete() { delete this; }

void TTreeNode::DeleteChildren() {
    // A selection among the children moves to this node once, not from child to child as they go.
    if (QTreeWidget* view = treeWidget())
        for (QTreeWidgetItem* item = view->currentItem(); item; item = item->parent())
            if (item->parent() == this) {
                // Reached when the current item lies at any depth below this node, since the walk
                // goes up from it until it meets a direct child.
                view->setCurrentItem(this);
                break;
            }
    while (childCount() > 0) delete child(childCount() - 1);
}

TTreeNode::~TTreeNode() {
    // Attached to a view: the children go first, each telling the view, then this node tells it. Without
    // a view (the view is clearing or going) the base frees the children silently.
    TTreeView* view = TreeView();
    // QTreeWidget::clear detaches items before deleting them, so that path ends here and
    // OnDeletion does not run.
    if (!view) return;
    DeleteChildren();
    // The node is still attached with its text and Data intact, so the handler can read them or
    // free what Data points to.
    if (view->OnDeletion) view->OnDeletion(view, this);
}

// The index is the position after the move, because the node is taken out before it is inserted:
// in A B C D, moving A to 2 leaves B C D and then gives B C A D.
void TTreeNode::MoveTo(int index) {
    QTreeWidgetItem* parentItem = parent();
    QTreeWidget* view = treeWidget();
    const int from = Index();
    // A node with no parent and no view leaves here with -1, so below this line the view is
    // non-null wherever parentItem is null.
    if (from < 0 || from == index) return;
    // The view forgets the expanded state of items taken out; the subtree's states go back after the move.
    std::vector<std::pair<QTreeWidgetItem*, bool>> states;
    // A stack instead of recursion visits the whole subtree, this node included.
    std::vector<QTreeWidgetItem*> walk{this};
    while (!walk.empty()) {
        QTreeWidgetItem* item = walk.back();
        walk.pop_back();
        states.emplace_back(item, item->isExpanded());
        for (int i = 0; i < item->childCount(); ++i) walk.push_back(item->child(i));
    }
    // Keeps the removal, the insertion and the restoring below from running the selection and
    // expansion handlers. It accepts a null view.
    QSignalBlocker quiet(view);
    QTreeWidgetItem* current = view ? view->currentItem() : nullptr;
    // Taking out the current item, or an ancestor of it, makes the view pick another one; the one
    // saved above is set again at the end.
    QTreeWidgetItem* taken = parentItem ? parentItem->takeChild(from) : view->takeTopLevelItem(from);
    if (parentItem) parentItem->insertChild(index, taken);
    else view->insertTopLevelItem(index, taken);
    // Only possible now: the expanded state is held by the view, so an item outside it can't take
    // one.
    for (auto& [item, expanded] : states) item->setExpanded(expanded);
    if (view && current) view->setCurrentItem(current);
}

TTreeNode* TTreeNodes::Add(TTreeNode*, const AnsiString& text) { return AddChildObject(nullptr, text, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode*, const AnsiString& text, void* data) {
    return AddChildObject(nullptr, text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text) {
    return AddChildObject(parent, text, nullptr);
}

// Text and data are set before the node is attached, so a handler that runs because of the
// insertion finds it complete. Attaching hands ownership to the tree; a null parent means the top
// level.
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const AnsiString& text, void* data) {
    auto* node = new TTreeNode;
    node->SetText(text);
    node->Data = data;
    if (parent) parent->addChild(node);
    else owner_->addTopLevelItem(node);
    return node;
}

// Top-level nodes go from last to first, and each one's children go before it.
void TTreeNodes::Clear() {
    // One by one, so that every node tells OnDeletion.
    while (owner_->topLevelItemCount() > 0) delete owner_->topLevelItem(owner_->topLevelItemCount() - 1);
    owner_->clear();
}

// Counts nodes of all levels by walking the tree, so the cost grows with its size.
int TTreeNodes::Count() const {
    int n = 0;
    for (QTreeWidgetItemIterator it(owner_); *it; ++it) ++n;
    return n;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return static_cast<TTreeNode*>(owner_->topLevelItem(0)); }
// A switch, not a counter: the first EndUpdate turns painting on again however many BeginUpdate
// calls came before.
void TTreeNodes::BeginUpdate() { owner_->setUpdatesEnabled(false); }
void TTreeNodes::EndUpdate() { owner_->setUpdatesEnabled(true); }

// Asks the view's OnCustomDrawItem for each item's font and brush before the item is drawn.
class TTreeView::ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(TTreeView* view) : QStyledItemDelegate(view), view_(view) {}

    // An in-place edit ends: OnEdited sees the new text and may change it before the node takes it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* node = dynamic_cast<TTreeNode*>(view_->itemFromIndex(index));
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Falls back to Qt's own transfer when no handler is set or the editor is not a line edit.
        if (!node || !line || !view_->OnEdited) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        AnsiString text = ToAnsi(line->text());
        view_->OnEdited(view_, node, text);
        node->SetText(text);
    }

    // In a minimised window the row is measured in the view's font; the window's restoring measures it again.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!view_->window()->isMinimized()) return QStyledItemDelegate::sizeHint(option, index);
        view_->RemeasureWhenRestored();
        // The base's sizeHint calls initStyleOption, which sees this flag and skips
        // OnCustomDrawItem. It must be lowered again right after, or painting would skip the
        // handler as well.
        viewFontOnly_ = true;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        viewFontOnly_ = false;
        return size;
    }

protected:
    // Qt calls this for measuring as well as for painting, so the handler runs for both and a
    // larger or bolder font gets a row that fits it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!view_->OnCustomDrawItem || viewFontOnly_) return;
        // An item whose node half is already gone (it is being deleted) is drawn as it is.
        auto* node = dynamic_cast<TTreeNode*>(view_->itemFromIndex(index));
        if (!node) return;
        // One canvas serves all items, so font and brush are reset here for each; otherwise one
        // item's settings would carry over to the next.
        TCanvas& canvas = view_->canvas_;
        canvas.Font().Assign(view_->Font());
        // No colour until the handler sets one: a colour set equal to the view's still counts as set,
        // so that it applies to a selected item too.
        canvas.Font().SetColor(clNone);
        // The view's own colour stands for "not changed"; the comparison at the end leaves the
        // background alone if the handler keeps it.
        canvas.Brush().Color = view_->Color();
        canvas.Brush().Style = bsSolid;
        TCustomDrawState state;
        if (option->state & QStyle::State_Selected) state << cdsSelected;
        if (option->state & QStyle::State_HasFocus) state << cdsFocused;
        if (!(option->state & QStyle::State_Enabled)) state << cdsDisabled;
        if (option->state & QStyle::State_MouseOver) state << cdsHot;
        bool defaultDraw = true;
        view_->OnCustomDrawItem(view_, node, state, defaultDraw);
        const TColor textColor = canvas.Font().Color();
        if (textColor != clNone) {
            const QColor text = ToQColor(textColor);
            // Both roles are set because the style draws a selected item with HighlightedText and
            // others with Text.
            option->palette.setColor(QPalette::Text, text);
            option->palette.setColor(QPalette::HighlightedText, text);
        }
        // The colour has been dealt with above. Giving the font the view's colour again makes the
        // comparison below see only other differences, such as bold; with clNone left in, it could
        // differ for every item.
        canvas.Font().SetColor(view_->Font().Color());
        if (canvas.Font() != view_->Font()) {
            option->font = canvas.Font().ToQFont();
            // The metrics don't follow the font by themselves, and the style measures and shortens
            // the text with them.
            option->fontMetrics = QFontMetrics(option->font);
        }
        if (canvas.Brush().Color != view_->Color()) option->backgroundBrush = QBrush(ToQColor(canvas.Brush().Color));
    }

private:
    TTreeView* view_;
    mutable bool viewFontOnly_ = false;  // a row of a minimised window is being measured
};

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent), TControl(this), nodes_(this) {
    RouteInput(this, viewport(), false);
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ItemDelegate(this));
    // The current item has already changed when this runs, so a refusal selects the previous one
    // again and OnChange is not run. When no item is current any more, OnChanging is not asked and
    // OnChange gets null.
    QObject::connect(this, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* now, QTreeWidgetItem* was) {
        if (undoing_) return;
        bool allow = true;
        if (OnChanging && now) OnChanging(this, static_cast<TTreeNode*>(now), allow);
        if (!allow) {
            undoing_ = true;
            setCurrentItem(was);
            undoing_ = false;
            return;
        }
        if (OnChange) OnChange(this, static_cast<TTreeNode*>(now));
    });
    // With undoing_ set, the expansion is NodeCollapsed putting a refused collapse back, which
    // must not ask OnExpanding.
    QObject::connect(this, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
        if (!undoing_) NodeExpanded(static_cast<TTreeNode*>(item));
    });
    QObject::connect(this, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* item) {
        if (!undoing_) NodeCollapsed(static_cast<TTreeNode*>(item));
    });
}

void TTreeView::RemeasureWhenRestored() {
    QWidget* top = window();
    // Called for each row measured, so the filter is installed once per window. If the tree has
    // since moved to another window, the filter moves there too.
    if (minimisedWindow_ == top) return;
    if (minimisedWindow_) minimisedWindow_->removeEventFilter(this);
    minimisedWindow_ = top;
    top->installEventFilter(this);
}

bool TTreeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched && watched == minimisedWindow_ && event->type() == QEvent::WindowStateChange &&
        !minimisedWindow_->isMinimized()) {
        // The watch ends before the new layout, which measures the rows with the handler's fonts
        // now that the window is no longer minimised.
        minimisedWindow_->removeEventFilter(this);
        minimisedWindow_ = nullptr;
        doItemsLayout();
    }
    return QTreeWidget::eventFilter(watched, event);
}

// OnExpanding is asked when Qt has already opened the node; a refusal closes it again under
// undoing_, so neither OnCollapsing nor OnExpanded runs.
void TTreeView::NodeExpanded(TTreeNode* node) {
    bool allow = true;
    if (OnExpanding) OnExpanding(this, node, allow);
    if (!allow) {
        undoing_ = true;
        node->setExpanded(false);
        undoing_ = false;
        return;
    }
    if (OnExpanded) OnExpanded(this, node);
}

// Mirrors NodeExpanded: a refused collapse is opened again without OnExpanding or OnCollapsed
// running.
void TTreeView::NodeCollapsed(TTreeNode* node) {
    bool allow = true;
    if (OnCollapsing) OnCollapsing(this, node, allow);
    if (!allow) {
        undoing_ = true;
        node->setExpanded(true);
        undoing_ = false;
        return;
    }
    if (OnCollapsed) OnCollapsed(this, node);
}

// Nodes go before the control half of the object, so no handler sees a half-destroyed view.
TTreeView::~TTreeView() {
    // The signal connections are still in place while clear() runs, so the handlers are emptied
    // first and whatever it sends reaches none of them.
    OnChanging = nullptr;
    OnChange = nullptr;
    OnEdited = nullptr;
    OnExpanding = nullptr;
    OnExpanded = nullptr;
    OnCollapsing = nullptr;
    OnCollapsed = nullptr;
    OnDeletion = nullptr;
    OnCustomDrawItem = nullptr;
    // Left to the base destructor, the items would go after this class's members, which the
    // connected lambdas use.
    clear();
}

void TTreeView::mousePressEvent(QMouseEvent* e) {
    QTreeWidget::mousePressEvent(e);
    // The view selects the pressed item once the current item changed, so it would highlight the pressed
    // node while another one is the selected node.
    if (QTreeWidgetItem* current = currentItem(); current && !current->isSelected()) {
        // Happens after OnChanging refused the pressed node. In single selection, setting the
        // current item again moves the highlight back to it, and undoing_ keeps the handlers out.
        undoing_ = true;
        setCurrentItem(current);
        undoing_ = false;
    }
}

// The selected node is Qt's current item, not its selection list; null when there is none.
TTreeNode* TTreeView::Selected() const { return static_cast<TTreeNode*>(currentItem()); }
void TTreeView::SetSelected(TTreeNode* node) { setCurrentItem(node); }

// Coordinates are those of the viewport; a point below the last node gives null.
TTreeNode* TTreeView::GetNodeAt(int X, int Y) const { return static_cast<TTreeNode*>(itemAt(X, Y)); }

TTreeNode* TTreeView::TopItem() const { return static_cast<TTreeNode*>(itemAt(QPoint(0, 0))); }

void TTreeView::SetTopItem(TTreeNode* node) {
    if (node) scrollToItem(node, QAbstractItemView::PositionAtTop);
}

void TTreeView::SetImages(TImageList* images) {
    images_ = images;
    if (images) setIconSize(QSize(images->Width(), images->Height()));
    // Nodes may have been given their indexes before the images came, so their icons are built
    // now.
    for (QTreeWidgetItemIterator it(this); *it; ++it) static_cast<TTreeNode*>(*it)->UpdateIcon();
}

void TTreeView::SetReadOnly(bool v) {
    // When editable, an edit starts with the platform's edit key (F2 on Windows), not with a
    // click.
    setEditTriggers(v ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
}
void TTreeView::SetRowSelect(bool v) { setAllColumnsShowFocus(v); }
void TTreeView::SetHotTrack(bool v) { setMouseTracking(v); }
void TTreeView::SetShowLines(bool v) { setIndentation(v ? 20 : 16); }
void TTreeView::SetShowRoot(bool v) { setRootIsDecorated(v); }

void TTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The node is selected before the press is passed on, so what the base does with it finds the
    // new selection in place, unless OnChanging refused it. A press on empty space keeps the
    // selection.
    if (Button == mbRight && RightClickSelect)
        if (TTreeNode* node = GetNodeAt(X, Y)) SetSelected(node);
    TControl::MouseDown(Button, Shift, X, Y);
}
