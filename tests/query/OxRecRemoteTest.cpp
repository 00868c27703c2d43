// COxRecRemote end to end over real loopback sockets: against a server that keeps real local tables, and
// against scripted servers for the odd replies (pieces, refusals, drops, silence, oversize, garbage).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "LoopbackServer.h"
#include "RemoteTableServer.h"
#include "query/remote/Jconv.h"
#include "query/remote/OxRecRemote.h"
#include "query/remote/OxRecordNew.h"
#include "recfile/values/CommaText.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"

using remotetest::TLoopbackServer;
using remotetest::TRemoteTableServer;
using Ops = std::vector<std::string>;

namespace {

TStringList List(std::initializer_list<const char*> items) {
    TStringList out;
    for (const char* item : items) out.Add(item);
    return out;
}

std::vector<std::string> Texts(const COxrValueList& values) {
    std::vector<std::string> out;
    for (int i = 0; i < values.Count(); ++i) out.push_back(values.Get(i)->ToDisp().str());
    return out;
}

std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i].str());
    return out;
}

// Starts the socket library, keeps error reports quiet and puts the client's limits back at the end.
class RemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Paired with the SocketCleanup in TearDown; a test that cleans up in between has to start
        // the library again.
        SocketStartup();
        SilentPrintErr = true;
    }
    void TearDown() override {
        SocketCleanup();
        SilentPrintErr = false;
        COxRecRemote::ExchangeTimeoutMs = exchange_;
        COxRecRemote::MaxReplyBytes = maxReply_;
    }

    // A remote table "t" on server with columns name (string), qty (int), tag (keyword) and five rows.
    std::unique_ptr<COxRecRemote> MakeTable(TRemoteTableServer& server) {
        auto t = std::make_unique<COxRecRemote>();
        t->SetFileName(server.Name("t"));
        EXPECT_TRUE(t->CreateOpen());  // missing: created, not opened
        EXPECT_TRUE(t->AddColumn("name", OxrTypeString, 0));
        EXPECT_TRUE(t->AddColumn("qty", OxrTypeInt, 0));
        EXPECT_TRUE(t->AddColumn("tag", OxrTypeKeyword, 0));
        EXPECT_EQ(t->Open(), 0);
        const char* rows[][3] = {{"りんご", "3", "赤,果物"}, {"みかん", "7", "果物"}, {"ﾊﾞﾅﾅ", "5", "黄,果物"},
                                 {"表計算", "1", "道具"},     {"a,\"b\"", "9", "記号"}};
        // The server numbers the rows 1 to 5 in this order, and the tests below rely on those ids.
        // The checks are EXPECT and not ASSERT because a fatal assertion can only stand in a
        // function that returns void.
        for (auto& row : rows) EXPECT_TRUE(t->Insert(List({"name", "qty", "tag"}), List({row[0], row[1], row[2]})));
        return t;
    }

    // Every record under the condition "qty >= min", fetched through GetRecNB.
    std::vector<std::vector<std::string>> Fetch(COxRecRemote& t, const char* min) {
        // A search is built in a fixed order: drop the old conditions, add the new ones, then
        // close them with AddCondEnd.
        t.ClearCond();
        t.AddCond("qty", 7 /* >= */, min);
        t.AddCondEnd();
        std::vector<std::vector<std::string>> rows;
        COxrValueList values;
        // GetRecNB gives 1 with a record, 0 when it has none yet, and a negative value at the end
        // or on failure. The bound of 1000 calls keeps a search that does not end from hanging the
        // test.
        for (int r, n = 0; n < 1000 && (r = t.GetRecNB(values)) >= 0; ++n)
            if (r == 1) rows.push_back(Texts(values));
        std::sort(rows.begin(), rows.end());  // by record id (one digit each)
        return rows;
    }

    // Both limits are static members of the client, shared by all its objects. They are read here
    // when the fixture is built, before a test body can change them, so that TearDown can restore
    // them.
    int exchange_ = COxRecRemote::ExchangeTimeoutMs;
    int maxReply_ = COxRecRemote::MaxReplyBytes;
};

// A scripted server: answers each operation (item 0 of the request) from a table of replies; "OK" for the
// rest.
TLoopbackServer::THandler Script(std::map<std::string, TLoopbackServer::TAnswer> answers) {
    // The table is captured by value, so a test may change or drop its own map once the server is
    // made.
    return [answers](const std::string& request) {
        TStringList items;
        CommaText2List(AnsiString(request), items);
        // A request without items looks up the empty name and so normally gets the plain "OK".
        auto it = answers.find(items.Count() ? items[0].str() : std::string());
        if (it != answers.end()) return it->second;
        TLoopbackServer::TAnswer ok;
        ok.bytes = "OK";
        return ok;
    };
}

TLoopbackServer::TAnswer Say(const std::string& bytes) {
    TLoopbackServer::TAnswer a;
    a.bytes = bytes;
    return a;
}

// The replies of a server that opens any table with the columns __REC__ID__ and name.
std::map<std::string, TLoopbackServer::TAnswer> OpenScript() {
    COxrColInfoList columns;
    columns.CreateItem()->Name = "__REC__ID__";
    columns.Get(0)->Type = OxrTypeUnsigned;
    columns.CreateItem()->Name = "name";
    columns.Get(1)->Type = OxrTypeString;
    TStringList reply = List({"OK", "0"});
    // The column list is itself comma text and goes in as one item. List2CommaText quotes it, so
    // that its commas do not split the reply.
    reply.Add(columns.GetCommaText());
    // SetFileName has no entry, as the "OK" that Script gives by default is enough for it. Tests
    // override single entries to spoil one step of the open.
    return {{"AskCharCode", Say("OK,0,sjis")}, {"Open", Say("OK,0")}, {"GetColInfoList", Say(List2CommaText(reply).str())}};
}

