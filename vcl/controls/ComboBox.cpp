// TComboBox over an editable QComboBox.
#include "vcl/controls/ComboBox.h"

#include <QLineEdit>

#include "vcl/QtText.h"

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(this) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(this, &QComboBox::currentTextChanged, [this](const QString&) {
        if (!setting_ && OnChange) OnChange(this);
    });
}

void TComboBox::AddItem(const AnsiString& text) { addItem(ToQString(text)); }
AnsiString TComboBox::Items(int i) const { return ToAnsi(itemText(i)); }
AnsiString TComboBox::Text() const { return ToAnsi(currentText()); }

void TComboBox::SetText(const AnsiString& v) {
    setting_ = true;
    setCurrentText(ToQString(v));
    setting_ = false;
}
