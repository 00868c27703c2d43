// Batch CSV入力 of workbooks, run by the real program over the bundled sample: an .xlsx written by openpyxl
// (absolute part names, inline strings) stores its three rows, an .ods row repeated three times three rows;
// a workbook that cannot be read (an .xlsx cut short, a compound file of random bytes, a damaged .xls, a
// damaged sheet under another name, an allocation chain that loops, a sheet the package lacks) ends the
// run with exit code 1, one line on standard error naming the file and the reason, the table as it was
// and no private copy of the package left. A CSV line ending in a lone lead byte keeps the next line.
#include <gtest/gtest.h>

#include <QProcess>
#include <sys/stat.h>
#include <QTemporaryDir>

#include <filesystem>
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
        // Private copies of packages go to a folder of the test's own, to be seen gone.
        ::mkdir((out + "/tmp").c_str(), 0700);
        env.insert("TMPDIR", QString::fromStdString(out + "/tmp"));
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

    // Imports the workbook at path and expects the refusal: exit code 1, one line naming the file and
    // holding reason, the sales table as before and no private copy of a package left.
    void ExpectRefused(const std::string& path, const char* reason, const std::vector<std::string>& before) {
        std::string err;
        EXPECT_EQ(Import(path, err), 1);
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find(reason), std::string::npos) << err;
        EXPECT_EQ(Sales(), before);
        EXPECT_TRUE(std::filesystem::is_empty(out + "/tmp")) << "a private copy is left";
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
        ExpectRefused(Write(c.name, c.bytes), c.reason, before);
    }
}

// Hostile workbooks made by Python's zipfile and struct: a damaged sheet stored as sheet1.bin (its target
// absolute, so that the reader works on a private copy), a compound file whose extra allocation sector
// names itself, and a package whose workbook names a sheet it lacks.
const char* const kHostileScript =
    "import sys, os, struct, zipfile\n"
    "out = sys.argv[1]\n"
    "H = '<?xml version=\"1.0\" encoding=\"UTF-8\"?>\\n'\n"
    "NS = 'xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"'\n"
    "REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'\n"
    "PR = '<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">'\n"
    "def xlsx(name, target, sheet, more='', listed=''):\n"
    "    with zipfile.ZipFile(os.path.join(out, name), 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "        z.writestr('[Content_Types].xml', H + '<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>')\n"
    "        z.writestr('_rels/.rels', H + PR + '<Relationship Id=\"rId1\" Type=\"' + REL + 'officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>')\n"
    "        z.writestr('xl/workbook.xml', H + '<workbook ' + NS + '><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>' + listed + '</sheets></workbook>')\n"
    "        z.writestr('xl/_rels/workbook.xml.rels', H + PR + '<Relationship Id=\"rId1\" Type=\"' + REL + 'worksheet\" Target=\"' + target + '\"/>' + more + '</Relationships>')\n"
    "        z.writestr('xl/worksheets/' + target.split('/')[-1], sheet)\n"
    "row = '<row r=\"1\"><c r=\"A1\"><v>20001</v></c></row>'\n"
    "bad = (b'<?xml version=\"1.0& encoding=\"UTF-8\"?>\\n<workshee\\x80t xmlnsorg/officeDocument/2006d\\xe9mension '\n"
    "       b'ice:value-type=\"float\" office:vns:r=\"http://schemas.eadsheetml/7323/main\" '\n"
    "       b'xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006d\\xe9mension ice:value-type=\"float\" '\n"
    "       b'office:valu\\xfc\\x10;\\x97\\x93a></worosheet>')\n"
    "xlsx('sheet1-bin.xlsx', '/xl/worksheets/sheet1.bin', bad)\n"
    "xlsx('sheet9.xlsx', 'worksheets/sheet1.xml', H + '<worksheet ' + NS + '><sheetData>' + row + '</sheetData></worksheet>',\n"
    "     '<Relationship Id=\"rId9\" Type=\"' + REL + 'worksheet\" Target=\"worksheets/sheet9.xml\"/>',\n"
    "     '<sheet name=\"T\" sheetId=\"9\" r:id=\"rId9\"/>')\n"
    "f = bytearray(512 * 12)\n"
    "f[0:8] = bytes.fromhex('D0CF11E0A1B11AE1')\n"
    "struct.pack_into('<HHHH', f, 0x1A, 3, 0xFFFE, 9, 6)\n"
    "struct.pack_into('<IIII', f, 0x2C, 1, 1, 0, 0)\n"
    "struct.pack_into('<IIIII', f, 0x38, 4096, 0xFFFFFFFE, 0, 2, 0xFFFFFFFF)\n"
    "struct.pack_into('<109I', f, 0x4C, *([0] + [0xFFFFFFFF] * 108))\n"
    "struct.pack_into('<I', f, 512 * 3 + 508, 2)\n"
    "open(os.path.join(out, 'loop.xls'), 'wb').write(f)\n"
    "cell = lambda t, v: '<table:table-cell office:value-type=\"%s\" office:value=\"%s\"><text:p>%s</text:p></table:table-cell>' % (t, v, v) if t == 'float' else '<table:table-cell office:value-type=\"string\"><text:p>%s</text:p></table:table-cell>' % v\n"
    "cells = cell('float', 30001) + cell('s', '2024/12/01') + cell('s', 'C001') + cell('s', 'P02') + cell('float', 1) + cell('float', 500) + cell('s', 'r')\n"
    "with zipfile.ZipFile(os.path.join(out, 'three.ods'), 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "    z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet', compress_type=zipfile.ZIP_STORED)\n"
    "    z.writestr('content.xml', H + '<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" '\n"
    "               'xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" '\n"
    "               'office:version=\"1.2\"><office:body><office:spreadsheet><table:table table:name=\"S\">'\n"
    "               '<table:table-row table:number-rows-repeated=\"3\">' + cells + '</table:table-row>'\n"
    "               '</table:table></office:spreadsheet></office:body></office:document-content>')\n";

