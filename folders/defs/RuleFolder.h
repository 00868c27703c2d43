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

#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderList.h"
#include "query/handle/DbHandle.h"
#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

class CCapInfo;
class TReadingTh;
class TCardDlg;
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
    TReadingTh* CsvReader = nullptr;  // the import whose rows the folder shows; not owned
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
    // Copies the definition of this folder into copy (Clone_a's field copy; run-time fields, the chart
    // print settings, the simulation id and the note are not copied).
    void CopyDefinition(CRuleFolder& copy) const;
    // Appends copies of every child to copy's child list (deep).
    void CloneChildren(CRuleFolder& copy) const;

private:
    // Computed columns being scanned by the FoundColm walk in progress; null between walks.
    std::unique_ptr<TStringList> foundScan_;
};
