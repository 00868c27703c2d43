// TWinCanvas: a window and a canvas that measures text for it (a canvas without a painter measures with
// the fonts' own resolution), kept for as long as the object lives. CalcMemoHeight gives the height a card column's value box takes when
// it sizes itself to its text.
#pragma once
#include <QPointer>
#include <QWidget>

#include "vcl/Canvas.h"

class TMemo;

class TWinCanvas {
public:
    explicit TWinCanvas(QWidget* window);
    TWinCanvas(const TWinCanvas&) = delete;
    TWinCanvas& operator=(const TWinCanvas&) = delete;

    QWidget* Window() const { return window_; }
    TCanvas& Canvas() { return canvas_; }
    // The memo's lines (at least one) of the height of "A" in the memo's font, plus half a line.
    int CalcMemoHeight(TMemo& memo);

private:
    QPointer<QWidget> window_;
    TCanvas canvas_;
};
