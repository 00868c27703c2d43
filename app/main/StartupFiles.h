// The file names the program works with, from its command line: the base path is the first argument
// (unless it is an option: '-' and a word, or '/' and an option word such as "/f" or "/debug") or else the program's own path, made absolute. The
// settings are read from "<base>.ini" when it exists, else from "<program>.ini" when that exists, and
// always written to "<base>.ini"; the folder tree file is "<base name>.fld" in the base path's directory,
// which becomes the working directory.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

struct TStartupFiles {
    AnsiString BaseIniName;  // "<base>.ini": written at exit, and the name the tree file is made from
    AnsiString IniFileName;  // the settings file read at start-up
    AnsiString WorkDir;      // the directory of BaseIniName
    bool BaseIsProgram = false;  // no base path was given: the settings file lies beside the program
};

// args: the arguments after the program name. programPath: the program file's path.
TStartupFiles ResolveStartupFiles(const std::vector<AnsiString>& args, const AnsiString& programPath);
// An option word: '-' and anything, or '/' and one of the option letters or "debug" (on this system a
// path may begin with '/', so only the option words themselves count as options).
bool IsOptionArgument(const AnsiString& a);
// True when the switch "debug" stands among the arguments, with '-' or '/' before it, in any case.
bool HasDebugSwitch(const std::vector<AnsiString>& args);