const Ops kOpen = {"AskCharCode", "SetFileName", "Open", "GetColInfoList"};

}  // namespace

TEST(COxRecRemoteName, SplitsHostPortAndPath) {
    struct Case {
        const char* name;
        const char* full;
        const char* host;
        const char* port;
        const char* path;
    };
    // Without a colon the port is 4461, but a colon with nothing behind it gives an empty port and
    // not the default. Backslashes become slashes in the full name and the path.
    const Case cases[] = {
        {"//srv", "//srv", "srv", "4461", ""},
        {"//srv:5000/a/b", "//srv:5000/a/b", "srv", "5000", "a/b"},
        {"\\\\srv:5000\\a\\b", "//srv:5000/a/b", "srv", "5000", "a/b"},
        {"//srv/表/x", "//srv/表/x", "srv", "4461", "表/x"},
        {"\\\\srv\\表\\x", "//srv/表/x", "srv", "4461", "表/x"},  // the trail byte 0x5C of 表 stays
        {"//10.1.2.3:http", "//10.1.2.3:http", "10.1.2.3", "http", ""},
        {"//srv:/t", "//srv:/t", "srv", "", "t"},
    };
    for (const Case& c : cases) {
        AnsiString full, host, port, path;
        COxRecRemote::ParseName(c.name, full, host, port, path);
        EXPECT_EQ(full, AnsiString(c.full)) << c.name;
        EXPECT_EQ(host, AnsiString(c.host)) << c.name;
        EXPECT_EQ(port, AnsiString(c.port)) << c.name;
        EXPECT_EQ(path, AnsiString(c.path)) << c.name;
    }
    AnsiString full, host, port, path;
    // With neither host nor port the name means this machine, so the host is filled in from
    // SocketHostName.
    COxRecRemote::ParseName("//", full, host, port, path);
    EXPECT_EQ(host, SocketHostName());
    EXPECT_EQ(port, AnsiString("4461"));
}

TEST(COxRecRemoteName, FactoryChoosesByTheName) {
    std::unique_ptr<COxRecord> remote(COxRecord_New("//srv:5000/sales/orders"));
    auto* r = dynamic_cast<COxRecRemote*>(remote.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetFileName(), AnsiString("sales/orders"));
    EXPECT_EQ(r->GetPort(), AnsiString("5000"));
    // Making the object and giving it a name opens no connection; that waits for the first
    // operation that needs the server.
    EXPECT_FALSE(r->IsConnected());
    std::unique_ptr<COxRecord> local(COxRecord_New("/data/orders.oxr"));
    EXPECT_EQ(dynamic_cast<COxRecRemote*>(local.get()), nullptr);
    EXPECT_EQ(local->GetFileName(), AnsiString("/data/orders.oxr"));
}

// Closes and reopens a table that MakeTable has already opened, so that the log holds one complete
// open and nothing else.
TEST_F(RemoteTest, OpenSendsItsCommandsInOrderAndReadsTheColumns) {
    TRemoteTableServer server;
    auto t = MakeTable(server);
    server.Loopback().ClearRequests();
    EXPECT_EQ(t->Close(), 0);
    // The column list goes away with the close, so a pointer taken from GetColInfoList earlier
    // must not be used after it.
    EXPECT_EQ(t->GetColInfoList(), nullptr);
    EXPECT_EQ(t->Open_a(true), 0);
    // "Close" comes from the explicit call above, the other four from Open_a. The character code
    // is asked for before the name is sent, since the name has to be encoded for the server.
    EXPECT_EQ(server.Loopback().Operations(), (Ops{"Close", "AskCharCode", "SetFileName", "Open", "GetColInfoList"}));
    EXPECT_EQ(server.Loopback().Requests()[2], "SetFileName,t");
    ASSERT_NE(t->GetColInfoList(), nullptr);
    std::unique_ptr<TStringList> names(t->ListCol(nullptr));
    EXPECT_EQ(Items(*names), (std::vector<std::string>{"__REC__ID__", "name", "qty", "tag"}));
    // Column 0 is __REC__ID__, so the columns added by MakeTable start at 1 and qty is number 2.
    EXPECT_EQ(t->GetColInfoList()->Get(2)->Type, OxrTypeInt);
    EXPECT_EQ(t->GetServerCharCode(), AnsiString("sjis"));
    EXPECT_FALSE(t->GetCompareMode());
    EXPECT_EQ(server.Loopback().Accepted(), 1);  // one connection throughout
}

