// TSelectSumCapDlg ("集計カラムの表示／非表示"): a check list that shows or hides columns at once. Summary
// mode lists a summary's columns (checked = shown) and 編集 opens the folder's summary column editor on
// the selected one; card mode ("カラムの表示・非表示") lists the record columns of a card's grid (checked =
// shown on the card). Every change raises OnChangeCaps, with which the caller redraws.
#pragma once
#include <vector>

#include "vcl/Form.h"

class CCapInfo;
class CCapInfoList;
class CSummaryMod;
class TButton;
class TCheckListBox;
class TStringGridEx;

class TSelectSumCapDlg : public TForm {
public:
    explicit TSelectSumCapDlg(QWidget* owner = nullptr);

    // Summary mode: every column of sum, shown and hidden (null: an empty list).
    void SetSummaryMod(CSummaryMod* sum);
    // One entry per descriptor of list, checked when shown; the selected position stays when it exists.
    void SetAllCaps(CCapInfoList* list);
    // Card mode: one entry per data column of grid's record grid (its descriptor in row 0).
    void SetCardCaps(TStringGridEx* grid);
    void SetOnChangeCaps(const TNotifyEvent& handler) { OnChangeCaps = handler; }
    // Card mode: the descriptor of entry i; null outside the list.
    CCapInfo* CardCapAt(int i) const {
        return i >= 0 && i < static_cast<int>(cardCaps_.size()) ? cardCaps_[static_cast<size_t>(i)] : nullptr;
    }

    // The selected entry's check applied to its column.
    void CheckListBox1ClickCheck();
    void Button1Click();

    TCheckListBox* CheckListBox1;
    TButton* CloseBtn;
    TButton* Button1;

private:
    CSummaryMod* Summary = nullptr;
    CCapInfoList* Caps = nullptr;
    bool CardMode = false;
    std::vector<CCapInfo*> cardCaps_;  // card mode: the descriptor of each entry
    bool Loading = false;
    TNotifyEvent OnChangeCaps;
};
