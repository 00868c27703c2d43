// The board on the HTML page layout over the bundled sample: two folders' result frames and a text frame
// read from the folder's board layout, filled one after another in the background in a private copy of the
// tree; the panel colour, the layout saved on close and shown again the same; a line that is neither a
// frame nor an element makes nothing; a frame dropped from a floating view window joins the board.
#include <gtest/gtest.h>

#include <QPointer>

#include "app/frame/GridChartFrame.h"
#include "app/frame/MultiForm.h"
#include "app/frame/QvFloatForm.h"
#include "app/tree/TreeNodeData.h"
#include "cards/QvCardMemo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/QtText.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"

namespace {
struct Board : SampleWindow {
    TMultiForm* Open(CDbFolder* node) {
        auto* board = new TMultiForm(w.get());
        board->MainTopFolder = [this] { return w->GetTopFolder(nullptr); };
        board->SetItems(node, nullptr, nullptr, nullptr);
        board->show();
        Wait(board);
        return board;
    }
    void Wait(TMultiForm* board) {
        for (int i = 0; i < 1000; ++i) {
            QApplication::processEvents();
            if (!board->Updating() && i > 3) break;
            QTest::qWait(10);
        }
        ASSERT_FALSE(board->Updating());
    }
    static std::vector<TQvCardMemo*> Memos(TMultiForm* board) {
        std::vector<TQvCardMemo*> out;
        for (QWidget* e : board->Elements())
            if (auto* m = dynamic_cast<TQvCardMemo*>(e)) out.push_back(m);
        return out;
    }
    void Close(TMultiForm* board) {
        QPointer<TMultiForm> guard(board);
        board->Close();
        for (int i = 0; i < 5 && guard; ++i) QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }
};
}  // namespace

TEST_F(Board, TwoFoldersAndATextAreFilledSavedAndShownAgain) {
    CDbFolder* sales = NodeFolder(Node("売上"));
    CDbFolder* customers = NodeFolder(Node("得意先"));
    ASSERT_TRUE(sales && customers);
    CRuleFolder* def = sales->RuleFolder;
    QWidget parent;
    auto frameLine = [&](CDbFolder* folder, int x) {
        TGridChartFrame frame(&parent);
        frame.SetBounds(x, 8, 304, 200);
        frame.SetDbFolder(folder);
        return frame.ToString();
    };
    TStringList* list = def->SearchMultiInfoList();
    list->Clear();
    list->Add("Form|0|0|784|601|||" + IntToStr(static_cast<int>(clMedGray)) + "|-16777201|-16777211|-16777211");
    list->Add(frameLine(sales, 8));
    list->Add("Nothing|1|2|3|4|5|6|7|");
    list->Add(frameLine(customers, 320));
    list->Add("Memo|8|220|200|20||ボードの文字|4096|-16777211|0|0");

    TMultiForm* board = Open(sales);
    EXPECT_TRUE(board->windowTitle().startsWith(ToQString(AnsiString("ボード表示 - "))));
    auto frames = board->Frames();
    ASSERT_EQ(frames.size(), 2u);
    for (TGridChartFrame* f : frames) {
        ASSERT_NE(f->GetListViewData(), nullptr);
        EXPECT_GT(f->GetListViewData()->Count(), 0) << f->GetTitle().str();
        // The frames search in the board's own copy of the tree.
        EXPECT_NE(f->GetDbFolder(), nullptr);
        EXPECT_NE(f->GetDbFolder(), sales);
        EXPECT_NE(f->GetDbFolder(), customers);
    }
    ASSERT_EQ(Memos(board).size(), 1u);
    EXPECT_EQ(Memos(board)[0]->GetText().str(), "ボードの文字");
    EXPECT_EQ(board->Elements().size(), 1u);  // the bad line made nothing
    EXPECT_TRUE(board->OpeUpdate->Enabled());
    EXPECT_FALSE(board->OpeAbort->Enabled());

    board->ChooseColour = [](TColor& c) {
        c = clYellow;
        return true;
    };
    board->OpeBgColorExecute();
    EXPECT_EQ(board->HtmlPanel->Color(), clYellow);
    Close(board);
    // Saved on close: the colour in the window line, the frames, then the element; the bad line gone.
    ASSERT_EQ(list->Count(), 4);
    EXPECT_NE(list->Strings(0).Pos("|" + IntToStr(static_cast<int>(clYellow)) + "|"), 0);
    EXPECT_EQ(list->Strings(1).str().rfind("TGridChartFrame|8|8|304|200|", 0), 0u) << list->Strings(1).str();
    EXPECT_EQ(list->Strings(2).str().rfind("TGridChartFrame|320|8|304|200|", 0), 0u) << list->Strings(2).str();
    EXPECT_EQ(list->Strings(3).str().rfind("Memo|8|220|200|20||ボードの文字|", 0), 0u);

    // Opened again: both frames filled, the text, the colour; saving changes nothing.
    TStringList kept;
    kept.Assign(*list);
    board = Open(sales);
    ASSERT_EQ(board->Frames().size(), 2u);
    for (TGridChartFrame* f : board->Frames()) EXPECT_GT(f->GetListViewData()->Count(), 0);
    ASSERT_EQ(Memos(board).size(), 1u);
    EXPECT_EQ(board->HtmlPanel->Color(), clYellow);
    EXPECT_EQ(board->SaveColumns(), 0);
    for (int i = 0; i < kept.Count(); ++i) EXPECT_EQ((*list)[i].str(), kept[i].str()) << i;
    // "更新" fills them again; the first close during an update aborts it and still closes.
    board->OpeUpdateExecute();
    Close(board);
}

TEST_F(Board, AFrameFromAFloatingWindowJoinsTheBoard) {
    CDbFolder* sales = NodeFolder(Node("売上"));
    ASSERT_NE(sales, nullptr);
    CRuleFolder* def = sales->RuleFolder;
    def->SearchMultiInfoList()->Clear();
    TMultiForm* board = Open(sales);
    QPointer<TQvFloatForm> floating = new TQvFloatForm(nullptr);
    auto* frame = new TGridChartFrame(floating);
    frame->SetDbFolder(sales);
    floating->SetControl(frame);
    board->PanelDragDrop(frame, 40, 48);
    ASSERT_EQ(board->Frames().size(), 1u);
    EXPECT_EQ(frame->pos(), QPoint(40, 48));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(floating.isNull());  // left empty, the floating window goes
    // A frame of this board again: nothing.
    board->PanelDragDrop(frame, 96, 96);
    EXPECT_EQ(frame->pos(), QPoint(40, 48));
    board->OpeUpdateExecute();
    Wait(board);
    EXPECT_GT(frame->GetListViewData()->Count(), 0);
    Close(board);
    ASSERT_EQ(def->SearchMultiInfoList()->Count(), 2);
}