TEST_F(RemoteTest, RecordsGoAndComeBackThroughTheServer) {
    TRemoteTableServer server;
    auto t = MakeTable(server);
    auto rows = Fetch(*t, "0");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "りんご", "3", "赤,果物"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"5", "a,\"b\"", "9", "記号"}));
    // Of the quantities 3, 7, 5, 1 and 9 only 7 and 9 reach 6.
    EXPECT_EQ(Fetch(*t, "6").size(), 2u);

    // Changes by record id, in both id forms, and a whole record replaced.
    EXPECT_TRUE(t->ChgRecById("2", 2, "70"));
    EXPECT_TRUE(t->DelRecById(AnsiString("4")));
    EXPECT_TRUE(t->DelRecById(UnicodeString(u"5")));
    // An id that no record has is refused, and the later counts show that nothing else was
    // deleted.
    EXPECT_FALSE(t->DelRecById(AnsiString("99")));
    COxrValueList values;
    // The texts stand in column order with the record id first. ReplaceData finds the record by
    // that first value, here 3, so a list without it would not fit the columns.
    TStringList texts = List({"3", "バナナ", "6", "黄"});
    ASSERT_EQ(t->Conv2Avlist(values, texts), 4);
    EXPECT_TRUE(t->ReplaceData(values));
    rows = Fetch(*t, "0");
    // Records 4 and 5 are deleted, which leaves 1, 2 and 3.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "みかん", "70", "果物"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "バナナ", "6", "黄"}));

    // The server's file holds what the client wrote.
    COxRecord local;
    // Opens the file directly, past the server, so that an error made alike in sending and in
    // reading back cannot hide.
    local.SetFileName(AnsiString(server.File("t")));
    ASSERT_EQ(local.Open(), 0);
    local.AddCond("name", 6 /* = */, "バナナ");
    local.AddCondEnd();
    ASSERT_TRUE(local.GetRec(values));
    EXPECT_EQ(Texts(values)[2], "6");

    // The blocking fetch, and highest and least values.
    t->ClearCond();
    // The quantities are now 3, 70 and 6, so just one record meets the condition and GetRec has no
    // choice of result.
    t->AddCond("qty", 7, "7");
    t->AddCondEnd();
    ASSERT_TRUE(t->GetRec(values));
    EXPECT_EQ(Texts(values)[1], "みかん");
    AnsiString s;
    ASSERT_TRUE(t->GetHighest("qty", s));
    EXPECT_EQ(s, AnsiString("70"));
    // The names left are りんご, みかん and バナナ. In Shift_JIS hiragana come before katakana, and み
    // before り.
    ASSERT_TRUE(t->GetLeast("name", s));
    EXPECT_EQ(s, AnsiString("みかん"));
    // An unknown column gives false and not an empty text with success.
    EXPECT_FALSE(t->GetHighest("missing", s));
}

TEST_F(RemoteTest, RecordsReceivedAheadAreServedWithoutTraffic) {
    // The second argument limits a reply to three rows, which makes the five rows take two
    // fetches.
    TRemoteTableServer server(TRemoteTableServer::ccSjis, 3);
    auto t = MakeTable(server);
    t->ClearCond();
    t->AddCond("qty", 7, "0");
    t->AddCondEnd();
    server.Loopback().ClearRequests();
    COxrValueList values;
    // In the order of the qty index: ids 4, 1, 3, 2, 5. The first reply brings three rows.
    ASSERT_EQ(t->GetRecNB(values), 1);
    EXPECT_EQ(Texts(values)[0], "4");
    // One of the three received rows has been handed out; the other two wait in the client.
    EXPECT_EQ(t->QueuedRecords(), 2);
    ASSERT_EQ(t->GetRecNB(values), 1);
    ASSERT_EQ(t->GetRecNB(values), 1);
    EXPECT_EQ(Texts(values), (std::vector<std::string>{"3", "ﾊﾞﾅﾅ", "5", "黄,果物"}));
    // Three calls, one request: the second and third were served from the queue.
    EXPECT_EQ(server.Loopback().Operations(), (Ops{"GetRecNB"}));
    // The queue is empty, so this call asks the server again. The reply brings the last two rows,
    // ids 2 and 5, and one of them stays queued.
    ASSERT_EQ(t->GetRecNB(values), 1);
    EXPECT_EQ(Texts(values)[0], "2");
    EXPECT_EQ(server.Loopback().Operations(), (Ops{"GetRecNB", "GetRecNB"}));

    // A new search drops what the abandoned one had received ahead.
    EXPECT_EQ(t->QueuedRecords(), 1);
    t->ClearCond();
    // Were id 5 still queued here, the next search would hand it out although its quantity 9 does
    // not meet the condition.
    EXPECT_EQ(t->QueuedRecords(), 0);
    t->AddCond("qty", 6 /* = */, "7");
    t->AddCondEnd();
    ASSERT_EQ(t->GetRecNB(values), 1);
    EXPECT_EQ(Texts(values)[1], "みかん");
    // Just one record has quantity 7, so the second call reports the end.
    EXPECT_EQ(t->GetRecNB(values), -1);
}

