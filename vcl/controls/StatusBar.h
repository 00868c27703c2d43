// TStatusBar: the bar at the bottom of a window, split into panels of given widths, each showing one text.
#pragma once
#include <QFrame>
#include <vector>

#include "vcl/Control.h"

class QLabel;

class TStatusBar : public QFrame, public TControl {
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // Appends a panel of the given width in pixels; a longer text widens it.
    void AddPanel(int width);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    int PanelWidth(int i) const;
    AnsiString PanelText(int i) const;
    void SetPanelText(int i, const AnsiString& text);

private:
    std::vector<QLabel*> panels_;
    std::vector<int> widths_;  // the widths the panels were made with
};
