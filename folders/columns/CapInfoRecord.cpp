// Column descriptor record of the definition stream, and the font string.
// The record is one string-list record of 46 positional values (below), followed by the records of the
// sub-columns, as many as value 16 says. Readers accept shorter lists: a missing value is read as the empty
// text, and an empty or malformed number takes its read default, so records written before later values
// existed read back whole.
#include <cmath>
#include <cstdint>
#include <memory>

#include "query/util/StreamUtil.h"
#include "folders/columns/CapInfo.h"
#include "recfile/values/CommaText.h"
#include "recfile/values/EscapeStr.h"
#include "rtl/CFormat.h"
#include "rtl/CScan.h"

namespace {

// Positions of the values in the record.
enum RecordValue {
    RvName = 0,
    RvDbName = 1,
    RvType = 2,
    RvWidth = 3,
    RvDitto = 4,
    RvDittoMark = 5,
    RvAlign = 6,
    RvReservedA = 7,
    RvSort = 8,  // SortOrder * 256, plus 1 when ascending
    RvVisible = 9,
    RvRuled = 10,
    RvFlags2 = 11,  // bit 0 is Editable
    RvSrcType = 12,
    RvViewpoint = 13,
    RvReservedB = 14,
    RvSumType = 15,
    RvSubCount = 16,
    RvCardLeft = 17,
    RvCardTop = 18,
    RvCardWidth = 19,
    RvCardHeight = 20,
    RvCardNewLine = 21,
    RvCardWordWrap = 22,
    RvFormat = 23,
    RvFlags = 24,
    RvUpMark = 25,
    RvDownMark = 26,
    RvCompareWith = 27,
    RvCardFont = 28,
    RvCardLabel = 29,
    RvFormula = 30,
    RvColDefFlags = 31,
    RvColDefText1 = 32,
    RvColDefText2 = 33,
    RvCardColor = 34,
    RvSumNames = 35,
    RvBands = 36,
    RvBandJudge = 37,
    RvDecimals = 38,
    RvCardAnchorX = 39,
    RvCardAnchorY = 40,
    RvBgColor = 41,
    RvFontColor = 42,
    RvCardLabelColor = 43,
    RvNonNumMark = 44,
    RvReservedC = 45,
    RecordValueCount = 46
};

// Decimals of a record written before the value existed: derived from Format.
constexpr int DecimalsNotStored = 321;

// Read defaults of the add-on marks (not the constructor's arrows).
const char* const ReadUpMark = "△";
const char* const ReadDownMark = "▼";
const char* const ReadCompareWith = "-1";

AnsiString Int(long long v) { return CFormat("%i", static_cast<int>(v)); }
AnsiString UInt(uint32_t v) { return CFormat("%u", v); }

// One band at p, in the form "flag|background|start|" or "flag|background;font|start|" (hexadecimal
// flag and colours). False when neither form reads.
bool ScanBand(const char* p, CBorderInfo& band) {
    // Read as sscanf reads "%x|%x|%lg|", then "%x|%x;%x|%lg|".
    uint32_t flag = 0, background = 0, font = 0;
    double start = 0;
    const char* q = CScanHex32At(p, flag);
    if (!q || *q++ != '|') return false;
    q = CScanHex32At(q, background);
    if (!q) return false;
    if (*q == '|') {
        if (!CScanDoubleAt(q + 1, start)) return false;
        font = static_cast<uint32_t>(clNone);
    } else {
        if (*q++ != ';') return false;
        q = CScanHex32At(q, font);
        if (!q || *q++ != '|' || !CScanDoubleAt(q, start)) return false;
    }
    band.HasBgColor = flag != 0;
    band.BgColor = static_cast<TColor>(background);
    band.FontColor = static_cast<TColor>(font);
    band.Start = start;
    return true;
}

// The shortest decimal text that reads back as exactly v.
AnsiString ExactReal(double v) {
    if (std::isinf(v)) return v > 0 ? "1e999" : "-1e999";  // reads back as the same infinity
    for (int digits = 15; digits <= 17; ++digits) {
        AnsiString text = CFormat("%.*g", digits, v);
        double back = 0;
        if (CStrToDouble(text.c_str(), back) && back == v) return text;
    }
    return CFormat("%.17g", v);
}

AnsiString BandText(const CObjList<CBorderInfo>* bands) {
    AnsiString text;
    if (!bands) return text;
    for (int i = 0; i < bands->Count(); ++i) {
        const CBorderInfo* band = bands->Get(i);
        if (!band) continue;
        // Starts are written with as many digits as they need, so that they read back exactly.
        text += CFormat("%x|%x;%x|", band->HasBgColor ? 1u : 0u, static_cast<uint32_t>(band->BgColor),
                        static_cast<uint32_t>(band->FontColor));
        text += ExactReal(band->Start) + "|";
    }
    return text;
}

void ReadBands(const AnsiString& text, std::unique_ptr<CObjList<CBorderInfo>>& bands) {
    // The record is the whole truth: bands of an earlier content are replaced, not added to.
    bands.reset();
    if (text.Length() < 4) return;
    auto list = std::make_unique<CObjList<CBorderInfo>>();
    const char* p = text.c_str();
    while (*p) {
        CBorderInfo band;
        if (!ScanBand(p, band)) break;
        list->Add(new CBorderInfo(band));
        // Past the third "|" from here (and one more directly following it).
        int bars = 0;
        while (*p && bars < 3)
            if (*p++ == '|') ++bars;
        if (*p == '|') ++p;
    }
    if (list->Count() > 0) bands = std::move(list);
}

// A name variant is set when it holds "1" and a heading.
bool IsSetName(const AnsiString& entry) { return entry.Length() >= 2 && entry[1] == '1'; }

}  // namespace

