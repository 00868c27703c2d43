// CReadCsvParam: the record of one import: where the data comes from (file, file kind, encoding, rows,
// worksheets), where it goes (target folder, table, column mapping), what is done with it (operation,
// condition, command, import definitions) and, for continuous import, which files are watched and how
// often. Fourteen of its fields make up the import parameter text CsvImportParamText (ToStr, FromStr) that
// every folder definition keeps, so that the import dialog reopens with the last settings and batch imports
// run without it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "io/CsvFile.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRuleFolder;

class CReadCsvParam {
public:
    // File kinds.
    static constexpr int KindAuto = 0;
    static constexpr int KindComma = 1;
    static constexpr int KindTab = 2;
    static constexpr int KindBlank = 3;
    static constexpr int KindSendmail = 4;
    static constexpr int KindAccessLog = 5;
    // Operations: 追加, 更新/追加, 更新, 削除, 無し, 集計, 定義実行.
    static constexpr int OpAdd = 0;
    static constexpr int OpUpdateAdd = 1;
    static constexpr int OpUpdate = 2;
    static constexpr int OpDelete = 3;
    static constexpr int OpNone = 4;
    static constexpr int OpSummary = 5;
    static constexpr int OpDefinitions = 6;

    // Every field at its default: no folder, no reader, no worksheet list, the other lists empty.
    CReadCsvParam() = default;
    CReadCsvParam(const CReadCsvParam&) = delete;
    CReadCsvParam& operator=(const CReadCsvParam&) = delete;

    // The import parameter text: fourteen fields, each followed by '|' ("%s|%d|%d|%d|%d|%s|%s|%s|%d|%d|%d|
    // %d|%d|%s|"): FileDir, StartRow, ReadCount, Kind, Operation, Condition, Command, the text of Patterns,
    // Interval, JudgeTime, PostProcess, Periodic, EncodeType and the comma text of WorkSheets. The four
    // texts are escaped (CardEscapeStr) so that they hold no '|', ',' or line break.
    AnsiString ToStr() const;
    // Sets the fields that text holds: a number that does not read takes its fallback (StartRow 1,
    // ReadCount -1, Interval 60, JudgeTime 5, the others 0); fields beyond the end of text keep their
    // values. The worksheet list is made from a non-empty last field and freed otherwise. Never fails.
    void FromStr(const AnsiString& text);

    // How many leading records of every source an import passes over: StartRow exactly (the dialog keeps
    // its 1-based "開始行" less 1, so 開始行 2 passes over a heading line), never negative.
    int SkipRows() const { return StartRow > 0 ? StartRow : 0; }

    CRuleFolder* RuleFolder = nullptr;  // the folder whose table receives the data; not owned
    std::unique_ptr<CCsvFile> CsvFile;  // the reader of the current source file
    AnsiString FileName;                // the file name or pattern typed in the dialog
    AnsiString FileDir;                 // its folder part, where the open dialog starts
    int StartRow = 0;                   // leading records to pass over (see SkipRows)
    int ReadCount = -1;                 // records to import, -1 all
    int Kind = KindAuto;                // file kind (Kind*)
    AnsiString TableName;               // the target table
    TStringList Columns;                // mapped target columns, each with its source field index as tag
    int Operation = OpAdd;              // Op*
    AnsiString Condition;               // the update and delete condition, a formula
    AnsiString Command;                 // the command run for each record
    TStringList Patterns;               // continuous import: the file patterns watched, one a line
    int Interval = 10;                  // continuous import: seconds between two looks
    int JudgeTime = 5;                  // continuous import: a file's age in seconds before it is taken
    int PostProcess = 0;                // continuous import: 0 an imported file is renamed, 1 deleted
    int Periodic = 0;                   // 1 continuous import, otherwise one run
    std::unique_ptr<TStringList> WorkSheets;  // chosen worksheet indexes ("%i"); null when none was chosen
    TStringList CsvDefList;             // the rows of the import definition grid
    std::vector<uint32_t> ColFlags;     // option flags per source field position
    int EncodeType = 0;                 // the encoding choice (CCsvFile::SetEncodeType)
};
