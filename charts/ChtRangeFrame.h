// TChtRangeFrame: the small frame "範囲の指定" that floats over a chart while a range is dragged on it. It
// shows the range as texts the user may edit: "横の範囲" (categories, or a scatter chart's x) and "縦の
//範囲" (values), each with its box "有効". OK hands the frame to OnExecute; キャンセル hides it. Its
// lime title drags the frame, which stays reachable inside the chart's parent.
#pragma once
#include "charts/ChartRange.h"
#include "vcl/Frame.h"

class QGroupBox;
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TQvChart;

class TChtRangeFrame : public TFrame {
public:
    explicit TChtRangeFrame(QWidget* parent = nullptr);

    void SetOnExecute(TNotifyEvent e) { OnExecute = std::move(e); }
    // Hides the frame; shows it again when visible and the chart can take a range (no pie).
    void SetVisible(TChart* chart, bool visible);
    // Fills the frame from the rectangle between two corners of the chart (shown first when hidden).
    void DrawChtRange(TChart* chart, const TPoint& p1, const TPoint& p2);
    // The range as the frame shows it now.
    ChartRange::TTexts Texts() const;
    // Enables or disables one direction's box, group and edits.
    void EnableX(bool on);

    TLabel* TitleLabel;
    QGroupBox *XGroupBox, *YGroupBox;
    TCheckBox *XCheckBox, *YCheckBox;
    TEdit *FromXEdit, *ToXEdit, *FromYEdit, *ToYEdit;
    TButton *OkBtn, *CancelBtn;
    TNotifyEvent OnExecute;

    // Keeps a strip as high as the title inside the parent's client area.
    void ClampToParent();

private:
    TPoint TitlePressPoint, TitleLastPoint;
    bool titleDragging_ = false;
};
