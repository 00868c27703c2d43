// CRuleFolderTbl: the table folder, the folder of the definition tree that stands for one table of the
// record files. It names the table and its file or files, owns the data handle through which every folder
// of its subtree lists, enumerates and changes records, resolves table names to files for that handle,
// and keeps the relations of its table to other tables (pairs of columns whose values must be equal) with
// the substitute texts used where a related record is missing.
//
// In the definition stream a table folder is announced by the class tag "table"; its entry begins with
// its own table record in front of the rule-folder entry.
#pragma once
#include <memory>

#include "folders/defs/RuleFolder.h"

class TTableUpdDlg;

class CRuleFolderTbl : public CRuleFolder {
public:
    // A heading folder (Type -1) with the option bits 0x68 under parent.
    explicit CRuleFolderTbl(CRuleFolder* parent);
    // Makes the data handle forget the table (no file is deleted), then frees the folder.
    ~CRuleFolderTbl() override;

    // "table".
    AnsiString GetClassNameW() const override;
    // TableName, at any depth.
    AnsiString GetTableName(int depth = 0) const override;

    // ---- The table and its handle (RuleFolderTbl.cpp)

    // The file text of a table: FileName for this folder's own table, else that of the first table
    // folder of the tree with that table name, else empty. The handle asks it for names it does not know.
    AnsiString Table2File(const AnsiString& table);
    // Registers this table alone on the folder's data handle; what AddFile answers (false without a
    // handle).
    bool InitTable();
    // Renames the table: every reference to its columns in the subtree is rewritten first. Nothing
    // happens when the name is the same.
    void ChangeTableName(const AnsiString& name);
    void ChangeFileName(const AnsiString& path) { FileName = path; }
    // Copies the table values (names, relations, substitutes and a copy of the handle) into target when it
    // is a table folder; anything else is left alone.
    void SetVals(CRuleFolder* target) const;
    // Registers on the data handle every table named in texts (and in text) that a table folder of the
    // tree stands for.
    void CheckTable(TStringList* texts, const AnsiString& text) override;
    // Brings the column lists of the subtree in line with the table's columns as handle reports them.
    void UpdateAllCaps(CDbHandle* handle);

    // ---- Definition stream: the table record (six values) in front of the rule-folder entry.
    bool WriteStream(TStream* stream) override;
    bool ReadStream(TStream* stream) override;

    CRuleFolder* Clone_a(CRuleFolder* parent, bool deep) override;

    // ---- Walks of the whole table subtree: a table folder starts them at itself.
    int GetFreeCapInfoList(CCapInfoList* list) override;
    int GetSumFreeCapInfoList(CCapInfoList* list) override;
    int GetAllRuleList(CRuleFolderList* list) override;
    // Own display list, else the children's (last to first); never the parent's.
    CCapInfo* SearchCapInfo(const AnsiString& name) override;

    // ---- Relations (RuleFolderTblRelations.cpp). Table names compare byte for byte; where several
    // table folders carry one table name, the first of the tree answers. visited is a list of table
    // folders already explored (a fresh one when null), so that cycles of relations end.

    // The pair condition of the first pair leading to target ("own = related"); empty when none.
    AnsiString SearchRelationSelf(const AnsiString& target);
    // A chain of pair conditions joined by " AND " from this table to target, depth first; empty when
    // there is none (or target is this table).
    AnsiString SearchRelation(const AnsiString& target, TList* visited = nullptr);
    // Adds the pair conditions of a chain to target to conds, farthest first, each once; true when target
    // is reached (at once for this table), false for the computed-column pseudo table or no chain.
    bool SearchRelation2(TStringList* conds, const AnsiString& target, TList* visited = nullptr);
    // The conditions that join to this table every other table named in text1, text2 (names not
    // followed by "(") and columns (computed columns through their formulas), joined by " AND ".
    AnsiString GetRelationComm(const AnsiString& text1, CCapInfoList* columns, const AnsiString& text2);
    AnsiString GetRelCondDi(const AnsiString& tableA, const AnsiString& tableB) override;
    AnsiString GetRelCond(const AnsiString& tableA, const AnsiString& tableB) override;
    AnsiString GetRelation(const AnsiString& text, CCapInfoList* columns) override;
    AnsiString GetRelation_a(const AnsiString& text1, const AnsiString& text2) override;
    // Reads fields of the first record satisfying cond (joined with the relations it needs) into row;
    // false when there is none, on an error, or without a data handle.
    bool GetOneRec(const AnsiString& cond, const AnsiString& fields, TStringList* row) override;
    // Turns a value of a related table's column (column U.x, value v) into the value of table's own
    // relation column that leads to that record: column and value are replaced when the record is found.
    // False when there is no relation to U or no such record.
    bool ConvColVal(const AnsiString& table, AnsiString& column, AnsiString& value) override;
    // Appends every table reachable through relations, each with its table folder as object, without this
    // table; returns the number of names.
    int GetRelTabNames(TStringList* names) override;

