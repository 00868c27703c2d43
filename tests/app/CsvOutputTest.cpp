// CSV output of the main window on a copy of the sample: the whole result of 売上 to a file in each
// encoding (read back through the project's CSV reader and compared with the sample's own table), marked
// rows only, a summary view with a hidden column, heading lines with covered span cells, the clipboard with
// its separator, a refused right and a file that cannot be written; and the file edge on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/batch/CommandLine.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/output/CsvFileWriter.h"
#include "app/output/CsvListLines.h"
#include "app/output/CsvOutput.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "folders/defs/RuleFolder.h"
#include "views/GridUtil.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "io/CsvFile.h"
#include "recfile/values/OxrValue.h"
#include "rtl/Files.h"
#include "sample/SampleTables.h"
#include "sample/SampleTree.h"
#include "tests/app/RecordFixture.h"
#include "tests/app/OutputWindowFixture.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Clipboard.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {
// The records of a delimited file as the project's reader gives them (any encoding, CP932 fields).
Records ReadBack(const AnsiString& name, char sep = ',') {
    Records out;
    CCsvFile csv;
    if (!csv.Open(name, "rb")) return out;
    csv.SetSepChar(sep);
    TStringList fields;
    while (csv.ReadLine(fields)) {
        std::vector<std::string> rec;
        for (int i = 0; i < fields.Count(); ++i) rec.push_back(fields.Strings(i).str());
        out.push_back(rec);
        fields.Clear();
    }
    return out;
}

struct CsvOutputCommand : OutputWindow {
    bool ToFile(const AnsiString& name, int encoding) {
        CsvOutput::TOptions o;
        o.FileName = name;
        o.Encoding = encoding;
        return window->CsvOutputRun(o);
    }
    // The sample's 売上 rows (after its table-name and typed-heading lines).
    static Records SampleSales() {
        Records all = ReadBack(AnsiString(TALVENOR_SAMPLE_TABLES) + "/sales.csv");
        return Records(all.begin() + 2, all.end());
    }
};

