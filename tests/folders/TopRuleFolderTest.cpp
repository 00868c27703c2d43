// Root folder and the folder tree file: file names, backup rotation, saves that fail without harm, loads
// that stop at damage and the saves that follow them, and what the root answers for the whole tree.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "RuleFolderTestUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/FileContents.h"
#include "rtl/FileReplacement.h"
#include "rtl/Files.h"
#include "tests/recfile/OxTestUtil.h"

namespace {

// Installs a file system for the test and puts the OS one back afterwards.
struct FsScope {
    explicit FsScope(FileSystem* fs) { FileSystem::SetDefault(fs); }
    ~FsScope() { FileSystem::SetDefault(nullptr); }
};

// A file system over the OS one whose folder can be made read-only (no new file, no rename, no removal)
// and whose renames of one chosen file fail.
class RefusingFileSystem : public FileSystem {
public:
    std::unique_ptr<RandomAccessFile> Open(const AnsiString& name, FileOpenMode mode) override {
        if (ReadOnly && mode != FileOpenMode::ReadOnly) return nullptr;
        return Os().Open(name, mode);
    }
    bool Remove(const AnsiString& name) override { return !ReadOnly && Os().Remove(name); }
    bool Rename(const AnsiString& from, const AnsiString& to) override {
        if (ReadOnly || (!RefuseFrom.IsEmpty() && from == RefuseFrom)) return false;
        return Os().Rename(from, to);
    }
    bool Exists(const AnsiString& name) override { return Os().Exists(name); }
    bool SyncDirectory(const AnsiString& name) override { return Os().SyncDirectory(name); }
    bool ReadOnly = false;
    AnsiString RefuseFrom;
};

int asked = 0;
int SayNo(const AnsiString&, const AnsiString& caption, int buttons) {
    ++asked;
    return caption == "保存の確認" && buttons == MB_YESNO ? IDNO : 0;
}
int SayYes(const AnsiString&, const AnsiString& caption, int buttons) {
    ++asked;
    return caption == "保存の確認" && buttons == MB_YESNO ? IDYES : 0;
}

std::string Contents(const AnsiString& name) {
    std::string s;
    return ReadFileContents(FileSystem::Os(), name, s) ? s : std::string("<missing>");
}

// The temporary files of a replacement of target left in dir.
int Temporaries(const oxtest::TempDir& dir, const AnsiString& target) {
    int left = 0;
    for (const AnsiString& name : FindEntries(dir.Path().c_str(), "*", false))
        left += FileReplacement::IsTempNameFor(target, dir.File(name.c_str()).c_str());
    return left;
}

// A root saving to tree.fld in dir, named after its content.
struct Saver {
    explicit Saver(const oxtest::TempDir& dir) { root.WriteFileName = root.ReadFileName = dir.File("tree.fld").c_str(); }
    bool Save(const char* name) {
        root.Name = name;
        return root.WriteToFile();
    }
    std::string Bytes() {
        TMemoryStream s;
        root.WriteStream(&s);
        return s.Bytes();
    }
    CTopRuleFolder root;
};

}  // namespace

TEST(TopRuleFolder, NewRootAndFileNames) {
    CTopRuleFolder root;
    EXPECT_EQ(root.Name, "Talvenor");
    EXPECT_EQ(root.ActionFlags, 0xa0100000u);
    EXPECT_EQ(root.EditMask, 0x80000u);
    EXPECT_EQ(root.WriteFileName, ChangeFileExt(ExeFileName(), ".fld"));

    root.SetIniFileName("/home/u/設定/main.ini", "other/save.ini");
    EXPECT_EQ(root.ReadFileName, "main.fld");
    EXPECT_EQ(root.WriteFileName, "save.fld");
    EXPECT_EQ(root.BackupFileName(3), "save_3.fld");
    EXPECT_EQ(root.CurrentFileName(), "save__.fld");

    CRuleFolder* child = root.CreateChild();
    CRuleFolder* grandchild = child->CreateChild();
    root.ModCount = 0;
    EXPECT_EQ(grandchild->ModCountPlus(2), 2);
    EXPECT_EQ(child->GetModCount(), 2);
    EXPECT_EQ(grandchild->GetShareList(), root.ShareList.get());

    auto* table = new CRuleFolderTbl(nullptr);
    table->TableName = "受注";
    child->AddChild(table);
    TStringList names;
    EXPECT_EQ(grandchild->GetTableNameList(&names), 1);
    EXPECT_EQ(names.Strings(0), "受注");
    EXPECT_EQ(names.Objects(0), table);

    std::unique_ptr<CRuleFolder> copy(root.Clone(nullptr));
    auto* copiedRoot = dynamic_cast<CTopRuleFolder*>(copy.get());
    ASSERT_NE(copiedRoot, nullptr);
    EXPECT_EQ(copiedRoot->WriteFileName, "save.fld");
    EXPECT_EQ(copiedRoot->ModCount, root.ModCount);
    ASSERT_EQ(copiedRoot->Children.Count(), 1);
    EXPECT_NE(dynamic_cast<CRuleFolderTbl*>(copiedRoot->Children.Get(0)->Children.Get(1)), nullptr);
}