TEST_F(RemoteTest, EnumerationsMatchTheServersTable) {
    TRemoteTableServer server;
    auto t = MakeTable(server);
    // A second みかん makes six records with five different names, so the enumerations must merge
    // equal texts.
    EXPECT_TRUE(t->Insert(List({"name", "qty", "tag"}), List({"みかん", "2", "果物"})));

    // The dictionary walk gives what the server's own table gives, cut marks included.
    TStringList out, local;
    EXPECT_FALSE(t->EnumList2(out, "name", 4, nullptr));  // false by design; out holds the texts
    COxRecord file;
    file.SetFileName(AnsiString(server.File("t")));
    ASSERT_EQ(file.Open(), 0);
    file.EnumList2(local, "name", 4, nullptr);
    ASSERT_EQ(Items(out), Items(local));
    // Cut to four bytes the names are still different: りん, みか, ﾊﾞﾅﾅ, 表計 and a,"b. The tag of each
    // item tells whether it was cut.
    ASSERT_EQ(out.Count(), 5);
    for (int i = 0; i < out.Count(); ++i) EXPECT_EQ(out.Tag(i), local.Tag(i)) << i;
    EXPECT_GE(out.IndexOf("ﾊﾞﾅﾅ"), 0);  // four bytes: not cut

    out.Clear();
    t->ClearCond();
    t->AddEnumCol("tag");
    t->AddCondEnd();
    // The blocking form gathers the texts within one call, so it needs no loop.
    ASSERT_TRUE(t->GetEnum("tag", out));
    EXPECT_GE(out.IndexOf("果物"), 0);
    EXPECT_GE(out.IndexOf("道具"), 0);

    // Texts accepted before are not delivered again, by either non-blocking enumeration.
    t->ClearCond();
    t->AddEnumCol("name");
    t->AddCondEnd();
    // 200 is longer than any name here, so no text is cut and the results can be compared with
    // whole names.
    ASSERT_TRUE(t->SetEnumCol("name", 200));
    t->AcceptEnum_a(List({"りんご", "みかん"}));
    // The five different names without the two accepted ones.
    const std::set<std::string> rest = {"ﾊﾞﾅﾅ", "表計算", "a,\"b\""};
    COxrValueList values;
    std::set<std::string> seen;
    // The list is replaced by an empty one before each call, so out holds just what this call
    // delivered and out[0] belongs to the record in values. A result of 0 means nothing yet, and a
    // negative one ends the loop.
    for (int n, k = 0; k < 1000 && (n = t->GetEnumNB_a(values, out = TStringList())) >= 0; ++k) {
        if (n == 0) continue;
        // The record id and the three columns of MakeTable.
        ASSERT_EQ(values.Count(), 4);
        EXPECT_EQ(values.Get(1)->ToDisp(), out[0]);  // the record that holds the text
        for (int i = 0; i < out.Count(); ++i) seen.insert(out[i].str());
    }
    EXPECT_EQ(seen, rest);
    seen.clear();
    // The accepted texts are not given again for this run, yet the same names must be left out:
    // they stay in force across ClearCond.
    t->ClearCond();
    t->AddEnumCol("name");
    t->AddCondEnd();
    ASSERT_TRUE(t->SetEnumCol("name", 200));
    for (int n, k = 0; k < 1000 && (n = t->GetEnumNB(out = TStringList())) >= 0; ++k)
        for (int i = 0; i < out.Count(); ++i) seen.insert(out[i].str());
    EXPECT_EQ(seen, rest);
}

// Enumerated into a sorted list, a value equal by the list's comparison to one already there ("ab" after
// "ABCDEF" cut to "AB") adds nothing: the first keeps its own mark, as the server's own table keeps it.
TEST_F(RemoteTest, AnEnumerationIntoASortedListKeepsEachItemsOwnMark) {
    // Takes the base class, so the same steps run on the remote table and on the server's own file
    // and the two results can be compared item by item.
    auto enumerate = [](COxRecord& table, bool withRecord) {
        table.ClearCond();
        table.AddEnumCol("name");
        table.AddCondEnd();
        EXPECT_TRUE(table.SetEnumCol("name", 2));
        TStringList out;
        // Sorting has to be on before the first item arrives, because the list then turns away
        // equal items as they are added.
        out.SetSorted(true);
        COxrValueList values;
        // Here out is kept from call to call, unlike in the test above: a later text must meet the
        // earlier ones in the list. The loop body is empty because the calls do all the work.
        for (int n, k = 0; k < 1000 && (n = withRecord ? table.GetEnumNB_a(values, out) : table.GetEnumNB(out)) >= 0; ++k) {
        }
        std::vector<std::pair<std::string, intptr_t>> marked;
        for (int i = 0; i < out.Count(); ++i) marked.emplace_back(out[i].str(), out.Tag(i));
        return marked;
    };
    // Both non-blocking forms are run, each with a server and table of its own, so that accepted
    // texts or records of one round do not reach the next.
    for (const bool withRecord : {false, true}) {
        SCOPED_TRACE(withRecord ? "GetEnumNB_a" : "GetEnumNB");
        TRemoteTableServer server;
        auto t = MakeTable(server);
        EXPECT_TRUE(t->Insert(List({"name", "qty", "tag"}), List({"ABCDEF", "2", "x"})));
        EXPECT_TRUE(t->Insert(List({"name", "qty", "tag"}), List({"ab", "4", "y"})));
        COxRecord file;
        file.SetFileName(AnsiString(server.File("t")));
        ASSERT_EQ(file.Open(), 0);
        const auto remote = enumerate(*t, withRecord);
        const auto local = enumerate(file, withRecord);
        EXPECT_EQ(remote, local);
        const auto ab = std::find_if(remote.begin(), remote.end(), [](const auto& m) { return m.first == "AB"; });
        ASSERT_NE(ab, remote.end());
        EXPECT_EQ(ab->second, 1);  // cut from "ABCDEF"; "ab", whole, came later
        // The list compares without regard to case, so "ab" counts as equal to "AB" and is not
        // added.
        EXPECT_EQ(std::count_if(remote.begin(), remote.end(), [](const auto& m) { return m.first == "ab"; }), 0);
    }
}

