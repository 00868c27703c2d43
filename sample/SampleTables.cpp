// The sample's tables from their text files.
#include "sample/SampleTables.h"

#include <cstdio>
#include <map>
#include <string>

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
}  // namespace

bool MakeSampleTable(const AnsiString& source, const AnsiString& outDir) {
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
    // The table and its records are made inside one update batch: the table with its columns as one
    // change when it opens, then the records written back in large steps and flushed once, not a change
    // (and a flush) per record.
    table.UpdBgn();
    TStringList columns;
    for (int i = 0; i < header.Count(); ++i) {
        const AnsiString& def = header[i];
        int colon = def.Pos(":");
        auto type = colon > 0 ? kTypes.find(def.SubString(colon + 1, def.Length()).str()) : kTypes.end();
        if (type == kTypes.end()) return Fail(where + ": column without a known type: " + Cp932ToUtf8(def));
        columns.Add(def.SubString(1, colon - 1));
        if (!table.AddColumn(columns[i], type->second, 0)) return Fail(where + ": column refused");
    }
    if (table.Open() < 0) return Fail(Cp932ToUtf8(file) + ": cannot be created");
    int rows = 0;
    for (TStringList row; (row.Clear(), csv.ReadLine(row));) {
        uint32_t id = 0;
        if (!table.InsertSp(columns, row, &id, 0)) {
            table.UpdEnd();
            return Fail(where + ": record " + std::to_string(rows + 1) + " refused");
        }
        ++rows;
    }
    if (!table.UpdEnd()) return Fail(Cp932ToUtf8(file) + ": cannot be written");
    table.Close();
    std::printf("%s: %d records\n", Cp932ToUtf8(file).c_str(), rows);
    return true;
}
