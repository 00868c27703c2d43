// The database handle's CSV bulk load reads its file through CCsvFile once the import layer is installed.
#include <gtest/gtest.h>

#include "CsvTestUtil.h"
#include "io/DbCsvReader.h"
#include "query/handle/DbCsvImport.h"
#include "query/handle/DbHandle.h"
#include "rtl/ErrorReport.h"

TEST_F(CsvDirTest, DbHandleLoadsThroughTheReader) {
    InstallDbCsvReader();
    std::vector<std::string> seen;
    SetDbCsvImport([&](CRecFileList*, CCsvFile* reader, int, int, const AnsiString&, TStringList*, int& ok,
                       int& errors) {
        TStringList fields;
        for (; reader->ReadLine(fields); fields.Clear()) {
            seen.push_back(fields.CommaText().str());
            ++ok;
        }
        errors = 0;
    });
    CDbHandle handle;
    ASSERT_TRUE(handle.AddFile(AnsiString(dir_ + "/t.oxr"), "T"));
    const AnsiString csv = Write("in.csv", "a,b\r\n\"c,d\",e\r\n");
    EXPECT_EQ(handle.ReadCsv2(csv, 0, 0, "", nullptr), 2);
    // The quoted comma stays inside one field, so CommaText has to quote it again.
    EXPECT_EQ(seen, (std::vector<std::string>{"a,b", "\"c,d\",e"}));
    SilentPrintErr = true;
    EXPECT_EQ(handle.ReadCsv2(AnsiString(dir_ + "/missing.csv"), 0, 0, "", nullptr), 0);
    SilentPrintErr = false;
    // The import lambda holds references to this test's locals, so it must not stay installed
    // after they are gone.
    SetDbCsvImport(TDbCsvImportFunc());
    SetDbCsvOpen(TDbCsvOpenFunc());
}
