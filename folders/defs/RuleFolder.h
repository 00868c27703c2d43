// CRuleFolder: one node of the user's folder tree as it is defined and stored: what the folder selects (its
// kind, condition, enumeration column and limits), how its results are shown (display and summary column
// lists, card, chart, HTML and board settings, print settings, icons and colours), what runs when it is
// used (search-time and summary-time scripts), who may use it (access ids and mode) and its children.
//
// A folder owns its children and its lists; deleting a folder deletes its subtree. Most settings are
// inherited: a folder without its own value answers with the nearest ancestor's. The run-time tree that
// the views show is built from these definitions elsewhere.
//
// The table folder and the root derive from this class; every operation they answer differently is
// virtual. One folder is used by one thread at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "folders/binding/RfCmdStage.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderList.h"
#include "query/handle/DbHandle.h"
#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "rtl/List.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"

class CCapInfo;
class CCondTreeNode;
class CDbFolder;
class CDbFolderList;
class CRecFileList;
class CRuleMacro;
class CStringsList;
class CCsvListSource;
class CCsvImportSession;
class CRecidRegistry;
class TSearchingDlg;
class TStringGridEx;
class TReadingTh;
class TCardDlg;
class TCmdYesNoDlg;
class TCmdYesNoDlgTh;
class TPopupMenu;
class TTreeView;

class CRuleFolder {
public:
    // Folder kinds (Type).
    static constexpr int TypeHeading = -1;    // groups its children; table folders too
    static constexpr int TypeCondition = 0;   // selects with Cond
    static constexpr int TypeEnum = 1;        // one sub-node per value of EnumCol
    static constexpr int TypePeriod = 2;      // one sub-node per date range of DateDivInfo
    static constexpr int TypeLink = 3;        // a shortcut to the folder at LinkPath
    static constexpr int TypeList = 4;        // selects the listed values of EnumCol
    static constexpr int TypePastYear = 5;    // one sub-node per past fiscal period of DateDivInfo

    // Groups of ActionFlags (each group is set as a whole and looked up the tree with SearchAction).
    static constexpr uint32_t ActEditMask = 0x000000ff;      // editing switches of the folder
    static constexpr uint32_t ActNoDelete = 0x04;
    static constexpr uint32_t ActNoPaste = 0x10;
    static constexpr uint32_t ActNoCopy = 0x20;
    static constexpr uint32_t ActNoCut = 0x40;
    static constexpr uint32_t ActSceneMask = 0x0000ff00;     // stages that run the search-time script
    static constexpr uint32_t ActViewMask = 0x000f0000;      // view shown when the folder opens
    static constexpr uint32_t ActOrientMask = 0x00300000;    // result orientation
    static constexpr uint32_t ActAllChildren = 0x00400000;   // search over all direct children
    static constexpr uint32_t ActFiscalUnitMask = 0x0f000000;
    static constexpr uint32_t ActCrossMask = 0x30000000;     // cross summary
    static constexpr uint32_t ActRatioMask = 0xc0000000;     // ratio display
    // SearchAction's answer where no folder has a value: ratio off, no cross summary, normal orientation.
    static constexpr uint32_t ActTopDefault = 0xa0100000;
    static constexpr uint32_t ActNewFolder = 0x80;

    // Bits of EditMask.
    static constexpr uint32_t EditCsvRows = 0x10000;        // the rows come from the bound CSV import
    static constexpr uint32_t EditCrossB = 0x20000;         // second form of the cross summary
    static constexpr uint32_t EditCrossSubtotalOn = 0x40000;
    static constexpr uint32_t EditCrossSubtotalOff = 0x80000;
    static constexpr uint32_t EditSumByWay = 0x100000;
    static constexpr uint32_t EditSumByColumn = 0x200000;

    // The name of a new folder, and of one whose name was left empty.
    static constexpr const char* DefaultName = "名前なし";

    // A callback with the folder that changed.
    typedef std::function<void(CRuleFolder*)> TFolderNotify;

    // A folder with every default and no children under parent (null for a root or a detached copy). It
    // is not entered into the parent's child list: AddChild does that.
    explicit CRuleFolder(CRuleFolder* parent);
    // Deletes the subtree and every owned list and handle. Neither unlinks the folder from its parent nor
    // counts a change: DeleteChild and CRuleFolderList::DeleteItem do the unlinking.
    virtual ~CRuleFolder();
    CRuleFolder(const CRuleFolder&) = delete;
    CRuleFolder& operator=(const CRuleFolder&) = delete;

    // ---- Tree (RuleFolder.cpp)

    // Class tag of the definition stream: "link" for a shortcut, empty for a plain folder.
    virtual AnsiString GetClassNameW() const;
    // The folder's table: that of the nearest table folder above. A shortcut asked for itself (depth 0)
    // has none. Callers pass 0.
    virtual AnsiString GetTableName(int depth = 0) const;
    // Appends a new default folder as the last child and returns it (owned by this folder).
    virtual CRuleFolder* CreateChild();
    // Appends child, which this folder then owns: its name is made unique among the siblings, its parent
    // becomes this folder and one change is counted. Returns its index.
    virtual int AddChild(CRuleFolder* child);
    // Deletes a child with its subtree and counts one change; false, nothing changed, when folder is not
    // a child.
    virtual bool DeleteChild(CRuleFolder* child);
    // Number of children of the enumeration and period kinds.
    virtual int Type1Count() const;
    // Appends the table folders below this folder (a table folder is listed, not entered); returns the
    // list's count. The list borrows the folders.
    virtual int GetTableFolderListHir(TList* list);
    // All table folders, or all table names with their folders, of the tree: asked of the parent here; the
    // root and the table folder answer. Return the list's count.
    virtual int GetTableFolderList(TList* list);
    virtual int GetTableNameList(TStringList* list);
    // A copy of this folder under parent (not entered into its child list), with copies of the children
    // when deep (entered directly, names unchanged, no change counted). Clone is Clone_a(parent, true).
    virtual CRuleFolder* Clone(CRuleFolder* parent);
    virtual CRuleFolder* Clone_a(CRuleFolder* parent, bool deep);
    // A name unique among the children except `except`: the name, or "%s#%d" with the next free number
    // (a name already ending in "#" and digits counts on from them). An empty name is "名前なし".
    AnsiString CheckedName(const CRuleFolder* except, const AnsiString& name) const;
    // Default names: an empty name becomes "名前なし"; a past-year folder named "名前なし" or "…過去年検索"
    // is named after its column and unit.
    void CheckName();
    // True when folder is this folder or lies in its subtree.
    bool IsValid(const CRuleFolder* folder) const;
    // The fields of a "|"-terminated division text (DateDivInfo), double-byte characters stepped over;
    // text after the last "|" is dropped.
    static void DivInfoFields(const AnsiString& text, TStringList& fields);

    // The modification count of the tree, kept at the root: passed to the parent here, 0 without root.
    virtual int ModCountPlus(int n);
    virtual int GetModCount();
    // The tree view registered at the root; null without root.
    virtual TTreeView* GetTreeView();
    virtual void SetTreeView(TTreeView* view);
    // The root's share list; null without root.
    virtual TStringList* GetShareList();

    // ---- Definition stream (RuleFolderStream.cpp). An entry is the folder record of 50 values, the
    // column descriptor records, the settings lines, the data handle's part and the children's entries,
    // each child behind its class tag.

