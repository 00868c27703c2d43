// The descriptor layouts of the column grid editor.
#include "editors/columns/CapGridLayout.h"

#include <algorithm>
#include <cstdint>

#include "folders/columns/CapInfo.h"

namespace {

// In the yes/no lists the first text means on. ToRowA and ToRowB pick a text by its index, while
// FromRowA and FromRowB compare with the text itself, so a changed wording has to be changed in
// the comparisons too.
const char* const kDoShow = "する\nしない";
// The position in this list is the stored Align value, so the order must not change.
const char* const kAlign = "左揃え\n中央揃え\n右揃え";
const char* const kSortAsc = "昇順\n降順";
const char* const kOnOff = "有り\n無し";
const char* const kValid = "有効\n無効";
const char* const kVertical = "自動\nしない";

// The stored codes of the 集計方法 choices, and of the 拡張の合計行 choices (Flags2 & 0xf0).
const int kSumTypeCodes[9] = {0, 4, 5, 3, 1, 2, 7, 8, 9};
// Runs parallel to kTotalRow: index 0 (空白) stores no bits and index 4 (式評価) stores
// Flag2TotalFormula. kSumTypeCodes runs parallel to kSumMethod in the same way.
const uint32_t kTotalCodes[5] = {0, CCapInfo::Flag2TotalSum, CCapInfo::Flag2TotalMin, CCapInfo::Flag2TotalMax,
                                 CCapInfo::Flag2TotalFormula};

int IndexOfCode(const int* codes, int n, int code) {
    for (int i = 0; i < n; ++i)
        if (codes[i] == code) return i;
    // With -1 ToRowB leaves the cell empty instead of showing a wrong method.
    return -1;
}

void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// A number cell: the text as a decimal integer, else the field keeps its value.
void ReadNumber(const AnsiString& text, int& field) {
    // The field is assigned after the conversion has succeeded, so an empty or mistyped cell
    // leaves it untouched.
    try {
        field = StrToInt(text);
    } catch (const EConvertError&) {
    }
}

AnsiString Num(int v) {
    AnsiString s;
    return s.sprintf("%i", v);
}

// ---- folder columns ------------------------------------------------------------------------------------

const char* const kEditable = "可\n不可";
// The index moved up by 12 bits is the value kept under FlagSortKindMask: 1 (曜日) is 0x1000 and 3
// (ドメイン名) is 0x3000.
const char* const kSortKindA = "なし\n曜日\nIPアドレス\nドメイン名";
// The index is the stored Type itself, without a code table.
const char* const kDispType = "文字列\n整数\n実数";

// The order is fixed by the cell numbers in ToRowA and FromRowA, and the size by Columns. A new
// column needs all three changed, as well as the row size in ToRowA.
const TCapColumnDef cap_tab_a[20] = {
    {"表名", "", ckReadOnly},          {"カラム名", "", ckReadOnly},     {"見出し名", "", ckPlain},
    {"表示", kDoShow, ckCentre},       {"編集", kEditable, ckCentre},     {"表示幅", "", ckNumeric},
    {"同上表示", kDoShow, ckCentre},   {"同上記号", "", ckPlain},         {"位置揃え", kAlign, ckCentre},
    {"ソート順", "", ckNumeric},       {"向き", kSortAsc, ckCentre},      {"ソート種類", kSortKindA, ckCentre},
    {"型", kDispType, ckCentre},       {"小数点下桁", "", ckNumeric},     {"罫線表示", kOnOff, ckCentre},
    {"カンマ表示", kOnOff, ckCentre},  {"入力支援", kDoShow, ckCentre},   {"文書扱い", kDoShow, ckCentre},
    {"非数値記号", "", ckLeft},        {"縦書き見出し", kVertical, ckCentre},
};

std::vector<AnsiString> ToRowA(const CCapInfo& cap) {
    std::vector<AnsiString> row(20);
    auto put = [&row](int c, const AnsiString& text) { row[size_t(c)] = text; };
    put(0, CCapInfo::TableName(cap.DbName));
    put(1, CCapInfo::ColumnName(cap.DbName));
    put(2, cap.Name);
    // On is choice 0 and off is choice 1, which is why a true flag gives 0 here and in the cells
    // below.
    put(3, ChooseChoice(kDoShow, cap.Visible ? 0 : 1));
    put(4, ChooseChoice(kEditable, cap.Editable ? 0 : 1));
    put(5, Num(cap.Width));
    put(6, ChooseChoice(kDoShow, cap.Ditto ? 0 : 1));
    put(7, cap.DittoMark);
    put(8, ChooseChoice(kAlign, cap.Align));
    put(9, Num(cap.SortOrder));
    put(10, ChooseChoice(kSortAsc, cap.SortAsc ? 0 : 1));
    const uint32_t kind = cap.Flags & CCapInfo::FlagSortKindMask;
    // A kind outside the three known values shows as なし. For example 0x2000 shifted by 12 is 2,
    // IPアドレス.
    put(11, ChooseChoice(kSortKindA, kind >= 0x1000 && kind <= 0x3000 ? int(kind >> 12) : 0));
    put(12, ChooseChoice(kDispType, cap.Type));
    put(13, Num(cap.Decimals));
    put(14, ChooseChoice(kOnOff, cap.Ruled ? 0 : 1));
    put(15, ChooseChoice(kOnOff, cap.Flags & CCapInfo::FlagComma ? 0 : 1));
    // The flag has the opposite sense of the heading: when it is set, the cell shows しない.
    put(16, ChooseChoice(kDoShow, cap.Flags & CCapInfo::FlagNoInputAssist ? 1 : 0));
    put(17, ChooseChoice(kDoShow, cap.Flags & CCapInfo::FlagDocument ? 0 : 1));
    put(18, cap.NonNumMark);
    put(19, ChooseChoice(kVertical, cap.Flags2 & CCapInfo::Flag2VerticalHead ? 0 : 1));
    return row;
}

void FromRowA(const std::vector<AnsiString>& row, CCapInfo& cap) {
    // A row shorter than the layout reads as empty texts instead of reaching past its end.
    auto at = [&row](int c) { return c < int(row.size()) ? row[size_t(c)] : AnsiString(); };
    cap.Name = at(2);
    // An exact comparison: a text other than する turns the setting off, and the same holds for the
    // other yes/no cells.
    cap.Visible = at(3) == "する";
    cap.Editable = at(4) == "可";
    ReadNumber(at(5), cap.Width);
    cap.Ditto = at(6) == "する";
    cap.DittoMark = at(7);
    // ChoiceIndex gives -1 for an unknown text, which becomes 0, the first alignment.
    cap.Align = std::max(0, ChoiceIndex(kAlign, at(8)));
    ReadNumber(at(9), cap.SortOrder);
    cap.SortAsc = at(10) == "昇順";
    const int kind = ChoiceIndex(kSortKindA, at(11));
    // The old kind is cleared first, so that なし or an unknown text leaves no kind behind. Index 2
    // then sets 0x2000.
    cap.Flags &= ~CCapInfo::FlagSortKindMask;
    if (kind >= 1 && kind <= 3) cap.Flags |= uint32_t(kind) << 12;
    cap.Type = std::max(0, ChoiceIndex(kDispType, at(12)));
    ReadNumber(at(13), cap.Decimals);
    // This layout has no cell for the number format, so the flag follows the decimals: 0 or more
    // sets it, a negative count clears it. Format is rebuilt from the same field, so 2 gives
    // "0.00".
    SetBit(cap.Flags, CCapInfo::FlagNumberFormat, cap.Decimals >= 0);
    cap.Format = DecimalsFormat(cap.Decimals);
    cap.Ruled = at(14) == "有り";
    SetBit(cap.Flags, CCapInfo::FlagComma, at(15) == "有り");
    SetBit(cap.Flags, CCapInfo::FlagNoInputAssist, at(16) == "しない");
    SetBit(cap.Flags, CCapInfo::FlagDocument, at(17) == "する");
    cap.NonNumMark = at(18);
    SetBit(cap.Flags2, CCapInfo::Flag2VerticalHead, at(19) == "自動");
}

// ---- summary captions ----------------------------------------------------------------------------------

const char* const kSumKind = "視点\n集計\n拡張";
// The line feed at the end makes a tenth, empty choice. An empty cell is therefore found at index
// 9, not -1, and FromRowB has to test the upper bound before it uses the code table.
const char* const kSumMethod = "件数\n合計\n平均\n範囲\n最小\n最大\n列挙数\n分散\n標準偏差\n";
// The last choice, 数値, has no sort kind bits of its own; FromRowB stores it as an integer Type.
const char* const kSortKindB = "なし\n曜日\nIPアドレス\nドメイン名\n数値";
const char* const kTotalRow = "空白\n合計\n最小\n最大\n式評価";
const char* const kCompare = "直前\n先頭";
const char* const kPlace = "同カラム\n別カラム";

// The order is tied to the cell numbers in ToRowB and FromRowB, and the size to Columns and to the
// row made in ToRowB.
const TCapColumnDef cap_tab_b[23] = {
    {"表名", "", ckReadOnly},           {"対象カラム", "", ckReadOnly},      {"見出し名", "", ckPlain},
    {"表示", kDoShow, ckCentre},        {"種類", kSumKind, ckCentre},        {"小数点", kValid, ckCentre},
    {"小数点下桁", "", ckNumeric},      {"集計方法", kSumMethod, ckCentre},  {"位置揃え", kAlign, ckCentre},
    {"ソート順", "", ckNumeric},        {"向き", kSortAsc, ckCentre},        {"ソート種類", kSortKindB, ckCentre},
    {"視点の内容合せ", kValid, ckCentre}, {"拡張の合計行", kTotalRow, ckCentre}, {"差分表示", kOnOff, ckCentre},
    {"比率表示", kOnOff, ckCentre},     {"％表示", kOnOff, ckCentre},        {"増減マーク", kOnOff, ckCentre},
    {"比較対象", kCompare, ckCentre},   {"表示位置", kPlace, ckCentre},      {"増加印", "", ckLeft},
    {"減少印", "", ckLeft},             {"縦書き見出し", kVertical, ckCentre},
};

std::vector<AnsiString> ToRowB(const CCapInfo& cap) {
    std::vector<AnsiString> row(23);
    auto put = [&row](int c, const AnsiString& text) { row[size_t(c)] = text; };
    const bool extension = cap.Flags & CCapInfo::FlagSumExtension;
    put(0, CCapInfo::TableName(cap.DbName));
    put(1, CCapInfo::ColumnName(cap.DbName));
    put(2, cap.Name);
    put(3, ChooseChoice(kDoShow, cap.Visible ? 0 : 1));
    // An extension shows as 拡張 even when Viewpoint is set as well.
    put(4, ChooseChoice(kSumKind, extension ? 2 : cap.Viewpoint ? 0 : 1));
    put(5, ChooseChoice(kValid, cap.Flags & CCapInfo::FlagNumberFormat ? 0 : 1));
    put(6, Num(cap.Decimals));
    const int method = IndexOfCode(kSumTypeCodes, 9, cap.SumType);
    // The method is shown for plain summary columns alone. SumType 4 is found at index 1 and shows
    // 合計; a code missing from the table gives an empty cell.
    put(7, !cap.Viewpoint && !extension && method >= 0 ? ChooseChoice(kSumMethod, method) : AnsiString());
    put(8, ChooseChoice(kAlign, cap.Align));
    put(9, Num(cap.SortOrder));
    put(10, ChooseChoice(kSortAsc, cap.SortAsc ? 0 : 1));
    const uint32_t kind = cap.Flags & CCapInfo::FlagSortKindMask;
    // A stored sort kind wins. Without one, an integer column shows 数値 and the others なし.
    put(11, ChooseChoice(kSortKindB, kind >= 0x1000 && kind <= 0x3000 ? int(kind >> 12)
                                         : cap.Type == CCapInfo::TypeInteger ? 4 : 0));
    // The setting has a meaning for viewpoints alone, so other rows show an empty cell.
    put(12, cap.Viewpoint ? ChooseChoice(kValid, cap.Flags & CCapInfo::FlagAlignViewpoints ? 0 : 1)
                                  : AnsiString());
    int total = -1;
    // total stays -1 when the masked bits match none of the codes, and the cell is then empty.
    // Columns that are not extensions also get an empty cell.
    for (int i = 0; i < 5; ++i)
        if (kTotalCodes[i] == (cap.Flags2 & CCapInfo::Flag2TotalMask)) total = i;
    put(13, extension && total >= 0 ? ChooseChoice(kTotalRow, total) : AnsiString());
    put(14, ChooseChoice(kOnOff, cap.Flags & CCapInfo::FlagDifference ? 0 : 1));
    put(15, ChooseChoice(kOnOff, cap.Flags & CCapInfo::FlagRatio ? 0 : 1));
    put(16, ChooseChoice(kOnOff, cap.Flags & CCapInfo::FlagPercent ? 0 : 1));
    put(17, ChooseChoice(kOnOff, cap.Flags & CCapInfo::FlagUpDownMark ? 0 : 1));
    // Whatever is stored other than "1" shows as 直前.
    put(18, ChooseChoice(kCompare, cap.CompareWith == "1" ? 1 : 0));
    put(19, ChooseChoice(kPlace, cap.Flags & CCapInfo::FlagAddOnColumn ? 1 : 0));
    put(20, cap.UpMark);
    put(21, cap.DownMark);
    put(22, ChooseChoice(kVertical, cap.Flags2 & CCapInfo::Flag2VerticalHead ? 0 : 1));
    return row;
}

void FromRowB(const std::vector<AnsiString>& row, CCapInfo& cap) {
    auto at = [&row](int c) { return c < int(row.size()) ? row[size_t(c)] : AnsiString(); };
    cap.Name = at(2);
    cap.Visible = at(3) == "する";
    // The one cell sets two fields: 視点 sets Viewpoint, 拡張 sets the extension flag, and 集計 leaves
    // both off.
    cap.Viewpoint = at(4) == "視点";
    SetBit(cap.Flags, CCapInfo::FlagSumExtension, at(4) == "拡張");
    // Here the number format has its own cell, so it does not follow the decimals as it does in
    // FromRowA.
    SetBit(cap.Flags, CCapInfo::FlagNumberFormat, at(5) == "有効");
    ReadNumber(at(6), cap.Decimals);
    cap.Format = DecimalsFormat(cap.Decimals);
    // A method or total row the cell does not name (shown empty, or a code the choices lack) keeps
    // the stored code, so that an untouched row never loses it.
    const int method = ChoiceIndex(kSumMethod, at(7));
    // Choosing 合計, index 1, stores code 4. An empty cell gives index 9 and fails the test.
    if (method >= 0 && method < 9) cap.SumType = kSumTypeCodes[method];
    cap.Align = std::max(0, ChoiceIndex(kAlign, at(8)));
    ReadNumber(at(9), cap.SortOrder);
    cap.SortAsc = at(10) == "昇順";
    // The display type starts again from the source type; a keyword column shows as text.
    cap.Type = cap.SrcType == CCapInfo::TypeInteger || cap.SrcType == CCapInfo::TypeReal ? cap.SrcType
                                                                                          : CCapInfo::TypeText;
    cap.Flags &= ~CCapInfo::FlagSortKindMask;
    const int kind = ChoiceIndex(kSortKindB, at(11));
    if (kind >= 1 && kind <= 3) cap.Flags |= uint32_t(kind) << 12;
    // Must come after the reset of Type above, which would otherwise undo it. The sort kind bits
    // stay cleared for 数値.
    if (kind == 4) cap.Type = CCapInfo::TypeInteger;
    // The empty cell of a column that is not a viewpoint also clears this flag.
    SetBit(cap.Flags, CCapInfo::FlagAlignViewpoints, at(12) == "有効");
    const int total = ChoiceIndex(kTotalRow, at(13));
    // The old total bits are masked out first, so two total codes are not mixed. 空白 is a real
    // choice with code 0 and clears them, while an empty cell gives -1 and keeps them.
    if (total >= 0) cap.Flags2 = (cap.Flags2 & ~CCapInfo::Flag2TotalMask) | kTotalCodes[total];
    SetBit(cap.Flags, CCapInfo::FlagDifference, at(14) == "有り");
    SetBit(cap.Flags, CCapInfo::FlagRatio, at(15) == "有り");
    SetBit(cap.Flags, CCapInfo::FlagPercent, at(16) == "有り");
    SetBit(cap.Flags, CCapInfo::FlagUpDownMark, at(17) == "有り");
    // A text other than 直前 is stored as "1", which ToRowB shows as 先頭.
    cap.CompareWith = at(18) == "直前" ? "-1" : "1";
    SetBit(cap.Flags, CCapInfo::FlagAddOnColumn, at(19) == "別カラム");
    cap.UpMark = at(20);
    cap.DownMark = at(21);
    SetBit(cap.Flags2, CCapInfo::Flag2VerticalHead, at(22) == "自動");
}

}  // namespace

