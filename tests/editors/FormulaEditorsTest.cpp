// The formula editor, the function picker and the condition editor as windows: the column grid and other
// formulas read from a folder, names inserted, write-back, find and replace, the syntax check's selection,
// the call under the caret rebuilt from its boxes, the condition under the caret edited in the diagram, the
// holding factories and text that Shift_JIS cannot hold.
#include <gtest/gtest.h>

#include <QTextCursor>

#include <cstdlib>

#include "FormulaTestData.h"
#include "editors/diagram/FlowBox.h"
#include "editors/formula/EditCondDlg.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/EditFuncDlg.h"
#include "editors/formula/EditorBoxes.h"
#include "editors/formula/FuncCatalog.h"
#include "editors/formula/TextTarget.h"
#include "rtl/CodePage.h"
#include "tests/QtTestSupport.h"
#include "vcl/FindDialog.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RichEdit.h"

namespace {

// Answers every message box and keeps what it said.
struct Boxes {
    std::vector<std::pair<UnicodeString, AnsiString>> shown;
    int answer = mrYes;
    Boxes() {
        EditorMessageHook = [this](QWidget*, const UnicodeString& text, const AnsiString& caption, TEditorBoxKind) {
            shown.emplace_back(text, caption);
            return answer;
        };
    }
    ~Boxes() { EditorMessageHook = nullptr; }
    AnsiString Last() const { return shown.empty() ? AnsiString() : Utf16ToCp932(shown.back().first); }
};

UnicodeString U(const AnsiString& s) { return Cp932ToUtf16(s); }

void SetRich(TRichEdit* rich, const AnsiString& text, int caret) {
    TTextTarget target(rich);
    target.SetText(U(text));
    target.SetSel(caret, 0);
}

int CaretAt(const AnsiString& text, const char* part) {
    return static_cast<int>(Cp932ToUtf16(AnsiString(text.str().substr(0, text.str().find(part)))).size());
}

AnsiString Selected(TRichEdit* rich) { return Utf16ToCp932(TTextTarget(rich).SelText()); }

// Selects one comparison of the diagram as a press on it does.
void SelectNode(TFlowBox* box, CLgNode* node) {
    box->Diagram().ClearSelection();
    bool onValue = false;
    box->Diagram().Press((node->Box.Left + node->Box.Right) / 2, (node->Box.Top + node->Box.Bottom) / 2, false, onValue);
}

}  // namespace

TEST(EditFormulaDlg, ColumnGridAndOtherFormulasComeFromTheFolder) {
    FormulaFolder folder;
    TEditFormulaDlg* dlg = New_TEditFormulaDlg(nullptr);
    dlg->SetRuleFolder(folder.Folder());
    TStringGrid* g = dlg->ColStrGrid;
    ASSERT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->Cells(0, 0), "__拡張項目__");
    EXPECT_EQ(g->Cells(1, 0), "在庫") << "the folder's own table first";
    EXPECT_EQ(g->Cells(2, 0), "出荷");
    const char* ext[] = {"q", "r", "p", "s"};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(g->Cells(0, r + 1), ext[r]);
    const char* stock[] = {"品名", "数量", "区分", "__REC__ID__"};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(g->Cells(1, r + 1), stock[r]) << "a table's first column stands last";

    std::vector<AnsiString> items;
    for (int i = 0; i < dlg->FormulaList->Count(); ++i) items.push_back(dlg->FormulaList->Items(i));
    EXPECT_EQ(items, (std::vector<AnsiString>{"[処理] 在庫確認", "[集計] 集計前", "[ボタン]保存", "[拡張] p", "[拡張] q",
                                              "[拡張] r", "[拡張] s"}));
    dlg->FormulaList->SetItemIndex(2);
    dlg->FormulaListClick();
    EXPECT_EQ(dlg->FormulaRich2->Text(), "cardsave()");

    // A second request while the first is held is a clone with the same grid and list, whatever its folder.
    TEditFormulaDlg* clone = New_TEditFormulaDlg(dlg);
    ASSERT_NE(clone, dlg);
    clone->SetRuleFolder(nullptr);
    EXPECT_EQ(clone->ColStrGrid->Cells(0, 3), "p");
    EXPECT_EQ(clone->FormulaList->Count(), 7);
    Delete_TEditFormulaDlg(clone);
    dlg->resize(900, 500);
    Delete_TEditFormulaDlg(dlg);
    TEditFormulaDlg* next = New_TEditFormulaDlg(nullptr);
    EXPECT_EQ(next->width(), 900) << "the next first editor takes the remembered size";
    EXPECT_TRUE(next->ColStrGrid->Cells(0, 0).IsEmpty());
    Delete_TEditFormulaDlg(next);
}

