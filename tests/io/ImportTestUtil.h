// Tables and files for the import worker tests: a table folder over a real table in a scratch folder, the
// worker's parameters mapping every source field onto the table's columns in order, a run of the worker
// on its thread (the test's thread serves its synchronised calls), and the rows the table then holds.
#pragma once
#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "CsvTestUtil.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "io/ImportSettings.h"
#include "io/ReadingTh.h"
#include "query/handle/DbHandle.h"
#include "rtl/ErrorReport.h"
#include "tests/recfile/CondTestUtil.h"

namespace importtest {

// text (CP932) in another encoding ("EUC-JP", "UTF-8", "UTF-16BE", ...).
inline std::string Encode(const std::string& text, const char* to) {
    iconv_t cd = iconv_open(to, "CP932");
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

class Fixture : public CsvDirTest {
protected:
    void SetUp() override {
        CsvDirTest::SetUp();
        savedQuiet = SilentPrintErr.exchange(true);
        savedBatch = RthRecsCountMax;
        savedKeep = ReadCsvKeepStored;
    }
    void TearDown() override {
        RthRecsCountMax = savedBatch;
        ReadCsvKeepStored = savedKeep;
        SilentPrintErr = savedQuiet;
        CsvDirTest::TearDown();
    }

    // Makes the table under the table folder, with rows in it already.
    void MakeTable(const char* table, const std::vector<condtest::Column>& columns,
                   const std::vector<std::vector<std::string>>& rows = {}) {
        // A fresh file each time: a table made again must not meet what the engine knew of the last one.
        const std::string file = dir_ + "/table" + std::to_string(++tables) + ".oxr";
        auto t = condtest::MakeTable(file, columns);
        if (!rows.empty()) condtest::InsertRows(*t, rows);
        t.reset();
        folder.TableName = table;
        folder.FileName = file.c_str();
        ASSERT_TRUE(folder.InitTable());
        folder.CapInfoList = std::make_unique<CCapInfoList>();
        folder.UpdateCapInfoList();
        names.clear();
        for (const auto& c : columns) names.push_back(c.name);
    }

    // Sets the parameters of w to import file into the table: source field i feeds column i.
    void Aim(TReadingTh& w, const AnsiString& file, int op = CReadCsvParam::OpAdd) {
        w.Param->RuleFolder = &folder;
        w.Param->FileName = file;
        w.Param->Operation = op;
        for (size_t i = 0; i < names.size(); ++i)
            w.Param->Columns.AddObject(folder.TableName + "." + names[i].c_str(), reinterpret_cast<void*>(i));
    }
    // A worker aimed so, logging into memo.
    std::unique_ptr<TReadingTh> Worker(const AnsiString& file, int op = CReadCsvParam::OpAdd) {
        auto w = std::make_unique<TReadingTh>(true);
        Aim(*w, file, op);
        w->LogMemo = &memo;
        return w;
    }
    // Starts the worker and waits for it.
    static void Run(TReadingTh& w) {
        w.Start();
        w.WaitFor();
    }

    // The table's rows, each "c1|c2|...", in record-id order.
    std::vector<std::string> Rows() {
        std::unique_ptr<CDbHandle> handle(folder.GetDbHandle()->Clone());
        std::string cols;
        for (const auto& n : names) cols += (cols.empty() ? "" : ",") + std::string(folder.TableName.c_str()) + "." + n;
        handle->ListStart("", AnsiString(cols));
        std::vector<std::string> rows;
        TStringList row;
        while (handle->ListNext(&row)) {
            std::string line;
            for (int i = 0; i < row.Count(); ++i) line += (i ? "|" : "") + row[i].str();
            rows.push_back(line);
        }
        handle->ListEnd();
        return rows;
    }
    // Whether a memo line contains text.
    bool MemoHas(const std::string& text) const {
        for (int i = 0; i < memo.Count(); ++i)
            if (memo[i].str().find(text) != std::string::npos) return true;
        return false;
    }

    CRuleFolderTbl folder{nullptr};
    std::vector<std::string> names;
    TStringList memo;
    int tables = 0;
    bool savedQuiet = false;
    int savedBatch = 997;
    bool savedKeep = false;
};

}  // namespace importtest
