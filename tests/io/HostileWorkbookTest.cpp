// Damaged and hostile workbooks, each made by the test: a damaged part under any name a relationship gives
// it, entry names of any length, a package of ten thousand parts, nesting beyond the parser's bound, a
// relationship to a part the package lacks, a compound file whose allocation chain loops; all refused
// with a message naming what is wrong (or read, where nothing is), and no temporary copy left. Rows that
// an .ods repeats are stored as often as repeated, up to the sheet's last row.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "io/PackageIndex.h"
#include "io/SheetBook.h"
#include "io/XlsBookInfo.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"

namespace hostile_books {
using Parts = std::vector<std::pair<std::string, std::string>>;

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kNs[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char kPkgRels[] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

// A sheet part whose start tag lacks an attribute's "=" and holds bytes that are not UTF-8: the filter's
// own parser stops the process on it.
const char kDamagedSheet[] =
    "<?xml version=\"1.0& encoding=\"UTF-8\"?>\n<workshee\x80" "t xmlnsorg/officeDocument/2006d\xE9mension "
    "ice:value-type=\"float\" office:vns:r=\"http://schemas.eadsheetml/7323/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006d\xE9mension ice:value-type=\"float\" "
    "office:valu\xFC\x10;\x97\x93" "a></worosheet>";

// A one-sheet .xlsx: its sheet and shared strings under the names given (relative to xl/), the sheet's
// bytes as given (a cell 20001 and a shared string "x" when empty); extra relationships of the workbook.
Parts Xlsx(const std::string& sheetName = "worksheets/sheet1.xml", std::string sheet = std::string(),
           const std::string& stringsName = "sharedStrings.xml", std::string strings = std::string(),
           const std::string& moreRelationships = std::string()) {
    if (sheet.empty())
        sheet = std::string(kHead) + "<worksheet " + kNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>20001</v></c>"
                "<c r=\"B1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
    if (strings.empty()) strings = std::string(kHead) + "<sst " + kNs + " count=\"1\" uniqueCount=\"1\"><si><t>x</t></si></sst>";
    return {
        {"[Content_Types].xml",
         std::string(kHead) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", std::string(kHead) + kPkgRels + "<Relationship Id=\"rId1\" Type=\"" + kRel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", std::string(kHead) + "<workbook " + kNs +
                                "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         std::string(kHead) + kPkgRels + "<Relationship Id=\"rId1\" Type=\"" + kRel + "worksheet\" Target=\"" + sheetName +
             "\"/><Relationship Id=\"rId3\" Type=\"" + kRel + "sharedStrings\" Target=\"" + stringsName + "\"/>" +
             moreRelationships + "</Relationships>"},
        {"xl/" + stringsName, strings},
        {"xl/" + sheetName, sheet},
    };
}

// An .ods of one table holding the rows (table:table-row elements).
Parts Ods(const std::string& rows) {
    return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
            {"content.xml",
             std::string(kHead) +
                 "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
                 "<office:body><office:spreadsheet><table:table table:name=\"S\">" +
                 rows + "</table:table></office:spreadsheet></office:body></office:document-content>"}};
}

std::string FloatCell(const std::string& value) {
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + value +
           "</text:p></table:table-cell>";
}

class HostileBooks : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/talvenor_hostile_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The private copies of packages are made in a folder of the test's own, to be seen gone.
        const char* tmp = std::getenv("TMPDIR");
        if (tmp) oldTmp_ = tmp, hadTmp_ = true;
        std::filesystem::create_directory(dir_ + "/tmp");
        ::setenv("TMPDIR", (dir_ + "/tmp").c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_) ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else ::unsetenv("TMPDIR");
        std::filesystem::remove_all(dir_);
    }

    // An entry written stored as it is, with the size and checksum its directory states.
    struct RawPart {
        std::string name, bytes;
        size_t size;
        uLong crc;
    };
    std::string WriteZip(const std::string& name, const Parts& parts, const std::vector<RawPart>& raw = {}) {
        const std::string path = dir_ + "/" + name;
        zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(zf, nullptr);
        for (const auto& [part, bytes] : parts) {
            EXPECT_EQ(zipOpenNewFileInZip64(zf, part.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                            Z_DEFAULT_COMPRESSION, 0),
                      ZIP_OK);
            zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
            zipCloseFileInZip(zf);
        }
        for (const RawPart& r : raw) {
            EXPECT_EQ(zipOpenNewFileInZip2_64(zf, r.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1, 0),
                      ZIP_OK);
            zipWriteInFileInZip(zf, r.bytes.data(), static_cast<unsigned>(r.bytes.size()));
            zipCloseFileInZipRaw64(zf, r.size, r.crc);
        }
        zipClose(zf, nullptr);
        return path;
    }
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Whether a private copy of a package is left in the test's temporary folder.
    bool CopyLeft() const { return !std::filesystem::is_empty(dir_ + "/tmp"); }

    // The rows of the book's first sheet, each as its texts joined by '|'.
    static std::vector<std::string> Rows(const CSheetBook& book, int limit = 16) {
        std::vector<std::string> rows;
        const CSheetBook::Area area = book.UsedArea(0);
        for (int r = 0; r < area.Rows() && r < limit; ++r) {
            TStringList row;
            book.GetRow(0, r, row);
            std::string text;
            for (int c = 0; c < row.Count(); ++c) text += (c ? "|" : "") + row[c].str();
            rows.push_back(text);
        }
        return rows;
    }

    std::string dir_, oldTmp_;
    bool hadTmp_ = false;
};

