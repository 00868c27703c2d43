// The definition editors on the bundled sample, reached as a user reaches them (the tree's pop-up, the 表
// menu, the folder editing window's keys) and driven with clicks and key presses: what they store is read
// back from the saved tree or the table file, what they show from the window.
#include <QListWidget>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

#include "SampleWindowFixture.h"
#include "app/boxes/EditorBoxesInstall.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "editors/columns/CapGridDlg.h"
#include "editors/columns/FormCapEdit.h"
#include "editors/columns/TableColumnsFrame.h"
#include "editors/columns/TableGridDlg.h"
#include "editors/conditions/CondDlg.h"
#include "editors/diagram/FlowBox.h"
#include "editors/folders/FolCreateDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "editors/folders/FolderBehaviour.h"
#include "editors/formula/EditAllExprDlg.h"
#include "editors/formula/EditCondDlg.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/ListInfo.h"
#include "editors/formula/EditFuncDlg.h"
#include "editors/tables/EditTableDlg.h"
#include "editors/tables/TableUpdForm.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/handle/DbHandle.h"
#include "recfile/table/OxrColInfo.h"
#include "script/diagram/LgNode.h"
#include "vcl/Canvas.h"
#include "vcl/Font.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/ToolBar.h"
#include "views/MavoGrid.h"

namespace {

struct DefinitionEditors : SampleWindow {
    static void Settle() {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }
    // Runs drive on the modal window of type T that step opens; the step must have opened it.
    template <class T>
    void OnModal(const std::function<void()>& step, const std::function<void(T*)>& drive) {
        bool ran = false;
        QTimer watch;
        WhenModalShown<T>(watch, [&](T* d) {
            ran = true;
            drive(d);
        });
        step();
        Settle();
        ASSERT_TRUE(ran);
    }
    std::unique_ptr<CTopRuleFolder> savedTree;  // the tree last read back from the saved file
    // 大口取引（10万円以上） as the saved file holds it now: the tree read afresh and kept while the test looks.
    CRuleFolder* StoredBigFolder() {
        savedTree = SavedTree();
        return ChildNamed(ChildNamed(savedTree.get(), "売上"), "大口取引（10万円以上）");
    }
    // A pop-up item of the tree node chosen with the mouse.
    void TreePopup(const char* node, std::vector<const char*> path) {
        TTreeNode* n = Node(node);
        ASSERT_NE(n, nullptr) << node;
        w->TreeView1->scrollToItem(n);
        Settle();
        ASSERT_TRUE(ChoosePopupPath(w->TreeView1->viewport(), w->TreeView1->visualItemRect(n).center(), path));
    }
    // The folder editing window on a folder of 売上, opened with the tree's 編集, driven by drive (which
    // closes it).
    void EditFolder(const char* folder, const std::function<void(TEditAllFolDlg*)>& drive) {
        Node("売上")->Expand(false);
        Settle();
        OnModal<TEditAllFolDlg>([&] { TreePopup(folder, {"編集"}); }, drive);
    }
    static void CloseFolderWindow(TEditAllFolDlg* d) {
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
    }
    static void ClickTab(TPageControl* pages, TTabSheet* sheet) {
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(pages->indexOf(sheet)).center());
        QApplication::processEvents();
    }
    // A click into a widget of a window that the window system has made the active one.
    static void ClickInto(QWidget* widget, QPoint at = QPoint()) {
        Activate(widget->window());
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
        QApplication::processEvents();
    }
    // The table editor of 売上 from the 表 menu, the table folder selected in the tree.
    void EditSalesTable(const std::function<void(TEditTableDlg*)>& drive) {
        Select("売上");
        bool ran = false;
        ChooseMenu(w->MainMenu2, "表", "編集", [&] {
            auto* editor = WaitForModal<TEditTableDlg>();
            ASSERT_NE(editor, nullptr);
            ran = true;
            drive(editor);
        });
        Settle();
        ASSERT_TRUE(ran);
    }
    // The comparisons of a diagram, in the tree's order.
    static std::vector<CLgNode*> Comparisons(TFlowBox* flow) {
        std::vector<CLgNode*> nodes;
        if (flow->GetTopNode()) flow->GetTopNode()->Comparisons(nodes);
        return nodes;
    }
    // A click on the left end of a comparison's box (away from its value, which opens the value editor).
    static void ClickComparison(TFlowBox* flow, const CLgNode* node, Qt::MouseButton button = Qt::LeftButton) {
        Activate(flow->window());
        QTest::mouseClick(flow->PaintBox(), button, Qt::NoModifier,
                          QPoint(node->Box.Left + 3, (node->Box.Top + node->Box.Bottom) / 2));
        QApplication::processEvents();
    }
    static std::vector<AnsiString> Items(TComboBox* box) {
        std::vector<AnsiString> items;
        for (int i = 0; i < box->ItemCount(); ++i) items.push_back(box->Items(i));
        return items;
    }
};

