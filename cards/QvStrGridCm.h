// TQvStrGridCm: the grid of a card text frame, defined entirely by its grid text (QvGridText.h): an
// optional widths line, the captions line and one escaped comma-text line per row. Data row 0 never carries
// data; the text's rows are data rows 1, 2, ...
#pragma once

#include "cards/QvStrGrid.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"

class TQvStrGridCm : public TQvStrGrid {
public:
    explicit TQvStrGridCm(QWidget* parent = nullptr);
    ~TQvStrGridCm() override;

    // Reads the grid text: columns from its header, its rows attached from data row 1 on (data row 1 without
    // data when there is none).
    void SetText(const AnsiString& text);
    // The grid text of the columns (with their current widths) and the rows.
    AnsiString GetText() const;

    CCapInfoList CapList;
    CStringsList RowList;
};
