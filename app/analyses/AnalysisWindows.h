// The entry points of the summary analyses for the main window's summary commands: one function per
// window, each taking what the command hands over (nothing here is owned by the windows).
#pragma once
#include <functional>

#include "rtl/Color.h"
#include "vcl/Classes.h"

class CCapInfoList;
class CRuleFolder;
class CStringsList;
class CSummaryMod;
class QWidget;
class TStringGridEx;
class TSumViewDlg;
class TYosokuDlg;

// 集計のマーク: the mark dialog shown modally over the summary, its grid and the grid's columns; onChanged
// runs after a mark narrowed or widened the summary's rows (the owner refreshes its view).
void OpenSumMarkDlg(QWidget* owner, CSummaryMod* sum, TStringGridEx* grid, CCapInfoList* caps,
                    const TNotifyEvent& onChanged);
// 変化の集計: the change-class window of owner (made on first use, kept until owner goes) bound to sum
// with grid's colours and shown modelessly. onChanged runs after a selection changed the summary's rows,
// onSumChanged after another value column was chosen, onFolder with the parent of a new condition folder.
// False, nothing shown, when the summary has nothing to compare (the engine said why).
bool ShowSumViewDlg(QWidget* owner, CSummaryMod* sum, TStringGridEx* grid, const TNotifyEvent& onChanged,
                    const TNotifyEvent& onSumChanged, const std::function<void(CRuleFolder*)>& onFolder);
// The change-class window made for owner by ShowSumViewDlg, or null.
TSumViewDlg* SumViewDlgOf(QWidget* owner);
// バスケット分析: the basket dialog shown modally over the main view's columns and rows, the selected folder
// giving the column choices and stripe the 単品 grid's stripe colour.
void OpenBasketDlg(QWidget* owner, CRuleFolder* folder, CCapInfoList* caps, CStringsList* rows, TColor stripe);
// シミュレーション: the what-if window of owner, made hidden on first call and kept until owner goes; the
// caller binds a summary (SetSummaryMod), installs SetOnChanged and shows it.
TYosokuDlg* YosokuDlgOf(QWidget* owner);
