// The bulk formula editor's test tree.
#include "AllExprTree.h"

#include "editors/formula/ListInfo.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "recfile/values/CardEscape.h"
#include "rtl/StringList.h"

namespace {

// The constructor builds a fixed folder tree in memory, with scripts placed in search commands,
// summary commands, extension columns, a CSV parameter and card buttons. ButtonLine and Extension
// make the entries for cards and columns; the button text is escaped because it sits inside a line
// divided by bars. Root holds the tree, and the other members are plain pointers into it, valid
// only while the TAllExprTree lives.
AnsiString ButtonLine(const char* text) {
    return AnsiString("Memo|10|10|80|20|ＭＳ ゴシック,9|") + CardEscapeStr(text) + "|64|0|0|0|0";
}

CCapInfo* Extension(const char* column, const char* formula) {
    auto* cap = new CCapInfo;
    cap->DbName = AnsiString("__拡張項目__.") + column;
    cap->Name = column;
    cap->Flags = CCapInfo::FlagExtension;
    cap->Formula = formula;
    return cap;
}

}  // namespace

TAllExprTree::TAllExprTree() : Root(std::make_unique<CTopRuleFolder>()), Table(new CRuleFolderTbl(nullptr)) {
    Root->AddChild(Table);
    Table->Name = "受注";
    Table->SearchCmd = "A=1";
    Table->SearchCmdName = "前処理";
    Table->CapInfoList = std::make_unique<CCapInfoList>();
    // Table and Child each get an object of their own with the same name and formula, so a change
    // to one does not reach the other by itself.
    Table->CapInfoList->Add(Extension("税込", "金額*1.1"));
    Table->CsvParam = CListInfo::WithCsvCommand(AnsiString(), "取込=1");
    Child = Table->CreateChild();
    Child->Name = "東京";
    Child->SumCmd = "S=1";
    Child->CapInfoList = std::make_unique<CCapInfoList>();
    Child->CapInfoList->Add(Extension("税込", "金額*1.1"));
    Child->CardInfoList = std::make_unique<TStringList>();
    Child->CardInfoList->Add("Form|0|0|300|200|x|x");
    Child->CardInfoList->Add(ButtonLine("実行\r\nX=1\r\nY=2"));
    Child->CardInfoList->Add(ButtonLine("一行だけ"));
    Hidden = Table->CreateChild();
    Hidden->Name = "秘密";
    Hidden->SearchCmd = "Z=9";
    // The child has a script too, so a walk that skips only 秘密 itself would still come upon W=0.
    Hidden->CreateChild()->SearchCmd = "W=0";
    Locked = Table->CreateChild();
    Locked->Name = "大阪";
    Locked->SearchCmd = "L=1";
    Locked->SumCmd = "M=1";
}

// Defined here because the header only declares CTopRuleFolder, and unique_ptr needs the full type
// to delete it.
TAllExprTree::~TAllExprTree() = default;

// Relies on 税込 being the first column added to the table's list.
AnsiString TAllExprTree::TableExtensionFormula() const { return Table->CapInfoList->Get(0)->Formula; }

int TAllExprTree::ModCount() const { return Root->GetModCount(); }
