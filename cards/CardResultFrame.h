// ICardResultFrame: the result view a card text frame shows in its modes 10 to 12 (summary, expandable
// summary, chart). The view lives above this library, so the program installs a factory that makes one
// (SetCardResultFrameFactory); without it the frame shows its text. The card window installs the binder
// that ties a frame's result view to the frame's text (SetCardResultFrameBinder).
#pragma once
#include <QWidget>

#include <functional>

#include "rtl/Color.h"

class TFont;
class TQvCardMemo;

class ICardResultFrame {
public:
    virtual ~ICardResultFrame() = default;
    // The view's widget; deleting the view deletes it.
    virtual QWidget* Widget() = 0;
    // 1 summary, 2 expandable summary, 3 chart.
    virtual int Kind() const = 0;
    virtual void SetKind(int kind) = 0;
    // The text frame's font (with its colour) and background colour.
    virtual void SetLooks(const TFont& font, TColor color) = 0;
    // What the view's settings command does instead of its own settings: the text frame's settings dialog.
    virtual void SetOnSettings(std::function<void()> settings) = 0;
};

// Makes a result view in parent; null when none can be made.
using TCardResultFrameFactory = std::function<ICardResultFrame*(QWidget* parent)>;
// Binds the result view of the frame to its text: called when the view was made, changed kind or parent,
// and when the frame's text changed.
using TCardResultFrameBinder = std::function<void(TQvCardMemo& frame)>;

void SetCardResultFrameFactory(TCardResultFrameFactory factory);
const TCardResultFrameFactory& CardResultFrameFactory();
void SetCardResultFrameBinder(TCardResultFrameBinder binder);
const TCardResultFrameBinder& CardResultFrameBinder();