    // Writes the folder's entry. False only when the folder record itself could not be written (nothing
    // else is written then).
    virtual bool WriteStream(TStream* stream);
    // Replaces the folder's content and children with the next entry. False, folder unchanged, when no
    // folder record can be read there. Parts further on that cannot be read are counted in ReadFaults
    // (this folder's and its subtree's) and leave what was read so far.
    virtual bool ReadStream(TStream* stream);
    // Reads the next class tag and makes the matching empty folder under parent (not entered in its child
    // list); null when no tag can be read or it names no kind. Passed up to the root, which decides; a
    // folder without parent makes a plain folder for any tag.
    virtual CRuleFolder* CreateFromStream(CRuleFolder* parent, TStream* stream);
    // Renames table oldName to newName in every stored reference of the subtree: stored column names,
    // formulas, the enumeration column, the condition, both scripts and the columns named in the CSV
    // import parameters.
    virtual void ExchangeTableName(const AnsiString& oldName, const AnsiString& newName);
    // Removes from the subtree's column lists the columns of tables not in tables (looked up with the
    // list's own comparison, letter case ignored); computed columns and the summary pseudo tables stay.
    virtual void RemoveOtherCaps(TStringList* tables);
    virtual void RemoveOtherCaps(const AnsiString& table);
    // Parts of the last entry read into this folder, or into its subtree, that could not be read (a
    // damaged or cut stream); 0 after a clean read.
    int ReadFaults = 0;

    // ---- Inherited settings (RuleFolderSettings.cpp)

    // The nearest own display column list, marked as a display list with every column's CellIndex set to
    // its position; null when no folder up the chain has one.
    virtual CCapInfoList* SearchCapInfoList();
    // The nearest own summary column list, marked as a summary list; the shown columns get the cell
    // indexes 0, 1, 2, ... in list order.
    virtual CCapInfoList* SearchSumCapInfoList();
    // The shown display columns of the nearest folder with its own list, plus the hidden record-id
    // columns of their tables (added to the display list, hidden, when missing). The list is a cache of
    // that folder, valid until its next call; it borrows the descriptors.
    virtual CCapInfoList* SearchCapInfoList2();
    // Card layout lines of the search card, summary card and chart card: nearest own list, or null.
    virtual TStringList* SearchCardInfoList();
    virtual TStringList* SearchSumCardInfoList();
    virtual TStringList* SearchGraCardInfoList();
    // The folder's own HTML and board settings, created empty on first use; never inherited.
    virtual TStringList* SearchHtmlInfoList();
    virtual TStringList* SearchMultiInfoList();
    // Print settings live on the nearest folder with its own display list, summary list or chart card list
    // respectively; the setters drop the text when there is none.
    virtual AnsiString SearchPrInfo();
    virtual AnsiString SearchSumPrInfo();
    virtual AnsiString SearchGraPrInfo();
    virtual void SetPrInfo(const AnsiString& text);
    virtual void SetSumPrInfo(const AnsiString& text);
    virtual void SetGraPrInfo(const AnsiString& text);
    // The nearest non-empty chart style.
    virtual AnsiString GetChartStyle();
    // The nearest own data handle; null when none.
    virtual CDbHandle* GetDbHandle();
    // Icon of the open or closed folder: the nearest non-negative index; 1 open, 0 closed at the top.
    virtual int GetImageIndex(bool open);
    virtual void SetDbFolName(const AnsiString& name);
    AnsiString GetDbFolName() const { return DbFolName; }
    void SetCommandMode(bool on) { CommandMode = on; }
    // A reserved switch that stored definitions may call: it does nothing and answers false.
    bool AddPairIndex(bool) { return false; }

    // The first folder from here up whose ActionFlags has a bit of mask answers its flags & mask; when it
    // is this folder, its EditMask is stored through editMask (when given). Without any: mask &
    // ActTopDefault, editMask untouched.
    uint32_t SearchAction(uint32_t mask, uint32_t* editMask = nullptr) const;
    // The first non-zero EditMask & mask from here up; 0 when none.
    uint32_t SearchEditMask(uint32_t mask) const;

    // ---- Questions the nearest table folder answers; here they go to the parent (RuleFolderSettings.cpp)

    virtual AnsiString GetRelCondDi(const AnsiString& tableA, const AnsiString& tableB);
    virtual AnsiString GetRelCond(const AnsiString& tableA, const AnsiString& tableB);
    virtual AnsiString GetRelation(const AnsiString& text, CCapInfoList* columns);
    virtual AnsiString GetRelation_a(const AnsiString& text1, const AnsiString& text2);
    virtual bool GetOneRec(const AnsiString& cond, const AnsiString& fields, TStringList* row);
    virtual bool ConvColVal(const AnsiString& table, AnsiString& column, AnsiString& value);
    virtual int GetRelTabNames(TStringList* names);
    virtual bool GetCandListCaps(CCapInfoList* columns, CCapInfo* current, CCapInfoList* candidates);
    virtual bool CandListStart(CCapInfoList* columns, CCapInfo* current, const AnsiString& text,
                               const AnsiString& op);
    virtual int CandListNext(TStringList* row);
    virtual uint32_t GetAtrColInfoOpt(const AnsiString& column);

    // ---- Walks that collect over a subtree (RuleFolderSettings.cpp). The plain forms ask the parent; the
    // root and the table folder start the walk at themselves.

    // Copies of the computed display columns, one per stored name; returns the number of copies.
    virtual int GetFreeCapInfoList(CCapInfoList* list);
    virtual int GetFreeCapInfoListHir(CCapInfoList* list);
    // Copies of the computed summary columns; returns the number of copies.
    virtual int GetSumFreeCapInfoList(CCapInfoList* list);
    virtual int GetSumFreeCapInfoListHir(CCapInfoList* list);
    // Folders that carry scripts or search card layouts; returns the number appended. list must not own
    // its items.
    virtual int GetAllRuleList(CRuleFolderList* list);
    virtual int GetAllRuleListHir(CRuleFolderList* list);

    // ---- Column lists kept in line with the tables (RuleFolderColumns.cpp)

    // Refreshes this folder's own display list (nothing without one) against its table's columns: names
    // ("table.column", each possibly marked by an earlier list of the same refresh), type keywords and
    // column-info texts, as handle reports them. Duplicates and columns the tables no longer have go,
    // record-id columns of the listed tables are added hidden, unmarked table columns are appended, and
    // definition fields, source types and the editable switch are taken from the table.
    virtual void UpdateCaps(CDbHandle* handle, TStringList* names, TStringList* types, TStringList* infos);
    // UpdateCaps on this folder, then on every child from the last to the first, with the same lists.
    virtual void UpdateAllCapsHir(CDbHandle* handle, TStringList* names, TStringList* types, TStringList* infos);
    // Read the column lists of the folder's table from its data handle and run UpdateCaps (hir false) or
    // UpdateAllCapsHir; nothing without an own display list or a data handle.
    void UpdateCapInfoList() { UpdateCapInfoListCom(false); }
    void UpdateCapInfoListHir() { UpdateCapInfoListCom(true); }
    void UpdateCapInfoListCom(bool hir);
    // Refreshes the source types of the summary lists of the subtree (nothing is added or deleted):
    // tables holds the other tables of the tree, each with its table folder as object.
    void UpdateSumCapInfoListHir();
    void UpdateSumCapsHir(TStringList* tables, CDbHandle* handle, TStringList* names, TStringList* types);
    void UpdateSumCaps(TStringList* tables, CDbHandle* handle, TStringList* names, TStringList* types);
    // After a table was rebuilt under new column names: every stored reference found in oldNames (letter
    // case ignored) with a counterpart in newNames becomes that counterpart, in the column lists, the
    // enumeration column and the condition (only the names change; the rest of the text stays as it
    // was). Columns without a counterpart are deleted, except computed and summary pseudo-table columns
    // (unless oldTable is that pseudo table). Runs over the whole subtree.
    void ChangeColNames(const AnsiString& oldTable, TStringList* oldNames, TStringList* newNames);