bool HasRecordId(const std::vector<AnsiString>& items) {
    for (const AnsiString& item : items)
        if (item.Pos("__REC__ID__") > 0) return true;
    return false;
}

// The function picker that Ctrl+B opens on a folder's script is captioned 組み込み関数.
TEST_F(DefinitionEditors, TheFunctionPickerIsCaptionedBuiltInFunctions) {
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetSearch);
        ClickInto(f->SearchTab.Script);
        OnModal<TEditFuncDlg>([] { TypeKey(Qt::Key_B, Qt::ControlModifier); },
                              [](TEditFuncDlg* picker) {
                                  EXPECT_EQ(picker->windowTitle(), ToQString(AnsiString("組み込み関数")));
                                  QTest::keyClick(picker, Qt::Key_Escape);
                              });
        CloseFolderWindow(d);
    });
}

// A comparison typed in the condition editor as "x OR y" beside an AND keeps its parentheses in the text
// written back into the script, and so in the saved folder.
TEST_F(DefinitionEditors, AnOrTypedIntoAComparisonKeepsItsParentheses) {
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetSearch);
        ClickInto(f->SearchTab.Script);
        TypeText(ToQString(AnsiString("売上.金額 >= 1 AND 売上.数量 = 2")));
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        OnModal<TEditCondDlg>([] { TypeKey(Qt::Key_G, Qt::ControlModifier); },
                              [&](TEditCondDlg* editor) {
                                  std::vector<CLgNode*> nodes = Comparisons(editor->FlowBox);
                                  ASSERT_EQ(nodes.size(), 2u);
                                  ClickComparison(editor->FlowBox, nodes[1]);
                                  EXPECT_EQ(editor->NodeMemo->Text(), "売上.数量 = 2");
                                  ClickInto(editor->NodeMemo);
                                  TypeKey(Qt::Key_End);
                                  TypeText(ToQString(AnsiString(" OR 売上.数量 = 3")));
                                  ClickInto(editor->OKBtn);
                              });
        Activate(d);
        EXPECT_EQ(f->SearchTab.Script->Text(), "売上.金額 >= 1 AND (売上.数量 = 2 OR 売上.数量 = 3)");
        ClickInto(f->SearchTab.Name);
        TypeText(ToQString(AnsiString("絞り込み")));
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        CloseFolderWindow(d);
    });
    CRuleFolder* big = StoredBigFolder();
    ASSERT_NE(big, nullptr);
    CFolderBehaviour stored;
    stored.LoadScripts(*big);
    EXPECT_EQ(stored.SearchScript.Script, "売上.金額 >= 1 AND (売上.数量 = 2 OR 売上.数量 = 3)");
}

