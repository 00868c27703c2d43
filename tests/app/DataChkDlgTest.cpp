// The data check dialog on real table files: a damaged file repaired with every record under its id, a
// sound file left alone, 中止 in the compaction, a failed swap rolled back, and files that cannot be run.
#include <gtest/gtest.h>

#include <QTimer>

#include "app/tables/DataChkDlg.h"
#include "folders/defs/RuleFolderTbl.h"
#include "recfile/engine/Orvex.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileSystem.h"
#include "rtl/Files.h"
#include "tests/recfile/FailingRenames.h"
#include "tests/recfile/OxBlockScan.h"
#include "tests/recfile/OxRecordTestUtil.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/RichEdit.h"

namespace {

using oxrtest::Texts;

// Answers every box with Yes.
struct YesToBoxes {
    // The hook stands in for the message box, so no box waits for a click while a test runs. It is
    // global: the destructor clears it, or it would go on answering in later tests.
    YesToBoxes() {
        SetMessageBoxHook([](const AnsiString&, const AnsiString&, int) { return IDYES; });
    }
    ~YesToBoxes() { SetMessageBoxHook(nullptr); }
};

// Fixture around one table file, t.oxr in a temporary directory, which table_ names for the
// dialog. A test fills the file, drives a dialog with Run, then reads the log pane and the file
// itself.
class DataCheck : public ::testing::Test {
protected:
    DataCheck() {
        SilentPrintErr = true;
        table_.TableName = "T";
        table_.FileName = AnsiString(file_);
    }
    ~DataCheck() override {
        SilentPrintErr = false;
        // StepMs is static and so outlives the dialog. Putting 200 back here covers a test that
        // changed it, even one that ended early on a failed assertion.
        TDataChkDlg::StepMs = 200;
    }

