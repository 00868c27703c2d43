// Moving between folders: the history of shown folders with back and forward, the step up, Backspace
// going back in the tree but editing in an edit box, the script paths relative to the selected folder, and
// files dropped on the window.
#include <QLineEdit>
#include <QTest>

#include "ScriptRun.h"
#include "TreePanelFixture.h"
#include "app/tree/FolderPaths.h"
#include "folders/defs/CsvImportSession.h"
#include "folders/defs/CsvListSource.h"
#include "rtl/ErrorReport.h"
#include "vcl/controls/ActionList.h"

namespace {

// Every test here starts from an open window whose root and 売上 folder are expanded. Nodes are
// looked up by name and selected through the tree, so the window's own selection handling fills
// the history that the tests then read from FolHistory and FolHistoryPos.
struct Navigation : TreePanel {
    void SetUp() override {
        TreePanel::SetUp();
        Open();
        w->activateWindow();
        // Keyboard focus and shortcuts work only in the active window, so the key tests rely on
        // this.
        QApplication::setActiveWindow(w.get());
        Root()->Expand(false);
        Child(Root(), "売上")->Expand(false);
        QApplication::processEvents();
    }
    // N("売上", "東京") finds 売上 under the root and then 東京 under that; without b the first node is
    // the result. The lookup runs anew at each call, so no node pointer is held between steps.
    TTreeNode* N(const char* a, const char* b = nullptr) {
        TTreeNode* node = Child(Root(), a);
        return b ? Child(node, b) : node;
    }
    // Events are processed after the selection so that work it has queued is done before the test
    // looks at the result.
    void Select(TTreeNode* node) {
        w->TreeView1->SetSelected(node);
        QApplication::processEvents();
    }
    TTreeNode* Selected() { return w->TreeView1->Selected(); }
};

}  // namespace

TEST_F(Navigation, BackAndForwardWalkTheSelectionsAndANewSelectionDropsTheLaterOnes) {
    Select(N("売上"));
    Select(N("売上", "東京"));
    Select(N("在庫"));
    Select(N("通知"));
    EXPECT_FALSE(w->FolForward->Enabled());
    w->FolBack->Execute();
    EXPECT_EQ(Selected(), N("在庫"));
    w->FolBack->Execute();
    EXPECT_EQ(Selected(), N("売上", "東京"));
    EXPECT_TRUE(w->FolForward->Enabled());
    w->FolForward->Execute();
    EXPECT_EQ(Selected(), N("在庫"));
    w->FolBack->Execute();
    // Going back recorded nothing; a new selection drops the two later entries.
    const int count = w->FolHistory->Count();
    Select(N("売上", "大阪"));
    // The position stood on 東京 with 在庫 and 通知 after it: those two go and 大阪 comes, which makes one
    // entry fewer.
    EXPECT_EQ(w->FolHistory->Count(), count - 1);
    EXPECT_FALSE(w->FolForward->Enabled());
    // With nothing later in the history, running the command must leave the selection on 大阪.
    w->FolForward->Execute();
    EXPECT_EQ(Selected(), N("売上", "大阪"));
    // An entry is the path of names from the root, each name closed by a tab, the last one
    // included.
    EXPECT_EQ(w->FolHistory->Strings(w->FolHistoryPos), AnsiString("Talvenor\t売上\t大阪\t"));
    EXPECT_EQ(RunScript("getprefol()"), "/Talvenor/売上/東京");
    // Up goes to the parent; at the root nothing happens.
    w->FolUpward->Execute();
    EXPECT_EQ(Selected(), N("売上"));
    // An entry whose folder is gone keeps the selection.
    w->FolHistory->Insert(w->FolHistoryPos, "Talvenor\tどこにもない\t");
    // The insertion pushed the current entry one place on; the position follows it, so that the
    // missing folder is exactly the entry FolBack tries next.
    ++w->FolHistoryPos;
    w->FolBack->Execute();
    EXPECT_EQ(Selected(), N("売上"));
}

TEST_F(Navigation, TheHistoryKeepsTheLast64Folders) {
    // Alternating the two folders makes each step a real change of selection. The 70 steps exceed
    // the limit of 64, and the last, i = 69, is odd and so selects 在庫, the entry expected at index
    // 63.
    for (int i = 0; i < 70; ++i) Select(i % 2 ? N("在庫") : N("通知"));
    EXPECT_EQ(w->FolHistory->Count(), 64);
    EXPECT_EQ(w->FolHistoryPos, 63);
    EXPECT_EQ(w->FolHistory->Strings(63), AnsiString("Talvenor\t在庫\t"));
}

TEST_F(Navigation, BackspaceGoesBackInTheTreeButEditsInAnEditBox) {
    Select(N("売上"));
    Select(N("在庫"));
    auto* edit = new QLineEdit(w.get());
    edit->show();
    edit->setText("ab");
    edit->setFocus();
    // The caret goes behind "ab", so Backspace has the b to remove.
    edit->end(false);
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString("a"));
    EXPECT_EQ(Selected(), N("在庫"));
    w->TreeView1->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w->TreeView1, Qt::Key_Backspace);
    EXPECT_EQ(Selected(), N("売上"));
    EXPECT_EQ(w->FolBack->ShortCut(), AnsiString("Backspace"));
    // Delete is the tree's own while the tree has the focus: it never reaches the record command.
    EXPECT_TRUE(w->OpeDelete->ShortCut().IsEmpty());
    delete edit;
}

