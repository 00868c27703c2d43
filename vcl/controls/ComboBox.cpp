// TComboBox over a QComboBox, editable in the csDropDown style only.
#include "vcl/controls/ComboBox.h"

#include <QLineEdit>

#include "vcl/QtText.h"

// Passes changes of the shown text on to OnChange, but only while setting_ is down. SetStyle,
// Clear, SetItemIndex and SetText raise the flag around their Qt calls, because Qt's signal does
// not tell a user's change from the program's. Texts are converted on the way in and out.
TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(this) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    // The list drops down below the box with DropDownCount entries, whatever the style would do.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setMaxVisibleItems(8);
    QObject::connect(this, &QComboBox::currentTextChanged, [this](const QString&) {
        if (!setting_ && OnChange) OnChange(this);
    });
}

void TComboBox::SetStyle(TComboBoxStyle v) {
    const bool editable = v == csDropDown;
    if (editable == isEditable()) return;
    setting_ = true;
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    setting_ = false;
}

void TComboBox::AddItem(const AnsiString& text) { addItem(ToQString(text)); }
void TComboBox::AddObject(const AnsiString& text, void* object) {
    addItem(ToQString(text), QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

// An item added without an object holds an empty variant, which reads as 0 and so gives null.
void* TComboBox::Objects(int i) const {
    return i >= 0 && i < count() ? reinterpret_cast<void*>(itemData(i).value<quintptr>()) : nullptr;
}

void TComboBox::Clear() {
    setting_ = true;
    clear();
    setting_ = false;
}

void TComboBox::SetItemIndex(int i) {
    setting_ = true;
    setCurrentIndex(i);
    if (i < 0) setEditText(QString());
    setting_ = false;
}

AnsiString TComboBox::Items(int i) const { return ToAnsi(itemText(i)); }
AnsiString TComboBox::Text() const { return ToAnsi(currentText()); }

void TComboBox::SetText(const AnsiString& v) {
    setting_ = true;
    // setCurrentText would keep the old item of a drop-down list when the text is missing;
    // findText gives -1 then, which shows none.
    if (isEditable()) setCurrentText(ToQString(v));
    else setCurrentIndex(findText(ToQString(v), Qt::MatchExactly | Qt::MatchCaseSensitive));
    setting_ = false;
}
