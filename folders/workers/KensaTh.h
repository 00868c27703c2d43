// TKensaTh: the worker of the relation check "関連付けの検査". For one relation of a table folder (its own
// column paired with a column of another table) it reads every record of the table and looks each value up
// in the related table, counting the records inspected and those without a partner and keeping the
// latter as rows over the caption list. Two caches (values known to have a partner, values known to have
// none) make each distinct value cost one look-up. A value enters the look-up's condition only through the
// quoting helper; a numeric column's value that is not a number has no partner and is not looked up.
#pragma once
#include <atomic>
#include <functional>

#include "rtl/AnsiString.h"
#include "rtl/Thread.h"

class CCapInfoList;
class CRuleFolderTbl;
class CStringsList;

class TKensaTh : public TThread {
public:
    // The counts are shown no more often than this (ms).
    static constexpr uint32_t ShowCountMs = 251;

    TKensaTh() = default;
    ~TKensaTh() override;

    // The table folder inspected, the list receiving the failing rows and the captions read (none owned),
    // and the index of the relation's first entry in the folder's relation list.
    void SetParam(CRuleFolderTbl* tableFolder, CStringsList* failing, CCapInfoList* caps, int relIndex);
    // The check itself on the calling thread; Execute runs it with quiet errors.
    void Check();

    // Rebuilds caps for the relation at relIndex of table: one caption per column of the table (heading
    // the column name, stored name table.column, value type 1 int, 2 real, else 0; shown, not editable),
    // the relation's own column made editable and placed first. False when the table folder has no handle.
    static bool MakeCapInfoList(CRuleFolderTbl* table, int relIndex, CCapInfoList* caps);
    // The look-up condition "column = value" for a value of a column of value type valueType: numbers
    // unquoted, anything else quoted. False for a numeric column whose value is not a number.
    static bool LookupCond(const AnsiString& column, int valueType, const AnsiString& value, AnsiString& cond);

    std::atomic<int> InspectedCount{0};
    std::atomic<int> FailedCount{0};
    // Look-ups made in the related table.
    std::atomic<int> LookupCount{0};
    // Shows the two counts; run on the main thread. Empty: nothing shown.
    std::function<void(int inspected, int failed)> ShowCount;

protected:
    void Execute() override;

private:
    void CallShowCount();

    CRuleFolderTbl* tableFolder_ = nullptr;
    CStringsList* failing_ = nullptr;
    CCapInfoList* caps_ = nullptr;
    int relIndex_ = -1;
};
