// The test server's answers: each operation of the protocol carried out on the local table object.
#include "RemoteTableServer.h"

#include <functional>
#include <map>

#include "query/remote/Jconv.h"
#include "recfile/values/CommaText.h"
#include "recfile/values/OxrValue.h"

namespace remotetest {

namespace {

// Item order is wire order: the status word first, then for many operations a return code, then
// the data. Dispatch's replies are built here, and Answer joins the items into one comma text.
TStringList Reply(std::initializer_list<AnsiString> items) {
    TStringList out;
    for (const AnsiString& item : items) out.Add(item);
    return out;
}

TStringList Ok(bool ok) { return Reply({ok ? "OK" : "NG"}); }

AnsiString Num(int v) { return IntToStr(v); }

// Splits the request itself, and also an argument that is comma text in its own right. "Insert"
// carries two such lists, each a single item of the request that needs a second split.
TStringList Split(const AnsiString& text) {
    TStringList out;
    CommaText2List(text, out);
    return out;
}

// The item objects of list as comma text of numbers.
AnsiString Counts(const TStringList& list) {
    // The tags hold the counts belonging to the items, so a list with tags 2 and 5 gives "2,5", in
    // item order.
    TStringList counts;
    for (int i = 0; i < list.Count(); ++i) counts.Add(Num(static_cast<int>(list.Tag(i))));
    return List2CommaText(counts);
}

}  // namespace

// The handler captures this. Members are constructed in declaration order and server_ is declared
// last, so the mutex, the folder and the table exist before a request can reach Answer.
TRemoteTableServer::TRemoteTableServer(TCharCode code, int rowsPerReply)
    : code_(code), rowsPerReply_(rowsPerReply), server_([this](const std::string& r) { return Answer(r); }) {}

// Returns a copy made under the lock, because "Rebuild_3" may assign the string on a server thread
// while a test reads it.
std::string TRemoteTableServer::RebuildCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rebuildCount_;
}

TLoopbackServer::TAnswer TRemoteTableServer::Answer(const std::string& request) {
    // ccRefused counts as euc as well, since a client that gets no answer to its question goes on
    // in euc. Only ccSjis leaves the bytes unconverted.
    bool euc = code_ != ccSjis;
    AnsiString text(request);
    // Converted as a whole before splitting, and on the way back after joining, so that Dispatch
    // and the table work in one encoding whatever the client speaks.
    if (euc) text = CJconv::UtoS(text);
    TStringList reply;
    {
        // Held for the whole operation: the connections share one table object with its conditions
        // and fetch position, and the rebuild members too. Joining and converting the reply touch
        // only locals and can stay outside.
        std::lock_guard<std::mutex> lock(mutex_);
        reply = Dispatch(Split(text));
    }
    AnsiString out = List2CommaText(reply);
    TLoopbackServer::TAnswer answer;
    answer.bytes = (euc ? CJconv::StoU(out) : out).str();
    return answer;
}

