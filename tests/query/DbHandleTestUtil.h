// A database handle over tables made in a scratch folder, for the handle's tests and the rights model's.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "query/handle/DbHandle.h"
#include "query/select/TableInfo.h"
#include "rtl/List.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "tests/recfile/OxTestUtil.h"

namespace dbtest {

struct Column {
    const char* name;
    const char* type;  // "int", "unsigned", "real", "keyword", "string"
};
using Rows = std::vector<std::vector<std::string>>;

inline TStringList List(const std::vector<std::string>& items) {
    TStringList list;
    for (const std::string& item : items) list.Add(AnsiString(item));
    return list;
}

// Every cell of every row, "a|b" per row.
inline std::vector<std::string> Lines(const std::vector<TStringList>& rows) {
    std::vector<std::string> lines;
    for (const TStringList& row : rows) {
        std::string line;
        for (int i = 0; i < row.Count(); ++i) line += (i ? "|" : "") + row[i].str();
        lines.push_back(line);
    }
    return lines;
}

class Handle : public ::testing::Test {
protected:
    void SetUp() override { SilentPrintErr = true; }
    void TearDown() override { SilentPrintErr = false; }

    std::string File(const std::string& table) { return dir.File(table + ".oxr"); }
    // Registers table, creates it with columns and inserts rows (values in column order).
    void AddTable(const std::string& table, const std::vector<Column>& columns, const Rows& rows) {
        ASSERT_TRUE(handle.AddFile(File(table), table.c_str()));
        ASSERT_TRUE(handle.CreateTable(table.c_str()));
        std::string cols;
        for (const Column& c : columns) {
            ASSERT_TRUE(handle.AddColumn(table.c_str(), c.name, c.type, 16));
            cols += (cols.empty() ? "" : ",") + table + "." + c.name;
        }
        // One batch for all rows: a change of its own would be synced to disk each.
        std::vector<TStringList> values;
        TList batch;
        values.reserve(rows.size());
        for (const auto& row : rows) values.push_back(dbtest::List(row));
        for (TStringList& v : values) batch.Add(&v);
        CTableInfoList infos;
        ASSERT_EQ(handle.GetRecFileList()->Insert_d(&infos, AnsiString(cols), AnsiString(table), &batch),
                  static_cast<int>(rows.size()));
    }
    // Every row of a listing through ListNextNB, "a|b" per row.
    std::vector<std::string> Listing(const AnsiString& cond, const AnsiString& cols) {
        handle.ListStart(cond, cols);
        return Drain();
    }
    std::vector<std::string> Drain() {
        std::vector<TStringList> rows;
        TStringList row;
        for (int r; (r = handle.ListNextNB(&row)) >= 0;)
            if (r == 1) rows.push_back(row);
        return Lines(rows);
    }

    oxtest::TempDir dir;
    CDbHandle handle;
};

}  // namespace dbtest
