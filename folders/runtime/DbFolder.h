// CDbFolder: one node of the folder tree on screen. Nodes are made when their parent is opened: the folder
// definitions (CRuleFolder) create them, give each its name and its own condition and bind it to the
// definition that made it. One definition can stand behind many nodes (an enumeration folder makes one node
// per value), so what differs from node to node lives here: name, own condition, parent, children and a few
// flags. A node owns its children; it never owns its definition.
//
// Besides the tree itself a node builds the condition text of its path (a folder's records are those of its
// table that satisfy every condition from the folder up to its table folder) and evaluates condition text
// on rows already held in memory. Nodes are created, expanded and deleted on one thread at a time.
#pragma once
#include <functional>

#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolderList.h"
#include "folders/workers/ListPorts.h"
#include "query/conditions/CondTreeNode.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CCapInfo;
class CStringsList;
class TList;
class TPopupMenu;

class CDbFolder : public CListSource {
public:
    // The name of a node until its expansion names it.
    static constexpr const char* DefaultName = "名前なし";

    // The condition the condition diagram holds for the folder of an identity text (GetIdStr); empty when
    // it holds none. The diagram itself lives with the editors.
    typedef std::function<AnsiString(const AnsiString& idStr)> TFolderCondFunc;
    // The derived search through the summaries of the folders above (the layer that builds summaries
    // installs it): UpSearch's answers and arguments.
    typedef std::function<int(CDbFolder* target, CDbFolder* source, CCapInfoList* sourceCaps,
                              CStringsList* sourceRows, CCapInfoList* destCaps, CStringsList* destRows,
                              const TFolderCondFunc* diagram)>
        TDerivedSearch;

    // A node named "名前なし" with an empty own condition, no children, the given parent (may be null), no
    // definition and every flag clear. It is not entered into the parent's child list.
    explicit CDbFolder(CDbFolder* parent);
    // Deletes the subtree; the definition stays.
    virtual ~CDbFolder();
    CDbFolder(const CDbFolder&) = delete;
    CDbFolder& operator=(const CDbFolder&) = delete;

    // ---- Forwarded to the definition (nothing without one)

    virtual void SetOnChange(const CRuleFolder::TFolderNotify& callback);
    virtual void SetOnChangeCaps(const CRuleFolder::TFolderNotify& callback);
    // The definition's icon; 0 without a definition.
    virtual int GetImageIndex(bool selected);
    virtual bool GetCandListCaps(CCapInfoList* columns, CCapInfo* current, CCapInfoList* candidates);
    virtual bool CandListStart(CCapInfoList* columns, CCapInfo* current, const AnsiString& text,
                               const AnsiString& op);
    virtual int CandListNext(TStringList* row);
    // The definition's command stages, run for this node: its name is handed to the definition first, so
    // that scripts see which run-time folder they act for. false without a definition.
    virtual bool DoCommand(RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int start, TStringGridEx* grid);
    virtual bool DoCommand_a(RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int index);
    // The card window becomes the definition's before the script runs; the script's value is dropped.
    virtual bool DoCommand_b(RfCmdStage stage, const AnsiString& script, CCapInfoList* caps, CStringsList* rows,
                             int index, TCardDlg* card);

    // The CSV import into the definition's table (CRuleFolder::ReadCsv, ReadCsv_a), run for this node: its
    // name is handed to the definition first and its full search condition (GetAndCond) is the extra text
    // the imported rows must satisfy. reader, when given, allows 集計 and receives the unstarted reading
    // thread. ReadCsv shows the import dialog (one for all files); ReadCsv_a imports file with the stored
    // settings and shows nothing (batch CSV入力), errors receiving the rows refused. False without a
    // definition or an import session; ReadCsv_a also for an empty file name and for an import that failed
    // as a whole (failure receiving why, naming the file).
    virtual bool ReadCsv(int& count, const AnsiString& file, std::unique_ptr<CCsvListSource>* reader);
    virtual bool ReadCsv(int& count, const TStringList& files, std::unique_ptr<CCsvListSource>* reader);
    virtual bool ReadCsv_a(int& count, const AnsiString& file, std::unique_ptr<CCsvListSource>* reader,
                           int* errors = nullptr, AnsiString* failure = nullptr);

    // Rows of source's result dropped on this node: whether the drop would do anything (nothing shown), and
    // the drop itself (false in every case); the definition decides with this node as the target. copyKey:
    // the user holds the copy key. False without a definition.
    virtual bool IsDropOK(CDbFolder* source, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid,
                          bool copyKey);
    virtual bool Drop(CDbFolder* source, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid, bool copyKey);

