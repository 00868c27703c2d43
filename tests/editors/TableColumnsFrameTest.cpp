// The column tabs of the table editor: showing and storing a column's rule, the type and input-kind
// rules, adding and removing, the column grid with its OK check, and columns from a CSV file.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTimer>

#include "BoxRecorder.h"
#include "editors/columns/TableColumnsFrame.h"
#include "editors/columns/TableGridDlg.h"
#include "tests/QtTestSupport.h"
#include "views/MavoGrid.h"
#include "vcl/Keys.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/RadioGroup.h"

namespace {

TStringList List(std::initializer_list<const char*> items) {
    TStringList l;
    for (const char* s : items) l.Add(s);
    return l;
}

// A table with the record id and two stored columns, 品番 (keyword) and 単価 (int, paired with 品番).
struct Frame {
    Frame() {
        // The record id takes index 0 of all four lists but is not listed, so list position 1 (単価)
        // is model index 2. The pair text "1!" counts the same way and means 品番.
        frame.LoadColumns("売上", List({"__REC__ID__", "品番", "単価"}), List({"int", "keyword", "int"}),
                          List({"0,,", "1,,", "256,,"}), List({"", "", "1!"}), nullptr);
    }
    void Select(int pos) {
        frame.ListBox3->SetItemIndex(pos);
        // The handler is called by hand after the index is set. It stores the fields of the column
        // being left and then loads the chosen one, so the tests also use Select to force a store.
        frame.ListBox3Click(frame.ListBox3);
    }
    void Add(const char* name, int type) {
        frame.ColNameEdit->SetText(name);
        frame.TypeRG->Button(type)->click();
        frame.ColAddBtn->click();
    }
    std::vector<AnsiString> Listed() const {
        std::vector<AnsiString> out;
        for (int i = 0; i < frame.ListBox3->Count(); ++i) out.push_back(frame.ListBox3->Items(i));
        return out;
    }
    TTableColumnsFrame frame;
};

// Runs body on the column grid once it shows.
void OnGrid(std::function<void(TTableGridDlg*)> body) {
    // The timer fires once an event loop runs, which is the dialog's own. OnGrid therefore has to
    // be called before the dialog is opened, since the opening call returns only after closing.
    QTimer::singleShot(0, [body] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TTableGridDlg*>(w); d && d->isVisible()) return body(d);
        // The dialog is not up yet, so another try is queued. Once it is found, the return above
        // leaves without queuing, and body runs a single time.
        OnGrid(body);
    });
}

}  // namespace

TEST(TableColumnsFrame, ShowsStoresAndKeepsStoredTypes) {
    Frame f;
    BoxRecorder boxes;
    EXPECT_EQ(f.Listed(), (std::vector<AnsiString>{"品番", "単価"}));
    f.Select(1);
    EXPECT_EQ(f.frame.ColNameEdit2->Text(), "単価");
    EXPECT_EQ(f.frame.TypeRG->ItemIndex(), 2);
    EXPECT_FALSE(f.frame.IndexCheck->Checked());
    EXPECT_EQ(f.frame.PairLB->Items(0), "品番");
    f.frame.TypeRG->Button(3)->click();
    EXPECT_EQ(f.frame.TypeRG->ItemIndex(), 2) << "a stored column's type snaps back";
    // The second entry adds 1 to the stored 256, which gives the 257 expected below. The model
    // changes only when Select(0) leaves the column.
    f.frame.DupCB->SetItemIndex(1);
    f.Select(0);
    EXPECT_EQ(f.frame.ListBox4->ItemIndex(), 0);
    EXPECT_EQ(f.frame.Columns.ColInfos[2], "257,,");
    EXPECT_EQ(f.frame.Columns.ColPairs[2], "1!") << "the pair text passes through";
}

TEST(TableColumnsFrame, InputKindsFollowTheType) {
    Frame f;
    BoxRecorder boxes;
    f.Add("受付日", 0);
    EXPECT_EQ(f.frame.ListBox3->ItemIndex(), 2);
    // A date kind does not fit a real column, so the type change puts the choice back to entry 0.
    // The same happens below when the ten-digit date meets an integer column.
    f.frame.DefvalCB->SetItemIndex(2);  // その時の日付
    f.frame.TypeRG->Button(3)->click();  // 実数
    EXPECT_EQ(f.frame.DefvalCB->ItemIndex(), 0);
    f.frame.DefvalCB->SetItemIndex(5);  // 10桁日付
    f.frame.TypeRG->Button(2)->click();  // 整数
    EXPECT_EQ(f.frame.DefvalCB->ItemIndex(), 0);
    // All three choices are moved off their first entry so that the reset made by picking the ID
    // number can be seen.
    f.frame.ChgAlwaysCB->SetItemIndex(1);
    f.frame.NullOnlyCB->SetItemIndex(1);
    f.frame.AppendCB->SetItemIndex(1);
    f.frame.DefvalCB->setCurrentIndex(1);  // ＩＤ番号, as the user picks it
    EXPECT_EQ(f.frame.ChgAlwaysCB->ItemIndex(), 0);
    EXPECT_EQ(f.frame.NullOnlyCB->ItemIndex(), 0);
    EXPECT_EQ(f.frame.AppendCB->ItemIndex(), 0);
    TStringList names, types, infos, pairs;
    EXPECT_EQ(f.frame.GetItems4(&names, &types, &infos, &pairs), 3);
    EXPECT_EQ(types[2], "int");
    // 34 is the ID kind 2 plus 32 for filling only empty contents. The three choices set before
    // have left no trace in it.
    EXPECT_EQ(infos[2], "34,,");
}

