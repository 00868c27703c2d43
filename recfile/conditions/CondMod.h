// CCondMod: the condition module of one table. It collects a conjunction of column comparisons, closes
// them into one stream per column (per comparison on keyword columns), orders the streams by sampling their
// indexes, and yields the record ids that the driving streams' indexes give: an odometer over the key
// prefixes of the driving streams and, under each combination of prefixes, a leapfrog intersection of the
// record ids filed under them. Records read by those ids must still pass BodyCheck, which applies every
// comparison exactly. Ids travel as 4 big-endian bytes, the form of the keys.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "recfile/conditions/IdBitSet.h"
#include "recfile/conditions/IdsAhead.h"
#include "recfile/conditions/OxrCondControl.h"
#include "recfile/table/OxrEnumAbort.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/conditions/RecId.h"
#include "recfile/conditions/StringId.h"
#include "rtl/AnsiString.h"

class COrvex;
class COxrColInfoList;
class COxrValueList;

// Ids the non-blocking requests dropped as repeated (statistics; the reader threads of a table over several
// files count into it at once).
extern std::atomic<int> OxrCntGetRecIdDuplicate;
// The fetches use the requests that close and order the conditions themselves.
constexpr int GetRecIdStrategy = 1;

class CCondMod {
public:
    // A module over the table's columns (the table keeps them) of a table of the format version.
    CCondMod(COxrColInfoList* columns, int version);
    CCondMod(const CCondMod&) = delete;
    CCondMod& operator=(const CCondMod&) = delete;

    // Starts over with the present conditions: no current combination, ordering needed, no request yet.
    void Reset();
    // Adds the comparison code with value text on the column at position colPos (the table keeps it), and
    // resets the module. Requires: the module has not started.
    void AddCond(int colPos, COxrColInfo* column, int code, const AnsiString& text);
    // For a module made from exactly one comparison, code on the column at colPos: the comparison takes
    // the value text instead and the module starts over, as a module made afresh with that comparison
    // would (the streams are kept, their controllers set anew by the first request). False, nothing
    // changed, for a module of any other shape, an enumeration's among them.
    bool Rebind(int colPos, int code, const AnsiString& text);
    // Closes the conditions: a walk over __REC__ID__ when no stream lies on an indexed column, ALL
    // comparisons dropped beside real ones, every stream's controller set. Run by the first request.
    void AddCondEnd_b();
    // Marks the column's stream as the enumeration stream (an ALL comparison is added when the column has
    // none). Requires: the module has not started.
    void SetEnumCol(int position, COxrColInfo* column);

    // The next record id into id (4 bytes), blocking: true with an id, false at the end or when the file
    // failed (GetFault). The first request closes the conditions and orders the streams. Ids come in
    // ascending order within one combination of prefixes; across combinations they may repeat.
    bool GetRecId_1(COrvex& file, unsigned char* id);
    // The same for a module already in use; a module not yet started is closed and ordered first.
    bool GetRecId_0(COrvex& file, unsigned char* id);
    // Non-blocking: at most 100 moves of the leading cursor. 1 with an id, 0 none found yet (call again), -1
    // at the end or when the file failed (GetFault). Unless OxrRecidsNoCheck (Tunables.h) is 1, an id
    // returned before is dropped (0) and counted in OxrCntGetRecIdDuplicate; callers need not filter repeats.
    int GetRecIdNB_1(COrvex& file, unsigned char* id);
    int GetRecIdNB_0(COrvex& file, unsigned char* id);
    // True when the only stream that drives the search takes every record id (ALL on __REC__ID__, the
    // other streams left to the body check): the ids are the body index's own keys, so WalkBodyNB reads
    // the bodies themselves. The first call closes the conditions and orders the streams.
    bool WalksAllRecords(COrvex& file);
    // For a module that WalksAllRecords, instead of GetRecIdNB_1: the next record of the body index in
    // ascending ids (a data block per engine call), rec pointing at it until the next call on the file.
    // 1 with a record, -1 at the end or when the file failed (GetFault). Ids ascend, so none repeats.
    int WalkBodyNB(COrvex& file, const unsigned char*& rec, int& len);
    // Enumeration requests: on first use they close the conditions, order the streams and bring the enabled
    // stream of the column to the front. GetEnumId is blocking and stops (false) when OxrEnumAbort is set;
    // GetEnumIdNB makes at most 100 moves and answers 1, 0 or -1 like GetRecIdNB_1 (repeats are not dropped).
    bool GetEnumId(COrvex& file, const AnsiString& name, unsigned char* id);
    int GetEnumIdNB(COrvex& file, const AnsiString& name, unsigned char* id);
    // Orders the streams and moves the enabled stream of the column to the front.
    void Optimize(COrvex& file, const AnsiString& name);
    // After an enumeration value: lets the enumeration stream jump past the rest of its value (maxLen: the
    // enumeration's maximum text length) and makes the next request continue with that stream's next prefix.
    // Does nothing when the enumeration stream is disabled (another stream drives the search), as GetEnum.
    void SkipEnumId(int maxLen);
    // Makes the next request continue with the next prefix of stream.
    void RestartAt(CStringId* stream);
    // True when the enumeration column's stream is the only stream, lies on an indexed text column and takes
    // every value (ALL only): a dictionary entry lives exactly while some record holds its text, so the
    // texts WalkDictNB lists are those the records would give. The first call closes the conditions.
    bool EnumsWholeColumn();
    // True when the enumeration column's stream is the only stream and lies on an indexed text column with
    // comparisons that are not ALL only. Every comparison then decides on the record's text alone, and every
    // record of a text holds the same text: the dictionary entries the stream's own walk gives (its ranges
    // and full-text borders, in key order) whose texts AcceptsDictText are exactly the texts the walk over
    // the records gives, in the same order. The first call closes the conditions.
    bool EnumsBoundedColumn();
    // For a module that EnumsBoundedColumn: the next dictionary record of the enumeration stream's walk (a
    // data block per engine call), rec pointing at it until the next call on the module. 1 with a record,
    // -1 at the end or when the file failed (GetFault). A walk stopped between calls goes on after the key
    // it read last. WalkOccurNB then gives the records of the entry (each sought from the occurrence index).
    int WalkDictRangeNB(COrvex& file, const unsigned char*& rec, int& len);
    // True when the enumeration stream's comparisons accept text as a record's value of its column (as
    // BodyCheck would for a record holding it).
    bool AcceptsDictText(const AnsiString& text);
    // The next record of the string dictionary of column colNo (version 110) in key order (a data block
    // per engine call), rec pointing at it until the next call on the file. 1 with a record, -1 at the end
    // or when the file failed (GetFault).
    int WalkDictNB(COrvex& file, int colNo, const unsigned char*& rec, int& len);
    // The next record id (4 bytes into id) holding the text of the dictionary entry WalkDictNB read last, in
    // ascending ids, as the column's stream gives them: 1 with an id, 0 when the entry has no more (or was
    // left by EndDictEntry), -1 at the end or when the file failed (GetFault).
    int WalkOccurNB(COrvex& file, unsigned char* id);
    // True while the entry WalkDictNB read last may give more record ids.
    bool InDictEntry() const { return dictEntry_; }
    // Leaves the current dictionary entry: the next walk moves on to the next text.
    void EndDictEntry() { dictEntry_ = false; }

