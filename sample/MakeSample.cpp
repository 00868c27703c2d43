// make_sample: builds the bundled sample from its text files. Each file of the tables folder (UTF-8, comma
// separated) holds a table: its name on the first line, its columns as "name:type" (int, unsigned, string,
// real, keyword) on the second, then one record per line. The tables are written as record files
// "<name>.oxr" into the output folder, anew each time, so the sample always follows the text files.
//
//   make_sample <tables folder> <output folder>
#include <cstdio>
#include <map>
#include <vector>

#include "io/CsvFile.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/StringList.h"

namespace {
const std::map<std::string, int> kTypes = {{"int", OxrTypeInt},       {"unsigned", OxrTypeUnsigned},
                                           {"string", OxrTypeString}, {"real", OxrTypeReal},
                                           {"keyword", OxrTypeKeyword}};

bool Fail(const std::string& what) {
    std::fprintf(stderr, "make_sample: %s\n", what.c_str());
    return false;
}

bool MakeTable(const AnsiString& source, const AnsiString& outDir) {
    const std::string where = Cp932ToUtf8(source);
    CCsvFile csv;
    if (!csv.Open(source, "rb")) return Fail(where + ": cannot be read");
    csv.SetEncodeType(2);
    TStringList name, header;
    if (!csv.ReadLine(name) || name.Count() != 1 || !csv.ReadLine(header)) return Fail(where + ": no table name and columns");
    const AnsiString file = outDir + "/" + name[0] + ".oxr";
    DeleteFile(file);
    COxRecord table;
    table.SetFileName(file);
    TStringList columns;
    for (int i = 0; i < header.Count(); ++i) {
        const AnsiString& def = header[i];
        int colon = def.Pos(":");
        auto type = colon > 0 ? kTypes.find(def.SubString(colon + 1, def.Length()).str()) : kTypes.end();
        if (type == kTypes.end()) return Fail(where + ": column without a known type: " + Cp932ToUtf8(def));
        columns.Add(def.SubString(1, colon - 1));
        if (!table.AddColumn(columns[i], type->second, 0)) return Fail(where + ": column refused");
    }
    if (table.Open() != 1) return Fail(Cp932ToUtf8(file) + ": cannot be created");
    int rows = 0;
    for (TStringList row; (row.Clear(), csv.ReadLine(row));) {
        uint32_t id = 0;
        if (!table.InsertSp(columns, row, &id, 0)) return Fail(where + ": record " + std::to_string(rows + 1) + " refused");
        ++rows;
    }
    table.Close();
    std::printf("%s: %d records\n", Cp932ToUtf8(file).c_str(), rows);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample <tables folder> <output folder>\n");
        return 2;
    }
    const AnsiString tables = Utf8ToCp932(argv[1]);
    const AnsiString out = Utf8ToCp932(argv[2]);
    if (!DirectoryExists(out) && !CreateDir(out)) return Fail("the output folder cannot be made"), 1;
    std::vector<AnsiString> files = FindEntries(tables, "*.csv", false);
    if (files.empty()) return Fail("no table files"), 1;
    for (const AnsiString& f : files)
        if (!MakeTable(tables + "/" + f, out)) return 1;
    return 0;
}
