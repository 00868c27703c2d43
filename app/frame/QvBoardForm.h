// TQvBoardForm: the board window of a folder. It shows several result view frames, each in a floating view
// window docked into its dock site, keeps them current ("更新", or a timer counted from the end of the last
// refresh) and saves their arrangement into the folder definition's board layout list ("設定保存"):
//   line 0       the window line: a card layout line of the board, its size and the dock site's colour
//   lines 1..n   one frame text per docked window, in docking order
//   line n + 1   "dock|" and the Base64 of the dock site's layout stream, its windows named qv0, qv1, ...
// It searches in a private copy of the definitions taken afresh at each refresh, one frame at a time in the
// background: frames that took a partner first, then the shallowest folder; each finished frame is offered
// to the waiting ones, which then share or narrow its rows instead of searching.
#pragma once
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "vcl/Form.h"

class CDbFolder;
class CStringsList;
class CSummaryMod;
class CTopRuleFolder;
class CCapInfoList;
class TAction;
class TActionList;
class TCheckBox;
class TDockTree;
class TEdit;
class TGridChartFrame;
class TLabel;
class TPanel;
class TQvFloatForm;
class TStringGridEx;
class TTimer;
class TToolBar;

class TQvBoardForm : public TForm {
public:
    explicit TQvBoardForm(QWidget* Owner);
    ~TQvBoardForm() override;

    // ---- Controls
    TToolBar* ToolBar1;
    TCheckBox* AutoCheck;
    TEdit* AutoEdit;
    TPanel* DockPanel;
    TDockTree* DockTree;  // the dock site's captioned dock manager; owned by DockPanel
    TLabel* MsgLabel;
    std::unique_ptr<TActionList> ActionList1;
    TAction *OpeClose, *OpeUpdate, *OpeAbort, *OpeSave;
    std::unique_ptr<TTimer> Timer1;

    // ---- Set up by the main window
    // The folder (its resolved node); the grid, columns and rows are not used.
    void SetItems(CDbFolder* Folder, TStringGridEx*, CCapInfoList*, CStringsList*);
    void SetSummaryMod(CSummaryMod*) {}
    void SetOnClose2(const TNotifyEvent& Event) { OnClose2 = Event; }
    // The main window's run-time root, of which each refresh takes a private copy.
    std::function<CDbFolder*()> MainTopFolder;

    // ---- Queries
    // The run-time root of the private copy; the frames find their folders in it.
    CDbFolder* GetTopFolder(TObject* Sender);
    int GetSaveCount() const { return SaveCount; }
    CDbFolder* GetFolder() const { return Folder; }
    // The docked view windows, in docking order.
    std::vector<TQvFloatForm*> ViewWindows() const;
    bool Refreshing() const;

    // ---- Commands and events
    void OpeCloseExecute();
    void OpeUpdateExecute();
    void OpeAbortExecute();
    void OpeSaveExecute() { SaveCount += SaveColumns(); }
    void AutoCheckClick();
    void Timer1Timer();
    void FormShow();
    void FormCloseQuery(bool& CanClose);
    // The refresh once the board is on screen (the private message WM_APP + 0x37).
    void WMShowed() { UpdateAllGCFrames(); }
    // The frames' done callback: drives the refresh chain.
    void GcfUpdateDone(TObject* Item);
    // A frame rebuilt its view without searching: the frames that take it as partner refresh from it.
    void GcfRemakeView(TObject* Frame);

    // ---- Layout
    // Writes the layout list; the number of lines changed.
    int SaveColumns();
    // Line 0: whether it changed.
    bool SaveWindowSize();
    // The dock line, or empty when no window is docked.
    AnsiString DockSave();
    // Rearranges the docked windows by a dock line; anything else leaves the layout as it is.
    void DockRestore(const AnsiString& Text);
    // Docks a view window holding Frame, named after the number of windows docked before it.
    TQvFloatForm* AddView(TGridChartFrame* Frame);

private:
    void ResetTopRuleFolder();
    void UpdateAllGCFrames();
    TGridChartFrame* FrameOf(QWidget* Window) const;
    void SetRunning(bool Running);
    // Calls OnClose2 once.
    void TellClosed();

    AnsiString OrgCaption;
    TNotifyEvent OnClose2;
    std::unique_ptr<CTopRuleFolder> TopRuleFolder;
    std::vector<QPointer<TGridChartFrame>> UpdateList;  // waiting frames; the first one refreshes
    TStringList* LayoutList = nullptr;                   // the definition's; not owned
    CDbFolder* Folder = nullptr;
    std::unique_ptr<TStringList> FolderNames;
    int SaveCount = 0;
    bool ClosedTold = false;
};
