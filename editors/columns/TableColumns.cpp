// The column model of the table definition editor.
#include "editors/columns/TableColumns.h"

#include "editors/columns/ColNameRule.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/table/OxrLayout.h"

// Keeps the columns of a table under edit as parallel lists indexed by model position, plus a
// display list whose tags point back into them. LoadStored empties everything and fixes how many
// listed columns count as stored, so it has to run before AddCaps. AddColumn and RemoveColumn
// change the display list and the model together, while MargeCols rewrites the model from grid
// rows and then rebuilds the display list. Display positions reach the model through ListPos, so
// the tags must be renewed whenever model entries shift.
const char* const CTableColumns::TypeKeywords[4] = {"string", "keyword", "int", "real"};

int CTableColumns::TypeIndex(const AnsiString& keyword) {
    for (int i = 0; i < 4; ++i)
        if (keyword == TypeKeywords[i]) return i;
    return -1;
}

void CTableColumns::Clear() {
    ColNames.Clear();
    ColTypes.Clear();
    ColInfos.Clear();
    ColPairs.Clear();
    ColRemoved.clear();
    ColList.Clear();
    StoredColCount = 0;
    CurColIndex = -1;
}

void CTableColumns::AppendEntry(const AnsiString& name, const AnsiString& type, const AnsiString& info,
                                const AnsiString& pairs) {
    ColNames.Add(name);
    ColTypes.Add(type);
    ColInfos.Add(info);
    ColPairs.Add(pairs);
    ColRemoved.push_back(false);
}

// Later entries move down by one, so the tags in ColList are out of date until RebuildList runs.
void CTableColumns::DeleteEntry(int pos) {
    ColNames.Delete(pos);
    ColTypes.Delete(pos);
    ColInfos.Delete(pos);
    ColPairs.Delete(pos);
    ColRemoved.erase(ColRemoved.begin() + pos);
}

void CTableColumns::LoadStored(const TStringList& names, const TStringList& types, const TStringList& infos,
                               const TStringList& pairs) {
    Clear();
    // A list shorter than names yields empty text instead of an access past its end.
    auto at = [](const TStringList& l, int i) { return i < l.Count() ? l[i] : AnsiString(); };
    for (int i = 0; i < names.Count(); ++i) {
        AppendEntry(names[i], at(types, i), at(infos, i), at(pairs, i));
        // The tag is the model index, not the list index: with the record id at 0 followed by A
        // and B, A is listed at 0 with tag 1 and B at 1 with tag 2.
        if (names[i] != oxr::kRecIdColumn) ColList.AddObject(names[i], reinterpret_cast<void*>(intptr_t(i)));
    }
    StoredColCount = ColList.Count();
}

void CTableColumns::AddCaps(const AnsiString& table, const CCapInfoList* caps) {
    if (!caps) return;
    for (int i = 0; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (!cap || CCapInfo::TableName(cap->DbName) != table) continue;
        const AnsiString column = CCapInfo::ColumnName(cap->DbName);
        // The test is made against the model, which AddColumn extends at once, so a column named
        // by two descriptors is added once.
        if (column == oxr::kRecIdColumn || ColNames.IndexOf(column) >= 0) continue;
        AddColumn(column, CCapInfo::TypeString(cap->SrcType),
                  COxrColInfo::CompoInfo(cap->ColDefFlags, cap->ColDefText1, cap->ColDefText2));
    }
}

TCsvColumn CTableColumns::TakeCsvColumn(CCapInfo* cap) {
    TCsvColumn column;
    column.Name = cap->Name;
    column.DataType = cap->SrcType;
    column.Info = COxrColInfo::CompoInfo(cap->ColDefFlags, cap->ColDefText1, cap->ColDefText2);
    delete cap;
    return column;
}

int CTableColumns::ListPos(int i) const { return i >= 0 && i < ColList.Count() ? int(ColList.Tag(i)) : -1; }

bool CTableColumns::CheckColName(AnsiString& name, bool testExisting) const {
    return CheckNameRule(name, ColNameTexts, testExisting ? &ColList : nullptr);
}

bool CTableColumns::CheckColInfo(const AnsiString& type, AnsiString& info) {
    unsigned flags = 0;
    AnsiString fixed, third;
    COxrColInfo::DecompoInfo(info, flags, fixed, third);
    unsigned kind = flags & oxr::kFlagDefMask;
    const int t = TypeIndex(type);
    // Types 3, 2 and 1 are real, int and keyword, and kind 0 is no input rule. An unknown keyword
    // gives -1 and keeps whatever kind it has.
    if (t == 3 && (kind == oxr::kDefIdNumber || kind == oxr::kDefDate || kind == oxr::kDefDateTime)) kind = 0;
    if (t == 2 && (kind == oxr::kDefDate || kind == oxr::kDefDateTime)) kind = 0;
    if (t == 1 && kind == oxr::kDefIdNumber) kind = 0;
    flags = (flags & ~oxr::kFlagDefMask) | kind;
    // An ID number is filled in at creation, into an empty field and without appending, whatever
    // the incoming flags said.
    if (kind == oxr::kDefIdNumber) flags = (flags & ~(oxr::kFlagDefOnUpdate | oxr::kFlagDefAppend)) | oxr::kFlagDefIfEmpty;
    info = COxrColInfo::CompoInfo(flags, fixed, third);
    return true;
}

