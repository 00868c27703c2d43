// The summary column editor's rules without windows (see SumColRules.h).
#include "editors/columns/SumColRules.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "query/util/QvuText.h"
#include "rtl/CodePage.h"

namespace SumColRules {

// The position here is the panel's Method and must match MethodCaptions: Method 2 (平均) is stored
// as 5. Code 6 is absent because it marks an extension column. Reordering one table without the
// other would save a method under the wrong caption.
const int MethodCodes[MethodCount] = {0, 4, 5, 3, 1, 2, 7, 8, 9};
const char* const MethodCaptions[MethodCount] = {"件数", "合計", "平均", "範囲", "最小",
                                                 "最大", "列挙数", "分散", "標準偏差"};
// A conversion is stored as 100 plus its position, so 年月 at position 5 is saved as 105. Inserting
// or moving an entry changes the meaning of descriptors already stored.
const char* const DateCaptions[DateCount] = {"なし", "年",   "月",     "日",         "曜日",     "年月",   "年度",
                                             "半期", "四半期", "年度半期", "年度四半期", "年度月", "年度週"};
// Positions 1 to 3 are stored as sort bits in Flags. Position 4 (数値) has no bit and is stored as
// the integer column type instead.
const char* const SortKindCaptions[SortKindCount] = {"なし", "曜日", "IPアドレス", "ドメイン名", "数値"};

namespace {

// WritePanel sets and clears both bits together, while ReadPanel recognises an extension by
// FlagSumExtension alone.
constexpr uint32_t kExtensionBits = CCapInfo::FlagExtension | CCapInfo::FlagSumExtension;
constexpr int kExtensionCode = 6;
// Total-row choices 空白 合計 最小 最大 式評価 as style bits.
constexpr uint32_t kTotalBits[] = {0, CCapInfo::Flag2TotalSum, CCapInfo::Flag2TotalMin, CCapInfo::Flag2TotalMax,
                                   CCapInfo::Flag2TotalFormula};
constexpr int kDateBase = 100;

void SetBit(uint32_t& word, uint32_t bit, bool on) {
    word = on ? (word | bit) : (word & ~bit);
}

// Orders items from first on by start value with the exchange walk the stored lists have always had.
void OrderFrom(CObjList<CBorderInfo>& bands, int first) {
    // Items before first never move, so callers passing 1 keep the opening band in front whatever
    // its start value. A list with nothing beyond first is left as it is.
    for (int i = first; i < bands.Count(); ++i)
        for (int j = i + 1; j < bands.Count(); ++j)
            if (bands.Get(i)->Start > bands.Get(j)->Start) bands.Exchange(i, j);
}

// The start value of a band's text: the first number in it, as the summary's cells are read (full-width
// digits folded, thousands commas as the page shows them); "abc" is no start value.
bool StartValue(const AnsiString& text, double& value) { return CCapInfo::Str2Double(&value, text); }

}  // namespace

// Turns a stored descriptor into panel choices, mostly the reverse of WritePanel. Stored codes
// that match no table entry leave the panel's field at its initial value.
TSumColPanel ReadPanel(const CCapInfo& cap) {
    TSumColPanel p;
    p.DbName = cap.DbName;
    p.Name = cap.Name;
    p.Align = (cap.Align == 1 || cap.Align == 2) ? cap.Align : 0;
    p.Kind = cap.Viewpoint ? KindViewpoint : KindAggregate;
    // The search is by code, not position: SumType 5 gives Method 2. Code 0 is not searched for.
    for (int i = 1; i < MethodCount; ++i)
        if (cap.SumType == MethodCodes[i]) p.Method = i;
    // Both ends are exclusive, so 100 itself is no conversion; 105 gives DateConv 5.
    if (cap.SumType > kDateBase && cap.SumType < kDateBase + DateCount) p.DateConv = cap.SumType - kDateBase;
    p.Ratio = cap.Flags & CCapInfo::FlagRatio;
    p.UpDown = cap.Flags & CCapInfo::FlagUpDownMark;
    p.Diff = cap.Flags & CCapInfo::FlagDifference;
    p.SubTotal = cap.Flags & CCapInfo::FlagSubtotal;
    p.Percent = cap.Flags & CCapInfo::FlagPercent;
    p.UpMark = cap.UpMark;
    p.DownMark = cap.DownMark;
    p.CompareFirst = cap.CompareWith == "1";
    p.SeparateColumn = cap.Flags & CCapInfo::FlagAddOnColumn;
    p.AlignViewpoints = cap.Flags & CCapInfo::FlagAlignViewpoints;
    const uint32_t total = cap.Flags2 & CCapInfo::Flag2TotalMask;
    // The masked bits are compared as a whole, so a combination equal to no single choice selects
    // none.
    for (int i = 1; i < 5; ++i)
        if (total == kTotalBits[i]) p.TotalRow = i;
    p.Formula = cap.Formula;
    // This has to follow the Viewpoint test above, because the extension flag overrides either
    // kind chosen there.
    if (cap.Flags & CCapInfo::FlagSumExtension) p.Kind = KindExtension;
    p.DecimalsOn = cap.Flags & CCapInfo::FlagNumberFormat;
    p.Decimals = cap.Decimals;
    p.SortOrder = cap.SortOrder;
    p.SortAsc = cap.SortAsc;
    // A sort bit wins over the column type: an integer column with the weekday bit reads as 1, and
    // only without a known bit does it read as 4.
    switch (cap.Flags & CCapInfo::FlagSortKindMask) {
    case CCapInfo::FlagSortDomain: p.SortKind = 3; break;
    case CCapInfo::FlagSortIpAddress: p.SortKind = 2; break;
    case CCapInfo::FlagSortWeekday: p.SortKind = 1; break;
    default: p.SortKind = cap.Type == CCapInfo::TypeInteger ? 4 : 0;
    }
    p.Comma = cap.Flags & CCapInfo::FlagComma;
    p.AutoVertical = cap.Flags2 & CCapInfo::Flag2VerticalHead;
    p.Judge = (cap.BandJudge >= 1 && cap.BandJudge <= 3) ? cap.BandJudge : 0;
    p.PluralMember = cap.Origin != nullptr;
    return p;
}

// Applies the panel to cap. Choices outside their tables are stored as 0, and source may be null
// when the column is unchanged.
void WritePanel(const TSumColPanel& p, const CCapInfo* source, CCapInfo& cap) {
    // The whole descriptor is replaced only when another column was chosen, and before any panel
    // value is written, since the copy would overwrite them. With the same column, fields the
    // panel does not cover keep their values in cap.
    if (source && source != &cap && source->DbName != cap.DbName) cap = *source;
    cap.Visible = true;
    cap.DbName = p.DbName;
    cap.Name = p.Name;
    cap.Align = (p.Align == 1 || p.Align == 2) ? p.Align : 0;
    cap.Viewpoint = p.Kind == KindViewpoint;
    if (cap.Viewpoint)
        cap.SumType = (p.DateConv > 0 && p.DateConv < DateCount) ? kDateBase + p.DateConv : 0;
    else
        cap.SumType = (p.Method >= 0 && p.Method < MethodCount) ? MethodCodes[p.Method] : 0;
    SetBit(cap.Flags, kExtensionBits, p.Kind == KindExtension);
    // Replaces the aggregate code set just above, so the kind branch must run first.
    if (p.Kind == KindExtension) cap.SumType = kExtensionCode;
    cap.Formula = p.Formula;
    SetBit(cap.Flags, CCapInfo::FlagRatio, p.Ratio);
    SetBit(cap.Flags, CCapInfo::FlagPercent, p.Percent);
    SetBit(cap.Flags, CCapInfo::FlagUpDownMark, p.UpDown);
    SetBit(cap.Flags, CCapInfo::FlagDifference, p.Diff);
    SetBit(cap.Flags, CCapInfo::FlagSubtotal, p.SubTotal);
    SetBit(cap.Flags, CCapInfo::FlagAlignViewpoints, p.Kind == KindViewpoint && p.AlignViewpoints);
    // The old choice is cleared for every kind, so a column that stops being an extension loses
    // its total-row setting.
    cap.Flags2 &= ~CCapInfo::Flag2TotalMask;
    if (p.Kind == KindExtension && p.TotalRow > 0 && p.TotalRow < 5) cap.Flags2 |= kTotalBits[p.TotalRow];
    cap.UpMark = p.UpMark;
    cap.DownMark = p.DownMark;
    cap.CompareWith = p.CompareFirst ? "1" : "-1";
    SetBit(cap.Flags, CCapInfo::FlagAddOnColumn, p.SeparateColumn);
    cap.Decimals = p.Decimals;
    SetBit(cap.Flags, CCapInfo::FlagNumberFormat, p.DecimalsOn);
    // The format is rebuilt from the decimals: 2 gives "0.00", 0 gives "0". With decimals off it
    // stays empty, though the number itself is still kept in Decimals.
    cap.Format = "";
    if (p.DecimalsOn && p.Decimals == 0) cap.Format = "0";
    if (p.DecimalsOn && p.Decimals > 0) cap.Format = "0." + AnsiString(std::string(p.Decimals, '0'));
    cap.SortOrder = p.SortOrder;
    cap.SortAsc = p.SortAsc;
    cap.Flags &= ~CCapInfo::FlagSortKindMask;
    static const uint32_t sortBits[] = {0, CCapInfo::FlagSortWeekday, CCapInfo::FlagSortIpAddress,
                                        CCapInfo::FlagSortDomain, 0};
    if (p.SortKind > 0 && p.SortKind < SortKindCount) cap.Flags |= sortBits[p.SortKind];
    // Choosing 数値 forces the integer type. Any other choice takes the type back from source, or
    // from SrcType when there is none, so an earlier 数値 does not stick.
    cap.Type = p.SortKind == 4 ? CCapInfo::TypeInteger : (source ? source->Type : cap.SrcType);
    SetBit(cap.Flags, CCapInfo::FlagComma, p.Comma);
    SetBit(cap.Flags2, CCapInfo::Flag2VerticalHead, p.AutoVertical);
    cap.BandJudge = (p.Judge >= 0 && p.Judge <= 3) ? p.Judge : 0;
}

// A count needs no column, so Method 0 gives plain 件数, while Method 1 gives the column name
// followed by の合計. Every kind other than an aggregate is named by its date conversion, or by the
// column alone without one.
AnsiString DefaultName(const AnsiString& dbName, int kind, int method, int dateConv) {
    const AnsiString column = CCapInfo::ColumnName(dbName);
    if (kind == KindAggregate) {
        if (method <= 0 || method >= MethodCount) return MethodCaptions[0];
        return column + "の" + MethodCaptions[method];
    }
    if (dateConv <= 0 || dateConv >= DateCount) return column;
    return column + "の" + DateCaptions[dateConv];
}

// The result holds at least one band, even for a column without any. The stored list is itself
// sorted on the way, which is why cap is not const.
std::vector<TBand> ReadBands(CCapInfo& cap) {
    std::vector<TBand> out(1);
    if (!cap.Bands || cap.Bands->Count() == 0) return out;
    OrderFrom(*cap.Bands, 1);
    for (int i = 0; i < cap.Bands->Count(); ++i) {
        const CBorderInfo* b = cap.Bands->Get(i);
        if (i > 0) out.emplace_back();
        TBand& band = out.back();
        band.BgColor = b->HasBgColor ? b->BgColor : clNone;
        band.FontColor = b->FontColor;
        // The first band has no lower limit, so its stored Start is ignored and the minus-infinity
        // text shown.
        band.Text = i == 0 ? AnsiString(MinusInfinity) : QvuCommaDoubleStr(b->Start);
    }
    return out;
}

void WriteBands(const std::vector<TBand>& bands, CCapInfo& cap) {
    // No list is stored when there is nothing beyond an opening band without a background.
    if (bands.size() <= 1 && (bands.empty() || bands[0].BgColor == clNone)) {
        cap.Bands.reset();
        return;
    }
    cap.Bands = std::make_unique<CObjList<CBorderInfo>>();
    for (size_t i = 0; i < bands.size(); ++i) {
        double start = 0.0;
        // Bands whose text holds no number are dropped. The first band's text is not parsed; its
        // start is stored as 0.
        if (i > 0 && !StartValue(bands[i].Text, start)) continue;
        auto* b = new CBorderInfo;
        b->HasBgColor = bands[i].BgColor != clNone;
        b->BgColor = bands[i].BgColor;
        b->FontColor = bands[i].FontColor;
        b->Start = start;
        cap.Bands->Add(b);
    }
    OrderFrom(*cap.Bands, 1);
    // Runs backwards so deletions do not shift items still to be checked. It stops at 2 because
    // the first band's 0 is only a filler: starts 0, 0, 10, 10 become 0, 0, 10, keeping a real
    // band that begins at 0.
    for (int i = cap.Bands->Count() - 1; i >= 2; --i)
        if (cap.Bands->Get(i)->Start == cap.Bands->Get(i - 1)->Start) {
            delete cap.Bands->Get(i);
            cap.Bands->Delete(i);
        }
}

// Uses the same parsing as WriteBands, so text accepted here is not dropped on saving.
bool IsStartValue(const AnsiString& text) {
    double value = 0.0;
    return StartValue(text, value);
}

AnsiString AddedName(const std::vector<AnsiString>& names) {
    const AnsiString base = "追加カラム";
    auto taken = [&](const AnsiString& name) {
        for (const AnsiString& n : names)
            if (n == name) return true;
        return false;
    };
    // The bare name is tried first, then numbers from 1: with 追加カラム and 追加カラム1 taken, the result
    // is 追加カラム2.
    AnsiString name = base;
    for (int i = 1; taken(name) && i <= 9998; ++i) name = base + AnsiString(std::to_string(i));
    return name;
}

// The caller owns the returned object. Its flag makes ReadPanel show it as an extension.
CCapInfo* NewAddedColumn() {
    auto* cap = new CCapInfo;
    cap->Visible = true;
    cap->Editable = false;
    cap->Flags |= CCapInfo::FlagSumExtension;
    return cap;
}

// Picks the list that accepted edits go into. A folder without its own summary list gets a copy of
// the inherited one, so the edits do not reach the folder it came from; the folder owns the
// returned list.
CCapInfoList* AcceptTarget(CRuleFolder* folder, CCapInfoList* loaded) {
    if (!folder || folder->SumCapInfoList) return loaded;
    // Both inherited values are fetched before the folder receives its own list, so neither lookup
    // can find the new one.
    const CCapInfoList* inherited = folder->SearchSumCapInfoList();
    const AnsiString print = folder->SearchSumPrInfo();
    auto own = std::make_unique<CCapInfoList>();
    own->Assign(inherited);
    own->ListKind = CCapInfoList::KindSummary;
    folder->SumCapInfoList = std::move(own);
    folder->SumPrInfo = print;
    return folder->SumCapInfoList.get();
}

// Existing entries are overwritten in place, extra ones are added as clones, and leftovers are cut
// from the end. The pointers in caps must not be null, nor refer to target's own entries in a
// different order, because an earlier write would change a later source.
void WriteList(const std::vector<const CCapInfo*>& caps, CCapInfoList& target) {
    for (size_t i = 0; i < caps.size(); ++i) {
        if (static_cast<int>(i) < target.Count())
            *target.Get(static_cast<int>(i)) = *caps[i];
        else
            target.Add(caps[i]->Clone());
    }
    while (target.Count() > static_cast<int>(caps.size())) target.Delete(target.Count() - 1);
}

}  // namespace SumColRules