TEST(EditFormulaDlg, SummaryModeListsTheSummaryColumnsFirst) {
    FormulaFolder folder;
    TEditFormulaDlg dlg;
    dlg.SetModeSum(true);
    dlg.SetRuleFolder(folder.Folder());
    TStringGrid* g = dlg.ColStrGrid;
    ASSERT_EQ(g->ColCount(), 4);
    EXPECT_EQ(g->Cells(0, 0), "集計");
    EXPECT_EQ(g->Cells(0, 1), "数量計");
    EXPECT_EQ(g->Cells(0, 2), "品名");
    EXPECT_EQ(g->Cells(0, 3), "件数");
    EXPECT_EQ(g->Cells(1, 0), "__拡張項目__");
    EXPECT_EQ(dlg.FormulaList->Items(3), "[集拡] 構成比");
    EXPECT_EQ(dlg.OtherFormulaTexts()[3], "集計構成比(数量)");
    g->SetSelection(TGridRect{0, 2, 0, 2});
    dlg.InsertColumn(false);
    g->SetSelection(TGridRect{0, 1, 0, 1});
    dlg.InsertColumn(true);
    EXPECT_EQ(dlg.FormulaRich->Text(), "品名\"数量計\"") << "a summary column is inserted by its name alone";
}

TEST(EditFormulaDlg, InsertsNamesAndWritesBack) {
    FormulaFolder folder;
    TRichEdit caller;
    SetRich(&caller, "x = ", 0);
    TEditFormulaDlg* dlg = New_TEditFormulaDlg(nullptr);
    dlg->SetRuleFolder(folder.Folder());
    ASSERT_TRUE(dlg->SetEditMemo(&caller));
    EXPECT_FALSE(dlg->SetEditMemo(static_cast<TRichEdit*>(nullptr)));
    dlg->FormulaRich->moveCursor(QTextCursor::End);
    dlg->ColStrGrid->SetSelection(TGridRect{1, 2, 1, 2});
    dlg->InsertColumn(false);
    dlg->ColStrGrid->SetSelection(TGridRect{1, 1, 1, 1});
    dlg->InsertColumn(true);
    dlg->ColStrGridDblClick();  // repeats the quoted form
    EXPECT_EQ(dlg->FormulaRich->Text(), "x = 在庫.数量\"在庫.品名\"\"在庫.品名\"");
    dlg->ColStrGrid->SetSelection(TGridRect{2, 4, 2, 4});  // an empty cell
    dlg->InsertColumn(false);
    EXPECT_EQ(dlg->FormulaRich->Text(), "x = 在庫.数量\"在庫.品名\"\"在庫.品名\"");

    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {{"a\n", "a"}, {"\n", ""}, {"a\n\n", "a\n"}, {"a\nb", "a\nb"}};
    for (const Case& c : cases) {
        TTextTarget(dlg->FormulaRich).SetText(U(c.typed));
        dlg->OKBtnClick();
        EXPECT_EQ(caller.Text(), c.written) << c.typed;
    }
    // A memo counts its line breaks as CR LF.
    TMemo memo;
    memo.SetText("1行\r\n2行");
    dlg->SetEditMemo(&memo);
    EXPECT_EQ(dlg->FormulaRich->Text(), "1行\n2行");
    TTextTarget(dlg->FormulaRich).SetText(U("新\n"));
    dlg->OKBtnClick();
    EXPECT_EQ(memo.Text(), "新");

    // Text Shift_JIS cannot hold is refused with a box naming it; the caller keeps its text.
    Boxes boxes;
    TTextTarget(dlg->FormulaRich).SetText(u"a\U0002000Bb");
    dlg->OKBtnClick();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].first.find(u"\U0002000B"), UnicodeString::npos);
    EXPECT_NE(boxes.Last().str().find("U+2000B"), std::string::npos);
    EXPECT_EQ(memo.Text(), "新");
    Delete_TEditFormulaDlg(dlg);
}

