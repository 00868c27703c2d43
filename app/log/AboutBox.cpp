// The about box and its picture.
#include "app/log/AboutBox.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "app/log/DebugInfoForm.h"
#include "vcl/QtText.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"

namespace {
// The product's picture: rows of a ledger fading into a blue sky, with the name across it.
QImage AboutPicture(int w, int h) {
    // Paints the about picture in code, lays out a window of fixed size around it and finishes the
    // caption line when the window is shown. A click on the picture closes the box and, with Ctrl
    // held, opens the debug window.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(10, 40, 120));
    sky.setColorAt(1, QColor(70, 140, 220));
    p.fillRect(img.rect(), sky);
    // The alpha of 40 lets the sky show through the ledger lines, which cover only the lower half.
    p.setPen(QColor(255, 255, 255, 40));
    for (int y = h / 2; y < h; y += 18) p.drawLine(0, y, w, y);
    for (int x = 0; x < w; x += 90) p.drawLine(x, h / 2, x, h);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 210, 80), 4));
    QPolygon trend;
    // The line rises with the square of i, and odd points lie 20 pixels higher for a zigzag. At
    // 540 by 360 it starts at (20, 320), passes (82, 297) and ends at (520, 128).
    for (int i = 0; i <= 8; ++i) trend << QPoint(20 + i * (w - 40) / 8, h - 40 - (i * i * 3) - (i % 2) * 20);
    p.drawPolyline(trend);
    TFont f;
    f.SetName(DefaultJapaneseFontName());
    f.SetHeight(-40);
    f.SetStyle(TFontStyles{fsBold});
    p.setFont(f.ToQFont());
    p.setPen(Qt::white);
    p.drawText(QRect(0, 40, w, 80), Qt::AlignCenter, QStringLiteral("Talvenor"));
    return img;
}
}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : TForm(owner) {
    SetCaption("バージョン情報");
    setWindowFlag(Qt::Tool, true);
    resize(541, 430);
    setFixedSize(541, 430);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 540, 360);
    Image1->SetPicture(AboutPicture(540, 360));

    Panel1 = new TPanel(this);
    Panel1->SetBounds(8, 364, 524, 33);
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetBevelWidth(2);

    // Both labels get the same look and height here; their left edges wait for FormShow, because
    // they depend on the widths of the captions.
    for (TLabel** label : {&ProductName, &Version}) {
        *label = new TLabel(Panel1);
        (*label)->Font().SetColor(clWhite);
        (*label)->Font().SetHeight(-16);
        (*label)->Font().SetStyle(TFontStyles{fsBold});
        QPalette lp = (*label)->palette();
        lp.setColor(QPalette::WindowText, Qt::white);
        (*label)->setPalette(lp);
        (*label)->SetTop(6);
    }
    ProductName->SetCaption("Talvenor");
    Version->SetCaption("Version 3.6.0");

    OKButton = new TButton(this);
    OKButton->SetCaption("閉じる");
    OKButton->SetDefault(true);
    OKButton->ModalResult = mrOk;
    OKButton->SetBounds(457, 401, 75, 25);

    OnShow = [this](TObject*) { FormShow(); };
    Image1->OnClick = [this](TObject*) { Image1Click(); };
    // Centred over the owner.
    if (owner) move(owner->window()->frameGeometry().center() - rect().center());
}

void TAboutBox::FormShow() {
    // The caption has to be complete before the layout below reads the label's width.
    Version->SetCaption(Version->Caption() + " (64ビット)");
    // Centres the two labels as one group with a gap of 8. In a panel 524 wide, labels of 80 and
    // 200 give a left edge of 118, put Version at 206 and leave 118 free on the right.
    int left = (Panel1->Width() - ProductName->Width() - Version->Width() - 8) / 2;
    ProductName->SetLeft(left);
    Version->SetLeft(ProductName->Left() + ProductName->Width() + 8);
}

void TAboutBox::Image1Click() {
    // The key state is read before Close, so it belongs to the click and not to whatever happens
    // while closing.
    bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    Close();
    if (!ctrl) return;
    // The debug window is created once, at first use, and reused through the global pointer;
    // having no owner, it does not go away with this box.
    if (!DebugInfoForm) DebugInfoForm = new TDebugInfoForm(nullptr);
    DebugInfoForm->Show();
}
