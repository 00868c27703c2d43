// TReadCsvDlg ("CSV 取込"): the dialog in which the user sets up an import: the source (file, start row,
// number of rows, kind, worksheets, encoding) with a live preview, the target table and which source
// field feeds which column (the preview's headings, moved or pushed on with 読み飛ばし), the operation with
// its condition and command, the continuous import it runs itself (連続, 状況, 停止), and the import
// definitions with their column options. It turns its controls into import parameters and back and keeps
// them with the folder; a one-shot import is run by the caller after 開始 (CRuleFolder::ReadCsv through
// TCsvImportSessionDlg).
//
// Its decisions without windows live in CReadCsvModel; the continuous worker is TPdReadingTh.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "io/ReadCsvModel.h"
#include "rtl/StringList.h"
#include "vcl/Form.h"
#include "vcl/GridTypes.h"

class CCapInfo;
class CCsvFile;
class CReadCsvParam;
class CRuleFolder;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMavoGrid;
class TMenuItem;
class TPageControl;
class TPdReadingTh;
class TPopupMenu;
class TRadioGroup;
class TRichEdit;
class TSeleWorkSheetDlg;
class TStrGridDragFrame;
class TStringGrid;
class TTabSheet;
class TUpDown;
class QPushButton;
class QTimer;
class QDragEnterEvent;
class QDropEvent;

class TReadCsvDlg : public TForm {
public:
    explicit TReadCsvDlg(QWidget* owner = nullptr);
    // Stops a running continuous import and waits for it; remembers the window and the file name.
    ~TReadCsvDlg() override;

    // Binds the dialog to folder: its stored parameters, its table, the headings and the definitions.
    void SetItems(CRuleFolder* folder);
    // Restores the controls from an import parameter text.
    void SetReadCsvInfo(const AnsiString& text);
    // Fills param from the controls.
    void GetReadCsvParam(CReadCsvParam* param);
    // Stores the log kind and the source folder in folder.
    void GetItems(CRuleFolder* folder);
    AnsiString GetOperationStr() const { return CReadCsvModel::OperationStr(operation_); }
    AnsiString GetFileName() const;
    void SetFileName(const AnsiString& name);
    int GetStartRow() const;
    int GetReadCount() const;
    AnsiString GetTableName() const { return tableName_; }
    CRuleFolder* GetRuleFolder() const { return folder_; }
    // The column mapping of the preview headings (the dialog's own list).
    TStringList* GetColumns();
    // The preview's reader of the file name's first file, or null with why (when given) receiving the reason.
    std::unique_ptr<CCsvFile> GetCsvFile(AnsiString* why = nullptr);
    // Reads the source into the preview grid; an unreadable source is reported and the preview kept.
    void PreRead();
    // Guesses a column from the preview: the heading at the start row and the cells below.
    CCapInfo* MkCapFromGrid(TStringGrid* grid, int column);
    // The options mark "\bOptions\b" of the definition list.
    static const char* GetDefOptMark() { return CReadCsvModel::DefOptMark(); }
    // The definition list of the grids.
    void SetCsvDefList(TStringList& list);
    // The operation (0 to 6) and mode held down.
    int Operation() const { return operation_; }
    void SetOperation(int operation);
    void SetPeriodic(bool continuous);
    bool Periodic() const { return periodic_ != 0; }
    // Whether a continuous import runs.
    bool Running() const { return worker_ != nullptr; }
    TPdReadingTh* Worker() const { return worker_.get(); }

    // Stores the parameter text with the folder when it differs (the folder marked changed).
    void StoreParamText();

    // Handlers.
    void OKBtnClick();
    void StopBtnClick();
    void SaveParamBtnClick();
    void SelectTabBtnClick();
    // "表作成": a table fitted to the sample file through the table editor; the dialog binds to it.
    void MkTable(TObject* Sender);
    void WorkSheetBtnClick();
    void SkipColumnClick();   // 読み飛ばし
    void StartRowClick();     // 開始行
    void DefSetClick();       // 取込定義の処理セット
    // The memo pop-up's editors on the target folder and that memo: the formula editor, the function
    // picker and the condition editor (the command memo's with the script's commands).
    void EditMemoFormula(TRichEdit* memo);
    void EditMemoFunction(TRichEdit* memo);
    void EditMemoCondition(TRichEdit* memo);
    void SetOutlook();
    void FormShow();
    bool FormCloseQuery();
    // A reference dropped on the definition grid, and following one into the preview.
    void DefGridDrop(int col, int row);
    void FollowReference(int col, int row);
    void OptionGridSelect(int col, int row);

