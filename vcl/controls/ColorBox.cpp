// TColorBox over QComboBox; the item data holds the colour number (none yet for the custom entry), the item
// text its Japanese name.
#include "vcl/controls/ColorBox.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QPixmap>
#include <QScrollBar>

#include "vcl/Dialogs.h"
#include "vcl/QtText.h"

namespace {
// Fills a combo box with a custom entry at index 0 followed by the named colours, each carrying
// its colour number as item data. Selecting a colour from code looks for a named entry first and
// otherwise stores the colour in the custom entry; a user's pick of the custom entry opens the
// colour dialog. The flag setting_ silences the signal handlers while the code itself moves the
// selection, and last_ remembers the entry to return to when the dialog is cancelled.
struct Named {
    TColor color;
    const char* name;
};
// The order here is the order in the list, shifted by one for the custom entry: clBlack is at
// index 1, clRed at 10.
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
    // The list drops down below the box with DropDownCount entries, whatever the style would do.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setMaxVisibleItems(8);
    addItem(Swatch(clBlack), ToQString(AnsiString(CustomColorName)));
    for (const Named& n : kColors) AddColor(n.color, n.name);
    QObject::connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), [this](int i) {
        // Moving onto the custom entry reports nothing yet, and last_ keeps the previous entry
        // until the dialog has been answered.
        if (setting_ || i == 0) return;
        last_ = i;
        if (OnChange) OnChange(this);
    });
    // Unlike currentIndexChanged, activated also comes when the current entry is chosen again, so
    // the custom colour can be picked anew.
    QObject::connect(this, QOverload<int>::of(&QComboBox::activated), [this](int i) {
        if (!setting_ && i == 0) PickCustom();
    });
}

void TColorBox::showPopup() {
    QAbstractItemView* list = view();
    const int scrollBar = count() > maxVisibleItems() ? list->verticalScrollBar()->sizeHint().width() : 0;
    // The list may be wider than the box: for a box of 145, a text column of 160, a frame of 1 and
    // a scroll bar of 17, the minimum is 160 + 2 + 17 = 179.
    list->setMinimumWidth(std::max(width(), list->sizeHintForColumn(0) + 2 * list->frameWidth() + scrollBar));
    QComboBox::showPopup();
}

QIcon TColorBox::Swatch(TColor c) const {
    QPixmap swatch(16, 12);
    swatch.fill(ToQColor(c == clNone ? noneColor_ : c));
    return QIcon(swatch);
}

void TColorBox::SetNoneColorColor(TColor c) {
    noneColor_ = c;
    for (int i = 1; i < count(); ++i)
        if (itemData(i).isValid() && static_cast<TColor>(itemData(i).toLongLong()) == clNone) setItemIcon(i, Swatch(clNone));
}

void TColorBox::AddColor(TColor c, const char* name) {
    addItem(Swatch(c), ToQString(AnsiString(name)), QVariant(static_cast<qlonglong>(c)));
}

TColor TColorBox::Selected() const {
    const QVariant v = currentData();
    // The custom entry has no data until a colour is stored in it, and counts as black until then.
    return currentIndex() < 0 || !v.isValid() ? clBlack : static_cast<TColor>(v.toLongLong());
}

int TColorBox::FindListed(TColor c) const {
    // Starts at 1 so that a colour held by the custom entry is not taken for a named one.
    for (int i = 1; i < count(); ++i)
        if (itemData(i).isValid() && static_cast<TColor>(itemData(i).toLongLong()) == c) return i;
    return -1;
}

void TColorBox::SetCustom(TColor c) {
    setItemIcon(0, Swatch(c));
    setItemData(0, QVariant(static_cast<qlonglong>(c)));
}

void TColorBox::SetSelected(TColor c) {
    // Keeps a selection made from code from running OnChange.
    setting_ = true;
    int i = FindListed(c);
    if (i < 0) {
        SetCustom(c);
        i = 0;
    }
    setCurrentIndex(i);
    last_ = i;
    setting_ = false;
}

void TColorBox::PickCustom() {
    TColorDialog dialog(window());
    dialog.Color = itemData(0).isValid() ? static_cast<TColor>(itemData(0).toLongLong()) : clBlack;
    dialog.FullOpen = true;
    const bool chosen = dialog.Execute();
    setting_ = true;
    if (!chosen) {
        // Cancelling goes back to the entry that was current before; if that was the custom one,
        // its colour is untouched.
        setCurrentIndex(last_);
        setting_ = false;
        return;
    }
    // A dialog colour equal to a named one selects that entry and leaves the custom colour as it
    // was.
    int i = FindListed(dialog.Color);
    if (i < 0) {
        SetCustom(dialog.Color);
        i = 0;
    }
    setCurrentIndex(i);
    last_ = i;
    setting_ = false;
    // Called directly because setting_ held back the signal, and replacing one custom colour with
    // another leaves the index at 0, which gives no signal at all.
    if (OnChange) OnChange(this);
}

const char* const TColorBox::NoColorName = "なし";
const char* const TColorBox::CustomColorName = "ユーザー設定";
