// The workbook filter module: liborcus's .xlsx and .ods filters read a workbook into an import factory of
// our own that keeps only the cell values of each sheet, no document model, and hands them to the
// program's CWorkbookSink. Built as a module of its own, opened at the first workbook a process reads, so
// that liborcus (with the boost libraries under it and its tables built as it loads) is not mapped and
// set up at every start of the program.
#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <orcus/exception.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/import_interface_view.hpp>

#include "io/WorkbookSink.h"
#include "io/workbooks/XmlPartCheck.h"

namespace {
namespace ss = orcus::spreadsheet;

constexpr ss::row_t kSheetRows = 1048576;
constexpr ss::col_t kSheetCols = 16384;
class SharedStrings : public ss::iface::import_shared_strings {
public:
    explicit SharedStrings(const CWorkbookSink& sink) : sink_(sink) {}
    const std::string* Get(size_t index) const { return index < texts_.size() ? &texts_[index] : nullptr; }
    size_t append(std::string_view s) override {
        texts_.push_back(sink_.Text(s));
        return texts_.size() - 1;
    }
    size_t add(std::string_view s) override {
        auto found = index_.find(std::string(s));
        if (found != index_.end()) return found->second;
        size_t i = append(s);
        index_.emplace(std::string(s), i);
        return i;
    }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { segments_ += s; }
    size_t commit_segments() override {
        size_t i = append(segments_);
        segments_.clear();
        return i;
    }

private:
    const CWorkbookSink& sink_;
    std::vector<std::string> texts_;  // CP932
    std::unordered_map<std::string, size_t> index_;
    std::string segments_;
};

class BookSheet;

// A formula's saved result, kept when the formula is committed.
class FormulaResult : public ss::iface::import_formula {
public:
    explicit FormulaResult(BookSheet& sheet) : sheet_(sheet) {}
    void set_position(ss::row_t row, ss::col_t col) override {
        row_ = row;
        col_ = col;
        text_.clear();
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override;
    void set_result_value(double value) override;
    void set_result_bool(bool value) override { text_ = value ? "True" : "False"; }
    void set_result_empty() override { text_.clear(); }
    void commit() override;

private:
    BookSheet& sheet_;
    ss::row_t row_ = 0;
    ss::col_t col_ = 0;
    std::string text_;
};

class ArrayResult : public ss::iface::import_array_formula {
public:
    explicit ArrayResult(BookSheet& sheet) : sheet_(sheet) {}
    void set_range(const ss::range_t&) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override;
    void set_result_value(ss::row_t row, ss::col_t col, double value) override;
    void set_result_bool(ss::row_t row, ss::col_t col, bool value) override;
    void set_result_empty(ss::row_t, ss::col_t) override {}
    void commit() override {}

private:
    BookSheet& sheet_;
};

class SheetView : public ss::iface::import_sheet_view {
public:
    SheetView(CWorkbookSink& book, int index) : book_(book), index_(index) {}
    void set_sheet_active() override { book_.SetActive(index_); }
    void set_split_pane(double, double, const ss::address_t&, ss::sheet_pane_t) override {}
    void set_frozen_pane(ss::col_t, ss::row_t, const ss::address_t&, ss::sheet_pane_t) override {}
    void set_selected_range(ss::sheet_pane_t, ss::range_t) override {}

private:
    CWorkbookSink& book_;
    int index_;
};

class BookSheet : public ss::iface::import_sheet {
public:
    BookSheet(CWorkbookSink& book, const SharedStrings& strings, int index)
        : book_(book), strings_(strings), index_(index), formula_(*this), array_(*this), view_(book, index) {}

    const CWorkbookSink& Book() const { return book_; }
    void Set(ss::row_t row, ss::col_t col, const std::string& text) { book_.SetCell(index_, row, col, text); }

