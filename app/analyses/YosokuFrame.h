// The content of one what-if page: the rows of one template value of the source summary copied into a
// simulated summary of its own and shown in an editable grid (TMavoGrid_ys). An edited cell is written
// back through CSummaryMod::SetDispVal with the change order chosen in " 変更順 ", and the totals follow;
// 伸縮 and クロス switch the total and cross views, 比率 the ratio against the source group, and 採用
// adopts the simulated rows into the source summary. A page reads and writes itself as lists of lines:
// list 0 the settings, list 1 the columns, then one list per row.
#pragma once
#include <functional>
#include <memory>

#include "vcl/Frame.h"
#include "views/MavoGrid.h"

class CCapInfoList;
class CRuleFolder;
class CStringsList;
class CSummaryMod;
class TButton;
class TCheckBox;
class TComboBox;
class TSpeedButton;
class TYosokuFrame;

// The page's grid: a cell left after editing, or the editor hidden, tells the frame.
class TMavoGrid_ys : public TMavoGrid {
public:
    explicit TMavoGrid_ys(QWidget* parent = nullptr) : TMavoGrid(parent) {}
    // Sets a cell as an edit of the user would (the frame hears of it).
    void SetCells(int col, int row, const AnsiString& text);
    // Ends an edit in progress (the frame hears of the cell).
    void EndEdit();
    TYosokuFrame* Frame = nullptr;

protected:
    void SetEditText(int col, int row, const AnsiString& value) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // The frame hears of the cell typed into when the current cell has left it; the editor, already on the
    // next cell, is given that cell's text again after the rows were refilled.
    void TakeLeftCell();
    int editCol_ = -1, editRow_ = -1;  // the cell typed into and not yet taken
};

class TYosokuFrame : public TFrame {
public:
    typedef std::function<void(TYosokuFrame*)> TFrameEvent;

    explicit TYosokuFrame(QWidget* parent = nullptr);
    ~TYosokuFrame() override;

    // Binds the source summary (not owned; its first column must be a viewpoint, else it counts as none).
    void SetSummaryMod(CSummaryMod* source);
    // Copies the rows of the template value into the simulated summary and shows them.
    void ApplyBtnClick();
    // Applies 伸縮 and クロス (one at a most); rebuilds the grid when clicked changed a flag.
    void TotalBtnClick(TObject* sender);
    void RatioBtnClick();
    void SaiyouChkClick();
    // A data cell (grid column and row) was edited: the simulated summary takes it or the cell is reset.
    void CellChanged(int col, int row);
    void CheckTotalExpanded();
    void StringGrid1MouseUp(int col, int row);
    void SetGridCaps();
    void SetGridRows();
    // Writes text into data cell (col, row counted from the first data cell) as an edit; false outside.
    bool SetDispVal(int col, int row, const AnsiString& text);
    // Renames the template value of the copied rows (the first viewpoint of the first row, edited in the
    // plain view so that the total view's outline does not stand in the way); then OnChanged.
    void Rename(const AnsiString& name);
    // The page's name: the first viewpoint of the first copied row (whatever view is shown).
    AnsiString PageName() const;
    // Appends the page's lists; their number less one, -1 without a simulated summary.
    int ToStringsList(CStringsList* lists);
    void FromStringsList(CStringsList* lists);
    // Ends editing, unadopts and empties the simulated summary.
    void Close();

    CSummaryMod* Simulated() const { return sim_.get(); }
    CSummaryMod* Source() const { return source_; }

    TComboBox* ComboBox1;     // template values
    TButton* ApplyBtn;        // 選択 (hidden)
    TSpeedButton* TotalBtn;   // 伸縮
    TSpeedButton* CrossBtn;   // クロス
    TSpeedButton* RatioBtn;   // 比率
    TComboBox* ComboBox2;     // change order
    TCheckBox* SaiyouChk;     // 採用
    TButton* RemoveBtn;       // 削除
    TMavoGrid_ys* Grid;
    TFrameEvent OnRecalced;
    TFrameEvent OnChanged;

private:
    // A fresh copy of the source's summary columns with the in-place flags cleared.
    void CopyCaps(uint32_t clear);
    void RebuildSimulation();
    void Recalced();

    CRuleFolder* folder_ = nullptr;
    CSummaryMod* source_ = nullptr;
    std::unique_ptr<CStringsList> rows_;
    std::unique_ptr<CCapInfoList> caps_;
    std::unique_ptr<CSummaryMod> sim_;
    bool applying_ = false;
};
