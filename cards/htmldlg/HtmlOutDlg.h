// THtmlOutDlg: "Html出力", the designer of a folder's HTML page. The page is laid out on a white panel
// (HtmlPanel) in a scroll box with the layout designer over it: text frames, expandable tables, summary
// tables and charts, each a real control whose line the folder's HTML layout keeps (HtmlInfoList, see
// cards/html/HtmlLayoutText.h). Tables show the window's summary or, named by a folder path, a summary of
// another folder made through MakeSummaryHook; a cross-table summary is shown in a flat copy, the caller's
// object left as it was. "出力" writes the page through the page writer (cards/html/HtmlPageWriter.h).
//
// Files: HtmlOutDlg.cpp (the form, opening, saving, the layout lines), HtmlOutElements.cpp (making and
// filling elements, summaries per folder path, element settings, macros), HtmlOutCommands.cpp (the context
// menu, clipboard and selection commands), HtmlOutWrite.cpp (the page elements and the writer run).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "cards/html/HtmlElement.h"
#include "cards/html/HtmlLayoutText.h"
#include "cards/sumcard/GraCardDlg.h"
#include "rtl/StringList.h"

class CDbFolder;
class QMenu;
class TAction;
class TActionList;
class TButton;
class TCheckBox;
class TEdit;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TQvDesignBox;
class TRadioGroup;
class TScrollBox;

class THtmlOutDlg : public TGraCardDlg {
public:
    explicit THtmlOutDlg(QWidget* owner = nullptr);
    ~THtmlOutDlg() override;

    // ---- Seams the program installs.
    // The root of the main window's folder tree; null when none (folder paths then name no folder).
    static std::function<CDbFolder*()> TopFolderHook;
    // A new summary of a folder node's records, owned by the caller (the summary engine's
    // MakeSummaryMod); unset: paths of other folders give empty tables.
    static std::function<CSummaryMod*(CDbFolder* node)> MakeSummaryHook;

    // Binds the folder node whose page is laid out (after SetItems); its path of names is kept so that the
    // close finds it again in a rebuilt tree.
    void SetFolderNode(CDbFolder* node);
    CDbFolder* FolderNode = nullptr;
    // The main window's transposed display and line numbers (ShowNumber), which new summary tables take.
    bool MainExchanged = false;
    bool MainShowNumber = false;

    // ---- The card family's operations.
    void FormShow() override;
    // Finds the bound folder node again by its names (a rebuilt tree), saves the layout into it and lets
    // go of the macro frames and the summary context; the close is allowed.
    void FormCloseQuery(bool& CanClose) override;
    int SaveColumns() override;
    void OpeDesignExecute() override {}
    void OpePrintExecute(TObject*) override {}
    void OpeEditCapExecute() override {}
    void ResetDetailsCaps() override {}
    bool SetItemText() override { return true; }

    // ---- Layout lines of the elements.
    // The line of a table or chart; other controls as the card layout writes them.
    AnsiString StrFromControl(QWidget* control);
    // A new element on owner from a line; null when the line makes none (a table of an unknown kind, a
    // line of fewer than seven fields).
    QWidget* ControlFromStr(QWidget* owner, const AnsiString& line);

    // ---- Elements (HtmlOutElements.cpp).
    TQvCardMemo* MakeMemo(int x, int y);
    TQvStrGrid* MakeTotalGrid(int x, int y);
    TQvStrGrid* MakeSumGrid(int x, int y);
    TQvChart* MakeChart(int x, int y);
    // The heading row, transposed view and line numbers from the table's flags; fit-to-width off.
    void ApplyTableFlags(TQvStrGrid* table);
    void SetTotalData(TQvStrGrid* table);
    void SetSumData(TQvStrGrid* table);
    // The summary of a folder path: empty, the window's own; else one made once per path and kept.
    CSummaryMod* GetSumMod(const AnsiString& path);
    CSummaryMod* MakeSummaryMod(const AnsiString& path);
    // Rebuilds a chart's series from the summary of its folder path and its style.
    void ShapeChartOf(TQvChart* chart);
    // The element's settings dialog.
    void EditControl(QWidget* control);
    // The macro frames of the page (MacroTexts: the source text, the frame as object): collected / one added
    // (its index, -1 when not taken) / evaluated for the first summary row / their source texts put back.
    // The page's frames lie on HtmlPanel, not on the card box, so these stand in for the card window's.
    void InitCardMacro();
    int AddCardMacro(TQvCardMemo* frame);
    void SetCardMacro();
    void RestoreCardMacro();
    // The entry of frame in MacroTexts; -1 when none.
    int MacroEntry(TQvCardMemo* frame) const;