// A line written straight from a row's values holds the bytes of the line of their display texts, for
// every kind of value alone and all of them in one line (with a hidden column and one whose cell lies
// elsewhere in the row), under either separator.
TEST(CsvOutputEdge, ValuesLineIsTheLineOfTheirTexts) {
    auto typed = [](OxrValueType type, const char* text) {
        COxrValue v(type);
        v.FromDisp(text);
        return v;
    };
    // A real as a record holds it without a display text of its own: formatted from its key form.
    auto stored = [](const COxrValue& real) {
        unsigned char form[COxrValue::RealSize + 1] = {};
        std::memcpy(form, real.GetData(), COxrValue::RealSize);
        COxrValue v(OxrTypeReal);
        v.FromMem(form);
        return v;
    };
    struct Case {
        const char* name;
        COxrValue value;
        const char* field;
    };
    const Case cases[] = {
        {"negative int", typed(OxrTypeInt, "-12"), "-12"},
        {"zero", typed(OxrTypeInt, "0"), "0"},
        {"unsigned", COxrValue(uint32_t{4000000000u}), "4000000000"},
        {"real text", typed(OxrTypeReal, "1.50"), "1.50"},
        {"stored real", stored(typed(OxrTypeReal, "-3.25")), "-3.25"},
        {"unreadable number", typed(OxrTypeInt, "x"), nullptr},
        {"empty number", COxrValue(OxrTypeInt), ""},
        {"date", COxrValue("2024/02/29"), "2024/02/29"},
        {"empty", COxrValue(""), ""},
        {"keyword", typed(OxrTypeKeyword, "C001 東京"), "\"C001 東京\""},
        {"comma", COxrValue("a,b"), "\"a,b\""},
        {"quote", COxrValue("x\"y"), "\"x\"\"y\""},
        {"line break", COxrValue("line\r\nbreak\ttab"), "\"line\r\nbreak\ttab\""},
        {"lone LF", COxrValue("a\nb"), "\"a\nb\""},
        {"double-byte", COxrValue("ソ表"), "ソ表"},
        // 0x22 cannot follow a lead byte: that lead byte is written as the reader reads it, '?'.
        {"lead byte before 22", COxrValue("ソ\x81\x22"), "\"ソ?\"\"\""},
        {"dangling lead byte", COxrValue("ソ表 \x81\x22\x81"), "\"ソ表 ?\"\"\""},
        {"ESC without a decoration", COxrValue("\x1b" "abc"), "\x1b" "abc"},
        {"full-width blank at the end", COxrValue("表　"), "\"表　\""},
        {"decorated", COxrValue("\x1b" "c=red!b!a b"), "\"a b\""},
        {"long", COxrValue((std::string(3000, 'z') + ",").c_str()), nullptr},
    };
    auto linesOf = [](CCapInfoList& caps, const std::vector<const COxrValue*>& values, char sep) {
        const CsvOutput::TListLines lines(&caps);
        TStringList texts;
        for (const COxrValue* v : values) texts.Add(v ? v->ToDisp() : AnsiString());
        std::unique_ptr<TStringList> packed(TStringList::NewPackedRow(texts));
        std::string fromTexts = "head|", fromValues = "head|";
        lines.Append(fromTexts, packed.get(), sep, "\r\n");
        lines.Append(fromValues, values, sep, "\r\n");
        return std::make_pair(fromTexts, fromValues);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCapInfoList caps;
        caps.Add(new CCapInfo);
        caps.Get(0)->Visible = true;
        const auto [fromTexts, fromValues] = linesOf(caps, {&c.value}, ',');
        EXPECT_EQ(fromValues, fromTexts);
        if (c.field) { EXPECT_EQ(fromValues, std::string("head|") + c.field + "\r\n"); }
    }
    // One line of all of them: every other column shown, the first shown reading the last cell, and a
    // null value and a missing cell written empty.
    std::vector<const COxrValue*> row;
    for (const Case& c : cases) row.push_back(&c.value);
    row.push_back(nullptr);
    CCapInfoList caps;
    for (size_t i = 0; i <= row.size(); ++i) {
        caps.Add(new CCapInfo);
        caps.Get(static_cast<int>(i))->Visible = i % 5 != 3;
    }
    caps.Get(0)->CellIndex = static_cast<int>(row.size()) - 2;
    for (const char sep : {',', '\t'}) {
        const auto [fromTexts, fromValues] = linesOf(caps, row, sep);
        EXPECT_EQ(fromValues, fromTexts) << int(sep);
        EXPECT_GT(fromValues.size(), 3000u);
    }
}

TEST(CsvOutputEdge, EncodingsNameAndFolders) {
    const AnsiString text = "伝票,a\r\n";
    EXPECT_EQ(CsvOutput::Encode(text, CsvOutput::EncShiftJis), text.str());
    EXPECT_EQ(CsvOutput::Encode(text, CsvOutput::EncUtf8), std::string("\xE4\xBC\x9D\xE7\xA5\xA8,a\r\n"));
    EXPECT_EQ(CsvOutput::Encode(text, CsvOutput::EncUtf16),
              std::string("\xFF\xFE\x1D\x4F\x68\x79,\0a\0\r\0\n\0", 14));
    EXPECT_EQ(CsvOutput::FileNameOf("/x/out.txt"), AnsiString("/x/out.csv"));
    EXPECT_EQ(CsvOutput::FileNameOf("/x/out"), AnsiString("/x/out.csv"));

    QTemporaryDir dir;
    const AnsiString base = dir.path().toStdString().c_str();
    // The folder is made; an earlier file is replaced whole.
    ASSERT_TRUE(CsvOutput::WriteFile(base + "/a/b/out.csv", "old"));
    ASSERT_TRUE(CsvOutput::WriteFile(base + "/a/b/out.csv", "new"));
    std::string read;
    ASSERT_TRUE(ReadWholeFile(base + "/a/b/out.csv", read));
    EXPECT_EQ(read, "new");
    EXPECT_EQ(FindEntries(base + "/a/b", "*", false), std::vector<AnsiString>{"out.csv"});
    // A folder in the way, or a file where the folder should be: false, nothing left behind.
    ASSERT_TRUE(CreateDir(base + "/d.csv"));
    EXPECT_FALSE(CsvOutput::WriteFile(base + "/d.csv", "x"));
    EXPECT_FALSE(CsvOutput::WriteFile(base + "/a/b/out.csv/inner.csv", "x"));
    EXPECT_EQ(FindEntries(base + "/a/b", "*", false), std::vector<AnsiString>{"out.csv"});
}