TEST_F(RemoteTest, ColumnsAccessTextsAndCounters) {
    TRemoteTableServer server;
    auto t = MakeTable(server);
    AnsiString user, group, id, mode;
    // A new table has no owner, which the client reports as false rather than as empty texts with
    // success.
    EXPECT_FALSE(t->GetUserId(user, group));
    EXPECT_TRUE(t->SetUserId("u1", "g1"));
    EXPECT_TRUE(t->SetAcTableId("QVユーザ"));
    EXPECT_TRUE(t->SetAccMode("7:5:1"));
    ASSERT_TRUE(t->GetUserId(user, group));
    EXPECT_EQ(user + "/" + group, AnsiString("u1/g1"));
    ASSERT_TRUE(t->GetAcTableId(id));
    EXPECT_EQ(id, AnsiString("QVユーザ"));
    ASSERT_TRUE(t->GetAccMode(mode));
    EXPECT_EQ(mode, AnsiString("7:5:1"));
    int before = t->GetModCount(1);
    EXPECT_TRUE(t->Insert(List({"name"}), List({"x"})));
    // Only a rise is checked, so the test does not depend on how much one insert adds to the
    // counter.
    EXPECT_GT(t->GetModCount(1), before);

    // A definition changed in place is written back and read again at the next open.
    ASSERT_EQ(t->Open(), 0);
    t->GetColInfoList()->Get(1)->DefText = "既定";
    t->GetColInfoList()->Get(1)->SecondText = "説明";
    ASSERT_TRUE(t->WriteColInfoList());
    // The second open fetches the list from the server anew. Without it the checks would read back
    // the objects changed just above and prove nothing.
    ASSERT_EQ(t->Open(), 0);
    EXPECT_EQ(t->GetColInfoList()->Get(1)->DefText, AnsiString("既定"));
    EXPECT_EQ(t->GetColInfoList()->Get(1)->SecondText, AnsiString("説明"));
    EXPECT_EQ(t->Close(), 0);
    EXPECT_FALSE(t->WriteColInfoList());  // closed: no column list to send
}

TEST_F(RemoteTest, RebuildStepsWithProgressAndCanBeStopped) {
    TRemoteTableServer server;
    auto t = MakeTable(server);
    std::vector<unsigned> steps;
    // The argument is handed to the callback unchanged as its first parameter, and carries the
    // vector that collects the steps.
    t->ProgressArgument = &steps;
    t->ProgressCallback = [](void* a, unsigned step) {
        static_cast<std::vector<unsigned>*>(a)->push_back(step);
        return 0;
    };
    server.Loopback().ClearRequests();
    // Three working steps give four callbacks, numbered 0 to 3, because step 0 is reported as
    // well. The log shows four Rebuild_2 requests between one Rebuild_1 and one Rebuild_3.
    EXPECT_EQ(t->Rebuild("t2"), TRemoteTableServer::kRebuildSteps);
    EXPECT_EQ(steps, (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(server.RebuildCount(), "3");
    EXPECT_EQ(server.Loopback().Operations(),
              (Ops{"Rebuild_1", "Rebuild_2", "Rebuild_2", "Rebuild_2", "Rebuild_2", "Rebuild_3"}));
    COxRecord rebuilt;
    rebuilt.SetFileName(AnsiString(server.File("t2")));
    EXPECT_EQ(rebuilt.Open(), 0);

    // A negative return from the callback stops the rebuild. Rebuild then returns -1, and the
    // server hears of it too: its count becomes -1 instead of a number of steps.
    t->ProgressCallback = [](void*, unsigned step) { return step == 1 ? -1 : 0; };
    EXPECT_EQ(t->Rebuild("t3"), -1);
    EXPECT_EQ(server.RebuildCount(), "-1");
}

TEST_F(RemoteTest, EucServerGetsEucOnTheWire) {
    // Both kinds of server must lead the client to EUC, the one that names it and the one that
    // refuses the question.
    for (auto code : {TRemoteTableServer::ccEuc, TRemoteTableServer::ccRefused}) {
        TRemoteTableServer server(code);
        auto t = MakeTable(server);
        EXPECT_EQ(t->GetServerCharCode(), AnsiString("euc"));
        // The compare mode follows the character code: it is false for the sjis server in the open
        // test above.
        EXPECT_TRUE(t->GetCompareMode());
        auto rows = Fetch(*t, "0");
        ASSERT_EQ(rows.size(), 5u);
        // Half-width kana are the delicate case, as one takes a single byte in Shift_JIS but two
        // in EUC-JP.
        EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "ﾊﾞﾅﾅ", "5", "黄,果物"}));
        EXPECT_EQ(rows[3][1], "表計算");
        // The insert of りんご went out in EUC-JP (り is A4EA there), not in Shift_JIS (82E8).
        bool euc = false, sjis = false;
        // Requests are logged as raw bytes before any conversion, so they show what really went
        // over the connection.
        for (const std::string& r : server.Loopback().Requests()) {
            if (r.find("\xA4\xEA") != std::string::npos) euc = true;
            if (r.find("\x82\xE8") != std::string::npos) sjis = true;
        }
        EXPECT_TRUE(euc);
        EXPECT_FALSE(sjis);
        // The server's own file holds Shift_JIS again.
        COxRecord local;
        local.SetFileName(AnsiString(server.File("t")));
        AnsiString least;
        ASSERT_TRUE(local.Open() == 0 && local.GetLeast("name", least));
        // The ASCII letter a sorts before the kana and kanji of the other names.
        EXPECT_EQ(least, AnsiString("a,\"b\""));
    }
}

