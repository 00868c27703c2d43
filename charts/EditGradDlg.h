// TEditGradDlg: the gradient window "グラデーション設定" over a chart's background, legend or wall gradient;
// for a wall "壁の設定" with the wall's transparency and visibility. Every change applies at once and
// calls the change closure with the gradient; unless closed with OK the gradient's colours, direction and
// visibility come back and the owner's colour is its start colour again. The window's place is kept for
// the next run.
#pragma once
#include <functional>

#include "charts/model/Chart.h"
#include "vcl/Form.h"

class TColorBox;
class TRadioGroup;
class TCheckBox;
class TLabel;
class TButton;
class QScrollBar;

class TEditGradDlg : public TForm {
public:
    using TGradChange = std::function<void(TChartGradient*)>;
    explicit TEditGradDlg(QWidget* owner = nullptr);

    // Runs the window modally on gradient (of chart); true when closed with OK.
    static bool Exec(QWidget* owner, TChart* chart, TChartGradient* gradient, TGradChange change);

    // Shows a gradient (and its wall, when it is one) and remembers it for Finish.
    void SetGradient(TChart* chart, TChartGradient* gradient);
    // Ends a run: without OK the remembered settings come back. Keeps the window's place.
    void Finish(bool ok);

    TColorBox *StartBox, *MidBox, *EndBox;
    TRadioGroup* DirectionRg;  // 上から下, 下から上, 左から右, 右から左 (the chart's 1, 0, 3, 2)
    TCheckBox *VisibleCb, *WallVisibleCb;
    QScrollBar* TransparencyBar;
    TLabel* TransparencyLabel;
    TButton *OKBtn, *CancelBtn;
    TGradChange OnGradChange;

private:
    void Changed(QObject* sender);
    TColor& OwnerColor();

    TChart* chart_ = nullptr;
    TChartGradient* gradient_ = nullptr;
    TChartWall* wall_ = nullptr;
    TChartGradient saved_;
    bool showing_ = false;
    static int savedLeft_, savedTop_;
};