TEST_F(HostileBooks, ADamagedPartIsRefusedWhateverNameItIsReadBy) {
    // Relationships that name their targets from the root make the reader work on a private copy.
    struct Case {
        const char* file;
        Parts parts;
        const char* part;  // the part the message names
    };
    const std::string bad = kDamagedSheet;
    Parts absolute = Xlsx("worksheets/sheet1.bin", bad);
    absolute[3].second.replace(absolute[3].second.find("Target=\"worksheets/"), 19, "Target=\"/xl/worksheets/");
    const Case cases[] = {
        {"bin.xlsx", Xlsx("worksheets/sheet1.bin", bad), "xl/worksheets/sheet1.bin"},
        {"upper.xlsx", Xlsx("worksheets/sheet1.XML", bad), "xl/worksheets/sheet1.XML"},
        {"dat.xlsx", Xlsx("worksheets/sheet1.dat", bad), "xl/worksheets/sheet1.dat"},
        {"blank.xlsx", Xlsx("worksheets/sheet1.xml ", bad), "xl/worksheets/sheet1.xml "},
        {"strings.xlsx", Xlsx("worksheets/sheet1.xml", std::string(), "strings.bin", bad), "xl/strings.bin"},
        {"absolute.xlsx", absolute, "xl/worksheets/sheet1.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CSheetBook book;
        EXPECT_FALSE(book.Load(WriteZip(c.file, c.parts)));
        const std::string message = Cp932ToUtf8(book.GetError());
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        EXPECT_NE(message.find(std::string(c.part) + u8" が整形式の XML ではありません (line "), std::string::npos) << message;
        EXPECT_FALSE(CopyLeft());
    }
    // The same parts whole are read by those names.
    CSheetBook book;
    ASSERT_TRUE(book.Load(WriteZip("whole.xlsx", Xlsx("worksheets/sheet1.bin", std::string(), "strings.bin"))))
        << Cp932ToUtf8(book.GetError());
    EXPECT_EQ(Rows(book), (std::vector<std::string>{"20001|x"}));
}

// Parts a relationship leads to that hold no markup the filter reads: a picture, and a legacy drawing whose
// markup is loose as the spreadsheet programs write it.
TEST_F(HostileBooks, PartsWithoutMarkupAreNotJudgedAsXml) {
    Parts parts = Xlsx();
    parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                       std::string(kHead) + kPkgRels + "<Relationship Id=\"rId1\" Type=\"" + kRel +
                           "image\" Target=\"../media/image1.png\"/><Relationship Id=\"rId2\" Type=\"" + kRel +
                           "vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/></Relationships>");
    parts.emplace_back("xl/media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    parts.emplace_back("xl/drawings/vmlDrawing1.vml", "<xml><o:shapelayout><br></xml>");
    CSheetBook book;
    ASSERT_TRUE(book.Load(WriteZip("pictures.xlsx", parts))) << Cp932ToUtf8(book.GetError());
    EXPECT_EQ(Rows(book), (std::vector<std::string>{"20001|x"}));
}

TEST_F(HostileBooks, EntryNamesOfAnyLengthAreReadWhole) {
    // Names that fill a 512-byte buffer and beyond, up to the longest a zip entry can have.
    for (const size_t length : {509u, 510u, 600u, 65535u - 7u}) {
        SCOPED_TRACE(length);
        Parts parts = Xlsx();
        parts.emplace_back("xl/" + std::string(length, 'a') + ".xml", std::string(kHead) + "<x/>");
        CSheetBook book;
        ASSERT_TRUE(book.Load(WriteZip("long.xlsx", parts))) << Cp932ToUtf8(book.GetError());
        EXPECT_EQ(Rows(book), (std::vector<std::string>{"20001|x"}));
    }
    // A long name of a part that is not well-formed is named whole.
    Parts parts = Xlsx();
    const std::string name = "xl/" + std::string(600, 'b') + ".xml";
    parts.emplace_back(name, "<x>");
    CSheetBook book;
    EXPECT_FALSE(book.Load(WriteZip("long-bad.xlsx", parts)));
    EXPECT_NE(Cp932ToUtf8(book.GetError()).find(name + u8" が整形式"), std::string::npos);
}

TEST_F(HostileBooks, APackageOfTenThousandPartsIsRead) {
    Parts parts = Xlsx();
    for (int i = 0; i < 10000; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "x/_rels/%06d.xml.rels", i);
        parts.emplace_back(name, std::string(kHead) + kPkgRels + "</Relationships>");
    }
    // An absolute target makes the reader copy every part.
    parts[1].second.replace(parts[1].second.find("Target=\"xl/"), 11, "Target=\"/xl/");
    CSheetBook book;
    const std::string path = WriteZip("many.xlsx", parts);
    ASSERT_TRUE(book.Load(path)) << Cp932ToUtf8(book.GetError());
    EXPECT_EQ(Rows(book), (std::vector<std::string>{"20001|x"}));
    EXPECT_FALSE(CopyLeft());
    // The cost the index and the block reads keep down: indexing the directory and reading every part
    // takes reads of the file in blocks, far fewer than one for each entry (a read or seek per directory
    // entry and per part header would be tens of thousands).
    const CPackageFile package(path);
    ASSERT_NE(package.Zip(), nullptr);
    CPackageIndex index;
    ASSERT_TRUE(index.Build(package.Zip()));
    ASSERT_EQ(index.Names().size(), parts.size());
    std::string text;
    for (const std::string& name : index.Names()) ASSERT_TRUE(ReadPackagePart(package.Zip(), index, name, text)) << name;
    EXPECT_LT(package.Reads(), parts.size() / 4) << package.Reads();
}

