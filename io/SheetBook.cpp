// The cells of a loaded workbook: kept per sheet in (row, column) order, delivered row by row over the
// used area.
#include "io/SheetBook.h"

#include <algorithm>
#include <stdexcept>

#include "rtl/CFormat.h"

std::string CSheetBook::SheetName(int sheet) const {
    if (sheet < 0 || sheet >= SheetCount()) return std::string();
    return sheets_[static_cast<size_t>(sheet)].name;
}

CSheetBook::Area CSheetBook::UsedArea(int sheet) const {
    if (sheet < 0 || sheet >= SheetCount()) return Area();
    return sheets_[static_cast<size_t>(sheet)].area;
}

int CSheetBook::AddSheet(const std::string& name) {
    sheets_.emplace_back();
    sheets_.back().name = name;
    return SheetCount() - 1;
}

void CSheetBook::SetCell(int sheet, int32_t row, int32_t col, const std::string& text) {
    if (sheet < 0 || sheet >= SheetCount() || row < 0 || col < 0 || text.empty()) return;
    if (cellCount_ >= kMaxCells || texts_.size() + text.size() > kMaxTextBytes) {
        throw std::length_error("too many cells");
    }
    Cell cell{row, col, static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
    texts_ += text;
    sheets_[static_cast<size_t>(sheet)].cells.push_back(cell);
    ++cellCount_;
}

bool CSheetBook::RepeatRows(int sheet, const std::map<int32_t, int64_t>& rows) {
    if (sheet < 0 || sheet >= SheetCount() || rows.empty()) return true;
    std::vector<Cell>& cells = sheets_[static_cast<size_t>(sheet)].cells;
    const size_t given = cells.size();
    for (size_t i = 0; i < given; ++i) {
        const auto found = rows.find(cells[i].row);
        if (found == rows.end()) continue;
        if (found->first + found->second > kMaxRows) return false;
        for (int64_t k = 1; k < found->second; ++k) {
            if (cellCount_ >= kMaxCells) throw std::length_error("too many cells");
            // The copy names the same text: the text is stored once.
            Cell copy = cells[i];
            copy.row = static_cast<int32_t>(found->first + k);
            cells.push_back(copy);
            ++cellCount_;
        }
    }
    return true;
}

bool CSheetBook::RecentCell(int sheet, int32_t row, int32_t col, std::string& text) const {
    if (sheet < 0 || sheet >= SheetCount()) return false;
    const std::vector<Cell>& cells = sheets_[static_cast<size_t>(sheet)].cells;
    for (size_t i = cells.size(); i-- > 0;) {
        if (cells[i].row < row) break;
        if (cells[i].row == row && cells[i].col == col) {
            text.assign(texts_, cells[i].offset, cells[i].length);
            return true;
        }
    }
    return false;
}

void CSheetBook::Finish() {
    for (Sheet& s : sheets_) {
        std::vector<Cell>& cells = s.cells;
        // Stable: of the values set at one cell, the last one stays last and is kept.
        std::stable_sort(cells.begin(), cells.end(),
                         [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
        size_t kept = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i + 1 < cells.size() && cells[i + 1].row == cells[i].row && cells[i + 1].col == cells[i].col) continue;
            cells[kept++] = cells[i];
        }
        cells.resize(kept);
        cells.shrink_to_fit();
        Area& a = s.area;
        a = Area();
        if (cells.empty()) continue;
        a.firstRow = cells.front().row;
        a.lastRow = cells.back().row;
        a.firstCol = cells.front().col;
        a.lastCol = cells.front().col;
        for (const Cell& c : cells) {
            a.firstCol = std::min(a.firstCol, static_cast<int>(c.col));
            a.lastCol = std::max(a.lastCol, static_cast<int>(c.col));
        }
        s.rowStart.assign(static_cast<size_t>(a.Rows()) + 1, 0);
        size_t i = 0;
        for (int r = 0; r <= a.Rows(); ++r) {
            while (i < cells.size() && cells[i].row < a.firstRow + r) ++i;
            s.rowStart[static_cast<size_t>(r)] = static_cast<uint32_t>(i);
        }
    }
}

bool CSheetBook::GetRow(int sheet, int index, TStringList& row) const {
    if (sheet < 0 || sheet >= SheetCount()) return false;
    const Sheet& s = sheets_[static_cast<size_t>(sheet)];
    if (index < 0 || index >= s.area.Rows()) return false;
    size_t i = s.rowStart[static_cast<size_t>(index)];
    const size_t end = s.rowStart[static_cast<size_t>(index) + 1];
    for (int col = s.area.firstCol; col <= s.area.lastCol; ++col) {
        if (i < end && s.cells[i].col == col) {
            row.Add(AnsiString(texts_.substr(s.cells[i].offset, s.cells[i].length)));
            ++i;
        } else {
            row.Add(AnsiString());
        }
    }
    return true;
}

bool CSheetBook::Fail(const AnsiString& why) {
    Clear();
    error_ = why;
    return false;
}

AnsiString CSheetBook::TooBig() {
    return CFormat("ブックが大きすぎます (セル %zu 個、文字 %zu MB まで)。", kMaxCells, kMaxTextBytes >> 20);
}

void CSheetBook::Clear() {
    sheets_.clear();
    texts_.clear();
    texts_.shrink_to_fit();
    cellCount_ = 0;
    active_ = 0;
}
