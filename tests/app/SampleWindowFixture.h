// The fixture of the window tests on the bundled sample: the sample's tables and folder tree made in a
// scratch folder, the main window started on them and shown with the program's error reporting (so the
// lower layers' boxes show as they do in the program), every message box answered by the next key of
// answers (Escape when none is left) with its text noted; helpers find tree nodes, list a folder, show a tab and read the grid and the result (menu bar
// items are chosen with MenuSteps.h).
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "MenuSteps.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/log/ErrorReporting.h"
#include "app/main/MainForm.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/Files.h"
#include "sample/Sample.h"
#include "tests/QtTestSupport.h"
#include "vcl/QtText.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

struct SampleWindow : ::testing::Test {
    QTemporaryDir dir;
    AnsiString cwd = GetCurrentDir();
    std::unique_ptr<TFormMain> w;
    std::unique_ptr<QTimer> answerer;
    std::vector<std::string> boxes;  // texts of the boxes that showed
    std::deque<Qt::Key> answers;     // the keys that answer the next message boxes; Escape when none is left

    void SetUp() override {
        SplashMinimumMs = 0;
        const AnsiString out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        InstallErrorReporting();
        w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    Qt::Key key = Qt::Key_Escape;
                    if (!answers.empty()) {
                        key = answers.front();
                        answers.pop_front();
                    }
                    QTest::keyClick(d, key);
                }
        });
        answerer->start(5);
        w->resize(900, 600);
        ShowAndWait(w.get());
        for (int i = 0; i < 10 && !Node("売上"); ++i) QApplication::processEvents();
        ASSERT_NE(Node("売上"), nullptr);
    }
    void TearDown() override {
        answerer.reset();
        w.reset();
        RemoveErrorReporting();
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }
    static TTreeNode* Find(TTreeNode* node, const AnsiString& text) {
        if (!node || node->Text() == text) return node;
        for (int i = 0; i < node->Count(); ++i)
            if (TTreeNode* found = Find(node->Item(i), text)) return found;
        return nullptr;
    }
    TTreeNode* Node(const char* text) { return Find(w->TreeView1->Items()->GetFirstNode(), text); }
    // Selects the folder (expanding the way there) and lets its search run.
    void Select(const char* text) {
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        w->TreeView1->SetSelected(node);
        QApplication::processEvents();
    }
    // The tree as the window saves it, read back from its file; null when either failed.
    std::unique_ptr<CTopRuleFolder> SavedTree() {
        if (!w->TopFolder->WriteToFile()) return nullptr;
        auto reread = std::make_unique<CTopRuleFolder>();
        reread->SetIniFileName("talvenor-sample", "talvenor-sample");
        if (!reread->ReadFromFile()) return nullptr;
        return reread;
    }
    // The child of parent named name; null when none.
    static CRuleFolder* ChildNamed(CRuleFolder* parent, const char* name) {
        for (int i = 0; parent && i < parent->Children.Count(); ++i)
            if (parent->Children.Get(i)->Name == name) return parent->Children.Get(i);
        return nullptr;
    }
    // The texts of a node's children.
    static std::vector<AnsiString> Texts(TTreeNode* node) {
        std::vector<AnsiString> texts;
        for (int i = 0; node && i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
        return texts;
    }
    void List(const char* folder) {
        w->TreeView1->SetSelected(Node(folder));
        QApplication::processEvents();
        ASSERT_GT(w->ResultList->Count(), 0);
    }
    // The listed folder summed by the listed columns of the given stored names (viewpoints and sums as a
    // dropped list column becomes), the summary made again from the listed rows.
    void SummariseListed(std::initializer_list<const char*> columns) {
        CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
        ASSERT_NE(def, nullptr);
        def->SumCapInfoList = std::make_unique<CCapInfoList>();
        for (const char* column : columns)
            def->SumCapInfoList->Add(GridCaps::SummaryColumnOf(w->ResultCaps->Get(w->ResultCaps->GetByDbName(column))));
        w->SumCapsChanged(nullptr);
    }
    void Tab(int tab) {
        w->TabControl1->SetTabIndex(tab);
        QApplication::processEvents();
    }
    TStringGridEx* Grid() { return w->StringGridEx1; }
    int Column(const char* heading) {
        for (int c = 0; c < Grid()->ColCount(); ++c)
            if (Grid()->Cells(c, 0) == heading) return c;
        ADD_FAILURE() << heading;
        return -1;
    }
    QPoint Centre(int c, int r) {
        const TRect rc = Grid()->CellRect(c, r);
        return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    void ClickHeading(const char* heading, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const int c = Column(heading);
        Grid()->SetLeftCol(std::max(Grid()->FixedCols(), std::min(c, Grid()->ColCount() - 1)));
        QApplication::processEvents();
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, keys, Centre(c, 0));
        QApplication::processEvents();
        // Apart from the next click, so that two clicks are no double click.
        w->ClickState.Tick = 0;
    }
    // The texts of one column of the result, in row order.
    std::vector<std::string> Cells(const char* dbName) {
        std::vector<std::string> out;
        const int cell = w->ResultCaps->GetByDbName(dbName);
        for (int r = 0; r < w->ResultList->Count(); ++r) out.push_back(w->ResultList->Get(r, cell).str());
        return out;
    }
};