    // Controls (captions as shown).
    TPageControl* PageControl1;
    TTabSheet* Pages[7];
    TEdit* FileNameEdit;
    TLabel* FileNameLabel;
    TButton* FileNameBtn;
    TUpDown* StartLineUd;
    TUpDown* NumLinesUd;
    TComboBox* KindCombo;
    TButton* WorkSheetBtn;
    TComboBox* EncodeCombo;
    TEdit* TableNameEdit;
    TButton* SelectTabBtn;
    TButton* CreateTabBtn;
    TRichEdit* CondMemo;
    TRichEdit* CmdMemo;
    TRichEdit* FilePatMemo;
    TUpDown* IntervalUd;
    TUpDown* JudgeUd;
    TRadioGroup* PostPlayRg;
    TButton* SelectFolBtn;
    TRichEdit* LogRich;
    TMavoGrid* DefGrid;
    TMavoGrid* OptGrid;
    TButton* OKBtn;
    TButton* CancelBtn;
    TButton* StopBtn;
    TButton* SaveParamBtn;
    TCheckBox* KeepStoredCheck;
    QPushButton* PeriodicBtn[2];
    QPushButton* OperationBtn[7];
    TLabel* StateLabel;
    TStrGridDragFrame* Frame;
    TStringGrid* Preview;  // Frame's grid
    TPopupMenu* PreviewMenu;
    TMenuItem* SkipItem;
    TMenuItem* StartRowItem;
    TMenuItem* DefSetItem;
    TPopupMenu* FormulaMenu;
    TSeleWorkSheetDlg* WorkSheetDlg;

    bool ColumnDefMode = false;  // the table editor reads columns from a sample file
    bool Detail = false;         // ReadCsv/Detail: the log kinds are offered
    int FileCount = 0;           // files a caller imports in turn; above 1 the confirmation applies to all
    int TotalSuccess = 0, TotalErrors = 0;
    uint64_t TotalMs = 0;

protected:
    // A dropped file (the first of several) becomes the file name and is previewed.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void BuildPages();
    void BuildPanel();
    // Fits the pages' width and the preview's width and height to the window, the buttons staying below.
    void LayOut();
    // Whether the user logged in (anyone, without user management) has the rights of mask on the target folder.
    bool UserAllows(int mask) const;
    void ApplyHeadings();
    void ResizeDefGrids();
    void StartContinuous();
    void ThreadDone();
    int Ask(const AnsiString& text, const AnsiString& caption, int style);
    void Refuse(const CReadCsvModel::Check& check);
    CImportCells DefCells() const;
    std::vector<uint32_t> OptionFlags() const;

    CRuleFolder* folder_ = nullptr;
    CRuleFolder* root_ = nullptr;
    AnsiString tableName_;
    TStringList columns_;
    std::vector<CImportHeading> headings_;
    bool twoLines_ = false;
    int periodic_ = 0;
    int operation_ = 0;
    AnsiString fileDir_;       // the open dialog's folder
    AnsiString previewed_;     // the file name the preview was last read from
    int previewFields_ = 0;    // the most fields of a previewed record
    AnsiString sheetFile_;     // the file the worksheet list belongs to
    int filterIndex_ = 1;
    std::unique_ptr<TPdReadingTh> worker_;
    QTimer* serve_ = nullptr;  // serves the worker's synchronised calls while it runs
    TStringList logLines_;
    bool closeWanted_ = false;

protected:
    int previewTop_ = 300;  // the preview's top edge; a derived form without the pages sets its own
};

// The dialog's window memory for the process: left, top (-321 nothing remembered), width, height, the
// open dialog's filter and the last file name.
extern int ReadCsvDlgLeft, ReadCsvDlgTop, ReadCsvDlgWidth, ReadCsvDlgHeight, ReadCsvDlgFilter;
extern AnsiString ReadCsvDlgFileName;
