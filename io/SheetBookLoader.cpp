// Loading a CSheetBook: the archive is checked first (a zip of a known workbook kind, with every part
// unpacking within the bounds), an .xlsx put in the form the filter reads (CXlsxPackage), then the workbook
// filter module (io/workbooks/, liborcus's .xlsx or .ods
// filter) reads it, handing the cells to the book through the sink below.
#include <minizip/unzip.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "io/OdsPackage.h"
#include "io/PackageIndex.h"
#include "io/SheetBook.h"
#include "io/WorkbookModule.h"
#include "io/WorkbookSink.h"
#include "io/XlsxPackage.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/FileSystem.h"
#include "script/functions/FuncDate.h"

namespace {

constexpr int kSerialEpoch = 693594;  // day count of 1899/12/30, day 0 of spreadsheet serial dates

// The book's side of the filter module: texts converted from UTF-8 as the text reader converts them,
// numbers in the system's number form, dates and times as spreadsheet serial numbers.
class BookSink : public CWorkbookSink {
public:
    explicit BookSink(CSheetBook& book) : book_(book) {}
    int AddSheet(std::string_view name) override { return book_.AddSheet(std::string(name)); }
    int SheetCount() const override { return book_.SheetCount(); }
    std::string SheetName(int sheet) const override { return book_.SheetName(sheet); }
    void SetActive(int sheet) override { book_.SetActive(sheet); }
    std::string Text(std::string_view utf8) const override { return Utf8ToCp932(std::string(utf8)).str(); }
    // A formula saved without its result gives no number: the cell stays empty.
    std::string Number(double value) const override { return std::isfinite(value) ? FloatToStr(value).str() : std::string(); }
    std::string DateTime(int year, int month, int day, int hour, int minute, double second) const override {
        double serial = TQvFuncDate::ymd2days(year, month, day) - kSerialEpoch;
        serial += (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
        return Number(serial);
    }
    void SetCell(int sheet, int32_t row, int32_t col, const std::string& text) override {
        book_.SetCell(sheet, row, col, text);
    }
    bool RecentCell(int sheet, int32_t row, int32_t col, std::string& text) const override {
        return book_.RecentCell(sheet, row, col, text);
    }

private:
    CSheetBook& book_;
};

// The closing tags of cell values ("</v>", "</x:v>") that end in text at or after from.
uint64_t ValueEnds(std::string_view text, size_t from) {
    uint64_t n = 0;
    for (size_t at = text.find("v>", from > 2 ? from - 1 : 1); at != std::string_view::npos; at = text.find("v>", at + 2)) {
        if (at + 1 < from || at < 2) continue;
        size_t open = at - 1;
        if (text[open] == ':')  // a prefix: back over its letters to "</"
            for (--open; open > 0 && open + 12 > at && text[open] != '/' && text[open] != '<' && text[open] != '>'; --open) {
            }
        if (text[open] == '/' && open > 0 && text[open - 1] == '<') ++n;
    }
    return n;
}

// Reads the archive's current part through: false when it does not unpack to exactly its stated size with
// its stated checksum (minizip compares the checksum only when the stated size was read whole). values
// counts the closing tags of cell values in a worksheet's cell data, a floor under the cells its sheet
// holds, so that a book far beyond the bound is refused before the filter reads it; once the count passes
// maxValues the reading stops there (true), as the book is refused whatever the rest holds.
bool PartUnpacksWhole(void* zip, uint64_t stated, uint64_t& values, uint64_t maxValues) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    constexpr size_t kCarry = 16;  // the last bytes of the chunk before, so a tag across two chunks is seen
    std::vector<char> buffer(kCarry + (1 << 16));
    size_t carry = 0;
    uint64_t read = 0;
    bool ok = true, sheet = false;
    for (;;) {
        const int got = unzReadCurrentFile(zip, buffer.data() + carry, static_cast<unsigned>(buffer.size() - carry));
        if (got < 0) ok = false;
        if (got <= 0) break;
        const std::string_view text(buffer.data(), carry + static_cast<size_t>(got));
        if (read == 0) sheet = text.find("sheetData") != std::string_view::npos;
        read += static_cast<uint64_t>(got);
        if (read > stated) {
            ok = false;
            break;
        }
        if (sheet) values += ValueEnds(text, carry);
        if (values > maxValues) {
            unzCloseCurrentFile(zip);
            return true;
        }
        const size_t keep = std::min(kCarry, text.size());
        std::memmove(buffer.data(), text.data() + text.size() - keep, keep);
        carry = keep;
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;  // the checksum, when the stated size was read whole
    return ok && read == stated;
}

}  // namespace

// The archive's kind and size: true for a zip of an .xlsx (ods false) or an .ods (ods true) whose parts
// unpack within the bounds; otherwise false with the error set.
bool CSheetBook::Check(const std::string& path, bool& ods) {
    unsigned char head[8] = {};
    size_t got = 0;
    const int fd = OpenRegularPath(path.c_str());
    if (fd < 0) {
        error_ = "ファイルを開けません (" + FileErrorText(errno) + ")。";
        return false;
    }
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n > 0) got = static_cast<size_t>(n);
    const bool zipMark = got >= 4 && head[0] == 'P' && head[1] == 'K';
    const CPackageFile package(zipMark ? path : std::string());
    void* const zip = package.Zip();
    if (!zip) {
        error_ = "表計算のブック (zip 形式) ではないか、壊れています。";
        return false;
    }
    bool xlsx = false;
    ods = false;
    uint64_t total = 0;
    for (int rc = unzGoToFirstFile(zip); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        std::string name;
        if (rc != UNZ_OK || !CurrentPartInfo(zip, info, name)) {
            error_ = "zip の目次が壊れています。";
            return false;
        }
        total += info.uncompressed_size;
        if (info.uncompressed_size > kMaxPartBytes || total > kMaxTotalBytes) {
            error_ = CFormat("展開後の大きさが上限 (%llu MB) を超えます (%s)。",
                             static_cast<unsigned long long>((info.uncompressed_size > kMaxPartBytes ? kMaxPartBytes
                                                                                                     : kMaxTotalBytes) >> 20),
                             Utf8ToCp932(name).c_str());
            return false;
        }
        if (name == "xl/workbook.xml") xlsx = true;
        if (name == "content.xml") ods = true;
    }
    // Every part unpacks to its stated size and checksum: the filter reads them without comparing either.
    uint64_t values = 0;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        std::string name;
        if (!CurrentPartInfo(zip, info, name) || !PartUnpacksWhole(zip, info.uncompressed_size, values, kMaxCells)) {
            error_ = CFormat("ブックの部分 %s が壊れています (展開した内容が記録された大きさか検査値と合いません)。",
                             Utf8ToCp932(name).c_str());
            return false;
        }
        if (values > kMaxCells) {
            error_ = TooBig();
            return false;
        }
    }
    if (!xlsx && !ods) {
        error_ = "表計算のブックの部分 (xl/workbook.xml または content.xml) がありません。";
        return false;
    }
    return true;
}