AnsiString DecimalsFormat(int decimals) {
    if (decimals < 0) return AnsiString();
    if (decimals == 0) return "0";
    // For example, 3 gives "0.000".
    return "0." + std::string(static_cast<size_t>(decimals), '0');
}

// ---- the layouts and the choices -----------------------------------------------------------------------

namespace {
// A text with n line feeds gives n + 1 choices, and an empty text gives one empty choice, so the
// result has at least one element.
std::vector<AnsiString> SplitChoices(const AnsiString& choices) {
    std::vector<AnsiString> out;
    const std::string& s = choices.str();
    size_t start = 0;
    for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
        out.emplace_back(s.substr(start, nl - start));
    out.emplace_back(s.substr(start));
    return out;
}
}  // namespace

AnsiString ChooseChoice(const AnsiString& choices, int index) {
    const std::vector<AnsiString> list = SplitChoices(choices);
    if (index < 0) index = 0;
    // front() is valid for an empty list of choices as well, since SplitChoices returns at least
    // one element. With two choices, index 2 gives the first.
    return index < static_cast<int>(list.size()) ? list[size_t(index)] : list.front();
}

// For a column of free text the one choice is empty, so an empty text gives 0 and another text -1.
int ChoiceIndex(const AnsiString& choices, const AnsiString& text) {
    const std::vector<AnsiString> list = SplitChoices(choices);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    return -1;
}

const TCapColumnDef* CCapGridLayout::Columns(bool sum, int& count) {
    // The counts must equal the sizes of the two tables, because PrepareColumns reads that many
    // entries from the pointer.
    count = sum ? 23 : 20;
    return sum ? cap_tab_b : cap_tab_a;
}

std::vector<AnsiString> CCapGridLayout::ToRow(bool sum, const CCapInfo& cap) { return sum ? ToRowB(cap) : ToRowA(cap); }

void CCapGridLayout::FromRow(bool sum, const std::vector<AnsiString>& row, CCapInfo& cap) {
    if (sum)
        FromRowB(row, cap);
    else
        FromRowA(row, cap);
}
