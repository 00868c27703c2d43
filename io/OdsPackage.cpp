// The .ods package's cells of the kinds the filter passes over, rewritten in a copy.
#include "io/OdsPackage.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "io/PackageIndex.h"
#include "io/SheetBook.h"
#include "io/XmlTags.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"

namespace {

// The start tag text with the attribute set to value (added at its end when it has none).
void SetAttribute(std::string& start, std::string_view name, const std::string& value) {
    size_t pos = 0, b = 0, e = 0;
    XmlTag tag;
    if (!NextXmlTag(start, pos, tag)) return;
    if (FindXmlAttribute(start, tag, name, b, e)) {
        start.replace(b, e - b, value);
        return;
    }
    start.insert(start.size() - (tag.empty ? 2 : 1), " " + std::string(name) + "=\"" + value + "\"");
}

// The start tag text without the attribute.
void DropAttribute(std::string& start, std::string_view name) {
    size_t pos = 0, b = 0, e = 0;
    XmlTag tag;
    if (!NextXmlTag(start, pos, tag) || !FindXmlAttribute(start, tag, name, b, e)) return;
    size_t from = start.rfind(std::string(name), b);
    if (from == std::string::npos) return;
    while (from > 0 && (start[from - 1] == ' ' || start[from - 1] == '\t' || start[from - 1] == '\r' || start[from - 1] == '\n'))
        --from;
    start.erase(from, e + 1 - from);
}

// Days of an ISO 8601 duration ("PT10H20M30S", "P1DT2H", "-PT1H30M"); false for another text.
bool DurationDays(std::string_view text, double& days) {
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    if (i >= text.size() || text[i++] != 'P') return false;
    double seconds = 0;
    bool time = false, any = false;
    while (i < text.size()) {
        if (text[i] == 'T') {
            time = true;
            ++i;
            continue;
        }
        const std::string number(text.substr(i, text.find_first_not_of("0123456789.", i) - i));
        if (number.empty()) return false;
        i += number.size();
        if (i >= text.size()) return false;
        char* end = nullptr;
        const double n = std::strtod(number.c_str(), &end);
        if (!end || *end) return false;
        const char unit = text[i++];
        if (unit == 'D' && !time) seconds += n * 86400;
        else if (unit == 'H' && time) seconds += n * 3600;
        else if (unit == 'M' && time) seconds += n * 60;
        else if (unit == 'S' && time) seconds += n;
        else return false;
        any = true;
    }
    if (!any) return false;
    days = (negative ? -seconds : seconds) / 86400;
    return true;
}

}  // namespace

bool COdsPackage::RewriteCells(std::string& xml) {
    std::string out;
    size_t copied = 0, pos = 0;
    XmlTag tag;
    bool changed = false;
    while (NextXmlTag(xml, pos, tag)) {
        if (tag.closing) continue;
        const std::string_view local = tag.LocalName();
        if (local != "table-cell" && local != "covered-table-cell") continue;
        const std::string type(XmlAttribute(xml, tag, "office:value-type"));
        if (type != "percentage" && type != "currency" && type != "time" && type != "boolean") continue;
        std::string start(xml, tag.begin, tag.end - tag.begin);
        std::string content;  // the cell's new paragraph (booleans)
        if (type == "time") {
            double days = 0;
            if (!DurationDays(XmlAttribute(xml, tag, "office:time-value"), days)) continue;
            char number[40];
            std::snprintf(number, sizeof number, "%.17g", days);
            SetAttribute(start, "office:value-type", "float");
            SetAttribute(start, "office:value", number);
        } else if (type == "boolean") {
            const std::string_view value = XmlAttribute(xml, tag, "office:boolean-value");
            content = std::string("<text:p>") + (value == "true" || value == "1" ? "True" : "False") + "</text:p>";
            SetAttribute(start, "office:value-type", "string");
            DropAttribute(start, "office:boolean-value");
            DropAttribute(start, "table:formula");  // the saved result is what is read
        } else {
            SetAttribute(start, "office:value-type", "float");
        }
        out.append(xml, copied, tag.begin - copied);
        if (content.empty()) {
            out += start;
            copied = tag.end;
            changed = true;
            continue;
        }
        const std::string name(tag.name);
        if (tag.empty) {
            start.replace(start.size() - 2, 2, ">");
            out += start + content + "</" + name + ">";
            copied = tag.end;
        } else {
            // The cell's own end tag (a cell may hold a table whose cells have the same name).
            int depth = 1;
            XmlTag inner;
            size_t scan = tag.end, end = std::string::npos;
            while (NextXmlTag(xml, scan, inner)) {
                if (inner.name != tag.name || inner.empty) continue;
                depth += inner.closing ? -1 : 1;
                if (depth == 0) {
                    end = inner.begin;
                    break;
                }
            }
            if (end == std::string::npos) return false;  // the text ends inside the cell: the filter reports it
            out += start + content;
            copied = end;
            pos = end;
        }
        changed = true;
    }
    if (!changed) return false;
    out.append(xml, copied, std::string::npos);
    xml.swap(out);
    return true;
}

