// The folder's CSV import entries over a scripted import session: one dialog for several files and one
// summary, the settings stored back once, the log rows, 集計 handing back an unstarted reader, cancels and
// a missing target, and the quiet import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders/defs/CsvImportSession.h"
#include "folders/defs/CsvListSource.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"

namespace {

struct FakeReader : CCsvListSource {
    bool ListStart() override { return true; }
    int ListNext() override { return -1; }
    TStringList* CurrentRow() override { return nullptr; }
    CCapInfoList* Caps() override { return nullptr; }
    CCondTreeNode* CondTree() override { return nullptr; }
    void SetCondTree(CCondTreeNode*) override {}
};

// What the scripted session saw and does.
struct Script {
    CRuleFolder* target = nullptr;     // the dialog's target folder
    std::vector<bool> answers;         // ShowModal's answers in turn (true: 開始)
    bool askAgain = false;             // the start confirmation not applied to all files
    int operation = 0;
    AnsiString paramText = "p|";
    std::vector<std::pair<int, int>> counts;  // per run: records, errors
    AnsiString failure;                       // why every run fails as a whole (empty: they run)
    // Seen.
    int shown = 0, runs = 0, started = 0;
    bool offeredSummary = false;
    CRuleFolder* prepared = nullptr;
    std::vector<std::string> files, extras, messages;
};

class FakeSession : public CCsvImportSession {
public:
    explicit FakeSession(Script& s) : s_(s) {}
    void Prepare(CRuleFolder* settings, bool offerSummary) override {
        s_.prepared = settings;
        s_.offeredSummary = offerSummary;
    }
    void SetFileCount(int count) override { fileCount_ = count; }
    int FileCount() const override { return fileCount_; }
    void SetFileName(const AnsiString& file) override { file_ = file; }
    AnsiString FileName() const override { return file_; }
    void PreRead() override {}
    bool ShowModal() override {
        const size_t at = static_cast<size_t>(s_.shown++);
        if (s_.askAgain) fileCount_ = 0;
        return at < s_.answers.size() && s_.answers[at];
    }
    CRuleFolder* TargetFolder() const override { return s_.target; }
    void StoreItems(CRuleFolder*) override {}
    AnsiString OperationStr() const override { return s_.operation == 5 ? "集計" : "追加"; }
    void NewRun() override { s_.files.push_back(file_.str()); }
    AnsiString ParamText() const override { return s_.paramText; }
    AnsiString ParamTable() const override { return "受注"; }
    int ParamOperation() const override { return s_.operation; }
    CRuleFolder* ParamFolder() const override { return s_.target; }
    void SetExtra(const AnsiString& condition) override { s_.extras.push_back(condition.str()); }
    void RunModal() override { Run(); }
    void RunWait() override { Run(); }
    int Succeeded() const override { return ok_; }
    int Errors() const override { return errors_; }
    AnsiString Failure() const override { return s_.failure; }
    std::unique_ptr<CCsvListSource> TakeReader() override { return std::make_unique<FakeReader>(); }
    void EndRun() override {}
    void Message(const AnsiString& text, const AnsiString& caption) override {
        s_.messages.push_back(caption.str() + ":" + text.str());
    }

private:
    void Run() {
        const size_t at = static_cast<size_t>(s_.runs++);
        ++s_.started;
        ok_ = at < s_.counts.size() ? s_.counts[at].first : 0;
        errors_ = at < s_.counts.size() ? s_.counts[at].second : 0;
    }
    Script& s_;
    int fileCount_ = 0;
    AnsiString file_;
    int ok_ = 0, errors_ = 0;
};

class FolderReadCsv : public ::testing::Test {
protected:
    void SetUp() override {
        table = top.CreateChild();
        table->Name = "受注";
        table->Cond = "受注.地域 = '東京'";
        script.target = table;
        SetCsvImportSessionMaker([this] { return std::make_unique<FakeSession>(script); });
        FolderHooks().OperationLog = [this](const AnsiString& c, const AnsiString& t, const AnsiString& o,
                                            const AnsiString& x) {
            log.push_back(c.str() + "/" + t.str() + "/" + o.str() + "/" + x.str());
        };
    }
    void TearDown() override {
        SetCsvImportSessionMaker(nullptr);
        FolderHooks().OperationLog = nullptr;
    }
    CDbFolder* Node() { return top.GetDbFolder()->Children.Get(0); }
    // The milliseconds are whatever the run took: the message up to them.
    static std::string Head(const std::string& text) { return text.substr(0, text.find("取込時間")); }

