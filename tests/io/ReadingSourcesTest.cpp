// The import worker over the log and workbook sources: the file kind picks the reader mode, a line the
// access-log reader passes over is logged with its file and line while the run goes on, and a workbook's
// cells reach the table.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include "ImportTestUtil.h"
#include "io/SheetReader.h"
#include "io/SheetReaders.h"

namespace {

// Feeds log files and workbooks to the import worker and checks the stored rows, the counts and
// the messages. Each test makes the table 記録 with MakeWide, writes its input into the test
// directory, then builds a worker on that file and runs it. The log tests choose the reader
// through Param->Kind, whereas the workbook tests first install the sheet readers. Those
// registrations are static and outlive a test, so TearDown removes them before the base fixture
// cleans up.
class ReadingSources : public importtest::Fixture {
protected:
    void TearDown() override {
        CSheetReader::SetFactory(CSheetReader::ProductExcel, nullptr);
        CSheetReader::SetFactory(CSheetReader::ProductCalc, nullptr);
        importtest::Fixture::TearDown();
    }
    // 記録 with n text columns c0 .. c(n-1).
    void MakeWide(int n) {
        std::vector<condtest::Column> columns;
        for (int i = 0; i < n; ++i) columns.push_back({"c" + std::to_string(i), OxrTypeString});
        MakeTable("記録", columns);
    }
};

}  // namespace

TEST_F(ReadingSources, AccessLogKindReadsRecordsAndLogsTheLinesPassedOver) {
    // One column for each field of an access-log record: the expected row below has 18 values,
    // empty ones included, and ends with the file name.
    MakeWide(18);
    auto w = Worker(Write("access.log",
                          "192.0.2.9 - bob [05/Mar/2023:08:15:00 +0100] \"POST /api HTTP/1.1\" 201 17\n"
                          "junk\n"
                          "192.0.2.10 - - [06/Mar/2023:09:00:00 +0100] \"GET / HTTP/1.1\" 200 5\n"));
    w->Param->Kind = CReadCsvParam::KindAccessLog;
    Run(*w);
    EXPECT_EQ(w->SuccessCount, 2);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // The bracketed time is stored whole and then again in parts: date, weekday, time and zone.
    EXPECT_EQ(rows[0], "192.0.2.9|||||-|bob|05/Mar/2023:08:15:00 +0100|2023/03/05|Sun|08:15:00|+0100|"
                       "POST /api HTTP/1.1|201|17|||access.log");
    EXPECT_TRUE(MemoHas("ファイル access.log の 2 行目")) << "the passed-over line is logged";
}

TEST_F(ReadingSources, SendmailKindReadsDeliveries) {
    MakeWide(26);
    // Both lines carry the queue id q1: the first gives the sender, the second two recipients in
    // one to= field.
    auto w = Worker(Write("maillog",
                          "Mar  5 08:15:00 mx sendmail[1]: q1: from=<a@b.test>, size=9, class=0, nrcpts=1, "
                          "msgid=<m@b.test>, relay=gw.b.test [192.0.2.1]\n"
                          "Mar  5 08:15:01 mx sendmail[2]: q1: to=<c@d.test>,<e@d.test>, delay=00:00:01, "
                          "relay=mx.d.test. [192.0.2.2], stat=Sent\n"));
    w->Param->Kind = CReadCsvParam::KindSendmail;
    Run(*w);
    EXPECT_EQ(w->SuccessCount, 2);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), "受信");
    EXPECT_NE(rows[0].find("|e@d.test|e|d.test|test|d||"), std::string::npos) << rows[0];
}

// A workbook that cannot be read fails the run: an error counted, its file and reason kept for the caller
// and in the log, nothing stored. A pattern that matches no file fails alike.
TEST_F(ReadingSources, AWorkbookThatCannotBeReadFailsTheRunWithItsReason) {
    InstallSheetReaders();
    MakeWide(2);
    std::string noise(2048, '\0');
    // A fixed formula instead of random bytes, so a failure repeats exactly: the values start 7,
    // 138, 16 and stay below 253.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 253);
    // The reason is only a fragment that the failure text must contain. The first file has a zip
    // signature with no archive behind it, so the error has to come from opening it and not from
    // its name.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"broken.xlsx", "PK\x03\x04 not really a zip", "zip"},
        {"noise.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + noise, "(.xls)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Worker(Write(c.name, c.bytes));
        Run(*w);
        EXPECT_EQ(w->SuccessCount, 0);
        EXPECT_EQ(w->ErrorCount, 1);
        const std::string failure = w->Failure.str();
        // rfind with position 0 matches only at the start, so the message must open with the full
        // path of the file.
        EXPECT_EQ(failure.rfind("ファイル " + std::string(dir_) + "/" + c.name + " を開けません。", 0), 0u) << failure;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
        EXPECT_TRUE(MemoHas(failure));
        // Neither case stores anything, so one table serves both and must still be empty after
        // each.
        EXPECT_TRUE(Rows().empty());
    }
    // The pattern matches nothing in the directory; the run still counts one error and names the
    // pattern in Failure.
    auto none = Worker(AnsiString(dir_ + "/none-*.xlsx"));
    Run(*none);
    EXPECT_EQ(none->ErrorCount, 1);
    EXPECT_NE(none->Failure.str().find("none-*.xlsx"), std::string::npos) << none->Failure.str();
}

// An .xlsx of inline strings under absolute part names, as libraries write it, stores its rows.
TEST_F(ReadingSources, AWorkbookOfInlineStringsStoresItsRows) {
    InstallSheetReaders();
    MakeWide(2);
    const std::string path = dir_ + "/rows.xlsx";
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    // The trailing slash lets the relationship types be appended directly; the workbook part cuts
    // it off again, because the namespace itself has none.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string rows;
    // Row r holds the inline string 行r in column A and the plain number r * 10 in column B, so row
    // 2 becomes 行2 and 20.
    for (int r = 1; r <= 3; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>" +
                std::string(u8"行") + std::to_string(r) + "</t></is></c><c r=\"B" + std::to_string(r) + "\"><v>" +
                std::to_string(r * 10) + "</v></c></row>";
    // The reader has to follow the chain from _rels/.rels to the workbook, then by rId1 through
    // the workbook's own relationships to the sheet. The targets start with a slash but the zip
    // entry names do not, so a lookup by the literal target would find nothing. There is no
    // shared-strings part; the texts stand in the cells.
    const std::pair<std::string, std::string> parts[] = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"/xl/workbook.xml\"/>"
                        "</Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"" + rel.substr(0, rel.size() - 1) + "\"><sheets>"
                            "<sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                       "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" "
                                       "Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                     "<sheetData>" + rows + "</sheetData></worksheet>"},
    };
    for (const auto& [name, bytes] : parts) {
        // minizip writes one entry at a time, so each part is opened, written and closed before
        // the next.
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0), ZIP_OK);
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zf);
    }
    // Closing writes the zip's central directory; until then the file is no readable archive, so
    // this must come before the worker runs.
    zipClose(zf, nullptr);
    auto w = Worker(AnsiString(path));
    Run(*w);
    EXPECT_EQ(w->SuccessCount, 3);
    EXPECT_TRUE(w->Failure.IsEmpty()) << w->Failure.str();
    // The numeric cells arrive as 10, 20 and 30, with no decimals added, in the text columns.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"行1|10", "行2|20", "行3|30"}));
}
