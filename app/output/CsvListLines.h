// CsvOutput::TListLines: the data line of one row of the list view as CSV output writes it: one field per
// shown column, in column order, the row's stored value at that column's cell (empty where the row is
// shorter) without its leading decorations, quoted as a CSV field. Rows are read in place, so a packed row
// stays packed; the shown columns are looked up once, not per row. A row of values is written without a
// text of its own: each value's display text goes where its field lies in the line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class CCapInfoList;
class COxrValue;
class TStringList;

namespace CsvOutput {
class TListLines {
public:
    // The shown columns of caps and the cell each reads (the column's index in the grid's row, or its
    // position in caps where it has none).
    explicit TListLines(CCapInfoList* caps);
    // Appends row's fields joined by separator, then lineEnd; a null row gives empty fields.
    void Append(std::string& out, const TStringList* row, char separator, std::string_view lineEnd = {}) const;
    // The same line of a row of values (CDbFolder::ListNextValuesNB), each field written straight from its
    // value: the same bytes as Append of the row of their display texts; a null value is an empty field.
    void Append(std::string& out, const std::vector<const COxrValue*>& row, char separator,
                std::string_view lineEnd = {}) const;

private:
    // Appends the line whose field at each shown cell write writes at a place with room for bound(cell)
    // bytes (answering the field's end), joined by separator, then lineEnd.
    template <class Bound, class Write>
    void AppendLine(std::string& out, char separator, std::string_view lineEnd, Bound bound, Write write) const;

    std::vector<int> cells_;
};
}  // namespace CsvOutput
