// COxRecRemote: a table kept by a remote record server, named "//host[:port][/path]". It serves the table
// object's interface, so the named tables, the searches and the data check use it like a local table: each
// operation it forwards is one exchange over its own TCP connection, a request of comma text (operation
// name, then its arguments) ended by a NUL, answered by one reply ended by a NUL whose item 0 is "OK" when
// the server did what was asked. Text goes over the wire in EUC-JP when the server names "euc" as its
// character code, or does not answer the question with "OK".
//
// The protocol carries no login: the server trusts every client, and the user's rights on records are
// checked only by this system's own fetch filter. The client takes nothing from the server on trust: every
// wait has a limit, every reply has a length limit and is read item by item with defaults for what is
// missing, and an exchange that fails drops the connection, so that a late reply is never taken for the
// answer to a later request.
#pragma once
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>

#include "recfile/table/OxRecord.h"
#include "rtl/Socket.h"

class COxRecRemote : public COxRecord {
public:
    // The TCP port of a name without one.
    static constexpr const char* kDefaultPort = "4461";
    // Limits of every remote table (process-wide; the same for every connection): connecting, one whole
    // exchange (sending the request and receiving its reply), and the bytes of one reply.
    static int ConnectTimeoutMs;
    static int ExchangeTimeoutMs;
    static int MaxReplyBytes;

    // A closed table without a name and without a connection; notes whether the process has started the
    // socket library. The body buffer of the table object is given up: a remote table reads no bodies.
    COxRecRemote();
    // Drops the connection (shut down both ways, closed).
    ~COxRecRemote() override;

    // Splits a remote name into host, port and path: every single-byte '\' becomes '/' first (full gets the
    // result); after the leading two characters the host runs to the first '/', ':' or the end, the port
    // from after ':' to the next '/' or the end ("4461" without ':'), the path from after that '/' to the
    // end. A name of two characters or fewer names the local computer.
    static void ParseName(const AnsiString& name, AnsiString& full, AnsiString& host, AnsiString& port,
                          AnsiString& path);

    // Keeps the name, its host and port; the path becomes the table's file name. A changed host or port drops
    // the connection; the server learns the path at the next open.
    void SetFileName(const AnsiString& name) override;
    // Connects when not connected, asks the server's character code (which sets the compare mode: EUC-JP
    // order for "euc"), names the path, opens it and rebuilds the column list from the server. The number
    // the server gave for the column list, or -1 (reported as "ファイル %s がオープンできません。" with the
    // full name when report is set; connection failures report their own message).
    int Open_a(bool report) override;
    // Closes the table on the server and deletes the column list; the server's number, -1 when it gave none.
    int Close() override;
    // Connects when not connected and has the server create the table; false when either fails.
    bool Create() override;
    // Open_a without report; when that fails on a live connection, Create (the table is not opened then).
    bool CreateOpen() override;
    // A remote table's file is never deleted from here: false.
    bool DeleteFile() override;
    bool AddColumn(const AnsiString& name, int type, int width) override;
    bool WriteColInfoList() override;
    bool SetUserId(const AnsiString& user, const AnsiString& group) override;
    bool SetAcTableId(const AnsiString& id) override;
    bool SetAccMode(const AnsiString& mode) override;
    bool GetUserId(AnsiString& user, AnsiString& group) override;
    bool GetAcTableId(AnsiString& id) override;
    bool GetAccMode(AnsiString& mode) override;
    // The server's change counter of the table; 0 when it gave none.
    int GetModCount(int stored) override;

    // ---- Record changes. Inserts forward as "Insert" by column names; forms that ask for a given record id
    // or hand back the new id, or ask for the old values of a change, cannot be answered by the server and
    // give false without traffic.
    bool Insert(const TStringList& names, const TStringList& texts) override;
    bool InsertSp(const TStringList& names, const TStringList& texts, uint32_t* outId, uint32_t id) override;
    bool InsertSp_a(const std::vector<int>& positions, const TStringList& texts, uint32_t* outId,
                    uint32_t id) override;
    using COxRecord::ReplaceData;
    bool ReplaceData(COxrValueList& values) override;
    bool ReplaceDataSp(COxrValueList& values, COxrValueList* old) override;
    bool ChgRecById(const AnsiString& id, int column, const AnsiString& value) override;
    bool DelRecById(const AnsiString& id) override;
    // The record-id text in Shift_JIS, then as above.
    bool DelRecById(const UnicodeString& id) override;
    // Whole-table work on the local file: nothing to do for a remote table; false or -1 without traffic.
    bool DelRec() override;
    int CopyAll(const AnsiString& dest) override;
    // The server rebuilds the table into newName step by step; before each step the progress callback
    // (ProgressCallback with ProgressArgument) may stop it with a negative result. The number of steps, -1
    // when the server refused or the callback stopped it.
    int Rebuild(const AnsiString& newName) override;
    // As Rebuild, with progress(argument, step).
    int CheckColIndex(int (*progress)(void* argument, int step), void* argument) override;

