// TRefGridDlg: the long-lived window "参照用グリッド" beside the main window showing a second view of its
// current rows, the search list or the summary. It owns no rows: before every refresh it asks its owner
// (OnSetGridData) for the two row lists. Its grid is a drag source for columns and selected rows, and Ctrl+C
// hands the selected cells, joined by commas on one line, to the owner's copy hook.
#pragma once
#include <functional>
#include <memory>

#include "rtl/AnsiString.h"
#include "vcl/Form.h"
#include "vcl/GridTypes.h"

class CCapInfoList;
class CGridUtil;
class CStringsList;
class TAction;
class TActionList;
class TButton;
class TPanel;
class TPopupMenu;
class TQvDragObject;
class TSpeedButton;
class TStringGridEx;

class TRefGridDlg : public TForm {
public:
    explicit TRefGridDlg(QWidget* owner = nullptr);
    ~TRefGridDlg() override;

    TStringGridEx* RefGrid;
    TPanel* Panel1;
    TSpeedButton* SearchBtn;
    TSpeedButton* SumBtn;
    TButton* CloseBtn;
    std::unique_ptr<TActionList> ActionList1;
    TAction* SetSearchAct;
    TAction* SetSumAct;
    std::unique_ptr<TPopupMenu> PopupMenu1;
    std::unique_ptr<TQvDragObject> RefDragObject;
    std::unique_ptr<CGridUtil> DlgGridUtil;
    AnsiString DlgCaption = "参照用グリッド";
    TGridRect LastSelection{};
    int ShowMode = 0;  // 0 search display, 1 summary display

    // The row lists with the caption lists that describe them (either may be null).
    void SetRecList(CStringsList* searchRows, CCapInfoList* searchCaps, CStringsList* sumRows, CCapInfoList* sumCaps);
    void SetOnSetGridData(std::function<void(TRefGridDlg*)> callback) { OnSetGridData = std::move(callback); }
    // Asks the owner for the lists, then shows the current display's under the display's caption.
    void SetRefGridData();
    // Shows rows as a search list; without rows or captions the grid is cleared.
    void SetRefGridData(CStringsList* rows, CCapInfoList* caps);
    // The selected cells row by row, left to right, joined by commas on one line.
    AnsiString SelectionText() const;
    // Copies text to the clipboard for the owner, which checks the right and logs it; unset: no copy.
    std::function<void(const AnsiString& text)> OnCopy;

    void FormShow();
    void FormClose();
    void SetMode(int mode);
    void RefGridMouseDown(TMouseButton Button, int X, int Y);
    void RefGridMouseMove(TShiftState Shift, int X, int Y);
    void RefGridMouseUp();
    void RefGridKeyDown(Word& Key, TShiftState Shift);

private:
    std::function<void(TRefGridDlg*)> OnSetGridData;
    CStringsList* SearchRows = nullptr;
    CCapInfoList* SearchCaps = nullptr;
    CStringsList* SumRows = nullptr;
    CCapInfoList* SumCaps = nullptr;
    bool Placed = false;  // placed at its first showing
    void SetButtonFonts();
};
