// The built-in workbook readers through CCsvFile: one sheet saved as .xlsx and as .ods gives the same
// records over its used area, and so does the same sheet in the older binary form (.xls); sheets chosen by
// index and name; damaged (parts that are not well-formed XML among them), encrypted, oversized and foreign
// files refused with a message. Workbooks as the common libraries write them (absolute part names, inline
// strings, the active sheet told only by the workbook, characters outside CP932) give their rows by the same
// cell rules in every form. The workbooks are written by the tests themselves with minizip, or by Python's
// openpyxl (.xlsx) and xlwt (.xls).
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "CsvTestUtil.h"
#include "io/CsvFile.h"
#include "io/QvOOCalc.h"
#include "io/SheetReader.h"
#include "io/SheetReaders.h"
#include "rtl/ChildProcess.h"
#include "rtl/CodePage.h"
#include "script/functions/FuncDateTime.h"

namespace {
using Parts = std::vector<std::pair<std::string, std::string>>;

// A zip archive of the parts (name, bytes), the first stored, the others deflated.
void WriteZip(const std::string& path, const Parts& parts) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    bool first = true;
    for (const auto& [name, bytes] : parts) {
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                        first ? 0 : Z_DEFLATED, first ? 0 : Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        zipCloseFileInZip(zf);
        first = false;
    }
    zipClose(zf, nullptr);
}

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Sheet 1 "売上": C3 2024/04/01 (a date number), D3 1234.5, E3 empty, F3 東京都 (a shared string),
// D4 a formula with its saved result 2469; sheet 2 "二": B2 "x" and C5 7.
Parts XlsxParts() {
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string rns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    return {
        {"[Content_Types].xml",
         std::string(kXmlHead) +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/sharedStrings.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
             "</Types>"},
        {"_rels/.rels", std::string(kXmlHead) +
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                            "</Relationships>"},
        {"xl/workbook.xml", std::string(kXmlHead) + "<workbook " + ns + " " + rns + "><sheets>" +
                                u8"<sheet name=\"売上\" sheetId=\"1\" r:id=\"rId1\"/>"
                                u8"<sheet name=\"二\" sheetId=\"2\" r:id=\"rId2\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         std::string(kXmlHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                 "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                 "<Relationship Id=\"rId2\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
                                 "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                                 "</Relationships>"},
        {"xl/sharedStrings.xml", std::string(kXmlHead) + "<sst " + ns + " count=\"2\" uniqueCount=\"2\">" +
                                     u8"<si><t>東京都</t></si><si><t>x</t></si></sst>"},
        {"xl/worksheets/sheet1.xml",
         std::string(kXmlHead) + "<worksheet " + ns + " " + rns + "><sheetData>"
                                 "<row r=\"3\"><c r=\"C3\"><v>45383</v></c><c r=\"D3\"><v>1234.5</v></c>"
                                 "<c r=\"F3\" t=\"s\"><v>0</v></c></row>"
                                 "<row r=\"4\"><c r=\"D4\"><f>D3*2</f><v>2469</v></c></row>"
                                 "</sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         std::string(kXmlHead) + "<worksheet " + ns + "><sheetData>"
                                 "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c></row>"
                                 "<row r=\"5\"><c r=\"C5\"><v>7</v></c></row>"
                                 "</sheetData></worksheet>"},
    };
}

// The first sheet of XlsxParts as an OpenDocument spreadsheet, with repeated empty rows and columns
// around it and after it.
Parts OdsParts() {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"META-INF/manifest.xml",
         std::string(kXmlHead) +
             "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
             "<manifest:file-entry manifest:full-path=\"/\" "
             "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
             "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
             "</manifest:manifest>"},
        {"content.xml",
         std::string(kXmlHead) +
             "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
             "<office:body><office:spreadsheet>" +
             u8"<table:table table:name=\"売上\">"
             "<table:table-column table:number-columns-repeated=\"1024\"/>"
             "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
             "table:number-columns-repeated=\"1024\"/></table:table-row>"
             "<table:table-row><table:table-cell table:number-columns-repeated=\"2\"/>"
             "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-04-01\"><text:p>2024/04/01</text:p>"
             "</table:table-cell>"
             "<table:table-cell office:value-type=\"float\" office:value=\"1234.5\"><text:p>1234.5</text:p>"
             "</table:table-cell>"
             "<table:table-cell/>"
             u8"<table:table-cell office:value-type=\"string\"><text:p>東京都</text:p></table:table-cell>"
             "<table:table-cell table:number-columns-repeated=\"1018\"/></table:table-row>"
             "<table:table-row><table:table-cell table:number-columns-repeated=\"3\"/>"
             "<table:table-cell table:formula=\"of:=[.D3]*2\" office:value-type=\"float\" office:value=\"2469\">"
             "<text:p>2469</text:p></table:table-cell></table:table-row>"
             "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
             "table:number-columns-repeated=\"1024\"/></table:table-row>"
             "</table:table>"
             u8"<table:table table:name=\"二\"><table:table-row><table:table-cell office:value-type=\"string\">"
             "<text:p>z</text:p></table:table-cell></table:table-row></table:table>"
             "</office:spreadsheet></office:body></office:document-content>"},
    };
}