TEST_F(RemoteTest, SameServerKeepsTheConnectionAnotherPortReconnects) {
    // Both servers have the same address and differ in the port alone, so the port has to count
    // when the client decides whether to keep its connection.
    TRemoteTableServer a, b;
    auto t = MakeTable(a);
    t->SetFileName(a.Name("other"));
    // Another table on the same server: the name changes, the connection stays.
    EXPECT_TRUE(t->IsConnected());
    EXPECT_TRUE(t->CreateOpen());
    EXPECT_EQ(t->Open(), 0);
    EXPECT_EQ(a.Loopback().Accepted(), 1);
    EXPECT_EQ(a.Loopback().Closed(), 0);

    t->SetFileName(b.Name("t"));
    // The old connection goes as soon as the name points elsewhere, before anything is opened
    // there.
    EXPECT_FALSE(t->IsConnected());
    // The server notices the close on its own thread a little later, so the count is waited for
    // and not read at once.
    EXPECT_TRUE(TLoopbackServer::WaitFor([&] { return a.Loopback().Closed() == 1; }));
    EXPECT_TRUE(t->CreateOpen());
    EXPECT_EQ(t->Open(), 0);
    EXPECT_EQ(b.Loopback().Accepted(), 1);
    // Still one: the client did not go back to the first server after the change.
    EXPECT_EQ(a.Loopback().Accepted(), 1);
}

TEST_F(RemoteTest, RepliesInPiecesAreJoined) {
    // Every reply one byte at a time, and a long reply in pieces that straddle the client's reads.
    auto script = OpenScript();
    // With piece 1 the reply "OK,0" and its NUL arrive as five separate pieces, and the client may
    // not take any of the first four for a complete reply.
    for (auto& entry : script) entry.second.piece = 1;
    // The names are quoted as one item of the reply. c0 to c2999 and z make 3001 names in 16898
    // bytes; with the NUL that is 16 pieces of 1000 bytes and one of 899.
    std::string names = "OK,0,\"";
    for (int i = 0; i < 3000; ++i) names += "c" + std::to_string(i) + ",";
    names += "z\"";
    script["ListCol"] = Say(names);
    script["ListCol"].piece = 1000;
    TLoopbackServer server(Script(script));
    COxRecRemote t;
    t.SetFileName(server.Name("t"));
    ASSERT_EQ(t.Open(), 0);
    ASSERT_EQ(t.GetColInfoList()->Count(), 2);
    TStringList out;
    t.ListCol(&out);
    ASSERT_EQ(out.Count(), 3001);
    EXPECT_EQ(out[2999], AnsiString("c2999"));
    EXPECT_EQ(out[3000], AnsiString("z"));
}

TEST_F(RemoteTest, RefusedOpenStepsReportTheName) {
    struct Case {
        const char* op;
        std::string reply;
        Ops sent;
    };
    // sent lists the commands up to the refusal, which shows that the open stops there. Once Open
    // has succeeded on the server, a failure in GetColInfoList must also send Close, or the table
    // would stay open there.
    const Case cases[] = {
        {"SetFileName", "NG", {"AskCharCode", "SetFileName"}},
        {"Open", "OK,-1", {"AskCharCode", "SetFileName", "Open"}},
        {"Open", "OK,abc", {"AskCharCode", "SetFileName", "Open"}},
        {"GetColInfoList", "OK,-3,", {"AskCharCode", "SetFileName", "Open", "GetColInfoList", "Close"}},
        // A column list that no table has (no __REC__ID__ first) is refused as well.
        {"GetColInfoList", "OK,0,\"name,3,30,7,0\"", {"AskCharCode", "SetFileName", "Open", "GetColInfoList", "Close"}},
    };
    for (const Case& c : cases) {
        auto script = OpenScript();
        // Spoils one step and leaves the replies of the others as they are.
        script[c.op] = Say(c.reply);
        TLoopbackServer server(Script(script));
        COxRecRemote t;
        t.SetFileName(server.Name("t"));
        EXPECT_EQ(t.Open_a(true), -1) << c.op << " " << c.reply;
        // The message carries the full name with host and port, not just the path sent to the
        // server.
        EXPECT_EQ(PrintErrStr(), AnsiString("ファイル ") + server.Name("t") + " がオープンできません。");
        EXPECT_EQ(server.Operations(), c.sent) << c.op << " " << c.reply;
        EXPECT_EQ(t.GetColInfoList(), nullptr);
        EXPECT_FALSE(t.CreateOpen() && t.GetColInfoList());  // CreateOpen creates, but opens nothing
    }
}

