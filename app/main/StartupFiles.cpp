// Resolving the start-up file names.
#include "app/main/StartupFiles.h"

#include "rtl/Files.h"

// Derives the start-up file names from one base path, which only the first argument can supply;
// the option test decides whether it does. The debug switch is looked for separately, among all
// arguments.
bool IsOptionArgument(const AnsiString& a) {
    if (a.IsEmpty()) return false;
    if (a[1] == '-') return true;
    if (a[1] != '/') return false;
    static const char* const words[] = {"f", "t", "c", "o", "y", "u", "p", "r", "m", "h", "i", "debug"};
    // Positions count from 1, so 2 skips the slash: "/F" gives "f", an option, while "/home/x"
    // gives "home/x" and stays a path.
    AnsiString word = a.SubString(2, a.Length()).LowerCase();
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

TStartupFiles ResolveStartupFiles(const std::vector<AnsiString>& args, const AnsiString& programPath) {
    AnsiString base = programPath;
    TStartupFiles files;
    if (!args.empty() && !args[0].IsEmpty() && !IsOptionArgument(args[0])) base = args[0];
    else files.BaseIsProgram = true;
    base = ExpandFileName(base);
    files.BaseIniName = ChangeFileExt(base, ".ini");
    AnsiString programIni = ChangeFileExt(ExpandFileName(programPath), ".ini");
    if (FileExists(files.BaseIniName)) files.IniFileName = files.BaseIniName;
    else if (FileExists(programIni)) files.IniFileName = programIni;
    else files.IniFileName = files.BaseIniName;
    files.WorkDir = ExtractFileDir(files.BaseIniName);
    return files;
}

bool HasDebugSwitch(const std::vector<AnsiString>& args) {
    for (const AnsiString& a : args) {
        // Six is the sign plus the five letters of the word, so "--debug" with its seven does not
        // match.
        if (a.Length() != 6 || (a[1] != '-' && a[1] != '/')) continue;
        if (a.SubString(2, 5).LowerCase() == "debug") return true;
    }
    return false;
}
