// TSumViewDlg ("複数集計における変化の集計"): how one summary value of every summary row moved across the
// summaries of a plural summary (or the columns of a cross table): the rows sorted into change classes
// by percentage steps (page "増減比率（％）") or by runs of rises and falls (page "連続増減回数"), shown
// as a class table; the selected classes narrow the summary (集計を選別, 選別を戻す, 選別を解除) or become
// a condition folder over the change column (条件フォルダ作成); 表一覧表示 shows every kind and comparison.
// A single summary is analysed through a cross copy, a cross table through its plural form.
#pragma once
#include <functional>
#include <memory>

#include "vcl/Form.h"

class CCapInfoList;
class CRuleFolder;
class CStringsList;
class CSummaryMod;
class TActionList;
class TAllSvgDlg;
class TComboBox;
class TEdit;
class TPageControl;
class TStringGridEx;
class TSvgFrame;
class TTabSheet;
class TToolBar;
class TUpDown;

class TSumViewDlg : public TForm {
public:
    explicit TSumViewDlg(QWidget* owner = nullptr);
    ~TSumViewDlg() override;

    // Binds the summary (not owned) and computes the table; false (the window is not to be shown) for no
    // summary or when the summary engine refused the outline.
    bool SetSummaryMod(CSummaryMod* sum);
    // Computes the class table with the current selectors; false without an analysed summary or refused.
    bool SetGridCells();
    void SetGridProp(TStringGridEx* grid);
    void SetOnChanged(const TNotifyEvent& e) { onChanged_ = e; }
    void SetOnSumChanged(const TNotifyEvent& e) { onSumChanged_ = e; }
    void SetOnRuleFolderChanged(const std::function<void(CRuleFolder*)>& e) { onFolder_ = e; }
    // Narrows the analysed summary to the rows of the selected classes; their number, -1 without one.
    int FilterSum();

    // Step positions 0..3 give 5, 10, 20, 25.
    void SetStepPos(int pos);
    void SetThreshold(int threshold);
    void ToolButton2Click();  // 集計を選別
    void ToolButton4Click();  // 選別を戻す
    void ToolButton3Click();  // 選別を解除
    void ToolButton6Click();  // 条件フォルダ作成
    void ToolButton5Click();  // 表一覧表示
    void ComboBox1Change(TObject* sender);

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TComboBox* ComboBox1;  // value column
    TComboBox* ComboBox2;  // comparison of the percentage page
    TComboBox* ComboBox3;  // comparison of the run-count page
    TComboBox* ComboBox4;  // kind
    TEdit* Edit1;          // step
    TUpDown* UpDown1;
    TEdit* Edit2;          // threshold
    TUpDown* UpDown2;
    TSvgFrame* SvgFrame1;
    TToolBar* ToolBar1;
    std::unique_ptr<TActionList> ActionList1;
    TAllSvgDlg* AllSvg = nullptr;  // the list window, made on first use

    // Whether the message after a new folder is shown (process-wide).
    static bool ShowFolderMessage;

private:
    int Mode() const;
    int Comparison() const;
    int Step() const;
    void Changed();
    void FreeDerived();

    CSummaryMod* analysed_ = nullptr;
    std::unique_ptr<CSummaryMod> derived_;
    CSummaryMod* given_ = nullptr;
    std::unique_ptr<CSummaryMod> crossCopy_;
    std::unique_ptr<CCapInfoList> crossCaps_;
    std::unique_ptr<CStringsList> crossRows_;
    int stepPos_ = 2;
    int threshold_ = 0;
    TNotifyEvent onChanged_, onSumChanged_;
    std::function<void(CRuleFolder*)> onFolder_;
    static constexpr int Rule = 3;
};