TEST_F(RemoteTest, ConnectionFailuresAreReported) {
    // A port where nothing listens: bind one, then let it go.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    // The socket is bound without listen, just to have the system pick a port. The port number is
    // read back before the socket is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len), 0);
    std::string freePort = std::to_string(ntohs(at.sin_port));
    ::close(fd);

    struct Case {
        std::string name;
        const char* message;
    };
    // Only the first name gets as far as connecting. The others fail while host or port is
    // resolved, and the message quotes the part at fault, even when it is empty.
    const Case cases[] = {
        {"//127.0.0.1:" + freePort + "/t", "コネクトできません。"},
        {"//bad host:1/t", "ホスト 'bad host' が解決できません。"},
        {"//:1/t", "ホスト '' が解決できません。"},
        {"//ex;ample:1/t", "ホスト 'ex;ample' が解決できません。"},
        {"//127.0.0.1:99999/t", "サービス名 '99999' が解決できません。"},
        {"//127.0.0.1:/t", "サービス名 '' が解決できません。"},
        {"//127.0.0.1:no such service/t", "サービス名 'no such service' が解決できません。"},
    };
    for (const Case& c : cases) {
        COxRecRemote t;
        t.SetFileName(AnsiString(c.name));
        EXPECT_EQ(t.Open_a(true), -1) << c.name;
        EXPECT_EQ(PrintErrStr(), AnsiString(c.message)) << c.name;
        // The other operations that connect by themselves fail in the same way and leave no
        // half-open connection behind.
        EXPECT_FALSE(t.Create());
        EXPECT_FALSE(t.CreateOpen());
        EXPECT_FALSE(t.IsConnected());
    }
    // Undoes the start made in SetUp, so the open fails before it looks at the name. The library
    // is started again below so that the cleanup in TearDown has its counterpart.
    SocketCleanup();
    COxRecRemote t;
    t.SetFileName("//127.0.0.1:" + AnsiString(freePort) + "/t");
    EXPECT_EQ(t.Open(), -1);
    EXPECT_EQ(PrintErrStr(), AnsiString("ソケットが準備できていません。"));
    SocketStartup();
}

TEST_F(RemoteTest, BrokenExchangesFailAndDropTheConnection) {
    // Short enough that the silent reply ends the wait quickly, and a limit that the replies of
    // the open still fit but 5000 bytes do not. TearDown restores both values.
    COxRecRemote::ExchangeTimeoutMs = 300;
    COxRecRemote::MaxReplyBytes = 1000;
    auto script = OpenScript();
    // No bytes and no NUL make an empty answer, so the server sends nothing and just closes.
    TLoopbackServer::TAnswer drop;
    drop.nul = false;
    drop.close = true;
    TLoopbackServer::TAnswer silent;
    silent.silent = true;
    TLoopbackServer::TAnswer cut = Say("OK,1,\"partial");
    cut.nul = false;
    cut.close = true;
    script["GetRecNB"] = drop;          // closes without a reply
    script["GetRec"] = silent;          // never answers
    script["GetModCount"] = Say(std::string(5000, 'x'));  // longer than the limit
    script["GetHighest"] = cut;         // closes in the middle of a reply
    TLoopbackServer server(Script(script));
    COxRecRemote t;
    t.SetFileName(server.Name("t"));

    struct Step {
        const char* op;
        std::function<bool(COxRecRemote&)> fails;
    };
    COxrValueList values;
    AnsiString s;
    // Each operation has its own way to report failure: -1, false or a count of 0.
    const Step steps[] = {
        {"GetRecNB", [&](COxRecRemote& r) { return r.GetRecNB(values) == -1; }},
        {"GetRec", [&](COxRecRemote& r) { return !r.GetRec(values); }},
        {"GetModCount", [&](COxRecRemote& r) { return r.GetModCount(0) == 0; }},
        {"GetHighest", [&](COxRecRemote& r) { return !r.GetHighest("name", s); }},
    };
    for (const Step& step : steps) {
        // The step before has dropped the connection, so this open has to connect again.
        ASSERT_EQ(t.Open(), 0) << step.op;
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(step.fails(t)) << step.op;
        // Far above the 300 ms timeout, to allow for a slow machine, yet low enough to catch a
        // wait without limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << step.op;
        EXPECT_FALSE(t.IsConnected()) << step.op;
        // Without a connection an operation fails at once and sends nothing.
        size_t sent = server.Requests().size();
        // The count of requests is taken before this call and compared after it: equal numbers
        // mean the client did not reconnect on its own.
        EXPECT_EQ(t.GetRecNB(values), -1);
        EXPECT_EQ(server.Requests().size(), sent);
    }
    // Each open after a failure connected anew.
    EXPECT_EQ(server.Accepted(), 4);
}

