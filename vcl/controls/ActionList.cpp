// TAction over QAction.
#include "vcl/controls/ActionList.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "vcl/QtText.h"
#include "vcl/controls/ImageList.h"

TAction::TAction() : action_(new QAction()) {
    QObject::connect(action_, &QAction::triggered, [this](bool) {
        // Qt toggles a checkable action itself; the handler decides the check mark.
        action_->setChecked(checked_);
        Execute();
    });
}

TAction::~TAction() { delete action_; }

void TAction::SetCaption(const AnsiString& v) {
    caption_ = v;
    action_->setText(ToQString(v));
}
void TAction::SetHint(const AnsiString& v) {
    hint_ = v;
    action_->setToolTip(ToQString(v));
    action_->setStatusTip(ToQString(v));
}
void TAction::SetEnabled(bool v) {
    enabled_ = v;
    action_->setEnabled(v);
}
void TAction::SetVisible(bool v) {
    visible_ = v;
    action_->setVisible(v);
}
void TAction::SetChecked(bool v) {
    checked_ = v;
    action_->setCheckable(v || action_->isCheckable());
    action_->setChecked(v);
}
void TAction::SetCheckable(bool v) {
    action_->setCheckable(v);
    action_->setChecked(checked_);
}
void TAction::SetShortCut(const AnsiString& v) {
    shortCut_ = v;
    // The key is written with Qt's English key names; read as such, no name is looked up in the installed
    // translation first (which the native form does for every modifier and key name it tries).
    action_->setShortcut(QKeySequence::fromString(ToQString(v), QKeySequence::PortableText));
    action_->setShortcutContext(Qt::WindowShortcut);
}
void TAction::SetImageIndex(int v, const TImageList* images) {
    imageIndex_ = v;
    action_->setIcon(images ? images->Icon(v) : QIcon());
}

bool TAction::Execute() {
    if (!enabled_ || !OnExecute) return false;
    OnExecute(this);
    return true;
}

TAction* TActionList::Add(const AnsiString& name, const AnsiString& caption, const AnsiString& hint) {
    actions_.push_back(std::make_unique<TAction>());
    TAction* a = actions_.back().get();
    a->Name = name;
    a->SetCaption(caption);
    a->SetHint(hint.IsEmpty() ? caption : hint);
    return a;
}

TAction* TActionList::Find(const AnsiString& name) const {
    for (auto& a : actions_)
        if (a->Name == name) return a.get();
    return nullptr;
}

void TActionList::BindShortCuts(QWidget* window) {
    for (auto& a : actions_)
        if (!a->ShortCut().IsEmpty()) window->addAction(a->QtAction());
}
