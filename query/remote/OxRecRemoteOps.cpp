// COxRecRemote: the table operations forwarded to the server (columns, access texts, record changes,
// conditions, fetch and enumeration, rebuild and index check), each one exchange unless noted.
#include "query/remote/OxRecRemote.h"

#include "query/remote/RemoteReply.h"
#include "recfile/values/CommaText.h"
#include "rtl/CodePage.h"

namespace {

// Turns calls on a table object into text requests, the operation name first and its arguments
// after it, and copies items of the reply into the caller's variables. Accepted is used where a
// refusal must be reported, Exchange where the call goes on regardless of the answer. Where an
// operation has a status or count it is read from item 1 of the reply; texts start at item 2. Two
// members carry state between calls: columns_, the names and types used to write and read records,
// and queue_, records received ahead of demand, which GetRecNB fills and drains and ClearCond
// drops.
AnsiString Num(int v) { return IntToStr(v); }

}  // namespace

bool COxRecRemote::AddColumn(const AnsiString& name, int type, int width) {
    return Accepted({"AddColumn", name, Num(type), Num(width)});
}

bool COxRecRemote::WriteColInfoList() {
    // Without a column list read from the server there is nothing to write: an empty text would leave the
    // server's table without columns.
    if (!columns_) return false;
    return Accepted({"WriteColInfoList", columns_->GetCommaText()});
}

bool COxRecRemote::SetUserId(const AnsiString& user, const AnsiString& group) {
    return Accepted({"SetUserId", user, group});
}

bool COxRecRemote::SetAcTableId(const AnsiString& id) { return Accepted({"SetAcTableId", id}); }

bool COxRecRemote::SetAccMode(const AnsiString& mode) { return Accepted({"SetAccMode", mode}); }

// The outputs are assigned only once the reply is known to hold items 2 and 3, so on false both
// keep their old values.
bool COxRecRemote::GetUserId(AnsiString& user, AnsiString& group) {
    TStringList reply;
    if (!Accepted({"GetUserId"}, reply) || reply.Count() < 4) return false;
    user = reply[2];
    group = reply[3];
    return true;
}

bool COxRecRemote::GetAcTableId(AnsiString& id) {
    TStringList reply;
    if (!Accepted({"GetAcTableId"}, reply) || reply.Count() < 3) return false;
    id = reply[2];
    return true;
}

bool COxRecRemote::GetAccMode(AnsiString& mode) {
    TStringList reply;
    if (!Accepted({"GetAccMode"}, reply) || reply.Count() < 3) return false;
    mode = reply[2];
    return true;
}

int COxRecRemote::GetModCount(int stored) {
    TStringList reply;
    if (!Accepted({"GetModCount", Num(stored)}, reply) || reply.Count() < 2) return 0;
    return CRemoteReply::Int(reply, 1, 0);
}

bool COxRecRemote::Insert(const TStringList& names, const TStringList& texts) {
    return Accepted({"Insert", List2CommaText(names), List2CommaText(texts)});
}

// The Insert request carries neither outId nor id, so a call that uses either one returns false
// before anything is sent.
bool COxRecRemote::InsertSp(const TStringList& names, const TStringList& texts, uint32_t* outId, uint32_t id) {
    return !outId && id == 0 && Insert(names, texts);
}

// positions is indexed by column and holds the index of that column's text. With positions {2, -1,
// 0} and texts {"a", "b", "c"}, column 0 gets "c", column 1 is left out of the request and column
// 2 gets "a". Columns beyond the end of positions are left out too.
bool COxRecRemote::InsertSp_a(const std::vector<int>& positions, const TStringList& texts, uint32_t* outId,
                              uint32_t id) {
    if (outId || id != 0) return false;
    // The request names its columns, and those names come from columns_, so the table has to be
    // opened first when no list is held yet.
    if (!columns_ && Open() < 0) return false;
    TStringList names, values;
    for (int i = 0; i < columns_->Count() && i < static_cast<int>(positions.size()); ++i) {
        int at = positions[static_cast<size_t>(i)];
        if (at < 0 || at >= texts.Count()) continue;
        names.Add(columns_->Get(i)->Name);
        values.Add(texts[at]);
    }
    return Insert(names, values);
}

