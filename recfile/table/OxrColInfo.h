// COxrColInfo: one column definition of a table (name, index key length, type, index number, flags with
// the default-value rule, default text, a second text, paired columns), its record under index 1 of the
// table file and its comma-text forms for editors and the remote record server.
#pragma once
#include <vector>

#include "recfile/table/OxrBuffer.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class COrvex;

class COxrColInfo {
public:
    COxrColInfo();
    COxrColInfo(const COxrColInfo&) = delete;
    COxrColInfo& operator=(const COxrColInfo&) = delete;

    // The definition record of this column under key (without writing it).
    void ToRecord(COxrBuffer& rec, unsigned key) const;
    // Writes the definition under key in index 1 (update, else add). False, with nothing changed, when
    // the record is longer than a column definition may be (1024 bytes, or the file's record limit).
    bool Write(COrvex& file, unsigned key);
    // Reads the definition under key; false when absent or cut before its index number. Fields after the
    // index number may be missing (flags 0, empty texts, no pairs).
    bool Read(COrvex& file, unsigned key);

    // Eight items: name, key length, type, index number, flags, default text, second text, pair text.
    AnsiString GetCommaText() const;
    // Reads those items; missing ones are empty, and missing numbers give key length 20, type string (3),
    // index number 0 and flags 0.
    void SetCommaText(const AnsiString& text);

    // The value rule as comma text of three items: flags, default text, second text.
    static AnsiString CompoInfo(unsigned flags, const AnsiString& defText, const AnsiString& secondText);
    // Reads the three items; missing items are empty, flags 0 when not a number.
    static void DecompoInfo(const AnsiString& text, unsigned& flags, AnsiString& defText, AnsiString& secondText);
    // Pair entries as text, each "%i" followed by '!' (3 and 5 give "3!5!").
    static AnsiString CompoPairInfo(const std::vector<int>& pairs);
    // Clears pairs and reads the entries of text up to the first below 1; text after the last '!' is
    // ignored, and a piece that is no number reads as 0.
    static void DecompoPairInfo(const AnsiString& text, std::vector<int>& pairs);
    // The two above applied to this column's own pair list.
    AnsiString IndexPair2Str() const { return CompoPairInfo(Pairs); }
    void Str2IndexPair(const AnsiString& text) { DecompoPairInfo(text, Pairs); }

    // The default-value rule kind (flags & 0xE).
    unsigned DefKind() const;

    AnsiString Name;
    int KeyLen = 0;        // length of the column's index key
    int Type = 0;          // OxrValueType
    int IdxNo = 0;         // index of the file that holds the column's entries
    unsigned Flags = 0;    // oxr::kFlag... bits
    AnsiString DefText;    // text of the default rule "fixed content"
    AnsiString SecondText; // kept with the column, not interpreted by the table layer
    TStringList StrCache;  // cache of long texts of the string index: text -> string id
    std::vector<int> Pairs;  // positions of the columns paired with this one
    COxrBuffer PairBuf;    // pair patterns of the value most recently indexed for this column
};