    // ---- Children and expansion (DbFolder.cpp)

    // True unless the node is a leaf.
    virtual bool HasChildren();
    // Unless the children are fixed: deletes every child.
    virtual void DeleteChildren();
    // Unless the children are fixed: deletes the children and lets the definition expand the node again
    // (the child list stays empty without a definition).
    virtual void UpdateChildren();
    // Expansion from the rows of a derived search: unless the children are fixed, deletes them; when the
    // definition has enumeration or period children and UpSearch derives the node's rows from source and
    // rows (both may be null), the definition expands the node from those rows and the answer is UpSearch's
    // positive answer. Otherwise 0, and the node is left without children for the ordinary expansion.
    int UpdateChildren_a(CDbFolder* source, CStringsList* rows);
    // Expands the node: from memory when UpdateChildren_a can, else on the folder expansion worker behind
    // its dialog, which shows only when the work outlasts 400 ms (TFolExpandDlg::Expand).
    void UpdateChildren_b();
    // The node's UpdateChildren; a null node is ignored. The work of the expansion worker.
    static void ExpandProc(CDbFolder* node);
    // True when node is this node or lies in its subtree; node is only compared, never read.
    bool IsValid(const CDbFolder* node) const;

    // The derived search of a node: answers -1 (failed, reported), 0 (not derived: list it the ordinary way),
    // 1 or 3 (derived, rows delivered into destRows) or 2 (stopped by the user). Without destRows only the
    // check: 1 when the rows could be derived from the source. Runs DerivedSearch; without it no search is
    // derived and the answer is 0, which is every ordinary folder's answer.
    int UpSearch(CDbFolder* source, CCapInfoList* sourceCaps, CStringsList* sourceRows, CCapInfoList* destCaps,
                 CStringsList* destRows, const TFolderCondFunc* diagram = nullptr);

    // Installed by the layer that builds summaries; empty until then.
    static TDerivedSearch DerivedSearch;

    // ---- Conditions of the path (DbFolderCond.cpp)

    // The own condition in normal form: its tokens written again with one blank between them, quoted
    // strings in single quotes as they read, names without a table part given the definition's table.
    virtual AnsiString GetCond();
    // The own conditions from the node up to its table folder (the first node whose definition owns a data
    // handle), each in parentheses, joined by " AND " from the top down, the whole in parentheses; empty
    // when none has one. A group node's own condition counts only when it is the node asked. A list
    // condition node still holding its definition's condition takes the definition's value list first.
    virtual AnsiString GetAndCond();
    // The same with every column on the left of a comparison tagged ".<identity>." for the condition
    // diagram.
    virtual AnsiString GetAndCond_b();
    // One condition per listed folder of this node's table: "(" path ")" AND relation, or the path alone;
    // the relation alone when no folder gave one. cols receives the column list text (appended). False
    // without a caption list.
    virtual bool MkCondList(CDbFolderList* folders, TStringList* conds, AnsiString& cols);
    // The path conditions of the listed folders of this node's table joined: ((A) OR B) OR C. False without
    // caps. cond and cols are replaced.
    virtual bool MkCondList_a(CCapInfoList* caps, CDbFolderList* folders, AnsiString& cond, AnsiString& cols);
    // The same from the diagram path conditions.
    virtual bool MkCondList_b(CCapInfoList* caps, CDbFolderList* folders, AnsiString& cond, AnsiString& cols);
    // With a diagram: every node from the root down to this one takes the condition the diagram holds for
    // it, keeping its own in SavedCond. With null: every node on the path gets its own condition back.
    void SetCondFromFlowBox(const TFolderCondFunc* diagram);

    // ---- Listing and writing records (DbFolderListing.cpp): through the definition, which must be bound.
    // One listing per definition at a time: ListStart or ListStart2, then ListNext until false or ListNextNB
    // until negative, then ListEnd.

