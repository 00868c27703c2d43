// The display-format editor's rules without windows: how the edited copies of a folder's column
// descriptors are written back into its list (unique stored names, list order, the record-id columns
// kept only while their table is shown), the default names of new extension columns, renaming an
// extension column with its heading, the panel's values of a descriptor, and the candidates other tables,
// extension columns and an ancestor's summary offer. The window holds descriptors only through these
// functions (the descriptor's header and the window layer's never meet in one file).
#pragma once
#include <cstdint>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class CCapInfo;
class CCapInfoList;
class CRuleFolder;

namespace CapEditRules {

// What the settings panel shows of one descriptor, choices as their indexes.
struct TCapPanel {
    AnsiString DbName, Name, Formula, DittoMark, NonNumMark;
    bool Extension = false;
    int Width = 0, Align = 0, SortOrder = 0, SortKind = 0, Type = 0, Decimals = -1;
    bool Ditto = true, SortAsc = true, Ruled = true, Editable = true;
    bool Comma = false, NoInputAssist = false, Document = false, VerticalHead = false;
    TColor FontColor = clNone, BackColor = clNone;
};
// The panel of cap: alignment and type outside 1 and 2 as 0, sort kind 0..3 from the mask 0xf000,
// negative decimals as -1.
TCapPanel ReadPanel(const CCapInfo& cap);
// Stores the panel into cap. An extension column is renamed as RenameExtension says (true when its stored
// name changed); another column takes the heading and stored name as they are, and no formula.
bool WritePanel(const TCapPanel& panel, CCapInfo& cap);

// Descriptor copies as the window holds them.
AnsiString DbNameOf(const CCapInfo* cap);
bool IsExtension(const CCapInfo* cap);
bool IsVisible(const CCapInfo* cap);
CCapInfo* CloneCap(const CCapInfo* cap);
void FreeCap(CCapInfo* cap);
// A copy added from the candidates: shown and editable, without the card place of the folder it came from.
void MarkAdded(CCapInfo* cap);
// A new extension column under stored name: shown, not editable, heading the column part.
CCapInfo* NewExtension(const AnsiString& name);
// The descriptor at index of list (null outside it) and the list's count (0 for none).
CCapInfo* ListAt(const CCapInfoList* list, int index);
int ListCount(const CCapInfoList* list);

// The candidates of source for folder, as new copies the caller owns: "__拡張項目__" the folder's
// extension columns, "__集計表__" its summary's shown columns, else the columns of table (the table
// folder of source) other than record ids.
void Candidates(CRuleFolder* folder, CRuleFolder* table, const AnsiString& source, std::vector<CCapInfo*>& out);
// Gives folder a display list of its own holding clones of list (null: empty) and keeps the import
// directory and filter it inherited; returns the new list (owned by the folder).
CCapInfoList* MakeOwnList(CRuleFolder* folder, const CCapInfoList* list);

// The most default names 名前なし1 .. 名前なし999 a new extension column may take.
constexpr int MaxDefaultNames = 999;

// The stored name of a new extension column: "__拡張項目__.名前なし" and the first number from 1 that no
// text of taken has; empty when all MaxDefaultNames are taken.
AnsiString NewExtensionName(const std::vector<AnsiString>& taken);

// The later of two copies with the same stored name gets its position (decimal) appended, for every pair
// in list order.
void MakeNamesUnique(const std::vector<CCapInfo*>& copies);

// Writes copies (in list order, each shown when its flag in shown is set) into list: a descriptor of the
// same stored name is assigned and moved to the copy's position, a missing one is appended as a clone;
// afterwards list holds only the copies' names, except hidden record-id columns of a table that keeps a
// column in the copies. Requires: copies have unique stored names; list owns its descriptors.
void WriteBack(const std::vector<CCapInfo*>& copies, const std::vector<bool>& shown, CCapInfoList* list);

// Applies a typed name, heading and formula to an extension column: the stored name becomes
// "__拡張項目__." and DbNameStr of the name's column part; a heading that still followed the old column
// part follows the new one unless the heading was typed too. True when the stored name changed.
bool RenameExtension(CCapInfo& cap, const AnsiString& typedName, const AnsiString& typedHeading,
                     const AnsiString& formula);

// Sets decimals with the number picture and its flag: none below 0, "0", or "0." and that many zeros.
void SetDecimals(CCapInfo& cap, int decimals);

// A candidate of the summary-table source for one shown summary column: a clone named
// "__集計表__." + its heading, not editable, no extension or summary-extension bit, input support off.
CCapInfo* SummaryCandidate(const CCapInfo& sum);

}  // namespace CapEditRules
