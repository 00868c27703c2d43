// Column descriptor: defaults, deep copies and card data.
#include "folders/columns/CapInfo.h"

namespace {

// Copies column descriptors, resets or transfers their card layout, and translates type numbers
// and stored "table.column" names. Assignment is the core: Clone builds on it, AddSubCap builds on
// Clone, and nested sub-columns are copied through their list's Assign. String lists, colour bands
// and sub-columns are duplicated, so a copy shares none of them with its source. The list of the
// mixed view is different: its members belong to others and are never freed from here.
const char* const TypeKeywords[] = {"string", "int", "real", "keyword"};
// Must match the number of keywords: TypeString and TypeNumber use it as their bound, and a
// keyword's position is its type number.
constexpr int TypeKeywordCount = 4;

// Makes dst hold a copy of src's strings, created when missing; a null src frees dst.
void CopyStrings(std::unique_ptr<TStringList>& dst, const std::unique_ptr<TStringList>& src) {
    if (!src) {
        dst.reset();
        return;
    }
    if (!dst) dst = std::make_unique<TStringList>();
    // An existing list object is refilled rather than replaced, so pointers to it stay valid.
    dst->Assign(*src);
}

}  // namespace

CCapInfo::CCapInfo() = default;

CCapInfo::~CCapInfo() {
    // The mixed-view list only lends its members, whatever its own flag says: free the list object alone.
    if (MixCaps) MixCaps->OwnsItems = false;
}

// Every field is copied by hand, so a new field needs its own line here or clones lose it. MixCaps
// is left as it is in the target.
CCapInfo& CCapInfo::operator=(const CCapInfo& src) {
    if (this == &src) return *this;
    Name = src.Name;
    DbName = src.DbName;
    Type = src.Type;
    SrcType = src.SrcType;
    Width = src.Width;
    Ditto = src.Ditto;
    DittoMark = src.DittoMark;
    Align = src.Align;
    ReservedA = src.ReservedA;
    SortAsc = src.SortAsc;
    Visible = src.Visible;
    Ruled = src.Ruled;
    Editable = src.Editable;
    SortOrder = src.SortOrder;
    CardLeft = src.CardLeft;
    CardTop = src.CardTop;
    CardWidth = src.CardWidth;
    CardHeight = src.CardHeight;
    CardNewLine = src.CardNewLine;
    CardWordWrap = src.CardWordWrap;
    CardFont = src.CardFont;
    CardLabel = src.CardLabel;
    CardColor = src.CardColor;
    Viewpoint = src.Viewpoint;
    ReservedB = src.ReservedB;
    SumType = src.SumType;
    CellIndex = src.CellIndex;
    SrcIndex = src.SrcIndex;
    DstIndex = src.DstIndex;
    Format = src.Format;
    Flags = src.Flags;
    Flags2 = src.Flags2;
    UpMark = src.UpMark;
    DownMark = src.DownMark;
    CompareWith = src.CompareWith;
    SumNameIndex = src.SumNameIndex;
    Formula = src.Formula;
    ColDefFlags = src.ColDefFlags;
    ColDefText1 = src.ColDefText1;
    ColDefText2 = src.ColDefText2;
    CopyStrings(SumNames, src.SumNames);
    Origin = src.Origin;
    BandJudge = src.BandJudge;
    if (src.Bands) {
        if (Bands)
            Bands->Clear();
        else
            Bands = std::make_unique<CObjList<CBorderInfo>>();
        // A null band is copied as null, so each band keeps its index.
        for (int i = 0; i < src.Bands->Count(); ++i) {
            const CBorderInfo* band = src.Bands->Get(i);
            Bands->Add(band ? new CBorderInfo(*band) : nullptr);
        }
    } else {
        Bands.reset();
    }
    Decimals = src.Decimals;
    CopyStrings(RowNames, src.RowNames);
    CardAnchorX = src.CardAnchorX;
    CardAnchorY = src.CardAnchorY;
    BgColor = src.BgColor;
    FontColor = src.FontColor;
    CardLabelColor = src.CardLabelColor;
    NonNumMark = src.NonNumMark;
    ReservedC = src.ReservedC;
    // Sub-columns last, copied into a new owning list before the old one is freed, so that a descriptor
    // may be assigned from one of its own sub-columns.
    std::unique_ptr<CCapInfoList> subs;
    if (src.SubCaps) {
        subs = std::make_unique<CCapInfoList>();
        subs->Assign(src.SubCaps.get());
    }
    SubCaps = std::move(subs);
    return *this;
}

