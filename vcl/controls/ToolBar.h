// TToolBar and TCoolBar: a row of buttons that point to actions, and the bar at the top of a window that
// holds tool bars as bands side by side (a band with Break starts a new row).
#pragma once
#include <QToolBar>
#include <QWidget>
#include <initializer_list>
#include <vector>

#include "vcl/Control.h"

class TAction;
class TImageList;
class TMenuItem;

class TToolBar : public QToolBar, public TControl {
public:
    explicit TToolBar(QWidget* parent = nullptr);

    // Appends a button of the action (the action keeps its state for all its buttons).
    void AddButton(TAction* action);
    void AddSeparator();
    // Appends a button captioned as item that drops down item's sub-items (a menu shown as a tool bar).
    void AddMenuButton(TMenuItem* item);
    int ButtonCount() const { return buttons_; }
    void SetImages(TImageList* images);
    // The smallest width of every button (those shown with their captions).
    void SetButtonWidth(int width);

protected:
    // A bar given a colour is filled with it rather than drawn as the style's bar.
    void PaintColor(QWidget* w, const QColor& color) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int buttons_ = 0;
    bool coloured_ = false;
};

struct TCoolBand {
    TControl* Control = nullptr;
    bool Break = false;
    int MinWidth = 0;
    int Width = 0;  // the width kept for the band; never less than the control asks (0: as wide as it asks)
};

class TCoolBar : public QWidget, public TControl {
public:
    explicit TCoolBar(QWidget* parent = nullptr);

    // Makes control (a child of the bar) the next band.
    void AddBand(TControl* control, bool newRow = false);
    // Makes the controls (children of the bar) the next bands, on the current row, and lays the bar out
    // once for all of them.
    void AddBands(std::initializer_list<TControl*> controls);
    int BandCount() const { return static_cast<int>(bands_.size()); }
    const TCoolBand& Bands(int i) const { return bands_[static_cast<size_t>(i)]; }
    TCoolBand& Bands(int i) { return bands_[static_cast<size_t>(i)]; }
    // Index of the band that holds control; -1 when none does.
    int IndexOfBand(const TControl* control) const;
    // Moves the band that holds control to position index (the others keep their order).
    void MoveBand(const TControl* control, int index);
    // Lays the visible bands out in rows and sizes the bar to them. It runs again by itself whenever a
    // band asks for another size (a button's caption changed), so that no band cuts its buttons.
    void ArrangeBands();
    // Runs after the bands were laid out anew.
    TNotifyEvent OnChange;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    std::vector<TCoolBand> bands_;
};
