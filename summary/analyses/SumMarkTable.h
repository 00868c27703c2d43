// CSumMarkTable: the mark table "%s_QvmarK" beside a summary's source table. A mark is a named,
// time-stamped set of values of the summary's first viewpoint column: one row per value with the columns
// マーク日時 (the id: "yyyy/mm/dd hh:mm", then "#0".."#9" when that minute is taken), 識別名, カラム名 (the
// column part of the viewpoint's stored name), 内容 (the value) and 作成日 (filled by the record layer at
// insertion). Every condition is "column = 'text'" through the quoting helper. No windows: failures are
// shown through the message box hook ("エラー").
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CDbHandle;
class CRuleFolder;
class CRuleFolderTbl;
class CStringsList;

class CSumMarkTable {
public:
    static constexpr const char* Suffix = "_QvmarK";
    static constexpr const char* ColTime = "マーク日時";
    static constexpr const char* ColName = "識別名";
    static constexpr const char* ColColumn = "カラム名";
    static constexpr const char* ColValue = "内容";
    static constexpr const char* ColMade = "作成日";
    // Column-info flags of 作成日: the date and time of the moment as default.
    static constexpr int MadeFlags = 6;

    CSumMarkTable();
    ~CSumMarkTable();
    CSumMarkTable(const CSumMarkTable&) = delete;
    CSumMarkTable& operator=(const CSumMarkTable&) = delete;

    // Finds or creates the mark table of folder's first table under the root of its tree and opens it,
    // completing its columns. False, no table in use, when the folder has no table or the table cannot
    // be made or completed. A null folder closes.
    bool Open(CRuleFolder* folder);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    const AnsiString& TableName() const { return table_; }
    CRuleFolderTbl* Folder() const { return folder_; }

    // The first free id of the minute now ("yyyy/mm/dd hh:mm"): now, then now + "#0" .. "#9"; empty when
    // all eleven are taken or the table cannot be read.
    AnsiString GetDateTimeId(const AnsiString& now);
    // The current minute as "yyyy/mm/dd hh:mm".
    static AnsiString NowText();

    struct TMark {
        AnsiString Time, Name;
        std::vector<AnsiString> Values;
    };
    // The marks of column, newest id first, each with its name and values in table order.
    std::vector<TMark> ListMarks(const AnsiString& column);
    // The values of the mark time, in table order.
    std::vector<AnsiString> MarkValues(const AnsiString& time);

    // Writes the mark time (name, column) with one row per value. An overwrite keeps the old rows until
    // every new row is in and deletes them last; a failed insert takes the new rows out again and leaves
    // the old mark whole ("マーク表に記録できません。"). Checks the add right (and for an overwrite the
    // delete right) on the source table first. True when the mark is written.
    bool WriteMark(const AnsiString& time, const AnsiString& name, const AnsiString& column,
                   const std::vector<AnsiString>& values, bool overwrite);
    // Deletes every row of the mark time after checking the delete right; true when the deletion ran.
    bool DeleteMark(const AnsiString& time);

    // The values a mark takes from the rows in view: runs of equal cells at firstView; mode 0 (選択) lists
    // a run's value when one of its rows is selected, 1 (全部) always, 2 (非選択) when none is. selected(i)
    // tells whether row i is selected; rows past selectedCount count as not reached (the walk stops).
    static std::vector<AnsiString> ValuesToMark(CStringsList* rows, int firstView, int mode,
                                                const std::function<bool(int)>& selected, int selectedCount);
    // The indexes of rows whose cell at firstView equals a value, value by value in order (a row matched
    // by two values comes twice).
    static std::vector<int> MatchRows(CStringsList* rows, int firstView, const std::vector<AnsiString>& values);

private:
    // Completes the columns of the opened table (CheckDb); false leaves no table in use.
    bool CheckDb();
    // Rows of select (columns) under cond, each a list of cells; false when the select cannot start.
    bool SelectRows(const AnsiString& cols, const AnsiString& cond, std::vector<std::vector<AnsiString>>& rows);

    CRuleFolder* source_ = nullptr;    // the summary's folder (not owned)
    CRuleFolderTbl* folder_ = nullptr; // the mark table folder (owned by the tree)
    AnsiString table_;
    std::unique_ptr<CDbHandle> handle_;
};
