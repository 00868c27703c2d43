// CTableColumns: the columns of a table definition being edited, without windows. Four parallel lists by
// model position (names, type keywords, column info texts, index-pair texts) and the column list: the
// names in display order, each carrying its model position as tag. The record-id column stays in the
// model but is never listed; the first StoredColCount listed columns come from the table file and keep
// their name and type. A column removed from the list keeps its model entry (pair texts point at model
// positions) but is marked removed, so that no output and no later merge lists it again.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CCapInfo;
class CCapInfoList;

// One column read from a sample file: its name, value type (1 integer, 2 real) and column info text.
struct TCsvColumn {
    AnsiString Name;
    int DataType = 0;
    AnsiString Info;
};

class CTableColumns {
public:
    // The type keywords in the order of the type selectors.
    static const char* const TypeKeywords[4];
    // Index of keyword among TypeKeywords; -1 when none.
    static int TypeIndex(const AnsiString& keyword);

    // Empties the model and the list.
    void Clear();
    // Fills the model from a table file's columns (lists as the database handle gives them); every column
    // but the record id is listed. StoredColCount becomes the number listed.
    void LoadStored(const TStringList& names, const TStringList& types, const TStringList& infos,
                    const TStringList& pairs);
    // Appends the descriptors of table whose column is not the record id and not yet in the model, with
    // the type of the descriptor's source type and the info text of its column rule.
    void AddCaps(const AnsiString& table, const CCapInfoList* caps);

    // The column a descriptor derived from a sample file stands for (its heading, source type and column
    // rule); frees the descriptor.
    static TCsvColumn TakeCsvColumn(CCapInfo* cap);

    int Count() const { return ColNames.Count(); }
    int ListCount() const { return ColList.Count(); }
    // The model position of list position i; -1 outside the list.
    int ListPos(int i) const;
    bool IsStored(int listIndex) const { return listIndex >= 0 && listIndex < StoredColCount; }
    // Whether model position m holds a column of the table file (the record id included).
    bool IsStoredPos(int m) const { return m >= 0 && StoredColCount > 0 && m <= ListPos(StoredColCount - 1); }

    // The name rule with, when testExisting, a refusal of names the list holds.
    bool CheckColName(AnsiString& name, bool testExisting) const;
    // Makes info fit the type keyword: drops input kinds the type cannot take, and gives an ID number
    // rule its fixed timing, condition and insertion. Always true.
    static bool CheckColInfo(const AnsiString& type, AnsiString& info);

    // Appends a column to the model and the list; returns its list position.
    int AddColumn(const AnsiString& name, const AnsiString& type, const AnsiString& info = AnsiString(),
                  const AnsiString& pairs = AnsiString());
    // Takes a column that is not stored off the list; false for stored columns and positions outside.
    bool RemoveColumn(int listIndex);
    // Merges lists the column grid wrote (copies of the model, rows written over them, new columns
    // appended): names and types of columns not stored, every info normalised; an empty name deletes the
    // model entry. The list is rebuilt; CurColIndex stays while inside it, else -1.
    void MargeCols(const TStringList& names, const TStringList& types, const TStringList& infos);
    // The column definition lists in list order: names with their type numbers as tags, type keywords,
    // info and pair texts. Returns the number of columns.
    int GetItems4(TStringList* names, TStringList* types, TStringList* infos, TStringList* pairs) const;
    // The model names of a pair text (positions inside the model only).
    std::vector<AnsiString> PairNames(const AnsiString& pairs) const;
    // The pair text of names (names not in the model are skipped).
    AnsiString PairText(const std::vector<AnsiString>& names) const;

    TStringList ColNames, ColTypes, ColInfos, ColPairs;
    std::vector<bool> ColRemoved;  // parallel to the model: taken off the list
    TStringList ColList;           // the form's hidden ListBox2: names in display order, tag = model position
    int StoredColCount = 0;
    int CurColIndex = -1;  // the list position the tabs show

private:
    void AppendEntry(const AnsiString& name, const AnsiString& type, const AnsiString& info,
                     const AnsiString& pairs);
    void DeleteEntry(int pos);
    void RebuildList();
};
