// TChartPanel (Panel3): the chart tab's compact copy of the chart settings window's most used controls,
// on the right of the main window's chart. A change on the panel goes to the window's control of the same
// role, which redraws; every change the window reports is copied back (CopyFrom), and while that runs
// (ChartUpdating) the panel's handlers stay out, so the two never feed each other.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"
#include "vcl/controls/Bevel.h"

class TButton;
class TChartEditDlg;
class TCheckBox;
class TComboBox;
class QResizeEvent;
class QScrollArea;
class QScrollBar;
class TLabel;
class TObject;

class TChartPanel : public TPanel {
public:
    explicit TChartPanel(QWidget* parent);

    TComboBox* KindBox;   // 種類
    QScrollBar* ScrollBar3;   // 横回転 (270 to 360)
    QScrollBar* ScrollBar4;   // 縦回転 (270 to 360)
    TComboBox* ViewBox;   // 視点
    TComboBox* SumBox;    // 集計
    TComboBox* Sum2Box;   // 集計２
    TCheckBox* CheckBox1;     // 3D
    TCheckBox* CheckBox2;     // 転置
    TCheckBox* CheckBox3;     // 複数
    TCheckBox* OrthogonalCb;  // 直交
    TCheckBox* CheckBox4;     // ドリルダウン
    TComboBox* GraphBox;      // 並びと重ね
    TLabel* GraphLabel;       // its caption, shown with it
    TButton* Button1;         // 設定

    // The settings window the panel mirrors; null until the chart view was first used.
    std::function<TChartEditDlg*()> Dialog;
    // The kind box changed to index (the chart kind menu checks its item).
    std::function<void(int index)> KindChosen;
    // The aggregate box changed to text (the change view selects the same aggregate).
    std::function<void(const AnsiString& text)> SumChosen;
    // The panel is being filled from the window.
    bool ChartUpdating = false;

    // Panel to window.
    void ViewBoxChange(TObject* Sender);
    void CheckBox1Click();
    void OrthogonalCbClick();
    void CheckBox4Click(TObject* Sender);
    void CheckBox2Click(TObject* Sender);
    void GraphBoxClick();
    // The window's rotation bar takes the panel bar's position; the panel's 直交 then shows the window's,
    // since turning the chart may end the orthogonal view.
    void ScrollBar3Change();
    void ScrollBar4Change();
    // Window to panel: boxes with their items and index, rotation bars, enabled states, check marks.
    void CopyFrom(TChartEditDlg* dlg);
    // Selects the entry of box whose text is text, as the user would (its change handler runs).
    void SelectText(TComboBox* box, const AnsiString& text);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The width of the controls' sheet; the panel is wider by a scroll bar while the sheet scrolls.
    static constexpr int kSheetWidth = 132;
    QScrollArea* scroll_;
};
