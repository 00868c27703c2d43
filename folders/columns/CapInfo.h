// CCapInfo: the column descriptor. It says which table column a view shows (or which formula computes it),
// under which heading, how wide, aligned and sorted, how numbers are written, in which colours, how the
// column sits on a card, and what it means in a summary (a viewpoint with its date bucket, or an aggregate
// with its add-ons and colour bands). Folder definitions keep lists of them (CCapInfoList).
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "folders/base/ObjList.h"
#include "folders/columns/BorderInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "rtl/Font.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"

class CCapInfo {
public:
    // Bits of Flags.
    static constexpr uint32_t FlagComma = 0x1;              // thousands separators in numbers
    static constexpr uint32_t FlagRatio = 0x2;              // summary add-on: ratio to the comparison column
    static constexpr uint32_t FlagPercent = 0x4;            // summary add-on: the ratio in percent
    static constexpr uint32_t FlagUpDownMark = 0x8;         // summary add-on: increase and decrease marks
    static constexpr uint32_t FlagDetailSet = 0x10;         // card detail table: visibility is set
    static constexpr uint32_t FlagDetailShown = 0x20;       // card detail table: shown
    static constexpr uint32_t FlagExtension = 0x40;         // computed column: the value comes from Formula
    static constexpr uint32_t FlagCardBorder = 0x80;        // card: single-line border round the value box
    static constexpr uint32_t FlagCardKindMask = 0xF00;     // card: how the value is shown (0 plain, 1-13)
    static constexpr uint32_t FlagSortKindMask = 0xF000;    // sort kind:
    static constexpr uint32_t FlagSortWeekday = 0x1000;     //   weekday
    static constexpr uint32_t FlagSortIpAddress = 0x2000;   //   IP address
    static constexpr uint32_t FlagSortDomain = 0x3000;      //   domain name
    static constexpr uint32_t FlagSortReversed = 0x10000;   // sort reversed for now; in memory only
    static constexpr uint32_t FlagDifference = 0x20000;     // summary add-on: difference to the comparison
    static constexpr uint32_t FlagNoInputAssist = 0x40000;  // input assistance off
    static constexpr uint32_t FlagSumExtension = 0x80000;   // summary column computed from Formula
    static constexpr uint32_t FlagNumberFormat = 0x100000;  // Format and Decimals apply
    static constexpr uint32_t FlagCardHidden = 0x200000;    // card: value box and label hidden
    static constexpr uint32_t FlagAddOnColumn = 0x400000;   // summary add-ons in a column of their own
    static constexpr uint32_t FlagDerived = 0x800000;       // derived column made by the summary engine
    static constexpr uint32_t FlagDocument = 0x1000000;     // the cell holds names of documents to open
    static constexpr uint32_t FlagSubtotal = 0x2000000;     // summary: subtotal column
    static constexpr uint32_t FlagAlignViewpoints = 0x8000000;  // summary: align later viewpoint columns
    static constexpr uint32_t FlagMixMarks = 0x50000000;    // run-time marks of the mixed summary view
    static constexpr uint32_t FlagMixColumn = 0x40000000;   //   among them: a column of the mixed view
    // The Flags bits that belong to the card data.
    static constexpr uint32_t FlagCardMask = FlagCardBorder | FlagCardKindMask | FlagCardHidden;

    // Bits of Flags2.
    static constexpr uint32_t Flag2Editable = 0x1;       // copy of Editable
    static constexpr uint32_t Flag2VerticalHead = 0x2;   // heading written vertically when narrow
    static constexpr uint32_t Flag2TotalMask = 0xF0;     // total row of a summary extension column:
    static constexpr uint32_t Flag2TotalMin = 0x10;      //   minimum (0x00 blank)
    static constexpr uint32_t Flag2TotalMax = 0x20;      //   maximum
    static constexpr uint32_t Flag2TotalSum = 0x40;      //   sum
    static constexpr uint32_t Flag2TotalFormula = 0x60;  //   the formula evaluated
    static constexpr uint32_t Flag2NoDecimals = 0x100;   // no decimal formatting (set by the summary engine)

