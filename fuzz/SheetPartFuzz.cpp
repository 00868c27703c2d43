// Fuzzes the parts of .xlsx and .ods workbooks: the first byte picks a part of a small valid workbook
// (the workbook, its relations, the shared strings, a sheet, or the OpenDocument content), the other bytes
// replace it, and the zip made of them is loaded. A workbook loads or is refused with a message, and every
// row of the used area of every sheet of a loaded one reads without fault.
#include <unistd.h>

#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "io/SheetBook.h"
#include "rtl/StringList.h"

namespace {
using Parts = std::vector<std::pair<std::string, std::string>>;

// Kept as a char array, so each part wraps it in std::string first; the + that follows then joins
// strings rather than adding pointers.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char kNs[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// Ends in a slash: a relationship type is made by adding its last word, such as "worksheet" or
// "sharedStrings".
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char kPkgRels[] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

// The order of the parts matters, since the fuzz target picks one by its index. The parts depend
// on each other: the sheet is found through the workbook's rId1, and cell F3 (t="s") holds index 0
// into the shared strings, which is "x". The cells start at C3, so the used cells do not begin at
// A1, and D4 carries a formula beside its stored value.
Parts Xlsx() {
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    return {
        {"[Content_Types].xml",
         std::string(kHead) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct + "sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + ct + "worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct + "sharedStrings+xml\"/></Types>"},
        {"_rels/.rels", std::string(kHead) + kPkgRels + "<Relationship Id=\"rId1\" Type=\"" + kRel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", std::string(kHead) + "<workbook " + kNs +
                                "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         std::string(kHead) + kPkgRels + "<Relationship Id=\"rId1\" Type=\"" + kRel +
             "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId3\" Type=\"" + kRel +
             "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", std::string(kHead) + "<sst " + kNs + " count=\"1\" uniqueCount=\"1\"><si><t>x</t></si></sst>"},
        {"xl/worksheets/sheet1.xml",
         std::string(kHead) + "<worksheet " + kNs + "><sheetData><row r=\"3\"><c r=\"C3\"><v>45383</v></c>"
         "<c r=\"F3\" t=\"s\"><v>0</v></c></row><row r=\"4\"><c r=\"D4\"><f>C3*2</f><v>2</v></c></row>"
         "</sheetData></worksheet>"},
    };
}

// The content must stay at index 1, where the fuzz target replaces it. Its rows use repeat counts:
// one element stands for two empty rows, and in the third row three repeated blank cells put "x"
// in the fifth column, after 1.5 in the first.
Parts Ods() {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"content.xml",
         std::string(kHead) +
             "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
             "<office:body><office:spreadsheet><table:table table:name=\"S\">"
             "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
             "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1.5\"><text:p>1.5</text:p>"
             "</table:table-cell><table:table-cell table:number-columns-repeated=\"3\"/>"
             "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"
             "</table:table></office:spreadsheet></office:body></office:document-content>"},
    };
}

// Writes the parts in list order, each deflated at level 1, the fastest.
bool WriteZip(const std::string& path, const Parts& parts) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    for (const auto& [name, bytes] : parts) {
        if (zipOpenNewFileInZip64(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0) != ZIP_OK)
            break;
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zf);
    }
    // The zip's central directory is written on closing, so the archive can be read only if this
    // succeeds.
    return zipClose(zf, nullptr) == ZIP_OK;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Parts xlsx = Xlsx(), ods = Ods();
    // With six xlsx parts the remainder runs from 0 to 6: 0 to 5 name the xlsx part to replace, 6
    // means the ods workbook. A first byte of 9 gives 2, the workbook part; 13 gives 6.
    const size_t pick = data[0] % (xlsx.size() + 1);
    const bool isOds = pick == xlsx.size();
    Parts parts = isOds ? ods : xlsx;
    // An input of one byte leaves the picked part empty. In the ods workbook the mimetype entry is
    // never replaced.
    parts[isOds ? 1 : pick].second.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The process id keeps fuzz processes running side by side from overwriting each other's
    // workbook.
    const std::string path =
        "/tmp/talvenor_sheetfuzz_" + std::to_string(getpid()) + (isOds ? ".ods" : ".xlsx");
    if (!WriteZip(path, parts)) std::abort();
    CSheetBook book;
    if (book.Load(path)) {
        for (int s = 0; s < book.SheetCount(); ++s) {
            const CSheetBook::Area area = book.UsedArea(s);
            // The limit of 64 rows bounds the time an input can take when a few bytes, such as a
            // large row number or repeat count, describe a huge area.
            for (int r = 0; r < area.Rows() && r < 64; ++r) {
                TStringList row;
                book.GetRow(s, r, row);
            }
        }
    } else if (book.GetError().IsEmpty()) {
        // A refusal must leave an error text; one without it counts as a failure.
        std::abort();
    }
    ::unlink(path.c_str());
    return 0;
}