bool CCapInfo::WriteStream(TStream* stream) {
    if (SumNames)
        while (SumNames->Count() > 0 && !IsSetName(SumNames->Strings(SumNames->Count() - 1)))
            SumNames->Delete(SumNames->Count() - 1);
    Flags2 = (Flags2 & ~Flag2Editable) | (Editable ? Flag2Editable : 0u);

    TStringList values;
    values.Add(Name);
    values.Add(DbName);
    values.Add(Int(Type));
    values.Add(Int(Width));
    values.Add(Int(Ditto));
    values.Add(DittoMark);
    values.Add(Int(Align));
    values.Add(Int(ReservedA));
    values.Add(Int(static_cast<long long>(static_cast<uint32_t>(SortOrder) * 256u + (SortAsc ? 1u : 0u))));
    values.Add(Int(Visible));
    values.Add(Int(Ruled));
    values.Add(UInt(Flags2));
    values.Add(Int(SrcType));
    values.Add(Int(Viewpoint));
    values.Add(Int(ReservedB));
    values.Add(Int(SumType));
    values.Add(Int(SubCaps ? SubCaps->Count() : 0));
    values.Add(Int(CardLeft));
    values.Add(Int(CardTop));
    values.Add(Int(CardWidth));
    values.Add(Int(CardHeight));
    values.Add(Int(CardNewLine));
    values.Add(Int(CardWordWrap));
    values.Add(Format);
    values.Add(UInt(Flags));
    values.Add(UpMark);
    values.Add(DownMark);
    values.Add(CompareWith);
    values.Add(CardFont);
    values.Add(Int(CardLabel));
    values.Add(Formula);
    values.Add(UInt(ColDefFlags));
    values.Add(ColDefText1);
    values.Add(ColDefText2);
    values.Add(Int(CardColor));
    values.Add(SumNames && SumNames->Count() > 0 ? EscapeStr(List2CommaText(*SumNames)) : AnsiString());
    values.Add(BandText(Bands.get()));
    values.Add(Int(BandJudge));
    values.Add(Int(Decimals));
    values.Add(Int(CardAnchorX));
    values.Add(Int(CardAnchorY));
    values.Add(Int(BgColor));
    values.Add(Int(FontColor));
    values.Add(Int(CardLabelColor));
    values.Add(NonNumMark);
    values.Add(Int(ReservedC));

    CStreamUtil util(stream);
    const bool written = util.Write(&values);
    if (SubCaps)
        for (int i = 0; i < SubCaps->Count(); ++i)
            if (CCapInfo* sub = SubCaps->Get(i)) sub->WriteStream(stream);
    return written;
}