    // Date buckets of a viewpoint (SumType): 0 none, then year ... fiscal week.
    static constexpr int BucketYear = 101;
    static constexpr int BucketMonth = 102;
    static constexpr int BucketDay = 103;
    static constexpr int BucketWeekday = 104;
    static constexpr int BucketYearMonth = 105;
    static constexpr int BucketFiscalYear = 106;
    static constexpr int BucketHalf = 107;
    static constexpr int BucketQuarter = 108;
    static constexpr int BucketFiscalHalf = 109;
    static constexpr int BucketFiscalQuarter = 110;
    static constexpr int BucketFiscalMonth = 111;
    static constexpr int BucketFiscalWeek = 112;

    // Pseudo tables of stored names: computed columns, and columns of an ancestor's summary.
    static constexpr const char* ExtTable = "__拡張項目__";
    static constexpr const char* SumTable = "__集計表__";

    // Display types (Type).
    static constexpr int TypeText = 0;
    static constexpr int TypeInteger = 1;
    static constexpr int TypeReal = 2;

    // Every field at its default; the run-time indexes at -1.
    CCapInfo();
    // Frees the sub-columns (with their descriptors), the name variants, the bands, the header rows and the
    // MixCaps list object (not the descriptors it lists).
    virtual ~CCapInfo();
    // A copy is made with Clone or operator=, which copy deeply; there is no copy constructor.
    CCapInfo(const CCapInfo&) = delete;

    // Copies every field of src except DefName and MixCaps, which keep their values. SubCaps, SumNames,
    // RowNames and Bands are copied deeply (this descriptor's own lists are reused or freed); Origin is
    // copied as a reference.
    CCapInfo& operator=(const CCapInfo& src);
    // A new descriptor assigned from this one; the caller owns it.
    CCapInfo* Clone() const;
    // Appends to SubCaps (created, owning, when missing) a copy of this descriptor with an empty Name,
    // Width 32, no viewpoint and no sub-columns; returns it (owned by SubCaps).
    CCapInfo* AddSubCap();
    // Resets the card data to the defaults.
    void ClearCardInfo();
    // Copies the card data of src; the other Flags bits stay.
    void CopyCardInfo(const CCapInfo* src);

    // The column type keyword of a source type code: "string", "int", "real", "keyword"; "string" for any
    // code outside 0..3.
    static AnsiString TypeString(int type);
    // The code of a column type keyword (exact, case-sensitive); 0 for any other text.
    static int TypeNumber(const AnsiString& keyword);
    // The table part of a stored name "table.column": the text before the first "."; empty when there is
    // no "." or the name begins with it.
    static AnsiString TableName(const AnsiString& name);
    // The column part: the text after the first "."; the whole name when there is no ".".
    static AnsiString ColumnName(const AnsiString& name);

    // ---- Stored form: one string-list record of 46 positional values, then the records of the
    // sub-columns (CapInfoRecord.cpp).

    // Trims unset name variants off the end of SumNames, stores Editable into bit 0 of Flags2 and writes
    // the record and those of the sub-columns. True when this descriptor's own record was written whole.
    bool WriteStream(TStream* stream);
    // Reads one record and its sub-column records into this descriptor; missing or malformed values take
    // their read defaults. False, with the descriptor unchanged, only when the record cannot be read.
    bool ReadStream(TStream* stream);
    // The font string of font: comma text of character set, colour, name, pitch, size and style. Empty for
    // a null font, or when ref is given and font equals it.
    static AnsiString GetStrFromFont(const rtl::TFont* font, const rtl::TFont* ref);
    // Applies a font string to font, item by item (at most six); an item that is no number takes its
    // default, attributes of missing items stay. False, font unchanged, for an empty text or a null font.
    static bool SetFontFromStr(rtl::TFont* font, const AnsiString& text);

    // ---- Cell text: display form, number forms and comparison (CapInfoCell.cpp). A cell may begin with
    // decoration sequences: ESC, any bytes up to "!", any bytes up to the next "!".

