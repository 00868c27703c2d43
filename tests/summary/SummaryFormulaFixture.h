// A summary fixture whose formula columns run in a table folder without data handle, and a reader of the
// value one formula gives on one row through a context of its own.
#pragma once
#include <string>

#include "SummaryTestUtil.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SumMacro.h"

namespace sumtest {

// A table folder without data handle: the formulas run in an interpreter of their own.
class Folder : public CRuleFolder {
public:
    Folder() : CRuleFolder(nullptr) { Type = TypeHeading; }
    AnsiString GetClassNameW() const override { return "table"; }
    AnsiString GetTableName(int) const override { return "T"; }
};

// A summary fixture whose formula columns run in a folder.
struct FormulaFixture : Fixture {
    Folder folder;
    FormulaFixture() { sum.SetRuleFolder(&folder, UnicodeString()); }
    // A formula column with a heading, a type and a formula.
    CCapInfo* Formula(const char* heading, const char* formula, int type = CCapInfo::TypeReal) {
        auto* cap = new CCapInfo;
        cap->DbName = std::string("__拡張項目__.") + heading;
        cap->Name = heading;
        cap->Visible = true;
        cap->SumType = kFormula;
        cap->Type = type;
        cap->Flags |= CCapInfo::FlagSumExtension;
        cap->Formula = formula;
        caps.Add(cap);
        return cap;
    }
    void Finish() {
        sum.Sort();
        sum.PostSort();
    }
};

// A context over a summary's rows in view, set up as the formula pass sets it up.
struct Context {
    CSumMacro m;
    explicit Context(CSummaryMod& sum, int column) : m(&sum) {
        m.EvalKind = 3;
        m.SetCaps(sum.SrcCaps);
        m.SetRecord(nullptr);
        m.SetSmCaps(sum.Caps);
        m.RowList = sum.CurDst;
        m.CurCap = sum.Caps->Get(column);
    }
    // The value of formula on row (0-based) of the rows in view, as one evaluation.
    std::string Eval(const char* formula, int row) {
        m.Count = row + 1;
        m.CurRow = m.RowList->Get(row);
        AnsiString value;
        int consumed = 0;
        m.GetMacroExpr(formula, consumed, value);
        return value.str();
    }
};

}  // namespace sumtest
