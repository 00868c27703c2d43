// A main window started on the bundled sample (its tables and folder tree made in a scratch folder), every
// message box answered by Escape with its text noted, and the nodes of its folder tree found by text.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "rtl/Files.h"
#include "sample/SampleTables.h"
#include "sample/SampleTree.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/TreeView.h"

struct SampleMainWindow : ::testing::Test {
    QTemporaryDir dir;
    AnsiString cwd = GetCurrentDir();
    std::unique_ptr<TFormMain> w;
    std::unique_ptr<QTimer> answerer;
    std::vector<std::string> boxes;  // texts of the boxes that showed

    void SetUp() override {
        SplashMinimumMs = 0;
        const AnsiString out = dir.path().toStdString().c_str();
        for (const AnsiString& file : FindEntries(TALVENOR_SAMPLE_TABLES, "*.csv", false))
            ASSERT_TRUE(MakeSampleTable(AnsiString(TALVENOR_SAMPLE_TABLES) + "/" + file, out));
        ASSERT_TRUE(MakeSampleTree(out, "talvenor-sample"));
        w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    QTest::keyClick(d, Qt::Key_Escape);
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
    // The texts of a node's children.
    static std::vector<AnsiString> Texts(TTreeNode* node) {
        std::vector<AnsiString> texts;
        for (int i = 0; node && i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
        return texts;
    }
};
