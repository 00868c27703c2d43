// The import worker over the log and workbook sources: the file kind picks the reader mode, a line the
// access-log reader passes over is logged with its file and line while the run goes on, and a workbook's
// cells reach the table.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include "ImportTestUtil.h"
#include "io/SheetReader.h"
#include "io/SheetReaders.h"

namespace {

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
    EXPECT_EQ(rows[0], "192.0.2.9|||||-|bob|05/Mar/2023:08:15:00 +0100|2023/03/05|Sun|08:15:00|+0100|"
                       "POST /api HTTP/1.1|201|17|||access.log");
    EXPECT_TRUE(MemoHas("ファイル access.log の 2 行目")) << "the passed-over line is logged";
}

TEST_F(ReadingSources, SendmailKindReadsDeliveries) {
    MakeWide(26);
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

TEST_F(ReadingSources, AWorkbookThatCannotBeReadIsNamedInTheLog) {
    InstallSheetReaders();
    MakeWide(2);
    auto w = Worker(Write("broken.xlsx", "PK\x03\x04 not really a zip"));
    Run(*w);
    EXPECT_EQ(w->SuccessCount, 0);
    EXPECT_TRUE(MemoHas("ファイル " + std::string(dir_) + "/broken.xlsx を開けない。")) << "the file is named";
}
