// THtmlGridDlg: "表の設定", the settings of a table element of an HTML page layout (its caller retitles it
// "伸縮表示設定" or "集計表示設定"). Over the detail display settings dialog, without its column list, it
// adds the transposed view, the grand total expanded, line numbers, wrapping of long texts and the source
// folder. Heading row, transposed view and line numbers apply to the table at once; the flags and the
// folder path are taken back only after OK (GetQvStrGrid).
#pragma once
#include <functional>

#include "cards/html/HtmlLayoutText.h"
#include "rtl/AnsiString.h"
#include "views/DetailCapDlg.h"

class TCheckBox;
class TEdit;
class TQvStrGrid;

class THtmlGridDlg : public TDetailCapDlg {
public:
    explicit THtmlGridDlg(QWidget* owner = nullptr);

    // Chooses a folder (the main window's "フォルダの選択" over its folder tree), preset to path; on OK
    // path becomes the chosen folder's path (names joined by line feeds). Installed by the main window.
    static std::function<bool(AnsiString& path)> SelectFolderHook;

    // Binds table with its element flags (HtmlPage::tf*) and loads the added switches.
    void SetQvStrGrid(TQvStrGrid* table, int flags);
    // The table's new flags: its kind bits and the switches; the table's folder path becomes the dialog's.
    int GetQvStrGrid(TQvStrGrid* table);
    // Shows path with each line feed as "/", a "/" in front unless it begins with a line feed.
    void SetFolFullNameEdit(const AnsiString& path);
    AnsiString FolderPath() const { return FolFullName; }

    void FormClose();
    void ExchColRowCBClick();
    void LineNumCBClick();
    void SelFolBtnClick();

    TCheckBox* ExchColRowCB;
    TCheckBox* ExpandCB;
    TCheckBox* LineNumCB;
    TCheckBox* FixedColWidthCB;
    TButton* SelFolBtn;
    TEdit* FolFullNameEdit;

private:
    TQvStrGrid* Table = nullptr;
    int Flags = 0;
    AnsiString FolFullName;
    static TPoint Place;  // where the dialog was last closed; Y -321: not yet
};