bool COxRecRemote::ReplaceData(COxrValueList& values) { return Accepted({"ReplaceData", values.GetCommaText()}); }

// The ReplaceData reply is not read for a previous record, so a call asking for the old values is
// refused without an exchange.
bool COxRecRemote::ReplaceDataSp(COxrValueList& values, COxrValueList* old) {
    return !old && ReplaceData(values);
}

bool COxRecRemote::ChgRecById(const AnsiString& id, int column, const AnsiString& value) {
    return Accepted({"ChgRecById", id, Num(column), value});
}

bool COxRecRemote::DelRecById(const AnsiString& id) { return Accepted({"DelRecById", id}); }

bool COxRecRemote::DelRecById(const UnicodeString& id) { return DelRecById(Utf16ToCp932(id)); }

bool COxRecRemote::DelRec() { return false; }

int COxRecRemote::CopyAll(const AnsiString& dest) { return -1; }

// Runs a long server operation as one opening request, step requests repeated until one is
// refused, and a closing request. The result is the number of accepted steps, or -1 when the
// opening was refused or progress stopped the run. With three accepted steps and a fourth refused,
// progress sees 0, 1, 2, 3 and the result is 3.
int COxRecRemote::Stepped(std::initializer_list<AnsiString> first, const char* step, const char* last,
                          bool countLast, const std::function<int(int)>& progress) {
    int count = -1;
    if (Accepted(first)) {
        count = 0;
        for (int n = 0;; ++n) {
            // Asked before the step is sent, so a negative answer at n = 0 stops the run with no
            // step done.
            if (progress && progress(n) < 0) {
                count = -1;
                break;
            }
            if (!Accepted({step})) break;
            ++count;
        }
    }
    // The closing request goes out on every path, also after a refused opening or a stop; with
    // countLast it then carries -1 in place of the step count. Its reply does not change the
    // result.
    TStringList reply;
    if (countLast)
        Exchange({last, Num(count)}, reply);
    else
        Exchange({last}, reply);
    return count;
}

int COxRecRemote::Rebuild(const AnsiString& newName) {
    std::function<int(int)> progress;
    // Without a callback the function stays empty, which Stepped tests for before calling it.
    if (ProgressCallback)
        progress = [this](int step) { return ProgressCallback(ProgressArgument, static_cast<unsigned>(step)); };
    return Stepped({"Rebuild_1", newName}, "Rebuild_2", "Rebuild_3", true, progress);
}

int COxRecRemote::CheckColIndex(int (*progress)(void* argument, int step), void* argument) {
    std::function<int(int)> call;
    if (progress) call = [progress, argument](int step) { return progress(argument, step); };
    return Stepped({"CheckColIndex_1"}, "CheckColIndex_2", "CheckColIndex_3", false, call);
}

void COxRecRemote::ClearCond() {
    // Queued records were fetched under the old conditions; left here, GetRecNB would hand them
    // out as results of the next query.
    queue_.clear();
    TStringList reply;
    Exchange({"ClearCond"}, reply);
}

void COxRecRemote::AddCond(const AnsiString& name, int code, const AnsiString& text) {
    TStringList reply;
    Exchange({"AddCond", name, Num(code), text}, reply);
}

void COxRecRemote::AddCondEnd() {
    TStringList reply;
    Exchange({"AddCondEnd"}, reply);
}

bool COxRecRemote::GetRec(COxrValueList& values) {
    TStringList reply;
    if (!Accepted({"GetRec"}, reply) || reply.Count() < 3) return false;
    CRemoteReply::ReadRecord(reply[2], columns_.get(), values);
    return true;
}

// Returns 1 with a record, 0 when there is none yet, and -1 at the end or on a failed exchange.
// Records queued by an earlier reply are served first, without contacting the server.
int COxRecRemote::GetRecNB(COxrValueList& values) {
    if (!queue_.empty()) {
        CRemoteReply::ReadRecord(queue_.front(), columns_.get(), values);
        queue_.pop_front();
        return 1;
    }
    TStringList reply;
    if (!Accepted({"GetRecNB"}, reply) || reply.Count() < 3) return -1;
    int status = CRemoteReply::Int(reply, 1, -1);
    // Only the three answers of a non-blocking fetch pass; anything else ends it.
    if (status != 1 && status != 0) return -1;
    if (status == 1) CRemoteReply::ReadRecord(reply[2], columns_.get(), values);
    // Items from 3 on are further records sent along with the first. A reply with status 1 and
    // records A, B, C gives A now and queues B and C, so the next two calls need no exchange.
    if (reply.Count() >= 4) {
        queue_.clear();
        for (int i = 3; i < reply.Count(); ++i) queue_.push_back(reply[i]);
    }
    return status;
}