    // A chart's source folder path (kept on the chart control).
    static AnsiString ChartPath(const TQvChart* chart);
    static void SetChartPath(TQvChart* chart, const AnsiString& path);
    // A table's element flags (its tag).
    static int TableFlags(const TQvStrGrid* table);

    // ---- Commands (HtmlOutCommands.cpp).
    void HtmlPanelContextPopup(const TPoint& at);
    void UpdateMenu();
    void Menu2Click(int tag);
    void EditCutExecute();
    void EditCopyExecute();
    void EditPasteExecute();
    void EditDeleteExecute();
    void EditSelAllExecute();
    void EditEditExecute();
    void OpeClipboardExecute();
    void Button1Click(TButton* sender);
    void Edit1Change();
    void ScrollBox1Resize();
    // The designer's elements in designer order (the items written to the layout).
    std::vector<QWidget*> Elements() const;
    std::vector<QWidget*> SelectedElements() const;

    // ---- Writing (HtmlOutWrite.cpp).
    // Writes the page: false (a message shown, in batch kept in LastError) when refused or failed.
    bool OutBtnClick();
    // The page elements of the designer, for the writer.
    std::vector<HtmlPage::THtmlElement> PageElements();
    // Batch: no message box; the failure text is kept in LastError.
    bool Batch = false;
    AnsiString LastError;
    int PagesWritten = 0;  // pages written since the window was made

    // ---- Controls.
    QWidget* FilePanel = nullptr;  // the title, file fields, switches and buttons above the page
    TScrollBox* ScrollBox1 = nullptr;
    TPanel* HtmlPanel = nullptr;
    TEdit* Edit1 = nullptr;   // "ファイル名"
    TEdit* Edit2 = nullptr;   // "HTMLタイトル"
    TEdit* Edit4 = nullptr;   // "別ファイル名"
    TButton* Button1 = nullptr;
    TButton* Button4 = nullptr;
    TCheckBox* CheckBox4 = nullptr;  // "別ファイルに出力"
    TCheckBox* CheckBox5 = nullptr;  // "画像（グラフ）の埋込"
    TRadioGroup* RadioGroup1 = nullptr;  // "作成方法"
    TButton* OutBtn = nullptr;
    TButton* CloseBtn = nullptr;
    std::unique_ptr<TActionList> Actions;
    TAction *EditCut = nullptr, *EditCopy = nullptr, *EditPaste = nullptr, *EditDelete = nullptr,
            *EditSelAll = nullptr, *EditEdit = nullptr, *OpeBgColor = nullptr, *OpeClipboard = nullptr;
    std::unique_ptr<TPopupMenu> PopupMenu2;
    TMenuItem* N37 = nullptr;  // "位置基準点有り(&K)"

    // ---- Fields.
    TQvDesignBox* FDesignBox = nullptr;
    TPoint FPopupPos;
    CSummaryMod* FOrgSumMod = nullptr;
    std::unique_ptr<CSummaryMod> FCrossCopy;
    TStringList FSumMods;  // folder path, the summary as object (owned)
    std::vector<std::unique_ptr<CSummaryMod>> FDropSumMods;
    // The lines of the summary table a page without a layout starts with; empty when it had a layout or
    // once a page was written.
    std::vector<AnsiString> FStarterLines;

protected:
    // keepPlace false: the window neither restores nor stores its place (a derived window keeps its own).
    THtmlOutDlg(QWidget* owner, bool keepPlace);
    // Reads the layout list's lines onto the panel (line 0: the window).
    void ReadLayout();
    // The window line: size and the two switches.
    virtual void ApplyFormLine(const HtmlPage::THtmlLayoutItem& form);
    // A line from 1 on that a derived window reads itself; true when taken.
    virtual bool ReadOwnLine(int, const AnsiString&) { return false; }
    void PlaceElement(QWidget* control, int line);
    // The lines of the designer's elements, in designer order.
    std::vector<AnsiString> ElementLines();
    // Stores the window line with formTag and lines from 1 on; lines that differ are replaced, surplus
    // lines deleted; the number of changes.
    int StoreLayout(int formTag, const std::vector<AnsiString>& lines);
    TStringList* SearchLayoutList() override;
    // A wheel turn over the scroll box with its vertical bar shown moves it by twice its step.
    bool WheelScroll(const TPoint& screenPos, bool down);

private:
    void BuildForm();
    // The frame of MacroTexts entry i while it is still on the page; null otherwise.
    TQvCardMemo* MacroFrame(int i) const;
    void BuildActions();
    void FreeSummaries();
    TStringList FolderNames;  // the bound node's names from it up to the root
    bool KeepPlace = true;
};
