// TLabel: a caption of one or more lines (LF breaks a line). With AutoSize (the default) the label takes the
// size of its text: the widest line's width and one line height per line.
#pragma once
#include <QLabel>

#include "vcl/Control.h"

class TLabel : public QLabel, public TControl {
public:
    explicit TLabel(QWidget* parent = nullptr);

    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    // Sizes the label to its text now (AutoSize does it after every change of caption or font).
    void AdjustBounds();

private:
    AnsiString caption_;
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
};
