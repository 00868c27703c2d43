// COxrCondControl: the condition on one column of a table. It turns the column's comparisons into a sorted
// list of value ranges, derives engine keys from each range and walks the column's index over them,
// handing out one identifier per distinct value found: the 4-byte string id of a string or keyword text,
// the value key (column number and value key bytes) of a number, or the record id itself for the
// record-id column. It also checks a record's value against every comparison (BodyCheck), since the
// ranges may be wider than the comparisons.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "recfile/table/OxrBuffer.h"
#include "recfile/conditions/OxrIndexGap.h"
#include "recfile/conditions/OxrRange.h"
#include "recfile/values/OxrValue.h"
#include "rtl/StringList.h"

class COrvex;
class COxrColInfo;

// The outcome of an engine read that found nothing: the end of the keys looked for, or a failure of the
// file (a file-system error, a damaged or unreadable block). Failures are kept so that a walk that stops on
// one is never taken for a walk that reached its end.
struct COxrReadFault {
    int Err = 0;   // the engine's error code (OXerr) of the failure, 0 = none
    int Flag = 0;  // its error flag (0x1000 file system, 0x2000 engine)
    bool Failed() const { return Flag != 0 || Err != 0; }
    // Records the error of the file's last call when it was a failure rather than a key not found;
    // true when it was.
    bool Note(COrvex& file);
    void Clear() { Err = Flag = 0; }
};

class COxrCondControl {
public:
    // Low modes (7 inclusive, 8 exclusive) and high modes (5 inclusive, 4 exclusive) of a scan.
    enum : int { ModeLowIncl = 7, ModeLowExcl = 8, ModeHighIncl = 5, ModeHighExcl = 4 };

    COxrCondControl();
    COxrCondControl(const COxrCondControl&) = delete;
    COxrCondControl& operator=(const COxrCondControl&) = delete;

    // The table's format version (110 unless set; the owner sets it after construction).
    void SetVersion(int version) { version_ = version; }
    int GetVersion() const { return version_; }

    // Replaces the condition by the comparisons codes[i] with value texts[i] on column (position colNo;
    // the caller keeps the column). Values are read by the column's type. On a numeric column LIKE and
    // NOT_LIKE, and every code but EQL, NOT_EQL and ALL whose value is unreadable, walk nothing (REJ);
    // the body check still applies the codes as given. A null column leaves the whole range and no
    // comparison. Ends with Rewind.
    void Set(int colNo, COxrColInfo* column, const std::vector<int>& codes, const std::vector<AnsiString>& texts);
    void Set(int colNo, COxrColInfo* column, int code, const AnsiString& text);
    // For a condition of one EQL comparison on a column: the comparison takes the value text instead, its
    // one range moved to the new value in place, as Set with that comparison would leave it. False,
    // nothing changed, for a condition of any other shape.
    bool RebindEql(const AnsiString& text);
    // Restarts the walk at the first range; the saved state becomes that start.
    void Rewind();

    // Appends the next identifier to out and returns true; false when the ranges are exhausted or the
    // file failed (GetFault tells which). Requires: the file of the table whose column this is.
    bool GetId(COrvex& file, COxrBuffer& out);
    // True when the record's value at the column (values by column position) satisfies every comparison
    // by its own code.
    bool BodyCheck(const COxrValueList& values) const {
        // ALL holds for any value there is (its bounds always are).
        if (allOnly_) return values.Get(colNo_) != nullptr;
        return CheckValue(values.Get(colNo_));
    }
    // False for a comparison of a number column that the index walk never satisfies (an empty number in an
    // order or NOT_EQL, an unreadable bound of an order, LIKE and UNLIKE); true otherwise. The query layer's
    // filters apply it too, so a row passes the same whether its column drove the search or not.
    static bool NumberCanMatch(int code, const COxrValue& value, const COxrValue& bound);
    // For a string or keyword column the reference count of the dictionary record last read (the number of
    // records holding the text); 1 for other columns.
    int GetCount() const;
    // Sum of the ranges' widths (saturating); smaller means more selective.
    uint32_t GetRangeWidth() const { return ranges_.GetRangeWidth(); }
    // Save and restore the walk's position, so that a caller can read ahead and come back.
    void StatSave();
    void StatRestore();
    // Moves the walk past a group of entries: on a string or keyword column every text that shares the
    // current text's first n bytes (1 to 13, a double-byte character kept whole); on other columns except
    // the record-id column the other records of the current value. Version-110 keys.
    void NextEnumPat(int n);

    // Lets the walk's reads that gap answers take its entry instead of reading the file (null: none). The
    // caller keeps gap and withdraws it before the file may have changed since gap was read.
    void UseGap(const COxrIndexGap* gap) { gap_ = gap; }

