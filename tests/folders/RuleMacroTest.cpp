// The folder script binding: folder paths, column values and variables, the compiled script kept for its
// text, the row functions of folder scripts and computed columns evaluated on rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RuleFolderTestUtil.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/binding/ScriptHooks.h"
#include "folders/defs/FolderHooks.h"
#include "rtl/Thread.h"
#include "folders/workers/DoingUnit.h"
#include "script/QvStrMacro.h"

namespace {

std::vector<std::string> Split(const char* path) {
    TStringList names;
    CRuleFolder::Path2FolList(path, &names);
    std::vector<std::string> out;
    for (int i = 0; i < names.Count(); ++i) out.push_back(names.Strings(i).str());
    return out;
}

TStringList* Row(std::vector<const char*> cells) {
    auto* row = new TStringList;
    for (const char* c : cells) row->Add(c);
    return row;
}

// Runs script through the binding; the script's value, or "FAILED".
std::string RunScript(CRuleMacro& binding, const AnsiString& script) {
    AnsiString value;
    return binding.GetMacroExpr(&script, value) ? value.str() : "FAILED";
}

// A table folder "sales" (no data handle: the binding makes its own interpreter) with a display list of
// price, stock.price and a computed column, and a current row.
class Binding : public ::testing::Test {
protected:
    void SetUp() override {
        caps.Add(Column("sales.price"));
        caps.Add(Column("stock.price"));
        caps.Add(Column("sales.qty"));
        caps.Get(2)->Name = "price";  // a second caption shown as "price"
        row.reset(Row({"100", "7", "3"}));
        binding.SetCaps(&caps);
        binding.MakeWorkTgtCols();
        binding.CurRow = binding.SetRow = row.get();
    }

    FakeTableFolder folder{nullptr, "sales"};
    CCapInfoList caps;
    std::unique_ptr<TStringList> row;
    CRuleMacro binding{&folder};
};

}  // namespace