// A number typed with full-width digits into the condition dialog of a numeric column is stored as the
// plain number, also when the comparison names the column with its table.
TEST_F(DefinitionEditors, AFullWidthNumberInAConditionIsStoredAsThePlainNumber) {
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetBasic);
        std::vector<CLgNode*> nodes = Comparisons(f->FlowBox);
        ASSERT_EQ(nodes.size(), 1u);
        ClickComparison(f->FlowBox, nodes[0]);
        OnModal<TCondDlg>([&] { ASSERT_TRUE(ChoosePopupItem(f->FlowBox->PaintBox(), QPoint(nodes[0]->Box.Left + 3, nodes[0]->Box.Top + 3), "編集")); },
                          [](TCondDlg* dialog) {
                              ASSERT_EQ(dialog->ComboBox1->Text(), "売上.金額");
                              ClickInto(dialog->Edit2);
                              TypeKey(Qt::Key_A, Qt::ControlModifier);
                              TypeText(ToQString(AnsiString("１２００００")));
                              ClickInto(dialog->OKBtn);
                          });
        Activate(d);
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        CloseFolderWindow(d);
    });
    CRuleFolder* big = StoredBigFolder();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Cond, "売上.金額 >= '120000'");
}

// After a save the 書式 tab lists the saved folder: a condition removed in the diagram and a search-time
// script named on its tab show as such, and the script's クリア there clears it at the next save.
TEST_F(DefinitionEditors, TheFormatsTabFollowsASave) {
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        constexpr int condition = 8, searchScript = 9;  // their panels among the parts
        ClickTab(f->Pages, f->SheetFormats);
        EXPECT_EQ(f->FormatPanels[condition].State->Caption(), "あり");
        EXPECT_EQ(f->FormatPanels[searchScript].State->Caption(), "");
        ClickTab(f->Pages, f->SheetBasic);
        std::vector<CLgNode*> nodes = Comparisons(f->FlowBox);
        ASSERT_EQ(nodes.size(), 1u);
        const QPoint on(nodes[0]->Box.Left + 3, nodes[0]->Box.Top + 3);
        ClickComparison(f->FlowBox, nodes[0]);
        ASSERT_TRUE(ChoosePopupItem(f->FlowBox->PaintBox(), on, "条件の削除"));
        ClickTab(f->Pages, f->SheetSearch);
        ClickInto(f->SearchTab.Name);
        TypeText(ToQString(AnsiString("絞り込み")));
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        ClickTab(f->Pages, f->SheetFormats);
        EXPECT_EQ(f->FormatPanels[condition].State->Caption(), "");
        EXPECT_FALSE(f->FormatPanels[condition].Clear->Enabled());
        EXPECT_EQ(f->FormatPanels[searchScript].State->Caption(), "あり");
        EXPECT_TRUE(f->FormatPanels[searchScript].Clear->Enabled());
        ClickInto(f->FormatPanels[searchScript].Clear);
        EXPECT_EQ(f->SearchTab.Name->Text(), "");
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        CloseFolderWindow(d);
    });
    CRuleFolder* big = StoredBigFolder();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Cond, "");
    CFolderBehaviour stored;
    stored.LoadScripts(*big);
    EXPECT_EQ(stored.SearchScript.Name, "");
}

// The column box of a new enumeration folder offers no record id, and its condition dialog's other table
// never shows it as the first choice; the first column chosen with the keyboard is the folder's column.
TEST_F(DefinitionEditors, TheColumnBoxesOfferNoRecordId) {
    OnModal<TFolCreateDlg>([&] { TreePopup("売上", {"フォルダ作成", "列挙"}); },
                           [&](TFolCreateDlg* d) {
                               TFolEditFrame* f = d->Frame;
                               EXPECT_FALSE(HasRecordId(Items(f->ComboBox1)));
                               EXPECT_FALSE(Items(f->ComboBox1).empty());
                               // The other table's columns of the condition dialog.
                               OnModal<TCondDlg>(
                                   [&] {
                                       ASSERT_TRUE(ChoosePopupItem(f->FlowBox->PaintBox(), QPoint(10, 10), "AND条件追加"));
                                   },
                                   [&](TCondDlg* dialog) {
                                       ClickTab(dialog->PageControl1, dialog->TabSheet2);
                                       EXPECT_EQ(dialog->ComboBox2->Text(), "売上");
                                       EXPECT_FALSE(Items(dialog->ComboBox3).empty());
                                       // The record id may be compared with, but is never the first choice.
                                       EXPECT_EQ(dialog->ComboBox3->Text().Pos("__REC__ID__"), 0);
                                       QTest::keyClick(dialog, Qt::Key_Escape);
                                   });
                               ClickInto(f->ComboBox1);
                               TypeKey(Qt::Key_Down);
                               TypeKey(Qt::Key_Return);
                               Settle();
                               ClickInto(d->CreateBtn);
                           });
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* sales = ChildNamed(saved.get(), "売上");
    ASSERT_NE(sales, nullptr);
    CRuleFolder* made = sales->Children.Get(sales->Children.Count() - 1);
    ASSERT_EQ(made->Type, CRuleFolder::TypeEnum);
    EXPECT_FALSE(made->EnumCol.IsEmpty());
    EXPECT_EQ(made->EnumCol.Pos("__REC__ID__"), 0) << made->EnumCol.c_str();
}

