// TColorBox over QComboBox; the item data holds the colour number.
#include "vcl/controls/ColorBox.h"

#include <QPixmap>

#include "vcl/QtText.h"

namespace {
struct Named {
    TColor color;
    const char* name;
};
const Named kColors[] = {
    {clBlack, "Black"},         {clMaroon, "Maroon"},       {clGreen, "Green"},
    {clOlive, "Olive"},         {clNavy, "Navy"},           {clPurple, "Purple"},
    {clTeal, "Teal"},           {clGray, "Gray"},           {clSilver, "Silver"},
    {clRed, "Red"},             {clLime, "Lime"},           {clYellow, "Yellow"},
    {clBlue, "Blue"},           {clFuchsia, "Fuchsia"},     {clAqua, "Aqua"},
    {clWhite, "White"},         {clMoneyGreen, "Money Green"}, {clSkyBlue, "Sky Blue"},
    {clCream, "Cream"},         {clMedGray, "Medium Gray"}, {clScrollBar, "ScrollBar"},
    {clBackground, "Background"}, {clActiveCaption, "Active Caption"}, {clInactiveCaption, "Inactive Caption"},
    {clMenu, "Menu"},           {clWindow, "Window"},       {clWindowFrame, "Window Frame"},
    {clMenuText, "Menu Text"},  {clWindowText, "Window Text"}, {clCaptionText, "Caption Text"},
    {clActiveBorder, "Active Border"}, {clInactiveBorder, "Inactive Border"}, {clAppWorkSpace, "Application Workspace"},
    {clHighlight, "Highlight"}, {clHighlightText, "Highlight Text"}, {clBtnFace, "Button Face"},
    {clBtnShadow, "Button Shadow"}, {clGrayText, "Gray Text"}, {clBtnText, "Button Text"},
    {clInactiveCaptionText, "Inactive Caption Text"}, {clBtnHighlight, "Button Highlight"},
    {cl3DDkShadow, "3D Dark Shadow"}, {cl3DLight, "3D Light"}, {clInfoText, "Info Text"}, {clInfoBk, "Info Background"},
};
}  // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent), TControl(this) {
    setMaxVisibleItems(12);
    for (const Named& n : kColors) AddColor(n.color, n.name);
    QObject::connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), [this](int) {
        if (!setting_ && OnChange) OnChange(this);
    });
}

void TColorBox::AddColor(TColor c, const char* name) {
    QPixmap swatch(16, 12);
    swatch.fill(ToQColor(c));
    addItem(QIcon(swatch), QString::fromLatin1(name), QVariant(static_cast<qlonglong>(c)));
}

TColor TColorBox::Selected() const {
    return currentIndex() < 0 ? clBlack : static_cast<TColor>(currentData().toLongLong());
}

void TColorBox::SetSelected(TColor c) {
    setting_ = true;
    int i = findData(QVariant(static_cast<qlonglong>(c)));
    if (i < 0) {
        AddColor(c, "Custom");
        i = count() - 1;
    }
    setCurrentIndex(i);
    setting_ = false;
}