TEST(TopRuleFolder, SavesRotateFourBackups) {
    oxtest::TempDir dir;
    Saver s(dir);
    const AnsiString tree = s.root.WriteFileName;
    ASSERT_TRUE(s.Save("v1"));  // no earlier file, no backups
    EXPECT_FALSE(FileExists(s.root.BackupFileName(1)));

    std::string contents[7];
    contents[1] = Contents(tree);
    for (int i = 2; i <= 6; ++i) {
        ASSERT_TRUE(s.Save(("v" + std::to_string(i)).c_str()));
        contents[i] = Contents(tree);
    }
    EXPECT_EQ(contents[6], s.Bytes());
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Contents(s.root.BackupFileName(k)), contents[6 - k]) << k;
    EXPECT_FALSE(FileExists(s.root.BackupFileName(5)));
    EXPECT_EQ(Temporaries(dir, tree), 0);

    s.root.WriteCurrent();
    EXPECT_EQ(Contents(s.root.CurrentFileName()), contents[6]);
    EXPECT_EQ(Contents(s.root.BackupFileName(1)), contents[5]);  // no rotation for the working copy
}

TEST(TopRuleFolder, FailedSavesLeaveTheTreeFileIntact) {
    oxtest::TempDir dir;
    Saver s(dir);
    const AnsiString tree = s.root.WriteFileName;
    ASSERT_TRUE(s.Save("v1"));
    ASSERT_TRUE(s.Save("v2"));
    const std::string before = Contents(tree);
    const std::string backup = Contents(s.root.BackupFileName(1));
    SilentPrintErr = true;

    {  // The disk is full: the first write fails.
        FaultFileSystem full;
        FsScope scope(&full);
        full.FailNthWrite(1);
        EXPECT_FALSE(s.Save("v3"));
    }
    {  // The folder is read-only.
        RefusingFileSystem readOnly;
        readOnly.ReadOnly = true;
        FsScope scope(&readOnly);
        EXPECT_FALSE(s.Save("v3"));
    }
    {  // A backup step fails: the save stops before the tree file is touched.
        RefusingFileSystem refusing;
        refusing.RefuseFrom = s.root.BackupFileName(1);
        FsScope scope(&refusing);
        EXPECT_FALSE(s.Save("v3"));
    }
    SilentPrintErr = false;
    EXPECT_EQ(Contents(tree), before);
    EXPECT_EQ(Contents(s.root.BackupFileName(1)), backup);
    EXPECT_EQ(Temporaries(dir, tree), 0);

    CTopRuleFolder loaded;
    loaded.ReadFileName = tree;
    ASSERT_TRUE(loaded.ReadFromFile());
    EXPECT_EQ(loaded.Name, "v2");
}

