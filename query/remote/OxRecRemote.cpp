// COxRecRemote: names, the connection, one exchange, and opening, closing and creating the table.
#include "query/remote/OxRecRemote.h"

#include <cstring>

#include "query/remote/Jconv.h"
#include "query/remote/RemoteReply.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/CommaText.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"

// Drives the remote table through layered calls: Open_a, Close and Create build requests, Accepted
// and Exchange run them on socket_, and RemoteCmd moves the bytes and lets CRemoteReply collect
// the answer. SetFileName must come first, as Connect uses the host and port it stored.
// serverCode_, learned in Open_a, decides how later requests and replies are converted. Once an
// exchange has failed socket_ is empty, so further exchanges fail at once until Connect opens a
// new connection.
int COxRecRemote::ConnectTimeoutMs = 30000;
int COxRecRemote::ExchangeTimeoutMs = 120000;
int COxRecRemote::MaxReplyBytes = 64 << 20;

namespace {

constexpr int kPieceBytes = 8192;

// Milliseconds left of limit since start (0 when spent).
int Left(uint32_t start, int limit) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms, which leaves 119968 of 120000.
    uint32_t spent = TickCount32() - start;
    return limit > 0 && spent < static_cast<uint32_t>(limit) ? static_cast<int>(static_cast<uint32_t>(limit) - spent) : 0;
}

// A column list as a real table has it: __REC__ID__ first. Anything else is no table's.
bool PlausibleColumns(const COxrColInfoList& columns) {
    return columns.Count() > 0 && columns.Get(0)->Name == oxr::kRecIdColumn;
}

}  // namespace

COxRecRemote::COxRecRemote() : socketReady_(SocketStarted()) { body_ = COxrBuffer(0); }

COxRecRemote::~COxRecRemote() { Disconnect(); }

// For example "\\srv:5000\a" gives full "//srv:5000/a", host "srv", port "5000" and path "a".
void COxRecRemote::ParseName(const AnsiString& name, AnsiString& full, AnsiString& host, AnsiString& port,
                             AnsiString& path) {
    full = name;
    for (int i = 1; i <= full.Length();) {
        // Steps by whole characters, because the second byte of a Shift_JIS character can equal
        // '\' and replacing it would damage the name.
        int n = MbcsCharLenZ(full.c_str() + i - 1);
        if (n == 1 && full[i] == '\\') full[i] = '/';
        i += n;
    }
    // Port and path get their defaults first, so the early returns below leave no output unset.
    port = kDefaultPort;
    path = AnsiString();
    if (full.Length() <= 2) {
        host = SocketHostName();
        return;
    }
    const std::string& s = full.str();
    size_t hostEnd = s.find_first_of("/:", 2);
    host = AnsiString(s.substr(2, hostEnd == std::string::npos ? std::string::npos : hostEnd - 2));
    if (hostEnd == std::string::npos) return;
    size_t pathStart = hostEnd;
    if (s[hostEnd] == ':') {
        size_t portEnd = s.find('/', hostEnd + 1);
        port = AnsiString(s.substr(hostEnd + 1, portEnd == std::string::npos ? std::string::npos : portEnd - hostEnd - 1));
        pathStart = portEnd;
    }
    if (pathStart != std::string::npos) path = AnsiString(s.substr(pathStart + 1));
}

void COxRecRemote::SetFileName(const AnsiString& name) {
    AnsiString host, port, path;
    ParseName(name, fullName_, host, port, path);
    // Compared before the old values are overwritten. A change of path alone keeps the connection.
    bool moved = host != host_ || port != port_;
    host_ = host;
    port_ = port;
    fileName_ = path;
    if (moved) Disconnect();
}

std::unique_ptr<TTcpSocket> COxRecRemote::SocOpen(const AnsiString& host, const AnsiString& port) {
    // A socket library that was not ready at construction gets another chance at each connection
    // attempt.
    if (!socketReady_) socketReady_ = SocketStarted();
    if (!socketReady_) {
        PrintErr("%s", "ソケットが準備できていません。");
        return nullptr;
    }
    uint32_t address = 0;
    if (!SocketResolveHost(host, address)) {
        PrintErr("ホスト '%s' が解決できません。", host.c_str());
        return nullptr;
    }
    uint16_t number = 0;
    if (!SocketResolvePort(port, number)) {
        PrintErr("サービス名 '%s' が解決できません。", port.c_str());
        return nullptr;
    }
    auto socket = std::make_unique<TTcpSocket>();
    if (!socket->Create()) {
        PrintErr("%s", "ソケットが作成できません。");
        return nullptr;
    }
    if (!socket->Connect(address, number, ConnectTimeoutMs)) {
        PrintErr("%s", "コネクトできません。");
        return nullptr;
    }
    return socket;
}

bool COxRecRemote::SocClose(TTcpSocket& socket) {
    socket.Shutdown();
    return socket.Close();
}