// The list is returned even when the exchange fails, so the result is never null; when names is
// null the caller must delete the new list.
TStringList* COxRecRemote::ListCol(TStringList* names) {
    TStringList* out = names ? names : new TStringList;
    TStringList reply;
    if (Exchange({"ListCol"}, reply) && reply.Count() >= 3) CommaText2List(reply[2], *out);
    return out;
}

void COxRecRemote::AddEnumCol(const AnsiString& name) {
    TStringList reply;
    Exchange({"AddEnumCol", name}, reply);
}

bool COxRecRemote::SetEnumCol(const AnsiString& name, int maxLen) {
    return Accepted({"SetEnumCol", name, Num(maxLen)});
}

bool COxRecRemote::GetEnum(const AnsiString& name, TStringList& out) {
    TStringList reply;
    if (!Accepted({"GetEnum", name}, reply) || reply.Count() < 3) return false;
    CommaText2List(reply[2], out);
    return true;
}

// Items 2 and 3 are parallel lists of values and counts. out is touched only for a positive item
// 1; a zero or negative number is passed on as it is.
int COxRecRemote::GetEnumNB(TStringList& out) {
    TStringList reply;
    if (!Accepted({"GetEnumNB"}, reply) || reply.Count() < 4) return -1;
    int n = CRemoteReply::Int(reply, 1, -1);
    if (n > 0) CRemoteReply::FillEnumList(reply[2], reply[3], out);
    return n;
}

// As GetEnumNB, but a record comes before the two lists, which therefore move to items 3 and 4.
int COxRecRemote::GetEnumNB_a(COxrValueList& values, TStringList& out) {
    TStringList reply;
    if (!Accepted({"GetEnumNB_a"}, reply) || reply.Count() < 5) return -1;
    int n = CRemoteReply::Int(reply, 1, -1);
    if (n > 0) {
        CRemoteReply::ReadRecord(reply[2], columns_.get(), values);
        CRemoteReply::FillEnumList(reply[3], reply[4], out);
    }
    return n;
}

void COxRecRemote::AcceptEnum_a(const TStringList& texts) {
    TStringList reply;
    Exchange({"AcceptEnum_a", List2CommaText(texts)}, reply);
}

bool COxRecRemote::EnumList2(TStringList& out, const AnsiString& name, int maxLen, int (*callback)(int count)) {
    TStringList reply;
    if (!Accepted({"EnumList2", name, Num(maxLen)}, reply) || reply.Count() < 3) return false;
    TStringList texts;
    CommaText2List(reply[2], texts);
    AnsiString flags = CRemoteReply::Item(reply, 3);
    for (int i = 0; i < texts.Count(); ++i) {
        int at = out.Add(texts[i]);
        // flags has one character per text and is indexed from 1, hence i + 1: "010" tags only the
        // second text. A text beyond the end of flags gets 0.
        if (at >= 0) out.SetTag(at, i < flags.Length() && flags[i + 1] != '0' ? 1 : 0);
    }
    return false;
}

// operation is sent as the request name, so it must be one the server knows; out is unchanged on
// false.
bool COxRecRemote::GetExtreme(const char* operation, const AnsiString& name, AnsiString& out) {
    TStringList reply;
    if (!Accepted({operation, name}, reply) || reply.Count() < 3) return false;
    out = reply[2];
    return true;
}

bool COxRecRemote::GetHighest(const AnsiString& name, AnsiString& out) { return GetExtreme("GetHighest", name, out); }

bool COxRecRemote::GetLeast(const AnsiString& name, AnsiString& out) { return GetExtreme("GetLeast", name, out); }

bool COxRecRemote::GetKeyCount(const AnsiString& name, const AnsiString& text, int& count) { return false; }
