// Resolving the start-up file names.
#include "app/main/StartupFiles.h"

#include "rtl/Files.h"

TStartupFiles ResolveStartupFiles(const std::vector<AnsiString>& args, const AnsiString& programPath) {
    AnsiString base = programPath;
    if (!args.empty() && !args[0].IsEmpty() && args[0][1] != '/' && args[0][1] != '-') base = args[0];
    base = ExpandFileName(base);
    TStartupFiles files;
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
        if (a.Length() != 6 || (a[1] != '-' && a[1] != '/')) continue;
        if (a.SubString(2, 5).LowerCase() == "debug") return true;
    }
    return false;
}