    CTopRuleFolder top;
    CRuleFolder* table = nullptr;
    Script script;
    std::vector<std::string> log;
};

TEST_F(FolderReadCsv, SeveralFilesGoThroughOneDialogAndOneSummary) {
    top.GetDbFolder()->UpdateChildren();
    script.answers = {true};
    script.counts = {{1200, 1}, {30, 0}, {4, 2}};
    TStringList files;
    for (const char* f : {"a.csv", "b.csv", "c.csv"}) files.Add(f);
    int count = -1;
    ASSERT_TRUE(Node()->ReadCsv(count, files, nullptr));
    EXPECT_EQ(script.shown, 1);
    EXPECT_FALSE(script.offeredSummary);
    EXPECT_EQ(script.prepared, table);
    EXPECT_EQ(script.files, (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
    EXPECT_EQ(count, 1234);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(Head(script.messages[0]), "取込終了:取込成功 1,234 件、エラー 3 件、");
    // The node's condition goes with every file imported into the node's own folder.
    ASSERT_EQ(script.extras.size(), 3u);
    EXPECT_NE(script.extras[0].find("東京"), std::string::npos);
    // Per file: the start row and the result row.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "ログ/受注/CSV取込/CSV取込(追加)を開始します。ファイル名は a.csv。");
    EXPECT_EQ(Head(log[1]), "ログ/受注/CSV取込/取込成功 1,200 件、エラー 1 件、");

    // Not applied to all: each later file asks again, and a cancelled one is skipped.
    script = Script{};
    script.target = table;
    script.answers = {true, false, true};
    script.askAgain = true;
    script.counts = {{1, 0}, {2, 0}};
    ASSERT_TRUE(Node()->ReadCsv(count, files, nullptr));
    EXPECT_EQ(script.shown, 3);
    EXPECT_EQ(script.files, (std::vector<std::string>{"a.csv", "c.csv"}));
    EXPECT_EQ(count, 3);
}

TEST_F(FolderReadCsv, ChangedSettingsAreStoredOnceAndCountedAsOneChange) {
    script.answers = {true, true};
    script.paramText = "dir|0|-1|0|0||||10|5|0|0|1||";
    int count = 0;
    const int before = top.GetModCount();
    ASSERT_TRUE(table->ReadCsv(count, "x.csv", "", nullptr, nullptr));
    EXPECT_EQ(table->CsvParam, script.paramText);
    EXPECT_EQ(top.GetModCount(), before + 1);
    script.shown = 0;
    ASSERT_TRUE(table->ReadCsv(count, "x.csv", "", nullptr, nullptr));
    EXPECT_EQ(top.GetModCount(), before + 1);  // the same settings again change nothing
    ASSERT_EQ(script.messages.size(), 2u);
    EXPECT_EQ(script.messages[1].rfind("取込終了:取込成功 0 件、エラー 0 件、取込時間 ", 0), 0u);
}

TEST_F(FolderReadCsv, SummaryHandsBackAnUnstartedReader) {
    script.answers = {true};
    script.operation = 5;
    std::unique_ptr<CCsvListSource> reader;
    int count = 0;
    ASSERT_TRUE(table->ReadCsv(count, "x.csv", "c", &reader, nullptr));
    EXPECT_TRUE(script.offeredSummary);
    EXPECT_TRUE(reader);
    EXPECT_EQ(script.started, 0);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(script.messages.empty());
    ASSERT_EQ(log.size(), 1u);  // the start row only
    EXPECT_EQ(log[0], "ログ/受注/CSV取込/CSV取込(集計)を開始します。ファイル名は x.csv。");
}

TEST_F(FolderReadCsv, CancelsAndAMissingTargetImportNothing) {
    int count = -1;
    script.answers = {false};
    ASSERT_TRUE(table->ReadCsv(count, "x.csv", "", nullptr, nullptr));
    EXPECT_EQ(count, 0);
    script = Script{};  // no target folder chosen
    script.answers = {true};
    ASSERT_TRUE(table->ReadCsv(count, "x.csv", "", nullptr, nullptr));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(script.started, 0);
    EXPECT_TRUE(script.messages.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(table->CsvParam.IsEmpty());
}

TEST_F(FolderReadCsv, TheQuietImportShowsNothingAndCountsErrors) {
    int count = -1, errors = -1;
    EXPECT_FALSE(table->ReadCsv_a(count, "", "", nullptr, nullptr, &errors));
    EXPECT_EQ(script.files.size(), 0u);
    script.counts = {{5, 2}};
    ASSERT_TRUE(table->ReadCsv_a(count, "x.csv", "cond", nullptr, nullptr, &errors));
    EXPECT_EQ(script.shown, 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(script.extras, (std::vector<std::string>{"cond"}));
    EXPECT_TRUE(table->CsvParam.IsEmpty());  // the quiet import stores no settings
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "ログ/受注/CSV取込/取込成功 5 件、エラー 2 件");

    // Into another folder than the one asked: the asking folder's condition does not filter it.
    CRuleFolder* other = top.CreateChild();
    script.target = other;
    script.extras.clear();
    ASSERT_TRUE(table->ReadCsv_a(count, "x.csv", "cond", nullptr, nullptr));
    EXPECT_TRUE(script.extras.empty());

    // A file that does not open fails the call with the run's reason, after the log's result row.
    script.target = table;
    script.counts = {{0, 1}};
    script.runs = 0;
    script.failure = "ファイル x.xlsx を開けません。zip の目次が壊れています。";
    log.clear();
    AnsiString failure;
    EXPECT_FALSE(table->ReadCsv_a(count, "x.xlsx", "", nullptr, nullptr, &errors, &failure));
    EXPECT_EQ(failure, script.failure);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "ログ/受注/CSV取込/取込成功 0 件、エラー 1 件");

    SetCsvImportSessionMaker(nullptr);  // no windows: nothing can import
    EXPECT_FALSE(table->ReadCsv_a(count, "x.csv", "", nullptr, nullptr));
}

}  // namespace