class SheetReaders : public CsvDirTest {
protected:
    void SetUp() override {
        CsvDirTest::SetUp();
        InstallSheetReaders();
    }
    void TearDown() override {
        CSheetReader::SetFactory(CSheetReader::ProductExcel, nullptr);
        CSheetReader::SetFactory(CSheetReader::ProductCalc, nullptr);
        CsvDirTest::TearDown();
    }
    AnsiString Book(const std::string& name, const Parts& parts) {
        AnsiString path = AnsiString(dir_ + "/" + name);
        WriteZip(Cp932ToUtf8(path), parts);
        return path;
    }
};

const Records kFirstSheet = {{"45383", "1234.5", "", "東京都"}, {"", "2469", "", ""}};
}  // namespace

TEST_F(SheetReaders, XlsxAndOdsGiveTheSameRecordsOverTheUsedArea) {
    for (const auto& [name, parts] : {std::make_pair("book.xlsx", XlsxParts()), std::make_pair("book.ods", OdsParts())}) {
        CCsvFile csv;
        ASSERT_TRUE(csv.Open(Book(name, parts), "rb")) << name << ": " << Cp932ToUtf8(csv.GetOpenErrorText());
        EXPECT_EQ(ReadAll(csv), kFirstSheet) << name;
    }
    // Option flag 4 turns the serial number into the date and time.
    TStringList args;
    args.Add("45383");
    EXPECT_EQ(TQvFuncDateTime::FuncExcelDateTime(&args).str(), "2024/04/01 00:00:00");
}

// The first sheet of XlsxParts (the formula as its value) and the second, as an .xls written by xlwt.
TEST_F(SheetReaders, AnXlsGivesTheRecordsOfTheNewerForms) {
    const AnsiString path = AnsiString(dir_ + "/book.xls");
    const std::string script =
        "import sys, datetime, xlwt\n"
        "b = xlwt.Workbook(encoding='utf-8')\n"
        "s = b.add_sheet('\\u58f2\\u4e0a')\n"
        "s.write(2, 2, datetime.date(2024, 4, 1), xlwt.easyxf(num_format_str='yyyy/mm/dd'))\n"
        "s.write(2, 3, 1234.5)\n"
        "s.write(2, 5, '\\u6771\\u4eac\\u90fd')\n"
        "s.write(3, 3, 2469)\n"
        "t = b.add_sheet('\\u4e8c')\n"
        "t.write(1, 1, 'x')\n"
        "t.write(4, 2, 7)\n"
        "b.save(sys.argv[1])\n";
    const AnsiString py = AnsiString(dir_ + "/book.py");
    Write("book.py", script);
    TChildProcess python;
    ASSERT_TRUE(python.Start({"/usr/bin/python3", Cp932ToUtf8(py), Cp932ToUtf8(path)})) << python.Error();
    ASSERT_EQ(python.Wait(), 0) << "python3-xlwt writes the workbook";
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(path, "rb")) << Cp932ToUtf8(csv.GetOpenErrorText());
    TStringList names;
    csv.GetSubNames(names);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names[0].str(), "売上");
    EXPECT_EQ(ReadAll(csv), kFirstSheet);
    ASSERT_TRUE(csv.SetSubName(1));
    EXPECT_EQ(ReadAll(csv), (Records{{"x", ""}, {}, {""}, {"", "7"}}));
}

