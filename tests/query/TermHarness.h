// A driver of queries for the tests: tables made in a scratch folder and registered by name, one query
// over them whose result rows are the record ids of every table ("id|id"), and views of the compiled terms.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv.h"
#include "query/terms/CompSimpleRtv2.h"
#include "recfile/table/OxRecord.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace qtest {

struct ColumnSpec {
    std::string name;
    int type;
};
using Rows = std::vector<std::vector<std::string>>;

// A new table file of the columns holding the rows (texts per column after __REC__ID__), closed again.
inline void MakeTable(const std::string& file, const std::vector<ColumnSpec>& columns, const Rows& rows) {
    std::vector<condtest::Column> defs;
    for (const ColumnSpec& c : columns) defs.push_back({c.name, c.type});
    auto t = condtest::MakeTable(file, defs);
    condtest::InsertRows(*t, rows);
}

class TermHarness {
public:
    oxtest::TempDir dir;
    CRecFileList files;
    std::unique_ptr<CRecSelect> query = std::make_unique<CRecSelect>(&files);

    // Makes and registers table name.
    void AddTable(const std::string& name, const std::vector<ColumnSpec>& columns, const Rows& rows) {
        const std::string file = dir.File(name + ".oxr");
        MakeTable(file, columns, rows);
        ASSERT_TRUE(files.AddRecFile(AnsiString(file), AnsiString(name)));
        names_.push_back(name);
    }

    // Prepares the query over every table with the condition; false when it cannot be prepared.
    bool Prepare(const std::string& condition) {
        return query->Set(IdColumns(), Tables(), AnsiString(condition));
    }
    // The preparation without the ordering (the AND-lists as compiled and completed).
    int Compile(const std::string& condition) { return query->SetSub(IdColumns(), Tables(), AnsiString(condition)); }

    // Every result row, each "id|id".
    std::vector<std::string> Run() {
        std::vector<std::string> rows;
        TStringList row;
        for (int guard = 0; guard < 10000000; ++guard) {
            row.Clear();
            const int r = query->FetchNB(&row);
            if (r < 0) break;
            if (r == 0) continue;
            std::string line;
            for (int i = 0; i < row.Count(); ++i) line += (i ? "|" : "") + row[i].str();
            rows.push_back(line);
        }
        return rows;
    }

    CCompSimpleList* List(int branch) { return query->GetSearchList()->Get(branch)->GetList(); }
    CTableInfo* Info(const std::string& name) { return query->GetTableInfoList()->Get(AnsiString(name)); }

    // The terms of AND-list branch as "kind table.column" lines.
    std::vector<std::string> Terms(int branch) {
        std::vector<std::string> out;
        CCompSimpleList* list = List(branch);
        for (int i = 0; i < list->Count(); ++i) {
            CCompSimple* term = list->Get(i);
            std::string line = std::string(term->GetType()) + " " + term->GetTableName().str();
            if (!term->TypeIs("base")) line += "." + static_cast<CCompSimpleRtv*>(term)->GetColName().str();
            if (term->TypeIs("rtv2") || term->TypeIs("cmp2"))
                line += "=" + static_cast<CCompSimpleRtv2*>(term)->GetTableName2().str() + "." +
                        static_cast<CCompSimpleRtv2*>(term)->GetColName2().str();
            out.push_back(line);
        }
        return out;
    }

private:
    AnsiString IdColumns() const {
        std::string text;
        for (const std::string& n : names_) text += (text.empty() ? "" : ", ") + n + ".__REC__ID__";
        return AnsiString(text);
    }
    AnsiString Tables() const {
        std::string text;
        for (const std::string& n : names_) text += (text.empty() ? "" : ", ") + n;
        return AnsiString(text);
    }
    std::vector<std::string> names_;
};

}  // namespace qtest