    // The column editors (RuleFolderCapEdit.cpp): the display-format editor on the nearest own display list
    // from here up, or the summary column editor on the nearest own summary list, refreshed against the
    // table first, with current selected (may be null). -1 when no folder up the chain has such a list,
    // else how many times the user applied the edits (0 also where no editor is installed).
    virtual int EditCapInfo(CCapInfo* current);
    virtual int EditSumCapInfo(CCapInfo* current);
    // The folder creation dialog with this folder as the parent (RuleFolderCreate.cpp), for a creation tag
    // (2 to 7 the kinds 0 to 5, any other a heading); a shortcut (tag 5) made from node is preset with
    // node's name and escaped full path. -1 without a data handle (after "作成できません。"), else the
    // dialog's change count (0 also where no dialog is installed).
    virtual int Create(CDbFolder* node, int tag);

    // The folder's path: "/" and the name of every folder from the root down to this one; escaped doubles
    // every "/" inside a name (fnescape).
    AnsiString GetFullName(bool escaped = false) const;
    // A folder name with every "/" doubled (double-byte characters stepped over), so that a path joined
    // with single "/" splits again.
    static AnsiString fnescape(const AnsiString& name);

    // The relation condition that joins the tables text and columns use (the formulas of computed columns
    // among them included) to the folder's table; columns is left as it was.
    virtual AnsiString GetRelation_b(const AnsiString& text, CCapInfoList* columns);
    // The same for a comma text of column names.
    virtual AnsiString GetRelation_c(const AnsiString& text, const AnsiString& commaColumns);
    // Appends to columns every column the first expression of text uses (FoundColm); the caller owns the
    // descriptors appended, through columns or, for a list that does not own its items, itself.
    void ScanExpr(const AnsiString& text, CCapInfoList* columns);

    // Registers a computed column with the folder's data handle (its stored name, source type and formula),
    // so that the handle's current listing and enumeration may name it; nothing without a handle.
    void SetFreeCol(const CCapInfo* column);

    // Registers on the data handle the tables that texts and text name; a plain folder has nothing to do.
    virtual void CheckTable(TStringList* texts, const AnsiString& text);

    // ---- Listing records (RuleFolderListing.cpp). One listing per folder at a time: ListStart, then
    // ListNext until false or ListNextNB until negative, then ListEnd. The listing handle and the listed-row
    // count are used by one thread at a time (the GUI thread or the listing worker it waits for).

    // Starts a listing of cols (comma text of stored names) under the OR of conds through the data handle,
    // with the table set told the folder's run-time name, table and fiscal start, and the computed columns
    // that cols and conds name registered. The joined condition; empty when a listing runs already or
    // there is no handle (nothing started then).
    virtual AnsiString ListStart(TStringList* conds, const AnsiString& cols);
    // The next row, blocking; false at the end, without a listing or at the row limit (MaxSearch >= 0).
    virtual bool ListNext(TStringList* row);
    // Non-blocking: 1 a row, 0 none ready yet, -1 the end or an error. ListNextNB_a with the limit applied.
    virtual int ListNextNB(TStringList* row);
    // The same, the row packed into a new list the caller owns (set only with 1): the records' display
    // texts go straight into it (CDbHandle::ListNextPackedNB); a CSV-bound folder's row is packed.
    virtual int ListNextPackedNB(TStringList*& row);
    // The same as the values of the row's columns, valid until the next call (CDbHandle::ListNextValuesNB).
    // A CSV-bound folder holds texts, not values: -1 (it lists its rows through ListNextPackedNB).
    int ListNextValuesNB(std::vector<const COxrValue*>& row);
    // The listing's records are read on a reader thread beside the caller's (CDbHandle::ListReadBeside);
    // nothing for a CSV-bound folder. Before the first row.
    void ListReadBeside();
    // The same; ignoreLimit goes on past the row limit. A CSV-bound folder delivers the import's records
    // that satisfy its condition, without limit.
    virtual int ListNextNB_a(TStringList* row, bool ignoreLimit);
    // The CSV-bound delivery alone (-1 without a bound import); flag is not used.
    virtual int ListNextNB_f(TStringList* row, bool flag);
    // Ends the listing and forgets its handle; nothing while the folder is bound to a CSV import.
    virtual void ListEnd();
    // Does nothing (the CSV-bound delivery needs no end of its own).
    virtual void ListEnd_f();
    // Pauses the running fetch so that a continued listing resumes it; the listing stays.
    virtual void ListTerminate();
    // Starts the CSV-bound delivery: restarts the bound import's reading and gives it the joined condition
    // "(c1) OR (c2) ..." parsed against the import's captions; returns that text. Empty, nothing started,
    // without a bound import or when its reading cannot start. caps is not used.
    virtual AnsiString ListStart_f(TStringList* conds, CCapInfoList* caps);
    // Keeps the result's record-id registry (not owned) for the operations that skip rows already shown.
    virtual void SetListViewRecids(CRecidRegistry* recids);

    // ---- CSV binding (RuleFolderListing.cpp): at most one folder of a tree lists a running import.

    // Unbinds the whole tree, then binds this folder to reader (not owned).
    void SetCsvDb(CCsvListSource* reader);
    // Unbinds this folder; with Hir also every folder below it; All unbinds the whole tree.
    void ClearCsvDb();
    void ClearCsvDbHir();
    void ClearCsvDbAll();
    // Whether the folder lists a CSV import.
    bool IsCsvBound() const { return (EditMask & EditCsvRows) != 0; }

    // ---- CSV import through the folder (RuleFolderReadCsv.cpp), over the session the windows make
    // (CsvImportSession.h). extra is the run-time folder's full search condition: the rows imported into
    // this folder itself must satisfy it. reader, when given, allows the operation 集計: the prepared,
    // unstarted reading thread comes back through it (null otherwise). settings, when given, is the folder
    // whose stored import settings fill the dialog (this folder's otherwise).

    // One file (file may be empty) through the import dialog; count receives the records imported (0 when
    // cancelled). True, also when cancelled; false only when no import dialog can be made.
    virtual bool ReadCsv(int& count, const AnsiString& file, const AnsiString& extra,
                         std::unique_ptr<CCsvListSource>* reader, CRuleFolder* settings);
    // Several files through one dialog: the later files take the settings of the last dialog shown, and one
    // summary of the summed counts ends the call.
    virtual bool ReadCsv(int& count, const TStringList& files, const AnsiString& extra,
                         std::unique_ptr<CCsvListSource>* reader, CRuleFolder* settings);
    // The import of the file the dialog of session holds into its target folder, after the dialog closed
    // with 開始: the settings stored back, the log rows written, message receiving the counts (empty when
    // nothing ran). The number of records imported (1 for a 集計 handed back, 0 without a target).
    virtual int ReadCsv_b(CCsvImportSession& session, AnsiString& message, const AnsiString& extra,
                          std::unique_ptr<CCsvListSource>* reader);
    // One file without showing anything, with the stored settings. False for an empty file name, and when
    // the import failed as a whole (it could not start, or the file did not open), failure then receiving
    // why (naming the file). errors, when given, receives the rows the import refused, and failure then
    // the run's last report of them (the row, column, value and reason) while the call answers true.
    virtual bool ReadCsv_a(int& count, const AnsiString& file, const AnsiString& extra,
                           std::unique_ptr<CCsvListSource>* reader, CRuleFolder* settings, int* errors = nullptr,
                           AnsiString* failure = nullptr);