TEST(TopRuleFolder, ACrashAtAnyPointOfASaveLeavesAWholeTreeFile) {
    oxtest::TempDir dir;
    int crashes = 0;
    for (long at = 0;; ++at) {
        Saver s(dir);
        const AnsiString tree = s.root.WriteFileName;
        for (int k = 1; k <= 4; ++k) FileSystem::Os().Remove(s.root.BackupFileName(k));
        ASSERT_TRUE(s.Save("old"));
        const std::string before = Contents(tree);
        s.root.CreateChild()->Name = "new";
        const std::string after = s.Bytes();
        bool crashed;
        {
            FaultFileSystem fs;
            FsScope scope(&fs);
            fs.CrashAfterWrites(at, static_cast<FaultFileSystem::CrashKind>(at % 3), static_cast<unsigned>(at));
            SilentPrintErr = true;
            s.root.WriteToFile();
            SilentPrintErr = false;
            crashed = fs.Crashed();
        }
        const std::string found = Contents(tree);
        if (!crashed) {
            EXPECT_EQ(found, after);
            break;
        }
        ++crashes;
        EXPECT_TRUE(found == before || found == after) << "crash at write " << at;
    }
    EXPECT_GT(crashes, 1);
}

TEST(TopRuleFolder, PartlyLoadedTreesAreNotSavedUnasked) {
    oxtest::TempDir dir;
    Saver s(dir);
    const AnsiString tree = s.root.WriteFileName;
    for (int i = 0; i < 3; ++i) s.root.CreateChild()->Cond = "受注.金額 > 100";
    ASSERT_TRUE(s.Save("full"));
    std::string whole = Contents(tree);
    ASSERT_TRUE(WriteFileContents(FileSystem::Os(), tree, whole.substr(0, whole.size() - 20)));
    const std::string damaged = Contents(tree);

    Saver again(dir);
    ASSERT_TRUE(again.root.ReadFromFile());  // the part that could be read is there
    EXPECT_TRUE(again.root.IsLoadIncomplete());
    EXPECT_EQ(again.root.Children.Count(), 3);
    SilentPrintErr = true;
    EXPECT_FALSE(again.root.WriteToFile());  // no one to ask: refused
    SilentPrintErr = false;
    EXPECT_EQ(Contents(tree), damaged);

    SetMessageBoxHook(SayNo);
    EXPECT_FALSE(again.root.WriteToFile());
    EXPECT_EQ(Contents(tree), damaged);
    SetMessageBoxHook(SayYes);
    ASSERT_TRUE(again.root.WriteToFile());
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Contents(again.root.BackupFileName(1)), damaged);  // the damaged file is kept
    EXPECT_FALSE(again.root.IsLoadIncomplete());

    // A file whose first string is no folder record changes nothing and is protected too.
    ASSERT_TRUE(WriteFileContents(FileSystem::Os(), tree, "garbage"));
    Saver third(dir);
    EXPECT_FALSE(third.root.ReadFromFile());
    EXPECT_EQ(third.root.Name, "Talvenor");
    EXPECT_TRUE(third.root.IsLoadIncomplete());

    // No file at all: nothing to protect.
    Saver fresh(dir);
    fresh.root.ReadFileName = dir.File("none.fld").c_str();
    EXPECT_FALSE(fresh.root.ReadFromFile());
    EXPECT_FALSE(fresh.root.IsLoadIncomplete());
}

