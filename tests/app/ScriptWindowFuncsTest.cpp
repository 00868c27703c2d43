// The window functions of folder scripts answered by the main window: the boxes with the button pressed,
// documents handed to the desktop's opener, and the functions over the displayed folder tree's paths.
#include <QFile>
#include <QTest>

#include <cstdlib>
#include <string>

#include "MainWindowFixture.h"
#include "ScriptRun.h"
#include "vcl/controls/Button.h"
#include "app/main/DocumentOpener.h"
#include "folders/binding/RuleMacro.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CodePage.h"

namespace {

// Sets an environment variable for the life of the object and puts the old value back.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Presses the button at index of the next message box.
void PressOnNextBox(int index) {
    QTimer::singleShot(0, [index] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList)
                QTest::mouseClick(static_cast<TButton*>(d->ButtonList->Objects(index)), Qt::LeftButton);
    });
}

}  // namespace

TEST_F(MainWindow, ScriptBoxesAnswerTheButtonPressed) {
    auto w = Start();
    boxes.clear();
    // The fixture answers with Escape: the input box gives the cancel value, the question "キャンセル".
    EXPECT_EQ(RunScript("inputbox('名前', '山田', '取消')"), "取消");
    EXPECT_EQ(RunScript("messagebox('続けますか', 3)"), "キャンセル");
    EXPECT_EQ(RunScript("messagebox('終わりました', 9)"), "OK");
    EXPECT_EQ(RunScript("messagebox()"), "");  // nothing shown
    EXPECT_EQ(boxes, (std::vector<int>{QvMbOkCancel, QvMbYesNoCancel, QvMbOk}));
    answerer.reset();
    PressOnNextBox(1);
    EXPECT_EQ(RunScript("messagebox('続けますか', 3)"), "いいえ");
    PressOnNextBox(0);
    EXPECT_EQ(RunScript("メッセージボックス('続けますか', 2)"), "はい");
}

TEST_F(MainWindow, FolderPathsOfTheScriptFunctions) {
    auto w = Start();
    // An empty tree: only its root, which is selected.
    EXPECT_EQ(RunScript("getfollist('/a')"), "");
    EXPECT_EQ(RunScript("getupfol()"), "");
    EXPECT_EQ(RunScript("getrelfol('x/y')"), "/Talvenor/x/y");
    EXPECT_EQ(RunScript("getrelfol('../x/./y/..')"), "/x");
    EXPECT_EQ(RunScript("getrelfol()"), "/Talvenor");
    EXPECT_EQ(RunScript("cardsave() getchecked('a')"), "");
    EXPECT_EQ(RunScript("selefol('/どこにもない')"), "");
    TTreeNode* selected = w->TreeView1->Selected();
    QApplication::processEvents();  // the select-folder message finds nothing and changes nothing
    EXPECT_EQ(w->TreeView1->Selected(), selected);
}

TEST_F(MainWindow, DocOpenHandsExactlyThePathToTheDesktopOpener) {
    auto w = Start();
    // A desktop whose opener of text files records its argument.
    const std::string root = dir.path().toStdString();
    const std::string record = root + "/opened.txt", recorder = root + "/record.sh";
    QDir().mkpath(QString::fromStdString(root + "/data/applications"));
    QDir().mkpath(QString::fromStdString(root + "/config"));
    {
        QFile f(QString::fromStdString(recorder));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\nprintf '%s' \"$1\" > '" + record + "'\n").c_str());
    }
    QFile::setPermissions(QString::fromStdString(recorder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        QFile f(QString::fromStdString(root + "/data/applications/recorder.desktop"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Desktop Entry]\nType=Application\nName=Recorder\nMimeType=text/plain;\nExec=" + recorder +
                 " %f\n").c_str());
        QFile m(QString::fromStdString(root + "/config/mimeapps.list"));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write("[Default Applications]\ntext/plain=recorder.desktop\n");
    }
    const std::string data = root + "/data", config = root + "/config";
    // The system's data folders stay listed after ours: the opener's type lookup reads the MIME database there.
    const std::string dataDirs = data + ":/usr/local/share:/usr/share";
    ScopedEnv home("XDG_DATA_HOME", data.c_str()), dirs("XDG_DATA_DIRS", dataDirs.c_str()),
        conf("XDG_CONFIG_HOME", config.c_str()), desktop("XDG_CURRENT_DESKTOP", nullptr),
        display("DISPLAY", ":97");  // the opener asks the desktop's defaults only when a display is named
    const std::string document = root + Cp932ToUtf8("/月次 報告.txt");  // literals are Shift_JIS here
    {
        QFile f(QString::fromStdString(document));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("report\n");
    }
    boxes.clear();
    const AnsiString call = "docopen('" + Utf8ToCp932(document) + "')";
    EXPECT_EQ(RunScript(call.c_str()), "");
    for (int i = 0; i < 500 && !QFile::exists(QString::fromStdString(record)); ++i) QTest::qWait(10);
    QTest::qWait(50);
    QFile got(QString::fromStdString(record));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll().toStdString(), document);
    EXPECT_TRUE(boxes.empty());

    // Files that would run instead of open, and unknown paths, are refused with the message.
    EXPECT_FALSE(MayOpenDocument(Utf8ToCp932(recorder)));
    EXPECT_FALSE(MayOpenDocument(Utf8ToCp932(root + "/data/applications/recorder.desktop")));
    EXPECT_FALSE(MayOpenDocument(Utf8ToCp932(root + "/none.txt")));
    EXPECT_TRUE(MayOpenDocument(Utf8ToCp932(document)));
    EXPECT_EQ(RunScript(("docopen('" + Utf8ToCp932(recorder) + "')").c_str()), "");
    for (int i = 0; i < 100 && boxes.empty(); ++i) QTest::qWait(10);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], Utf8ToCp932(recorder) + " を開くのに失敗しました。");
}
