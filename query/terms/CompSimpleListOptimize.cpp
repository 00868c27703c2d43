// Ordering a term list: scores, the choice of retrievals position by position, the rewriting of terms for
// the tables already read, and the folding of filters into retrievals.
#include "query/containers/ListFunc.h"
#include "query/select/SearchCond.h"
#include "query/select/SearchCondList.h"
#include "query/terms/CompSimpleCmp.h"
#include "query/terms/CompSimpleCmp2.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv.h"
#include "query/terms/CompSimpleRtv2.h"
#include "recfile/conditions/OxrCondCodes.h"

namespace {
// A null list counts as no table bound.
bool IsBound(TStringList* bound, const AnsiString& table) { return bound && StrListIndexOf(bound, table, false) >= 0; }

// These casts check nothing, so the type has to be tested first. AsRtv2 also fits a cmp2, which
// derives from the join retrieval.
CCompSimpleRtv* AsRtv(CCompSimple* term) { return static_cast<CCompSimpleRtv*>(term); }
CCompSimpleRtv2* AsRtv2(CCompSimple* term) { return static_cast<CCompSimpleRtv2*>(term); }

// A retrieval or filter whose LIKE or UNLIKE pattern begins with "%" can use no index.
bool IsWild(CCompSimpleRtv* term) {
    const int code = term->GetCode();
    // AnsiString counts characters from 1, and the length test must come first because an empty
    // text has no character 1.
    return (code == oxr::OpLike || code == oxr::OpNotLike) && term->GetConstText().Length() > 0 &&
           term->GetConstText()[1] == '%';
}
}  // namespace

void CCompSimpleList::SetSearchCondHir(CSearchCond* owner) {
    for (int i = 0; i < Count(); ++i) {
        CCompSimple* term = Get(i);
        if (!term) continue;
        term->SetOwner(owner);
        // Group alternatives own lists of their own, so the walk goes down into them.
        for (int a = 0; a < term->AlternativeCount(); ++a)
            term->GetAlternatives()->Get(a)->GetList()->SetSearchCondHir(owner);
    }
}

int CCompSimpleList::CountCond_A(const AnsiString& table, int& indexed, int& wild, int& joins) {
    indexed = wild = joins = 0;
    for (int i = 0; i < Count(); ++i) {
        CCompSimple* term = Get(i);
        if (!term) continue;
        if (term->TypeIs("rtv") && term->GetTableName() == table) {
            // A retrieval that is not wild counts as indexed whatever its operation is.
            if (IsWild(AsRtv(term)))
                ++wild;
            else
                ++indexed;
        } else if (term->TypeIs("rtv2") &&
                   (term->GetTableName() == table || AsRtv2(term)->GetTableName2() == table)) {
            ++joins;
        }
    }
    return Count();
}

int CCompSimpleList::GetRefTables(const AnsiString& table, TStringList* out) {
    out->Clear();
    for (int i = 0; i < Count(); ++i) {
        CCompSimple* term = Get(i);
        if (!term || !term->TypeIs("rtv2")) continue;
        if (term->GetTableName() == table)
            out->Add(AsRtv2(term)->GetTableName2());
        else if (AsRtv2(term)->GetTableName2() == table)
            out->Add(term->GetTableName());
    }
    return out->Count();
}

int CCompSimpleList::CountTableCol(int index) {
    const AnsiString& table = Get(index)->GetTableName();
    if (table.IsEmpty()) return 0;
    // With two later terms on the table the score is 1000 - 40 = 960. The earliest of several
    // terms on a table therefore scores lowest.
    int score = 1000;
    for (int i = index + 1; i < Count(); ++i) {
        CCompSimple* term = Get(i);
        if (!term) continue;
        const bool joins = (term->TypeIs("rtv2") || term->TypeIs("cmp2")) && AsRtv2(term)->GetTableName2() == table;
        // A term that names the table on both sides still costs 20 only once.
        if (term->GetTableName() == table || joins) score -= 20;
    }
    return score;
}