TEST_F(RemoteTest, OddRepliesGiveDefinedResults) {
    auto script = OpenScript();
    // The replies here are complete, each ended by its NUL, but their contents do not fit the
    // operation. The client must settle each by a fixed result and keep the connection.
    script["GetRecNB"] = Say("OK,7,\"9,x\"");           // no status of a fetch
    script["GetEnumNB"] = Say("OK,2,a");                 // too few items
    script["GetEnumNB_a"] = Say("OK,2,\"1,r\",\"p,q\",\"4,x,5\"");  // more counts than values
    script["GetModCount"] = Say("OK,many");
    script["GetUserId"] = Say("OK,0,u");                 // group missing
    script["EnumList2"] = Say("OK,0,\"a,b,c\",0x");      // flags shorter than the texts
    script["GetRec"] = Say("OK,1,\"1,a,surplus,items\"");
    const char trailing[] = "OK,0,\"x,y\"\0trailing garbage";  // bytes after the NUL are dropped
    // The explicit length keeps the NUL inside the text, where a plain C string would end; the - 1
    // leaves out the literal's own closing NUL.
    script["ListCol"] = Say(std::string(trailing, sizeof trailing - 1));
    TLoopbackServer server(Script(script));
    COxRecRemote t;
    t.SetFileName(server.Name("t"));
    ASSERT_EQ(t.Open(), 0);
    COxrValueList values;
    TStringList out;
    EXPECT_EQ(t.GetRecNB(values), -1);
    EXPECT_EQ(t.GetEnumNB(out), -1);
    // The longer of the two lists decides the number of items. Texts p,q with counts 4,x,5 give p
    // with 4, q with 0 and an empty text with 5.
    EXPECT_EQ(t.GetEnumNB_a(values, out), 2);
    EXPECT_EQ(Texts(values), (std::vector<std::string>{"1", "r"}));
    ASSERT_EQ(out.Count(), 3);
    EXPECT_EQ(out.Tag(0), 4);
    EXPECT_EQ(out.Tag(1), 0);  // "x" is no number
    EXPECT_EQ(out[2], AnsiString(""));
    EXPECT_EQ(out.Tag(2), 5);
    EXPECT_EQ(t.GetModCount(0), 0);
    AnsiString u, g;
    EXPECT_FALSE(t.GetUserId(u, g));
    out.Clear();
    EXPECT_FALSE(t.EnumList2(out, "name", 10, nullptr));
    ASSERT_EQ(out.Count(), 3);
    // Packs the three marks into one number. The flags "0x" give 0 and 1, and the missing third
    // gives 0, so 0 * 100 + 1 * 10 + 0 = 10.
    EXPECT_EQ(out.Tag(0) * 100 + out.Tag(1) * 10 + out.Tag(2), 10);
    ASSERT_TRUE(t.GetRec(values));
    // The table has two columns, so the surplus items of the record are dropped.
    EXPECT_EQ(Texts(values), (std::vector<std::string>{"1", "a"}));
    out.Clear();
    t.ListCol(&out);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"x", "y"}));
    // Unlike a timeout or a reply that breaks off, odd contents do not cost the connection.
    EXPECT_TRUE(t.IsConnected());
}

TEST_F(RemoteTest, NothingGoesOutForLocalOnlyOperationsOrARequestWithANul) {
    TLoopbackServer server(Script(OpenScript()));
    COxRecRemote t;
    t.SetFileName(server.Name("t"));
    ASSERT_EQ(t.Open(), 0);
    server.ClearRequests();
    // A NUL would end the request early and let the rest pass for a request of its own.
    TStringList texts;
    // The length 7 counts x, the NUL and the five letters of Close; without it the text would end
    // after x.
    texts.Add(AnsiString("x\0Close", 7));
    EXPECT_FALSE(t.Insert(List({"name"}), texts));
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_EQ(t.Open(), 0);  // the refusal dropped the connection, as every failed exchange does
    server.ClearRequests();

    int count = 42;
    EXPECT_FALSE(t.DeleteFile());
    EXPECT_FALSE(t.GetKeyCount("name", "x", count));
    // A refused call leaves the caller's variable as it was.
    EXPECT_EQ(count, 42);
    EXPECT_EQ(t.CopyAll("/tmp/never"), -1);
    EXPECT_FALSE(t.DelRec());
    uint32_t id = 0;
    EXPECT_FALSE(t.InsertSp(List({"name"}), List({"x"}), &id, 0));
    EXPECT_FALSE(t.InsertSp(List({"name"}), List({"x"}), nullptr, 7));
    COxrValueList values, old;
    EXPECT_FALSE(t.ReplaceDataSp(values, &old));
    EXPECT_FALSE(t.GetRecSub(values));
    AnsiString s;
    EXPECT_FALSE(t.GetColumn("name", s));
    // Covers the whole run of calls since the log was cleared: each was refused in the client
    // without an exchange.
    EXPECT_TRUE(server.Requests().empty());
    // The multi-table insert's form goes out as an insert by column names.
    EXPECT_TRUE(t.InsertSp_a({-1, 0}, List({"x"}), nullptr, 0));
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"Insert,name,x"}));
}

TEST_F(RemoteTest, CheckColIndexStepsUntilTheServerStops) {
    int steps = 0;
    // The handler runs on the connection's thread and counts in a local of the test. steps is
    // declared before the server and so outlives it, and the server's destructor joins its
    // threads.
    TLoopbackServer server([&steps](const std::string& request) {
        TLoopbackServer::TAnswer a;
        // The counter rises only for CheckColIndex_2, as && skips the rest for other requests. The
        // first two of these get "OK" and the third "NG".
        a.bytes = request == "CheckColIndex_2" && ++steps > 2 ? "NG" : "OK";
        return a;
    });
    COxRecRemote t;
    t.SetFileName(server.Name("t"));
    // Create makes the client connect, so the log can be cleared before the check starts.
    ASSERT_TRUE(t.Create());
    server.ClearRequests();
    std::vector<int> seen;
    // The result counts the steps the server accepted. The callback runs once more than that, with
    // 0, 1 and 2, since the step answered by "NG" is announced too.
    EXPECT_EQ(t.CheckColIndex(
                  [](void* a, int step) {
                      static_cast<std::vector<int>*>(a)->push_back(step);
                      return 0;
                  },
                  &seen),
              2);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    // The refusal ends the stepping, not the sequence: CheckColIndex_3 still goes out to finish
    // the check on the server.
    EXPECT_EQ(server.Operations(),
              (Ops{"CheckColIndex_1", "CheckColIndex_2", "CheckColIndex_2", "CheckColIndex_2", "CheckColIndex_3"}));
}
