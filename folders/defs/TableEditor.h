// CTableEditor: the table definition editor as the root's table operations and the table folder see it,
// and TTableEditHooks, through which the windows supply it and the file dialog of writing a definition.
// The folders never show a window themselves: without the hooks (headless and batch runs) no editor can be
// shown, so creating, reading and editing a table through the editor does nothing and answers failure.
#pragma once
#include <functional>
#include <memory>

#include "rtl/AnsiString.h"

class CCapInfoList;
class CRuleFolderTbl;
class CTopRuleFolder;
class TStringList;

class CTableEditor {
public:
    virtual ~CTableEditor() = default;
    // Fills every tab from table (null: a new, empty table); columns offers further columns of the table.
    virtual void SetItems(CRuleFolderTbl* table, CCapInfoList* columns) = 0;
    // A new table made from scratch (captions, the CSV button).
    virtual void SetCreateMode(bool on) = 0;
    // The table names of the tree that a new table name may not take (not owned; it outlives the showing).
    virtual void SetTableNames(TStringList* names) = 0;
    virtual void SetCaption(const AnsiString& caption) = 0;
    // Shows the editor modally; true when it closed with OK.
    virtual bool Execute() = 0;
    // Writes the editor into table and fills the column definition lists; the number of columns.
    virtual int GetItems4(CRuleFolderTbl* table, TStringList* names, TStringList* types, TStringList* infos,
                          TStringList* pairs) = 0;
};

struct TTableEditHooks {
    // A new table editor with the tree's folder icons; null when none can be made.
    std::function<CTableEditor*()> NewEditor;
    // The dialog of writing a definition: which table (its position in the root's table folder list) to
    // which file (extension ".tld"); false when cancelled.
    std::function<bool(CTopRuleFolder* root, AnsiString& file, int& index)> WriteDialog;
    // The logged-in user's access table id, user id and group id; false while nobody is logged in.
    std::function<bool(AnsiString& acTable, AnsiString& user, AnsiString& group)> CurrentIds;
    // Whether the scripts a read definition brings (listed in text) may stay; false clears them.
    std::function<bool(const AnsiString& text)> TrustScripts;
};

// The process-wide hooks.
TTableEditHooks& TableEditHooks();
// A new editor through the hook; null without one.
std::unique_ptr<CTableEditor> NewTableEditor();
