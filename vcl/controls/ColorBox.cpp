// TColorBox over QComboBox; the item data holds the colour number, the item text its Japanese name.
#include "vcl/controls/ColorBox.h"

#include <QPixmap>

#include "vcl/QtText.h"

namespace {
struct Named {
    TColor color;
    const char* name;
};
const Named kColors[] = {
    {clBlack, "黒"},
    {clMaroon, "栗色"},
    {clGreen, "緑"},
    {clOlive, "オリーブ"},
    {clNavy, "紺"},
    {clPurple, "紫"},
    {clTeal, "青緑"},
    {clGray, "灰色"},
    {clSilver, "銀色"},
    {clRed, "赤"},
    {clLime, "黄緑"},
    {clYellow, "黄"},
    {clBlue, "青"},
    {clFuchsia, "赤紫"},
    {clAqua, "水色"},
    {clWhite, "白"},
    {clMoneyGreen, "淡い緑"},
    {clSkyBlue, "空色"},
    {clCream, "クリーム"},
    {clMedGray, "中間の灰色"},
    {clScrollBar, "スクロールバー"},
    {clBackground, "デスクトップ"},
    {clActiveCaption, "アクティブなタイトル"},
    {clInactiveCaption, "非アクティブなタイトル"},
    {clMenu, "メニュー"},
    {clWindow, "ウィンドウ"},
    {clWindowFrame, "ウィンドウの枠"},
    {clMenuText, "メニューの文字"},
    {clWindowText, "ウィンドウの文字"},
    {clCaptionText, "タイトルの文字"},
    {clActiveBorder, "アクティブな境界"},
    {clInactiveBorder, "非アクティブな境界"},
    {clAppWorkSpace, "アプリケーションの作業領域"},
    {clHighlight, "選択部分"},
    {clHighlightText, "選択部分の文字"},
    {clBtnFace, "ボタンの表面"},
    {clBtnShadow, "ボタンの影"},
    {clGrayText, "淡色の文字"},
    {clBtnText, "ボタンの文字"},
    {clInactiveCaptionText, "非アクティブなタイトルの文字"},
    {clBtnHighlight, "ボタンの明るい縁"},
    {cl3DDkShadow, "立体の濃い影"},
    {cl3DLight, "立体の明るい部分"},
    {clInfoText, "ヒントの文字"},
    {clInfoBk, "ヒントの背景"},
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
    addItem(QIcon(swatch), ToQString(AnsiString(name)), QVariant(static_cast<qlonglong>(c)));
}

TColor TColorBox::Selected() const {
    return currentIndex() < 0 ? clBlack : static_cast<TColor>(currentData().toLongLong());
}

void TColorBox::SetSelected(TColor c) {
    setting_ = true;
    int i = findData(QVariant(static_cast<qlonglong>(c)));
    if (i < 0) {
        AddColor(c, CustomColorName);
        i = count() - 1;
    }
    setCurrentIndex(i);
    setting_ = false;
}

const char* const TColorBox::NoColorName = "なし";
const char* const TColorBox::CustomColorName = "ユーザー設定";