TEST_F(SheetReaders, SheetsOfAnXlsxChosenByIndexAndName) {
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(Book("book.xlsx", XlsxParts()), "rb"));
    TStringList names;
    csv.GetSubNames(names);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names[0].str(), "売上");
    EXPECT_EQ(names[1].str(), "二");
    ASSERT_TRUE(csv.SetSubName(1));
    // B2:C5, its two empty rows delivered as the reader delivers blank records between data records.
    EXPECT_EQ(ReadAll(csv), (Records{{"x", ""}, {}, {""}, {"", "7"}}));
    ASSERT_TRUE(csv.SetSubName(u"売上"));
    EXPECT_EQ(ReadAll(csv), kFirstSheet);
    EXPECT_FALSE(csv.SetSubName(2));
    EXPECT_FALSE(csv.SetSubName(u"ない"));
}

TEST_F(SheetReaders, DamagedAndForeignFilesAreRefusedWithAMessage) {
    std::string good;
    {
        AnsiString path = Book("good.xlsx", XlsxParts());
        std::ifstream in(Cp932ToUtf8(path), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    Parts badXml = XlsxParts();
    badXml[5].second = "<worksheet><sheetData><row r=\"1\"><c r=";
    Parts noWorkbook = {{"readme.txt", "hello"}};
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;  // a part of the message
    };
    std::vector<Case> cases = {
        {"cut.xlsx", good.substr(0, good.size() / 2), "zip"},
        {"text.xlsx", "a,b,c\n", "zip"},
        {"empty.ods", "", "zip"},
        {"old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'), "(.xls)"},
        // A compound file's mark before random bytes, under either name.
        {"noise.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + noise, "(.xls)"},
        {"noise.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + noise, "(.xls)"},
    };
    for (const Case& c : cases) {
        CCsvFile csv;
        EXPECT_FALSE(csv.Open(Write(c.name, c.bytes), "rb")) << c.name;
        EXPECT_NE(csv.GetOpenErrorText().str().find(c.message), std::string::npos)
            << c.name << ": " << Cp932ToUtf8(csv.GetOpenErrorText());
    }
    struct BookCase {
        const char* name;
        Parts parts;
        const char* message;
    };
    for (const BookCase& c : {BookCase{"badxml.xlsx", badXml, "xml"},
                              BookCase{"other.xlsx", noWorkbook, "xl/workbook.xml"}}) {
        CCsvFile csv;
        EXPECT_FALSE(csv.Open(Book(c.name, c.parts), "rb")) << c.name;
        EXPECT_NE(csv.GetOpenErrorText().str().find(c.message), std::string::npos)
            << c.name << ": " << Cp932ToUtf8(csv.GetOpenErrorText());
    }
}

// Parts that are not well-formed XML (a start tag whose attribute lacks its "=", stray bytes, a tag left
// open, bytes that are not the declared encoding) are refused with a message naming the file and the part, before the filter's parser, which would
// stop the whole process on some of them, reads them.
TEST_F(SheetReaders, MalformedXmlPartsAreRefusedNamingFileAndPart) {
    const std::string brokenSheet =
        "<?xml version=\"1.0& encoding=\"UTF-8\"?>\n<workshee\x80""t xmlnsorg/officeDocument/2006d\xE9""mension "
        "ice:value-type=\"float\" office:vns:r=\"http://schemas.eadsheetml/7323/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006d\xE9""mension ice:value-type=\"float\" "
        "office:valu\xFC""\x10"";\x97""\x93""a></worosheet>";
    const std::string brokenStrings =
        std::string(kXmlHead) +
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count\"2\" uniqueCount=\"2\">"
        "<si><t>x</t></si><si><t>y</t></si></sst>";
    struct Case {
        const char* file;
        Parts parts;
        const char* part;  // the part the message names
    };
    std::vector<Case> cases = {{"sheet.xlsx", XlsxParts(), "xl/worksheets/sheet1.xml"},
                               {"strings.xlsx", XlsxParts(), "xl/sharedStrings.xml"},
                               {"open.xlsx", XlsxParts(), "xl/worksheets/sheet2.xml"},
                               {"bytes.xlsx", XlsxParts(), "xl/sharedStrings.xml"},
                               {"content.ods", OdsParts(), "content.xml"}};
    cases[0].parts[5].second = brokenSheet;
    cases[1].parts[4].second = brokenStrings;
    cases[2].parts[6].second = std::string(kXmlHead) + "<worksheet><sheetData><row r=\"1\">";
    // Bytes that are not UTF-8 under a UTF-8 declaration.
    cases[3].parts[4].second = std::string(kXmlHead) + "<sst><si><t>\xF2r</t></si></sst>";
    cases[4].parts[2].second = std::string(kXmlHead) + "<office:document-content><office:body></office:document>";
    for (const Case& c : cases) {
        CCsvFile csv;
        EXPECT_FALSE(csv.Open(Book(c.file, c.parts), "rb")) << c.file;
        const std::string message = Cp932ToUtf8(csv.GetOpenErrorText());
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        EXPECT_NE(message.find(std::string(c.part) + u8" が整形式の XML ではありません"), std::string::npos) << message;
    }
    // The same books with their parts whole are read.
    for (const auto& [file, parts] : {std::make_pair("whole.xlsx", XlsxParts()), std::make_pair("whole.ods", OdsParts())}) {
        CCsvFile csv;
        EXPECT_TRUE(csv.Open(Book(file, parts), "rb")) << file << ": " << Cp932ToUtf8(csv.GetOpenErrorText());
    }
}

TEST_F(SheetReaders, PartsThatWouldUnpackBeyondTheBoundAreRefused) {
    // A part that claims 3 GB once unpacked, written raw with that size in the archive's directory.
    AnsiString path = AnsiString(dir_ + "/bomb.xlsx");
    Parts parts = XlsxParts();
    WriteZip(Cp932ToUtf8(path), parts);
    zipFile zf = zipOpen64(Cp932ToUtf8(path).c_str(), APPEND_STATUS_ADDINZIP);
    ASSERT_NE(zf, nullptr);
    ASSERT_EQ(zipOpenNewFileInZip2_64(zf, "xl/media/big.bin", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 1, 1),
              ZIP_OK);
    const char raw[] = {0x03, 0x00};  // an empty deflate stream
    zipWriteInFileInZip(zf, raw, sizeof raw);
    zipCloseFileInZipRaw64(zf, 3ull << 30, 0);
    zipClose(zf, nullptr);
    CCsvFile csv;
    EXPECT_FALSE(csv.Open(path, "rb"));
    EXPECT_NE(Cp932ToUtf8(csv.GetOpenErrorText()).find("xl/media/big.bin"), std::string::npos)
        << Cp932ToUtf8(csv.GetOpenErrorText());
}

namespace {
// Runs a Python script of the system's python3 with the arguments; true when it ends with exit code 0.
bool RunPythonScript(const std::string& dir, const std::string& script, const std::vector<std::string>& args) {
    const std::string file = dir + "/script.py";
    std::ofstream(file, std::ios::binary) << script;
    std::vector<std::string> argv = {"/usr/bin/python3", file};
    argv.insert(argv.end(), args.begin(), args.end());
    TChildProcess python;
    return python.Start(argv) && python.Wait() == 0;
}

// Three rows of texts (one with characters CP932 lacks), numbers, booleans, dates and times.
const char* const kLibraryRows =
    "import sys, datetime\n"
    "rows = [['a', 1, True], ['\\ud55c\\uae00', 2.5, datetime.datetime(2024, 4, 1, 10, 20, 30)],\n"
    "        ['\\U00020BB7x', datetime.date(2024, 4, 1), False], [datetime.time(10, 20, 30), -0.1, 1e20]]\n";
const Records kLibraryFirstSheet = {{"a", "1", "True"},
                                    {"??", "2.5", "45383.4309027778"},
                                    {"?x", "45383", "False"},
                                    {"0.430902777777778", "-0.1", "1E20"}};
}  // namespace

// The same book written by openpyxl (.xlsx: absolute part names, inline strings, the active sheet told by
// the workbook alone) and by xlwt (.xls): the active second sheet is read first, and the first sheet's rows
// come by the same cell rules in both forms; a cell of an error value (D1) stays empty in both.
TEST_F(SheetReaders, WorkbooksOfTheCommonLibrariesGiveTheSameRowsAndActiveSheet) {
    const std::string openpyxl = std::string(kLibraryRows) +
                                 "import openpyxl\n"
                                 "b = openpyxl.Workbook()\n"
                                 "s = b.active\n"
                                 "s.title = '\\u4e00'\n"
                                 "for row in rows: s.append(row)\n"
                                 "s.cell(row=1, column=4).value = '#DIV/0!'\n"
                                 "b.create_sheet('\\u4e8c').append(['x', 'y'])\n"
                                 "b.active = 1\n"
                                 "b.save(sys.argv[1])\n";
    const std::string xlwt =
        std::string(kLibraryRows) +
        "import xlwt\n"
        "b = xlwt.Workbook(encoding='utf-8')\n"
        "s = b.add_sheet('\\u4e00')\n"
        "t = b.add_sheet('\\u4e8c')\n"
        "styles = {datetime.datetime: 'yyyy/mm/dd hh:mm:ss', datetime.date: 'yyyy/mm/dd', datetime.time: 'hh:mm:ss'}\n"
        "for r, row in enumerate(rows):\n"
        "    for c, v in enumerate(row):\n"
        "        if type(v) in styles: s.write(r, c, v, xlwt.easyxf(num_format_str=styles[type(v)]))\n"
        "        else: s.write(r, c, v)\n"
        "s.row(0).set_cell_error(3, '#DIV/0!')\n"
        "t.write(0, 0, 'x')\n"
        "t.write(0, 1, 'y')\n"
        "s.set_selected(False)\n"
        "t.set_selected(True)\n"
        "b.active_sheet = 1\n"
        "b.save(sys.argv[1])\n";
    for (const auto& [name, script] : {std::make_pair("library.xlsx", openpyxl), std::make_pair("library.xls", xlwt)}) {
        SCOPED_TRACE(name);
        const std::string path = dir_ + "/" + name;
        ASSERT_TRUE(RunPythonScript(dir_, script, {path})) << "python3-openpyxl and python3-xlwt write the workbooks";
        CCsvFile csv;
        ASSERT_TRUE(csv.Open(AnsiString(path), "rb")) << Cp932ToUtf8(csv.GetOpenErrorText());
        EXPECT_EQ(ReadAll(csv), (Records{{"x", "y"}}));
        TStringList names;
        csv.GetSubNames(names);
        ASSERT_EQ(names.Count(), 2);
        EXPECT_EQ(names[0].str(), "一");
        ASSERT_TRUE(csv.SetSubName(0));
        EXPECT_EQ(ReadAll(csv), kLibraryFirstSheet);
    }
}

// The same rows in an .ods, its booleans, times, percentages and currencies among them (which the filter
// alone would leave empty), give what the other forms give.
TEST_F(SheetReaders, AnOdsGivesItsCellsOfEveryKindAsTheOtherForms) {
    const auto cell = [](const std::string& attributes, const std::string& text) {
        return "<table:table-cell " + attributes + "><text:p>" + text + "</text:p></table:table-cell>";
    };
    const std::string rows =
        "<table:table-row>" + cell("office:value-type=\"string\"", "a") + cell("office:value-type=\"float\" office:value=\"1\"", "1") +
        cell("office:value-type=\"boolean\" office:boolean-value=\"true\"", "TRUE") + "</table:table-row><table:table-row>" +
        cell("office:value-type=\"string\"", u8"\ud55c\uae00") + cell("office:value-type=\"float\" office:value=\"2.5\"", "2.5") +
        cell("office:value-type=\"date\" office:date-value=\"2024-04-01T10:20:30\"", "x") +
        "</table:table-row><table:table-row>" + cell("office:value-type=\"string\"", u8"\U00020BB7x") +
        cell("office:value-type=\"date\" office:date-value=\"2024-04-01\"", "x") +
        "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"/></table:table-row><table:table-row>" +
        cell("office:value-type=\"time\" office:time-value=\"PT10H20M30S\"", "10:20:30") +
        cell("office:value-type=\"percentage\" office:value=\"-0.1\"", "-10%") +
        cell("office:value-type=\"currency\" office:currency=\"JPY\" office:value=\"1e20\"", "x") + "</table:table-row>";
    Parts ods = OdsParts();
    ods[2].second = std::string(kXmlHead) +
                    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
                    "<office:body><office:spreadsheet><table:table table:name=\"s\">" + rows +
                    "</table:table></office:spreadsheet></office:body></office:document-content>";
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(Book("kinds.ods", ods), "rb")) << Cp932ToUtf8(csv.GetOpenErrorText());
    EXPECT_EQ(ReadAll(csv), kLibraryFirstSheet);
}

// Hand-written packages: absolute targets in every relationship part; inline strings with prefixed elements,
// rich and phonetic runs, in a package without shared strings or with an empty table of them, and beside
// shared strings; a comment that only looks like a cell; a formula saved without its result.
TEST_F(SheetReaders, AbsolutePartNamesAndInlineStringsAreRead) {
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    Parts absolute = XlsxParts();
    absolute[1].second = replaced(absolute[1].second, "Target=\"xl/", "Target=\"/xl/");
    absolute[3].second = replaced(replaced(absolute[3].second, "Target=\"worksheets/", "Target=\"/xl/worksheets/"),
                                  "Target=\"sharedStrings.xml\"", "Target=\"/xl/sharedStrings.xml\"");

    const std::string main = "\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    Parts inlineOnly = XlsxParts();
    inlineOnly.erase(inlineOnly.begin() + 4);  // no shared strings
    inlineOnly[2].second = std::string(kXmlHead) + "<x:workbook xmlns:x=" + main +
                           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<x:sheets><x:sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>";
    inlineOnly[3].second = replaced(replaced(inlineOnly[3].second, "Target=\"worksheets/", "Target=\"/xl/worksheets/"),
                                    "sharedStrings\" Target=\"sharedStrings.xml\"", "styles\" Target=\"none.xml\"");
    inlineOnly[4].second =
        std::string(kXmlHead) + "<x:worksheet xmlns:x=" + main + "><x:sheetData><x:row r=\"1\">" +
        u8"<x:c r=\"A1\" t='inlineStr'><x:is><x:t>東京</x:t></x:is></x:c>"
        "<!-- <x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>no</x:t></x:is></x:c> -->"
        "<x:c r=\"B1\" s=\"0\" t=\"inlineStr\"><x:is><x:r><x:rPr><x:b/></x:rPr><x:t xml:space=\"preserve\">a </x:t></x:r>"
        u8"<x:r><x:t>&amp;b</x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>トウ</x:t></x:rPh></x:is></x:c>"
        "<x:c r=\"C1\" t=\"inlineStr\"><x:is/></x:c><x:c r=\"D1\"><x:f>1/0</x:f><x:v></x:v></x:c>"
        "<x:c r=\"E1\"><x:v>3</x:v></x:c><x:c r=\"F1\" t=\"inlineStr\"><x:is><x:t>1&lt;2</x:t></x:is></x:c>"
        "</x:row></x:sheetData></x:worksheet>";
    inlineOnly.pop_back();  // the second sheet is not in this book

    Parts emptyTable = inlineOnly;
    emptyTable[3].second = replaced(emptyTable[3].second, "styles\" Target=\"none.xml\"", "sharedStrings\" Target=\"strings.xml\"");
    emptyTable.emplace_back("xl/strings.xml", std::string(kXmlHead) + "<sst xmlns=" + main + " count=\"0\" uniqueCount=\"0\"/>");

    Parts mixed = XlsxParts();
    mixed[6].second = std::string(kXmlHead) + "<worksheet xmlns=" + main + "><sheetData><row r=\"2\">"
                      "<c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>y</t></is></c></row>"
                      "</sheetData></worksheet>";

    const Records inlineRows = {{"東京", "a &b", "", "", "3", "1<2"}};
    struct Case {
        const char* name;
        Parts parts;
        Records first, second;
    } cases[] = {
        {"absolute.xlsx", absolute, kFirstSheet, Records{{"x", ""}, {}, {""}, {"", "7"}}},
        {"inline.xlsx", inlineOnly, inlineRows, {}},
        {"empty-table.xlsx", emptyTable, inlineRows, {}},
        {"mixed.xlsx", mixed, kFirstSheet, Records{{"x", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCsvFile csv;
        ASSERT_TRUE(csv.Open(Book(c.name, c.parts), "rb")) << Cp932ToUtf8(csv.GetOpenErrorText());
        EXPECT_EQ(ReadAll(csv), c.first);
        if (c.second.empty()) continue;
        ASSERT_TRUE(csv.SetSubName(1));
        EXPECT_EQ(ReadAll(csv), c.second);
    }
    // The copy read in place of the package is gone afterwards.
    const char* tmp = std::getenv("TMPDIR");
    for (const auto& entry : std::filesystem::directory_iterator(tmp && *tmp ? tmp : "/tmp"))
        EXPECT_EQ(entry.path().filename().string().rfind("talvenor-book-", 0), std::string::npos) << entry.path();
}

TEST(SheetUrl, ConvertToURLEscapesBlanksAndPercents) {
    EXPECT_EQ(Utf16ToUtf8(CQvOOCalc::ConvertToURL(u"/data/my book 100%.ods")), "file:///data/my%20book%20100%25.ods");
    EXPECT_EQ(Utf16ToUtf8(CQvOOCalc::ConvertToURL(u"\\\\server\\share\\a.ods")), "file://server/share/a.ods");
}
