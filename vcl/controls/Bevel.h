// TBevel and TPanel: a framed area, and a container of controls with a raised or lowered border.
#pragma once
#include <QFrame>

#include "vcl/Control.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A sunken frame drawn around an area; it holds no controls.
class TBevel : public QFrame, public TControl {
public:
    explicit TBevel(QWidget* parent = nullptr);
};

// A container whose border is an outer and an inner bevel of BevelWidth pixels each, with its caption
// drawn centred.
class TPanel : public QFrame, public TControl {
public:
    explicit TPanel(QWidget* parent = nullptr);

    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v);

    void SetBevelOuter(TBevelCut v);
    void SetBevelInner(TBevelCut v);
    void SetBevelWidth(int v);
    TBevelCut BevelOuter() const { return outer_; }
    TBevelCut BevelInner() const { return inner_; }
    int BevelWidth() const { return width_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    // A left click on a panel that has an OnClick handler reports Click, as the class library's panel does;
    // a panel without one leaves the press to the control under it.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void UpdateFrame();

    AnsiString caption_;

    TBevelCut outer_ = bvRaised;
    TBevelCut inner_ = bvNone;
    int width_ = 1;
};
