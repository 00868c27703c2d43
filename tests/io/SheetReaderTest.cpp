// The built-in workbook readers through CCsvFile: one sheet saved as .xlsx and as .ods gives the same
// records over its used area, and so does the same sheet in the older binary form (.xls); sheets chosen by
// index and name; damaged, encrypted, oversized and foreign files refused with a message. The workbooks are
// written by the tests themselves with minizip (the .xls by Python's xlwt).
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdlib>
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
    // Cells of inline strings, which the .xlsx filter would pass over as empty.
    Parts inlineStrings = XlsxParts();
    inlineStrings[6].second = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t='inlineStr'><is><t>x</t></is></c>"
                              "</row></sheetData></worksheet>";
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
                              BookCase{"other.xlsx", noWorkbook, "xl/workbook.xml"},
                              BookCase{"inline.xlsx", inlineStrings, "inlineStr"}}) {
        CCsvFile csv;
        EXPECT_FALSE(csv.Open(Book(c.name, c.parts), "rb")) << c.name;
        EXPECT_NE(csv.GetOpenErrorText().str().find(c.message), std::string::npos)
            << c.name << ": " << Cp932ToUtf8(csv.GetOpenErrorText());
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

TEST(SheetUrl, ConvertToURLEscapesBlanksAndPercents) {
    EXPECT_EQ(Utf16ToUtf8(CQvOOCalc::ConvertToURL(u"/data/my book 100%.ods")), "file:///data/my%20book%20100%25.ods");
    EXPECT_EQ(Utf16ToUtf8(CQvOOCalc::ConvertToURL(u"\\\\server\\share\\a.ods")), "file://server/share/a.ods");
}
