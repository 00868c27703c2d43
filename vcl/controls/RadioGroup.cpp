// TRadioGroup over QGroupBox with a grid of radio buttons.
#include "vcl/controls/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

#include "vcl/QtText.h"

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), TControl(this) {
    // Narrow margins, as the class library's radio group has: a group a row of buttons high (about 44 px)
    // would otherwise squeeze its buttons to nothing under the style's default margins.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
    setLayout(grid);
    QObject::connect(&group_, &QButtonGroup::idClicked, [this](int) { Click(); });
}

void TRadioGroup::SetCaption(const AnsiString& v) { setTitle(ToQString(v)); }

void TRadioGroup::SetItems(const std::vector<AnsiString>& items, int columns) {
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    auto* grid = static_cast<QGridLayout*>(layout());
    columns = std::max(columns, 1);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(ToQString(items[i]), this);
        group_.addButton(b, static_cast<int>(i));
        grid->addWidget(b, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        buttons_.push_back(b);
    }
}

int TRadioGroup::ItemIndex() const { return group_.checkedId(); }

void TRadioGroup::SetItemIndex(int i) {
    if (i >= 0 && i < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<size_t>(i)]->setChecked(true);
    } else if (QAbstractButton* b = group_.checkedButton()) {
        group_.setExclusive(false);
        b->setChecked(false);
        group_.setExclusive(true);
    }
}
