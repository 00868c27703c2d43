// CSheetBook's reader of the older binary workbooks (.xls, BIFF 2 to 8) through libfreexl: every worksheet's
// cells by the same rules as the newer forms (texts in CP932, numbers in the system's form, dates and times
// as serial numbers, booleans as "True" and "False"). What the library does not give, the sheet that was
// active and which cells are booleans (it reads them as the numbers 1 and 0), comes from CXlsBookInfo.
#include <unistd.h>

#include <freexl.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <utility>
#include <stdexcept>
#include <string>

#include "io/SheetBook.h"
#include "io/XlsBookInfo.h"
#include "rtl/FileSystem.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "script/functions/FuncDate.h"

namespace {
constexpr int kXlsSerialEpoch = 693594;  // day count of 1899/12/30, day 0 of spreadsheet serial dates

struct XlsCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};

// The serial number of "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS"; false when the text is none of them.
bool SerialOf(const char* text, int type, double& serial) {
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0;
    double s = 0;
    bool read = false;
    if (type == FREEXL_CELL_DATE) read = std::sscanf(text, "%d-%d-%d", &y, &mo, &d) == 3;
    else if (type == FREEXL_CELL_DATETIME) read = std::sscanf(text, "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s) == 6;
    else read = std::sscanf(text, "%d:%d:%lf", &h, &mi, &s) == 3;
    if (!read) return false;
    serial = TQvFuncDate::ymd2days(y, mo, d) - kXlsSerialEpoch + (h * 3600.0 + mi * 60.0 + s) / 86400.0;
    return true;
}

std::string CellText(const FreeXL_CellValue& value) {
    switch (value.type) {
        case FREEXL_CELL_INT: return FloatToStr(value.value.int_value).str();
        case FREEXL_CELL_DOUBLE: return FloatToStr(value.value.double_value).str();
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return value.value.text_value ? Utf8ToCp932(value.value.text_value).str() : std::string();
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            double serial = 0;
            if (value.value.text_value && SerialOf(value.value.text_value, value.type, serial))
                return FloatToStr(serial).str();
            return value.value.text_value ? Utf8ToCp932(value.value.text_value).str() : std::string();
        }
        default: return std::string();
    }
}
}  // namespace

bool CSheetBook::IsCompoundFile(const unsigned char* head) {
    static const unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        if (head[i] != kCompound[i]) return false;
    return true;
}

bool CSheetBook::IsBinaryWorkbook(const std::string& path) {
    unsigned char head[8] = {};
    const int fd = OpenRegularPath(path.c_str());
    if (fd < 0) return false;
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof head) && IsCompoundFile(head);
}

bool CSheetBook::LoadXls(const std::string& path) {
    // The active sheet and the boolean cells; and a file whose structure does not hold together is refused
    // here, before the library reads it.
    CXlsBookInfo extra;
    if (!extra.Read(path)) {
        error_ = "壊れているか、読めない旧形式 (.xls) のブックです。";
        return false;
    }
    const void* opened = nullptr;
    if (freexl_open(path.c_str(), &opened) != FREEXL_OK || !opened) {
        if (opened) freexl_close(opened);
        error_ = "暗号化されたブックか、読めない旧形式 (.xls) のブックです。";
        return false;
    }
    std::unique_ptr<const void, XlsCloser> book(opened);
    unsigned int info = 0;
    if (freexl_get_info(book.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        error_ = "パスワードで保護されたブック (.xls) は読めません。";
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(book.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        error_ = "旧形式 (.xls) のブックのシートを数えられません。";
        return false;
    }
    if (sheets == 0) {
        error_ = "旧形式 (.xls) のブックにシートがありません (壊れています)。";
        return false;
    }
    // The extra answers are matched to the library's sheets by name (or by place, when the names are not
    // Unicode and the counts agree).
    const auto extraOf = [&extra, sheets](unsigned short s, const char* name) -> int {
        const std::vector<CXlsBookInfo::Sheet>& found = extra.Sheets();
        for (size_t i = 0; name && i < found.size(); ++i)
            if (!found[i].name.empty() && found[i].name == name) return static_cast<int>(i);
        const bool named = !found.empty() && !found[0].name.empty();
        return !named && found.size() == sheets ? s : -1;
    };
    try {
        for (unsigned short s = 0; s < sheets; ++s) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(book.get(), s, &name) != FREEXL_OK ||
                freexl_select_active_worksheet(book.get(), s) != FREEXL_OK)
                throw std::runtime_error(CFormat("シート %d を読めません。", s + 1).str());
            const int sheet = AddSheet(name ? name : "");
            unsigned int rows = 0;
            unsigned short cols = 0;
            if (freexl_worksheet_dimensions(book.get(), &rows, &cols) != FREEXL_OK)
                throw std::runtime_error(CFormat("シート %d の大きさを読めません。", s + 1).str());
            const int known = extraOf(s, name);
            // Cells of error values stay empty, as the newer forms leave them (the library gives numbers).
            std::set<std::pair<unsigned, unsigned>> errors;
            if (known >= 0)
                for (const CXlsBookInfo::Cell& e : extra.Sheets()[static_cast<size_t>(known)].errors) errors.insert({e.row, e.col});
            for (unsigned int r = 0; r < rows; ++r)
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue value;
                    if (freexl_get_cell_value(book.get(), r, c, &value) != FREEXL_OK) continue;
                    if (!errors.empty() && errors.count({r, c})) continue;
                    SetCell(sheet, static_cast<int32_t>(r), c, CellText(value));
                }
            if (known < 0) continue;
            // Set after the library's 1 and 0: the last value set at a cell is the one kept.
            for (const CXlsBookInfo::Boolean& b : extra.Sheets()[static_cast<size_t>(known)].booleans)
                if (b.row < rows && b.col < cols) SetCell(sheet, b.row, b.col, b.value ? "True" : "False");
            if (known == extra.ActiveSheet()) SetActive(sheet);
        }
        Finish();
    } catch (const std::length_error&) {
        return Fail(TooBig());
    } catch (const std::exception& e) {
        return Fail(AnsiString("旧形式 (.xls) のブックを読めません: ") + e.what());
    }
    return true;
}
