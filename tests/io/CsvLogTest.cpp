// CCsvFile's log modes: sendmail transactions gathered by queue id into delivery, rejection and unknown
// user records, and access-log lines with their time stamp split; damaged lines passed over and reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CsvTestUtil.h"
#include "io/CsvFile.h"
#include "rtl/CodePage.h"

namespace {
// 2023-03-15 as the time a log was opened.
std::tm March2023() {
    // tm_year counts from 1900 and tm_mon from 0, so 123 and 2 stand for March 2023.
    std::tm t{};
    t.tm_year = 123;
    t.tm_mon = 2;
    t.tm_mday = 15;
    return t;
}

// Log lines go in as one text and come out as records, and the reports of refused lines are kept
// in rejected_ for the test to look at afterwards.
class CsvLog : public CsvDirTest {
protected:
    // The text is always written under the name maillog, which is why that name turns up as a
    // column of the records and in the reports. Separator, mode and opening time are set before
    // the first record is read. The opening time matters for mail logs, whose lines carry month
    // and day but no year.
    Records ReadLog(const std::string& text, int mode, const std::tm& opened = March2023()) {
        CCsvFile csv;
        EXPECT_TRUE(csv.Open(Write("maillog", text), "rb"));
        csv.SetSepChar('\0');
        csv.SetReadMode(mode);
        csv.SetOpenTime(opened);
        Records records = ReadAll(csv);
        // Emptied before the reports are taken, so a second call in one test (as in the loop over
        // both modes) counts just its own.
        rejected_.Clear();
        csv.TakeRejected(rejected_);
        return records;
    }
    // at() throws when a record is shorter than expected, so a missing column fails the test
    // instead of reading past the end.
    static std::string Col(const std::vector<std::string>& r, int c) { return r.at(static_cast<size_t>(c)); }
    TStringList rejected_;
};

// Sender line shared by the mail tests. Its queue id k2ABC ties it to the delivery lines, and its
// relay differs from theirs, so columns 18 to 20 show which line the relay was taken from.
const std::string kFrom =
    "Mar  5 08:15:00 mx sendmail[812]: k2ABC: from=<bob@mail.example.org>, size=640, class=0, nrcpts=1, "
    "msgid=<k2@mx.test>, proto=ESMTP, daemon=MTA, relay=gw.mx.test [198.51.100.4]\n";
}  // namespace

TEST_F(CsvLog, SentMailTakesItsRelayFromTheDeliveryLine) {
    Records r = ReadLog(kFrom +
                            "Mar  5 08:15:02 mx sendmail[813]: k2ABC: to=<ann@sales.example.net>, "
                            "ctladdr=<bob@mail.example.org> (500/500), delay=00:00:02, mailer=esmtp, "
                            "relay=[203.0.113.5], stat=Sent\n",
                        CCsvFile::ModeMailLog);
    ASSERT_EQ(r.size(), 1u);
    // Column layout of a mail record: kind, then year, date, weekday and time, the host, six
    // columns for the sender, six for the recipient, five for the relay, then size, message id and
    // file name. The time is the delivery's 08:15:02, not the sender line's 08:15:00, and the year
    // comes from the opening time. An address is given whole, as user and domain, then as domain
    // labels from the right: mail.example.org gives org, example, mail.
    const std::vector<std::string> expected = {
        "送信", "2023", "03/05", "Sun", "08:15:02", "mx",
        "bob@mail.example.org", "bob", "mail.example.org", "org", "example", "mail",
        "ann@sales.example.net", "ann", "sales.example.net", "net", "example", "sales",
        "203.0.113.5", "", "", "", "",
        "640", "k2@mx.test", "maillog"};
    ASSERT_EQ(r[0].size(), 26u);
    for (int c = 0; c < 26; ++c) EXPECT_EQ(Col(r[0], c), expected[static_cast<size_t>(c)]) << "column " << c;
}

// The order is carl, ann, then y: a transaction's records stay together, latest delivery first.
// The record of k2XYZ comes last although its delivery at 08:15:03 was logged before carl's at
// 08:15:04.
TEST_F(CsvLog, TransactionsGatherByQueueIdLastDeliveryFirst) {
    // Two deliveries of k2ABC with a line of another transaction and another program's line between them;
    // the other transaction's sender and delivery make their own record afterwards.
    Records r = ReadLog(
        kFrom +
            "Mar  5 08:15:01 mx sendmail[900]: k2XYZ: from=<x@other.test>, size=10, class=0, nrcpts=1, "
            "msgid=<x@other.test>, relay=localhost\n"
            "Mar  5 08:15:01 mx postfix/smtpd[1]: ignored line\n"
            "Mar  5 08:15:02 mx sendmail[813]: k2ABC: to=<ann@a.test>, delay=00:00:02, "
            "relay=in.a.test. [192.0.2.1], stat=Sent\n"
            "Mar  5 08:15:03 mx sendmail[901]: k2XYZ: to=<y@b.test>, delay=00:00:02, relay=m.b.test, stat=Sent\n"
            "Mar  5 08:15:04 mx sendmail[813]: k2ABC: to=<carl@c.test>, delay=00:00:04, relay=in.c.test, stat=Sent\n",
        CCsvFile::ModeMailLog);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(Col(r[0], 0), "受信");
    EXPECT_EQ(Col(r[0], 12), "carl@c.test");
    EXPECT_EQ(Col(r[0], 4), "08:15:04");
    // A received mail takes its relay from the sender line.
    EXPECT_EQ(Col(r[0], 18), "198.51.100.4");
    // The name before the brackets goes to column 19 and the address inside them to 18. The
    // delivery's own relay, in.c.test, is not used here.
    EXPECT_EQ(Col(r[0], 19), "gw.mx.test");
    EXPECT_EQ(Col(r[0], 20), "test");
    EXPECT_EQ(Col(r[1], 12), "ann@a.test");
    EXPECT_EQ(Col(r[2], 6), "x@other.test");
    EXPECT_EQ(Col(r[2], 12), "y@b.test");
    // A relay given without brackets is a bare name and fills the name column.
    EXPECT_EQ(Col(r[2], 19), "localhost");
}

