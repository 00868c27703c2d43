// CFolderSettings: what the basic tab of the folder editing frame shows of one folder (its kind as shown,
// name, description, column, the settings of its kind, link, limits, icons and colours), read from a folder
// and written into one in the order the frame saves. Also the fixed texts the tab offers: kind names,
// fiscal divisions, base-date choices and their expressions, past-year ranges, and the automatic name of
// a past-year-search folder. Headless, so loading and saving are tested without windows.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class CRuleFolder;
class TStringList;

struct CFolderSettings {
    int Kind = -1;  // the kind the frame is laid out for (CRuleFolder::Type values)
    AnsiString Name;
    AnsiString Note;
    AnsiString Column;  // as the column box shows it (display name)
    int CharLen = 0;
    int MaxEnum = 0;
    int MaxSearch = -1;
    AnsiString LinkPath;
    AnsiString FiscalStart;  // 年度開始月日
    int FiscalDivision = 0;  // 年度指定 index, 0 しない
    AnsiString PeriodStart;  // 期間開始日
    int PeriodDays = 7;
    int Repeat = 5;          // 繰返数 of period and past-year folders
    AnsiString BaseDate;     // 基準日 text
    int BaseChoice = 0;      // 基準日 choice index
    int Range = 0;           // 範囲 index
    AnsiString Cond;         // the condition the diagram stands for
    int CloseIcon = 0;       // icon box items: 0 "省略値", n the image n - 1
    int OpenIcon = 0;
    TColor FontColor = clNone;
    TColor BackColor = clNone;

    // The kind the frame shows for subject: 3 for a shortcut, -1 without a table, else its stored kind.
    static int ShownKind(const CRuleFolder& subject);
    // Whether subject is a table folder (class "table").
    static bool IsTableFolder(const CRuleFolder& subject);
    // Whether the frame shows the search limit, the scope group and the processing tabs for subject.
    static bool ShowsProcessing(const CRuleFolder& subject);
    // The 種類 text: the kind's name, "表フォルダ" for a table folder in edit mode.
    static AnsiString KindName(int kind, bool tableFolder);
    // The label of the column row and of the diagram for a kind; empty where the row is hidden.
    static AnsiString ColumnLabel(int kind);
    static AnsiString DiagramLabel(int kind);

    // Loads what the tab shows. Create mode (edit false) loads only kind, icons and colours and the
    // defaults of the processing-free rows; edit mode every value.
    void Load(const CRuleFolder& subject, bool edit);
    // Saves into target: kind, name, description, the kind's values, CheckName, link, search limit,
    // icons, colours and the fiscal start. Behaviour, scripts and formats are saved by their own owners.
    void Save(CRuleFolder& target) const;

    // The column box items for folder: the display name of every descriptor the folder sees.
    static void ColumnChoices(CRuleFolder& folder, TStringList& items);

    // The name a past-year-search folder gets after a change: the generated name when name is empty,
    // the default or itself a generated one (ends in 過去年検索 after at least one character); name
    // otherwise or when column is empty.
    static AnsiString PastYearName(const AnsiString& name, const AnsiString& column, int range);
    // The expression the base-date choice puts into the base-date box; null for 年月日 (box unchanged).
    static const char* BaseDateExpression(int choice);

    // The refusal of a number box's text: empty when text is a whole number from least to greatest, else a
    // message naming the box's label and the text.
    static AnsiString NumberFault(const char* label, const AnsiString& text, int least, int greatest);
    // The refusal of the period start text: empty when it is empty (today), a whole number of days from
    // today or a day of the calendar, else a message naming 期間開始日 and the text.
    static AnsiString PeriodStartFault(const AnsiString& text);

    static constexpr const char* FiscalDivisions[7] = {"しない", "年度", "年度半期", "年度四半期",
                                                       "年度月", "年度週", "年度日"};
    static constexpr const char* BaseDateChoices[6] = {"年月日", "先月末", "昨日", "今日", "明日", "今月末"};
    static constexpr const char* Ranges[4] = {"年度", "半期", "四半期", "月"};
    static constexpr uint32_t FiscalDivisionMask = 0x0f000000;
};