    // n records with ids 1, 3, 5, ... (the even ones deleted), so a renumbering would show.
    void Fill(int n) {
        auto t = oxrtest::MakeTable(file_);
        // With n = 2, records 1 to 4 go in and 2 and 4 are deleted, which leaves ids 1 and 3. The
        // third column holds "s" plus the number, so a record can be matched to its id.
        for (int i = 1; i <= 2 * n; ++i) {
            const uint32_t id = oxrtest::Insert(*t, {std::to_string(i), "1", "s" + std::to_string(i), "0.5", "k"});
            if (i % 2 == 0) {
                ASSERT_TRUE(t->DelRecById(AnsiString(std::to_string(id))));
            }
        }
    }
    // Every line of the dialog's log pane.
    static std::vector<std::string> Lines(TDataChkDlg& dialog) {
        std::vector<std::string> lines;
        for (int i = 0; i < dialog.RichEdit1->LineCount(); ++i) lines.push_back(dialog.RichEdit1->Line(i).str());
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // For n = 20 the ids must be 1, 3, ... 39 in that order, and row 39 must hold "s39". The
    // second check catches a record that was moved under another id.
    void ExpectRecords(int n) {
        auto t = oxrtest::OpenTable(file_);
        std::vector<uint32_t> ids;
        for (int i = 1; i <= n; ++i) ids.push_back(static_cast<uint32_t>(2 * i - 1));
        EXPECT_EQ(oxrtest::BodyIds(*t), ids);
        EXPECT_EQ(oxrtest::Row(*t, 2 * n - 1)[2], "s" + std::to_string(2 * n - 1));
    }
    // Runs the check in a shown dialog.
    void Run(TDataChkDlg& dialog, bool optimise) {
        // A failed assertion here leaves only Run, not the calling test. The box is set after the
        // dialog is shown, just before the click on OK, and the callers read the log as soon as
        // Run returns.
        ASSERT_TRUE(dialog.SetItems(&table_));
        dialog.show();
        dialog.OptimizeChkBox->SetChecked(optimise);
        dialog.OKBtn->Click();
    }

    // Declaration order matters: file_ is built from dir_, and both must exist before the
    // constructor body gives the path to table_.
    oxtest::TempDir dir_;
    std::string file_ = dir_.File("t.oxr");
    CRuleFolderTbl table_{nullptr};
    YesToBoxes yes_;
};

TEST_F(DataCheck, ADamagedIndexBlockIsRebuiltAndSwappedInKeepingEveryId) {
    Fill(600);
    std::string bytes = oxtest::ReadFileBytes(file_);
    bool damaged = false;
    // The size of a key block is read from the file itself, as a big-endian 16-bit number at
    // offset 2.
    const size_t keyBlock = oxtest::BeU16(bytes, 2);
    oxtest::ScanBlocks(bytes, [&](oxtest::BlockKind kind, size_t pos) {
        if (kind != oxtest::BlockKind::Key || damaged) return;
        // Only the first key block is overwritten, from its third byte to its end; its first two
        // bytes stay as they were.
        for (size_t i = pos + 2; i < pos + keyBlock; ++i) bytes[i] = 0x5A;
        damaged = true;
    });
    ASSERT_TRUE(damaged);
    oxtest::WriteFileBytes(file_, bytes);
    // Check gives a negative result for a damaged file and 0 for a sound one. Without this
    // precondition the test could pass on a file that needed no repair.
    ASSERT_LT(COrvex::Check(file_.c_str()), 0);

    TDataChkDlg dialog;
    Run(dialog, false);
    const auto lines = Lines(dialog);
    EXPECT_TRUE(Has(lines, "エラーがあるので再作成します。"));
    EXPECT_TRUE(Has(lines, "ファイル " + file_ + " の処理は正常に終了しました。"));
    EXPECT_EQ(dialog.GetReplaceCount(), 3);
    EXPECT_EQ(COrvex::Check(file_.c_str()), 0);
    EXPECT_TRUE(FileExists(AnsiString(dir_.File("t.bak"))));
    // The work files must be gone after the swap, while t.bak stays beside the new file.
    for (const char* work : {"t.#1", "t.#3", "t.#4"}) EXPECT_FALSE(FileExists(AnsiString(dir_.File(work)))) << work;
    ExpectRecords(600);
    EXPECT_TRUE(dialog.CancelBtn->Enabled());
    EXPECT_FALSE(dialog.OKBtn->Enabled());
}

TEST_F(DataCheck, ASoundFileWithTheBoxClearIsLeftAloneAndWithItIsOptimised) {
    Fill(20);
    const std::string before = oxtest::ReadFileBytes(file_);
    {
        TDataChkDlg dialog;
        Run(dialog, false);
        EXPECT_EQ(Lines(dialog).back(), "ファイルは正常です。");
        EXPECT_EQ(dialog.GetReplaceCount(), 0);
        EXPECT_EQ(oxtest::ReadFileBytes(file_), before);
        EXPECT_FALSE(FileExists(AnsiString(dir_.File("t.bak"))));
    }
    TDataChkDlg dialog;
    Run(dialog, true);
    EXPECT_EQ(dialog.GetReplaceCount(), 2);
    // The backup is the old file byte for byte, not a rewritten copy.
    EXPECT_EQ(oxtest::ReadFileBytes(dir_.File("t.bak")), before);
    ExpectRecords(20);
    // The id counter came along: a new record takes the next id after every id issued before.
    auto t = oxrtest::OpenTable(file_);
    // Fill(20) issued ids 1 to 40 and deleted 40, so the highest id left is 39. A counter worked
    // out again from the remaining records would give 40; the one carried over gives 41.
    EXPECT_EQ(oxrtest::Insert(*t, {"1", "1", "new", "0.5", "k"}), 41u);
}

TEST_F(DataCheck, StopDuringTheCompactionRemovesTheWorkFilesAndKeepsTheDataFile) {
    Fill(300);
    const std::string before = oxtest::ReadFileBytes(file_);
    TDataChkDlg::StepMs = 0;
    TDataChkDlg dialog;
    QTimer watch;
    // Run does not return until the check is over, so the click on 中止 has to come from a timer
    // served while the dialog works. It waits until the compaction line is the last one in the
    // log, so the stop cannot land in the earlier check.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int n = dialog.RichEdit1->LineCount();
        if (n > 0 && dialog.RichEdit1->Line(n - 1) == "ファイルを圧縮します。" && dialog.StopBtn->Enabled())
            dialog.StopBtn->Click();
    });
    watch.start(0);
    // The optimise box has to be set: a sound file with the box clear ends without a compaction.
    Run(dialog, true);
    watch.stop();
    const auto lines = Lines(dialog);
    EXPECT_TRUE(Has(lines, "中止します。"));
    EXPECT_EQ(lines.back(), "ファイルの圧縮に失敗しました。");
    // A missing t.bak shows that the swap had not begun when the run stopped.
    for (const char* work : {"t.#3", "t.#4", "t.bak"}) EXPECT_FALSE(FileExists(AnsiString(dir_.File(work)))) << work;
    EXPECT_EQ(oxtest::ReadFileBytes(file_), before);
}