TEST(EditFormulaDlg, FindReplaceAndSyntaxCheck) {
    Boxes boxes;
    TEditFormulaDlg dlg;
    TTextTarget rich(dlg.FormulaRich);
    rich.SetText(U("ab Ab ab"));
    rich.SetSel(4, 0);
    dlg.FindDialog1->SetFindText(u"ab");
    dlg.FindDialog1->SetMatchCase(true);
    EXPECT_TRUE(dlg.FindNext(true));
    EXPECT_EQ(rich.SelStart(), 6);
    EXPECT_TRUE(dlg.FindNext(true)) << "wraps after the question";
    EXPECT_EQ(rich.SelStart(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].second, "先頭に戻るかの確認");
    boxes.answer = mrNo;
    rich.SetSel(7, 0);
    EXPECT_FALSE(dlg.FindNext(true));
    dlg.FindDialog1->SetMatchCase(false);
    rich.SetSel(1, 0);
    EXPECT_TRUE(dlg.FindNext(true));
    EXPECT_EQ(rich.SelStart(), 3) << "ignoring case finds Ab";

    boxes.shown.clear();
    dlg.ReplaceDialog1->SetFindText(u"ab");
    dlg.ReplaceDialog1->SetReplaceText(u"abab");
    dlg.ReplaceAll();
    EXPECT_EQ(dlg.FormulaRich->Text(), "abab abab abab");
    EXPECT_TRUE(boxes.shown.empty()) << "replace all never asks";
    EXPECT_EQ(rich.SelStart(), 14);

    // The error lies on the third line; the selection counts line breaks as the rich edit does.
    rich.SetText(U("表示\nx = 1\n日付(1, 2"));
    dlg.ActParseExecute();
    EXPECT_EQ(boxes.Last(), "選択部分で構文エラーになりました。");
    EXPECT_EQ(rich.SelStart(), static_cast<int>(U("表示\nx = 1\n日付(1, 2").size()));
    EXPECT_EQ(rich.SelLength(), 0) << "the end of the text has nothing to select";
    rich.SetText(U("表示\nx = (1 + )\ny"));
    dlg.ActParseExecute();
    EXPECT_EQ(Selected(dlg.FormulaRich), ")");
    rich.SetText(U("未知(1)\ny = 2"));
    dlg.ActParseExecute();
    EXPECT_EQ(boxes.Last(), "正しい構文です。");
    boxes.shown.clear();
    rich.SetText(u"");
    dlg.ActParseExecute();
    EXPECT_TRUE(boxes.shown.empty()) << "an empty text shows nothing";
}

