// CReadCsvModel: what the import dialog decides without its windows: the preview headings of a target
// folder and the column mapping they give, the guess of a column from preview cells (MkCapFromGrid), the
// checks and confirmations of 開始 in their order, the import definitions to and from the folder, and the
// command text that runs the definitions. Plain functions over plain data, so that the dialog's logic is
// tested without a window.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CCapInfo;
class CRuleFolder;

// One preview column's heading: the descriptor it carries (none: the field is not imported) and its text.
struct CImportHeading {
    CCapInfo* Cap = nullptr;  // the folder's descriptor; not owned
    AnsiString Text;          // "name", "\nname" or "table\nname"
    int Width = 64;
};

// A cell table: row 0 the headings, rows 1 on the data (definition grid cells, preview cells).
using CImportCells = std::vector<std::vector<AnsiString>>;

class CReadCsvModel {
public:
    // The options definition's mark, "\bOptions\b".
    static const char* DefOptMark();
    // The names of the operations 0 to 6 ("追加" ... "定義実行"), "不明" otherwise.
    static AnsiString OperationStr(int operation);

    // The headings for folder: its descriptors that are table columns, each at its stored source position
    // (one without takes the next running number; an occupied place sends it to the end). twoLines is set
    // when some column belongs to another table. Empty when the folder has none.
    static std::vector<CImportHeading> PlaceHeadings(CRuleFolder* folder, bool& twoLines);
    // The column mapping of headings: each carried descriptor's table.column with its position as tag.
    static void Columns(const std::vector<CImportHeading>& headings, TStringList& out);
    // A descriptor's stored name (table.column), for windows that do not see the descriptor's class.
    static AnsiString DbNameOf(const CCapInfo* cap);
    // The stored source position of a descriptor (-1 none) and setting it (設定を保存).
    static int StoredPosition(const CCapInfo& cap);
    static void SetStoredPosition(CCapInfo& cap, int position);

    // Guesses a column from a heading and the cells below it (MkCapFromGrid): null for an empty heading.
    // Numbers (digits, one '.', one sign) give integer or real, right-aligned with separators; else a
    // string, and when every value is a date askDate(name) decides whether its input kind is '10桁日付'.
    static CCapInfo* GuessColumn(const AnsiString& heading, const std::vector<AnsiString>& values,
                                 const std::function<bool(const AnsiString& name)>& askDate);
    // Whether text is a number in GuessColumn's sense; hasPoint tells whether it holds a '.'.
    static bool IsNumberText(const AnsiString& text, bool& hasPoint);

    // The checks of 開始 that come before rights, in order. What failed, or ok.
    struct Check {
        bool ok = true;
        AnsiString message;
        AnsiString title;  // "エラー" or "アクセス権なし"
        int page = -1;     // the page to show, -1 none
    };
    // fileName may be empty only in continuous mode; allowed(mask) answers the folder's rights (0x01 add,
    // 0x08 change, 0x10 delete).
    static Check CheckStart(bool continuous, const AnsiString& fileName, const AnsiString& tableName, int operation,
                            const AnsiString& condition, const AnsiString& patterns,
                            const std::function<bool(int mask)>& allowed);
    // The confirmation asked before starting.
    static AnsiString ConfirmText(bool continuous, int operation);

    // The definition list of the parameters (SetCsvDefList): every definition-grid row (row 0 included)
    // with a non-empty cell as comma text of its cells, then the options definition of flags.
    static void MakeCsvDefList(const CImportCells& defs, const std::vector<uint32_t>& flags, TStringList& out);
    // Whether the grids hold something worth storing: a definition below the heading or a mark.
    static bool HasDefinitions(const CImportCells& defs, const std::vector<uint32_t>& flags);
    // Puts a stored list back under headings (trimmed preview headings): defs gets the rows (row 0 the
    // headings), flags one value per heading; entries of headings that are gone are dropped.
    static void RestoreCsvDefs(const TStringList& stored, const std::vector<AnsiString>& headings, CImportCells& defs,
                               std::vector<uint32_t>& flags);
    // The cell reference of a grid selection (0-based cells of the data): "c:r" or "c1:r1;c2:r2", 1-based.
    static AnsiString CellRef(int left, int top, int right, int bottom);
    // The command text that runs the definitions (取込定義の処理セット), CR LF line ends.
    static AnsiString DefCommandText();
};