void CCompSimpleList::Sort_b(TStringList* bound) { Sort_c(bound, 0); }

void CCompSimpleList::Sort_c(TStringList* bound, int from) {
    for (int p = from; p < Count(); ++p) {
        if (!Get(p)) continue;
        int best = p;
        // Scores are worked out anew for each position, because CountTableCol looks only at the
        // terms behind and an exchange changes what is behind.
        int bestScore = Get(p)->GetPri_b(bound) + CountTableCol(p);
        for (int q = p + 1; q < Count(); ++q) {
            if (!Get(q)) continue;
            const int score = Get(q)->GetPri_b(bound) + CountTableCol(q);
            if (score > bestScore) {
                best = q;
                bestScore = score;
            }
        }
        if (best != p) Exchange(p, best);
    }
}

int CCompSimpleList::FindCond(TStringList* bound, int from) {
    int best = -1, bestScore = 0;
    for (int i = from; i < Count(); ++i) {
        CCompSimple* term = Get(i);
        // Pseudo tables are never chosen here and keep the place that the sort gave them.
        if (!term || IsPseudoTable(term->GetTableName())) continue;
        int score;
        if (term->TypeIs("rtv"))
            score = term->GetPri(true);
        else if (term->TypeIs("rtv2"))
            score = term->GetPri(IsBound(bound, AsRtv2(term)->GetTableName2()));
        else
            continue;
        // The first candidate is taken whatever its score. On a tie the earlier term stays, so the
        // order left by the sort decides.
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

void CCompSimpleList::ConvRtvToCmpHir(TStringList* bound, int from) {
    for (int i = from; i < Count(); ++i) {
        CCompSimple* term = Get(i);
        if (!term) continue;
        for (int a = 0; a < term->AlternativeCount(); ++a)
            term->GetAlternatives()->Get(a)->GetList()->ConvRtvToCmpHir(bound, 0);
        if (term->TypeIs("rtv") && IsBound(bound, term->GetTableName())) {
            // A full scan of a table whose row is already current restricts nothing, so it goes
            // without a filter in its place.
            if (AsRtv(term)->GetCode() == oxr::OpAll) {
                DropAt(i);
            } else {
                // The filter copies the retrieval's fields, so it must be built before DropAt
                // deletes the retrieval.
                auto* filter = new CCompSimpleCmp(AsRtv(term));
                DropAt(i);
                SetItem(i, filter);
            }
        } else if (term->TypeIs("rtv2") && IsBound(bound, term->GetTableName())) {
            // With both tables current the join has nothing left to read and becomes a filter.
            // With only its first table current it is turned, so that it reads the other one.
            if (IsBound(bound, AsRtv2(term)->GetTableName2())) {
                auto* filter = new CCompSimpleCmp2(AsRtv2(term));
                DropAt(i);
                SetItem(i, filter);
            } else {
                term->SwapLR();
            }
        }
    }
    // Gaps are closed only after the loop, since removing a position inside it would make the
    // index skip a term.
    Pack();
}

int CCompSimpleList::Sort_A(TStringList* bound, const AnsiString& table, int from) {
    int to = from;
    for (int i = from; i < Count(); ++i) {
        CCompSimple* term = Get(i);
        if (!term) continue;
        bool move = false;
        if (term->TypeIs("rtv") && term->GetTableName() == table) {
            // The emptied position is still moved and counted, so the number returned can include
            // nulls; Optimize packs them away at its end.
            if (AsRtv(term)->GetCode() == oxr::OpAll) DropAt(i);
            move = true;
        } else if (term->TypeIs("rtv2") && term->GetTableName() == table) {
            if (IsBound(bound, AsRtv2(term)->GetTableName2()))
                move = true;
            else
                term->SwapLR();
        } else if (term->TypeIs("cmp")) {
            if (AsRtv(term)->GetCode() == oxr::OpAll) DropAt(i);
            move = true;
        } else if (term->TypeIs("cmp2") && term->GetTableName() == table) {
            move = true;
        }
        // The target never lies behind i, so terms not yet visited stay where they are and the
        // moved ones keep their order among themselves.
        if (move) Move(i, to++);
    }
    return to - from;
}

void CCompSimpleList::Optimize(TStringList* bound) {
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)) Get(i)->CheckBaseTableName();
    // The sort gives the starting order; the loop below then fixes one position after the other
    // and rewrites what follows it.
    Sort_c(bound, 0);
    for (int i = 0; i < Count(); ++i) {
        const int best = FindCond(bound, i);
        // Moving shifts the terms between by one place and keeps their order. When FindCond
        // answers -1 no retrieval is left, and the term already at i stays.
        if (best > i) Move(best, i);
        CCompSimple* term = Get(i);
        // Gaps left by Sort_A and finished filters read no table, so they add nothing to bound.
        if (!term || term->TypeIs("cmp") || term->TypeIs("cmp2")) continue;
        if (term->TypeIs("base")) {
            // Each alternative starts from the tables bound before the group: the loop first cuts
            // off what the alternative before it appended.
            const int keep = bound->Count();
            for (int a = 0; a < term->AlternativeCount(); ++a) {
                while (bound->Count() > keep) bound->Delete(bound->Count() - 1);
                term->GetAlternatives()->Get(a)->GetList()->Optimize(bound);
            }
        } else if (term->TypeIs("rtv2") && !IsBound(bound, AsRtv2(term)->GetTableName2())) {
            // Nothing reads the join's other table yet: scan its first table in full and let the join read
            // the other table from each of its rows.
            auto* scan = new CCompSimpleRtv(owner_);
            scan->SetTableName(term->GetTableName());
            scan->SetColName(AsRtv(term)->GetColName());
            scan->SetCode(oxr::OpAll);
            Insert(i, scan);
            term->SwapLR();
            term = scan;
        }
        // The table has to be in bound before the two calls below, which turn later terms into
        // filters by it. For a join of A and B with neither read, A is bound here by the new scan,
        // and the turned join behind it then counts as having its source table current in the next
        // FindCond.
        if (term->TypeIs("rtv") || term->TypeIs("rtv2")) bound->Add(term->GetTableName());
        ConvRtvToCmpHir(bound, i + 1);
        Sort_A(bound, term->GetTableName(), i + 1);
    }
    Pack();
    // Fold later filters of a retrieval's table into its index conditions. A join's lookup keeps its own
    // comparison alone: the table orders text conditions before a numeric equality and leaves that to the
    // body check, so a folded text filter would turn every lookup into a walk over the filter's range.
    for (int i = 0; i < Count(); ++i) {
        // No position is null after Pack, so the terms are used unchecked from here on.
        CCompSimple* term = Get(i);
        if (term->TypeIs("rtv2")) static_cast<CCompSimpleRtv*>(term)->Attached().Clear();
        if (!term->TypeIs("rtv")) continue;
        TList& attached = AsRtv(term)->Attached();
        // Emptied first so that optimising the list again does not attach a filter twice. The
        // attached filters also stay in the list as terms and go on testing each row.
        attached.Clear();
        for (int k = i + 1; k < Count(); ++k) {
            CCompSimple* later = Get(k);
            if (later->GetTableName() != term->GetTableName()) continue;
            // SetAtRecCond passes one constant for each attached filter, so a filter with a value
            // list is not folded in.
            if ((later->TypeIs("cmp") || later->TypeIs("cmp3")) && !AsRtv(later)->GetValueList())
                attached.Add(later);
            else if (later->TypeIs("cmp2") && AsRtv2(later)->GetTableName2() != term->GetTableName())
                attached.Add(later);
        }
    }
}