TEST_F(DataCheck, AFailedRenameIntoPlacePutsTheOldFileBack) {
    Fill(20);
    const std::string before = oxtest::ReadFileBytes(file_);
    // Created after Fill and alive to the end of the test, so it covers the whole run of the
    // dialog.
    FailingRenames failing(".#4");
    TDataChkDlg dialog;
    Run(dialog, true);
    EXPECT_EQ(Lines(dialog).back(), "元ファイルへのリネームに失敗しました。");
    EXPECT_EQ(oxtest::ReadFileBytes(file_), before);
    ExpectRecords(20);
}

TEST_F(DataCheck, IndexModeRebuildsTheColumnIndexesOfASoundFile) {
    Fill(20);
    TDataChkDlg dialog;
    // The mode is set before Run hands over the table and shows the dialog. The caption and the
    // hidden optimise box are checked afterwards.
    dialog.IndexMode = true;
    Run(dialog, false);
    EXPECT_EQ(dialog.Caption(), "カラムのインデックス処理");
    EXPECT_FALSE(dialog.OptimizeChkBox->isVisible());
    const auto lines = Lines(dialog);
    EXPECT_TRUE(Has(lines, "ファイルは正常です。"));
    EXPECT_TRUE(Has(lines, "インデックス処理を開始します。"));
    EXPECT_EQ(lines.back(), "インデックス処理が終わりました。");
    ExpectRecords(20);
}

TEST_F(DataCheck, RemoteAndMissingFilesLeaveOnlyClose) {
    const struct {
        const char* files;
        const char* line;
    } cases[] = {
        {"//host/t", "リモートのファイル //host/t は処理できません。"},
        {"MISSING", "ファイル MISSING がありません。"},
        {"PRESENT\nMISSING", "ファイル MISSING がありません。"},
    };
    // Gives the PRESENT case a real file, so that only the other name in its list is missing.
    Fill(1);
    for (const auto& c : cases) {
        // The temporary directory is known only at run time, so the words MISSING and PRESENT in
        // the case and its expected line are replaced with real paths here.
        std::string files = c.files, line = c.line;
        for (std::string* text : {&files, &line})
            for (auto [from, to] : {std::pair<std::string, std::string>{"MISSING", dir_.File("u.oxr")},
                                    {"PRESENT", file_}})
                if (auto at = text->find(from); at != std::string::npos) text->replace(at, from.size(), to);
        // FileName may hold several paths, one to a line. In the third case a single missing file
        // is enough to turn OK off, although the first one exists.
        table_.FileName = AnsiString(files);
        TDataChkDlg dialog;
        ASSERT_TRUE(dialog.SetItems(&table_));
        dialog.show();
        // OK is not clicked: the line must already be in the log once the dialog is shown, and
        // SetItems still returns true.
        EXPECT_TRUE(Has(Lines(dialog), line)) << c.files;
        EXPECT_FALSE(dialog.OKBtn->Enabled()) << c.files;
        EXPECT_TRUE(dialog.CancelBtn->Enabled()) << c.files;
    }
}

// The number goes in before the extension, as in t.oxr to t#2.oxr, or at the end if there is none.
// The dot in /d.x/t belongs to the directory and must not be taken for the start of an extension.
TEST(DataCheckFiles, ExtensionFileNames) {
    const struct {
        const char* name;
        const char* at;
    } cases[] = {{"t.oxr", "t#2.oxr"}, {"/d/t", "/d/t#2"}, {"/d.x/t", "/d.x/t#2"}, {"c:t", "c:t#2"}};
    for (const auto& c : cases) EXPECT_EQ(TDataChkDlg::GetAtFileName(c.name, 2), c.at) << c.name;
}

}  // namespace