bool CCapInfo::ReadStream(TStream* stream) {
    TStringList values;
    CStreamUtil util(stream);
    if (!util.Read(&values)) return false;
    auto text = [&](int i) { return i < values.Count() ? values.Strings(i) : AnsiString(); };
    auto num = [&](int i, int def) { return CStreamUtil::ReadInt(text(i), def); };

    Name = text(RvName);
    DbName = text(RvDbName);
    Type = num(RvType, 0);
    Width = num(RvWidth, 64);
    Ditto = num(RvDitto, 1) != 0;
    DittoMark = text(RvDittoMark);
    Align = num(RvAlign, 0);
    ReservedA = num(RvReservedA, -1);
    const int sort = num(RvSort, 1);
    SortAsc = (sort & 1) != 0;
    SortOrder = sort >> 8;  // arithmetic: -256 + 1 is order -1
    Visible = num(RvVisible, 0) != 0;
    Ruled = num(RvRuled, 1) != 0;
    Flags2 = static_cast<uint32_t>(num(RvFlags2, 1));
    Editable = (Flags2 & Flag2Editable) != 0;
    SrcType = num(RvSrcType, 0);
    Viewpoint = num(RvViewpoint, 0) == 1;
    ReservedB = num(RvReservedB, 0);
    SumType = num(RvSumType, 0);
    const int subCount = num(RvSubCount, 0);
    CardLeft = num(RvCardLeft, -1);
    CardTop = num(RvCardTop, -1);
    CardWidth = num(RvCardWidth, -1);
    CardHeight = num(RvCardHeight, -1);
    CardNewLine = num(RvCardNewLine, 1) == 1;
    CardWordWrap = num(RvCardWordWrap, 1) == 1;
    Format = text(RvFormat);
    Flags = static_cast<uint32_t>(num(RvFlags, 0)) & ~FlagSortReversed;
    UpMark = text(RvUpMark);
    DownMark = text(RvDownMark);
    CompareWith = text(RvCompareWith);
    if (UpMark.IsEmpty()) UpMark = ReadUpMark;
    if (DownMark.IsEmpty()) DownMark = ReadDownMark;
    if (CompareWith.IsEmpty()) CompareWith = ReadCompareWith;
    CardFont = text(RvCardFont);
    CardLabel = num(RvCardLabel, 1) == 1;
    Formula = text(RvFormula);
    ColDefFlags = static_cast<uint32_t>(num(RvColDefFlags, 0));
    ColDefText1 = text(RvColDefText1);
    ColDefText2 = text(RvColDefText2);
    CardColor = num(RvCardColor, clWindow);
    BandJudge = num(RvBandJudge, 0);
    Decimals = num(RvDecimals, DecimalsNotStored);
    if (Decimals == DecimalsNotStored) {
        const int dot = Format.Pos(".");
        if (dot > 0) {
            Decimals = Format.Length() - dot;
            Flags |= FlagNumberFormat;
        } else {
            Decimals = 0;
            if (!Format.IsEmpty()) Flags |= FlagNumberFormat;
        }
    }
    CardAnchorX = num(RvCardAnchorX, 0);
    CardAnchorY = num(RvCardAnchorY, 0);
    BgColor = num(RvBgColor, clNone);
    FontColor = num(RvFontColor, clNone);
    CardLabelColor = num(RvCardLabelColor, clWindowText);
    NonNumMark = text(RvNonNumMark);
    ReservedC = num(RvReservedC, -1);

    const AnsiString names = text(RvSumNames);
    std::unique_ptr<TStringList> read;
    if (names.Length() >= 2) {
        read = std::make_unique<TStringList>();
        CommaText2List(UnescapeStr(names), *read);
    }
    if (read && read->Count() > 0) {
        if (!SumNames) SumNames = std::make_unique<TStringList>();
        SumNames->Assign(*read);
    } else {
        SumNames.reset();
    }
    ReadBands(text(RvBands), Bands);

    // Sub-columns: as the record says, replacing any earlier ones. A damaged count cannot make the
    // reader spin: once a record cannot be read, none of the rest can.
    SubCaps.reset();
    if (subCount > 0) {
        SubCaps = std::make_unique<CCapInfoList>();
        for (int i = 0; i < subCount; ++i) {
            auto sub = std::make_unique<CCapInfo>();
            if (!sub->ReadStream(stream)) break;
            SubCaps->Add(sub.release());
        }
        if (SubCaps->Count() == 0) SubCaps.reset();
    }
    return true;
}

AnsiString CCapInfo::GetStrFromFont(const rtl::TFont* font, const rtl::TFont* ref) {
    if (!font || (ref && *font == *ref)) return AnsiString();
    TStringList items;
    items.Add(Int(font->Charset));
    items.Add(Int(font->Color));
    items.Add(font->Name);
    items.Add(Int(font->Pitch));
    items.Add(Int(font->Size));
    items.Add(Int(font->Style));
    return items.CommaText();
}

bool CCapInfo::SetFontFromStr(rtl::TFont* font, const AnsiString& text) {
    if (!font || text.IsEmpty()) return false;
    TStringList items;
    items.SetCommaText(text);
    const int count = items.Count() < 6 ? items.Count() : 6;
    for (int i = 0; i < count; ++i) {
        const AnsiString& item = items.Strings(i);
        switch (i) {
            case 0: font->Charset = CStreamUtil::ReadInt(item, DEFAULT_CHARSET) & 0xFF; break;
            case 1: font->Color = CStreamUtil::ReadInt(item, 0); break;
            case 2: font->Name = item; break;
            case 3: {
                const int pitch = CStreamUtil::ReadInt(item, fpDefault);
                font->Pitch = pitch == fpVariable || pitch == fpFixed ? static_cast<TFontPitch>(pitch) : fpDefault;
                break;
            }
            case 4: font->Size = CStreamUtil::ReadInt(item, font->Size); break;
            case 5: font->Style = CStreamUtil::ReadInt(item, 0) & rtl::fsAll; break;
        }
    }
    return true;
}
