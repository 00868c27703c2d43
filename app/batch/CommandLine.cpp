// Parsing the command sets of the command line.
#include "app/batch/CommandLine.h"

#include "app/main/StartupFiles.h"
#include "rtl/Files.h"

namespace {
// The switch "debug" and "-m" stand alone; everything else is a letter with a value.
bool IsWord(const AnsiString& a, const char* word) {
    return a.Length() >= 2 && (a[1] == '-' || a[1] == '/') && a.SubString(2, a.Length()) == word;
}
}  // namespace

namespace CommandLine {

AnsiString FileOf(const AnsiString& name, const AnsiString& startDir) {
    if (name.IsEmpty()) return AnsiString();
    for (int i = 1; i <= name.Length(); ++i)
        if (static_cast<unsigned char>(name[i]) < 0x20) return AnsiString();
    if (name[1] == '/' || startDir.IsEmpty()) return ExpandFileName(name);
    return ExpandFileName(startDir + "/" + name);
}

void NextSet(const std::vector<AnsiString>& args, int& paramIndex, TCommandSet& set) {
    set.CmdFolder = AnsiString();
    set.CmdAllChildren = false;
    const int count = static_cast<int>(args.size());
    for (; paramIndex <= count; ++paramIndex) {
        const AnsiString& a = args[paramIndex - 1];
        if (IsWord(a, "debug") || IsWord(a, "DEBUG")) continue;
        if (IsWord(a, "m")) {
            set.CmdAllChildren = true;
            continue;
        }
        // Not an option: the base path, or a stray word. A path may begin with '/': it is an option only
        // as the start-up decides.
        if (!IsOptionArgument(a) || a.Length() < 2) continue;
        const char letter = a[2];
        if (letter == 'f' && !set.CmdFolder.IsEmpty()) return;
        AnsiString value;
        if (a.Length() > 2) {
            value = a.SubString(3, a.Length());
        } else {
            if (paramIndex >= count) {
                paramIndex = count + 1;
                return;
            }
            value = args[++paramIndex - 1];
        }
        switch (letter) {
            case 'c': set.CmdWord = value; break;
            case 'f': set.CmdFolder = value; break;
            case 'h': set.CmdHtml = value; break;
            case 'i': set.CmdInput = value; break;
            case 'o': set.CmdOutput = value; break;
            case 'p': set.CmdPassword = value; set.HasPassword = true; break;
            case 'r': set.DenyLetters += value; break;
            case 't': set.CmdTab = value; break;
            case 'u': set.CmdUser = value; break;
            case 'y': set.CmdLandscape = value; break;
            default: break;  // an unknown letter: its value is dropped
        }
    }
}

int Number(const AnsiString& word) {
    if (word == "処理") return CmdProcess;
    if (word == "HTML出力" || word == "ＨＴＭＬ出力") return CmdHtmlOut;
    if (word == "CSV出力" || word == "ＣＳＶ出力") return CmdCsvOut;
    if (word == "CSV入力" || word == "ＣＳＶ入力") return CmdCsvIn;
    if (word == "印刷") return CmdPrint;
    if (word == "削除") return CmdDelete;
    return CmdNone;
}

bool IsBatch(const std::vector<AnsiString>& args) {
    TCommandSet set;
    int index = 1;
    NextSet(args, index, set);
    return !set.CmdFolder.IsEmpty() && set.CmdWord != "対話";
}

}  // namespace CommandLine