// The caller owns the new descriptor.
CCapInfo* CCapInfo::Clone() const {
    CCapInfo* copy = new CCapInfo;
    *copy = *this;
    return copy;
}

// The new sub-column inherits everything from this column, including DbName and Type, except what
// is reset here. Its cloned sub-columns are dropped, otherwise each addition would nest the
// earlier ones inside the new one. The list owns the result; the returned pointer is for further
// setup.
CCapInfo* CCapInfo::AddSubCap() {
    CCapInfo* sub = Clone();
    sub->Name = AnsiString();
    sub->Width = 32;
    sub->Viewpoint = false;
    sub->SubCaps.reset();
    if (!SubCaps) SubCaps = std::make_unique<CCapInfoList>();
    SubCaps->Add(sub);
    return sub;
}

// Only the bits in FlagCardMask are cleared; the other bits of Flags have nothing to do with the
// card and survive.
void CCapInfo::ClearCardInfo() {
    CardLeft = CardTop = CardWidth = CardHeight = -1;
    CardNewLine = CardWordWrap = CardLabel = true;
    CardFont = AnsiString();
    CardColor = clWindow;
    BgColor = FontColor = clNone;
    CardLabelColor = clWindowText;
    Flags &= ~FlagCardMask;
}

// Takes over the same fields that ClearCardInfo resets, so the two must be extended together. A
// null source or the column itself changes nothing.
void CCapInfo::CopyCardInfo(const CCapInfo* src) {
    if (!src || src == this) return;
    CardLeft = src->CardLeft;
    CardTop = src->CardTop;
    CardWidth = src->CardWidth;
    CardHeight = src->CardHeight;
    CardNewLine = src->CardNewLine;
    CardWordWrap = src->CardWordWrap;
    CardFont = src->CardFont;
    CardLabel = src->CardLabel;
    CardColor = src->CardColor;
    BgColor = src->BgColor;
    FontColor = src->FontColor;
    CardLabelColor = src->CardLabelColor;
    // Merges the two flag words: card bits from src, all others from this column. With a mask of
    // 0x0F, 0xA3 and 0x5C would give 0xAC.
    Flags = (Flags & ~FlagCardMask) | (src->Flags & FlagCardMask);
}

// A number out of range yields "string", the keyword of type 0.
AnsiString CCapInfo::TypeString(int type) {
    return type >= 0 && type < TypeKeywordCount ? TypeKeywords[type] : TypeKeywords[0];
}

// The comparison is exact, and an unknown keyword counts as type 0, so callers cannot tell it from
// "string".
int CCapInfo::TypeNumber(const AnsiString& keyword) {
    for (int i = 0; i < TypeKeywordCount; ++i)
        if (keyword == TypeKeywords[i]) return i;
    return 0;
}

// Pos counts from 1 and gives 0 when there is no dot. "T.Col" has its dot at 2 and yields "T";
// "Col" and ".Col" yield the empty text.
AnsiString CCapInfo::TableName(const AnsiString& name) {
    const int dot = name.Pos(".");
    return dot > 1 ? name.SubString(1, dot - 1) : AnsiString();
}

// Splits at the first dot, so "A.b.c" yields "b.c", while a name without a dot comes back whole.
// For ".Col" the result is "Col".
AnsiString CCapInfo::ColumnName(const AnsiString& name) {
    const int dot = name.Pos(".");
    return dot > 0 ? name.SubString(dot + 1, name.Length() - dot) : name;
}