// Item 0 of q names the operation and the rest are its arguments. The table of handlers is built
// anew on each call because the handlers capture this call's locals by reference; only the one
// found is run. The caller must hold mutex_.
TStringList TRemoteTableServer::Dispatch(const TStringList& q) {
    // A missing argument reads as empty text, and through num as 0, as does text that is no
    // number. A short request thus still runs: "GetModCount" alone asks for GetModCount(0).
    auto arg = [&q](int i) { return i < q.Count() ? q[i] : AnsiString(); };
    auto num = [&arg](int i) { return StrToIntDef(arg(i), 0); };
    COxRecord& t = table_;
    using Op = std::function<TStringList()>;
    const std::map<std::string, Op> ops = {
        {"AskCharCode",
         [&] { return code_ == ccRefused ? Reply({"NG"}) : Reply({"OK", "0", code_ == ccEuc ? "euc" : "sjis"}); }},
        {"SetFileName", [&] { t.SetFileName(AnsiString(dir_.File(arg(1).str()))); return Ok(true); }},
        {"Open", [&] { return Reply({"OK", Num(t.Open_a(false))}); }},
        {"GetColInfoList",
         [&] { return t.GetColInfoList() ? Reply({"OK", "0", t.GetColInfoList()->GetCommaText()}) : Reply({"NG", "-1"}); }},
        {"Close", [&] { return Reply({"OK", Num(t.Close())}); }},
        {"Create", [&] { return Ok(t.Create()); }},
        {"AddColumn", [&] { return Ok(t.AddColumn(arg(1), num(2), num(3))); }},
        {"Insert", [&] { return Ok(t.Insert(Split(arg(1)), Split(arg(2)))); }},
        {"GetRec",
         [&] {
             COxrValueList v;
             return t.GetRec(v) ? Reply({"OK", "1", v.GetCommaText()}) : Reply({"NG"});
         }},
        {"GetRecNB",
         [&] {
             COxrValueList v;
             int r = t.GetRecNB(v);
             // Any result but 1 means there is no record to send; the code itself goes to the
             // client with an empty item in the record's place.
             if (r != 1) return Reply({"OK", Num(r), ""});
             // The first record is already fetched; the loop adds more until the reply holds 2 +
             // rowsPerReply_ items, 5 for the default 3. The count is tested before fetching, so
             // no record is taken from the table and then dropped when the reply is full.
             TStringList out = Reply({"OK", "1", v.GetCommaText()});
             while (out.Count() < 2 + rowsPerReply_ && t.GetRecNB(v) == 1) out.Add(v.GetCommaText());
             return out;
         }},
        {"ListCol",
         [&] {
             // The caller owns the list ListCol returns, so it is held here until its text is
             // made.
             std::unique_ptr<TStringList> names(t.ListCol(nullptr));
             return Reply({"OK", "0", List2CommaText(*names)});
         }},
        {"ReplaceData", [&] { return Ok(t.ReplaceData(Split(arg(1)))); }},
        {"EnumList2",
         [&] {
             TStringList out;
             t.EnumList2(out, arg(1), num(2), nullptr);
             // One character per item, in item order: tags 5, 0, 1 become "101". The client gets
             // only zero or nonzero, not the tag's value.
             AnsiString flags;
             for (int i = 0; i < out.Count(); ++i) flags += out.Tag(i) ? '1' : '0';
             return Reply({"OK", "0", List2CommaText(out), flags});
         }},
        {"DelRecById", [&] { return Ok(t.DelRecById(arg(1))); }},
        {"ChgRecById", [&] { return Ok(t.ChgRecById(arg(1), num(2), arg(3))); }},
        {"ClearCond", [&] { t.ClearCond(); return Ok(true); }},
        {"AddCond", [&] { t.AddCond(arg(1), num(2), arg(3)); return Ok(true); }},
        {"AddCondEnd", [&] { t.AddCondEnd(); return Ok(true); }},
        {"AddEnumCol", [&] { t.AddEnumCol(arg(1)); return Ok(true); }},
        {"GetEnum",
         [&] {
             TStringList out;
             return t.GetEnum(arg(1), out) ? Reply({"OK", "0", List2CommaText(out)}) : Reply({"NG"});
         }},
        {"SetEnumCol", [&] { return Ok(t.SetEnumCol(arg(1), num(2))); }},
        {"GetEnumNB",
         [&] {
             TStringList out;
             int n = t.GetEnumNB(out);
             return Reply({"OK", Num(n), List2CommaText(out), Counts(out)});
         }},
        {"GetEnumNB_a",
         [&] {
             TStringList out;
             COxrValueList v;
             int n = t.GetEnumNB_a(v, out);
             return Reply({"OK", Num(n), v.GetCommaText(), List2CommaText(out), Counts(out)});
         }},
        {"AcceptEnum_a", [&] { t.AcceptEnum_a(Split(arg(1))); return Ok(true); }},
        {"GetHighest",
         [&] {
             AnsiString s;
             return t.GetHighest(arg(1), s) ? Reply({"OK", "0", s}) : Reply({"NG"});
         }},
        {"GetLeast",
         [&] {
             AnsiString s;
             return t.GetLeast(arg(1), s) ? Reply({"OK", "0", s}) : Reply({"NG"});
         }},
        {"WriteColInfoList",
         [&] {
             // The new column texts must be in place before WriteColInfoList stores them. Without
             // column info nothing is written and the answer is "NG".
             if (t.GetColInfoList()) t.GetColInfoList()->SetCommaText(arg(1));
             return Ok(t.GetColInfoList() && t.WriteColInfoList());
         }},
        {"SetUserId", [&] { return Ok(t.SetUserId(arg(1), arg(2))); }},
        {"SetAcTableId", [&] { return Ok(t.SetAcTableId(arg(1))); }},
        {"SetAccMode", [&] { return Ok(t.SetAccMode(arg(1))); }},
        {"GetUserId",
         [&] {
             AnsiString u, g;
             return t.GetUserId(u, g) ? Reply({"OK", "0", u, g}) : Reply({"NG"});
         }},
        {"GetAcTableId",
         [&] {
             AnsiString s;
             return t.GetAcTableId(s) ? Reply({"OK", "0", s}) : Reply({"NG"});
         }},
        {"GetAccMode",
         [&] {
             AnsiString s;
             return t.GetAccMode(s) ? Reply({"OK", "0", s}) : Reply({"NG"});
         }},
        {"GetModCount", [&] { return Reply({"OK", Num(t.GetModCount(num(1)))}); }},
        {"Rebuild_1",
         [&] {
             // The whole rebuild happens in this one request. "Rebuild_2" afterwards only counts
             // down, answering "OK" three times and then "NG", which lets a client's stepping loop
             // run and end.
             stepsLeft_ = kRebuildSteps;
             return Ok(t.Rebuild(AnsiString(dir_.File(arg(1).str()))) >= 0);
         }},
        {"Rebuild_2", [&] { return Ok(stepsLeft_-- > 0); }},
        {"Rebuild_3", [&] { rebuildCount_ = arg(1).str(); return Ok(true); }},
    };
    auto op = ops.find(arg(0).str());
    return op == ops.end() ? Reply({"NG"}) : op->second();
}

}  // namespace remotetest