// Another process saves the tree file after this root read it: this root's save does not write over it
// unasked. Without the hook the save is refused; the hook's answers keep theirs, save under another name or
// ask for a reload. A root that read the file afresh, and a root's own successive saves, ask nothing.
TEST(TopRuleFolder, ASaveOverAnotherProcesssSaveAsksAndKeepsTheirsByDefault) {
    oxtest::TempDir dir;
    Saver first(dir);
    ASSERT_TRUE(first.Save("first"));
    ASSERT_TRUE(first.Save("first again"));  // its own save changed the file: no question
    Saver mine(dir);
    ASSERT_TRUE(mine.root.ReadFromFile());
    // The other process: reads the tree file, renames the root and saves.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Saver theirs(dir);
        _exit(theirs.root.ReadFromFile() && theirs.Save("theirs") ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto savedName = [&](const AnsiString& file) {
        CTopRuleFolder read;
        read.ReadFileName = file;
        return read.ReadFromFile() ? read.Name : AnsiString("(unreadable)");
    };
    const AnsiString tree = mine.root.WriteFileName;
    ASSERT_EQ(savedName(tree), "theirs");
    EXPECT_TRUE(mine.root.FileChangedOnDisk());

    // No one to ask: refused, saying why.
    SilentPrintErr = true;
    ClearPrintErrStr();
    EXPECT_FALSE(mine.Save("mine"));
    SilentPrintErr = false;
    EXPECT_NE(PrintErrStr().str().find("ほかで変更されている"), std::string::npos) << PrintErrStr().str();
    EXPECT_EQ(savedName(tree), "theirs");
    // The answers.
    using Choice = CTopRuleFolder::FileChangedChoice;
    int questions = 0;
    Choice answer = Choice::KeepTheirs;
    const AnsiString other = dir.File("mine.fld").c_str();
    mine.root.OnFileChanged = [&](AnsiString& name) {
        ++questions;
        if (answer == Choice::SaveAs) name = other;
        return answer;
    };
    EXPECT_FALSE(mine.Save("mine"));
    EXPECT_FALSE(mine.root.ReloadAsked());
    EXPECT_EQ(savedName(tree), "theirs");
    answer = Choice::SaveAs;
    EXPECT_TRUE(mine.Save("mine"));
    EXPECT_EQ(savedName(other), "mine");
    EXPECT_EQ(savedName(tree), "theirs");
    answer = Choice::Reload;
    EXPECT_FALSE(mine.Save("mine"));
    EXPECT_TRUE(mine.root.ReloadAsked());
    EXPECT_EQ(savedName(tree), "theirs");
    EXPECT_EQ(questions, 3);
    // Read afresh, the tree is saved over the file without a question, and again.
    Saver reloaded(dir);
    ASSERT_TRUE(reloaded.root.ReadFromFile());
    int asked = 0;
    reloaded.root.OnFileChanged = [&](AnsiString&) {
        ++asked;
        return Choice::KeepTheirs;
    };
    EXPECT_TRUE(reloaded.Save("mine after reading theirs"));
    EXPECT_TRUE(reloaded.Save("mine once more"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(savedName(tree), "mine once more");
}

TEST(TopRuleFolder, WhatTheRootWritesAndReads) {
    CTopRuleFolder root;
    root.CreateChild()->Name = "無し";
    root.CreateChild()->AcTableId = "acc2";
    root.ActionFlags = 0xFFFFFFFFu;
    auto handle = std::make_unique<FakeHandle>();
    root.DbHandle = std::move(handle);
    TMemoryStream s;
    ASSERT_TRUE(root.WriteStream(&s));
    EXPECT_EQ(root.AcTableId, "acc2");  // taken from the second child, and kept
    EXPECT_NE(root.DbHandle, nullptr);  // given back after the write
    TStringList values;
    s.SetPosition(0);
    CStreamUtil(&s).Read(&values);
    EXPECT_EQ(values.Strings(9), "0");  // the root's handle is never stored

    oxtest::TempDir dir;
    const AnsiString file = dir.File("root.fld").c_str();
    ASSERT_TRUE(WriteFileContents(FileSystem::Os(), file, s.Bytes()));
    CTopRuleFolder loaded;
    loaded.ReadFileName = file;
    ASSERT_TRUE(loaded.ReadFromFile());
    EXPECT_EQ(loaded.ActionFlags, 0u);
    EXPECT_FALSE(loaded.IsLoadIncomplete());

    // Another writer stored a handle part for the root: the root's handle reads it and is then replaced.
    values.Put(9, "1");
    TMemoryStream other;
    CStreamUtil util(&other);
    util.Write(&values);
    util.Write(static_cast<const TStringList*>(nullptr));
    util.Write(static_cast<const TStringList*>(nullptr));
    const std::string rest = s.Bytes().substr(8 + std::stoul(s.Bytes().substr(0, 8), nullptr, 16));
    ASSERT_TRUE(WriteFileContents(FileSystem::Os(), file, other.Bytes() + rest));
    CTopRuleFolder withHandle;
    withHandle.ReadFileName = file;
    ASSERT_TRUE(withHandle.ReadFromFile());
    EXPECT_EQ(withHandle.Children.Count(), 2);
    EXPECT_FALSE(withHandle.IsLoadIncomplete());
}