TEST(EditFuncDlg, RebuildsTheCallUnderTheCaret) {
    TRichEdit caller;
    const AnsiString text = "x = 1\n部分文字列(名前, 2)";
    SetRich(&caller, text, CaretAt(text, "文字列("));
    TEditFuncDlg dlg;
    ASSERT_TRUE(dlg.SetEditMemo(&caller));
    EXPECT_EQ(Selected(&caller), "部分文字列(名前, 2)");
    EXPECT_EQ(dlg.FuncCombo->Text(), "部分文字列");
    EXPECT_EQ(dlg.FuncCombo->count(), 2);
    ASSERT_EQ(dlg.ParamCount(), 3);
    const char* labels[] = {"str", "index", "[count]"};
    const char* values[] = {"名前", "2", ""};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dlg.ParamBoxLabel(i)->Caption(), labels[i]);
        EXPECT_EQ(dlg.ParamBox(i)->Text(), values[i]);
    }
    EXPECT_EQ(dlg.GetFuncText(), "部分文字列(名前, 2)");
    dlg.ParamBox(2)->SetText("4");
    dlg.OKBtnClick();
    EXPECT_EQ(caller.Text(), "x = 1\n部分文字列(名前, 2,4)");

    // Found by its second name in a memo with CR LF before it; the name box keeps that name.
    TMemo memo;
    memo.SetText("a\r\nb = date(7, 2)");
    QTextCursor c = memo.textCursor();
    c.setPosition(8);
    memo.setTextCursor(c);
    TEditFuncDlg second;
    ASSERT_TRUE(second.SetEditMemo(&memo));
    EXPECT_EQ(second.FuncCombo->Text(), "date");
    second.ParamBox(0)->clear();
    second.OKBtnClick();
    EXPECT_EQ(memo.Text(), "a\r\nb = date(, 2)");

    // Text before the caret that does not parse: the call beginning at the caret is still found.
    const AnsiString broken = ")) 時刻()";
    SetRich(&caller, broken, CaretAt(broken, "時刻"));
    TEditFuncDlg after;
    ASSERT_TRUE(after.SetEditMemo(&caller));
    EXPECT_EQ(Selected(&caller), "時刻()");
    EXPECT_EQ(after.ParamCount(), 0);
    after.OKBtnClick();
    EXPECT_EQ(caller.Text(), ")) 時刻()");

    // On no name: nothing is found and the first function of the grid is shown.
    SetRich(&caller, "日付(7, 2)", 3);
    TEditFuncDlg none;
    EXPECT_FALSE(none.SetEditMemo(&caller));
    none.FormShow();
    EXPECT_EQ(none.FuncCombo->Text(), "日付");
    EXPECT_EQ(none.ParamCount(), 3);
}

TEST(EditFuncDlg, GridNamesAndSearch) {
    TEditFuncDlg dlg;
    dlg.FormShow();
    EXPECT_EQ(dlg.FuncStrGrid->RowCount(), 101);
    EXPECT_EQ(dlg.FuncStrGrid->Cells(1, 0), "別名");
    TEditFuncDlg all;
    all.ShowCommands = all.ShowSumFuncs = true;
    all.FormShow();
    EXPECT_EQ(all.FuncStrGrid->RowCount(), 161);
    EXPECT_EQ(all.FuncStrGrid->Cells(0, 101), cmd_tab[0].func);

    dlg.FuncStrGridDblClick(0, 17);  // 年([s]): an empty second name is an item
    EXPECT_EQ(dlg.FuncCombo->count(), 2);
    dlg.FuncStrGridDblClick(1, 63);  // sin(val): no second name, so no name is selected
    EXPECT_EQ(dlg.FuncCombo->count(), 1);
    EXPECT_EQ(dlg.FuncCombo->currentIndex(), -1);
    EXPECT_EQ(dlg.GetFuncText(), "()");
    dlg.FuncStrGridDblClick(0, 99);
    EXPECT_EQ(dlg.ParamCount(), 8) << "gset fills all eight boxes";
    dlg.ShowDescription(0, 1);
    EXPECT_EQ(dlg.DescripRich->Line(0), "日付([d, m, y])");

    dlg.FuncStrGrid->SetRow(90);
    dlg.FindEdit->SetText("日付(s");  // searches from the selected row, wrapping to the top
    EXPECT_EQ(dlg.FuncStrGrid->Row(), 2);
    dlg.FindFunc(true);
    EXPECT_EQ(dlg.FuncStrGrid->Row(), 2) << "the only match found again after wrapping";
    dlg.FindEdit->SetText("exceldatetime(");
    EXPECT_EQ(dlg.FuncStrGrid->Row(), 15);
    EXPECT_EQ(dlg.FuncStrGrid->Col(), 1);

    // Text Shift_JIS cannot hold is refused.
    Boxes boxes;
    TRichEdit caller;
    SetRich(&caller, "", 0);
    TEditFuncDlg pick;
    pick.SetEditMemo(&caller);
    pick.FormShow();
    pick.ParamBox(0)->SetWideText(u"\uD55C");
    pick.OKBtnClick();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(caller.Text(), "");
}