TEST_F(BatchWorkbooks, HostileWorkbooksFailWithOneLineAndLeaveNoCopyAndRepeatedOdsRowsAreStored) {
    const std::string script = Write("hostile.py", kHostileScript);
    TChildProcess python;
    ASSERT_TRUE(python.Start({"/usr/bin/python3", script, out}));
    ASSERT_EQ(python.Wait(), 0) << "python3 writes the workbooks";
    const struct {
        const char* name;
        const char* reason;  // a part of the reason
    } cases[] = {
        {"sheet1-bin.xlsx", u8"部分 xl/worksheets/sheet1.bin が整形式の XML ではありません (line "},
        {"loop.xls", "(.xls)"},
        {"sheet9.xlsx", u8"部分 xl/worksheets/sheet9.xml がありません"},
    };
    const std::vector<std::string> before = Sales();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(out + "/" + c.name, c.reason, before);
    }
    std::string err;
    EXPECT_EQ(Import(out + "/three.ods", err), 0) << err;
    const std::vector<std::string> rows = Sales();
    ASSERT_EQ(rows.size(), before.size() + 3);
    EXPECT_EQ(std::vector<std::string>(rows.end() - 3, rows.end()), (std::vector<std::string>(3, "30001|r")));
}

// The same road for delimited text: a line whose last field ends in a lone Shift_JIS lead byte keeps the
// next line as a row of its own, the lead byte read as one unknown character.
TEST_F(BatchWorkbooks, ACsvLineEndingInALoneLeadByteKeepsTheNextLineAsItsOwnRow) {
    const std::string csv = Write("lone.csv", "30001,2024/12/01,C001,P02,1,500,ab\x83\r\n"
                                              "30002,2024/12/02,C002,P01,2,900,\"cd\x81\"\r\n"
                                              "30003,2024/12/03,C003,P03,3,1200,ef\r\n");
    const size_t before = Sales().size();
    std::string err;
    EXPECT_EQ(Import(csv, err), 0) << err;
    const std::vector<std::string> rows = Sales();
    ASSERT_EQ(rows.size(), before + 3);
    EXPECT_EQ(std::vector<std::string>(rows.end() - 3, rows.end()),
              (std::vector<std::string>{"30001|ab?", "30002|cd?", "30003|ef"}));
}

}  // namespace