// The relation tab's grid keeps its heading row in sight above the relations, as one fixed row, with the
// three columns selected as whole rows; a relation clicked and deleted is gone from the saved tree.
TEST_F(DefinitionEditors, TheRelationGridKeepsItsHeadingsAboveTheRelations) {
    EditSalesTable([&](TEditTableDlg* editor) {
        ClickTab(editor->Columns->PageControl1, editor->RelationTab);
        TStringGrid* grid = editor->StringGrid1;
        ASSERT_EQ(grid->RowCount(), 3);
        EXPECT_EQ(grid->FixedRows(), 1);
        EXPECT_EQ(grid->FixedCols(), 0);
        EXPECT_EQ(grid->ScrollBars(), ssNone);
        EXPECT_EQ(grid->Cells(0, 0), "　　　　　　カラム");
        EXPECT_EQ(grid->Cells(1, 0), "　　　　関連付ける表");
        EXPECT_EQ(grid->Cells(2, 0), "　　　関連付けるカラム");
        const TRect heading = grid->CellRect(0, 0);
        EXPECT_EQ(heading.Top, 0);
        EXPECT_GT(heading.Bottom, heading.Top);
        // The second relation clicked, then 削除.
        const TRect second = grid->CellRect(1, 2);
        ASSERT_GT(second.Bottom, second.Top);
        ClickInto(grid->viewport(), QPoint((second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2));
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(editor->ComboBox1->Text(), "商品");
        ClickInto(editor->Button4);
        EXPECT_EQ(grid->RowCount(), 2);
        EXPECT_EQ(grid->FixedRows(), 1);
        ClickInto(editor->OKBtn);
    });
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* sales = ChildNamed(saved.get(), "売上");
    ASSERT_NE(sales, nullptr);
    auto* table = static_cast<CRuleFolderTbl*>(sales);
    ASSERT_EQ(table->RelPairs.Count(), 2);
    EXPECT_EQ(table->RelPairs.Strings(1), "得意先.得意先コード");
}

// A column name that the name rule corrects (the question answered はい) is added with the value rule the
// 値指定 tab showed, as a name taken as typed is; the rule lands in the table file.
TEST_F(DefinitionEditors, AColumnAddedUnderACorrectedNameKeepsTheValueRuleShown) {
    EditSalesTable([&](TEditTableDlg* editor) {
        TTableColumnsFrame* columns = editor->Columns;
        ClickTab(columns->PageControl1, columns->ColTab);
        ClickInto(columns->ColNameEdit);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText("memo.x");
        ClickTab(columns->PageControl1, columns->ValueTab);
        ClickInto(columns->DupCB);  // drops the list down
        TypeKey(Qt::Key_Down);
        TypeKey(Qt::Key_Return);
        ASSERT_EQ(columns->DupCB->Text(), "不可");
        ClickTab(columns->PageControl1, columns->ColTab);
        answers = {Qt::Key_Return};  // カラム名は memo_x になります。よろしいですか？ はい
        ClickInto(columns->ColAddBtn);
        Settle();
        EXPECT_EQ(boxes, std::vector<std::string>{"カラム名は memo_x になります。よろしいですか？"});
        ClickTab(columns->PageControl1, columns->ValueTab);
        EXPECT_EQ(columns->ColNameEdit2->Text(), "memo_x");
        EXPECT_EQ(columns->DupCB->Text(), "不可");
        ClickInto(editor->OKBtn);
    });
    CDbHandle* handle = static_cast<CRuleFolderTbl*>(ChildNamed(w->TopFolder, "売上"))->GetDbHandle();
    ASSERT_NE(handle, nullptr);
    TStringList names, types, infos, pairs;
    handle->GetCols4("売上", &names, &types, &infos, &pairs);
    const int at = names.IndexOf("memo_x");
    ASSERT_GE(at, 0);
    unsigned flags = 0;
    AnsiString fixed, third;
    COxrColInfo::DecompoInfo(infos.Strings(at), flags, fixed, third);
    EXPECT_EQ(flags & 0x01, 0x01u) << infos.Strings(at).c_str();
}

// 表示を基に表更新's names grid shows its row captions whole and all four rows without scrolling.
TEST_F(DefinitionEditors, TheTableUpdateNamesItsRowsWhole) {
    Select("売上");
    bool ran = false;
    ChooseMenu(w->MainMenu2, "表", "表示を基に表更新", [&] {
        auto* form = WaitForModal<TTableUpdForm>();
        ASSERT_NE(form, nullptr);
        ran = true;
        TStringGrid* grid = form->NamesGrid;
        TCanvas& canvas = grid->Canvas();
        canvas.Font().Assign(grid->Font());
        const char* const captions[] = {"元の表", "作成する表", "バックアップの表"};
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(grid->Cells(0, r), captions[r - 1]);
            EXPECT_GE(grid->ColWidths(0), canvas.TextWidth(captions[r - 1]) + 4) << r;
        }
        for (int r = 0; r < 4; ++r) {
            const TRect cell = grid->CellRect(0, r);
            EXPECT_GT(cell.Bottom, cell.Top) << r;
            EXPECT_LE(cell.Bottom, grid->ClientHeight()) << r;
        }
        EXPECT_LE(grid->CellRect(3, 0).Right, grid->ClientWidth());
        QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    });
    Settle();
    EXPECT_TRUE(ran);
}

