// The display-format editor's rules over descriptor copies and lists.
#include "editors/columns/CapEditRules.h"

#include <memory>
#include <set>

#include "editors/columns/CapGridLayout.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"

namespace CapEditRules {

namespace {
// Moves column descriptors between a folder's list and the working copies an editor changes.
// ReadPanel turns a copy into plain values and WritePanel stores them back, renaming extension
// columns through RenameExtension. WriteBack finds descriptors by stored name, so repeated names
// must be changed by MakeNamesUnique before it runs. The functions keep no state between calls,
// and the descriptors they create belong to the caller, except the clones WriteBack and
// MakeOwnList add to a list.
const char* const RecIdColumn = "__REC__ID__";
}

// Names are compared whole, table part included: with numbers 1 and 3 taken, the result ends in 2.
AnsiString NewExtensionName(const std::vector<AnsiString>& taken) {
    const std::set<AnsiString> names(taken.begin(), taken.end());
    for (int n = 1; n <= MaxDefaultNames; ++n) {
        AnsiString name = AnsiString(CCapInfo::ExtTable) + ".名前なし" + AnsiString(n);
        if (!names.count(name)) return name;
    }
    return AnsiString();
}

void MakeNamesUnique(const std::vector<CCapInfo*>& copies) {
    // Later rounds compare names already changed by earlier ones: three copies named T.A become
    // T.A, T.A1 and T.A2, the number being the copy's index.
    for (size_t i = 0; i < copies.size(); ++i)
        for (size_t j = i + 1; j < copies.size(); ++j)
            if (copies[i]->DbName == copies[j]->DbName) copies[j]->DbName += AnsiString(static_cast<int>(j));
}

void WriteBack(const std::vector<CCapInfo*>& copies, const std::vector<bool>& shown, CCapInfoList* list) {
    std::set<AnsiString> tables;
    std::set<AnsiString> names;
    for (size_t k = 0; k < copies.size(); ++k) {
        CCapInfo* copy = copies[k];
        // Record-id columns are left out, so a hidden one cannot keep itself in the list through
        // its own table name.
        if (CCapInfo::ColumnName(copy->DbName) != RecIdColumn) tables.insert(CCapInfo::TableName(copy->DbName));
        names.insert(copy->DbName);
        copy->Visible = k < shown.size() && shown[k];
        // Round k settles place k, and the swap sends whatever stood there to the vacated place,
        // where a later round finds it by name. List A, B, C with copies C, A becomes C, B, A,
        // then C, A, B, and the last loop deletes B.
        const int at = list->GetByDbName(copy->DbName);
        const int to = static_cast<int>(k);
        if (at < 0) {
            list->Add(copy->Clone());
            list->Exchange(list->Count() - 1, to);
        } else {
            *list->Get(at) = *copy;
            if (at != to) list->Exchange(at, to);
        }
    }
    // Runs backwards so that a deletion does not shift entries still to be checked.
    for (int i = list->Count() - 1; i >= 0; --i) {
        const CCapInfo* cap = list->Get(i);
        bool keep = names.count(cap->DbName) > 0;
        if (keep && CCapInfo::ColumnName(cap->DbName) == RecIdColumn)
            keep = tables.count(CCapInfo::TableName(cap->DbName)) > 0 || cap->Visible;
        if (!keep) list->Delete(i);
    }
}

bool RenameExtension(CCapInfo& cap, const AnsiString& typedName, const AnsiString& typedHeading,
                     const AnsiString& formula) {
    const int dot = typedName.Pos(".");
    const AnsiString column = dot > 0 ? typedName.SubString(dot + 1, typedName.Length()) : typedName;
    const AnsiString name = AnsiString(CCapInfo::ExtTable) + "." + CCapInfo::DbNameStr(column);
    // Must be read before DbName changes, since it compares the heading with the old column part.
    // A typed heading clears it and so survives the rename.
    bool follows = cap.Name == CCapInfo::ColumnName(cap.DbName);
    if (typedHeading != cap.Name) {
        cap.Name = typedHeading;
        follows = false;
    }
    cap.Formula = formula;
    // Heading and formula are already stored here; false only means that the stored name is
    // unchanged.
    if (name == cap.DbName) return false;
    cap.DbName = name;
    if (follows) cap.Name = CCapInfo::ColumnName(name);
    return true;
}

void SetDecimals(CCapInfo& cap, int decimals) {
    cap.Decimals = decimals;
    if (decimals < 0)
        cap.Flags &= ~CCapInfo::FlagNumberFormat;
    else
        cap.Flags |= CCapInfo::FlagNumberFormat;
    cap.Format = DecimalsFormat(decimals);
}

CCapInfo* SummaryCandidate(const CCapInfo& sum) {
    CCapInfo* cap = sum.Clone();
    cap->DbName = AnsiString(CCapInfo::SumTable) + "." + sum.Name;
    cap->Editable = false;
    cap->Flags &= ~(CCapInfo::FlagExtension | CCapInfo::FlagSumExtension);
    cap->Flags |= CCapInfo::FlagNoInputAssist;
    return cap;
}

TCapPanel ReadPanel(const CCapInfo& cap) {
    TCapPanel p;
    p.DbName = cap.DbName;
    p.Name = cap.Name;
    p.Extension = cap.Flags & CCapInfo::FlagExtension;
    p.Formula = p.Extension ? cap.Formula : AnsiString();
    p.DittoMark = cap.DittoMark;
    p.NonNumMark = cap.NonNumMark;
    p.Width = cap.Width;
    p.Align = cap.Align == 1 || cap.Align == 2 ? cap.Align : 0;
    p.SortOrder = cap.SortOrder;
    // The shift brings the mask's bits down to 0 to 15: 0x2000 reads as 2, while 0x5000 reads as 5
    // and becomes 0 below.
    p.SortKind = static_cast<int>((cap.Flags & CCapInfo::FlagSortKindMask) >> 12);
    if (p.SortKind > 3) p.SortKind = 0;
    p.Type = cap.Type == 1 || cap.Type == 2 ? cap.Type : 0;
    p.Decimals = cap.Decimals < 0 ? -1 : cap.Decimals;
    p.Ditto = cap.Ditto;
    p.SortAsc = cap.SortAsc;
    p.Ruled = cap.Ruled;
    p.Editable = cap.Editable;
    p.Comma = cap.Flags & CCapInfo::FlagComma;
    p.NoInputAssist = cap.Flags & CCapInfo::FlagNoInputAssist;
    p.Document = cap.Flags & CCapInfo::FlagDocument;
    p.VerticalHead = cap.Flags2 & CCapInfo::Flag2VerticalHead;
    p.FontColor = cap.FontColor;
    p.BackColor = cap.BgColor;
    return p;
}

namespace {
void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
}  // namespace

bool WritePanel(const TCapPanel& p, CCapInfo& cap) {
    bool renamed = false;
    // The descriptor's own flag decides, not p.Extension, so a panel cannot turn a column into an
    // extension or back.
    if (cap.Flags & CCapInfo::FlagExtension) {
        renamed = RenameExtension(cap, p.DbName, p.Name, p.Formula);
    } else {
        cap.Name = p.Name;
        cap.DbName = p.DbName;
        cap.Formula = AnsiString();
    }
    cap.Width = p.Width;
    cap.Ditto = p.Ditto;
    cap.DittoMark = p.DittoMark;
    cap.Align = p.Align == 1 || p.Align == 2 ? p.Align : 0;
    cap.SortOrder = p.SortOrder;
    cap.SortAsc = p.SortAsc;
    cap.Type = p.Type == 1 || p.Type == 2 ? p.Type : 0;
    cap.Ruled = p.Ruled;
    cap.Editable = p.Editable;
    SetBit(cap.Flags, CCapInfo::FlagComma, p.Comma);
    SetBit(cap.Flags, CCapInfo::FlagNoInputAssist, p.NoInputAssist);
    SetBit(cap.Flags, CCapInfo::FlagDocument, p.Document);
    SetBit(cap.Flags2, CCapInfo::Flag2VerticalHead, p.VerticalHead);
    // Cleared first because the new kind is ORed in: 1 over an old 2 would give 3.
    cap.Flags &= ~CCapInfo::FlagSortKindMask;
    if (p.SortKind >= 1 && p.SortKind <= 3) cap.Flags |= static_cast<uint32_t>(p.SortKind) << 12;
    SetDecimals(cap, p.Decimals < -1 ? -1 : (p.Decimals > 99 ? 99 : p.Decimals));
    cap.FontColor = p.FontColor;
    cap.BgColor = p.BackColor;
    cap.NonNumMark = p.NonNumMark;
    if (cap.Flags & CCapInfo::FlagExtension) cap.SrcType = cap.Type;
    return renamed;
}

AnsiString DbNameOf(const CCapInfo* cap) { return cap ? cap->DbName : AnsiString(); }
bool IsExtension(const CCapInfo* cap) { return cap && (cap->Flags & CCapInfo::FlagExtension); }
bool IsVisible(const CCapInfo* cap) { return cap && cap->Visible; }
CCapInfo* CloneCap(const CCapInfo* cap) { return cap ? cap->Clone() : nullptr; }
// Deletes where CCapInfo is a complete type; code that sees only the forward declaration must free
// copies through here, or the destructor might not run.
void FreeCap(CCapInfo* cap) { delete cap; }

void MarkAdded(CCapInfo* cap) {
    cap->Visible = true;
    cap->Editable = true;
    // A card place belongs to the card of the folder the column was copied from; on this folder's card the
    // column is placed afresh, below the columns already there.
    cap->CardLeft = cap->CardTop = -1;
}

CCapInfo* NewExtension(const AnsiString& name) {
    auto* cap = new CCapInfo;
    cap->Visible = true;
    cap->Editable = false;
    cap->Flags = CCapInfo::FlagExtension;
    cap->DbName = name;
    // A heading equal to the column part makes RenameExtension carry it along on later renames,
    // until another heading is typed.
    cap->Name = CCapInfo::ColumnName(name);
    return cap;
}

CCapInfo* ListAt(const CCapInfoList* list, int index) {
    return list && index >= 0 && index < list->Count() ? list->Get(index) : nullptr;
}

int ListCount(const CCapInfoList* list) { return list ? list->Count() : 0; }

void Candidates(CRuleFolder* folder, CRuleFolder* table, const AnsiString& source, std::vector<CCapInfo*>& out) {
    if (!folder) return;
    if (source == CCapInfo::ExtTable) {
        // The pointers are handed on to out, so this temporary list must not delete them when it
        // goes out of scope.
        CCapInfoList copies(false);
        folder->GetFreeCapInfoList(&copies);
        for (int i = 0; i < copies.Count(); ++i) {
            copies.Get(i)->Flags |= CCapInfo::FlagExtension;
            out.push_back(copies.Get(i));
        }
    } else if (source == CCapInfo::SumTable) {
        if (const CCapInfoList* sums = folder->SearchSumCapInfoList())
            for (int i = 0; i < sums->Count(); ++i)
                if (sums->Get(i)->Visible) out.push_back(SummaryCandidate(*sums->Get(i)));
    } else if (table) {
        const CCapInfoList* caps = table->SearchCapInfoList();
        for (int i = 0; caps && i < caps->Count(); ++i) {
            const CCapInfo* cap = caps->Get(i);
            if (CCapInfo::TableName(cap->DbName) == source && CCapInfo::ColumnName(cap->DbName) != RecIdColumn)
                out.push_back(cap->Clone());
        }
    }
}

CCapInfoList* MakeOwnList(CRuleFolder* folder, const CCapInfoList* list) {
    // Both are read before the folder gets its own list and stored again afterwards, so the switch
    // does not change the values in force.
    const AnsiString dir = folder->GetCsvDir();
    const int filter = folder->GetCsvFilter();
    auto own = std::make_unique<CCapInfoList>();
    own->ListKind = CCapInfoList::KindDisplay;
    // Cloning is finished before the assignment below replaces the folder's previous list; list
    // may be that very one, and then must not be used after this call.
    for (int i = 0; list && i < list->Count(); ++i) own->Add(list->Get(i)->Clone());
    folder->CapInfoList = std::move(own);
    folder->CsvDir = dir;
    folder->CsvFilter = filter;
    return folder->CapInfoList.get();
}

}  // namespace CapEditRules