    // The failure that ended the last walk (none when it reached its end).
    const COxrReadFault& GetFault() const { return fault_; }
    // True when the column is __REC__ID__ (its index is the body index).
    bool IsRecIdColumn() const;
    const COxrRangeList& Ranges() const { return ranges_; }
    const std::vector<int>& Codes() const { return codes_; }
    const COxrValueList& Values() const { return values_; }
    int ColumnNumber() const { return colNo_; }
    COxrColInfo* Column() const { return column_; }
    // The key of the record last read (the scan key of the next read).
    COxrBuffer& CurrentKey() { return scan_.curKey; }
    // Whether the current range is walked from its high border down.
    bool IsDescending() const { return scan_.desc; }
    // Index reads since the condition was set.
    int TotalReads() const { return scan_.totalReads; }

private:
    // Everything that StatSave keeps: range positions, read counters, modes, full-text bounds and keys.
    struct Scan {
        int cur = 0;          // current range
        int prepared = -1;    // range whose keys are prepared; -1 none
        int rangeReads = 0;   // reads in the current range (0: the next read is the first)
        int totalReads = 0;
        int lowMode = ModeLowIncl;
        int highMode = ModeHighIncl;
        bool desc = false;
        int lowFullMode = 0;  // 0: no full-text bound
        int highFullMode = 0;
        std::string lowFull, highFull;
        COxrBuffer curKey{64};
        COxrBuffer lowKey{32};
        COxrBuffer highKey{32};
    };

    // Derives the keys and modes of range index from its borders.
    void PrepareKeyBuffer(int index);
    // Reads the next index record of the current range into the scan key; 1 read, 0 range exhausted,
    // -1 file failure.
    int get_from_index(COrvex& file);
    // Next string id of the dictionary for the current range (full-text bounds applied); 1, 0 or -1 as
    // get_from_index. The older layout's dictionary holds whole texts in its keys: get_strid_v100.
    int get_strid(COrvex& file, COxrBuffer& out);
    int get_strid_v100(COrvex& file, COxrBuffer& out);
    // Next identifier of the current range; 1, 0 or -1.
    int GetIdSub(COrvex& file, COxrBuffer& out);
    // One border as a key: the column number, the value's key bytes, filled to n bytes.
    void BorderKey(COxrBuffer& key, const COxrBorderPt& border, int n, int colBytes) const;
    // Sets a full-text bound from a string border; the mode becomes inclusive when the text is cut.
    static void FullTextBound(const COxrBorderPt& border, int mode, int inclMode, int& outMode, std::string& out);
    bool IsText() const;
    bool IsV110() const;
    // Bytes of a record's key compared with the border keys.
    int CompareLength() const;
    // The engine index the column's entries lie in.
    int IndexNumber() const;

    // BodyCheck of the record's value v at the column (null when the record has none).
    bool CheckValue(const COxrValue* v) const;
    // Prepares the body check's shortcuts for the present codes and values.
    void PrepareQuickCheck();
    // The body check of a 4-byte number a (not the error marker) when every code has a quick bound.
    bool QuickCheck(uint32_t a) const;
    // True when v's key form is the bound's of a text equality whose bound equals itself by the column's
    // rule (quickText_): v passes then without a comparison by that rule.
    bool SameAsTextBound(const COxrValue& v) const {
        return quickText_ && v.GetType() == quickText_->GetType() && v.GetSize() == quickText_->GetSize() &&
               std::memcmp(v.GetData(), quickText_->GetData(), static_cast<size_t>(v.GetSize())) == 0;
    }

    std::vector<int> codes_;
    COxrValueList values_;
    // Body check shortcuts: every code is ALL; or the column holds 4-byte numbers and every code is an
    // order, an equality or ALL with a readable bound, whose key forms compare as unsigned numbers.
    bool allOnly_ = false;
    bool quick_ = false;
    std::vector<uint32_t> quickBounds_;
    // One equality on a string or keyword column whose bound a value of the same bytes equals: a string, or
    // a keyword without a separator and not beginning with a blank (a keyword list's own rule would part
    // or trim those). The bound, in values_; null when the condition is of another shape.
    const COxrValue* quickText_ = nullptr;
    COxrRangeList ranges_;
    Scan scan_;
    Scan saved_;
    int version_ = 110;
    int colNo_ = 0;
    COxrColInfo* column_ = nullptr;
    uint32_t curStrId_ = 0;
    std::vector<unsigned char> rec_;  // the record being read
    int recLen_ = 0;
    const COxrIndexGap* gap_ = nullptr;
    COxrReadFault fault_;
};
