// The command line's command sets: each "-f" folder starts a set that names a command word and its values
// (output, input, user, tab, ...). The parser reads one set at a time; values only ever become field
// contents, never text that runs.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

// The values of the current command set. Only CmdFolder and CmdAllChildren are reset between sets; the
// others stay in force until a later set replaces them, and the -r letters accumulate.
struct TCommandSet {
    AnsiString CmdFolder;     // -f: folder path
    AnsiString CmdTab;        // -t: "検索" or "集計"
    AnsiString CmdWord;       // -c: command word
    AnsiString CmdHtml;       // -h: title of the HTML output
    AnsiString CmdOutput;     // -o: output file (CSV, HTML), the printer of 印刷 (a name ending .pdf: a PDF file)
    AnsiString CmdInput;      // -i: input file of CSV入力
    AnsiString CmdUser;       // -u: user of the login
    AnsiString CmdPassword;   // -p: password of the login
    bool HasPassword = false; // a -p stood on the command line (else the password is read from stdin)
    AnsiString CmdLandscape;  // -y: "1" prints in landscape
    bool CmdAllChildren = false;  // -m: the command runs for every child of the folder
    AnsiString DenyLetters;   // -r: access letters, appended
    AnsiString StartDir;      // the working directory the program started in (relative -o and -i)
};

// The command numbers of the command words.
enum TCommandNumber {
    CmdNone = -1, CmdProcess = 0, CmdHtmlOut = 1, CmdCsvOut = 2, CmdCsvIn = 3, CmdPrint = 4, CmdDelete = 5
};

namespace CommandLine {
// Reads the next command set of args (the arguments after the program; paramIndex 1 is args[0]) into set,
// leaving paramIndex on the first argument of the following set. A second -f begins the next set; an
// option without its value ends the parsing; unknown option letters take their value, which is dropped.
void NextSet(const std::vector<AnsiString>& args, int& paramIndex, TCommandSet& set);
// The number of a command word (full-width forms accepted); CmdNone for any other word, "対話" or "".
int Number(const AnsiString& word);
// The file of -o or -i: a relative name is taken against startDir, the directory the program was started
// in (the start-up moves the working directory to the base path's). Empty when the name is empty or holds a
// control character.
AnsiString FileOf(const AnsiString& name, const AnsiString& startDir);
// True when the first command set of args asks for a run without a window: a folder and a word other
// than "対話".
bool IsBatch(const std::vector<AnsiString>& args);
}  // namespace CommandLine