TEST(RuleMacroPaths, SplitsFolderPaths) {
    EXPECT_EQ(Split("a//b/c"), (std::vector<std::string>{"a/b", "c"}));
    EXPECT_EQ(Split("/a/"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Split("/"), std::vector<std::string>{});
    EXPECT_EQ(Split(""), std::vector<std::string>{});
    EXPECT_EQ(Split("/売上/東京//大阪"), (std::vector<std::string>{"売上", "東京/大阪"}));
    EXPECT_EQ(Split("a/"), (std::vector<std::string>{"a"}));
}

TEST(RuleMacroPaths, FolderFormFindsScriptsByPath) {
    CRuleFolder root(nullptr);
    root.Name = "root";
    CRuleFolder* a = root.CreateChild();
    a->Name = "a";
    CRuleFolder* b = a->CreateChild();
    b->Name = "b/c";
    b->SearchCmd = "1+2";
    b->SumCmd = "3+4";
    CRuleMacro binding(a);
    EXPECT_EQ(binding.GetFolderExpr("/root/a/b//c"), "1+2");
    EXPECT_EQ(binding.GetFolderExpr("/a/b//c"), "1+2");
    EXPECT_EQ(binding.GetFolderExpr("/a/x"), "");
    EXPECT_EQ(binding.GetFolderExpr("/"), "");
    binding.Stage = RfCmdSumMenu;
    EXPECT_EQ(binding.GetFolderExpr("a/b//c"), "3+4");
    // Through the interpreter's FOLDER form.
    binding.Stage = RfCmdMenu;
    EXPECT_EQ(RunScript(binding, "folder('/a/b//c')"), "3");
}

TEST_F(Binding, ColumnReferencesReadTheCurrentRowOrVariables) {
    EXPECT_EQ(binding.GetColmValue("price"), "100");       // sales.price
    EXPECT_EQ(binding.GetColmValue("stock.price"), "7");   // as written
    EXPECT_EQ(binding.GetColmValue("qty"), "3");
    EXPECT_EQ(binding.GetColmValue("nothing"), "");
    EXPECT_EQ(RunScript(binding, "set('Total', 5)"), "");
    EXPECT_EQ(binding.GetColmValue("Total"), "5");
    EXPECT_EQ(binding.GetColmValue("total"), "");  // variables are case-sensitive
    // At the summary menu a heading wins over a stored name, the later caption first.
    binding.Stage = RfCmdSumMenu;
    EXPECT_EQ(binding.GetColmValue("price"), "3");
    binding.CurRow = nullptr;
    EXPECT_EQ(binding.GetColmValue("price"), "");
}

// A bare name is a column of the folder's table and a name with its table is taken as written; the stored
// name is matched whole, never one that only shares its bytes, the first of two equal ones wins, and a
// caption renamed between two rows is seen at the next. Each answer agrees with the stored name matched
// as one text.
TEST(RuleMacroColumns, NamesMatchTheWholeStoredNameOfTheFirstCaption) {
    FakeTableFolder folder{nullptr, "sales"};
    CCapInfoList caps;
    for (const char* db : {"sale.sprice", "salesXprice", "sales.pric", "sales.price", "sales.price", "stock.price",
                           "sales.qty"})
        caps.Add(Column(db));
    std::unique_ptr<TStringList> row(Row({"0", "1", "2", "3", "4", "5", "6"}));
    CRuleMacro binding(&folder);
    binding.SetCaps(&caps);
    binding.CurRow = row.get();
    const auto whole = [&](const std::string& name) {
        const size_t dot = name.find('.');
        const bool bare = dot == std::string::npos || dot == 0;
        const int i = caps.GetByDbName(AnsiString(bare ? "sales." + name : name));
        return i >= 0 ? row->Strings(i).str() : std::string();
    };
    const auto agree = [&] {
        for (const char* name : {"price", "pric", "prices", "sprice", "Xprice", ".price", "qty", "stock.price",
                                 "sales.price", "sale.sprice", "cost", "s", ""})
            EXPECT_EQ(binding.GetColmValue(name).str(), whole(name)) << name;
    };
    agree();
    EXPECT_EQ(binding.GetColmValue("price"), "3");
    caps.Get(3)->DbName = "sales.cost";  // renamed between two rows: the second "price" answers
    agree();
    EXPECT_EQ(binding.GetColmValue("price"), "4");
    EXPECT_EQ(binding.GetColmValue("cost"), "3");
    // A script variable of a column's name: the column answers; of no column's: the variable.
    binding.VarNames.Add("qty");
    binding.VarValues.Add("var");
    binding.VarNames.Add("pric2");
    binding.VarValues.Add("var2");
    EXPECT_EQ(binding.GetColmValue("qty"), "6");
    EXPECT_EQ(binding.GetColmValue("pric2"), "var2");
}

TEST_F(Binding, CompiledScriptRunsManyTimesAndFollowsItsText) {
    // The interpreter's variable and the binding's script variable both live as long as the binding.
    AnsiString script = "var('n') set('n', n+1), set('m', m+1) n";
    std::string last;
    for (int i = 0; i < 1000; ++i) last = RunScript(binding, script);
    EXPECT_EQ(last, "1000");
    EXPECT_EQ(binding.GetColmValue("m"), "1000");
    // Changed in place: the new text runs, never the commands of the old one.
    script = "var('n') set('n', n+10) n";
    EXPECT_EQ(RunScript(binding, script), "1010");
    // A script that does not compile runs nothing at all.
    script = "setvalue('ran', 1), (";
    EXPECT_EQ(RunScript(binding, script), "FAILED");
    EXPECT_EQ(binding.GetColmValue("ran"), "");
    CRuleMacro none(nullptr);
    EXPECT_EQ(RunScript(none, "1"), "FAILED");
}

TEST_F(Binding, GlobalsAreSharedBetweenInterpreters) {
    TQvStrMacro::MakeGlobalList();
    CRuleMacro other(&folder);
    EXPECT_EQ(RunScript(binding, "gset('shared', 42)"), "");
    EXPECT_EQ(RunScript(other, "gget('shared')"), "42");
    TQvStrMacro::DeleteGlobalList();
}

TEST_F(Binding, SetValueWritesCellsOrVariablesAndRecomputes) {
    caps.Add(Column("__拡張項目__.total", true, "price * qty"));
    caps.Get(3)->Type = CCapInfo::TypeInteger;
    row->Add("");
    binding.MakeWorkTgtCols();
    EXPECT_EQ(RunScript(binding, "setvalue('price', 20, 'x', 1, 'ignored')"), "");
    EXPECT_EQ(row->Strings(0), "20");
    EXPECT_EQ(row->Strings(3), "60");  // the computed column follows at once
    EXPECT_EQ(binding.GetColmValue("x"), "1");
    EXPECT_EQ(binding.GetColmValue("ignored"), "");
    EXPECT_EQ(RunScript(binding, "set('sales.qty', 4)"), "");  // a stored name finds its bare column
    EXPECT_EQ(row->Strings(2), "4");
    // Names match exactly: SETVALUE is not a folder function.
    bool found = true;
    TStringList args;
    folder.RmFuncExec(&binding, found, "SETVALUE", &args);
    EXPECT_FALSE(found);
}

TEST_F(Binding, RowFunctionsReadNeighbouringRowsAndTheStage) {
    CStringsList rows;
    rows.Add(Row({"1", "", ""}));
    rows.Add(row.release());
    rows.Add(Row({"3", "", ""}));
    binding.Rows = &rows;
    binding.CurRow = rows.Get(1);
    binding.Count = 2;
    binding.MaxCount = 3;
    EXPECT_EQ(RunScript(binding, "getrelval('price', -1)"), "1");
    EXPECT_EQ(RunScript(binding, "getrelval('price', 0)"), "100");
    EXPECT_EQ(RunScript(binding, "getrelval('price', 1)"), "3");
    EXPECT_EQ(RunScript(binding, "getrelval('price', 2, 'none')"), "none");
    EXPECT_EQ(RunScript(binding, "getrelval('price', 2)"), "");
    EXPECT_EQ(RunScript(binding, "set('v', 9) getrelval('v', 0)"), "");  // never a variable
    EXPECT_EQ(RunScript(binding, "count()"), "2");
    EXPECT_EQ(RunScript(binding, "maxcount()"), "3");
    EXPECT_EQ(RunScript(binding, "実行場面()"), "メニュー");
    binding.Stage = RfCmdSumMenu;
    EXPECT_EQ(RunScript(binding, "scene()"), "集計メニュー");
    EXPECT_EQ(RunScript(binding, "encodebs64('Man') hex2dec('ff') col.ave()"), "");
    EXPECT_EQ(RunScript(binding, "encodebs64('Man')"), "TWFu");
}

TEST_F(Binding, WindowFunctionsGoThroughTheHooks) {
    // Without windows they answer the empty text.
    EXPECT_EQ(RunScript(binding, "messagebox('done') research() getfollist('/a')"), "");
    int researched = 0;
    std::vector<std::string> calls;
    ScriptHooks().Research = [&](CRuleMacro* b) { researched += b == &binding; };
    ScriptHooks().WindowFunc = [&](CRuleMacro*, int id, const AnsiString& name, TStringList* args) {
        calls.push_back(std::to_string(id) + " " + name.str() + "(" + args->CommaText().str() + ")");
        return AnsiString("はい");
    };
    EXPECT_EQ(RunScript(binding, "再検索() メッセージボックス('続ける?', 3)"), "はい");
    EXPECT_EQ(RunScript(binding, "csv取込('/a', 'in.csv')"), "はい");
    ScriptHooks() = TScriptHooks();
    EXPECT_EQ(researched, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"13 メッセージボックス(続ける?,3)", "47 csv取込(/a,in.csv)"}));
}