namespace {
// Products of counts kept below this, so that no sum or product of them overflows.
constexpr uint64_t kCountCap = uint64_t{1} << 62;

uint64_t CappedProduct(uint64_t a, uint64_t b) { return a != 0 && b > kCountCap / a ? kCountCap : a * b; }

// How many of count places from first on lie before end.
int64_t Within(int64_t first, int64_t count, int64_t end) {
    return first >= end ? 0 : std::min(count, end - first);
}

// A repeat count as plain digits (at most 18); -1 for anything else, 1 when absent.
int64_t RepeatCount(std::string_view text, bool present) {
    if (!present) return 1;
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) return -1;
    return std::stoll(std::string(text));
}
}  // namespace

bool COdsPackage::FindRepeatedRows(const std::string& xml, std::vector<RepeatedRow>& rows, std::string& bad,
                                   uint64_t& valueCells) {
    rows.clear();
    valueCells = 0;
    size_t pos = 0;
    XmlTag tag;
    int sheet = -1;
    int depth = 0;    // tables open (a cell may hold a table of its own, whose rows are not the sheet's)
    int64_t row = 0;  // the next row of the sheet
    // The open row of the sheet: how many of its repeats lie within the sheet (0 outside a row), whether its
    // cells are still counted (not after a column repeat that is no plain count) and its cells with a value.
    int64_t rowCount = 0;
    bool counting = false;
    uint64_t rowCells = 0;
    while (NextXmlTag(xml, pos, tag)) {
        const std::string_view local = tag.LocalName();
        if (local == "table") {
            if (tag.closing) {
                if (depth > 0) --depth;
            } else {
                if (depth == 0) ++sheet, row = 0;
                if (!tag.empty) ++depth;
            }
            continue;
        }
        if (depth != 1) continue;
        size_t b = 0, e = 0;
        if (local == "table-cell" && !tag.closing && rowCount > 0 && counting &&
            FindXmlAttribute(xml, tag, "office:value-type", b, e)) {
            // The filter hands over every column a cell repeats, beyond the sheet's last one too.
            const bool present = FindXmlAttribute(xml, tag, "table:number-columns-repeated", b, e);
            const int64_t columns = RepeatCount(std::string_view(xml).substr(b, e - b), present);
            if (columns < 0) counting = false;  // read its own way by the filter: not counted
            else rowCells = std::min(kCountCap, rowCells + static_cast<uint64_t>(columns));
            continue;
        }
        if (local != "table-row") continue;
        if (tag.closing) {
            valueCells = std::min(kCountCap, valueCells + CappedProduct(rowCells, static_cast<uint64_t>(rowCount)));
            rowCount = 0;
            continue;
        }
        int64_t count = 1;
        if (FindXmlAttribute(xml, tag, "table:number-rows-repeated", b, e)) {
            const std::string_view repeat = std::string_view(xml).substr(b, e - b);
            if (repeat.empty() || repeat.find_first_not_of("0123456789") != std::string_view::npos ||
                repeat.find_first_not_of('0') == std::string_view::npos) {
                bad = std::string(repeat);
                return false;
            }
            // A count of more digits than an int64 holds is beyond any sheet: the greatest is kept.
            count = repeat.size() > 18 ? INT64_MAX / 4 : std::stoll(std::string(repeat));
        }
        if (count > 1) rows.push_back({sheet, row, count});
        rowCount = tag.empty ? 0 : Within(row, count, CSheetBook::kMaxRows);
        counting = true;
        rowCells = 0;
        row += std::min<int64_t>(count, INT64_MAX / 4);
        if (row > INT64_MAX / 4) row = INT64_MAX / 4;
    }
    return true;
}

bool COdsPackage::Prepare(const std::string& path, AnsiString& error) {
    copy_.Remove();
    repeated_.clear();
    valueCells_ = 0;
    path_ = path;
    const CPackageFile package(path);
    void* const zip = package.Zip();
    std::string content;
    CPackageIndex index;
    if (!zip || !index.Build(zip) || !ReadPackagePart(zip, index, "content.xml", content)) {
        error = "ブックの部分 content.xml を読めません。";
        return false;
    }
    std::string bad;
    if (!FindRepeatedRows(content, repeated_, bad, valueCells_)) {
        repeated_.clear();
        error = CFormat("ブックの部分 content.xml の行の繰り返し数 \"%s\" が数ではありません。",
                        Utf8ToCp932(bad.substr(0, 40)).c_str());
        return false;
    }
    if (!RewriteCells(content)) return true;
    std::map<std::string, std::string> changed;
    changed["content.xml"].swap(content);
    if (!copy_.Write(zip, index, changed)) {
        error = "ブックの読み替えた写しを書けません。";
        return false;
    }
    return true;
}
