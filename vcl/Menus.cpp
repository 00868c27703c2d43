// Menu items as Qt actions and the popup menu as a QMenu built at each showing.
#include "vcl/Menus.h"

#include <QAction>
#include <QMenu>

#include "vcl/QtText.h"
#include "vcl/ShortCutText.h"
#include "vcl/controls/ActionList.h"

TMenuItem::TMenuItem() : action_(new QAction()) {
    QObject::connect(action_, &QAction::triggered, [this](bool) { Click(); });
}

TMenuItem::~TMenuItem() {
    items_.clear();
    delete action_;
}

void TMenuItem::Update() {
    if (linked_) {
        FollowAction();
        return;
    }
    action_->setSeparator(IsSeparator());
    // A separator's caption "-" is no text: styles would draw it beside the line.
    action_->setText(IsSeparator() ? QString() : ToQString(caption_));
    textShown_ = false;
    action_->setCheckable(checked_ || RadioItem);
    action_->setChecked(checked_);
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
}

void TMenuItem::SetAction(TAction* action, const AnsiString& caption) {
    linked_ = action;
    ownCaption_ = !caption.IsEmpty();
    if (ownCaption_) caption_ = caption;
    if (!action) return;
    if (!ownCaption_) caption_ = action->Caption();
    QObject::connect(action->QtAction(), &QAction::changed, action_, [this] { FollowAction(); });
    textShown_ = false;
    FollowAction();
}

void TMenuItem::FollowAction() {
    const QAction* a = linked_->QtAction();
    if (!ownCaption_) caption_ = linked_->Caption();
    action_->setSeparator(false);
    // The item shows the action's key after a tab but holds no shortcut of its own: the window's action
    // owns the key, and a second holder would make the key ambiguous whenever the menu bar has the focus.
    // The text is made again only when the caption or the key changed (most changes are of the action's
    // enabled or checked state).
    if (!textShown_ || caption_ != shownCaption_ || linked_->ShortCut() != shownKey_) {
        const QString key = ShortCutText(a->shortcut());
        action_->setText(ToQString(caption_) + (key.isEmpty() ? QString() : "\t" + key));
        textShown_ = true;
        shownCaption_ = caption_;
        shownKey_ = linked_->ShortCut();
    }
    action_->setToolTip(a->toolTip());
    action_->setCheckable(a->isCheckable());
    action_->setChecked(a->isChecked());
    action_->setEnabled(enabled_ && a->isEnabled());
    action_->setVisible(visible_ && a->isVisible());
}

void TMenuItem::SetCaption(const AnsiString& v) {
    caption_ = v;
    if (linked_) ownCaption_ = true;
    Update();
}
void TMenuItem::SetChecked(bool v) {
    checked_ = v;
    Update();
    // A radio item checked takes the mark from the other items of its group.
    if (v && RadioItem && parent_)
        for (auto& sibling : parent_->items_)
            if (sibling.get() != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex && sibling->checked_) {
                sibling->checked_ = false;
                sibling->Update();
            }
}
void TMenuItem::SetEnabled(bool v) {
    enabled_ = v;
    Update();
}
void TMenuItem::SetVisible(bool v) {
    visible_ = v;
    Update();
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    item->parent_ = this;
    items_.insert(items_.begin() + index, std::unique_ptr<TMenuItem>(item));
}

void TMenuItem::Delete(int index) { items_.erase(items_.begin() + index); }
void TMenuItem::Clear() { items_.clear(); }

int TMenuItem::IndexOf(const TMenuItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

void TMenuItem::Click() {
    if (RadioItem && parent_) {
        for (auto& sibling : parent_->items_)
            if (sibling->RadioItem && sibling->GroupIndex == GroupIndex) sibling->SetChecked(sibling.get() == this);
    }
    if (linked_) {
        // Qt toggled a checkable item itself; the action decides the mark.
        FollowAction();
        TAction* action = linked_;
        action->ActionComponent = this;
        action->Execute();
        action->ActionComponent = nullptr;
        return;
    }
    if (OnClick) OnClick(this);
}

void TMenuItem::FillMenu(QMenu* menu) {
    for (auto& item : items_) {
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(ToQString(item->Caption()));
            sub->setEnabled(item->Enabled());
            sub->menuAction()->setVisible(item->Visible());
            item->FillMenu(sub);
        } else {
            menu->addAction(item->Action());
        }
    }
}

TPopupMenu::TPopupMenu() = default;

TPopupMenu::~TPopupMenu() { delete menu_; }

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(this);
    delete menu_;
    menu_ = new QMenu();
    items_.FillMenu(menu_);
    menu_->exec(QPoint(x, y));
}

bool TPopupMenu::IsShowing() const { return menu_ && menu_->isVisible(); }

void TPopupMenu::CloseMenu() {
    if (menu_) menu_->close();
}