// The display-format editor, and the column grid its 一覧編集 opens, open where they were closed, every time.
TEST_F(DefinitionEditors, TheDisplayFormatEditorOpensWhereItWasClosed) {
    Node("売上")->Expand(false);
    Settle();
    std::vector<QPoint> places, gridPlaces;
    for (int i = 0; i < 3; ++i)
        OnModal<TFormCapEdit>([&] { TreePopup("大口取引（10万円以上）", {"表示書式設定"}); },
                              [&](TFormCapEdit* editor) {
                                  places.push_back(editor->frameGeometry().topLeft());
                                  OnModal<TCapGridDlg>([&] { QTest::mouseClick(editor->Button5, Qt::LeftButton); },
                                                       [&](TCapGridDlg* grid) {
                                                           gridPlaces.push_back(grid->frameGeometry().topLeft());
                                                           QTest::mouseClick(grid->CancelBtn, Qt::LeftButton);
                                                       });
                                  QTest::mouseClick(editor->Button4, Qt::LeftButton);
                              });
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
    ASSERT_EQ(gridPlaces.size(), 3u);
    EXPECT_EQ(gridPlaces[2], gridPlaces[1]);
}

// In 式まとめて編集 a script typed over and its entry clicked again is a change: 更新 writes it into the folder.
TEST_F(DefinitionEditors, TheBulkFormulaEditorTakesAChangeOnAClickOfItsEntry) {
    // The editor's questions come as the program's message boxes, as the program installs them.
    InstallEditorBoxes();
    struct Removed {
        ~Removed() { RemoveEditorBoxes(); }
    } removed;
    CRuleFolder* big = ChildNamed(ChildNamed(w->TopFolder, "売上"), "大口取引（10万円以上）");
    ASSERT_NE(big, nullptr);
    big->SearchCmdName = "絞り込み";
    big->SearchCmd = "日付(1)";
    Select("売上");
    bool ran = false;
    ChooseMenu(w->MainMenu2, "表", "式まとめて編集", [&] {
        auto* d = WaitForModal<TEditAllExprDlg>();
        ASSERT_NE(d, nullptr);
        ran = true;
        QListWidgetItem* entry = nullptr;
        for (int i = 0; i < d->EntryCount(); ++i)
            if (d->Entry(i)->Kind == 1) entry = d->FormulaList->item(i);  // the search-time script
        ASSERT_NE(entry, nullptr);
        const QPoint at = d->FormulaList->visualItemRect(entry).center();
        ClickInto(d->FormulaList->viewport(), at);
        EXPECT_EQ(d->FormulaRich->Text(), "日付(1)");
        ClickInto(d->FormulaRich);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(ToQString(AnsiString("日付(2)")));
        ClickInto(d->FormulaList->viewport(), at);
        QWidget* update = d->ToolBar1->widgetForAction(d->ActUpdate->QtAction());
        EXPECT_TRUE(update->isEnabled());
        ClickInto(update);
        answers = {Qt::Key_Return};  // should 変更を破棄しますか？ come, はい closes
        ClickInto(d->ToolBar1->widgetForAction(d->ActClose->QtAction()));
    });
    Settle();
    ASSERT_TRUE(ran);
    CRuleFolder* stored = StoredBigFolder();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->SearchCmd, "日付(2)");
}