    // Starts the listing of the records of folders (nodes shown together; those of another table are
    // skipped; null: none) with the node's captions as columns: their path conditions ORed, with the
    // relation condition the columns need (not for a CSV-bound definition). The condition the definition
    // reports; empty, nothing started, without captions.
    virtual AnsiString ListStart(CDbFolderList* folders);
    // The same under cond in place of the path conditions.
    virtual AnsiString ListStart2(const AnsiString& cond);
    virtual bool ListNext(TStringList* row);
    // 1 a row, 0 none ready yet, -1 the end or an error (the worker's source of rows).
    int ListNextNB(TStringList* row) override;
    // The same into a new packed row (CRuleFolder::ListNextPackedNB).
    int ListNextPackedNB(TStringList*& row) override;
    // True when the rows come from records, so that ListNextValuesNB lists them (not a CSV-bound definition).
    bool ListsValues() const;
    // The same as the values of the row's columns, valid until the next call (CRuleFolder::ListNextValuesNB).
    int ListNextValuesNB(std::vector<const COxrValue*>& row);
    // The listing's records are read beside the caller (CRuleFolder::ListReadBeside). Before the first row.
    void ListReadBeside();
    virtual void ListEnd();
    // Pauses the fetch, so that a continued listing resumes it.
    void ListTerminate() override;
    // Hands the result's record-id registry to the definition (not owned).
    void SetListViewRecids(CRecidRegistry* recids);
    virtual bool UpdateData(CCapInfoList* caps, TStringList* row);
    virtual bool InsertData(CCapInfoList* caps, TStringList* values);
    // False without captions; deleted as CRuleFolder::DeleteRec.
    virtual bool DeleteRec(CCapInfoList* caps, TList* indexes, CStringsList* rows, int* deleted = nullptr);
    virtual bool BeginWrite();
    virtual bool EndWrite();
    // Restructures the table of the nearest table folder to caps (which must be the node's own caption
    // list) as chosen in the table update dialog: a work table is made, the records are copied into it and
    // the files renamed; the new table folder stands where the old one stood. True when done; the caller
    // then rebuilds the run-time tree, since the node's definition may be gone. rows is not used.
    bool UpdateTbl(CCapInfoList* caps, CStringsList* rows);
    // The definition's popup menu for this node (none so far).
    virtual TPopupMenu* GetPopupMenu();

    // ---- Caption lists (DbFolder.cpp); each list belongs to a definition and is marked with this node.

    // The display columns that apply to the node; null without a definition or a list up the chain.
    virtual CCapInfoList* GetCapInfoList();
    // The shown display columns with the record-id columns of their tables.
    virtual CCapInfoList* GetCapInfoList2();
    // The summary columns that apply to the node.
    virtual CCapInfoList* GetSumCapInfoList();
    // Unless list already is the definition's own summary list: the definition's own summary list becomes a
    // new owning list of copies of list's columns.
    virtual void SetSumCapInfoList(CCapInfoList* list);

    // Registers every computed column of list ("__拡張項目__" table part) with the definition, in list order.
    void SetFreeCol(CCapInfoList* list);

    // The folder creation dialog below the node's definition for creation number n (1 heading, 2 condition,
    // 3 enumeration, 4 period division, 5 shortcut, 6 list condition, 7 past-year search): above 0 when a
    // folder was created, -1 when refused (CRuleFolder::Create).
    int Create(int n) { return RuleFolder ? RuleFolder->Create(this, n) : -1; }

    // ---- Names, paths and identity (DbFolder.cpp)

    // "/" and the name of every node from the root down to this one, names as they are.
    virtual AnsiString GetFullName();
    // The same; escaped doubles every "/" inside a name (fnescape).
    AnsiString GetFullName(bool escaped);
    // name with every "/" doubled (double-byte characters stepped over).
    static AnsiString fnescape(const AnsiString& name);
    // The node a path names in this node's tree, expanding nodes on the way: "/a/b" with or without the
    // root's name first, "//" standing for a "/" inside a name, a trailing "/" ignored; null when a level is
    // not found. Requires: path is not empty.
    CDbFolder* Path2Folder(const AnsiString& path);
    // Clears list and fills it with the names from this node up to the root; returns their number.
    int GetNameList(TStringList* list);
    // The node that the first name of such a list stands for, found from the root down (the root must bear
    // the last name); each matched level's node becomes the object of its entry. Null when a level does not
    // match or the list is empty.
    CDbFolder* FindByName(TStringList* list);
    // "F1_" followed by the 1-based child positions from the root's child down to this node, joined by "_".
    AnsiString GetIdStr() const;
    // The root of this node's tree (sender is not used).
    CDbFolder* GetTopFolder(void* sender = nullptr);
    // The node this node stands for: a shortcut's target node (this node when the target is not found),
    // otherwise this node.
    CDbFolder* GetDbFolder();

    // ---- Copies (DbFolder.cpp); the caller owns the copy, which is not entered into any child list.