    // ---- Candidate lists of the editing grid (RuleFolderTblCand.cpp). The table folder answers for the
    // folders below it; the list reads this table, or the related table the edited column belongs to.

    // Fills candidates (emptied first) with copies of the edit columns the list shows, each with SrcIndex
    // the position in columns of the edit column its value goes to (-1: none); a column of this table's
    // own side of a relation is read in the related table. False when current is null, its table has no
    // relation from here, or the edit columns lack the column needed (said in a box titled "確認").
    // Requires: candidates owns its items (the copies are the list's).
    bool GetCandListCaps(CCapInfoList* columns, CCapInfo* current, CCapInfoList* candidates) override;
    // Starts reading the candidates whose current column compares with value by op, on a copy of the data
    // handle of the folder of current's table (remembered in CandFolder): distinct values for one
    // candidate column, rows otherwise. False when no list can start (no candidates, no such table folder,
    // an unindexed column).
    bool CandListStart(CCapInfoList* candidates, CCapInfo* current, const AnsiString& value,
                       const AnsiString& op) override;
    // The next candidate into row without blocking: 1 a row, 0 none yet, -1 the end or no list.
    int CandListNext(TStringList* row) override;
    // The column-info flags of column (table.column, or a column of this table) as this folder's data
    // handle reads them; 0 when the table has no such column.
    uint32_t GetAtrColInfoOpt(const AnsiString& column) override;

    // ---- Editing (RuleFolderTblEdit.cpp)

    // Opens the table editor (TableEditHooks) on the folder and applies what it gives after OK: the files
    // (a missing table file is created after a question, other missing files are confirmed), the table
    // name (references rewritten), the folder's settings, new columns with their info and pair texts, the
    // child order and, when the user may update the records, the access settings in the table header. The
    // folder is changed only after every question was answered Yes. 1 when applied, 0 when not (no editor,
    // cancelled, refused), -1 without a data handle.
    int Edit();

    // ---- Restructuring (RuleFolderTblWork.cpp)

    // Prepares a restructuring of the table after columns (the descriptors the user arranged, in order):
    // one new column per shown descriptor other than a record id, named after its heading (the first name
    // of it, else "カラム" and its number; "." becomes "_"; made unique by 1, 2, ...), of its source type,
    // keeping the old column-info text of a column of this table; the record owner columns of this table
    // keep their names and go along shown or not. Shows dialog with that mapping; after OK makes the work
    // table folder (not entered into the tree, parent this folder's parent; this folder's access settings)
    // with its table file (this header's access settings, CopyHeaderAccess) and columns, copies of this folder's column lists and children with their references moved to
    // the new names, and stores in dialog the mapping for the copy (the record ids last). The caller owns
    // the result. Null when cancelled or refused (asked or said in boxes); no file of the work table is
    // left behind by a failure.
    CRuleFolderTbl* CreateWork(TTableUpdDlg* dialog, CCapInfoList* columns);
    // The base of a new column's name from a heading: its first token when that is a name, else "カラム"
    // and ordinal; every "." becomes "_".
    static AnsiString WorkColumnBase(const AnsiString& heading, int ordinal);
    // Gives work's table the access settings of this table's header as they stand: the access table id,
    // the owner user and group, and the whole mode text with its extra group rights. False when this
    // header holds none (nothing is written then) or a write failed.
    bool CopyHeaderAccess(CRuleFolderTbl& work);

    // ---- Fields
    std::unique_ptr<CDbHandle> CandHandle;  // reader of the candidate list in progress
    bool CandSingle = false;                // that list reads one column's distinct values
    CRuleFolderTbl* CandFolder = nullptr;   // table folder of that list; not owned
    AnsiString TableName;
    AnsiString FileName;  // several files separated by CR, LF or CR LF
    // Relation pairs: 2k the own column (bare, or table.column), 2k+1 the related table.column.
    TStringList RelPairs;
    // Per pair: "1" or "0" (substitution on or off) and the text that stands for a missing related value.
    TStringList RelSubsts;

    // Bits of ActionFlags a table folder starts with and gets back after reading.
    static constexpr uint32_t TableActionFlags = 0x68;

    // The first table folder of the tree (in tree order), other than except, whose table is table; null
    // when none.
    CRuleFolderTbl* FindTableFolder(const AnsiString& table, const CRuleFolderTbl* except = nullptr);

private:
    // Installs Table2File of this folder as the table-to-file resolver of its data handle, if any.
    void InstallResolver();

    // Appends the tables this table relates to, each once with its table folder, and in turn theirs.
    void CollectRelTables(TStringList* names);
    // The own column of pair k, qualified with this table's name when it has no table part.
    AnsiString PairOwn(int k) const;
    // The qualified pair condition of pair k.
    AnsiString PairCond(int k) const;
    // The related table of pair k.
    AnsiString PairTable(int k) const;
};