    // ---- Writing records (RuleFolderWrite.cpp). Writes are record by record; nothing is buffered.

    // The condition that names one record of table by its record-id text: "table.__REC__ID__ = 'f_n'" for
    // a record of a further file, "table.__REC__ID__ = n" for a plain id; empty for any other text.
    static AnsiString RecIdCond(const AnsiString& table, const AnsiString& id);
    // The handle's write brackets; true (also without a handle).
    virtual bool BeginWrite();
    virtual bool EndWrite();
    // Writes the edited row (cells in caption order) to its record: the columns of the record-id
    // caption's table. False without a handle or record-id caption, when the id cell names no record
    // (nothing is written) or the write fails.
    virtual bool UpdateData(CCapInfoList* caps, TStringList* row);
    // Sets column to value on the records of rows (a column of a related table is converted first); true
    // when every record was updated.
    virtual bool UpdateData(CCapInfoList* caps, CStringsList* rows, const AnsiString& column, const AnsiString& value);
    // Inserts one record of the folder's table from values in caption order; true when it was inserted.
    virtual bool InsertData(CCapInfoList* caps, TStringList* values);
    // Deletes the records of the rows at indexes behind the deletion dialog, running the delete-stage
    // script per row. True unless a batch failed; deleted (when given) receives the number of records
    // actually deleted, fewer than asked when the user stopped it.
    virtual bool DeleteRec(CCapInfoList* caps, TList* indexes, CStringsList* rows, int* deleted = nullptr);
    // No folder kind adds columns here: the parent's answer, false at the top.
    virtual bool AddColumn(const AnsiString& column, const AnsiString& typeName, int number);
    // The popup menu of node: no folder kind has one of its own (null).
    virtual TPopupMenu* GetPopupMenu(CDbFolder* node);

    // ---- Condition texts (RuleFolderCondText.cpp): one simple comparison written as condition text and read
    // back as column, comparison code and plain value; literals and LIKE patterns quoted and unquoted; stored
    // and shown column names. They read no folder data. Double-byte characters are copied whole and never
    // taken for a quote, "%" or backslash; a lead byte at the very end of a text is dropped.

    // Comparison codes, in the order the editors list them.
    static constexpr int CondBegins = 0;        // LIKE 'v%'
    static constexpr int CondEquals = 1;        // = 'v'
    static constexpr int CondContains = 2;      // LIKE '%v%'
    static constexpr int CondGreaterEqual = 3;  // >= 'v'
    static constexpr int CondGreater = 4;       // > 'v'
    static constexpr int CondLessEqual = 5;     // <= 'v'
    static constexpr int CondLess = 6;          // < 'v'
    static constexpr int CondNotBegins = 7;     // UNLIKE 'v%'
    static constexpr int CondNotEqual = 8;      // <> 'v'
    static constexpr int CondNotContains = 9;   // UNLIKE '%v%'
    // analize_cond's answer for a text that is no simple comparison.
    static constexpr int32_t CondKindNone = 0x7f000000;

    // text for use between the quotes of a condition literal, matched as its own bytes and never run as a
    // formula: TQvStrMacro::CondEscape (single quotes doubled, "$(" written "$$(").
    static AnsiString escape(const AnsiString& text);
    // The reverse (TQvStrMacro::CondUnescape): every pair of single quotes becomes one, "$$(" becomes "$(".
    static AnsiString unescape(const AnsiString& text);
    // text as a LIKE pattern's literal part: a backslash before every backslash and "%".
    static AnsiString like_escape(const AnsiString& text);
    // The reverse: a backslash is dropped and the character after it taken as it is.
    static AnsiString like_unescape(const AnsiString& text);
    // The condition text of one comparison (a code outside 1..9 writes as 0); the value is always quoted,
    // and LIKE-escaped for the LIKE codes. Empty when column is empty.
    static AnsiString mk_condstr(const AnsiString& column, int code, const AnsiString& value);
    // Reads the first comparison of condition into column, code and value: a name, an operator and a
    // quoted string, number or name. Returns the value token's kind (TK_LIST for "__list(...)", whose value
    // becomes "リスト(first,・・・)"), or CondKindNone with the parts read so far. The LIKE forms lose their
    // wildcards and escapes; UNLIKE in any letter case is a negation, and only a real trailing "%" (not an
    // escaped one) is taken off a pattern.
    static int32_t analize_cond(const AnsiString& condition, AnsiString& column, int& code, AnsiString& value);
    // The comparison code of an operator text; every operator that is no plain comparison counts as a LIKE
    // (CondBegins).
    static int CondCodeOfOperator(const AnsiString& op);
    // The column part of name when its table part is table, else name.
    static AnsiString disp_name(const AnsiString& table, const AnsiString& name);
    // name with table in front when it has no table part (empty stays empty).
    static AnsiString db_name(const AnsiString& table, const AnsiString& name);
    // The first token of condition when it is a name, else empty.
    static AnsiString ColFromCond(const AnsiString& condition);

    // ---- Expansion into run-time nodes (RuleFolderExpand.cpp, RuleFolderEnum.cpp, RuleFolderDateDiv.cpp).
    // Opening a node builds its children from the child folders of its definition, one child folder after
    // the other by kind: one node for a condition, heading, shortcut or list condition folder; one per
    // distinct value of the column for an enumeration folder; one per date range for period and past-year
    // folders. Every node made is appended to the output list, whose owner deletes it.

    // The most values an enumeration reads from the tables.
    static constexpr int MaxEnumValues = 10000;
    // Bytes of a plain value kept in a node's name.
    static constexpr int MaxEnumNameBytes = 128;
    // The message an enumeration leaves when it stopped at MaxEnumValues.
    static constexpr const char* EnumLimitMessage = "フォルダの列挙を１万で中止しました。";
    // An enumeration folder's own condition restricts what it enumerates (nothing changes it).
    static bool UseConditionInExpanding;