// One to= list of four addresses becomes four records, last address first. The sender line's
// nrcpts=1 does not limit them, and each record repeats the sender and date.
TEST_F(CsvLog, SeveralRecipientsGiveOneRecordEach) {
    Records r = ReadLog(kFrom +
                            "Mar  5 08:15:02 mx sendmail[813]: k2ABC: to=<a@x.test>,<b@x.test>,<c@x.test>,<d@x.test>, "
                            "delay=00:00:02, relay=[203.0.113.5], stat=Sent\n",
                        CCsvFile::ModeMailLog);
    ASSERT_EQ(r.size(), 4u);
    std::vector<std::string> to;
    for (const auto& rec : r) {
        EXPECT_EQ(Col(rec, 6), "bob@mail.example.org");
        EXPECT_EQ(Col(rec, 2), "03/05");
        to.push_back(Col(rec, 12));
    }
    EXPECT_EQ(to, (std::vector<std::string>{"d@x.test", "c@x.test", "b@x.test", "a@x.test"}));
}

// The log is opened on 3 January 2024. 31 December of that year would lie after the opening, so
// those lines belong to 2023, while 2 January stays in 2024. Here the rejection or unknown user
// line comes before its sender line, and both still end up in one record through the queue id.
TEST_F(CsvLog, RejectionsUnknownUsersAndDatesOfLastYear) {
    std::tm january{};
    january.tm_year = 124;
    january.tm_mon = 0;
    january.tm_mday = 3;
    Records r = ReadLog(
        "Dec 31 23:59:58 mx sendmail[5]: k3R: ruleset=check_rcpt, arg1=<evil@victim.test>, "
        "relay=spam.example [192.0.2.66], reject=550 5.7.1 <evil@victim.test>... Relaying denied\n"
        "Dec 31 23:59:59 mx sendmail[5]: k3R: from=<s@spam.example>, size=0, class=0, nrcpts=0, "
        "relay=spam.example [192.0.2.66]\n"
        "Jan  2 10:00:00 mx sendmail[6]: k4U: <nobody@here.test>... User unknown\n"
        "Jan  2 10:00:00 mx sendmail[6]: k4U: from=<f@there.test>, size=5, class=0, nrcpts=0, "
        "relay=there.test [192.0.2.7]\n",
        CCsvFile::ModeMailLog, january);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Col(r[0], 0), "Access denied");
    EXPECT_EQ(Col(r[0], 1), "2023");
    EXPECT_EQ(Col(r[0], 2), "12/31");
    EXPECT_EQ(Col(r[0], 3), "Sun");
    EXPECT_EQ(Col(r[0], 6), "s@spam.example");
    EXPECT_EQ(Col(r[0], 12), "evil@victim.test");
    EXPECT_EQ(Col(r[0], 18), "192.0.2.66");
    EXPECT_EQ(Col(r[0], 19), "spam.example");
    EXPECT_EQ(Col(r[0], 23), "0");
    // The sender line has no msgid, so the column stays empty, whereas size=0 just above is a real
    // value and is kept as "0".
    EXPECT_EQ(Col(r[0], 24), "");
    EXPECT_EQ(Col(r[1], 0), "User unknown");
    EXPECT_EQ(Col(r[1], 1), "2024");
    EXPECT_EQ(Col(r[1], 12), "nobody@here.test");
    EXPECT_EQ(Col(r[1], 13), "nobody");
    EXPECT_EQ(Col(r[1], 6), "f@there.test");
}

