// A second copy of the program working on the same folder tree, as another user's would: run as a
// process of its own beside the window under test, it makes one change and saves it.
//
//   other_copy tree <folder of the tree file> <tree base name> <folder name> <condition>
//       reads the tree file, gives the named folder the condition and saves the tree file;
//   other_copy record <table file> <table> <set column> <value> <key column> <key>
//       writes value into the set column of the records whose key column holds key;
//   other_copy delete <table file> <table> <key column> <key>
//       deletes the records whose key column holds key.
// Exit code 0 when the change was saved.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbHandle.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "script/QvStrMacro.h"

namespace {

CRuleFolder* Find(CRuleFolder* folder, const AnsiString& name) {
    if (!folder || folder->Name == name) return folder;
    for (int i = 0; i < folder->Children.Count(); ++i)
        if (CRuleFolder* found = Find(folder->Children.Get(i), name)) return found;
    return nullptr;
}

int SaveTree(const char* dir, const char* base, const char* folderName, const char* condition) {
    if (!SetCurrentDir(dir)) return 2;
    CTopRuleFolder root;
    root.SetIniFileName(base, base);
    if (!root.ReadFromFile()) return 3;
    CRuleFolder* folder = Find(&root, folderName);
    if (!folder) return 4;
    folder->Cond = condition;
    return root.WriteToFile() ? 0 : 5;
}

int SaveRecord(const char* file, const char* table, const char* column, const char* value, const char* keyColumn,
               const char* key) {
    CDbHandle handle;
    if (!handle.AddFile(file, table)) return 2;
    TStringList values;
    values.Add(value);
    const AnsiString cond = AnsiString(table) + "." + keyColumn + " = " + TQvStrMacro::CondStr(key);
    return handle.Update(AnsiString(table) + "." + column, table, &values, cond) ? 0 : 3;
}

int DeleteRecord(const char* file, const char* table, const char* keyColumn, const char* key) {
    CDbHandle handle;
    if (!handle.AddFile(file, table)) return 2;
    const AnsiString cond = AnsiString(table) + "." + keyColumn + " = " + TQvStrMacro::CondStr(key);
    return handle.Delete(table, cond) ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments come in UTF-8; names and conditions are Shift_JIS inside.
    std::vector<AnsiString> args;
    for (int i = 0; i < argc; ++i) args.push_back(Utf8ToCp932(argv[i]));
    auto a = [&](int i) { return args[static_cast<size_t>(i)].c_str(); };
    if (argc == 6 && std::strcmp(argv[1], "tree") == 0) return SaveTree(a(2), a(3), a(4), a(5));
    if (argc == 8 && std::strcmp(argv[1], "record") == 0) return SaveRecord(a(2), a(3), a(4), a(5), a(6), a(7));
    if (argc == 6 && std::strcmp(argv[1], "delete") == 0) return DeleteRecord(a(2), a(3), a(4), a(5));
    std::fprintf(stderr, "usage: other_copy tree|record|delete ...\n");
    return 1;
}
