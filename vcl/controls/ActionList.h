// TAction and TActionList: a command with its caption, hint, picture, enabled, visible and checked state,
// shown by every menu item and tool button that points to it; executing it runs OnExecute.
#pragma once
#include <memory>
#include <vector>

class QWidget;

#include "rtl/AnsiString.h"
#include "vcl/Classes.h"

class QAction;
class TImageList;

class TAction : public TObject {
public:
    TAction();
    ~TAction() override;

    AnsiString Name;
    AnsiString Category;
    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v);
    AnsiString Hint() const { return hint_; }
    void SetHint(const AnsiString& v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    // A check action: its menu items and tool buttons show a check mark or a pressed state.
    void SetCheckable(bool v);
    // The key that runs the action while its window is active, written with Qt's English key names as
    // "Ctrl+E", "Del", "Shift+Backspace" whatever the language (empty: none).
    AnsiString ShortCut() const { return shortCut_; }
    void SetShortCut(const AnsiString& v);
    int ImageIndex() const { return imageIndex_; }
    // The picture at index of images (null: none).
    void SetImageIndex(int v, const TImageList* images);
    TNotifyEvent OnExecute;
    // The menu item running the action while its click runs it (null otherwise: a tool button, a shortcut
    // key or a direct call), so that a handler can tell where it was started from.
    TObject* ActionComponent = nullptr;
    // Runs OnExecute when the action is enabled; true when it ran.
    bool Execute();

    // The Qt action that menus and tool bars show.
    QAction* QtAction() const { return action_; }

private:
    AnsiString caption_, hint_, shortCut_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    int imageIndex_ = -1;
    QAction* action_;
};

// Owns the actions of a window.
class TActionList : public TObject {
public:
    // A new action, owned by the list.
    TAction* Add(const AnsiString& name, const AnsiString& caption, const AnsiString& hint = AnsiString());
    int Count() const { return static_cast<int>(actions_.size()); }
    TAction* Actions(int i) const { return actions_[static_cast<size_t>(i)].get(); }
    TAction* Find(const AnsiString& name) const;
    // Lets the actions' shortcuts work while window (the form that owns the list) is active.
    void BindShortCuts(QWidget* window);

private:
    std::vector<std::unique_ptr<TAction>> actions_;
};