TEST(CsvOutputEdge, ChunkedWriterGivesTheBytesOfTheWholeText) {
    QTemporaryDir dir;
    const AnsiString base = dir.path().toStdString().c_str();
    const std::string lines[] = {"表,\"a \"\"b\"\"\"\r\n", "ソ\\,1\r\n", "\r\n", "x\r\n"};
    std::string whole;
    for (const std::string& l : lines) whole += l;
    for (int enc = 0; enc < 3; ++enc) {
        // Chunks of a byte: every line is written on its own, the UTF-16 mark still once.
        CsvOutput::TCsvFileWriter writer(enc, 1);
        ASSERT_TRUE(writer.Open(base + "/w.csv"));
        for (const std::string& l : lines) {
            writer.Buffer() += l;
            writer.LineDone();
        }
        ASSERT_TRUE(writer.Commit());
        std::string read;
        ASSERT_TRUE(ReadWholeFile(base + "/w.csv", read));
        EXPECT_EQ(read, CsvOutput::Encode(whole, enc)) << enc;
    }
    // Not committed: neither the target nor a scratch file is left.
    {
        CsvOutput::TCsvFileWriter writer(0);
        ASSERT_TRUE(writer.Open(base + "/gone.csv"));
        writer.Buffer() += "a\r\n";
    }
    EXPECT_EQ(FindEntries(base, "*", false), std::vector<AnsiString>{"w.csv"});
}

TEST_F(CsvOutputCommand, WholeResultWritesEveryRowInEachEncoding) {
    List("売上");
    TStringGridEx* g = window->StringGridEx1;
    const Records sales = SampleSales();
    ASSERT_EQ(sales.size(), 120u);
    ASSERT_TRUE(window->GridUtil->IsUnloaded(g->RowCount() - 1)) << "the grid should hold its first page only";
    SelectAll();
    const char* names[] = {"/sub/dir/sjis.txt", "/utf8", "/utf16"};
    Records first;
    for (int enc = 0; enc < 3; ++enc) {
        ASSERT_TRUE(ToFile(out + names[enc], enc));
        const AnsiString file = CsvOutput::FileNameOf(out + names[enc]);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(file, bytes));
        EXPECT_EQ(bytes.compare(0, 2, "\xFF\xFE") == 0, enc == 2) << enc;
        EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0, false) << enc;
        const Records back = ReadBack(file);
        ASSERT_EQ(back.size(), 121u) << enc;  // the heading line and every row
        if (enc == 0) {
            first = back;
            EXPECT_EQ(back[0], (std::vector<std::string>{"伝票番号", "売上日", "得意先コード", "商品コード", "数量",
                                                         "金額", "担当者"}));
            for (size_t i = 0; i < sales.size(); ++i) EXPECT_EQ(back[i + 1], sales[i]) << i;
        } else {
            EXPECT_EQ(back, first) << enc;
        }
    }
    const Records log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0][0].find("CSV出力|フォルダー "), std::string::npos);
    EXPECT_NE(log[0][0].find("をファイル " + std::string(out.c_str()) + "/sub/dir/sjis.csv に出力。"),
              std::string::npos);
}

