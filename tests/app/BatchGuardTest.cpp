// Batch mode never waits for a person: the real program runs each batch command on the bundled sample with
// no display and standard input closed, under a watchdog, and must end on its own with its exit code, one
// line on standard error per failure naming what failed and why, and no window (the guard's cancel of a
// window is itself a failure here). Also: the guard's own answer to a window that tries to show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "SampleUsersFixture.h"
#include "UnattendedBatch.h"
#include "app/batch/BatchGuard.h"
#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "folders/binding/RfCmdStage.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "recfile/table/OxRecord.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "sample/Sample.h"
#include "users/PasswordHash.h"
#include "vcl/Form.h"

namespace {

QString Q(const char* cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

struct UnattendedRuns : ::testing::Test {
    QTemporaryDir dir;
    AnsiString out;
    QString base;

    void SetUp() override {
        out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        base = dir.path() + "/talvenor-sample";
    }
    unattended::TRun Run(const QStringList& args, const QString& platform = {}) {
        return unattended::Run(dir.path(), base, args, platform);
    }
    // The invoice numbers of the sales table, read afresh.
    std::vector<std::string> Sales() {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(out + "/売上.oxr", "売上"));
        CRecFileList* files = handle.GetRecFileList();
        files->SetOnFetch([](CRecSelect*, int) { return true; });
        std::vector<std::string> rows;
        if (files->Select("伝票番号", "売上", ""))
            for (TStringList row; files->Fetch(&row);) rows.push_back(row[0].str());
        return rows;
    }
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

}  // namespace

// Every command word on the sample, as a script gives it, ends by itself: the ones that can run exit 0 with
// nothing on standard error, the ones that cannot exit 1 with one line; none shows a window, also when the
// environment names a window system's platform that has no display.
TEST_F(UnattendedRuns, EveryBatchCommandOnTheSampleEndsOnItsOwnWithoutAWindow) {
    Write("in.csv", "20001,2024/12/01,C001,P02,1,500,x\r\n");
    const struct {
        QStringList args;
        int code;
        const char* says;  // a part of the failure's line (UTF-8); null for a success
    } cases[] = {
        {{"-f", Q("/売上/大口取引（10万円以上）"), "-c", Q("CSV出力"), "-o", "big.csv"}, 0, nullptr},
        {{"-f", Q("/売上/売上15件以上の得意先"), "-t", Q("集計"), "-c", Q("CSV出力"), "-o", "sum.csv"}, 0, nullptr},
        {{"-f", Q("/売上/売上15件以上の得意先"), "-t", Q("集計"), "-c", Q("HTML出力"), "-o", "page.html"}, 0, nullptr},
        {{"-f", Q("/売上"), "-c", Q("印刷"), "-y", "1", "-o", "list.pdf"}, 0, nullptr},
        {{"-f", Q("/売上"), "-m", "-c", Q("CSV出力"), "-o", "children.csv"}, 0, nullptr},
        {{"-f", Q("/売上"), "-c", Q("CSV入力"), "-i", "in.csv"}, 0, nullptr},
        {{"-f", Q("/得意先"), "-c", Q("処理")}, 1, u8"処理"},
        {{"-f", Q("/売上"), "-c", Q("無い命令")}, 1, u8"無い命令"},
        {{"-f", Q("/無いフォルダ"), "-c", Q("CSV出力"), "-o", "none.csv"}, 1, u8"/無いフォルダ"},
        {{"-f", Q("/売上/大口取引（10万円以上）"), "-c", Q("削除")}, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const unattended::TRun run = Run(c.args);
        if (c.says) unattended::ExpectOneFailureLine(run, {c.says});
        else unattended::ExpectQuietSuccess(run);
    }
    for (const char* file : {"big.csv", "sum.csv", "page.html", "list.pdf", "children.csv"})
        EXPECT_TRUE(QFile::exists(dir.path() + "/" + file)) << file;
    // A platform with a display the machine does not have: the batch run keeps to its own.
    unattended::ExpectQuietSuccess(Run({"-f", Q("/売上"), "-c", Q("CSV出力"), "-o", "xcb.csv"}, "xcb"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/xcb.csv"));
}

// A folder's process whose script asks a question and prints: the question is one line on standard error,
// answered いいえ, and print, which opens the print dialog in the window, says it cannot run in batch mode;
// the process runs over its rows and no window shows.
TEST_F(UnattendedRuns, AProcessScriptsQuestionAndPrintSayALineInsteadOfOpeningAWindow) {
    {
        const AnsiString cwd = GetCurrentDir();
        ASSERT_TRUE(SetCurrentDir(out));
        CTopRuleFolder tree;
        tree.SetIniFileName("talvenor-sample", "talvenor-sample");
        ASSERT_TRUE(tree.ReadFromFile());
        std::function<CRuleFolder*(CRuleFolder*)> find = [&](CRuleFolder* folder) -> CRuleFolder* {
            if (folder->Name == "与信限度額300万円以上") return folder;
            for (int i = 0; i < folder->Children.Count(); ++i)
                if (CRuleFolder* found = find(folder->Children.Get(i))) return found;
            return nullptr;
        };
        CRuleFolder* folder = find(&tree);
        ASSERT_NE(folder, nullptr);
        folder->SearchCmdName = "確認";
        folder->SearchCmd = "messagebox(\"続けますか？\",2);print()";
        folder->ActionFlags |= CRuleFolder::SceneBit(RfCmdMenu);
        ASSERT_TRUE(tree.WriteToFile());
        SetCurrentDir(cwd);
    }
    const unattended::TRun run = Run({"-f", Q("/得意先/与信限度額300万円以上"), "-c", Q("処理")});
    EXPECT_FALSE(run.waited) << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_FALSE(run.ShowedAWindow()) << run.err;
    int questions = 0, prints = 0;
    for (const std::string& line : run.lines) {
        if (line == u8"続けますか？") ++questions;
        else if (line.find(u8"スクリプトの関数 print はバッチ処理では使えません") == 0) ++prints;
        else ADD_FAILURE() << line;
    }
    EXPECT_GT(questions, 0) << run.err;
    EXPECT_EQ(prints, questions) << "one of each per row: " << run.err;
}

// An output file that cannot be written (CSV, HTML, a PDF print) names the file and the system's reason.
TEST_F(UnattendedRuns, AnOutputThatCannotBeWrittenNamesTheFileAndTheSystemsReason) {
    // The reason the system gives for a file made in /proc, asked the same way.
    const int probe = ::open("/proc/talvenor-probe.csv", O_WRONLY | O_CREAT | O_EXCL, 0666);
    const int procError = errno;
    if (probe >= 0) ::close(probe);
    ASSERT_LT(probe, 0) << "/proc takes new files here";
    ::mkdir((dir.path() + "/adir").toLocal8Bit().constData(), 0755);
    const QStringList csv = {"-f", Q("/売上"), "-c", Q("CSV出力")};
    const QStringList html = {"-f", Q("/売上/売上15件以上の得意先"), "-t", Q("集計"), "-c", Q("HTML出力")};
    const QStringList print = {"-f", Q("/売上"), "-c", Q("印刷")};
    const struct {
        QStringList command;
        std::string file;
        int error;
    } cases[] = {{csv, "/proc/x.csv", procError},
                 {csv, (dir.path() + "/adir").toStdString(), EISDIR},
                 {html, "/proc/x.html", procError},
                 {print, "/proc/x.pdf", procError},
                 {print, (dir.path() + "/adir.pdf").toStdString(), EISDIR}};
    ::mkdir((dir.path() + "/adir.pdf").toLocal8Bit().constData(), 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString() + " " + c.file);
        const unattended::TRun run = Run(c.command + QStringList{"-o", QString::fromStdString(c.file)});
        unattended::ExpectOneFailureLine(run, {c.file, std::strerror(c.error)});
    }
    // A file the system keeps from changing (where the file system lets root mark it so).
    const std::string fixed = Write("fixed.csv", "kept\r\n");
    if (std::system(("chattr +i '" + fixed + "' 2> /dev/null").c_str()) == 0) {
        const unattended::TRun run = Run({"-f", Q("/売上"), "-c", Q("CSV出力"), "-o", QString::fromStdString(fixed)});
        std::system(("chattr -i '" + fixed + "'").c_str());
        unattended::ExpectOneFailureLine(run, {fixed, std::strerror(EPERM)});
        std::string kept;
        ASSERT_TRUE(ReadWholeFile(AnsiString(fixed), kept));
        EXPECT_EQ(kept, "kept\r\n");
    }
}

// An import with a row its column cannot hold stores nothing and says, in one line, the row, the column,
// the value and the reason, as the window's import does.
TEST_F(UnattendedRuns, AnImportRowThatCannotBeStoredIsNamedWithItsColumnValueAndReason) {
    const std::vector<std::string> before = Sales();
    const struct {
        const char* value;
        const char* reason;  // UTF-8
    } cases[] = {{"600.5", u8"入るのは -2147483648 から 2147483646 までの整数です"},
                 {"abc", u8"入るのは -2147483648 から 2147483646 までの整数です"},
                 {"1e3", u8"入るのは -2147483648 から 2147483646 までの整数です"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string mix = Write("mix.csv", std::string("20001,2024/12/01,C001,P02,1,500,x\r\n"
                                                             "20002,2024/12/02,C002,P01,2,900,x\r\n"
                                                             "20003,2024/12/03,C003,P03,3,1200,x\r\n"
                                                             "20004,2024/12/04,C001,P02,1,") +
                                                     c.value + ",x\r\n");
        const unattended::TRun run = Run({"-f", Q("/売上"), "-c", Q("CSV入力"), "-i", "mix.csv"});
        unattended::ExpectOneFailureLine(run, {"mix.csv", u8"4 件目", u8"項目 金額", std::string("'") + c.value + "'", c.reason});
        EXPECT_EQ(Sales(), before) << "nothing is stored";
    }
}

namespace {

// The sample with the user management on (root's password announced by the window's first start) and a
// user, yomi, who may read the sales but neither output nor delete them.
struct ReadOnlyUser : SampleUsers {
    const AnsiString yomiPassword = "ypw";

    void SetUp() override {
        SampleUsers::SetUp();
        if (HasFatalFailure()) return;
        answers = {LogInAs("root", &rootPassword)};
        {
            auto w = Start();
            ASSERT_FALSE(rootPassword.IsEmpty());
        }
        CDbHandle handle;
        ASSERT_TRUE(handle.AddFile(out + "/QVユーザ.oxr", "QVユーザ"));
        TStringList values;
        for (const AnsiString& v : {AnsiString("5"), AnsiString("yomi"), AnsiString("2"), MakePasswordHash(yomiPassword)})
            values.Add(v);
        ASSERT_TRUE(handle.GetRecFileList()->Insert("QVユーザ.ID,QVユーザ.ユーザ名,QVユーザ.グループID,QVユーザ.パスワード",
                                                    "QVユーザ", &values));
        AnsiString database;
        COxRecord users;
        users.SetFileName(out + "/QVユーザ.oxr");
        ASSERT_GE(users.Open(), 0);
        ASSERT_TRUE(users.GetAcTableId(database));
        COxRecord sales;
        sales.SetFileName(out + "/売上.oxr");
        ASSERT_GE(sales.Open(), 0);
        ASSERT_TRUE(sales.SetUserId("0", "0"));
        ASSERT_TRUE(sales.SetAcTableId(database));
        // Others: see and read (0x24), every output refused (0x700).
        ASSERT_TRUE(sales.SetAccMode("ff:ff:724"));
    }
    unattended::TRun AsYomi(const QStringList& args) {
        return unattended::Run(dir.path(), dir.path() + "/talvenor-sample",
                               QStringList{"-u", "yomi", "-p", ToQString(yomiPassword)} + args);
    }
};

}  // namespace

// Refusals name the right that is missing, one line each, exit 1, nothing written or deleted.
TEST_F(ReadOnlyUser, BatchRefusalsNameTheMissingRight) {
    const size_t sales = Rows("売上", "売上.伝票番号").size();
    ASSERT_GT(sales, 0u);
    const struct {
        QStringList args;
        const char* says;  // UTF-8
        const char* file;
    } cases[] = {
        {{"-f", Q("/売上"), "-c", Q("CSV出力"), "-o", "y.csv"}, u8"外部出力のアクセス権がありません", "y.csv"},
        {{"-f", Q("/売上"), "-c", Q("印刷"), "-o", "y.pdf"}, u8"外部出力のアクセス権がありません", "y.pdf"},
        {{"-f", Q("/売上/売上15件以上の得意先"), "-t", Q("集計"), "-c", Q("HTML出力"), "-o", "y.html"},
         u8"外部出力のアクセス権がありません", "y.html"},
        {{"-f", Q("/売上"), "-c", Q("削除")}, u8"フォルダ /売上 のデータを削除するアクセス権がありません", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        unattended::ExpectOneFailureLine(AsYomi(c.args), {c.says});
        if (c.file) {
            EXPECT_FALSE(QFile::exists(dir.path() + "/" + c.file));
        }
    }
    EXPECT_EQ(Rows("売上", "売上.伝票番号").size(), sales) << "nothing was deleted";
    // root may: the same export succeeds.
    unattended::ExpectQuietSuccess(unattended::Run(dir.path(), dir.path() + "/talvenor-sample",
                                                   {"-u", "root", "-p", ToQString(rootPassword), "-f", Q("/売上"), "-c",
                                                    Q("CSV出力"), "-o", "root.csv"}));
}

// The guard's last line of defence, in this process: a window that tries to show while it is installed
// never reaches the screen, is named on standard error and closed as cancelled, so that its modal loop
// returns instead of waiting; the windows' boxes answer without showing, declining.
TEST(BatchGuard, AWindowThatTriesToShowIsCancelledInsteadOfWaitedFor) {
    InstallBatchGuard();
    const int refused = BatchWindowsRefused();
    const int lines = BatchLines();
    {
        TForm form;
        form.setWindowTitle("x");
        bool mapped = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { mapped = mapped || (form.windowHandle() && form.windowHandle()->isExposed()); });
        probe.start(1);
        EXPECT_EQ(form.ShowModal(), mrCancel);
        EXPECT_FALSE(mapped);
        EXPECT_TRUE(form.testAttribute(Qt::WA_DontShowOnScreen));
    }
    EXPECT_EQ(BatchWindowsRefused(), refused + 1);
    EXPECT_EQ(QvMessageBox(AnsiString("続けますか？"), AnsiString("確認"), QvMbYesNo, nullptr), 7);
    EXPECT_EQ(QvMessageBox(AnsiString("終わりました。"), AnsiString("確認"), QvMbOk, nullptr), 1);
    EXPECT_EQ(Utf16ToCp932(QvInputBox(Cp932ToUtf16("名前"), Cp932ToUtf16("入力"), Cp932ToUtf16("a"), Cp932ToUtf16("既定"), nullptr)),
              AnsiString("既定"));
    EXPECT_EQ(QvMessageBox(AnsiString("はい？"), AnsiString("確認"), MB_YESNO), IDNO);
    EXPECT_EQ(BatchLines(), lines + 5) << "one line each";
    EXPECT_EQ(BatchWindowsRefused(), refused + 1) << "no box was built";
    RemoveBatchGuard();
}