TEST_F(HostileBooks, NestingBeyondTheParsersBoundIsRefusedWithItsReason) {
    std::string open, close;
    for (int i = 0; i < 100000; ++i) open += "<x>", close += "</x>";
    const std::string sheet = std::string(kHead) + "<worksheet " + kNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                              "</row></sheetData>" + open + close + "</worksheet>";
    const std::string ods = "<table:table-row>" + FloatCell("1") + "</table:table-row>" + open + close;
    const std::pair<std::string, Parts> cases[] = {{"deep.xlsx", Xlsx("worksheets/sheet1.xml", sheet)},
                                                   {"deep.ods", Ods(ods)}};
    for (const auto& [file, parts] : cases) {
        SCOPED_TRACE(file);
        CSheetBook book;
        EXPECT_FALSE(book.Load(WriteZip(file, parts)));
        const std::string message = Cp932ToUtf8(book.GetError());
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find("depth"), std::string::npos) << message;
    }
}

// A sheet the workbook lists and shared strings its relationships name, which the package lacks.
TEST_F(HostileBooks, ARelationshipToAPartThePackageLacksIsRefused) {
    const std::string sheet9 = std::string("<Relationship Id=\"rId9\" Type=\"") + kRel +
                               "worksheet\" Target=\"worksheets/sheet9.xml\"/>";
    Parts listed = Xlsx("worksheets/sheet1.xml", std::string(), "sharedStrings.xml", std::string(), sheet9);
    listed[2].second.replace(listed[2].second.find("</sheets>"), 0, "<sheet name=\"T\" sheetId=\"9\" r:id=\"rId9\"/>");
    Parts noStrings = Xlsx();
    noStrings.erase(noStrings.begin() + 4);
    const std::pair<std::string, Parts> cases[] = {{"sheet9.xlsx", listed}, {"strings.xlsx", noStrings}};
    const char* const missing[] = {"xl/worksheets/sheet9.xml", "xl/sharedStrings.xml"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].first);
        CSheetBook book;
        EXPECT_FALSE(book.Load(WriteZip(cases[i].first, cases[i].second)));
        EXPECT_EQ(Cp932ToUtf8(book.GetError()),
                  std::string(u8"ブックの部分 ") + missing[i] + u8" がありません (xl/_rels/workbook.xml.rels が指しています)。");
    }
    // A relationship to a sheet the workbook does not list is not used, and the book is read.
    CSheetBook book;
    ASSERT_TRUE(book.Load(WriteZip("unused.xlsx", Xlsx("worksheets/sheet1.xml", std::string(), "sharedStrings.xml",
                                                          std::string(), sheet9))))
        << Cp932ToUtf8(book.GetError());
    EXPECT_EQ(Rows(book), (std::vector<std::string>{"20001|x"}));
}