// Lines that are not sendmail's must neither make a record nor disturb the transaction q1 that
// follows them. Only three label columns exist, so a.b.c.d gives d, c and b, and the label a
// appears just in the whole domain.
TEST_F(CsvLog, DomainLabelsAndOtherProgramsLines) {
    Records r = ReadLog(
        "garbage\n\n\x01\x02 binary \xff\xfe\n"
        "Mar  5 08:15:00 mx  sendmail[1]: q1: from=<u@a.b.c.d>, size=x, class=0\n"  // two blanks: not sendmail's
        "Mar  5 08:15:00 mx sendmail[1]: q1: from=<u@a.b.c.d>, size=x, class=0\n"
        "Mar  5 08:15:01 mx sendmail[1]: q1: to=plain@e, relay=local\n",
        CCsvFile::ModeMailLog);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Col(r[0], 8), "a.b.c.d");
    EXPECT_EQ(Col(r[0], 9), "d");
    EXPECT_EQ(Col(r[0], 10), "c");
    EXPECT_EQ(Col(r[0], 11), "b");
    EXPECT_EQ(Col(r[0], 12), "plain@e");
    EXPECT_EQ(Col(r[0], 15), "e");
    // The domain e has a single label, which leaves the second label column empty.
    EXPECT_EQ(Col(r[0], 16), "");
    EXPECT_EQ(Col(r[0], 23), "");  // size without a number
}

// The bracketed stamp is kept whole in column 7 and split again into date, weekday, time and zone
// in 8 to 11. The first line has no referrer or agent, so 15 and 16 stay empty and the file name
// keeps its place in 17.
TEST_F(CsvLog, AccessLogLines) {
    Records r = ReadLog(
        "192.0.2.9 - bob [05/Mar/2023:08:15:00 +0100] \"POST /api HTTP/1.1\" 201 17\n"
        "198.51.100.1 - - [06/Mar/2023:23:00:01 +0900] \"GET /a b HTTP/1.0\" 200 5 \"http://r.test/\" "
        "\"Agent 'x' 1.0\" extra1 extra2\n"
        "203.0.113.2 - - [07/Mar/2023:01:02:03]\n",
        CCsvFile::ModeAccessLog);
    ASSERT_EQ(r.size(), 3u);
    const std::vector<std::string> first = {"192.0.2.9", "", "", "", "", "-", "bob", "05/Mar/2023:08:15:00 +0100",
                                            "2023/03/05", "Sun", "08:15:00", "+0100", "POST /api HTTP/1.1", "201",
                                            "17", "", "", "maillog"};
    ASSERT_EQ(r[0].size(), 18u);
    for (int c = 0; c < 18; ++c) EXPECT_EQ(Col(r[0], c), first[static_cast<size_t>(c)]) << "column " << c;
    // The combined format fills 15 and 16; fields beyond the file name's column follow it.
    ASSERT_EQ(r[1].size(), 20u);
    // Blanks inside double quotes do not split the field, and single quotes within them, as in the
    // agent below, are ordinary characters.
    EXPECT_EQ(Col(r[1], 12), "GET /a b HTTP/1.0");
    EXPECT_EQ(Col(r[1], 15), "http://r.test/");
    EXPECT_EQ(Col(r[1], 16), "Agent 'x' 1.0");
    EXPECT_EQ(Col(r[1], 17), "maillog");
    EXPECT_EQ(Col(r[1], 18), "extra1");
    EXPECT_EQ(Col(r[1], 19), "extra2");
    // Without a zone: date and weekday, no time column.
    EXPECT_EQ(Col(r[2], 8), "2023/03/07");
    EXPECT_EQ(Col(r[2], 9), "Tue");
    EXPECT_EQ(Col(r[2], 10), "");
    // The line has just four fields, yet it is accepted and filled up, so the file name still
    // stands in column 17.
    EXPECT_EQ(Col(r[2], 17), "maillog");
}

TEST_F(CsvLog, ShortAccessLogLinesArePassedOverAndReported) {
    Records r = ReadLog(
        "192.0.2.9 - bob [05/Mar/2023:08:15:00 +0100] \"GET / HTTP/1.1\" 200 1\n"
        "\n"
        "   \n"
        "broken line\n"
        "192.0.2.9 - bob [05/Mar/2023:08:15:01 +0100] \"GET /b HTTP/1.1\" 200 2\n",
        CCsvFile::ModeAccessLog);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Col(r[1], 12), "GET /b HTTP/1.1");
    ASSERT_EQ(rejected_.Count(), 1);
    EXPECT_EQ(rejected_[0].str(), "ファイル maillog の 4 行目: 項目が 2 個しかないため読み飛ばしました。");
}

TEST_F(CsvLog, BinaryJunkGivesNoRecordsAndBoundedReports) {
    std::string junk;
    // The length 9 is given because the text holds a NUL, at which a plain C string would end.
    for (int i = 0; i < 300; ++i) junk += std::string("\x81\xff\"[ '\x00 x", 9) + "\n";
    for (int mode : {CCsvFile::ModeMailLog, CCsvFile::ModeAccessLog}) {
        Records r = ReadLog(junk, mode);
        // Mail mode must give no record at all. In access mode junk may happen to split into
        // enough fields, so there only the number of reports is checked.
        EXPECT_TRUE(r.empty() || mode == CCsvFile::ModeAccessLog);
        // 300 bad lines must not give 300 reports; one entry beyond the limit is allowed.
        EXPECT_LE(rejected_.Count(), CCsvFile::kMaxRejectReports + 1);
    }
}