    // The value text of a decorated cell: the last run of text outside the sequences. A text that does not
    // begin with a closed sequence (ESC and both "!") is returned unchanged: a value that only begins with
    // ESC is kept whole.
    static AnsiString StripES(const AnsiString& s);
    // Whether StripES would change s (it carries the escape sequences).
    static bool HasES(std::string_view s);
    // The decoration prefix of the column's own colours: the background escape of BgColor, then the font
    // escape of FontColor; a colour left at clNone adds nothing, so a column without colours gives "".
    AnsiString GetColorStr() const;
    // The display form of a cell: decorations kept in front, the decimal step for numeric columns with the
    // number format on, then the separator and empty-number step.
    AnsiString CookedStr(const AnsiString& s) const;
    // Numeric columns: NonNumMark for an empty text, thousands separators with the comma flag.
    AnsiString CookedStr_a(const AnsiString& s) const;
    // With the number format on: the first number of s rewritten by Format, rounded to a whole number for
    // integer columns, or shown in units of 10^n for Decimals -n; the text around it stays.
    AnsiString DecimalPoint(const AnsiString& s) const;
    // The stored form of an edited display text: for a numeric column, when s is wholly a number
    // (separators, a currency mark and full-width forms allowed; a fraction and an exponent only in real
    // columns), the plain number, and the empty-number mark the empty text; else s, which such a column
    // then refuses.
    AnsiString UnCookedStr(const AnsiString& s) const;
    // The plain number inside s: digits, at most one "." when allowDot, a leading sign; separators
    // dropped, full-width digits and signs folded; leading other characters skipped.
    static AnsiString PureNumberStr(const AnsiString& s, bool allowDot);
    // 1-based position and byte length of the first number of s ("1,234.5" is one number); 0 when none.
    static int NumberPos(const AnsiString& s, int& len);
    // Reads the first number of s (full-width forms folded); false when there is none.
    static bool Str2Double(double* out, const AnsiString& s);
    // With the number format on and Decimals -n: x in units of 10^n, rounded half up; else x.
    double RoundValue(double x) const;
    // Orders two cells by the column's kind: numbers by value (non-numbers first), IP addresses and domain
    // names by their parts, weekdays by their order, other texts by their bytes.
    int Compare(const AnsiString& a, const AnsiString& b) const;
    // Compare with the sort direction and the temporary reversal applied.
    int SortCompare(const AnsiString& a, const AnsiString& b) const;
    // SortCompare of cell CellIndex of two rows; 0 when either row lacks that cell.
    int SortCompare(const TStringList* rowA, const TStringList* rowB) const;
    // Compares two IPv4 addresses by their four parts, other texts as domain names from the top-level
    // label down, letter case ignored; empty texts sort last (100 / -100).
    static int cmp_ip(const AnsiString& a, const AnsiString& b);
    // Weekday rank: 1 Sunday .. 7 Saturday from 日月火水木金土 or SUN..SAT; 8 for anything else.
    static int int_youbi(const AnsiString& s);

    // ---- Names, summary names, header rows and date buckets (CapInfoNames.cpp, CapInfoHeadings.cpp).

    // A valid column name made from a heading: bytes other than letters, digits, "_", half-width kana and
    // double-byte characters become "_"; an all-digit text gets "_" first; a reserved word gets "_" after.
    static AnsiString DbNameStr(const AnsiString& text);
    // DbName from a table name and Name, both made valid ("_空_" stands for an empty one).
    void MakeDbName(const AnsiString& table);
    // Name becomes name, or the default heading of the column when name is empty.
    void SetNameDef(const AnsiString& name);
    // Name variant k (0..127, clamped) becomes "1" + name, or unset ("0") for an empty name; trailing
    // unset entries are removed.
    void SetSumName(const AnsiString& name, int k);
    // Name variant k when it is set; false with out unchanged otherwise.
    bool GetSumName(AnsiString& out, int k) const;
    // Name of a derived column: the origin's variant SumNameIndex, else DefName.
    void ChangeSumName();
    // Name of the aggregate kind ("式" for the extension kind); empty outside 0..12.
    UnicodeString GetSumTypeStr() const;
    // Sets list to the aggregate names the summary choosers offer.
    static void SumTypeStrings(TStringList* list);
    // Heading text of row row: the RowNames entry (the last one beyond them), or Name without RowNames.
    AnsiString GetRowName(int row) const;
    // How many heading rows the cell of row row reaches down.
    int GetRowCount(int row) const;
    // Both columns have heading rows 0..row and they are equal.
    bool CapSame_x(const CCapInfo* other, int row) const;
    // Number of heading rows that differ from other's.
    int CntDif(const CCapInfo* other) const;
    // One-line heading: the heading rows joined by " - " (only the differing ones against a sibling
    // derived from the same origin).
    UnicodeString GetTransName(const CCapInfo* other) const;
    // The group text of a date under a viewpoint's date bucket, with the fiscal year starting at
    // fiscalStart (a month/day text). Texts that are no date, and columns without a bucket, stay as they
    // are. Sets the sort kind to weekday for the weekday bucket, plain for the others.
    UnicodeString ConvertDate(const UnicodeString& value, const UnicodeString& fiscalStart);
    // Documents (CapInfoDoc.cpp). The paths of the documents row names: in column's cell when column is a
    // document column, else in every shown document column of columns, in order; one path per line.
    static void DocPaths(const CCapInfoList* columns, const CCapInfo* column, const TStringList* row,
                         TStringList& paths);
    // Opens one of paths (empty ones skipped) through the windows' document hook, which lets the user
    // choose among several and reports a failure; false when nothing was opened or there is no hook.
    static bool OpenDoc(const TStringList* paths);