// A compound file of 12 sectors whose header names an extra allocation sector, and that sector names
// itself as the next one (the count of such sectors given as 0xFFFFFFFF).
TEST_F(HostileBooks, ACompoundFileWhoseAllocationChainLoopsIsRefused) {
    std::string file(512 * 12, '\0');
    const auto put32 = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
    };
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file[0x1A] = 3, file[0x1C] = '\xFE', file[0x1D] = '\xFF';
    file[0x1E] = 9, file[0x20] = 6;
    put32(0x2C, 1);
    put32(0x30, 1);
    put32(0x38, 4096);
    put32(0x3C, 0xFFFFFFFE);
    put32(0x44, 2);           // the first extra allocation sector: sector 2
    put32(0x48, 0xFFFFFFFF);  // and as many as there may be
    for (int i = 0; i < 109; ++i) put32(0x4C + 4 * i, 0xFFFFFFFF);
    put32(0x4C, 0);
    put32(512 * 3 + 512 - 4, 2);  // sector 2 names itself as the next
    CSheetBook book;
    EXPECT_FALSE(book.Load(WriteFile("loop.xls", file)));
    EXPECT_NE(Cp932ToUtf8(book.GetError()).find("(.xls)"), std::string::npos) << Cp932ToUtf8(book.GetError());
}

