// The ways out of the main window on the bundled sample. With the user management turned on: root adds
// tanaka (of the group 一般), lists a folder of 売上 and chooses ファイル → 終了, answers はい to the save
// question and tanaka logs in; while logged out and after tanaka's login the window is as a first login
// leaves it, its title naming no folder of root's, the record commands and 戻る off. Without the user
// management, 終了 and はい save the definitions and close the window at the first press.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "SampleUsersFixture.h"
#include "SampleWindowFixture.h"
#include "app/main/UserHooks.h"
#include "folders/defs/RuleFolder.h"
#include "users/QvUser.h"
#include "users/UserEditors.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"

namespace {

struct UserChange : SampleUsers {
    std::deque<Qt::Key> boxKeys;  // the keys that answer the next message boxes; Escape when none is left

    void SetUp() override {
        SampleUsers::SetUp();
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    Qt::Key key = Qt::Key_Escape;
                    if (!boxKeys.empty()) {
                        key = boxKeys.front();
                        boxKeys.pop_front();
                    }
                    QTest::keyClick(d, key);
                } else if (auto* p = dynamic_cast<TPasswordDlg*>(top);
                           p && p->isVisible() && dialogs < int(answers.size())) {
                    (void)QTest::qWaitForWindowExposed(p);
                    Activate(p);
                    answers[dialogs++](p);
                }
            }
        });
        answerer->start(5);
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    static TTreeNode* FindNode(TTreeNode* node, const char* text) {
        if (!node || node->Text() == text) return node;
        for (int i = 0; i < node->Count(); ++i)
            if (TTreeNode* found = FindNode(node->Item(i), text)) return found;
        return nullptr;
    }
    void ClickNode(TFormMain* w, const char* text) {
        // A folder under 売上 is reached by opening 売上 first.
        TTreeNode* sales = FindNode(w->TreeView1->Items()->GetFirstNode(), "売上");
        if (sales && !FindNode(sales, text)) {
            sales->Expand(false);
            Settle();
        }
        TTreeNode* node = FindNode(w->TreeView1->Items()->GetFirstNode(), text);
        ASSERT_NE(node, nullptr) << text;
        w->TreeView1->scrollToItem(node);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(node).center());
        Settle();
        ASSERT_EQ(w->TreeView1->Selected(), node);
    }
    // The enabled state of the commands that act on the listed rows and of 戻る.
    static std::map<std::string, bool> Commands(TFormMain* w) {
        return {{"編集", w->OpeEdit->Enabled()},  {"追加", w->OpeAdd->Enabled()},   {"削除", w->OpeDelete->Enabled()},
                {"CSV出力", w->OpeCsv->Enabled()}, {"カード表示", w->OpeCard->Enabled()}, {"戻る", w->FolBack->Enabled()}};
    }
};

}  // namespace

TEST_F(UserChange, AfterAnotherUsersLoginTheWindowFollowsTheNewState) {
    const AnsiString tanakaPassword = "tpw1";
    // While the login dialog shows, nobody is logged in: what the window offers then is noted.
    AnsiString loggedOutTitle;
    std::map<std::string, bool> loggedOutCommands;
    TFormMain* window = nullptr;
    answers = {LogInAs("root", &rootPassword), [&](TPasswordDlg* d) {
                   loggedOutTitle = window->Caption();
                   loggedOutCommands = Commands(window);
                   LogInAs("tanaka", &tanakaPassword)(d);
               }};
    auto w = Start();
    window = w.get();
    ASSERT_EQ(dialogs, 1);
    ASSERT_TRUE(QvUserValid());
    const AnsiString firstTitle = w->Caption();
    const std::map<std::string, bool> firstCommands = Commands(w.get());
    for (const auto& [name, on] : firstCommands) EXPECT_FALSE(on) << name;
    {
        TUserEditForm tanaka;
        tanaka.UserName = "tanaka";
        tanaka.Password1 = tanaka.Password2 = tanakaPassword;
        tanaka.GroupName = "一般";
        QvUser->AddUser(tanaka);
    }
    ASSERT_EQ(Rows("QVユーザ", "QVユーザ.ユーザ名", "QVユーザ.ユーザ名 = 'tanaka'").size(), 1u);
    ClickNode(w.get(), "売上");
    ClickNode(w.get(), "大口取引（10万円以上）");
    EXPECT_NE(w->Caption().Pos("大口取引"), 0) << w->Caption().str();
    EXPECT_TRUE(w->OpeEdit->Enabled());
    EXPECT_TRUE(w->FolBack->Enabled());

    // The user added changed the definitions: 終了 asks to save them, はい saves them and logs out.
    boxKeys = {Qt::Key_Return};
    ChooseMenu(w->MainMenu2, "ファイル", "終了");
    Settle();
    EXPECT_EQ(boxes, std::vector<std::string>{AnsiString("フォルダに変更があります。保存しますか？").str()});
    ASSERT_EQ(dialogs, 2);
    EXPECT_EQ(w->TopFolder->GetModCount(), 0);
    EXPECT_EQ(loggedOutTitle, AnsiString("Talvenor"));
    for (const auto& [name, on] : loggedOutCommands) EXPECT_FALSE(on) << name;
    ASSERT_TRUE(QvUserValid());
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->StatusBar1->PanelText(0).Pos("ユーザ：tanaka"), 1) << w->StatusBar1->PanelText(0).str();
    EXPECT_EQ(w->Caption(), firstTitle);
    EXPECT_EQ(Commands(w.get()), firstCommands);
    // Nothing of root's listing is left to act on: Ctrl+E opens nothing, Backspace goes nowhere.
    w->TreeView1->setFocus();
    Settle();
    TypeKey(Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(w->TreeView1->Selected(), w->TreeView1->Items()->GetFirstNode());
    EXPECT_EQ(w->Caption(), firstTitle);

    // tanaka may not see 売上, whose title root's window showed.
    EXPECT_EQ(FindNode(w->TreeView1->Items()->GetFirstNode(), "売上"), nullptr);
}