bool COxRecRemote::RemoteCmd(TTcpSocket& socket, const TStringList& request, TStringList& reply) {
    // One start time serves all waits below, so a server that trickles bytes cannot stretch the
    // exchange beyond the limit.
    uint32_t start = TickCount32();
    AnsiString text = List2CommaText(request);
    // A NUL inside the request would end it early and let the rest pass for a request of its own.
    if (std::memchr(text.data(), '\0', static_cast<size_t>(text.Length()))) return false;
    bool euc = serverCode_ == "euc";
    std::string out = (euc ? CJconv::StoU(text) : text).str();
    // The NUL is added after the conversion, which stops at the first NUL and would not carry it
    // over.
    out.push_back('\0');
    // Send may take only part of the request, so the loop goes on from the first unsent byte.
    for (size_t sent = 0; sent < out.size();) {
        if (socket.WaitWritable(Left(start, ExchangeTimeoutMs)) != TTcpSocket::wrReady) return false;
        int n = socket.Send(out.data() + sent, static_cast<int>(out.size() - sent));
        if (n < 0) return false;
        sent += static_cast<size_t>(n);
    }
    CRemoteReply answer(MaxReplyBytes);
    char piece[kPieceBytes];
    for (;;) {
        if (socket.WaitReadable(Left(start, ExchangeTimeoutMs)) != TTcpSocket::wrReady) return false;
        int n = socket.Receive(piece, sizeof piece);
        // -2 does not end the exchange: the loop waits again within the remaining time. 0 or
        // another negative result does end it.
        if (n == -2) continue;
        if (n <= 0) return false;
        CRemoteReply::TState state = answer.Take(piece, n);
        if (state == CRemoteReply::rsTooLong) return false;
        if (state == CRemoteReply::rsComplete) break;
    }
    // Items are handed over only from a complete reply; the failure returns above leave reply
    // untouched.
    answer.Items(euc, reply);
    return true;
}

bool COxRecRemote::Connect() {
    // An existing socket is reused without a test, so a connection the server has closed shows up
    // only at the next exchange.
    if (!socket_) socket_ = SocOpen(host_, port_);
    return socket_ != nullptr;
}

void COxRecRemote::Disconnect() {
    if (!socket_) return;
    SocClose(*socket_);
    socket_.reset();
}

bool COxRecRemote::Exchange(std::initializer_list<AnsiString> request, TStringList& reply) {
    // Cleared even when there is no connection, so that a caller reusing one list does not read
    // the previous answer; RemoteCmd itself only appends.
    reply.Clear();
    if (!socket_) return false;
    TStringList items;
    for (const AnsiString& item : request) items.Add(item);
    if (RemoteCmd(*socket_, items, reply)) return true;
    // The state of the connection is unknown now: a reply still on its way would answer the next request.
    Disconnect();
    return false;
}

bool COxRecRemote::Accepted(std::initializer_list<AnsiString> request, TStringList& reply) {
    return Exchange(request, reply) && CRemoteReply::IsOk(reply);
}

bool COxRecRemote::Accepted(std::initializer_list<AnsiString> request) {
    TStringList reply;
    return Accepted(request, reply);
}

int COxRecRemote::Open_a(bool report) {
    // Records received ahead belong to the earlier search and must not be served after a new open.
    queue_.clear();
    if (!Connect()) return -1;
    TStringList reply;
    // The question itself goes out in the code held so far.
    if (Accepted({"AskCharCode"}, reply))
        serverCode_ = CRemoteReply::Item(reply, 2);
    else
        serverCode_ = "euc";
    // Texts of an EUC-JP server compare in the byte order of their EUC-JP form.
    SetCompareMode(serverCode_ == "euc");

    // The path must be accepted before "Open" is sent. Open itself is judged by the number in item
    // 1, where the default -1 turns a missing number into a failure.
    int result = -1;
    bool ok = Accepted({"SetFileName", fileName_}) && Exchange({"Open"}, reply) && CRemoteReply::Int(reply, 1, -1) >= 0;
    if (ok) {
        int n = -1;
        // The list is built aside and moved to columns_ only after the check, so an implausible
        // list is never installed.
        auto columns = std::make_unique<COxrColInfoList>();
        if (Exchange({"GetColInfoList"}, reply)) {
            n = CRemoteReply::Int(reply, 1, -1);
            columns->SetCommaText(CRemoteReply::Item(reply, 2));
        }
        if (n >= 0 && PlausibleColumns(*columns)) {
            columns_ = std::move(columns);
            result = n;
        } else {
            // The server has the table open by now, so it is told to close it; this also deletes a
            // column list kept from an earlier open.
            Close();
            ok = false;
        }
    }
    if (!ok && report) PrintErr("ファイル %s がオープンできません。", fullName_.c_str());
    return ok ? result : -1;
}

// The queue and the column list go even when the exchange fails, so the local side ends up closed
// either way.
int COxRecRemote::Close() {
    queue_.clear();
    TStringList reply;
    int result = Exchange({"Close"}, reply) ? CRemoteReply::Int(reply, 1, -1) : -1;
    columns_.reset();
    return result;
}

bool COxRecRemote::Create() { return Connect() && Accepted({"Create"}); }

bool COxRecRemote::CreateOpen() {
    if (Open_a(false) >= 0) return true;
    // Create would connect again by itself, so the connection is tested first: after a failed
    // connection or exchange no creation is attempted.
    return IsConnected() && Create();
}

bool COxRecRemote::DeleteFile() { return false; }
