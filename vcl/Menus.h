// TMenuItem and TPopupMenu: menus built from items with captions ("-" is a separator, "&" marks the
// access key), check marks, enabling and click handlers, shown by Qt's menus.
#pragma once
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "vcl/Classes.h"

class QAction;
class QMenu;
class TControl;
class TAction;

class TMenuItem : public TObject {
public:
    TMenuItem();
    ~TMenuItem() override;

    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool IsSeparator() const { return caption_ == "-"; }
    // A radio item: choosing it checks it and unchecks the radio items of the same group beside it.
    bool RadioItem = false;
    int GroupIndex = 0;
    intptr_t Tag = 0;
    AnsiString Name;
    TNotifyEvent OnClick;

    // Sub-items; the item owns them.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_[static_cast<size_t>(i)].get(); }
    // Appends (or inserts at index) an item and takes ownership of it.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Removes and frees item index; Clear frees all.
    void Delete(int index);
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return parent_; }
    // Runs the click handler (or the action the item points to), as choosing the item does.
    void Click();
    // Points the item to an action: it then shows the action's state and runs the action. It shows the
    // action's caption unless caption is given (an item that names the action in its own words). An item
    // disabled or hidden by itself stays so whatever the action's state.
    void SetAction(TAction* action, const AnsiString& caption = AnsiString());
    TAction* LinkedAction() const { return linked_; }

    // The Qt action of this item (a sub-menu's action when it has items).
    QAction* Action() const { return action_; }
    // Builds the Qt menu of the sub-items into menu.
    void FillMenu(QMenu* menu);

private:
    void Update();
    // Takes the linked action's state (and caption unless the item has its own).
    void FollowAction();

    AnsiString caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    TMenuItem* parent_ = nullptr;
    TAction* linked_ = nullptr;
    bool ownCaption_ = false;
    // The caption and key the Qt action's text was last made from while linked (unset: none yet).
    bool textShown_ = false;
    AnsiString shownCaption_, shownKey_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
    QAction* action_;
};

class TPopupMenu : public TObject {
public:
    TPopupMenu();
    ~TPopupMenu() override;

    TMenuItem* Items() { return &items_; }
    // The control whose right click opened the menu.
    TControl* PopupComponent = nullptr;
    // Called before the menu shows, so handlers can enable and check items.
    TNotifyEvent OnPopup;
    // Shows the menu at a screen position and returns when it closes (after the chosen item's handler).
    void Popup(int x, int y);
    // True while the menu is open.
    bool IsShowing() const;
    // Closes an open menu without choosing.
    void CloseMenu();

private:
    TMenuItem items_;
    QMenu* menu_ = nullptr;
};