    // A node under parent with this node's name, own condition, definition, flags and view marks (not its
    // saved condition); with deep, copies of the children too.
    CDbFolder* Clone_a(CDbFolder* parent, bool deep);
    CDbFolder* Clone(CDbFolder* parent) { return Clone_a(parent, true); }
    // A node bound to a copy of the definition: the copy's own root node when the copy is a tree root, else
    // a childless copy of this node. The caller owns the copied definition (the node's RuleFolder) and,
    // unless it is a root's node, the node. Null without a definition.
    CDbFolder* Clone2();

    // Whether result grids show row numbers; set from the settings and the menu.
    static void SetGridShowNum(bool on) { GridShowNum = on; }
    static bool GridShowNum;

    // ---- Conditions evaluated on rows in memory (DbFolderEval.cpp). Rows are string lists of cells; a
    // caption's CellIndex says which cell is its column.

    // Parses cond (quoted literals have their "$(...)" expanded), resolves it against caps (record columns)
    // and sumCaps (summary columns, may be null), then removes and frees, from the last to the first, every
    // row for which it is false (comparisons on summary columns count as true). Returns the resolved tree,
    // which the caller frees (DeleteCondTree); null, no row removed, for an empty or unreadable text.
    CCondTreeNode* ApplyCond(const AnsiString& cond, CCapInfoList* caps, CStringsList* rows, CCapInfoList* sumCaps);
    // ApplyCond's first half: the parsed and resolved tree (the caller frees it), null for an empty or
    // unreadable text; no row is touched.
    CCondTreeNode* ResolveCond(const AnsiString& cond, CCapInfoList* caps, CCapInfoList* sumCaps);
    // Replaces every comparison leaf of tree by its resolved form (a new root when the tree is one leaf) and
    // returns the tree. A column without a table part is looked up as table "." column.
    static CCondTreeNode* ReplaceNode(CCondTreeNode* tree, const AnsiString& table, CCapInfoList* caps,
                                      CCapInfoList* sumCaps);
    // The value of a resolved tree on one row; false for no tree. Without a summary row, a comparison on a
    // summary column is true.
    static bool EvalNode(CCondTreeNode* tree, CCapInfoList* caps, TStringList* row, CCapInfoList* sumCaps,
                         TStringList* sumRow);
    // One comparison of cell left with right under op (an operation code): membership of values when given
    // (negated for "not equal"); numbers for integer and real columns; each keyword of a keyword cell; else
    // bytes, LIKE and UNLIKE by pattern.
    static bool Compare(const CCapInfo* cap, int op, const AnsiString& left, const AnsiString& right,
                        const TStringList* values);
    // The parser's hook for quoted literals: expands every "$(...)" in place.
    static void PreString(AnsiString& text);
    // How many name tokens of cond have the table part table.
    static int CountTable(const AnsiString& cond, const AnsiString& table);

    // ---- Fields
    AnsiString Name = DefaultName;
    AnsiString Cond;                   // own condition; empty: no restriction of its own
    CDbFolderList Children;            // owned
    CDbFolder* Parent;                 // not owned; null at the root
    CRuleFolder* RuleFolder = nullptr; // the definition that made the node; not owned
    bool Leaf = false;                 // no children to show
    bool FixedChildren = false;        // children placed by grouping; never deleted or rebuilt here
    bool NotInherited = false;         // own condition skipped in the paths of the descendants
    bool WasExpanded = false;          // view marks of the tree panel
    bool WasListed = false;
    bool WasSelected = false;
    AnsiString SavedCond;              // own condition held back while the diagram's replaces it

private:
    // The definition's table name; empty without a definition.
    AnsiString TableName() const;
    // The path conditions of GetAndCond (tagged for the diagram when forDiagram), top node first.
    AnsiString AndCond(bool forDiagram);
    bool MkCondListCom(CCapInfoList* caps, CDbFolderList* folders, AnsiString& cond, AnsiString& cols,
                       bool forDiagram);
    // The column list text of caps: stored names, a name without table part given the table's.
    AnsiString ColumnListText(CCapInfoList* caps);
    // ListStart's steps from the condition on: cond is the search's condition, cols its columns.
    AnsiString StartListing(AnsiString cond, const AnsiString& cols);
    // The child named name, searched from the last child to the first; the node is expanded first when it
    // has no children (throughWorker: with UpdateChildren_b, else UpdateChildren).
    CDbFolder* FindChild(const AnsiString& name, bool throughWorker);

    bool condReplaced_ = false;  // Cond holds the diagram's condition; SavedCond the own one
};