bool CSheetBook::Load(const std::string& path) {
    Clear();
    error_ = AnsiString();
    bool ods = false;
    // An older binary workbook (.xls) has its own reader; a compound file that is not one is refused.
    if (IsBinaryWorkbook(path)) return LoadXls(path);
    if (!Check(path, ods)) return false;
    // An .xlsx whose parts the filter would miss (absolute part names, inline strings) is read from a copy
    // in the form it reads.
    // An .ods whose cells of some kinds the filter would pass over is read from a copy that gives them.
    CXlsxPackage package;
    COdsPackage odsPackage;
    AnsiString unread;
    if (!ods && !package.Prepare(path, unread)) return Fail(unread);
    if (ods && !odsPackage.Prepare(path, unread)) return Fail(unread);
    AnsiString unavailable;
    const ReadWorkbookFunc read = WorkbookModule::Get(unavailable);
    if (!read) return Fail("ブックを読めません: " + unavailable);
    try {
        BookSink sink(*this);
        read(ods ? odsPackage.ReadPath().c_str() : package.ReadPath().c_str(), ods, &sink);
        // The cells of a repeated row of an .ods, which the filter gives once.
        std::map<int, std::map<int32_t, int64_t>> repeated;
        for (const COdsPackage::RepeatedRow& r : odsPackage.RepeatedRows())
            if (r.row < kMaxRows) repeated[r.sheet][static_cast<int32_t>(r.row)] = r.count;
        for (const auto& [sheet, rows] : repeated)
            if (!RepeatRows(sheet, rows))
                return Fail(CFormat("シート %d の行数が上限 (%lld 行) を超えます。", sheet + 1,
                                    static_cast<long long>(kMaxRows)));
        Finish();
    } catch (const std::length_error&) {
        return Fail(TooBig());
    } catch (const std::exception& e) {
        // The filter's account (a damaged part named by the module) with the file it was read from.
        const size_t slash = path.rfind('/');
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        return Fail("ブックを読めません (" + Utf8ToCp932(file) + "): " + Utf8ToCp932(e.what()));
    } catch (...) {
        return Fail("ブックを読めません。");
    }
    // The workbook's own word on its active sheet goes before a sheet that calls itself selected.
    if (package.ActiveTab() >= 0) active_ = package.ActiveTab();
    if (active_ < 0 || active_ >= SheetCount()) active_ = 0;
    return true;
}