// In the column grid of 一覧編集, Return on a cell of choices leaves the grid open (only OK closes it): the
// choice stepped with Space and a width typed after it are what OK writes into the folder's format.
TEST_F(DefinitionEditors, ReturnInTheColumnGridKeepsItOpen) {
    bool gridOpen = false;
    OnModal<TFormCapEdit>([&] { TreePopup("売上", {"表示書式設定"}); },
                          [&](TFormCapEdit* editor) {
                              OnModal<TCapGridDlg>([&] { QTest::mouseClick(editor->Button5, Qt::LeftButton); },
                                                   [&](TCapGridDlg* grid) {
                                                       // From 見出し名 of the first row: down to 金額, right to 表示.
                                                       for (int i = 0; i < 6; ++i) TypeKey(Qt::Key_Down);
                                                       TypeKey(Qt::Key_Right);
                                                       TypeKey(Qt::Key_Space);  // opens the cell's drop-down list
                                                       TypeKey(Qt::Key_Space);  // する -> しない
                                                       TypeKey(Qt::Key_Return);
                                                       Settle();
                                                       gridOpen = grid->isVisible();
                                                       if (!gridOpen) return;
                                                       TypeKey(Qt::Key_Right);
                                                       TypeKey(Qt::Key_Right);  // 表示幅
                                                       TypeText("120");
                                                       TypeKey(Qt::Key_Return);
                                                       Settle();
                                                       ClickInto(grid->OKBtn);
                                                   });
                              ClickInto(editor->OKBtn);
                          });
    EXPECT_TRUE(gridOpen);
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* sales = ChildNamed(saved.get(), "売上");
    ASSERT_NE(sales, nullptr);
    CCapInfoList* caps = sales->SearchCapInfoList();
    ASSERT_NE(caps, nullptr);
    const int at = caps->GetByDbName("売上.金額");
    ASSERT_GE(at, 0);
    EXPECT_FALSE(caps->Get(at)->Visible);
    EXPECT_EQ(caps->Get(at)->Width, 120);
}

// In 式の編集 a double click on a column name inserts it and leaves the caret in the formula: what is typed
// next follows the name, and OK writes both into the script.
TEST_F(DefinitionEditors, TypingAfterADoubleClickedColumnNameGoesIntoTheFormula) {
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetSearch);
        ClickInto(f->SearchTab.Script);
        OnModal<TEditFormulaDlg>([] { TypeKey(Qt::Key_E, Qt::ControlModifier); },
                                 [](TEditFormulaDlg* editor) {
                                     TStringGrid* grid = editor->ColStrGrid;
                                     int col = -1, row = -1;
                                     for (int c = 0; c < grid->ColCount(); ++c)
                                         for (int r = 1; r < grid->RowCount(); ++r)
                                             if (grid->Cells(c, 0) == "売上" && grid->Cells(c, r) == "金額") col = c, row = r;
                                     ASSERT_GE(col, 0);
                                     const TRect cell = grid->CellRect(col, row);
                                     const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
                                     ClickInto(grid->viewport(), at);
                                     QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                                     Settle();
                                     TypeText("+1");
                                     ClickInto(editor->OKBtn);
                                 });
        Activate(d);
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        CloseFolderWindow(d);
    });
    CRuleFolder* big = StoredBigFolder();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->SearchCmd, "売上.金額+1");
}

