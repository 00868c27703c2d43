// The fixture of the folder tree tests: a main window started on the tree 売上 (東京, 大阪 (梅田)), 在庫,
// 通知 (a, b), and the clicks on a node's expand button with which the tests open and close folders.
#pragma once
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/Tick.h"
#include "vcl/controls/TreeView.h"

// A definition that leaves the enumeration's ten-thousand notice when its node makes its children, and
// that can pose as a table folder.
class CTestFolder : public CRuleFolder {
public:
    using CRuleFolder::CRuleFolder;
    AnsiString GetClassNameW() const override { return AsTable ? "table" : CRuleFolder::GetClassNameW(); }
    void UpdateChildren(CDbFolder* node) override {
        // A slow expansion waits for the abort (at most five seconds), as a long enumeration polls it.
        for (int waited = 0; Slow && AbortExpand.load() == 0 && waited < 5000; waited += 5) SleepMs(5);
        if (Slow) SawAbort = AbortExpand.load() != 0;
        CRuleFolder::UpdateChildren(node);
        if (Notice) ExpandNotice = EnumLimitMessage;
    }
    bool AsTable = false;
    bool Notice = false;
    bool Slow = false;
    std::atomic<bool> SawAbort{false};  // the slow expansion ended through the abort
};

// The tree 売上 (東京, 大阪 (梅田)), 在庫, 通知 (a, b) under the root, shown after the start.
struct TreePanel : MainWindow {
    std::unique_ptr<TFormMain> w;
    CRuleFolder* sales = nullptr;
    CRuleFolder* tokyo = nullptr;
    CRuleFolder* osaka = nullptr;
    CTestFolder* notice = nullptr;

    void Open() {
        w = Start();
        w->resize(800, 600);
        CRuleFolder* top = w->TopFolder;
        sales = top->CreateChild();
        sales->Name = "売上";
        tokyo = sales->CreateChild();
        tokyo->Name = "東京";
        osaka = sales->CreateChild();
        osaka->Name = "大阪";
        osaka->CreateChild()->Name = "梅田";
        top->CreateChild()->Name = "在庫";
        notice = new CTestFolder(top);
        notice->Name = "通知";
        top->AddChild(notice);
        notice->CreateChild()->Name = "a";
        notice->CreateChild()->Name = "b";
        w->InitTopFolder(true);
        QApplication::processEvents();
    }
    void TearDown() override {
        w.reset();
        MainWindow::TearDown();
    }
    TTreeNode* Root(TTreeView* view = nullptr) { return (view ? view : w->TreeView1)->Items()->GetFirstNode(); }
    static TTreeNode* Child(TTreeNode* node, const char* name) {
        for (int i = 0; node && i < node->Count(); ++i)
            if (node->Item(i)->Text() == name) return node->Item(i);
        return nullptr;
    }
    // Clicks the node's expand button, as the user opens and closes a folder.
    static void ClickButton(TTreeView* view, TTreeNode* node) {
        ASSERT_NE(node, nullptr);
        view->scrollToItem(node);
        const QRect r = view->visualItemRect(node);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() - view->indentation() / 2, r.center().y()));
        QApplication::processEvents();
    }
    static std::vector<AnsiString> Texts(TTreeNode* node) {
        std::vector<AnsiString> texts;
        for (int i = 0; i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
        return texts;
    }
};
using Names = std::vector<AnsiString>;
