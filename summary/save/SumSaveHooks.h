// What saving a summary as table rows asks of the windows and the import layer above the summary engine:
// the table selection dialog (with its 表作成 button), the save dialog in which the user pairs summary
// columns with table columns, and the import worker's run that inserts the rows behind its progress
// dialog. Without them (headless and batch runs) a summary cannot be saved: SaveSum answers false.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CRecFileList;
class CRuleFolder;
class CStringsList;
class CTopRuleFolder;
class TObject;

// Per summary column c: the table column it is saved into and the summary column (either null: not saved).
using TSumSaveMapping = std::vector<std::pair<CCapInfo*, CCapInfo*>>;

// The save dialog after OK, kept open while the rows are written (the mapping points into it).
class CSumSaveDialog {
public:
    virtual ~CSumSaveDialog() = default;
    // The table folder chosen in the dialog (null when none).
    virtual CRuleFolder* Target() const = 0;
    virtual TSumSaveMapping Mapping() const = 0;
};

struct TSumSaveHooks {
    // The table selection dialog "表の選択" listing top's table folders; 表作成 runs mkTable with the dialog
    // as sender and, when it made a table, lists the tables again. The chosen table folder; null when
    // cancelled or nothing was chosen.
    std::function<CRuleFolder*(CTopRuleFolder* top, const std::function<CRuleFolder*(TObject* sender)>& mkTable)>
        SelectTable;
    // The save dialog "集計結果の保存" on table with the summary's columns and rows; null when cancelled.
    std::function<std::unique_ptr<CSumSaveDialog>(CTopRuleFolder* top, CRuleFolder* table, CCapInfoList* caps,
                                                  CStringsList* rows)>
        MapColumns;
    // Inserts one record per row into table (files its record files) behind the progress dialog "保存中・・・";
    // saved and failed receive the counts, stopNote what a stop by the user left of the save (empty when the
    // save ran to its end). A stop fails no row.
    std::function<void(const TSumSaveMapping& mapping, const AnsiString& table, CRecFileList* files,
                       CStringsList* rows, int& saved, int& failed, AnsiString& stopNote)>
        SaveRows;
};

// The process-wide hooks.
TSumSaveHooks& SumSaveHooks();