TEST_F(HostileBooks, RowsAnOdsRepeatsAreStoredAsOftenAsRepeated) {
    const std::string row = "<table:table-row table:number-rows-repeated=\"3\">" + FloatCell("7") +
                            "<table:table-cell office:value-type=\"string\"><text:p>y</text:p></table:table-cell>"
                            "</table:table-row>";
    {
        CSheetBook book;
        ASSERT_TRUE(book.Load(WriteZip("three.ods", Ods("<table:table-row>" + FloatCell("1") + "</table:table-row>" + row +
                                                          "<table:table-row>" + FloatCell("2") + "</table:table-row>"))))
            << Cp932ToUtf8(book.GetError());
        EXPECT_EQ(Rows(book), (std::vector<std::string>{"1|", "7|y", "7|y", "7|y", "2|"}));
    }
    // A row repeated down to the sheet's last row; one more is beyond it.
    const auto repeated = [](const char* count) {
        return Ods(std::string("<table:table-row table:number-rows-repeated=\"") + count + "\">" + FloatCell("7") +
                   "</table:table-row>");
    };
    {
        CSheetBook book;
        ASSERT_TRUE(book.Load(WriteZip("all.ods", repeated("1048576")))) << Cp932ToUtf8(book.GetError());
        const CSheetBook::Area area = book.UsedArea(0);
        EXPECT_EQ(area.Rows(), 1048576);
        TStringList last;
        ASSERT_TRUE(book.GetRow(0, area.Rows() - 1, last));
        EXPECT_EQ(last[0].str(), "7");
    }
    CSheetBook book;
    EXPECT_FALSE(book.Load(WriteZip("over.ods", repeated("1048577"))));
    EXPECT_EQ(Cp932ToUtf8(book.GetError()), u8"シート 1 の行数が上限 (1048576 行) を超えます。");
}

}  // namespace hostile_books

namespace hostile_books {

// A compound file of eleven 512-byte sectors after its header: the allocation table in sector 0, the
// directory in sector 1, a workbook stream of one worksheet "S" in sectors 2 to 9, and sector 10 free.
std::string CompoundWorkbook() {
    std::string file(512 * 12, '\0');
    const auto put16 = [&file](size_t at, uint16_t v) { file[at] = static_cast<char>(v), file[at + 1] = static_cast<char>(v >> 8); };
    const auto put32 = [&](size_t at, uint32_t v) { put16(at, static_cast<uint16_t>(v)), put16(at + 2, static_cast<uint16_t>(v >> 16)); };
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(0x18, 0x3E), put16(0x1A, 3), put16(0x1C, 0xFFFE), put16(0x1E, 9), put16(0x20, 6);
    put32(0x2C, 1), put32(0x30, 1), put32(0x38, 4096), put32(0x3C, 0xFFFFFFFE), put32(0x44, 0xFFFFFFFE);
    for (int i = 0; i < 109; ++i) put32(0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    const size_t fat = 512, dir = 1024, stream = 1536;
    for (int i = 0; i < 128; ++i) put32(fat + 4 * i, 0xFFFFFFFF);
    put32(fat, 0xFFFFFFFD), put32(fat + 4, 0xFFFFFFFE);
    for (int s = 2; s < 9; ++s) put32(fat + 4 * s, s + 1);
    put32(fat + 4 * 9, 0xFFFFFFFE);
    const auto entry = [&](size_t at, const char* name, int type, uint32_t start, uint32_t size) {
        size_t n = 0;
        for (; name[n]; ++n) put16(at + 2 * n, static_cast<unsigned char>(name[n]));
        put16(at + 0x40, static_cast<uint16_t>(2 * (n + 1)));
        file[at + 0x42] = static_cast<char>(type);
        put32(at + 0x44, 0xFFFFFFFF), put32(at + 0x48, 0xFFFFFFFF), put32(at + 0x4C, 0xFFFFFFFF);
        put32(at + 0x74, start), put32(at + 0x78, size);
    };
    entry(dir, "Root Entry", 5, 0xFFFFFFFE, 0);
    entry(dir + 128, "Workbook", 2, 2, 4096);
    size_t at = stream;
    const auto record = [&](uint16_t type, const std::string& data) {
        put16(at, type), put16(at + 2, static_cast<uint16_t>(data.size()));
        file.replace(at + 4, data.size(), data);
        at += 4 + data.size();
    };
    const std::string globals("\x00\x06\x05\x00", 4), worksheet("\x00\x06\x10\x00", 4);
    record(0x0809, globals + std::string(12, '\0'));
    const size_t sheetAt = at - stream + 4 + 9 + 4;  // past the sheet's entry and the end of the globals
    record(0x0085, std::string{static_cast<char>(sheetAt), 0, 0, 0, 0, 0, 1, 0, 'S'});
    record(0x000A, std::string());
    record(0x0809, worksheet + std::string(12, '\0'));
    record(0x000A, std::string());
    return file;
}

// The same sector named twice as a sector of the allocation table, in the header's list or in every slot of
// an extra list of them, makes the table (and a chain through it) outgrow the file: refused.
TEST_F(HostileBooks, ACompoundFileNamingATableSectorTwiceIsRefused) {
    const std::string whole = CompoundWorkbook();
    CXlsBookInfo info;
    ASSERT_TRUE(info.Read(WriteFile("whole.xls", whole)));
    ASSERT_EQ(info.Sheets().size(), 1u);
    EXPECT_EQ(info.Sheets()[0].name, "S");

    const auto put32 = [](std::string& f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
    };
    std::string twice = whole;
    put32(twice, 0x2C, 2), put32(twice, 0x50, 0);
    std::string extra = whole;  // sector 10 an extra list whose every slot names sector 0
    put32(extra, 0x2C, 109 + 127), put32(extra, 0x44, 10), put32(extra, 0x48, 1);
    for (int i = 0; i < 109; ++i) put32(extra, 0x4C + 4 * i, 0);
    for (int i = 0; i < 127; ++i) put32(extra, 512 * 11 + 4 * i, 0);
    put32(extra, 512 * 12 - 4, 0xFFFFFFFE);
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"twice.xls", twice}, {"extra.xls", extra}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CXlsBookInfo().Read(WriteFile(name, bytes)));
        CSheetBook book;
        EXPECT_FALSE(book.Load(WriteFile(name, bytes)));
        EXPECT_NE(Cp932ToUtf8(book.GetError()).find("(.xls)"), std::string::npos) << Cp932ToUtf8(book.GetError());
    }
}

}  // namespace hostile_books

