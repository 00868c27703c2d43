// Rule folder: the table set's preparation hook, which gives the joins of a search the substitution of the
// relation they follow.
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/select/SearchCondList.h"
#include "query/terms/CompSimple.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv2.h"

namespace {

// Index of the pair whose one side is left and other side right (either orientation); -1 when none.
int FindPair(const TStringList& pairs, const AnsiString& left, const AnsiString& right) {
    for (int i = 0; i < pairs.Count(); ++i) {
        if (pairs.Strings(i) != left) continue;
        const int partner = i % 2 == 0 ? i + 1 : i - 1;
        if (partner < pairs.Count() && pairs.Strings(partner) == right) return i / 2;
    }
    return -1;
}

// Gives every join term of the OR-list (group terms' alternatives included) its relation's substitution.
void SetSubstitutions(CSearchCondList* orList, const TStringList& pairs, const TStringList& substs) {
    for (int b = 0; b < orList->Count(); ++b) {
        CCompSimpleList* terms = orList->Get(b)->GetList();
        for (int t = 0; terms && t < terms->Count(); ++t) {
            CCompSimple* term = terms->Get(t);
            if (term->AlternativeCount() > 0) SetSubstitutions(term->GetAlternatives(), pairs, substs);
            auto* join = dynamic_cast<CCompSimpleRtv2*>(term);
            if (!join) continue;
            const int pair = FindPair(pairs, join->GetTableName() + "." + join->GetColName(),
                                      join->GetTableName2() + "." + join->GetColName2());
            if (pair < 0 || pair >= substs.Count() || substs.Strings(pair).IsEmpty()) continue;
            const AnsiString& subst = substs.Strings(pair);
            const char mode = subst[1];
            join->SetDefault(mode >= '0' && mode <= '9' ? mode - '0' : 0, subst.SubString(2, subst.Length() - 1));
        }
    }
}

}  // namespace

int CRuleFolder::PostTableInfo(CRecFileList* files) {
    if (!files) return 0;
    CRecSelect* query = files->GetEnumSelect() ? files->GetEnumSelect() : files->GetRecSelect();
    CSearchCondList* orList = query ? query->GetSearchList() : nullptr;
    if (!orList || orList->Count() == 0) return 0;
    const CRuleFolderTbl* table = nullptr;
    for (const CRuleFolder* f = this; f && !table; f = f->Parent) table = dynamic_cast<const CRuleFolderTbl*>(f);
    if (!table) return 0;
    // The own columns of the pairs are given the table's name (those written bare).
    TStringList pairs(table->RelPairs);
    for (int i = 0; i < pairs.Count(); i += 2)
        if (CCapInfo::TableName(pairs.Strings(i)).IsEmpty()) pairs.Put(i, table->TableName + "." + pairs.Strings(i));
    SetSubstitutions(orList, pairs, table->RelSubsts);
    return 0;
}