    // ---- Conditions, fetch and enumeration.
    // Drops the condition on the server, and the records received ahead: a new search starts afresh.
    void ClearCond() override;
    void AddCond(const AnsiString& name, int code, const AnsiString& text) override;
    void AddCondEnd() override;
    // The server's conditions are always set anew: false.
    bool RebindCond(const AnsiString&, int, const AnsiString&) override { return false; }
    // The records are the server's: no look-up reads them here.
    bool BeginKeyLookUp(const AnsiString&, const AnsiString&) override { return false; }
    bool GetRec(COxrValueList& values) override;
    // Serves records received ahead first, without traffic; otherwise asks the server, which may send
    // further records with the one asked for. 1 a record, 0 none yet, -1 the end or a failure.
    int GetRecNB(COxrValueList& values) override;
    // Appends the server's column names to names (a new list the caller owns when names is null).
    TStringList* ListCol(TStringList* names) override;
    void AddEnumCol(const AnsiString& name) override;
    bool SetEnumCol(const AnsiString& name, int maxLen) override;
    // Appends the server's distinct texts of the column to out; false when the server gave none.
    bool GetEnum(const AnsiString& name, TStringList& out) override;
    // The server's next distinct texts with their counts as item objects; their number, -1 at the end or
    // on failure.
    int GetEnumNB(TStringList& out) override;
    // As GetEnumNB, with the record holding the first text in values.
    int GetEnumNB_a(COxrValueList& values, TStringList& out) override;
    void AcceptEnum_a(const TStringList& texts) override;
    // The distinct texts of the column with objects 1 for a text cut to the maximum length, else 0. Gives
    // false in any case (callers read out only).
    bool EnumList2(TStringList& out, const AnsiString& name, int maxLen, int (*callback)(int count)) override;
    bool GetHighest(const AnsiString& name, AnsiString& out) override;
    bool GetLeast(const AnsiString& name, AnsiString& out) override;
    // Not asked of the server: false, count untouched.
    bool GetKeyCount(const AnsiString& name, const AnsiString& text, int& count) override;

    // ---- The connection.
    // A new connection to host and port; null after reporting why not ("ソケットが準備できていません。",
    // "ホスト '%s' が解決できません。", "サービス名 '%s' が解決できません。", "ソケットが作成できません。",
    // "コネクトできません。").
    std::unique_ptr<TTcpSocket> SocOpen(const AnsiString& host, const AnsiString& port);
    // One exchange on socket: sends request as comma text (in EUC-JP for an "euc" server) and its NUL,
    // appends the reply's items to reply. False when the request holds a NUL byte, the connection fails or
    // closes, the exchange outlasts ExchangeTimeoutMs or the reply outgrows MaxReplyBytes.
    bool RemoteCmd(TTcpSocket& socket, const TStringList& request, TStringList& reply);
    // Shuts socket down in both directions and closes it; true unless closing fails.
    static bool SocClose(TTcpSocket& socket);

    bool IsConnected() const { return socket_ != nullptr; }
    const AnsiString& GetFullName() const { return fullName_; }
    const AnsiString& GetHost() const { return host_; }
    const AnsiString& GetPort() const { return port_; }
    // The character code the server named at the last open ("euc" switches the conversion on).
    const AnsiString& GetServerCharCode() const { return serverCode_; }
    // Records received ahead and not yet served.
    int QueuedRecords() const { return static_cast<int>(queue_.size()); }

private:
    // Connects when not connected; false (reported by SocOpen) when that fails.
    bool Connect();
    // Drops the connection.
    void Disconnect();
    // One exchange on this table's connection into a cleared reply; false without a connection, and a
    // failed exchange drops the connection.
    bool Exchange(std::initializer_list<AnsiString> request, TStringList& reply);
    // Exchange, and item 0 of the reply is "OK".
    bool Accepted(std::initializer_list<AnsiString> request, TStringList& reply);
    bool Accepted(std::initializer_list<AnsiString> request);
    // Rebuild and CheckColIndex: the first request, then the step request while the server accepts it and
    // progress(step) is not negative, then the last request (with the count when countLast).
    int Stepped(std::initializer_list<AnsiString> first, const char* step, const char* last, bool countLast,
                const std::function<int(int)>& progress);
    bool GetExtreme(const char* operation, const AnsiString& name, AnsiString& out);

    AnsiString serverCode_;
    AnsiString fullName_;
    AnsiString host_;
    AnsiString port_;
    bool socketReady_ = false;
    std::unique_ptr<TTcpSocket> socket_;
    std::deque<AnsiString> queue_;  // records received ahead, one record text each
};