    // Appends the nodes this folder gives under node, by Type (nothing above 5).
    virtual void Expand(CDbFolder* node, CDbFolderList* out);
    // Fills the (emptied) child list of node, whose definition this folder is: every child folder expands
    // under node; a folder without children expands the other members of its group unless node is a leaf.
    virtual void UpdateChildren(CDbFolder* node);
    // The same from rows in memory (caps describes their cells): enumeration children enumerate the rows.
    // Error reports go to the log only meanwhile.
    virtual void UpdateChildren_a(CDbFolder* node, CCapInfoList* caps, CStringsList* rows);
    // One node named Name with the condition Cond ("$(...)" expanded) bound to this folder.
    void ExpandType0(CDbFolder* node, CDbFolderList* out);
    void ExpandType3(CDbFolder* node, CDbFolderList* out) { ExpandType0(node, out); }
    void ExpandType4(CDbFolder* node, CDbFolderList* out) { ExpandType0(node, out); }
    // The enumeration from the tables: one node per distinct value (ExpandType0's node when there is none).
    void ExpandType1(CDbFolder* node, CDbFolderList* out);
    // Fills values with the distinct values of the enumeration column among the records under node,
    // through the data handle (nothing without one): at most MaxEnumValues, polling the abort flag.
    void ExpandType1_sub(CDbFolder* node, TStringList* values);
    // The nodes of an enumeration from a value list (an object marks a prefix value), sorted by bytes;
    // isString quotes the values in the conditions.
    void ExpandByStrings(CDbFolder* node, CDbFolderList* out, TStringList* values, bool isString);
    // The enumeration from rows in memory; nothing without a data handle or when the column is not in caps.
    void Expand_a(CDbFolder* node, CDbFolderList* out, CCapInfoList* caps, CStringsList* rows);
    // Appends the other folders of node's folder group (same GroupKey), without the folders of node and its
    // ancestors; the list borrows them.
    void GetGroups(CDbFolder* node, TList* out);
    // Expands those folders under node.
    void ExpandGroup(CDbFolder* node, CDbFolderList* out);
    // Regroups a list of more than MaxEnum nodes into group nodes of MaxEnum members, level by level.
    void CheckMax(CDbFolder* node, CDbFolderList* list);
    // The condition of a list condition folder for a node below node: "column = __list(values)".
    AnsiString GetCond(CDbFolder* node);
    // Splits a keyword cell at every "," into keywords without their leading blanks, skipping empty ones;
    // returns the number appended.
    static int KeywordToList(const AnsiString& text, TStringList* out);
    // EnumCol with the folder's table in front when it has no table part.
    AnsiString EnumColumn() const;
    // The hook a listing or enumeration installs on its table set, bound to this folder, which the query
    // layer calls once the tables of the search are known: every join of the search that follows a
    // relation of the nearest table folder gets that relation's substitution (on or off, and the text that
    // stands for a missing related record). Always 0.
    int PostTableInfo(CRecFileList* files);

    // ---- Period division and past-year search (RuleFolderDateDiv.cpp). Both keep their settings in
    // DateDivInfo as "|"-terminated fields; every other folder keeps its fiscal start there.

    // DateDivInfo becomes "-1|base|days|count|" (base escaped).
    void SetDateDivInfo(const AnsiString& base, int days, int count);
    // DateDivInfo becomes "start|base|kind|unit|count|" (texts escaped).
    void SetDateDivInfo2(const AnsiString& start, const AnsiString& base, int kind, int unit, int count);
    // Reads a period division text: days and count start at 7 and 5; a missing field leaves its output.
    void GetDateDivInfo(AnsiString& base, int& days, int& count) const;
    // Reads a past-year text: kind, unit and count start at 0, 0 and 5; a missing field leaves its output.
    void GetDateDivInfo2(AnsiString& start, AnsiString& base, int& kind, int& unit, int& count) const;
    // The number at the front of DateDivInfo (-1 for a period division text), 0 when there is none.
    int GetEnumInfoType() const;
    // The fiscal start: DateDivInfo of the nearest folder from this one up that is no period division folder
    // and has one; "1/1" when none has.
    AnsiString SearchNendoMD() const;
    // A partial date completed with the first month and day: "2023" "2023/01/01", "2023/04" "2023/04/01";
    // empty when the text does not start with a date component.
    static AnsiString DateStr(const AnsiString& text);
    // The consecutive ranges of a period division folder, oldest first.
    void ExpandType2(CDbFolder* node, CDbFolderList* out);
    // The one node of a past-year search folder: this year's stretch and those of the past years, ORed.
    void ExpandType5(CDbFolder* node, CDbFolderList* out);
    // Units of a past-year search.
    static constexpr int PastUnitYear = 0;
    static constexpr int PastUnitHalf = 1;
    static constexpr int PastUnitQuarter = 2;
    static constexpr int PastUnitMonth = 3;
    // The fiscal start a past-year folder uses when its own is empty and no folder above has one.
    static constexpr const char* DefaultFiscalStart = "4/1";

    // ---- Definition files, parts of a definition and folder drop (RuleFolderFile.cpp, RuleFolderParts.cpp,
    // RuleFolderDrop.cpp)

    // The table name a definition file holds in place of the exported folder's table.
    static constexpr const char* DefinitionTablePlaceholder = "__RFWF__T_A_B_NAME__";
    static constexpr const char* DefinitionFileFilter = "フォルダ定義ファイル (*.flx)|*.flx";
    static constexpr const char* DefinitionFileExt = "flx";
    // Exports this folder and its subtree to path (a dialog asks for it when empty): the entry of a copy
    // whose table name is the placeholder. False when the folder has no table (said in a box), the dialog is
    // cancelled or the file cannot be written (reported).
    bool WriteFile(AnsiString path);
    // Imports a definition file (a dialog asks for it when empty) as a new folder whose parent is this
    // folder, with the placeholder bound to this folder's table and its columns brought in line with it.
    // The caller enters it with AddChild. Null when nothing was imported (a damaged file is refused whole).
    CRuleFolder* ReadFile(AnsiString path);

    // Parts of a definition, handled in this order.
    static constexpr int PartDisplay = 1;          // display columns
    static constexpr int PartSummary = 2;          // summary columns
    static constexpr int PartCard = 4;             // card data of the display columns, card layout, print settings
    static constexpr int PartSummaryCard = 8;      // the same for the summary
    static constexpr int PartChartCard = 16;       // chart card layout and its print settings
    static constexpr int PartChartStyle = 32;
    static constexpr int PartHtml = 64;            // HTML output settings
    static constexpr int PartCondition = 128;      // Cond, EnumCol, CharLen, MaxEnum, MaxSearch
    static constexpr int PartSearchScript = 256;   // search-time script and the stages it runs at
    static constexpr int PartSummaryScript = 512;  // summary-time script
    static constexpr int PartBoard = 1024;         // board settings
    // Clears the parts of mask (bits above PartBoard are ignored); each part cleared counts a change.
    void Clear(int mask);
    // Copies the parts of mask from source (nothing when source is this folder).
    void PasteFrom(CRuleFolder* source, int mask);

    // Where DropFolder puts the source.
    static constexpr int DropBefore = 0;
    static constexpr int DropAfter = 1;
    static constexpr int DropInto = 2;  // as the first child
    // Rights DropFolder needs: to delete the source, to add to the target.
    static constexpr int RightAddFolder = 0x02;
    static constexpr int RightDeleteFolder = 0x80;
    // Called on the target: moves or copies source before, after or into this folder. With perform false
    // only answers whether the drop is taken (one missing a right is, so that letting go says it). refresh
    // (may be null) receives the folder from which the caller redraws its tree. False, nothing changed,
    // when refused: a missing right (said when performing), the root, the folder itself, a copy of a table
    // folder or of one without table, a shortcut as new parent, a move below itself, or a misfit table.
    bool DropFolder(CRuleFolder* source, int position, bool copy, bool perform, CRuleFolder** refresh);

    // ---- Conditions evaluated on records in memory (the records of a bound CSV import); the run-time node
    // has the twins for result rows (folders/runtime/DbFolderEval.cpp). The caller frees a tree it receives
    // with DeleteCondTree.

    // Parses cond (quoted literals have their "$(...)" expanded) and resolves it against caps and sumCaps
    // (may be null) with the folder's table; null for an empty or unreadable text.
    CCondTreeNode* ParseCond(const AnsiString& cond, CCapInfoList* caps, CCapInfoList* sumCaps);
    // Replaces every comparison leaf of tree by its resolved form; returns the tree (a new root for a leaf).
    static CCondTreeNode* ReplaceNode(CCondTreeNode* tree, const AnsiString& table, CCapInfoList* caps,
                                      CCapInfoList* sumCaps);
    // The value of a resolved tree on row; true for no tree (a folder without condition passes every record).
    static bool EvalNode(CCondTreeNode* tree, CCapInfoList* caps, TStringList* row, CCapInfoList* sumCaps,
                         TStringList* sumRow);
    // One comparison under op (an operation code): numbers when cap is an integer or real column and both
    // texts read as numbers, else bytes, LIKE and UNLIKE by pattern.
    static bool Compare(const CCapInfo* cap, int op, const AnsiString& left, const AnsiString& right);
    // The parser's hook for quoted literals: expands every "$(...)" in place.
    static void PreString(AnsiString& text);

