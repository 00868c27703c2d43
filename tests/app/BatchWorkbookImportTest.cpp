// Batch CSV入力 of workbooks, run by the real program over the bundled sample: an .xlsx written by openpyxl
// (absolute part names, inline strings) stores its three rows; a workbook that cannot be read (an .xlsx cut
// short, a compound file of random bytes, a damaged .xls) ends the run with exit code 1, one line on standard
// error naming the file and the reason, and the table as it was.
#include <gtest/gtest.h>

#include <QProcess>
#include <sys/stat.h>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "rtl/ChildProcess.h"
#include "rtl/CodePage.h"
#include "sample/Sample.h"

namespace {

struct BatchWorkbooks : ::testing::Test {
    QTemporaryDir dir;
    std::string out;

    void SetUp() override {
        out = dir.path().toStdString();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, AnsiString(out)));
    }

    // The program in batch mode importing file into /売上; its exit code, standard error into err (UTF-8).
    int Import(const std::string& file, std::string& err) {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        // A runtime folder of its own, so that standard error holds the program's lines alone.
        const std::string runtime = out + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(dir.path());
        run.start(TALVENOR_PROGRAM, QStringList{dir.path() + "/talvenor-sample", "-f", QString::fromUtf8(u8"/売上"), "-c",
                                                QString::fromUtf8(u8"CSV入力"), "-i", QString::fromStdString(file)});
        if (!run.waitForFinished(120000)) return -1;
        err = run.readAllStandardError().toStdString();
        return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    }

    // The invoice numbers and staff of the sales table, read afresh ("number|staff").
    std::vector<std::string> Sales() {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(AnsiString(out) + "/売上.oxr", "売上"));
        CRecFileList* files = handle.GetRecFileList();
        files->SetOnFetch([](CRecSelect*, int) { return true; });
        std::vector<std::string> rows;
        if (files->Select("伝票番号,担当者", "売上", ""))
            for (TStringList row; files->Fetch(&row);) rows.push_back(row[0].str() + "|" + row[1].str());
        return rows;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = out + "/" + name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // A workbook written by a Python script (argument: its path); empty when python3 could not write it.
    std::string ByPython(const std::string& name, const std::string& script) {
        const std::string path = out + "/" + name;
        const std::string file = Write(name + ".py", script);
        TChildProcess python;
        if (!python.Start({"/usr/bin/python3", file, path}) || python.Wait() != 0) return std::string();
        return path;
    }
};

// One row of the sales table's seven columns, written as a library writes it.
const char* const kSalesRowsScript =
    "import sys\n"
    "rows = [[20001, '2024/12/01', 'C001', 'P02', 1, 500, '\\u4f50\\u85e4 \\u4e00\\u90ce'],\n"
    "        [20002, '2024/12/02', 'C002', 'P01', 2, 900, '\\ud55c \\U00020BB7'],\n"
    "        [20003, '2024/12/03', 'C003', 'P03', 3, 1200, 'x']]\n";

TEST_F(BatchWorkbooks, AnOpenpyxlWorkbookImportsItsThreeRows) {
    const std::string book = ByPython("three.xlsx", std::string(kSalesRowsScript) +
                                                        "import openpyxl\n"
                                                        "b = openpyxl.Workbook()\n"
                                                        "for row in rows: b.active.append(row)\n"
                                                        "b.save(sys.argv[1])\n");
    ASSERT_FALSE(book.empty()) << "python3-openpyxl writes the workbook";
    const size_t before = Sales().size();
    std::string err;
    EXPECT_EQ(Import(book, err), 0) << err;
    EXPECT_EQ(err, "");
    const std::vector<std::string> rows = Sales();
    ASSERT_EQ(rows.size(), before + 3);
    const std::vector<std::string> added(rows.end() - 3, rows.end());
    // Characters CP932 lacks come as one '?' each.
    EXPECT_EQ(added, (std::vector<std::string>{"20001|佐藤 一郎", "20002|? ?", "20003|x"}));
}

TEST_F(BatchWorkbooks, AWorkbookThatCannotBeReadFailsWithOneLineNamingItAndItsReason) {
    const std::string good = ByPython("good.xlsx", std::string(kSalesRowsScript) +
                                                       "import openpyxl\n"
                                                       "b = openpyxl.Workbook()\n"
                                                       "for row in rows: b.active.append(row)\n"
                                                       "b.save(sys.argv[1])\n");
    const std::string xls = ByPython("good.xls", std::string(kSalesRowsScript) +
                                                     "import xlwt\n"
                                                     "b = xlwt.Workbook(encoding='utf-8')\n"
                                                     "s = b.add_sheet('s')\n"
                                                     "for r, row in enumerate(rows):\n"
                                                     "    for c, v in enumerate(row): s.write(r, c, v)\n"
                                                     "b.save(sys.argv[1])\n");
    ASSERT_FALSE(good.empty());
    ASSERT_FALSE(xls.empty());
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string xlsx = bytesOf(good);
    std::string damaged = bytesOf(xls);
    for (size_t i = 1024; i < damaged.size(); ++i) damaged[i] = '\xFF';  // its tables and stream overwritten
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 3) % 251);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;  // a part of the reason
    } cases[] = {
        {"cut.xlsx", xlsx.substr(0, xlsx.size() / 2), "zip"},
        {"noise.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + noise, "(.xls)"},
        {"damaged.xls", damaged, "(.xls)"},
    };
    const std::vector<std::string> before = Sales();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.bytes);
        std::string err;
        EXPECT_EQ(Import(path, err), 1);
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(Sales(), before);
    }
}

}  // namespace