namespace hostile_books {

// A sheet whose stored checksum is another sheet's: stated at its own size, or at a size larger than it
// holds (where the unpacking library leaves the checksum uncompared). Written stored, not deflated, so
// that the entry carries the sizes and checksum given.
TEST_F(HostileBooks, APartWhoseChecksumOrSizeLiesIsRefused) {
    const auto sheet = [](const char* value) {
        return std::string(kHead) + "<worksheet " + kNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>" + value +
               "</v></c></row></sheetData></worksheet>";
    };
    const std::string held = sheet("50009"), claimed = sheet("50001");
    const uLong claimedCrc = crc32(0, reinterpret_cast<const Bytef*>(claimed.data()), static_cast<uInt>(claimed.size()));
    const uLong heldCrc = crc32(0, reinterpret_cast<const Bytef*>(held.data()), static_cast<uInt>(held.size()));
    const struct {
        const char* file;
        size_t size;
        uLong crc;
    } cases[] = {{"crc.xlsx", held.size(), claimedCrc}, {"larger.xlsx", held.size() + 40, claimedCrc},
                 {"larger-own-crc.xlsx", held.size() + 40, heldCrc}, {"smaller.xlsx", held.size() - 10, heldCrc}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Parts parts = Xlsx();
        parts.pop_back();
        const std::string path = WriteZip(c.file, parts, {{"xl/worksheets/sheet1.xml", held, c.size, c.crc}});
        CSheetBook book;
        EXPECT_FALSE(book.Load(path));
        EXPECT_NE(Cp932ToUtf8(book.GetError()).find(u8"ブックの部分 xl/worksheets/sheet1.xml が壊れています"),
                  std::string::npos)
            << Cp932ToUtf8(book.GetError());
        EXPECT_FALSE(CopyLeft());
    }
    // The same entry with its true size and checksum is read.
    Parts parts = Xlsx();
    parts.pop_back();
    CSheetBook book;
    ASSERT_TRUE(book.Load(WriteZip("true.xlsx", parts, {{"xl/worksheets/sheet1.xml", held, held.size(), heldCrc}})))
        << Cp932ToUtf8(book.GetError());
    EXPECT_EQ(Rows(book), (std::vector<std::string>{"50009"}));
}

// Repeat counts of an .ods row are ASCII digits of a count from 1 up; the filter would read any other text
// its own way (a row stored once and then empty ones, or rows lost), so such a book is refused naming it.
TEST_F(HostileBooks, AnOdsRepeatCountThatIsNoCountIsRefused) {
    for (const char* count : {"+5", "5 ", "5e0", " 5", "\t5", "0", "-3", "", "0x5", u8"５"}) {
        SCOPED_TRACE(count);
        CSheetBook book;
        EXPECT_FALSE(book.Load(WriteZip("count.ods", Ods("<table:table-row>" + FloatCell("1") +
                                                         "</table:table-row><table:table-row table:number-rows-repeated=\"" +
                                                         count + "\">" + FloatCell("7") + "</table:table-row>"
                                                         "<table:table-row>" + FloatCell("2") + "</table:table-row>"))));
        EXPECT_EQ(Cp932ToUtf8(book.GetError()),
                  std::string(u8"ブックの部分 content.xml の行の繰り返し数 \"") + count + u8"\" が数ではありません。");
    }
    // Digits beyond any sheet are a count, and beyond the last row.
    CSheetBook book;
    EXPECT_FALSE(book.Load(WriteZip("huge.ods", Ods("<table:table-row table:number-rows-repeated=\"1234567890123456789\">" +
                                                    FloatCell("7") + "</table:table-row>"))));
    EXPECT_EQ(Cp932ToUtf8(book.GetError()), u8"シート 1 の行数が上限 (1048576 行) を超えます。");
    CSheetBook five;
    ASSERT_TRUE(five.Load(WriteZip("five.ods", Ods("<table:table-row table:number-rows-repeated=\"05\">" + FloatCell("7") +
                                                   "</table:table-row><table:table-row>" + FloatCell("2") +
                                                   "</table:table-row>"))))
        << Cp932ToUtf8(five.GetError());
    EXPECT_EQ(Rows(five), (std::vector<std::string>{"7", "7", "7", "7", "7", "2"}));
}

// What the workbook's sheet list and relationships must hold: each sheet a worksheet part of its own (16
// sheets on one part, a sheet on the workbook part, on a relationships part or on the shared strings are
// damage), and at least one sheet; a cell naming a shared string the book lacks is damage too.
TEST_F(HostileBooks, SheetsThatAreNoWorksheetsOfTheirOwnAndMissingStringsAreRefused) {
    const auto onPart = [](const std::string& target, int sheets) {
        Parts parts = Xlsx();
        std::string list, rels;
        for (int i = 1; i <= sheets; ++i) {
            list += "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rIdS" +
                    std::to_string(i) + "\"/>";
            rels += std::string("<Relationship Id=\"rIdS") + std::to_string(i) + "\" Type=\"" + kRel +
                    "worksheet\" Target=\"" + target + "\"/>";
        }
        parts[2].second = std::string(kHead) + "<workbook " + kNs + "><sheets>" + list + "</sheets></workbook>";
        parts[3].second = std::string(kHead) + kPkgRels + rels + "<Relationship Id=\"rId3\" Type=\"" + kRel +
                          "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
        return parts;
    };
    const std::string rels = u8" (xl/_rels/workbook.xml.rels が指しています)。";
    const struct {
        const char* file;
        Parts parts;
        std::string error;
    } cases[] = {
        {"sixteen.xlsx", onPart("worksheets/sheet1.xml", 16),
         u8"ブックの部分 xl/worksheets/sheet1.xml を二つ以上のシートが指しています" + rels},
        {"two.xlsx", onPart("worksheets/sheet1.xml", 2),
         u8"ブックの部分 xl/worksheets/sheet1.xml を二つ以上のシートが指しています" + rels},
        {"workbook.xlsx", onPart("workbook.xml", 1), u8"ブックの部分 xl/workbook.xml はシートの部分ではありません" + rels},
        {"rels.xlsx", onPart("_rels/workbook.xml.rels", 1),
         u8"ブックの部分 xl/_rels/workbook.xml.rels はシートの部分ではありません" + rels},
        {"strings.xlsx", onPart("sharedStrings.xml", 1),
         u8"ブックの部分 xl/sharedStrings.xml はシートの部分ではありません" + rels},
        {"none.xlsx", onPart("worksheets/sheet1.xml", 0),
         u8"ブックにシートがありません (xl/workbook.xml にシートの一覧がありません)。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CSheetBook book;
        EXPECT_FALSE(book.Load(WriteZip(c.file, c.parts)));
        EXPECT_EQ(Cp932ToUtf8(book.GetError()), c.error);
    }
    const std::string sheet = std::string(kHead) + "<worksheet " + kNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                              "<c r=\"B1\" t=\"s\"><v>7</v></c></row></sheetData></worksheet>";
    CSheetBook book;
    EXPECT_FALSE(book.Load(WriteZip("index.xlsx", Xlsx("worksheets/sheet1.xml", sheet))));
    const std::string message = Cp932ToUtf8(book.GetError());
    EXPECT_NE(message.find("index.xlsx"), std::string::npos) << message;
    EXPECT_NE(message.find(u8"1 行 2 列目のセルが指す共有文字列 7 番がありません"), std::string::npos) << message;
}

}  // namespace hostile_books

namespace hostile_books {

// A sheet of 16,777,217 values, one more than the book may hold (about 280 MB unpacked, a few hundred KB
// packed), followed by 256 KB of blank space and stored with a checksum that is not its own. The check
// counts the values as it unpacks and stops at the one beyond the bound: the book is refused as too big,
// the rest of the part never unpacked (had it been read whole, its checksum would be the reason), and the
// filter never sees it.
TEST_F(HostileBooks, ABookOfMoreCellsThanTheBoundIsRefusedBeforeItIsRead) {
    constexpr int kCellsPerRow = 32;
    const size_t rows = CSheetBook::kMaxCells / kCellsPerRow;
    std::string row = "<row>";
    for (int c = 0; c < kCellsPerRow; ++c) row += "<c><v>1</v></c>";
    row += "</row>";
    const std::string head = std::string(kHead) + "<worksheet " + kNs + "><sheetData><row><c><v>1</v></c></row>";
    const std::string tail = "</sheetData>" + std::string(256 << 10, ' ') + "</worksheet>";

    // Deflated here, piece by piece, so that the entry can state the size it holds and a wrong checksum.
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string packed;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t size = 0;
    const auto feed = [&](const std::string& piece, int flush) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
        size += piece.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        char out[1 << 16];
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            packed.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (size_t r = 0; r < rows; ++r) feed(row, Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    ASSERT_EQ(1 + rows * kCellsPerRow, CSheetBook::kMaxCells + 1);  // one in the head

    Parts parts = Xlsx();
    parts.pop_back();
    const std::string path = dir_ + "/big.xlsx";
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [part, bytes] : parts) {
        ASSERT_EQ(zipOpenNewFileInZip64(zf, part.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zf);
    }
    ASSERT_EQ(zipOpenNewFileInZip2_64(zf, "xl/worksheets/sheet1.xml", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_BEST_SPEED, 1, 0),
              ZIP_OK);
    zipWriteInFileInZip(zf, packed.data(), static_cast<unsigned>(packed.size()));
    zipCloseFileInZipRaw64(zf, size, crc ^ 1);
    zipClose(zf, nullptr);

    CSheetBook book;
    EXPECT_FALSE(book.Load(path));
    EXPECT_EQ(Cp932ToUtf8(book.GetError()), u8"ブックが大きすぎます (セル 16777216 個、文字 512 MB まで)。");
    EXPECT_EQ(book.SheetCount(), 0);
    EXPECT_FALSE(CopyLeft());
}

}  // namespace hostile_books