TEST(EditFuncDlg, HoldingFactoryClonesThePlacementOnly) {
    TEditFuncDlg* first = New_TEditFuncDlg(nullptr);
    first->resize(700, 450);
    TEditFuncDlg* second = New_TEditFuncDlg(first);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->width(), 700);
    Delete_TEditFuncDlg(second);
    Delete_TEditFuncDlg(first);
    TEditFuncDlg* third = New_TEditFuncDlg(nullptr);
    EXPECT_EQ(third->width(), 700);
    Delete_TEditFuncDlg(third);
}

TEST(EditCondDlg, EditsTheQuotedConditionUnderTheCaret) {
    TRichEdit caller;
    const AnsiString text = "表示\nn = 検索件数('在庫.数量 < 10 AND 在庫.区分 = ''A''')";
    SetRich(&caller, text, CaretAt(text, "区分"));
    TEditCondDlg dlg;
    ASSERT_TRUE(dlg.SetEditMemo(&caller));
    EXPECT_EQ(Selected(&caller), "'在庫.数量 < 10 AND 在庫.区分 = ''A'''");
    EXPECT_EQ(dlg.GetQuoteChar(), '\'');
    EXPECT_EQ(dlg.FlowBox->GetExpression(), "在庫.数量 < 10 AND 在庫.区分 = 'A'");
    std::vector<CLgNode*> nodes;
    dlg.FlowBox->GetTopNode()->Comparisons(nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(dlg.FlowBox->GetNodeText(nodes[1]), "在庫.区分 = 'A'");

    SelectNode(dlg.FlowBox, nodes[1]);
    dlg.ScrollBoxAClick();
    EXPECT_EQ(dlg.NodeMemo->Text(), "在庫.区分 = 'A'");
    dlg.NodeMemo->SetText("在庫.区分 = 'B'");  // typing follows into the comparison
    EXPECT_EQ(dlg.FlowBox->GetExpression(), "在庫.数量 < 10 AND 在庫.区分 = 'B'");
    {
        Boxes boxes;
        dlg.NodeMemo->SetWideText(u"\uD55C");
        EXPECT_EQ(dlg.FlowBox->GetExpression(), "在庫.数量 < 10 AND 在庫.区分 = 'B'") << "no \"?\" reaches the diagram";
        dlg.OKBtnClick();
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(Selected(&caller), "'在庫.数量 < 10 AND 在庫.区分 = ''A'''") << "the caller is unchanged";
        dlg.NodeMemo->SetText("在庫.区分 = 'B'");
    }
    dlg.MenuItem8Click();  // copy the comparison
    dlg.MenuItem4Click();  // delete it
    EXPECT_EQ(dlg.FlowBox->GetExpression(), "在庫.数量 < 10");
    EXPECT_EQ(dlg.NodeMemo->Text(), "");
    dlg.OKBtnClick();
    EXPECT_EQ(caller.Text(), "表示\nn = 検索件数('在庫.数量 < 10')");
}

TEST(EditCondDlg, UnquotedExpressionsAndSelections) {
    // Two literals joined by an operator begin and end with quotes but are written back unquoted.
    TRichEdit caller;
    AnsiString text = "分岐('a' + 'b', 1, 2)";
    SetRich(&caller, text, CaretAt(text, " +"));
    {
        TEditCondDlg dlg;
        dlg.SetEditMemo(&caller);
        EXPECT_EQ(dlg.GetQuoteChar(), 0);
        EXPECT_EQ(Selected(&caller), "'a' + 'b'");
    }
    // An unquoted comparison in a memo after a CR LF: selected, replaced and selected again.
    TMemo memo;
    memo.SetText("x\r\n分岐(数量 > 5, 1, 2)");
    TTextTarget target(&memo);
    target.SetSel(CaretAt("x\r\n分岐(数量 > 5", ">"), 0);
    TEditCondDlg dlg;
    dlg.SetEditMemo(&memo);
    EXPECT_EQ(Utf16ToCp932(target.SelText()), "数量 > 5");
    std::vector<CLgNode*> nodes;
    dlg.FlowBox->GetTopNode()->Comparisons(nodes);
    ASSERT_EQ(nodes.size(), 1u);
    ShowAndWait(&dlg);
    dlg.NodeMemo->SetFocus();
    TypeKey(Qt::Key_Return);
    EXPECT_EQ(dlg.NodeMemo->Text(), "") << "Enter puts no line break into a comparison";
    dlg.FlowBox->SetNodeText(nodes[0], "数量 >= 6");
    dlg.OKBtnClick();
    EXPECT_EQ(memo.Text(), "x\r\n分岐(数量 >= 6, 1, 2)");
    EXPECT_EQ(Utf16ToCp932(target.SelText()), "数量 >= 6");

    // Nothing parsable: the selection is shown and replaced; the comparison editor's text is added by AND.
    memo.SetText(")) 品名 = 'x' ((");
    target.SetSel(3, 8);
    TEditCondDlg sel;
    sel.SetEditMemo(&memo);
    EXPECT_EQ(sel.GetFoundCount(), 0);
    EXPECT_EQ(sel.FlowBox->GetExpression(), "品名 = 'x'");
    sel.EditNodeHook = [](TEditCondDlg* self) {
        self->NodeMemo->SetText("数量 > 1\r\n");
        return true;
    };
    std::vector<CLgNode*> one;
    sel.FlowBox->GetTopNode()->Comparisons(one);
    SelectNode(sel.FlowBox, one[0]);
    sel.MenuItem2Click();
    EXPECT_EQ(sel.FlowBox->GetExpression(), "品名 = 'x' AND 数量 > 1");
    sel.OKBtnClick();
    EXPECT_EQ(memo.Text(), ")) 品名 = 'x' AND 数量 > 1 ((");
}

// The formula editor as the user sees it: the column grid with its Japanese headings and the text. Saved as a
// picture when TALVENOR_SCREENSHOT_DIR names a directory (the Xvfb run of this test does).
TEST(EditFormulaDlg, ShowsTheColumnGridAndTheText) {
    FormulaFolder folder;
    TRichEdit caller;
    SetRich(&caller, "分岐(在庫.数量 < 10, '不足', '十分')", 0);
    TEditFormulaDlg dlg;
    dlg.SetRuleFolder(folder.Folder());
    dlg.SetEditMemo(&caller);
    ShowAndWait(&dlg);
    QImage shot = Picture(&dlg);
    if (const char* dir = std::getenv("TALVENOR_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/formula-editor.png"));
    }
    auto inside = [&](QWidget* w) {
        QRect r(w->mapTo(&dlg, QPoint(0, 0)), w->size());
        return r.intersected(shot.rect());
    };
    EXPECT_GT(CountPixels(shot, inside(dlg.FormulaRich), IsDark), 30) << "the text is drawn";
    // The heading row of the grid holds the table names.
    QWidget* grid = dlg.ColStrGrid;
    QRect heading = inside(grid);
    heading.setHeight(18);
    EXPECT_GT(CountPixels(shot, heading, IsDark), 30) << "the headings are drawn";
    EXPECT_EQ(dlg.ColStrGrid->Cells(1, 0), "在庫");
}