    // ---- Access settings and CSV settings (RuleFolderAccess.cpp)

    // The nearest non-empty id from here up; false, id untouched, when none.
    virtual bool GetAcTableId(AnsiString& id);
    virtual bool GetOwnerId(AnsiString& id);
    virtual bool GetGroupId(AnsiString& id);
    // Set this folder's id; the "2" forms set it in the whole subtree.
    virtual void SetAcTableId(const AnsiString& id);
    virtual void SetAcTableId2(const AnsiString& id);
    virtual void SetOwnerId(const AnsiString& id);
    virtual void SetOwnerId2(const AnsiString& id);
    virtual void SetGroupId(const AnsiString& id);
    virtual void SetGroupId2(const AnsiString& id);
    // The effective masks: the folder bits from the nearest folder (this one first) whose mode text holds
    // three masks, the other bits from its table's header. False when neither has masks.
    virtual bool GetAccMode(int masks[3]);
    // AccMode becomes "%x:%x:%x" of masks (a group list is dropped).
    virtual void SetAccMode(const int masks[3]);
    // The effective group list: that of the same mode text as GetAccMode's, merged with the table's.
    // False when the folder side has none.
    virtual bool GetAccModeEx(AnsiString& groups);
    // Appends a group list to AccMode when it holds three masks; otherwise nothing changes.
    virtual void SetAccModeEx(const AnsiString& groups);
    // Passes the access ids and mode to the table's header (the default masks when AccMode has none).
    virtual void SetDbhAccInfo();
    // Copies the access ids and mode of other.
    virtual void AssignAccInfo(const CRuleFolder* other);
    // Directory and reader kind of the CSV dialogs, kept on the nearest folder with its own display list.
    virtual AnsiString GetCsvDir();
    virtual void SetCsvDir(const AnsiString& dir);
    virtual int GetCsvFilter();
    virtual void SetCsvFilter(int filter);

    // ---- Computed columns (RuleFolderFreeCols.cpp)

    // Copies the formula of each own computed display column to its namesakes in the subtree of the
    // nearest table folder.
    virtual void UpdateFreeCols();
    // After the children (last to first): copies column's formula into the other own display columns of
    // the same stored name.
    virtual void UpdateFreeColHir(const CCapInfo* column);
    // The display column with that stored name: own list, else the parent's answer.
    virtual CCapInfo* SearchCapInfo(const AnsiString& name);
    // The display column with that stored name: own list, else the children's (last to first).
    virtual CCapInfo* SearchCapInfo_a(const AnsiString& name);
    // Collects into columns the column that name denotes, for a scan of an expression: a computed
    // column's formula is scanned in turn (each computed column once per scan, so formulas naming
    // themselves or each other end); any other name is appended unless present. Returns name.
    virtual AnsiString FoundColm(const AnsiString& name, CCapInfoList* columns);

    // ---- Computed date columns (RuleFolderColAdd.cpp)

    // Kinds of computed date column ColAdd inserts: what the new column shows of the source date.
    enum FreeColType {
        FreeColYear = 0,
        FreeColMonth = 1,
        FreeColDay = 2,
        FreeColWeekDay = 3,
        FreeColYearMonth = 4,
        FreeColBusiYear = 5,  // fiscal year, under the folder's fiscal start
        FreeColQuarter = 6,   // fiscal year and quarter, under the folder's fiscal start
    };
    // Inserts right after source, in the folder's display list, a computed column showing kind of source's
    // date; its stored name "__拡張項目__.<name><suffix>" gets "_1", "_2", ... when taken. 1 when inserted;
    // 0, nothing changed, without a display list, when source is not in it or kind is unknown.
    int ColAdd(CCapInfo* source, int kind);

    // ---- Names up the tree and simulation ids (RuleFolderNameList.cpp)

    // Empties out and appends the Name of this folder and of each ancestor up to the root; the line count.
    int GetNameList(TStringList* out) const;
    // SimuId becomes 0 on this folder and its whole subtree.
    void ResetSimuId();

    // ---- Folder scripts (folders/binding/): what a script binding (CRuleMacro) asks of its folder, the
    // folder script functions, computed columns evaluated on rows, and the runners of the command stages.

    // Value of a bare name in a script: the current row's cell of the caption the name means (at the
    // summary menu stage its heading first, last caption first; else its stored name, a bare name taken as
    // a column of the binding's table), else the script variable of that name, else the empty text.
    AnsiString RmGetColmValue(CRuleMacro* binding, const AnsiString& name);
    // The script of the definition folder at path (FOLDER form): names matched from the root's children, a
    // first name equal to the root's own being skipped; the summary-time script at the summary menu stage,
    // else the search-time one. Empty when a name has no folder.
    AnsiString RmGetFolderExpr(CRuleMacro* binding, const AnsiString& path);
    // The folder script function name (exact bytes): found says whether it is one; its result text.
    AnsiString RmFuncExec(CRuleMacro* binding, bool& found, const AnsiString& name, TStringList* args);
    // Appends the names of a folder path to names: an optional leading "/", names separated by "/", "//"
    // standing for "/" inside a name.
    static void Path2FolList(const AnsiString& path, TStringList* names);
    // Evaluates the computed columns of row (cells in the order of caps) outside a script; the number
    // evaluated.
    int EvalFreeCol(CCapInfoList* caps, TStringList* row);
    // Evaluates the computed columns (FlagExtension with a formula) of the binding's current row against its
    // caption list, each formula's first expression, and writes the texts into the row (an integer column's
    // text cut at its decimal point); a formula that fails leaves its cell. The number of cells written.
    int EvalFreeCol_a(CRuleMacro* binding);
    // The computed columns of every row; with a dialog, its count shows the rows done and its abort button
    // stops after the row in progress. Always 0.
    int EvalFreeCols(TSearchingDlg* dialog, CCapInfoList* caps, CStringsList* rows);