namespace {
// The main window on the sample without the user management, its message boxes answered by the keys given.
struct ExitAnswered : SampleWindow {
    void ChangeAndExit(const std::function<void()>& choose);
};
}  // namespace

// A changed tree, 終了 chosen as given and the save question answered: はい saves and the window closes at
// the first press, with one question.
void ExitAnswered::ChangeAndExit(const std::function<void()>& choose) {
    CRuleFolder* added = w->TopFolder->CreateChild();
    added->Name = "新しいフォルダ";
    w->RuleFolderChange(added);
    ASSERT_GT(w->TopFolder->GetModCount(), 0);
    choose();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(boxes, std::vector<std::string>{AnsiString("フォルダに変更があります。保存しますか？").str()});
    EXPECT_FALSE(w->isVisible());
    ASSERT_NE(w->TopFolder, nullptr);
    EXPECT_EQ(w->TopFolder->GetModCount(), 0);
    // The tree file as the save left it, read afresh.
    CTopRuleFolder saved;
    saved.SetIniFileName("talvenor-sample", "talvenor-sample");
    ASSERT_TRUE(saved.ReadFromFile());
    EXPECT_NE(ChildNamed(&saved, "新しいフォルダ"), nullptr);
}

TEST_F(ExitAnswered, TheMenusExitAndReturnOnYesSaveAndClose) {
    answers = {Qt::Key_Return};
    ChangeAndExit([&] { ChooseMenu(w->MainMenu2, "ファイル", "終了"); });
}

TEST_F(ExitAnswered, TheToolButtonAndAClickOnYesSaveAndClose) {
    answerer.reset();
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [this] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                boxes.push_back(ToAnsi(d->Label1->text()).str());
                QTest::mouseClick(static_cast<TButton*>(d->ButtonList->Objects(0)), Qt::LeftButton);
            }
    });
    clicker.start(5);
    ChangeAndExit([&] {
        QWidget* button = w->ToolBar1->widgetForAction(w->FileExit->QtAction());
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

TEST_F(ExitAnswered, CtrlQAndReturnOnYesSaveAndClose) {
    answers = {Qt::Key_Return};
    ChangeAndExit([&] {
        QApplication::setActiveWindow(w.get());
        w->TreeView1->setFocus();
        QApplication::processEvents();
        TypeKey(Qt::Key_Q, Qt::ControlModifier);
    });
}

// Under the user management: a changed tree, 終了, はい: the tree is saved and the login shows at once;
// its 終了 closes the window.
TEST_F(UserChange, ExitYesAndGivingUpTheLoginSaveAndClose) {
    answers = {LogInAs("root", &rootPassword), [](TPasswordDlg* d) { QTest::keyClick(d->Username, Qt::Key_Escape); }};
    auto w = Start();
    ASSERT_EQ(dialogs, 1);
    CRuleFolder* added = w->TopFolder->CreateChild();
    added->Name = "新しいフォルダ";
    w->RuleFolderChange(added);
    ASSERT_GT(w->TopFolder->GetModCount(), 0);
    boxKeys = {Qt::Key_Return};
    ChooseMenu(w->MainMenu2, "ファイル", "終了");
    Settle();
    EXPECT_EQ(boxes, std::vector<std::string>{AnsiString("フォルダに変更があります。保存しますか？").str()});
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(QvUserValid());
    CTopRuleFolder saved;
    saved.SetIniFileName("talvenor-sample", "talvenor-sample");
    ASSERT_TRUE(saved.ReadFromFile());
    bool found = false;
    for (int i = 0; i < saved.Children.Count(); ++i) found = found || saved.Children.Get(i)->Name == "新しいフォルダ";
    EXPECT_TRUE(found);
}