    // True when every stream's controller accepts the record's values (by column position).
    bool BodyCheck(const COxrValueList& values) const;
    // The failure of the file that ended the iteration; none when it ran to its end.
    const COxrReadFault& GetFault() const { return fault_; }
    bool IsStarted() const { return started_; }
    int StreamCount() const { return streams_.Count(); }
    CStringIdList& Streams() { return streams_; }
    CStringId* GetEnumStream() const { return streams_.GetEnumStream(); }
    // The ids the non-blocking record-id requests gave that the fetch has not handed out yet, with their
    // bodies when those were read ahead.
    CIdsAhead& Ahead() { return ahead_; }

private:
    // Closes the conditions when not yet closed and orders the streams once (with the enumeration column's
    // stream in front when enumName names one).
    void Prepare(COrvex& file, const AnsiString& enumName);
    // The odometer and leapfrog: 1 with an id, 0 when budget moves of the leading cursor were made
    // (budget 0: no limit) or abort is raised, -1 at the end or on a failure.
    int NextId(COrvex& file, unsigned char* id, int budget, const std::atomic<int>* abort);
    int NextIdNB(COrvex& file, unsigned char* id);
    // Ends the iteration, keeping fault when it is one.
    int End(const COxrReadFault& fault);
    // Fills firstOccur_ on the first WalkOccurNB: the column's string ids from its dictionary, then the
    // least record id of each from the occurrence index, sought in ascending string ids (one ordered walk
    // instead of a random seek per text). -1 when the file failed.
    int LoadFirstOccur(COrvex& file, int colNo);
    // The least record id of sid as LoadFirstOccur found it; false when it found none or the file changed
    // since (the text is then sought alone).
    bool FirstOccur(COrvex& file, uint32_t sid, uint32_t& id);

    bool current_ = false;        // the cursors of a combination are valid
    bool orderingNeeded_ = true;
    bool started_ = false;
    bool ended_ = false;          // the iteration has ended; later requests answer the end again
    // The comparisons added (-1 once an enumeration column was set), and the last one's column and code.
    int conds_ = 0;
    int condPos_ = -1;
    int condCode_ = 0;
    CStringIdList streams_;
    CRecIdList cursors_;
    std::vector<CRecId*> active_;  // cursors of the enabled streams, the leading one first
    COxrColInfoList* columns_;
    int requests_ = 0;
    CIdBitSet returned_;  // ids the non-blocking requests returned
    CIdsAhead ahead_;
    COxrIndexGap gap_;    // what the leading cursor's last read in this request found past its prefix
    int walksAll_ = -1;   // WalksAllRecords decided: 1 yes, 0 no, -1 not yet
    bool walkStarted_ = false;
    unsigned char walkKey_[4] = {0, 0, 0, 0};  // the id WalkBodyNB read last
    // Decides enumsWhole_ and enumsBounded_ once, closing the conditions first.
    void DecideDictWalk();
    int enumsWhole_ = -1;    // EnumsWholeColumn decided: 1 yes, 0 no, -1 not yet
    int enumsBounded_ = -1;  // EnumsBoundedColumn decided, the same way
    COxrBuffer dictIds_{8};        // the string ids the bounded walk's controller hands out (not used)
    COxrValueList dictValues_;     // the text AcceptsDictText checks, at its column's position
    bool dictStarted_ = false;
    unsigned char dictKey_[oxr::kDictKeyLen] = {};  // the dictionary key WalkDictNB read last
    bool dictEntry_ = false;     // the entry of dictKey_ may give more record ids
    bool occurStarted_ = false;  // occurKey_ holds the occurrence WalkOccurNB read last
    unsigned char occurKey_[oxr::kOccurKeyLen] = {};
    int dictCol_ = -1;            // the column of the dictionary walk
    bool firstOccurLoaded_ = false;
    uint64_t firstOccurStamp_ = 0;  // the file's state firstOccur_ belongs to
    std::vector<std::pair<uint32_t, uint32_t>> firstOccur_;  // (string id, least record id), ascending ids
    COxrReadFault fault_;
};