TEST_F(Navigation, RelativeScriptPathsStartFromTheSelectedFolderOrTheRoot) {
    Select(N("売上"));
    struct Case { const char* script; const char* path; };
    // From 売上, '../在庫' first drops 売上, leaving /Talvenor, and then adds 在庫. A leading slash
    // ignores the selection, '.' and the empty text both mean the selected folder, and '/' alone
    // gives an empty path.
    for (const Case c : {Case{"getrelfol('x/y')", "/Talvenor/売上/x/y"}, Case{"getrelfol('../在庫')", "/Talvenor/在庫"},
                         Case{"getrelfol('.')", "/Talvenor/売上"}, Case{"getrelfol('')", "/Talvenor/売上"},
                         Case{"getrelfol('/Talvenor/在庫')", "/Talvenor/在庫"}, Case{"getrelfol('/')", ""},
                         Case{"getupfol()", "/Talvenor"}})
        EXPECT_EQ(RunScript(c.script), c.path) << c.script;
    // The path read back selects the folder it names.
    RunScript("selefol(getrelfol('../在庫'))");
    QApplication::processEvents();
    EXPECT_EQ(Selected(), N("在庫"));
}

TEST(FolderPaths, TabPathsSplitAtTabsAndScriptPathsDoubleSlashes) {
    TStringList names;
    FolderPaths::TabNames("Talvenor\tp/q\t残り", names);
    // A name counts only when a tab closes it, so the trailing 残り is left out and two names
    // remain.
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Strings(1), AnsiString("p/q"));
    // The slash inside the name p/q is doubled, which tells it from the single slashes between
    // names.
    EXPECT_EQ(FolderPaths::ScriptPath(names), "/Talvenor/p//q");
}

// An import session that notes the files it is given and whose dialog the user cancels.
class NotingSession : public CCsvImportSession {
public:
    // Both arguments are kept as references to the caller's variables, so the notes outlive the
    // session, and those variables must outlive it in turn.
    NotingSession(std::vector<AnsiString>& files, CRuleFolder*& settings) : files_(files), settings_(settings) {}
    void Prepare(CRuleFolder* settings, bool) override { settings_ = settings; }
    void SetFileCount(int) override {}
    int FileCount() const override { return 0; }
    void SetFileName(const AnsiString& file) override { files_.push_back(file); }
    AnsiString FileName() const override { return AnsiString(); }
    void PreRead() override {}
    // False stands for a cancelled dialog, so the test checks what the session is handed and not
    // an import.
    bool ShowModal() override { return false; }
    CRuleFolder* TargetFolder() const override { return nullptr; }
    void StoreItems(CRuleFolder*) override {}
    AnsiString OperationStr() const override { return AnsiString(); }
    void NewRun() override {}
    AnsiString ParamText() const override { return AnsiString(); }
    AnsiString ParamTable() const override { return AnsiString(); }
    int ParamOperation() const override { return 0; }
    CRuleFolder* ParamFolder() const override { return nullptr; }
    void SetExtra(const AnsiString&) override {}
    void RunModal() override {}
    void RunWait() override {}
    int Succeeded() const override { return 0; }
    int Errors() const override { return 0; }
    std::unique_ptr<CCsvListSource> TakeReader() override { return nullptr; }
    void EndRun() override {}
    void Message(const AnsiString&, const AnsiString&) override {}

private:
    std::vector<AnsiString>& files_;
    CRuleFolder*& settings_;
};

TEST_F(Navigation, DroppedTableFilesAreReadUntilOneFailsAndTheRestGoToTheSelectedFolder) {
    Select(N("売上"));
    std::vector<AnsiString> read, imported;
    CRuleFolder* settings = nullptr;
    // Stands in for the reading of a table file: it notes each name and returns 0, a failure, for
    // bad.tld alone.
    w->TreeDrops.TableRead = [&](const AnsiString& file) {
        read.push_back(file);
        return file == "/d/bad.tld" ? 0 : 1;
    };
    SetCsvImportSessionMaker([&] { return std::make_unique<NotingSession>(imported, settings); });
    w->WMDropFiles({"/d/a.TLD", "/d/x.csv", "/d/bad.tld", "/d/c.tld", "/d/y.txt"});
    // The upper-case ending of a.TLD counts as a table file too, and c.tld is never tried because
    // bad.tld failed before it.
    EXPECT_EQ(read, (std::vector<AnsiString>{"/d/a.TLD", "/d/bad.tld"}));
    EXPECT_EQ(imported, (std::vector<AnsiString>{"/d/x.csv"}));
    // The session was prepared with the rule folder behind the selected node 売上.
    EXPECT_EQ(settings, NodeFolder(N("売上"))->RuleFolder);
    // Without a selected folder the files are refused with the message.
    w->TreeView1->SetSelected(nullptr);
    // Emptied first, so that the text checked below can come only from this drop.
    ClearPrintErrStr();
    w->WMDropFiles({"/d/z.csv"});
    EXPECT_EQ(PrintErrStr(), "選択中のフォルダには取りこめません。");
    // The maker refers to this test's local variables, so it must be taken out before they go out
    // of scope.
    SetCsvImportSessionMaker(nullptr);
}