TEST_F(CsvOutputCommand, BatchFileHoldsTheExactBytesOfTrickyCells) {
    List("売上");
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    ASSERT_TRUE(window->GetGridInfo(caps, rows));
    ASSERT_EQ(rows->Count(), 120);
    // The first row's cells: quotes, separators, line breaks, double-byte text with 0x5C and 0x22 trail
    // bytes, a dangling lead byte, numbers and a date.
    TStringList* row = rows->Get(0);
    const char* cells[] = {"-12", "2024/02/29", "a,b", "x\"y", "1.50", "line\r\nbreak\ttab", "ソ表 \x81\x22\x81"};
    int shown = 0;
    for (int i = 0; i < caps->Count() && shown < 7; ++i) {
        CCapInfo* cap = caps->Get(i);
        if (!CapAccess::Visible(cap)) continue;
        const int cell = CapAccess::Index(cap) >= 0 ? CapAccess::Index(cap) : i;
        ASSERT_LT(cell, row->Count());
        row->Put(cell, cells[shown++]);
    }
    ASSERT_EQ(shown, 7);
    // The second row packed as the listing keeps a large result, one cell decorated (escape sequences
    // before the value): the output reads it in place, leaves it packed and writes the value alone.
    TStringList* second = rows->Get(1);
    TStringList decorated;
    decorated.Assign(*second);
    int firstCell = -1;
    for (int i = 0; i < caps->Count() && firstCell < 0; ++i) {
        CCapInfo* cap = caps->Get(i);
        if (CapAccess::Visible(cap)) firstCell = CapAccess::Index(cap) >= 0 ? CapAccess::Index(cap) : i;
    }
    ASSERT_GE(firstCell, 0);
    const std::string firstValue = decorated[firstCell].str();
    decorated.Put(firstCell, AnsiString("\x1b" "c=red!b!") + decorated[firstCell]);
    rows->SetItem(1, TStringList::NewPackedRow(decorated));
    delete second;
    second = rows->Get(1);
    CsvOutput::TOptions batch;
    batch.Batch = true;
    const std::string want =
        "-12,2024/02/29,\"a,b\",\"x\"\"y\",1.50,\"line\r\nbreak\ttab\",\"ソ表 ?\"\"\"\r\n";  // 0x22 is no trail byte
    for (int enc = 0; enc < 3; ++enc) {
        batch.FileName = out + "/exact" + AnsiString(std::to_string(enc));
        batch.Encoding = enc;
        ASSERT_TRUE(window->CsvOutputRun(batch));
        std::string bytes;
        // Batch mode writes the file as named, with no extension added.
        ASSERT_TRUE(ReadWholeFile(batch.FileName, bytes));
        const std::string heading = "伝票番号,売上日,得意先コード,商品コード,数量,金額,担当者\r\n";
        const std::string start = CsvOutput::Encode(heading + want, enc);
        ASSERT_GE(bytes.size(), start.size()) << enc;
        EXPECT_EQ(bytes.substr(0, start.size()), start) << enc;
        if (enc == 0) { EXPECT_EQ(bytes.compare(start.size(), firstValue.size() + 1, firstValue + ","), 0); }
        EXPECT_TRUE(second->Packed()) << enc;
        // Every row follows, each ending CR LF.
        if (enc == 0) {
            size_t lines = 0;
            for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
            EXPECT_EQ(lines, 122u);  // the heading, 120 rows and the break inside the tricky cell
            EXPECT_EQ(bytes.compare(bytes.size() - 2, 2, "\r\n"), 0);
        }
    }
}

TEST_F(CsvOutputCommand, MarkedRowsFollowTheFillersIndexAndTheClipboardTakesXsvChar) {
    List("売上");
    TStringGridEx* g = window->StringGridEx1;
    const Records sales = SampleSales();
    // Grid row 1 shows view row 5 by the filler's stored index; grid row 3 is marked as well.
    g->SetObjects(g->FixedCols() - g->FixedDatCols(), 1, reinterpret_cast<void*>(intptr_t(6)));
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) g->SetRowSelects(r, false);
    g->SetSelection(TGridRect{g->FixedCols(), 1, g->ColCount() - 1, 1});
    g->SetRowSelects(3, true);
    const int third = window->GridRowToDataIndex(g, 3);
    window->XsvChar = '\t';
    CsvOutput::TOptions o;
    o.ToClipboard = true;
    o.OmitHeadings = true;
    ASSERT_TRUE(window->CsvOutputRun(o));
    // A field with a blank is quoted (the names hold one), the others are not.
    const auto line = [&](int i) {
        std::string s;
        for (size_t k = 0; k < sales[size_t(i)].size(); ++k) {
            const std::string& f = sales[size_t(i)][k];
            s += (k ? "\t" : "") + (f.find(' ') == std::string::npos ? f : "\"" + f + "\"");
        }
        return s + "\r\n";
    };
    EXPECT_EQ(Clipboard()->AsText().str(), line(5) + line(third));
    const Records log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0][0].find("をクリップボードに出力。"), std::string::npos);
}

