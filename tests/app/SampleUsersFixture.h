// The window tests of users and rights on the bundled sample: the sample's tables and tree with the user
// database's folders added (the user management turned on), the main window started with its login
// dialog answered by the test, every message box answered by Escape with its text noted, the menu bar's
// commands chosen with the mouse, and the program itself run in batch mode on the same files.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "MenuSteps.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/log/ErrorReporting.h"
#include "app/login/PasswordDlg.h"
#include "app/main/MainForm.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "sample/Sample.h"
#include "tests/QtTestSupport.h"
#include "users/LoginHooks.h"
#include "users/PasswordHash.h"
#include "vcl/QtText.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

struct SampleUsers : ::testing::Test {
    QTemporaryDir dir;
    AnsiString out;
    AnsiString cwd = GetCurrentDir();
    int savedIterations = GetPasswordHashIterations();
    AnsiString rootPassword;  // told once by the first start
    std::vector<std::function<void(TPasswordDlg*)>> answers;  // one per showing of the login dialog
    int dialogs = 0;
    std::vector<std::string> boxes;  // texts of the message boxes that showed
    std::vector<std::string> yesTo;  // texts of boxes answered with Return (their default button), not Escape
    std::unique_ptr<QTimer> answerer;

    void SetUp() override {
        SplashMinimumMs = 0;
        out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        // The user database's table folders, whose tables the first start makes.
        ASSERT_TRUE(SetCurrentDir(out));
        {
            CTopRuleFolder tree;
            tree.SetIniFileName("talvenor-sample", "talvenor-sample");
            ASSERT_TRUE(tree.ReadFromFile());
            for (const char* table : {"QVユーザ", "QVグループ"}) {
                auto* folder = new CRuleFolderTbl(nullptr);
                folder->Name = folder->TableName = table;
                folder->FileName = AnsiString(table) + ".oxr";
                tree.AddChild(folder);
            }
            ASSERT_TRUE(tree.WriteToFile());
        }
        InstallErrorReporting();
        SetPasswordHashIterations(1000);
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            // Answering runs events, in which a window closed earlier may be deleted: the list is guarded.
            std::vector<QPointer<QWidget>> tops;
            for (QWidget* top : QApplication::topLevelWidgets()) tops.emplace_back(top);
            for (const QPointer<QWidget>& top : tops) {
                if (!top) continue;
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top.data()); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    const bool yes = std::find(yesTo.begin(), yesTo.end(), boxes.back()) != yesTo.end();
                    QTest::keyClick(d, yes ? Qt::Key_Return : Qt::Key_Escape);
                } else if (auto* p = dynamic_cast<TPasswordDlg*>(top.data());
                           p && p->isVisible() && dialogs < int(answers.size())) {
                    (void)QTest::qWaitForWindowExposed(p);
                    Activate(p);
                    answers[dialogs++](p);
                }
            }
        });
        answerer->start(5);
    }
    void TearDown() override {
        answerer.reset();
        LoginHooks() = TLoginHooks();
        SetPasswordHashIterations(savedIterations);
        RemoveErrorReporting();
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }

    // Answers the login dialog: the name and password typed into its edits, then Return.
    static std::function<void(TPasswordDlg*)> LogInAs(const char* name, const AnsiString* password) {
        return [name, password](TPasswordDlg* d) {
            QTest::mouseClick(d->Username, Qt::LeftButton);
            d->Username->selectAll();
            TypeText(QString::fromUtf8(Cp932ToUtf8(name).c_str()));
            if (password && d->Password->isVisible()) {
                QTest::mouseClick(d->Password, Qt::LeftButton);
                TypeText(ToQString(*password));
            }
            TypeKey(Qt::Key_Return);
        };
    }
    // The main window on the sample, its login answered by the answers given beforehand.
    std::unique_ptr<TFormMain> Start() {
        auto w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        // The window puts its own notice of the initial password in place; the test takes the password
        // from the hook instead, before the first login asks for it.
        LoginHooks().ShowInitialPassword = [this](const AnsiString&, const AnsiString& password) {
            rootPassword = password;
        };
        w->resize(900, 600);
        ShowAndWait(w.get());
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        return w;
    }

    // The rows of a table of the sample folder, read afresh past every filter ("c1|c2" per row).
    std::vector<std::string> Rows(const char* table, const char* cols, const char* cond = "") {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(out + "/" + table + ".oxr", table));
        CRecFileList* files = handle.GetRecFileList();
        files->SetOnFetch([](CRecSelect*, int) { return true; });
        std::vector<std::string> rows;
        if (files->Select(cols, table, cond))
            for (TStringList row; files->Fetch(&row);) {
                std::string line;
                for (int i = 0; i < row.Count(); ++i) line += (i ? "|" : "") + row[i].str();
                rows.push_back(line);
            }
        return rows;
    }

    // Runs the program in batch mode on the sample with args; its exit code, standard error into err.
    int Batch(const QStringList& args, QString* err = nullptr) {
        return RunBatch(dir.path(), dir.path() + "/talvenor-sample", args, err);
    }
};
