// The candidate list: the column decided from the edited cell, candidates from the first value not below
// the typed text (each row waited for while "not ready"), narrowing in memory, numbers asked anew, pages
// forward and single rows backward, the width limit, adopting into the record grid by Enter or by an
// exact paste, adopting into a card's frame through the card's handler with the card's column numbering and
// keys, and the columns that take no candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/CandForm.h"
#include "CandFakeFolder.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"
#include "tests/QtTestSupport.h"
#include "vcl/Keys.h"
#include "folders/columns/CapInfoList.h"
#include "vcl/controls/Edit.h"
#include "views/MavoGrid.h"
#include "views/StringGridEx.h"

namespace {

struct Cand : testing::Test {
    CandFake folder;
    std::unique_ptr<QWidget> owner;
    TMavoGrid* grid = nullptr;
    std::unique_ptr<TCandForm> form;

    void SetUp() override {
        owner = std::make_unique<QWidget>();
        owner->resize(600, 400);
        grid = new TMavoGrid(owner.get());
        grid->setGeometry(0, 0, 600, 400);
        grid->SetColCount(4);
        grid->SetRowCount(3);
        for (int c = 1; c <= 3; ++c) grid->SetObjects(c, 0, reinterpret_cast<void*>(intptr_t(c - 1)));
        ShowAndWait(owner.get());
        form = std::make_unique<TCandForm>();
        form->Set(folder.Folder(), nullptr, folder.Columns(), grid);
    }
    void Values(const std::vector<const char*>& names) {
        folder.rows.clear();
        for (const char* n : names) folder.rows.push_back({n, std::string("c-") + n});
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> out;
        for (int r = 2; r <= form->CandCount + 1; ++r) out.push_back(form->CandGrid->Cells(form->KeyCol, r).str());
        return out;
    }
};

}  // namespace

TEST_F(Cand, NarrowsInMemoryWhileTheTextExtendsTheLoadedRange) {
    Values({"0", "a", "ab", "abc", "b"});
    form->SetEditText(1, 1, "a");
    EXPECT_EQ(folder.queries, (std::vector<std::string>{">= a"}));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "ab", "abc", "b"}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CandGrid->Cells(1, 2), AnsiString("c-a"));
    EXPECT_EQ(form->CandGrid->Cells(0, 0), AnsiString("名前"));

    form->SetEditText(1, 1, "ab");
    EXPECT_EQ(folder.queries.size(), 1u);  // found among the loaded rows
    EXPECT_EQ(form->CandGrid->Cells(0, form->CandGrid->Row()), AnsiString("ab"));

    form->SetEditText(1, 1, "0");  // before the start: asked again
    EXPECT_EQ(folder.queries.back(), ">= 0");
    EXPECT_EQ(Keys().front(), "0");

    form->SetEditText(1, 1, "zz");  // nothing from there: the list closes
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Cand, NumbersAreAskedAnewAtEveryKeystroke) {
    Values({"1", "12", "123"});
    form->SetEditText(3, 1, "1");
    form->SetEditText(3, 1, "12");
    EXPECT_EQ(folder.queries, (std::vector<std::string>{">= 1", ">= 12"}));
}

TEST_F(Cand, PagesForwardAndRowsBackward) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back(CFormat("v%02d", i).str());
    std::vector<const char*> raw;
    for (const std::string& n : names) raw.push_back(n.c_str());
    Values(raw);
    form->SetEditText(1, 1, "v10");
    EXPECT_EQ(form->CandCount, 11);
    EXPECT_EQ(Keys().back(), "v20");
    form->SetGridForward();
    EXPECT_EQ(form->CandCount, 22);
    EXPECT_EQ(folder.queries.size(), 1u);  // the same query reads on
    EXPECT_EQ(Keys().back(), "v31");
    form->SetGridBackward();
    form->SetGridBackward();
    EXPECT_EQ(folder.queries.back(), "< v10");
    EXPECT_EQ(form->CandCount, 24);
    EXPECT_EQ(Keys().front(), "v08");
    EXPECT_EQ(Keys()[2], "v10");
    // Forward again after going backward starts from the last loaded key.
    form->SetGridForward();
    EXPECT_EQ(folder.queries.back(), "> v31");
    EXPECT_EQ(Keys().back(), "v39");
}