int CTableColumns::AddColumn(const AnsiString& name, const AnsiString& type, const AnsiString& info,
                             const AnsiString& pairs) {
    AppendEntry(name, type, info, pairs);
    return ColList.AddObject(name, reinterpret_cast<void*>(intptr_t(Count() - 1)));
}

bool CTableColumns::RemoveColumn(int listIndex) {
    if (listIndex < StoredColCount || listIndex >= ColList.Count()) return false;
    const int pos = ListPos(listIndex);
    // The entry is marked, not deleted, so the positions behind it stay valid: taking the column
    // with tag 1 off the list leaves the next one at tag 2.
    if (pos >= 0 && pos < Count()) ColRemoved[size_t(pos)] = true;
    ColList.Delete(listIndex);
    return true;
}

void CTableColumns::RebuildList() {
    ColList.Clear();
    for (int m = 0; m < Count(); ++m)
        if (ColNames[m] != oxr::kRecIdColumn && !ColRemoved[size_t(m)])
            ColList.AddObject(ColNames[m], reinterpret_cast<void*>(intptr_t(m)));
}

void CTableColumns::MargeCols(const TStringList& names, const TStringList& types, const TStringList& infos) {
    // Taken before the loop: the list is rebuilt only at its end. The record id sits among the stored
    // positions, so they run up to the last stored column's position rather than below StoredColCount.
    std::vector<bool> stored;
    for (int i = 0; i < Count(); ++i) stored.push_back(IsStoredPos(i));
    // m walks the model while k walks the rows. An empty name deletes entry m without advancing,
    // because the next entry slides into its place: rows A, "", C over the model A, B, C delete B
    // at 1, and C then meets row C at 1.
    int m = 0;
    for (int k = 0; k < names.Count(); ++k) {
        const AnsiString type = k < types.Count() ? types[k] : AnsiString();
        AnsiString info = k < infos.Count() ? infos[k] : AnsiString();
        if (names[k].IsEmpty()) {
            if (m < Count()) {
                DeleteEntry(m);
                // Erased in step with the model, or the stored marks would belong to the wrong
                // columns.
                stored.erase(stored.begin() + m);
            }
            continue;
        }
        if (names[k] == oxr::kRecIdColumn) {
            ++m;
            continue;
        }
        if (m >= Count()) {
            AppendEntry(AnsiString(), AnsiString(), AnsiString(), AnsiString());
            m = Count() - 1;
        }
        // Entries appended in this loop lie beyond the end of stored and so take their name and
        // type from the row.
        if (m >= static_cast<int>(stored.size()) || !stored[size_t(m)]) {
            ColNames.Put(m, names[k]);
            ColTypes.Put(m, type);
        }
        // The type comes from the model, not the row, so a stored column's info is fitted to the
        // type it really keeps.
        CheckColInfo(ColTypes[m], info);
        ColInfos.Put(m, info);
        ++m;
    }
    RebuildList();
    if (CurColIndex >= ColList.Count()) CurColIndex = -1;
}

int CTableColumns::GetItems4(TStringList* names, TStringList* types, TStringList* infos,
                             TStringList* pairs) const {
    names->Clear();
    // Put needs an existing slot, so short lists are padded first; entries beyond the column count
    // are left as they are.
    for (TStringList* l : {types, infos, pairs})
        while (l->Count() < ColList.Count()) l->Add(AnsiString());
    for (int i = 0; i < ColList.Count(); ++i) {
        const int m = ListPos(i);
        names->AddObject(ColList[i], reinterpret_cast<void*>(intptr_t(CCapInfo::TypeNumber(ColTypes[m]))));
        types->Put(i, ColTypes[m]);
        infos->Put(i, ColInfos[m]);
        pairs->Put(i, ColPairs[m]);
    }
    return ColList.Count();
}

std::vector<AnsiString> CTableColumns::PairNames(const AnsiString& pairs) const {
    std::vector<AnsiString> out;
    const std::string& s = pairs.str();
    size_t start = 0;
    // Each position ends with '!': "1!3!" names the columns at 1 and 3. A part that is no number
    // becomes -1 and is skipped, and text after the last '!' is not read.
    for (size_t bang; (bang = s.find('!', start)) != std::string::npos; start = bang + 1) {
        const int pos = StrToIntDef(AnsiString(s.substr(start, bang - start)), -1);
        if (pos >= 0 && pos < Count()) out.push_back(ColNames[pos]);
    }
    return out;
}

AnsiString CTableColumns::PairText(const std::vector<AnsiString>& names) const {
    std::vector<int> positions;
    for (const AnsiString& n : names) {
        const int pos = ColNames.IndexOf(n);
        if (pos >= 0) positions.push_back(pos);
    }
    return COxrColInfo::CompoPairInfo(positions);
}
