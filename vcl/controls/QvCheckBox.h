// TQvCheckBox: a check box that shows its caption in its own colour and font. The platform's styled check
// box ignores both, so when either differs from the parent's the native control paints only the box and
// this control paints the caption beside it (wrapped when WordWrap is on). The card controls use it.
#pragma once
#include "vcl/controls/CheckBox.h"

class TQvCheckBox : public TCheckBox {
public:
    explicit TQvCheckBox(QWidget* parent = nullptr);

    // The caption shown; the native window text stays empty while the control paints it itself.
    AnsiString Caption() const { return FOriginalCaption; }
    void SetCaption(const AnsiString& v);

    // Whether the control takes its parent's colour and font. Changing Font turns ParentFont off and
    // SetColor turns ParentColor off, as the class library does.
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    void SetColor(TColor c);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The caption the control paints belongs to the button as a native caption does: a click on it toggles
    // the box (the native control, whose text is empty then, takes only its box).
    bool hitButton(const QPoint& pos) const override;

private:
    // Whether the caption is painted by the control rather than the native check box.
    bool PaintsCaption() const { return !(parentColor_ && parentFont_); }
    // Gives the native control the caption, or an empty text when the control paints it itself.
    void SyncWindowText();

    AnsiString FOriginalCaption;
    bool _MySetCap = false;  // true while the control changes its own window text
    bool parentColor_ = true;
    bool parentFont_ = true;
    bool wordWrap_ = false;
};
