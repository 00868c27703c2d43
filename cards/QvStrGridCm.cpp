// The grid of a card text frame; see QvStrGridCm.h.
#include "cards/QvStrGridCm.h"

#include "cards/core/QvGridText.h"

TQvStrGridCm::TQvStrGridCm(QWidget* parent) : TQvStrGrid(parent) {}

TQvStrGridCm::~TQvStrGridCm() {
    // The row entries point into RowList, which goes first.
    RowInfoList.Clear();
}

void TQvStrGridCm::SetText(const AnsiString& text) {
    // The entries of the old rows go before the rows they point to.
    RowInfoList.SetCount(1);
    RowInfoList[0] = TQvsgRowInfo{};
    ReadGridText(text, CapList, RowList);
    SetCapInfoList(&CapList);
    BeginRows();
    for (int k = 0; k < RowList.GetCount(); ++k) SetRowData(k + 1, RowList.Get(k));
    if (RowList.GetCount() == 0) SetRowData(1, nullptr);
    EndRows();
    Invalidate();
}

AnsiString TQvStrGridCm::GetText() const { return WriteGridText(CapList, RowList); }
