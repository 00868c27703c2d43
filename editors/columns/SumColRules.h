// The summary column editor's rules without windows: what its pages show of one summary column
// descriptor and how they are written back (kind codes, decimals, sort kind, add-ons, total row), the
// default heading by kind, the colour bands (ordered, merged, the first from minus infinity), and the
// list editor's names for added columns and its accept target. The windows hold descriptors only
// through these functions.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class CCapInfo;
class CCapInfoList;
class CRuleFolder;

namespace SumColRules {

// Kinds of a summary column (the page's 種類 buttons).
enum TSumKind { KindViewpoint = 0, KindAggregate = 1, KindExtension = 2 };

// Aggregate method buttons in page order and their kind codes: 件数 合計 平均 範囲 最小 最大 列挙数 分散 標準偏差.
constexpr int MethodCount = 9;
extern const int MethodCodes[MethodCount];
extern const char* const MethodCaptions[MethodCount];
// Date conversion buttons: なし, then the codes 101..112 in order.
constexpr int DateCount = 13;
extern const char* const DateCaptions[DateCount];
// Sort kinds of the combo box: なし 曜日 IPアドレス ドメイン名 数値.
constexpr int SortKindCount = 5;
extern const char* const SortKindCaptions[SortKindCount];

// The page's values of one descriptor, choices as button indexes.
struct TSumColPanel {
    AnsiString DbName, Name, Formula, UpMark = "↑", DownMark = "↓";
    int Kind = KindViewpoint, Method = 0, DateConv = 0, Align = 0;
    bool DecimalsOn = false;
    int Decimals = -1, SortOrder = 0, SortKind = 0;
    bool SortAsc = true, Comma = true, AlignViewpoints = false, AutoVertical = false;
    int TotalRow = 0;  // 空白 合計 最小 最大 式評価
    bool Diff = false, Ratio = false, UpDown = false, SubTotal = false, Percent = false;
    bool CompareFirst = false, SeparateColumn = false;
    int Judge = 0;  // 比率 %比率 差分 集計値
    bool PluralMember = false;  // only the looks may change
};

// The panel of cap.
TSumColPanel ReadPanel(const CCapInfo& cap);
// Writes panel into cap. When source (the chosen source column) has another stored name than cap, cap
// first becomes a full copy of it. The shown flag is set; the data type is integer for 数値 and the
// source's type otherwise. The viewpoint alignment counts only for a viewpoint, the total row only for an
// extension column.
void WritePanel(const TSumColPanel& panel, const CCapInfo* source, CCapInfo& cap);
// The default heading of a column with stored name dbName: "件数", column + "の" + method, column + "の" +
// date unit, or the column part alone.
AnsiString DefaultName(const AnsiString& dbName, int kind, int method, int dateConv);

// One colour band as the page holds it: colours (clNone for none) and the start value text.
struct TBand {
    TColor BgColor = clNone, FontColor = clNone;
    AnsiString Text;
};
// The caption of the first band's value box.
constexpr const char* MinusInfinity = "マイナス無限大";
// The bands of cap (first from minus infinity, then by start value, written with commas); cap's own list is
// put in order. At least the first band.
std::vector<TBand> ReadBands(CCapInfo& cap);
// Stores bands into cap: none for a lone first band without background; else one item per band, bands
// after the first without a number dropped, ordered by start value and equal starts merged.
void WriteBands(const std::vector<TBand>& bands, CCapInfo& cap);
// Whether text is a number a start value may take (thousands commas allowed).
bool IsStartValue(const AnsiString& text);

// The name of a column added to a list already holding names: "追加カラム", else "追加カラム" + 1..9998.
AnsiString AddedName(const std::vector<AnsiString>& names);
// A new column for the list editor: shown, not editable, a summary extension.
CCapInfo* NewAddedColumn();
// The list an accepted edit is written into: loaded when folder has its own summary list; otherwise folder
// gets its own list of copies of what it inherits, with a copy of the inherited print settings.
CCapInfoList* AcceptTarget(CRuleFolder* folder, CCapInfoList* loaded);
// Writes copies of caps into target in order: existing descriptors assigned, new ones appended, extra
// ones deleted.
void WriteList(const std::vector<const CCapInfo*>& caps, CCapInfoList& target);
// caps in the order a summary groups them by: an aggregate standing before every viewpoint would total the
// whole summary in each row, so such aggregates move behind the last viewpoint, keeping their order
// (extension columns stay where they are); the headings of those moved are appended to moved.
std::vector<const CCapInfo*> ViewpointsFirst(const std::vector<const CCapInfo*>& caps, std::vector<AnsiString>& moved);

}  // namespace SumColRules

namespace SumColRules {
// The heading and the shown flag of a descriptor the windows hold.
AnsiString HeadingOf(const CCapInfo* cap);
void SetHeading(CCapInfo* cap, const AnsiString& name);
void SetShown(CCapInfo* cap, bool shown);
}  // namespace SumColRules

namespace SumColRules {
// A descriptor with every field at its default; the caller owns it.
CCapInfo* NewCap();
}  // namespace SumColRules

namespace SumColRules {
// Whether a record column is hidden on the card (flag 0x200000), and setting it.
bool IsCardHidden(const CCapInfo* cap);
void SetCardHidden(CCapInfo* cap, bool hidden);
}  // namespace SumColRules