TEST_F(CsvOutputCommand, HeadingLinesLeaveCoveredSpanCellsEmpty) {
    List("売上");
    TStringGridEx* g = window->StringGridEx1;
    const int first = g->FixedCols() - g->FixedDatCols();
    g->SetSpanFlag(true);
    g->SetColSpan(first, 0, 2);  // the first heading spans two columns: the second is covered
    const AnsiString lines = CsvOutput::HeadingLines(g, ',');
    ASSERT_EQ(g->FixedRows() - g->FixedDatRows(), 1);
    EXPECT_EQ(lines.str(), "伝票番号,,得意先コード,商品コード,数量,金額,担当者\r\n");
}

TEST_F(CsvOutputCommand, ASummaryWritesOneDisplayedFieldPerShownColumn) {
    List("売上");
    // The folder's summary: by clerk and product, with the sum of the amounts.
    CRuleFolder* def = NodeRuleFolder(window->ListedTreeNode);
    def->SumCapInfoList = std::make_unique<CCapInfoList>();
    for (const char* column : {"売上.担当者", "売上.商品コード", "売上.金額"})
        def->SumCapInfoList->Add(
            GridCaps::SummaryColumnOf(window->ResultCaps->Get(window->ResultCaps->GetByDbName(column))));
    window->SumCapsChanged(nullptr);
    window->TabControl1->SetTabIndex(1);
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    ASSERT_TRUE(window->GetGridInfo(caps, rows));
    ASSERT_GT(caps->Count(), 1);
    // Hide the last shown column of the summary.
    int shown = 0, last = -1;
    for (int i = 0; i < caps->Count(); ++i)
        if (CapAccess::Visible(caps->Get(i))) ++shown, last = i;
    ASSERT_GT(shown, 1);
    // The amounts' sum in display form, with thousands separators.
    const int sum = caps->GetByDbName("売上.金額");
    ASSERT_GE(sum, 0);
    recordtest::ShowThousands(caps->Get(sum));
    CapAccess::SetVisible(caps->Get(last == sum ? 0 : last), false);
    SelectAll();
    ASSERT_TRUE(ToFile(out + "/sum", 0));
    const Records back = ReadBack(out + "/sum.csv");
    ASSERT_GT(back.size(), 1u);
    bool separated = false;
    for (size_t i = 1; i < back.size(); ++i) {
        EXPECT_EQ(back[i].size(), size_t(shown - 1)) << i;
        for (const std::string& f : back[i]) separated |= f.find(',') != std::string::npos;
    }
    EXPECT_TRUE(separated);
}

TEST_F(CsvOutputCommand, RefusedRightAndUnwritableFileWriteNothing) {
    List("売上");
    SelectAll();
    // A folder where the file should be: the error, no file, no log row.
    ASSERT_TRUE(CreateDir(out + "/taken.csv"));
    EXPECT_FALSE(ToFile(out + "/taken", 0));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(FindEntries(out + "/taken.csv", "*", false), std::vector<AnsiString>{});
    // Without the CSV output right: the box when interactive, silence in batch mode; no file either way.
    QvUser->SetDenyAccess(AccCsvOutput);
    EXPECT_FALSE(ToFile(out + "/refused", 0));
    CsvOutput::TOptions batch;
    batch.FileName = out + "/refused";
    batch.Batch = true;
    EXPECT_FALSE(window->CsvOutputRun(batch));
    QvUser->SetDenyAccess(0);
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    EXPECT_EQ(boxTexts, std::vector<AnsiString>{"外部出力のアクセス権がありません。"});
    EXPECT_FALSE(FileExists(out + "/refused.csv"));
    EXPECT_TRUE(Log().empty());
}

