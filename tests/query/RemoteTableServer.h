// A remote record server for the tests: speaks the remote record protocol on a loopback server over real
// local tables in a scratch folder, one table object for all its connections. It can name "euc" as its
// character code (or refuse the question, which the client takes for "euc" too) and then converts every
// request and reply; it sends up to a given number of records in one fetch reply.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "LoopbackServer.h"
#include "recfile/table/OxRecord.h"
#include "rtl/StringList.h"
#include "tests/recfile/OxTestUtil.h"

namespace remotetest {

class TRemoteTableServer {
public:
    enum TCharCode { ccSjis, ccEuc, ccRefused };

    explicit TRemoteTableServer(TCharCode code = ccSjis, int rowsPerReply = 3);

    AnsiString Name(const std::string& path) const { return server_.Name(path); }
    // The local file behind path.
    std::string File(const std::string& path) const { return dir_.File(path); }
    TLoopbackServer& Loopback() { return server_; }
    // The rebuild steps the server grants after "Rebuild_1".
    static constexpr int kRebuildSteps = 3;
    // The count that "Rebuild_3" brought.
    std::string RebuildCount() const;

private:
    TLoopbackServer::TAnswer Answer(const std::string& request);
    TStringList Dispatch(const TStringList& request);

    TCharCode code_;
    int rowsPerReply_;
    oxtest::TempDir dir_;
    mutable std::mutex mutex_;  // guards the members below
    COxRecord table_;
    int stepsLeft_ = 0;
    std::string rebuildCount_;
    TLoopbackServer server_;  // last: its threads stop before the table goes
};

}  // namespace remotetest
