// CStringId: one stream of a table's condition module: the comparisons on one column (one keyword
// comparison for keyword columns), the controller that walks the column's index over their ranges, and
// the key prefixes it yields (string ids, value keys or record ids), sampled ahead by Prefetch so that the
// module can judge which streams should drive the search. CStringIdList: the streams in their driving
// order, with the ordering passes (Optimize_1) and the odometer over the prefixes of the enabled streams
// (GetIds).
#pragma once
#include <cstdint>
#include <vector>

#include "recfile/table/OxrBuffer.h"
#include "recfile/conditions/OxrCondControl.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"

class COrvex;
class COxrColInfo;
class COxrValueList;

class CStringId {
public:
    // A stream on column (position colPos; the caller keeps the column) of a table of the format version.
    CStringId(int colPos, COxrColInfo* column, int version);
    CStringId(const CStringId&) = delete;
    CStringId& operator=(const CStringId&) = delete;

    // Appends one comparison. On __REC__ID__ a text with any character but the digits and '+' makes the
    // comparison REJ.
    void AddCond(int code, const AnsiString& text);
    // Drops the comparisons not yet handed to the controller and appends this one.
    void SetCond(int code, const AnsiString& text);
    // Hands the comparisons to the controller (combined with AND into one range list), computes the range
    // width and empties the comparison lists.
    void AddCondEnd();
    // For a stream whose controller holds one EQL comparison (none pending, not on __REC__ID__): the
    // comparison takes text in place, as SetCond and AddCondEnd would leave it. False, nothing changed,
    // for any other stream or code.
    bool RebindEql(int code, const AnsiString& text);
    // Removes every ALL comparison; false when none is left.
    bool DropAllCodes();
    // Samples up to n more prefixes into the prefetch buffer (pair-driven streams and columns without an
    // index sample nothing) and saves the controller's position after them.
    void Prefetch(COrvex& file, int n);
    // Back to the start: controller rewound, prefetch buffer, read position and counters cleared.
    void Reset();
    // Starts a new pass of this stream inside the next combination of the streams before it: the
    // controller goes back to its saved position and the prefetched prefixes are served again.
    void Rewind();
    // The next prefix into CurrentPrefix(): prefetched ones first, then the controller's (when the
    // prefetch was complete), or through the pair index for a pair-driven stream. False when exhausted or
    // when the file failed (GetFault).
    bool GetId(COrvex& file);
    // Lets an enumeration stream that reads from its controller jump past the rest of the value just
    // enumerated (maxLen: the enumeration's maximum text length); false when it does not read from its
    // controller.
    bool SkipEnumId(int maxLen);
    // True when the controller accepts the record's values.
    bool BodyCheck(const COxrValueList& values) const { return control_.BodyCheck(values); }

    bool IsIndexed() const;
    bool IsText() const;
    // All prefixes are known: the last prefetch came back short.
    bool IsKnown() const { return obtained_ < requested_; }
    // A prefetch came back complete, so the index may hold more.
    bool IsOpen() const { return requested_ > 0 && obtained_ == requested_; }
    const COxrBuffer& CurrentPrefix() const { return current_; }
    int Width() const { return width_; }
    int ColPos() const { return colPos_; }
    COxrColInfo* Column() const { return column_; }
    // Index whose keys are the prefix followed by a record id: occurrences for texts, else the column's.
    int SeekIndex() const;
    uint32_t RangeWidth() const { return rangeWidth_; }
    int Requested() const { return requested_; }
    int Obtained() const { return obtained_; }
    int64_t Estimate() const { return estimate_; }
    const COxrCondControl& Control() const { return control_; }
    COxrCondControl& Control() { return control_; }
    const std::vector<int>& Codes() const { return codes_; }
    // The failure that ended the last GetId or Prefetch (none when the stream was merely exhausted).
    const COxrReadFault& GetFault() const;

    bool Enabled = true;         // drives the search from the index; false: body check only
    bool EnumFlag = false;       // the stream of the enumeration column
    CStringId* PairPartner = nullptr;  // the stream whose prefix selects this one's through the pair index

private:
    bool GetPairId(COrvex& file);

    COxrBuffer prefetch_{512};   // prefetched prefixes, back to back
    int readPos_ = 0;            // prefixes of the prefetch buffer served in this pass
    int width_ = 0;
    uint32_t rangeWidth_ = 0;
    COxrBuffer pairProbe_{32};
    COxrBuffer pairPattern_{16};
    COxrColInfo* column_;
    int colPos_;
    COxrCondControl control_;
    COxrBuffer current_{16};
    int requested_ = 0;
    int obtained_ = 0;
    int64_t estimate_ = 0;
    std::vector<int> codes_;
    std::vector<AnsiString> texts_;
    COxrReadFault pairFault_;
};

// The streams of a condition module in driving order; owns them.
class CStringIdList : public TList {
public:
    explicit CStringIdList(int version) : version_(version) {}
    ~CStringIdList() override { ClearItems(); }

    // Deletes every stream.
    void ClearItems();
    void Clear() override { ClearItems(); }
    void Delete(int index) override;
    CStringId* Get(int i) const { return i >= 0 && i < Count() ? static_cast<CStringId*>(Items(i)) : nullptr; }

    // Adds a comparison on column (position colPos): to the stream that already holds the column (searched
    // from the end), except on a keyword column, where every comparison gets a stream of its own.
    void AddCond(int colPos, COxrColInfo* column, int code, const AnsiString& text);
    // Closes the comparisons: when a stream on an indexed column other than the enumeration stream holds a
    // real comparison, the ALL comparisons of such streams go and streams left empty are deleted; then every
    // stream sets its controller. The cursor goes to the first stream.
    void AddCondEnd();
    // Marks the stream of column position as the enumeration stream, adding an ALL comparison when the
    // column has none.
    void SetEnumCol(int position, COxrColInfo* column);
    CStringId* GetEnumStream() const;
    // Orders the streams and decides which drive the search from the index (sampling passes, pair-driven
    // streams, columns without an index left to the body check).
    void Optimize_1(COrvex& file);
    // The sampling passes and the choice of at most two driving streams.
    void Optimize_1b(COrvex& file);
    // Next combination of prefixes of the enabled streams (the last enabled stream turning fastest); false
    // at the end or when the file failed (GetFault).
    bool GetIds(COrvex& file);
    // Makes the next GetIds continue with the next prefix of stream.
    void SetCursor(CStringId* stream) { cursor_ = IndexOf(stream); }
    int Cursor() const { return cursor_; }
    // Logs one line per stream.
    void Dump() const;
    const COxrReadFault& GetFault() const { return fault_; }

private:
    int NextEnabled(int from) const;
    int PrevEnabled(int from) const;

    int cursor_ = -1;
    int version_;
    COxrReadFault fault_;
};

// Order of two streams for the driving decision: <0 puts a first.
int StringIdOrder(void* a, void* b);
