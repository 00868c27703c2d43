// TButton: a push button with a caption ("&" marks the access key), the default flag (Enter presses it),
// the cancel flag (Escape presses it) and a modal result that closes its modal form when pressed.
#pragma once
#include <QPushButton>

#include "vcl/Control.h"

class TButton : public QPushButton, public TControl {
public:
    // A button of the class library's default size, 75 x 25.
    explicit TButton(QWidget* parent = nullptr);

    AnsiString Caption() const;
    void SetCaption(const AnsiString& v);
    bool Default() const { return isDefault(); }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    // The result the button gives its form when pressed (mrNone: none).
    int ModalResult = 0;

    // Runs OnClick, then hands ModalResult to the form.
    void Click() override;

private:
    bool cancel_ = false;
};