    // The record and row functions of folder scripts; each answers its result text, empty on success.
    AnsiString QvFuncSetValue(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncScene(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncInsert(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncInsertA(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncUpdate(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncUpdateA(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncDelete(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncGetRelVal(CRuleMacro* binding, TStringList* args);
    // count(), maxcount(): the binding's row number and row count; research(): the displayed tree refreshed
    // through the windows' hook; col.ave(): nothing. All but count and maxcount answer the empty text.
    AnsiString QvFuncCount(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncMaxCount(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncResearch(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncColAverage(CRuleMacro* binding, TStringList* args);
    // logprint(category, table, operation, text): one row of the operation log, each missing (or empty) argument
    // given its default ("ログ", "名前なし", "組込関数", "未設定"); the text is written as it is. Empty answer.
    AnsiString QvFuncLogPrint(CRuleMacro* binding, TStringList* args);
    // sendmail(server, from, to, subject, body [, port [, user, password]]): one mail over SMTP
    // (CSmtpMail). Port: 25, or the sixth argument (when it is not a number: 25 with six arguments, 587
    // with more). A login with eight or more. Fewer than five arguments: "Wrong parameter". The empty text
    // on success, else the failure's text.
    AnsiString QvFuncSendMail(CRuleMacro* binding, TStringList* args);

    // The folder's process over many rows (stages 0 to 3) through the confirm-and-run dialog. With run
    // false only answers whether the process exists for the stage (and rows beyond start). In command mode
    // it runs over every row on the calling thread with nothing shown; with the scene "no confirmation" the
    // dialog runs hidden while the caller waits; otherwise the dialog asks. True when at least one row was
    // processed; false when the user declined ("いいえ", or no window to ask in).
    bool DoCommand(RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int start, TStringGridEx* grid,
                   bool run);
    // The search-time script on row index at stages 5, 6 and 7, when their scene is set (run false only
    // answers whether it would run), compiled once and run with error boxes turned into log entries.
    bool DoCommand_a(RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int index, bool run);
    // Runs script on row index (0 <= index < rows) expression by expression, error boxes off; result holds
    // the last expression's value.
    bool DoCommand_b(RfCmdStage stage, const AnsiString& script, CCapInfoList* caps, CStringsList* rows, int index,
                     AnsiString& result);
    // The search-time script on row index at the menu stage, expression by expression (the quiet flag is
    // the caller's).
    bool CmdFunc(CCapInfoList* caps, CStringsList* rows, int index, AnsiString& result);
    // The folder's script (the summary-time one at the summary menu stage) through macro's compiled runner.
    bool CmdFunc_a(CRuleMacro* macro, AnsiString& result);
    // Runs script on a prepared binding expression by expression: expressions separated by runs of
    // " \r\n\t,;:"; false at the first that fails; true at the end (at once for an empty script).
    bool CmdFunc_b(CRuleMacro* macro, const AnsiString& script, AnsiString& result);
    // The scene bit of ActionFlags that lets the search-time script run at stage (0 for stages 3 and 4).
    static uint32_t SceneBit(RfCmdStage stage);
    static constexpr uint32_t ActSceneNoConfirm = 0x4000;  // the process runs without asking

    // ---- Record operations over result rows (RuleFolderCopyMod.cpp, RuleFolderCopyRec.cpp,
    // RuleFolderRecDrop.cpp, RuleFolderDropWork.cpp). Each states itself in the confirm-and-run dialog,
    // preset to the selected rows, and runs on its worker row by row; writes are record by record and
    // stay when a later row fails. Rights are those of the logged-in user: update and delete per record,
    // add on the table written into.

    // Sets the named columns (table, dot, column; another table's column converted with ConvColVal) to
    // values on the records of the dialog's rows, in place or, with copy, in a new copy of each record.
    // Opens the dialog; false.
    bool CopyModData(CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid, TStringList* names,
                     TStringList* values, bool copy);
    // The dialog's worker: CopyModData_b over its rows; the records written.
    int CopyModData_th(TCmdYesNoDlgTh* worker);
    // The work itself: each record read whole by id, the columns replaced, written back whole (or
    // inserted). True when every row was written; written (may be null) receives the records written.
    // False, nothing written, without handle or record-id caption or when a change cannot be converted.
    bool CopyModData_b(CCapInfoList* caps, CStringsList* rows, TStringList* names, TStringList* values, bool copy,
                       TCmdYesNoDlgTh* worker, int* written = nullptr);
    // CopyModData_b in copy mode without a worker.
    bool CopyModData_a(CCapInfoList* caps, CStringsList* rows, TStringList* names, TStringList* values);

    // Copies the records of source's rows into this folder's table, column by column of equal name; move
    // deletes each source record. Opens the dialog; 0.
    int CopyRecord(CRuleFolder* source, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid, bool move);
    int CopyRecord_th(TCmdYesNoDlgTh* worker);
    // Without dialog: the rows done; -1 without the source's record-id caption.
    int CopyRecord_a(CRuleFolder* source, CCapInfoList* caps, CStringsList* rows, bool move);
    // Creates one record of this folder's table per row of master, linked by relation ("T.col = M.key",
    // T this folder's table), with the named columns set to values. Open the dialog; 0.
    int CopyFromMaster(CRuleFolder* master, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid,
                       const AnsiString& relation);
    int CopyModFromMaster(CRuleFolder* master, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid,
                          const AnsiString& relation, TStringList* names, TStringList* values);
    int CopyModFromMaster_th(TCmdYesNoDlgTh* worker);
    // Without dialog: the rows done; -1 without the master's record-id caption.
    int CopyFromMaster_a(CRuleFolder* master, CCapInfoList* caps, CStringsList* rows, const AnsiString& relation);
    int CopyModFromMaster_a(CRuleFolder* master, CCapInfoList* caps, CStringsList* rows,
                            const AnsiString& relation, TStringList* names, TStringList* values);

    // Drop flags, built by DropCom and carried by the dialog to DoDrop_a.
    static constexpr int DropOtherTable = 0x01;  // records are written into this folder's table
    static constexpr int DropRelated = 0x02;     // one new record per row, linked to it
    static constexpr int DropMove = 0x04;        // the source record is deleted after its copy
    static constexpr int DropCancelled = 0x08;
    static constexpr int DropSetValues = 0x10;   // the target condition's values are set
    static constexpr int DropProcess = 0x20;     // the folder's process runs on every row
    static constexpr int DropCopy = 0x40;
    static constexpr int DropAddKeyword = 0x80;  // with DropSetValues: the values are added as keywords
    static constexpr int DropEraseKeyword = 0x100;  // with DropSetValues: the values are erased
    // Whether a drop asks in the confirm-and-run dialog: on at start, turned off for the rest of the run by
    // the dialog's "次からはこのメッセージを表示しない".
    static bool DropConfirm;

    // Rows of source (the node the rows were listed in) dropped on target (a node of this folder): whether
    // the drop would do anything (nothing is shown), and the drop itself (false in every case). copyKey:
    // the user holds the copy key.
    bool IsDropOK(CDbFolder* target, CDbFolder* source, CCapInfoList* caps, CStringsList* rows,
                  TStringGridEx* grid, bool copyKey);
    bool Drop(CDbFolder* target, CDbFolder* source, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid,
              bool copyKey);
    // Their shared body: decides the flags (asking in the popups when performing) and, when performing,
    // hands them to DoDrop.
    bool DropCom(CDbFolder* target, CDbFolder* source, CCapInfoList* caps, CStringsList* rows,
                 TStringGridEx* grid, bool copyKey, bool perform);
    // node's own condition read as a conjunction of column = literal terms: the names (given this folder's
    // table when bare) and the literals with their "$(...)" expanded. False, lists empty, for any other
    // shape.
    bool GetDropParams(CDbFolder* node, TStringList* names, TStringList* values);
    // The first term alone (name as written); true when the condition begins with column = literal.
    bool GetDropParam(CDbFolder* node, AnsiString& name, AnsiString& value);
    // The number of this folder's table columns that source's rows (caps) can fill, by stored name or
    // heading.
    int CountCopyCol(CCapInfoList* caps, CRuleFolder* source);
    // The popups at the mouse: "コピー" 1, "移動" 2, "キャンセル" 0; "キーワード追加" 1, "キーワード置換" 0,
    // "キーワード消去" 2. -1 when dismissed (also when no window can show a menu). The choice is kept in
    // CopyModeChoice and KeyChgModeChoice.
    int SelCopyMode();
    int SelKeyChgMode();
    // States the drop in the confirm-and-run dialog (or runs it unseen when the confirmation is off or
    // the folder's process runs without asking); false.
    bool DoDrop(int flags, CDbFolder* target, CDbFolder* source, CCapInfoList* caps, CStringsList* rows,
                TStringGridEx* grid, const AnsiString& relation, TStringList* names, TStringList* values);
    // The dialog's worker: DoDrop_a with its dialog.
    int DoDrop_th(TCmdYesNoDlgTh* worker);
    // The drop row by row over the dialog's rows (worker may be null: messages are dropped then). It is
    // also the row operation of a folder's process (DoCommand): the script runs on each row in place and
    // the cells of the folder's own table it changed are written to the row's record (computed columns and
    // other tables' columns never are); at the menu stage it goes on with the folder's running listing when
    // the dialog's "続きを検索し、結果を処理する" is ticked; at the summary menu stage nothing is written and
    // subtotal rows are left out. A row refused by a right is reported and counted; a failing script or
    // write reports and ends the run. The rows processed.
    int DoDrop_a(TCmdYesNoDlgTh* worker, TCmdYesNoDlg* dialog);
    // The next row of the running listing (past the row limit) that the result's record-id registry has not
    // taken yet; false at the end of the listing or when the worker is asked to stop (count: the rows
    // processed so far, for its display).
    bool FetchUnshown(TStringList* row, TCmdYesNoDlgTh* worker, int count);
    // The two "データドロップ" rows of the operation log for a finished drop.
    void DropDone(TCmdYesNoDlg* dialog);
    // Reads relation ("T.col = S.col", T the target table): targetIndex the position of T's column in
    // cols, capIndex the caption of S.col. False with the message otherwise.
    static bool LexRecCond(const AnsiString& relation, const AnsiString& table, TStringList* cols,
                           CCapInfoList* caps, int& targetIndex, int& capIndex, AnsiString& message);
    // Appends the keywords of a cell: split at every "," (double-byte characters stepped over), leading
    // blanks and control bytes removed, empty ones skipped. The list's count.
    static int SplitKeywords(TStringList* list, const AnsiString& text);

    // ---- Fields. Stored ones are written by the folder record.

    CDbHandle* ListHandle = nullptr;  // handle of the listing in progress; not owned
    int CopyModeChoice = -1;          // item picked in the copy/move popup
    int KeyChgModeChoice = -1;        // item picked in the keyword change popup
    AnsiString AcTableId;             // access table id
    AnsiString OwnerId;               // owner user id
    AnsiString GroupId;               // owner group id
    AnsiString AccMode;               // "%x:%x:%x" or "%x:%x:%x:%s:"
    AnsiString DbFolName;             // run-time name reported to formulas
    bool CommandMode = false;         // folder commands run in batch
    CCsvListSource* CsvReader = nullptr;  // the import whose rows the folder shows; not owned
    CRecidRegistry* ListViewRecids = nullptr;  // the result's record-id registry; not owned
    AnsiString Name = DefaultName;
    int Type = TypeCondition;
    AnsiString Cond;     // condition text of condition, enumeration and list folders
    AnsiString EnumCol;  // "table.column": enumeration, date or list column
    int CharLen = 0;     // length of enumerated values
    int MaxEnum = 0;     // enumerated sub-nodes shown before grouping
    AnsiString GroupKey;
    int MaxSearch = -1;  // records one listing delivers; negative: no limit
    std::unique_ptr<CCapInfoList> CapInfoList;     // own display columns; null: inherited
    std::unique_ptr<CCapInfoList> CapInfoList2;    // cache of SearchCapInfoList2; borrows its items
    std::unique_ptr<CCapInfoList> SumCapInfoList;  // own summary columns; null: inherited
    std::unique_ptr<CDbHandle> DbHandle;           // own data handle (table folders, the root)
    uint32_t EditMask = 0;
    uint32_t ActionFlags = ActNewFolder;
    CRuleFolderList Children;
    CRuleFolder* Parent;  // not owned; null at the root and at a detached copy
    TFolderNotify OnChange;      // after the folder changed
    TFolderNotify OnChangeCaps;  // after its display columns changed
    int ListCount = 0;           // records delivered by the listing in progress
    int CloseImage = -1;         // icon indexes; negative: inherited
    int OpenImage = -1;
    AnsiString PrInfo;     // print settings of the search list
    AnsiString SumPrInfo;  // of the summary
    AnsiString GraPrInfo;  // of the chart card
    std::unique_ptr<TStringList> CardInfoList;     // card layout lines; null: inherited
    std::unique_ptr<TStringList> SumCardInfoList;
    std::unique_ptr<TStringList> GraCardInfoList;
    std::unique_ptr<TStringList> HtmlInfoList;     // HTML output settings; not inherited
    std::unique_ptr<TStringList> MultiInfoList;    // board settings; not inherited
    int CsvFilter = 0;  // log reader kind of the import dialog; 0 none
    AnsiString CsvDir;
    AnsiString SearchCmdName;
    AnsiString SearchCmdNote;
    AnsiString SearchCmd;     // search-time folder script
    int SearchCmdTarget = 0;  // rows it works on: 0 all, 1 selected, 2 not selected
    AnsiString SumCmdName;
    AnsiString SumCmdNote;
    AnsiString SumCmd;  // summary-time folder script
    int SumCmdTarget = 0;
    AnsiString ChartStyle;  // empty: inherited
    AnsiString CsvParam;    // CSV import parameter text
    AnsiString DateDivInfo;  // division text of period and past-year folders; else the fiscal start
    AnsiString ChartOutParam;
    AnsiString LinkPath;  // shortcut target: folder names from the top joined by "/"
    uint32_t SimuId = 0;
    int CrossNum = 0;  // viewpoint levels that become cross-table columns
    TColor FontColor = clNone;  // tree node colours
    TColor BackColor = clNone;
    std::unique_ptr<TStringList> CsvDefList;  // CSV definition lines of the import dialog
    AnsiString Note;                          // description
    TCardDlg* CardWindow = nullptr;           // the card window showing the folder; not owned

protected:
    // Copies every stored field of this folder into copy (Clone_a's field copy); run-time fields start
    // fresh in the copy.
    void CopyDefinition(CRuleFolder& copy) const;
    // Appends copies of every child to copy's child list (deep).
    void CloneChildren(CRuleFolder& copy) const;

private:
    // Hands the data handle's table set what a search of this folder needs before it starts: the run-time
    // folder name, the table name, the fiscal start and the relation-substitution hook.
    void PrepareTableSet(CDbHandle* handle);
    // Registers on handle every computed column that cond uses (scanned, nothing evaluated).
    void RegisterCondFreeCols(const AnsiString& cond, CDbHandle* handle);
    // One step of the listing through its handle (next asks it): -1 without a listing or at the row limit,
    // else next's answer, a row counted.
    template <class Next>
    int ListNextByHandle(Next next);
    // The no-children flag of a node this folder made: clear when the folder has children, else set exactly
    // when the node's folder group has no other member.
    bool NodeIsLeaf(CDbFolder* node);
    // The node names and conditions of an enumeration with a fiscal unit: values become fiscal periods,
    // nodes of one period merge into one with the range of their values.
    void NameFiscalPeriods(CDbFolderList* list, const std::vector<AnsiString>& raw, bool isString);
    // The fiscal start a past-year search sets: its own, else that of the nearest folder above, else
    // DefaultFiscalStart.
    AnsiString PastYearFiscalStart(const AnsiString& own) const;

    // Computed columns being scanned by the FoundColm walk in progress; null between walks.
    std::unique_ptr<TStringList> foundScan_;
};