    AnsiString Name;    // display name: the heading
    AnsiString DbName;  // stored name: table, ".", column; computed columns use the table "__拡張項目__"
    int Type = TypeText;  // display type: 0 text, 1 integer, 2 real
    int SrcType = 0;      // source type: 0 "string", 1 "int", 2 "real", 3 "keyword"
    int Width = 64;       // grid column width, pixels
    bool Ditto = true;    // a value equal to the one above is shown as DittoMark
    AnsiString DittoMark;
    int Align = 0;  // 0 left, 1 centre, 2 right
    int ReservedA = -1;
    bool SortAsc = true;
    bool Visible = false;  // shown (in a summary: takes part)
    bool Ruled = true;
    bool Editable = true;
    int SortOrder = 0;  // sort priority; 0 not sorted
    int CardLeft = -1;  // card value box, pixels; -1 unplaced
    int CardTop = -1;
    int CardWidth = -1;  // negative: the card uses Width and a height of 20
    int CardHeight = -1;
    bool CardNewLine = true;
    bool CardWordWrap = true;
    AnsiString CardFont;  // font string; empty: the card's own font
    bool CardLabel = true;
    TColor CardColor = clWindow;
    bool Viewpoint = false;  // summary: a group-by column rather than an aggregate
    int ReservedB = 0;
    int SumType = 0;  // aggregate kind, or for a viewpoint its date bucket (0, 101-112)
    std::unique_ptr<CCapInfoList> SubCaps;  // sub-columns, an owning list
    int CellIndex = -1;  // run time: index of the column's cell in a result row
    int SrcIndex = -1;   // run time: position of the corresponding column in another list
    int DstIndex = -1;   // run time: position in a list built from others
    AnsiString Format;   // number picture: empty, "0", or "0." and n zeros
    uint32_t Flags = 0;
    uint32_t Flags2 = Flag2Editable;
    AnsiString UpMark = "↑";
    AnsiString DownMark = "↓";
    AnsiString CompareWith;  // comparison base: "-1" previous column, "1" first column
    int SumNameIndex = 0;    // which of the origin's name variants names this derived column
    AnsiString Formula;      // formula of a computed or summary extension column
    uint32_t ColDefFlags = 0;  // table column definition: flags of the value rule
    AnsiString ColDefText1;
    AnsiString ColDefText2;
    std::unique_ptr<TStringList> SumNames;  // name variants: "1" + heading, or "0"
    CCapInfo* Origin = nullptr;             // the descriptor this one was derived from; not owned
    AnsiString DefName;                     // default heading of a derived column
    int BandJudge = 0;  // the value bands judge: 0 ratio, 1 percent ratio, 2 difference, 3 aggregate
    std::unique_ptr<CObjList<CBorderInfo>> Bands;  // colour bands, owned
    int Decimals = 0;  // decimal places; negative n: units of 10 to the power -n
    std::unique_ptr<TStringList> RowNames;  // header rows of a multi-row heading; run time only
    int CardAnchorX = 0;  // card: anchor of a balloon-shaped value box
    int CardAnchorY = 0;
    TColor BgColor = clNone;
    TColor FontColor = clNone;
    TColor CardLabelColor = clWindowText;
    std::unique_ptr<CCapInfoList> MixCaps;  // mixed-view members: the list is owned, its descriptors are not
    AnsiString NonNumMark;                  // shown for an empty value of a numeric column
    int ReservedC = -1;
};
