// TTreeView over QTreeWidget; nodes are the widget's items.
#include "vcl/controls/TreeView.h"

#include <QHeaderView>

#include "vcl/QtText.h"
#include "vcl/controls/ImageList.h"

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

void TTreeNode::UpdateIcon() {
    TTreeView* view = TreeView();
    TImageList* images = view ? view->Images() : nullptr;
    if (!images) return;
    QIcon normal = images->Icon(imageIndex_);
    QIcon selected = images->Icon(selectedIndex_ < 0 ? imageIndex_ : selectedIndex_);
    QIcon icon;
    const QSize size(images->Width(), images->Height());
    if (!normal.isNull()) icon.addPixmap(normal.pixmap(size), QIcon::Normal);
    if (!selected.isNull()) icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    setIcon(0, icon);
}

bool TTreeNode::HasChildren() const {
    return childCount() > 0 || childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void TTreeNode::SetHasChildren(bool v) {
    setChildIndicatorPolicy(v ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TTreeNode::Expand(bool recurse) {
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
    return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TTreeNode*>(this)) : -1;
}

int TTreeNode::Level() const {
    int level = 0;
    for (QTreeWidgetItem* p = parent(); p; p = p->parent()) ++level;
    return level;
}

TTreeView* TTreeNode::TreeView() const { return dynamic_cast<TTreeView*>(treeWidget()); }

void TTreeNode::Delete() { delete this; }

TTreeNode* TTreeNodes::Add(TTreeNode*, const AnsiString& text) { return AddChildObject(nullptr, text, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode*, const AnsiString& text, void* data) {
    return AddChildObject(nullptr, text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text) {
    return AddChildObject(parent, text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const AnsiString& text, void* data) {
    auto* node = new TTreeNode;
    node->SetText(text);
    node->Data = data;
    if (parent) parent->addChild(node);
    else owner_->addTopLevelItem(node);
    return node;
}

void TTreeNodes::Clear() { owner_->clear(); }

int TTreeNodes::Count() const {
    int n = 0;
    for (QTreeWidgetItemIterator it(owner_); *it; ++it) ++n;
    return n;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return static_cast<TTreeNode*>(owner_->topLevelItem(0)); }
void TTreeNodes::BeginUpdate() { owner_->setUpdatesEnabled(false); }
void TTreeNodes::EndUpdate() { owner_->setUpdatesEnabled(true); }

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent), TControl(this), nodes_(this) {
    RouteInput(this, viewport(), false);
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(this, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (OnChange) OnChange(this, static_cast<TTreeNode*>(now));
    });
    QObject::connect(this, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
        bool allow = true;
        if (OnExpanding) OnExpanding(this, static_cast<TTreeNode*>(item), allow);
        if (!allow) item->setExpanded(false);
    });
    QObject::connect(this, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* item) {
        bool allow = true;
        if (OnCollapsing) OnCollapsing(this, static_cast<TTreeNode*>(item), allow);
        if (!allow) item->setExpanded(true);
    });
}

// Nodes go before the control half of the object, so no handler sees a half-destroyed view.
TTreeView::~TTreeView() {
    OnChange = nullptr;
    OnExpanding = nullptr;
    OnCollapsing = nullptr;
    clear();
}

TTreeNode* TTreeView::Selected() const { return static_cast<TTreeNode*>(currentItem()); }
void TTreeView::SetSelected(TTreeNode* node) { setCurrentItem(node); }

TTreeNode* TTreeView::GetNodeAt(int X, int Y) const { return static_cast<TTreeNode*>(itemAt(X, Y)); }

void TTreeView::SetImages(TImageList* images) {
    images_ = images;
    if (images) setIconSize(QSize(images->Width(), images->Height()));
    for (QTreeWidgetItemIterator it(this); *it; ++it) static_cast<TTreeNode*>(*it)->UpdateIcon();
}

void TTreeView::SetReadOnly(bool v) {
    setEditTriggers(v ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
}
void TTreeView::SetRowSelect(bool v) { setAllColumnsShowFocus(v); }
void TTreeView::SetHotTrack(bool v) { setMouseTracking(v); }
void TTreeView::SetShowLines(bool v) { setIndentation(v ? 20 : 16); }
void TTreeView::SetShowRoot(bool v) { setRootIsDecorated(v); }

void TTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbRight && RightClickSelect)
        if (TTreeNode* node = GetNodeAt(X, Y)) SetSelected(node);
    TControl::MouseDown(Button, Shift, X, Y);
}
