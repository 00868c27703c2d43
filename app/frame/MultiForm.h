// TMultiForm: "ボード表示" on the HTML page layout. Result view frames of several folders lie on the grey
// page panel beside the page designer's elements (text frames, tables, charts), and are kept current one
// after another in the background ("更新", "中止"): frames sharing data with more others first, then the
// shallowest folder; each finished frame is offered to the waiting ones, which then share or narrow its
// rows. The frames search in a private copy of the folder tree, renewed at each full update. Frames dropped
// from floating view windows or other boards join the board. The folder's board layout (MultiInfoList)
// keeps line 0, the window line with the panel colour as its flags, then one text line per frame, then
// the element lines of the page layout. Nothing in the program opens this window.
#pragma once
#include <QPointer>
#include <memory>
#include <vector>

#include "cards/htmldlg/HtmlOutDlg.h"

class CTopRuleFolder;
class TGridChartFrame;
class TLabel;
class TToolBar;

class TMultiForm : public THtmlOutDlg {
public:
    explicit TMultiForm(QWidget* owner = nullptr);
    ~TMultiForm() override;

    // The main window's run-time root, of which the board takes a private copy.
    std::function<CDbFolder*()> MainTopFolder;
    // Called once when the board closes.
    void SetOnClose2(const TNotifyEvent& event) { OnClose2 = event; }

    void FormShow() override;
    // A second close while the first is under way is refused; a running update is stopped first.
    void FormCloseQuery(bool& CanClose) override;
    int SaveColumns() override;

    // The root of the private copy; the frames find their folders in it.
    CDbFolder* GetTopFolder(TObject* sender);
    // Renews the private copy of the folder tree.
    void ResetTopRuleFolder();
    // The result frames on the board, in child order.
    std::vector<TGridChartFrame*> Frames() const;
    // Puts a frame on the board at a panel point, hooked to the board (a frame of this board: nothing).
    void AddFrame(TGridChartFrame* frame, int x, int y);

    // The update chain.
    void WMShowed() { UpdateAllGCFrames(); }
    void UpdateAllGCFrames();
    void GcfUpdateDone(TObject* item);
    void GcfRemakeView(TObject* item);
    bool Updating() const;

    void OpeUpdateExecute();
    void OpeAbortExecute();
    void OpeBgColorExecute();
    // A drop onto the panel: a result frame from a floating view window or another board joins this one.
    void PanelDragDrop(TObject* source, int x, int y);

    TToolBar* ToolBar1 = nullptr;
    TLabel* MsgLabel = nullptr;
    TAction *OpeUpdate = nullptr, *OpeAbort = nullptr, *OpeClose = nullptr;
    // Chooses the panel colour; unset: the colour dialog.
    std::function<bool(TColor& colour)> ChooseColour;

protected:
    void ApplyFormLine(const HtmlPage::THtmlLayoutItem& form) override;
    bool ReadOwnLine(int index, const AnsiString& line) override;
    TStringList* SearchLayoutList() override;

private:
    void SetRunning(bool running);
    void SetBoardColour(TColor colour);
    void Hook(TGridChartFrame* frame);

    AnsiString OrgCaption;
    TNotifyEvent OnClose2;
    std::unique_ptr<CTopRuleFolder> TopRuleFolder;
    std::vector<QPointer<TGridChartFrame>> UpdateList;
    int CloseCount = 0;
};