// 式の編集's 他の式: a click on a listed script shows its text beside the list.
TEST_F(DefinitionEditors, AClickOnAnotherFormulaShowsItsText) {
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetSearch);
        ClickInto(f->SearchTab.Name);
        TypeText(ToQString(AnsiString("絞り込み")));
        ClickInto(f->SearchTab.Script);
        TypeText("date(1)");
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        ClickInto(f->SearchTab.Script);
        OnModal<TEditFormulaDlg>([] { TypeKey(Qt::Key_E, Qt::ControlModifier); },
                                 [](TEditFormulaDlg* editor) {
                                     QTabBar* bar = editor->PageControl1->tabBar();
                                     QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
                                     Settle();
                                     TListBox* list = editor->FormulaList;
                                     int row = -1;
                                     for (int i = 0; i < list->Count(); ++i)
                                         if (list->Items(i) == "[処理] 絞り込み") row = i;
                                     ASSERT_GE(row, 0);
                                     ClickInto(list->viewport(), list->visualItemRect(list->item(row)).center());
                                     EXPECT_EQ(editor->FormulaRich2->toPlainText(), QString("date(1)"));
                                     QTest::keyClick(editor, Qt::Key_Escape);
                                 });
        CloseFolderWindow(d);
    });
}

// The folder frame's condition dialog offers no choice between adding to the folder and making a new one
// (the frame edits the comparison in place): the choice is not shown and the dialog ends below the comparison.
TEST_F(DefinitionEditors, TheFrameConditionDialogShowsNoFolderChoice) {
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetBasic);
        std::vector<CLgNode*> nodes = Comparisons(f->FlowBox);
        ASSERT_EQ(nodes.size(), 1u);
        ClickComparison(f->FlowBox, nodes[0]);
        OnModal<TCondDlg>([&] { ASSERT_TRUE(ChoosePopupItem(f->FlowBox->PaintBox(), QPoint(nodes[0]->Box.Left + 3, nodes[0]->Box.Top + 3), "編集")); },
                          [](TCondDlg* dialog) {
                              EXPECT_FALSE(dialog->Panel2->isVisible());
                              EXPECT_LT(dialog->OKBtn->y(), dialog->Panel2->y());
                              QTest::keyClick(dialog, Qt::Key_Escape);
                          });
        CloseFolderWindow(d);
    });
}

// The wheel over the display-format editor's settings scrolls them; a drop-down list under the pointer
// keeps its choice (here the sort direction of 金額, read back from the saved tree).
TEST_F(DefinitionEditors, TheWheelOverTheFormatSettingsChangesNoChoice) {
    bool ascending = false;
    OnModal<TFormCapEdit>([&] { TreePopup("売上", {"表示書式設定"}); },
                          [&](TFormCapEdit* editor) {
                              QListWidget* list = editor->CheckListBox1;
                              QListWidgetItem* amount = nullptr;
                              for (int i = 0; i < list->count(); ++i)
                                  if (list->item(i)->text() == ToQString(AnsiString("金額"))) amount = list->item(i);
                              ASSERT_NE(amount, nullptr);
                              ClickInto(list->viewport(), list->visualItemRect(amount).center());
                              ascending = editor->ComboSortDir->ItemIndex() == 0;
                              QWidget* box = editor->ComboSortDir;
                              EXPECT_NE(box->focusPolicy(), Qt::WheelFocus);
                              const QPoint at = box->rect().center();
                              for (int i = 0; i < 3; ++i) {
                                  QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                                    Qt::NoModifier, Qt::NoScrollPhase, false);
                                  QApplication::sendEvent(box, &wheel);
                              }
                              Settle();
                              ClickInto(editor->OKBtn);
                          });
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CCapInfoList* caps = ChildNamed(saved.get(), "売上")->SearchCapInfoList();
    ASSERT_NE(caps, nullptr);
    const int at = caps->GetByDbName("売上.金額");
    ASSERT_GE(at, 0);
    EXPECT_EQ(caps->Get(at)->SortAsc, ascending);
}