TEST_F(Binding, AWindowFunctionCalledOnAWorkerRunsOnTheMainThread) {
    bool onMain = false;
    ScriptHooks().WindowFunc = [&](CRuleMacro*, int, const AnsiString&, TStringList*) {
        onMain = IsMainThread();
        return AnsiString("OK");
    };
    struct Worker : TThread {
        std::function<void()> work;
        void Execute() override { work(); }
    } worker;
    AnsiString answer;
    worker.work = [&] { answer = RunScript(binding, "messagebox('done')"); };
    worker.Start();
    worker.WaitFor();  // serves the synchronised call
    ScriptHooks() = TScriptHooks();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(answer, "OK");
}

TEST_F(Binding, LogPrintWritesItsTextAsItIs) {
    std::vector<std::string> rows;
    FolderHooks().OperationLog = [&](const AnsiString& c, const AnsiString& t, const AnsiString& o, const AnsiString& x) {
        rows.push_back(c.str() + "|" + t.str() + "|" + o.str() + "|" + x.str());
    };
    EXPECT_EQ(RunScript(binding, "logprint()"), "");
    EXPECT_EQ(RunScript(binding, "ログ出力('操作', '売上', '更新', '100%s 完了')"), "");
    FolderHooks().OperationLog = nullptr;
    EXPECT_EQ(rows, (std::vector<std::string>{"ログ|名前なし|組込関数|未設定", "操作|売上|更新|100%s 完了"}));
}

TEST(RuleMacroFreeCols, ComputedColumnsOfRows) {
    FakeTableFolder folder(nullptr, "t");
    CCapInfoList caps;
    caps.Add(Column("t.a"));
    caps.Add(Column("__拡張項目__.int", true, "a * 1.5"));
    caps.Add(Column("__拡張項目__.real", true, "a * 1.5"));
    caps.Add(Column("__拡張項目__.point", true, "\".5\""));
    caps.Add(Column("__拡張項目__.none", true, ""));
    caps.Add(Column("__拡張項目__.bad", true, "(1 +"));
    caps.Get(1)->Type = caps.Get(3)->Type = CCapInfo::TypeInteger;
    caps.Get(2)->Type = CCapInfo::TypeReal;
    std::unique_ptr<TStringList> row(Row({"8.5", "", "", "x", "keep", "keep"}));
    EXPECT_EQ(folder.EvalFreeCol(&caps, row.get()), 3);
    EXPECT_EQ(row->Strings(1), "12");
    EXPECT_EQ(row->Strings(2), "12.75");
    EXPECT_EQ(row->Strings(3), "");
    EXPECT_EQ(row->Strings(4), "keep");
    EXPECT_EQ(row->Strings(5), "keep");

    CStringsList rows;
    for (int i = 0; i < 3; ++i) rows.Add(Row({"2", "", "", "", "", ""}));
    EXPECT_EQ(folder.EvalFreeCols(nullptr, &caps, &rows), 0);
    EXPECT_EQ(rows.Get(2, 1), "3");
    // The abort button stops after the row in progress.
    for (int i = 0; i < 3; ++i) rows.Get(i)->Put(1, "");
    TSearchingDlg dialog;
    dialog.AbortCount = 1;
    folder.EvalFreeCols(&dialog, &caps, &rows);
    EXPECT_EQ(rows.Get(0, 1), "3");
    EXPECT_EQ(rows.Get(1, 1), "");
}