TEST(TableColumnsFrame, RemovingShowsTheNextColumnAndSurvivesTheGrid) {
    Frame f;
    BoxRecorder boxes;
    f.Add("メモ", 0);
    f.frame.FixStrEdit->SetText("memo");
    f.Add("区分", 1);
    // Position 2 is メモ, with 区分 behind it. After the deletion 区分 moves up to position 2, and the
    // fields must show its name and type instead of those of the removed column.
    f.Select(2);
    Word key = VK_DELETE;
    f.frame.ListBox2KeyDown(f.frame.ListBox3, key);
    EXPECT_EQ(f.Listed(), (std::vector<AnsiString>{"品番", "単価", "区分"}));
    EXPECT_EQ(f.frame.ColNameEdit->Text(), "区分");
    EXPECT_EQ(f.frame.TypeRG->ItemIndex(), 1);
    f.Select(0);
    key = VK_BACK;
    f.frame.ListBox2KeyDown(f.frame.ListBox3, key);
    EXPECT_EQ(f.Listed().size(), 3u) << "stored columns stay";

    OnGrid([](TTableGridDlg* dlg) {
        // One heading row and three columns: the removed column must not be passed to the grid, or
        // its OK would bring it back.
        EXPECT_EQ(dlg->Grid->RowCount(), 4);
        dlg->OKBtn->click();
    });
    f.frame.GridBtnClick();
    EXPECT_EQ(f.Listed(), (std::vector<AnsiString>{"品番", "単価", "区分"}));
    TStringList names, types, infos, pairs;
    f.frame.GetItems4(&names, &types, &infos, &pairs);
    EXPECT_EQ(names.IndexOf("メモ"), -1);
}

TEST(TableColumnsFrame, GridCheckRefusesRepeatsAndRestoresStoredColumns) {
    Frame f;
    BoxRecorder boxes;
    OnGrid([](TTableGridDlg* dlg) {
        TMavoGrid* g = dlg->Grid;
        // Rows 1 and 2 are the stored columns and rows 3 to 5 are new. Row 4 stays without a name
        // and is dropped at the end, so 日付 lands at model index 4.
        g->SetRowCount(6);
        g->SetCells(1, 1, "別名");  // a stored name (pasted past the lock)
        g->SetCells(1, 3, "新規");
        g->SetCells(1, 5, "新規");
        // This one click finds both faults: the stored name is put back with a message, then the
        // repeated name is refused. The later of the two equal rows becomes the current one.
        dlg->OKBtn->click();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(g->Row(), 5) << "the dialog stays on the faulty row";
        EXPECT_EQ(g->Cells(1, 1), "品番");
        g->SetCells(1, 5, "日付");
        g->SetCells(2, 5, "整数");
        // A date of the moment does not fit an integer. Unlike a repeated name this does not keep
        // the dialog open: the kind is dropped with a message and only 32 remains of the rule.
        g->SetCells(5, 5, "その時の日付");
        dlg->OKBtn->click();
    });
    f.frame.GridBtnClick();
    EXPECT_EQ(boxes.Boxes,
              (std::vector<AnsiString>{"カラム名を '別名' にすることはできません。", "カラム '新規' が重複しています。",
                                       "カラム '日付' の値指定が修正されます。"}));
    EXPECT_EQ(f.Listed(), (std::vector<AnsiString>{"品番", "単価", "新規", "日付"}));
    EXPECT_EQ(f.frame.Columns.ColInfos[4], "32,,");
}

TEST(TableColumnsFrame, CsvColumnsOnlyInCreateMode) {
    Frame f;
    BoxRecorder boxes;
    int opened = 0;
    TTableColumnsFrame::CsvColumnsHook = [&](QWidget*, std::vector<TCsvColumn>& columns) {
        ++opened;
        // "42" is no valid column name and 単価 exists already, so these two raise the two errors
        // and the other three are added. Type code 2 comes back as "real" and 3 as "string".
        columns = {{"数量", 1, "0,,"}, {"42", 1, ""}, {"単価", 2, ""}, {"区分", 3, "9,A,"}, {"率", 2, ""}};
        return true;
    };
    // The handler is called directly, past the hidden button, so it has to check the mode itself.
    f.frame.CsvBtnClick();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(f.frame.CsvBtn->isVisibleTo(&f.frame));
    f.frame.SetCreateMode(true);
    EXPECT_TRUE(f.frame.CsvBtn->isVisibleTo(&f.frame));
    f.frame.CsvBtn->click();
    // The hook is static and its lambda refers to locals of this test, so it must not outlive the
    // test.
    TTableColumnsFrame::CsvColumnsHook = nullptr;
    EXPECT_EQ(f.Listed(), (std::vector<AnsiString>{"品番", "単価", "数量", "区分", "率"}));
    TStringList names, types, infos, pairs;
    f.frame.GetItems4(&names, &types, &infos, &pairs);
    EXPECT_EQ(types[3], "string");
    EXPECT_EQ(infos[3], "9,A,");
    EXPECT_EQ(types[4], "real");
    EXPECT_EQ(boxes.Errors.size(), 2u);
}