    ss::iface::import_sheet_view* get_sheet_view() override { return &view_; }
    ss::iface::import_formula* get_formula() override { return &formula_; }
    ss::iface::import_array_formula* get_array_formula() override { return &array_; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
        Set(row, col, book_.Text(s));
    }
    // A cell naming a shared string the book lacks is damage: refused, not stored empty.
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override {
        const std::string* text = strings_.Get(sindex);
        if (!text)
            throw std::runtime_error(u8"シート " + std::to_string(index_ + 1) + u8" の " + std::to_string(row + 1) +
                                     u8" 行 " + std::to_string(col + 1) + u8" 列目のセルが指す共有文字列 " +
                                     std::to_string(sindex) + u8" 番がありません");
        Set(row, col, *text);
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { Set(row, col, book_.Number(value)); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { Set(row, col, value ? "True" : "False"); }
    // Dates and times as the serial numbers the spreadsheet programs give: days since 1899/12/30.
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override {
        Set(row, col, book_.DateTime(year, month, day, hour, minute, second));
    }
    void set_format(ss::row_t, ss::col_t, size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t size) override {
        std::string text;
        if (!book_.RecentCell(index_, row, col, text)) return;
        for (ss::row_t r = 1; r <= size && row + r < kSheetRows; ++r) Set(row + r, col, text);
    }
    ss::range_size_t get_sheet_size() const override { return {kSheetRows, kSheetCols}; }

private:
    CWorkbookSink& book_;
    const SharedStrings& strings_;
    int index_;
    FormulaResult formula_;
    ArrayResult array_;
    SheetView view_;
};

void FormulaResult::set_result_string(std::string_view value) { text_ = sheet_.Book().Text(value); }
void FormulaResult::set_result_value(double value) { text_ = sheet_.Book().Number(value); }
void FormulaResult::commit() { sheet_.Set(row_, col_, text_); }
void ArrayResult::set_result_string(ss::row_t row, ss::col_t col, std::string_view value) {
    sheet_.Set(row, col, sheet_.Book().Text(value));
}
void ArrayResult::set_result_value(ss::row_t row, ss::col_t col, double value) {
    sheet_.Set(row, col, sheet_.Book().Number(value));
}
void ArrayResult::set_result_bool(ss::row_t row, ss::col_t col, bool value) {
    sheet_.Set(row, col, value ? "True" : "False");
}

// Cell references of the A1 form ("C3", "$C$3", "A1:B2"), which the .xlsx filter resolves while it
// reads; the sheet is not named in them.
class A1Resolver : public ss::iface::import_reference_resolver {
public:
    ss::src_address_t resolve_address(std::string_view text) override {
        ss::src_address_t a{0, 0, 0};
        size_t i = 0;
        if (i < text.size() && text[i] == '$') ++i;
        int col = 0, letters = 0;
        for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) && letters < 4; ++i, ++letters) {
            col = col * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        }
        if (i < text.size() && text[i] == '$') ++i;
        long row = 0;
        int digits = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 8; ++i, ++digits) {
            row = row * 10 + (text[i] - '0');
        }
        if (letters == 0 || digits == 0 || i != text.size() || row < 1 || col > kSheetCols || row > kSheetRows) {
            throw orcus::invalid_arg_error("invalid cell reference: " + std::string(text));
        }
        a.row = static_cast<ss::row_t>(row - 1);
        a.column = static_cast<ss::col_t>(col - 1);
        return a;
    }
    ss::src_range_t resolve_range(std::string_view text) override {
        size_t colon = text.find(':');
        ss::src_range_t r;
        r.first = resolve_address(text.substr(0, colon));
        r.last = colon == std::string_view::npos ? r.first : resolve_address(text.substr(colon + 1));
        return r;
    }
};

class BookFactory : public ss::iface::import_factory {
public:
    explicit BookFactory(CWorkbookSink& book) : book_(book), strings_(book) {}
    ss::iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &resolver_;
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override {
        if (index != book_.SheetCount()) return nullptr;
        sheets_.push_back(std::make_unique<BookSheet>(book_, strings_, book_.AddSheet(std::string(name))));
        return sheets_.back().get();
    }
    ss::iface::import_sheet* get_sheet(std::string_view name) override {
        for (int i = 0; i < book_.SheetCount(); ++i) {
            if (book_.SheetName(i) == name) return sheets_[static_cast<size_t>(i)].get();
        }
        return nullptr;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override {
        return index >= 0 && index < static_cast<ss::sheet_t>(sheets_.size()) ? sheets_[static_cast<size_t>(index)].get()
                                                                               : nullptr;
    }
    void finalize() override {}

private:
    CWorkbookSink& book_;
    SharedStrings strings_;
    A1Resolver resolver_;
    std::vector<std::unique_ptr<BookSheet>> sheets_;
};

// The whole file at path when it holds at most kInMemoryBytes; false otherwise or when it cannot be read.
constexpr long long kInMemoryBytes = 64ll << 20;
bool ReadSmallFile(const char* path, std::string& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= kInMemoryBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void TalvenorReadWorkbook(const char* path, bool ods,
                                                                             CWorkbookSink* sink) {
    // A part that is not well-formed is refused here, naming it, before the filter's parser meets it.
    std::string part, detail;
    if (FindMalformedXmlPart(path, ods, part, detail)) {
        throw std::runtime_error(std::string(u8"部分 ") + part + u8" が整形式の XML ではありません (" + detail + ")");
    }
    BookFactory factory(*sink);
    // A package of usual size is handed over in memory: the filter then reads its directory without a
    // seek of the file for each entry (a package of many thousand parts). A larger one is read from the file.
    std::string bytes;
    const bool inMemory = ReadSmallFile(path, bytes);
    if (ods) {
        orcus::orcus_ods filter(&factory);
        if (inMemory) filter.read_stream(bytes);
        else filter.read_file(path);
    } else {
        orcus::orcus_xlsx filter(&factory);
        if (inMemory) filter.read_stream(bytes);
        else filter.read_file(path);
    }
}