TEST_F(CsvOutputCommand, BatchOutputWritesEveryRowWhateverTheSelection) {
    List("売上");
    TStringGridEx* g = window->StringGridEx1;
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) g->SetRowSelects(r, false);
    g->SetSelection(TGridRect{g->FixedCols(), 2, g->ColCount() - 1, 2});
    CsvOutput::TOptions batch;
    batch.FileName = out + "/batch.txt";
    batch.Batch = true;
    ASSERT_TRUE(window->CsvOutputRun(batch));
    // Batch mode writes the file exactly as named: no ".csv" put in place of the extension.
    EXPECT_FALSE(FileExists(out + "/batch.csv"));
    EXPECT_EQ(ReadBack(out + "/batch.txt").size(), 121u);
    // Without a file name nothing is written.
    batch.FileName = "";
    EXPECT_FALSE(window->CsvOutputRun(batch));
}
// The batch command "CSV出力" writes the list's rows as the folder's listing gives them, without keeping
// them: its file holds the very bytes the whole result gives (the fetched rows, written row by row), for
// the table, a condition folder, a folder narrowed through its summary and a sorted list, which is
// fetched whole. A later set on the same folder lists it again.
TEST_F(CsvOutputCommand, BatchCommandWritesTheListedRowsAsTheWholeResultWould) {
    struct Case {
        const char* path;
        bool sorted;
        bool streams;
    };
    const Case cases[] = {{"/売上", false, true},
                          {"/売上/大口取引（10万円以上）", false, true},
                          {"/売上/2023年", false, true},
                          {"/売上/売上15件以上の得意先", false, false},
                          {"/売上", true, false}};
    TTreeNode* root = window->TreeView1->Items()->GetFirstNode();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const AnsiString name = out + "/stream" + AnsiString(std::to_string(n)) + ".csv";
        const AnsiString whole = out + "/whole" + AnsiString(std::to_string(n++)) + ".csv";
        TStringList names;
        CRuleFolder::Path2FolList(c.path, &names);
        CCapInfo* key = nullptr;
        if (c.sorted) {
            // The amounts descending, then the invoice numbers: a list sorted in memory.
            CCapInfoList* caps = NodeRuleFolder(window->SelectFolder(&names, false, false))->CapInfoList.get();
            key = caps->Get(caps->GetByDbName("売上.金額"));
            recordtest::SetSortOrder(key, 1);
        }
        // The batch set, from a window showing the root.
        window->TreeView1->SetSelected(root);
        window->Command = TCommandSet{};
        window->Command.CmdFolder = c.path;
        window->Command.CmdWord = "CSV出力";
        window->Command.CmdOutput = name;
        CommandMode = true;
        ASSERT_TRUE(window->ExecCommand_a());
        CommandMode = false;
        // Streamed rows are not kept: the result is empty.
        EXPECT_EQ(window->ResultList->Count() == 0, c.streams);
        // The same folder searched as before and its whole result written.
        window->TreeView1->SetSelected(root);
        CommandMode = true;
        ASSERT_NE(window->SelectFolder(&names, true, false), nullptr);
        CommandMode = false;
        ASSERT_GT(window->ResultList->Count(), 0);
        CsvOutput::TOptions batch;
        batch.FileName = whole;
        batch.Batch = true;
        ASSERT_TRUE(window->CsvOutputRun(batch));
        std::string streamed, expected;
        ASSERT_TRUE(ReadWholeFile(name, streamed));
        ASSERT_TRUE(ReadWholeFile(whole, expected));
        EXPECT_EQ(streamed, expected);
        EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 1);
        if (key) recordtest::SetSortOrder(key, 0);
    }
    // Two sets on one folder: the second (the summary tab's output) finds the folder listed again.
    window->TreeView1->SetSelected(root);
    window->Command = TCommandSet{};
    window->Command.CmdFolder = "/売上";
    window->Command.CmdWord = "CSV出力";
    window->Command.CmdOutput = out + "/first.csv";
    CommandMode = true;
    ASSERT_TRUE(window->ExecCommand_a());
    EXPECT_EQ(window->ResultList->Count(), 0);
    window->Command.CmdFolder = "/売上";
    window->Command.CmdTab = "集計";
    window->Command.CmdOutput = out + "/second.csv";
    ASSERT_TRUE(window->ExecCommand_a());
    CommandMode = false;
    // The summary tab's output sums the rows without keeping them either.
    EXPECT_EQ(window->ResultList->Count(), 0);
    EXPECT_GT(ReadBack(out + "/second.csv").size(), 1u);
    // With -m every child writes its list in turn: the file holds the last child's whole result.
    window->TreeView1->SetSelected(root);
    window->Command = TCommandSet{};
    window->Command.CmdTab = "検索";
    window->Command.CmdFolder = "/売上/2024年";
    window->Command.CmdWord = "CSV出力";
    window->Command.CmdOutput = out + "/children.csv";
    window->Command.CmdAllChildren = true;
    CommandMode = true;
    ASSERT_TRUE(window->ExecCommand_a());
    CommandMode = false;
    EXPECT_EQ(window->ResultList->Count(), 0);
    TStringList names;
    CRuleFolder::Path2FolList(window->Command.CmdFolder, &names);
    TTreeNode* periods = window->SelectFolder(&names, false, false);
    ASSERT_GT(periods->Count(), 1);
    TTreeNode* last = periods->Item(periods->Count() - 1);
    window->TreeView1->SetSelected(root);
    CommandMode = true;
    window->TreeView1->SetSelected(last);
    CommandMode = false;
    ASSERT_GT(window->ResultList->Count(), 0);
    CsvOutput::TOptions batch;
    batch.FileName = out + "/last.csv";
    batch.Batch = true;
    ASSERT_TRUE(window->CsvOutputRun(batch));
    std::string children, whole;
    ASSERT_TRUE(ReadWholeFile(out + "/children.csv", children));
    ASSERT_TRUE(ReadWholeFile(out + "/last.csv", whole));
    EXPECT_EQ(children, whole);
}
// A batch CSV入力 neither lists its folder nor keeps a list it makes stale: whether the set before wrote
// the list away (the list tab's streamed output) or kept it (the summary tab's), the next set's CSV出力 of
// the same folder lists it afresh and holds the imported row beside the sample's.
TEST_F(CsvOutputCommand, BatchImportIsListedAfreshByTheNextSet) {
    struct Case {
        const char* tab;
        const char* code;
    };
    const Case cases[] = {{"検索", "20001"}, {"集計", "20002"}};
    TTreeNode* root = window->TreeView1->Items()->GetFirstNode();
    size_t rows = SampleSales().size();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const AnsiString tag = AnsiString(std::to_string(n++));
        window->TreeView1->SetSelected(root);
        CommandMode = true;
        window->Command = TCommandSet{};
        window->Command.CmdFolder = "/売上";
        window->Command.CmdWord = "CSV出力";
        window->Command.CmdTab = c.tab;
        window->Command.CmdOutput = out + "/before" + tag + ".csv";
        ASSERT_TRUE(window->ExecCommand_a());
        // The import: one new sale, read with the folder's stored settings.
        const AnsiString input = out + "/in" + tag + ".csv";
        const std::string line = std::string(c.code) + ",2024/12/01,C001,P02,1,500,佐藤 一郎\r\n";
        ASSERT_TRUE(WriteWholeFile(input, line));
        window->Command = TCommandSet{};
        window->Command.CmdFolder = "/売上";
        window->Command.CmdWord = "CSV入力";
        window->Command.CmdInput = input;
        ASSERT_TRUE(window->ExecCommand_a());
        ++rows;
        // Nothing was fetched for the import, and the rows listed before it are gone.
        EXPECT_EQ(window->ResultList->Count(), 0);
        window->Command = TCommandSet{};
        window->Command.CmdFolder = "/売上";
        window->Command.CmdWord = "CSV出力";
        window->Command.CmdTab = "検索";
        window->Command.CmdOutput = out + "/after" + tag + ".csv";
        ASSERT_TRUE(window->ExecCommand_a());
        CommandMode = false;
        const Records after = ReadBack(out + "/after" + tag + ".csv");
        ASSERT_EQ(after.size(), rows + 1);  // the heading line and every row, the imported ones among them
        bool found = false;
        for (const auto& rec : after)
            if (!rec.empty() && rec[0] == c.code) found = true;
        EXPECT_TRUE(found);
    }
}
// A batch output of the summary tab sums each listed row without keeping it, and writes the very bytes the
// summary of the kept result gives: as a plain summary, as a cross table, with a formula column that reads
// its row's first record (the rows are kept then), and for a folder chosen by its summary's counts.
TEST_F(CsvOutputCommand, BatchSummaryOutputSumsTheRowsAsTheKeptResultWould) {
    struct Case {
        const char* name;
        const char* path;
        bool cross;
        bool formula;
    };
    const Case cases[] = {{"plain", "/売上", false, false},
                          {"cross", "/売上", true, false},
                          {"formula", "/売上", false, true},
                          {"by-count", "/売上/売上15件以上の得意先", false, false}};
    TTreeNode* root = window->TreeView1->Items()->GetFirstNode();
    TStringList salesNames;
    CRuleFolder::Path2FolList("/売上", &salesNames);
    CRuleFolder* def = NodeRuleFolder(window->SelectFolder(&salesNames, false, false));
    CCapInfoList* listCaps = def->CapInfoList.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // By customer and clerk, with the sum of the amounts.
        def->SumCapInfoList = std::make_unique<CCapInfoList>();
        for (const char* column : {"売上.得意先コード", "売上.担当者", "売上.金額"})
            def->SumCapInfoList->Add(GridCaps::SummaryColumnOf(listCaps->Get(listCaps->GetByDbName(column))));
        if (c.formula) {
            auto* first = new CCapInfo;
            first->DbName = "__拡張項目__.最初の伝票";
            first->Name = "最初の伝票";
            first->Formula = "売上.伝票番号";
            first->Flags = CCapInfo::FlagSumExtension;
            first->Visible = true;
            def->SumCapInfoList->Add(first);
        }
        def->CrossNum = c.cross ? 1 : 0;
        def->ActionFlags = (def->ActionFlags & ~CRuleFolder::ActCrossMask) | (c.cross ? 0x10000000u : 0x20000000u);
        TStringList names;
        CRuleFolder::Path2FolList(c.path, &names);
        const AnsiString batchFile = out + "/sum-batch-" + c.name + ".csv";
        const AnsiString keptFile = out + "/sum-kept-" + c.name + ".csv";
        window->TreeView1->SetSelected(root);
        window->Command = TCommandSet{};
        window->Command.CmdFolder = c.path;
        window->Command.CmdWord = "CSV出力";
        window->Command.CmdTab = "集計";
        window->Command.CmdOutput = batchFile;
        CommandMode = true;
        ASSERT_TRUE(window->ExecCommand_a());
        if (names.Count() == 1) { EXPECT_EQ(window->ResultList->Count() == 0, !c.formula); }
        // The same folder searched with its rows kept, its summary tab written.
        window->TreeView1->SetSelected(root);
        window->TreeView1->SetSelected(window->SelectFolder(&names, false, false));
        CommandMode = false;
        ASSERT_GT(window->ResultList->Count(), 0);
        ASSERT_EQ(window->TabControl1->TabIndex(), 1);
        CsvOutput::TOptions kept;
        kept.FileName = keptFile;
        kept.Batch = true;
        ASSERT_TRUE(window->CsvOutputRun(kept));
        std::string batch, whole;
        ASSERT_TRUE(ReadWholeFile(batchFile, batch));
        ASSERT_TRUE(ReadWholeFile(keptFile, whole));
        EXPECT_EQ(batch, whole);
        const Records back = ReadBack(batchFile);
        ASSERT_GT(back.size(), 2u);
        // A cross table's second heading line names the clerks; a formula column holds invoice numbers.
        if (c.cross) { EXPECT_NE(std::find(back[1].begin(), back[1].end(), "田中 美咲"), back[1].end()); }
        if (c.formula) { EXPECT_GE(std::atoi(back[1].back().c_str()), 10001); }
    }
}
}  // namespace