namespace SumColRules {

AnsiString HeadingOf(const CCapInfo* cap) {
    return cap ? cap->Name : AnsiString();
}

void SetHeading(CCapInfo* cap, const AnsiString& name) {
    if (cap) cap->Name = name;
}

void SetShown(CCapInfo* cap, bool shown) {
    if (cap) cap->Visible = shown;
}

}  // namespace SumColRules

namespace SumColRules {

CCapInfo* NewCap() {
    return new CCapInfo;
}

}  // namespace SumColRules

namespace SumColRules {

bool IsCardHidden(const CCapInfo* cap) {
    return cap && (cap->Flags & CCapInfo::FlagCardHidden);
}

void SetCardHidden(CCapInfo* cap, bool hidden) {
    if (cap) SetBit(cap->Flags, CCapInfo::FlagCardHidden, hidden);
}

}  // namespace SumColRules

namespace SumColRules {
// Moves aggregates standing before the first viewpoint to just after the last one, keeping their
// order. Aggregate A, viewpoint V, aggregate B, viewpoint W becomes V, B, W, A. Extensions and
// null entries stay in sequence, and the headings of moved columns are appended to moved.
std::vector<const CCapInfo*> ViewpointsFirst(const std::vector<const CCapInfo*>& caps, std::vector<AnsiString>& moved) {
    int last = -1;
    for (size_t i = 0; i < caps.size(); ++i)
        if (caps[i] && caps[i]->Viewpoint) last = static_cast<int>(i);
    // Without a viewpoint there is no place to move to, and the leading aggregates would otherwise
    // be collected and never put back.
    if (last < 0) return caps;
    std::vector<const CCapInfo*> leading, out;
    bool viewpointSeen = false;
    for (int i = 0; i < static_cast<int>(caps.size()); ++i) {
        const CCapInfo* cap = caps[i];
        viewpointSeen = viewpointSeen || (cap && cap->Viewpoint);
        const bool aggregate = cap && !cap->Viewpoint && !(cap->Flags & CCapInfo::FlagSumExtension);
        if (!viewpointSeen && aggregate) {
            leading.push_back(cap);
            moved.push_back(cap->Name);
            continue;
        }
        out.push_back(cap);
        if (i == last) out.insert(out.end(), leading.begin(), leading.end());
    }
    return out;
}
}  // namespace SumColRules