TEST_F(Cand, EnterAndAnExactPasteAdoptEveryCandidateColumn) {
    Values({"a", "ab", "abc"});
    form->SetEditText(1, 1, "ab");
    ASSERT_TRUE(form->isVisible());
    Word key = VK_RETURN;
    form->CandGridKeyDown(key, TShiftState());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("ab"));
    EXPECT_EQ(grid->Cells(2, 1), AnsiString("c-ab"));
    grid->Undo();  // one step
    EXPECT_EQ(grid->Cells(1, 1), AnsiString());
    EXPECT_EQ(grid->Cells(2, 1), AnsiString());

    EXPECT_TRUE(form->SetPasteText(1, 2, "abc"));
    EXPECT_EQ(grid->Cells(1, 2), AnsiString("abc"));
    EXPECT_EQ(grid->Cells(2, 2), AnsiString("c-abc"));
    EXPECT_FALSE(form->SetPasteText(1, 2, "ab "));  // not exact
    // With one candidate column a paste adopts nothing.
    folder.offerCode = false;
    form->Set(folder.Folder(), nullptr, folder.Columns(), grid);
    EXPECT_FALSE(form->SetPasteText(1, 1, "abc"));
}

TEST_F(Cand, OtherKeysCloseAndSomeColumnsTakeNoCandidates) {
    Values({"a", "b"});
    form->SetEditText(1, 1, "a");
    ASSERT_TRUE(form->isVisible());
    Word key = VK_DOWN;
    form->CandGridKeyDown(key, TShiftState());
    EXPECT_TRUE(form->isVisible());
    key = 'X';
    form->CandGridKeyDown(key, TShiftState());
    EXPECT_FALSE(form->isVisible());

    folder.SetFlags(0, CandFake::NoInputAssist);
    form->Set(folder.Folder(), nullptr, folder.Columns(), grid);
    form->SetEditText(1, 1, "a");
    EXPECT_FALSE(form->isVisible());
    folder.SetFlags(0, CandFake::Document);
    form->Set(folder.Folder(), nullptr, folder.Columns(), grid);
    form->SetEditText(1, 1, "a");
    EXPECT_FALSE(form->isVisible());
    form->SetEditText(2, 1, "a");  // the folder offers nothing for コード
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(folder.queries.size(), 1u);
}

TEST_F(Cand, TheListIsAtMost1280PixelsWide) {
    Values({"a"});
    form->CandGrid->SetDefaultColWidth(900);
    form->SetEditText(1, 1, "a");
    EXPECT_EQ(form->CandGrid->ColCount(), 2);
    EXPECT_EQ(form->width(), 1280);
    EXPECT_LE(form->CandGrid->Width(), 1280);
}

// A card numbers its columns from the result grid's first column after the row headings, frozen data
// columns included; the list adopts through the card's handler and, once the card handed it the keys,
// takes up, down and Enter and closes on any other key.
TEST_F(Cand, ACardFrameIsServedByItsColumnNumberAndAdoptsThroughTheCard) {
    Values({"a", "ab", "abc"});
    auto* result = new TStringGridEx(owner.get());
    result->SetColCount(5);
    result->SetRowCount(2);
    for (int c = 1; c <= 3; ++c) result->SetObjects(c, 0, folder.Columns()->Get(c - 1));
    result->SetFixedColsEx(1, 1, 1);  // a heading column and one frozen data column
    ASSERT_EQ(result->FixedCols(), 2);
    auto* frame = new TEdit(owner.get());
    std::vector<std::string> adopted;
    form->OnAdoptCand = [&](TObject*, CCapInfoList* columns, TStringList* values) {
        EXPECT_EQ(columns, &form->CandColumns);
        for (int i = 0; i < values->Count(); ++i) adopted.push_back(values->Strings(i).str());
    };
    form->Set(folder.Folder(), result, folder.Columns(), frame);
    form->SetEditText(1, 1, "ab");  // column 1 is 名前, the grid's first data column
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(Keys(), (std::vector<std::string>{"ab", "abc"}));
    Word key = VK_DOWN;
    EXPECT_FALSE(form->FocusedKey(key));  // the keys are still the frame's
    form->FocusList();
    EXPECT_TRUE(form->FocusedKey(key));
    EXPECT_EQ(key, 0);
    key = VK_RETURN;
    EXPECT_TRUE(form->FocusedKey(key));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(adopted, (std::vector<std::string>{"abc", "c-abc"}));

    form->SetEditText(1, 1, "a");
    form->FocusList();
    key = 'X';
    EXPECT_FALSE(form->FocusedKey(key));  // goes on to the frame
    EXPECT_EQ(key, 'X');
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ListFocused);
    form->SetEditText(2, 1, "a");  // コード: nothing offered
    EXPECT_FALSE(form->isVisible());
}