// The wheel over a drop-down list of the folder frame that the user has not entered scrolls the page and
// leaves the list's choice alone: the folder keeps its inherited icon after a save.
TEST_F(DefinitionEditors, TheWheelOverTheFolderFrameChangesNoChoice) {
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetBasic);
        ClickInto(f->EditName);
        QWidget* box = f->ComboIconClose;
        // The window system's wheel gives the focus to a box that takes it by the wheel, and a box with the
        // focus takes the wheel: this one must not.
        EXPECT_NE(box->focusPolicy(), Qt::WheelFocus);
        const QPoint at = box->rect().center();
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        }
        Settle();
        EXPECT_EQ(f->ComboIconClose->ItemIndex(), 0);
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        CloseFolderWindow(d);
    });
    CRuleFolder* big = StoredBigFolder();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->CloseImage, -1);
}

// A save that renames the shown folder (here to a sibling's name, stored under the sibling-unique name) puts
// the new path into the folder editing window's caption at once.
TEST_F(DefinitionEditors, TheFolderWindowCaptionFollowsARename) {
    AnsiString caption, stored;
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetBasic);
        ClickInto(f->EditName);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(ToQString(AnsiString("2024年")));
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        caption = d->Caption();
        stored = f->EditName->Text();
        CloseFolderWindow(d);
    });
    EXPECT_EQ(stored, "2024年#1");
    ASSERT_NE(ChildNamed(ChildNamed(SavedTree().get(), "売上"), "2024年#1"), nullptr);
    EXPECT_EQ(caption, "フォルダ編集 - /" + w->TopFolder->Name + "/売上/2024年#1");
}

// When 表カラム一覧's OK refuses a row (a name given twice), the sheet has the focus on the refused row: the
// correction typed next goes into its name, and the columns reach the table.
TEST_F(DefinitionEditors, ACorrectionAfterARefusedGridRowGoesIntoTheRow) {
    EditSalesTable([&](TEditTableDlg* editor) {
        TTableColumnsFrame* columns = editor->Columns;
        ClickTab(columns->PageControl1, columns->ColTab);
        OnModal<TTableGridDlg>([&] { ClickInto(columns->GridBtn); },
                               [&](TTableGridDlg* grid) {
                                   // Down past the last stored column adds a row with the new-column values.
                                   const int rows = grid->Grid->RowCount() - grid->Grid->FixedRows();
                                   for (int i = 0; i < rows; ++i) TypeKey(Qt::Key_Down);
                                   TypeText("aa");
                                   TypeKey(Qt::Key_Return);  // takes the name and moves to 型
                                   TypeKey(Qt::Key_Down);
                                   TypeKey(Qt::Key_Left);
                                   TypeText("aa");
                                   TypeKey(Qt::Key_Return);
                                   answers = {Qt::Key_Return};
                                   ClickInto(grid->OKBtn);
                                   Settle();
                                   EXPECT_EQ(boxes, std::vector<std::string>{"カラム 'aa' が重複しています。"});
                                   if (!grid->isVisible()) return;
                                   TypeText("bb");
                                   TypeKey(Qt::Key_Return);
                                   Settle();
                                   ClickInto(grid->OKBtn);
                                   Settle();
                                   if (grid->isVisible()) ClickInto(grid->CancelBtn);  // refused again
                               });
        ClickInto(editor->OKBtn);
    });
    CDbHandle* handle = static_cast<CRuleFolderTbl*>(ChildNamed(w->TopFolder, "売上"))->GetDbHandle();
    ASSERT_NE(handle, nullptr);
    TStringList names, types, infos, pairs;
    handle->GetCols4("売上", &names, &types, &infos, &pairs);
    EXPECT_GE(names.IndexOf("aa"), 0);
    EXPECT_GE(names.IndexOf("bb"), 0);
}

}  // namespace
