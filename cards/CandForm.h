// TCandForm: "候補", the candidate list that opens under a value being typed into a card column or into a
// cell of the record editing sheet. It lists the values the folder offers for the column, from the first
// one not below the typed text, with the further columns of the same candidate rows; picking one (Enter or
// a double click) writes the value and the other candidate columns into the edited record.
//
// Candidates come from the folder node (GetCandListCaps, CandListStart, CandListNext), eleven rows at a
// time, forward when the list is scrolled to its end and one row at a time backwards when scrolled to its
// top. While the typed text extends into the loaded range the list is searched in memory; numbers are
// always asked again. The window is a frameless pop-up under the edited cell that stays on top, takes no
// focus (the keys and the input method's composition stay with the edited control) and closes on any other
// key, when the edited cell moves, and when the user leaves for another window. One edited control is bound
// at a time.
//
// Grid rows: 0 the captions, 1 a hidden row that loads backwards when scrolled to, 2 on the candidates.
#pragma once
#include <QObject>
#include <functional>
#include <memory>

#include "folders/columns/CapInfoList.h"
#include "rtl/AnsiString.h"
#include "vcl/Form.h"

class CCapInfo;
class CDbFolder;
class TEdit;
class TMavoGrid;
class TStringGridEx;
class TStringList;

// Adoption into an edited control that is not a record grid (a card): the candidate columns and the
// chosen row's values.
using TAdoptCandEvent = std::function<void(TObject* Sender, CCapInfoList* Columns, TStringList* Values)>;

class TCandForm : public TForm {
public:
    explicit TCandForm(QWidget* owner = nullptr);
    ~TCandForm() override;

    // Clears, then binds: the candidate source, the result grid whose caption row holds the descriptors
    // (may be null for a record grid whose caption-row objects index columns, or for a card without a
    // grid, whose column n is columns' n - 1), the edited record's columns and the edited control (a
    // TMavoGrid becomes RecordGrid). Nothing is owned. For a card, column n (from 1) is the result grid's
    // n-th column after its row-heading columns, frozen data columns counted, as the card numbers them.
    void Set(CDbFolder* folder, TStringGridEx* sourceGrid, CCapInfoList* columns, TControl* editControl);
    // Unbinds and empties the list; the window is left hidden.
    void Clear();
    void ClearGrid();

    // The edited text of cell (col, row) changed: find or load its candidates and show or close.
    void SetEditText(int col, int row, const AnsiString& text);
    // Text pasted into the cell: a candidate whose key is exactly the text is adopted at once (true).
    bool SetPasteText(int col, int row, const AnsiString& text);
    // The edited grid moved to another cell: the list closes.
    void SelectCell(int col, int row);
    // Writes the selected candidate into the edited record and closes.
    void AdoptCand();
    // A key pressed in the edited control while the list shows: up and down move the list's selection,
    // Enter adopts a candidate the user went to (with up, down or FocusList since the last typing; else
    // it only closes the list), Escape closes; true (Key set to 0) when the list took it.
    bool ForwardKey(Word& Key);
    // A card moves the keys into the shown list (Tab, or Down on the frame's last line): from then on its
    // frame's keys come through FocusedKey. The list keeps no focus of its own, so that the input method's
    // composition stays with the frame.
    void FocusList();
    // A key in the card's frame after FocusList: up, down, Enter and Escape as in ForwardKey (true, Key
    // set to 0); any other key closes the list and goes on to the frame (false). False when the list does
    // not have the keys.
    bool FocusedKey(Word& Key);

    static AnsiString strip_crlf(const AnsiString& text);
    // CR LF and LF both become CR LF / LF.
    static AnsiString conv_to_crlf(const AnsiString& text);
    static AnsiString conv_to_lf(const AnsiString& text);

    // ---- Steps (public for the tests that drive them)
    // Decides the edited column and searches the loaded list; false when the column takes no candidates.
    bool SetEditText_a(int col, int row, const AnsiString& text);
    // Loads up to n rows (n < 1: a page's worth) while the query may deliver more.
    void CheckGridData(int n);
    void CheckGridSelect();
    void SetGridForward();
    void SetGridBackward();
    void AdjustForm();
    void AdjustPosition();

    // ---- Handlers
    void FormShow();
    void FormResize();
    void FormClose();
    void FormActivate();
    void FormDeactivate();
    void CandGridExit();
    void CandGridKeyDown(Word& Key, TShiftState Shift);
    void CandGridDblClick();
    void CandGridSelectCell(int ACol, int ARow, bool& CanSelect);
    void CandGridTopLeftChanged();

    TStringGridEx* CandGrid;
    TEdit* Edit1;

    // ---- State
    int EditCol = -1, EditRow = -1;
    int CandCount = -1;
    int KeyCol = 0;
    AnsiString StartKey;
    bool MoreRows = false;
    bool Backward = false;
    bool ListFocused = false;  // the card's keys go to the list (FocusList), until it closes
    bool Picked = false;       // the user went into the list since the last typing: Enter adopts
    CDbFolder* Folder = nullptr;
    CCapInfoList* EditColumns = nullptr;
    CCapInfo* KeyCap = nullptr;
    CCapInfoList CandColumns{true};
    TStringGridEx* SourceGrid = nullptr;
    TMavoGrid* RecordGrid = nullptr;
    TControl* EditControl = nullptr;
    TAdoptCandEvent OnAdoptCand;
    int SourceFixedCols = 0;
    int PageSize = 11;
    int MaxWidth = 1280;

private:
    // Starts a query at key with the comparison op; true when rows may follow.
    bool StartQuery(const AnsiString& key, const char* op);
    void CloseList();
    void GiveFocusBack();
    // The edited cell's rectangle in screen coordinates.
    TRect EditedCellRect() const;
    // Adopts the selected row; bracket: the record grid's writes form one undo step of their own (Enter,
    // double click), else they join the step in progress (a paste).
    void Adopt(bool bracket);
    void AdoptIntoRecordGrid(const TStringList& values, bool bracket);

    AnsiString key_;             // the typed text of the last SetEditText_a, line ends as LF
    bool loading_ = false;       // the grid's select and scroll events are not acted on
    QObject* imeFilter_ = nullptr;  // the application's input-method watch while shown
    friend class CandImeFilter;
};

// The process-wide candidate window, made at start-up; null until then (nothing offers candidates).
extern TCandForm* CandForm;
