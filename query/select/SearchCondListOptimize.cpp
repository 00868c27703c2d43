// Optimising the OR-list: duplicate terms, the full-scan merge, factoring of shared terms and flattening.
#include <climits>

#include "query/containers/ListFunc.h"
#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/select/SearchCondList.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv.h"
#include "query/terms/CompSimpleRtv2.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrLayout.h"

// Rewrites the OR-list so that shared work runs once. Optimize drops duplicates, lets OptCheck1
// merge a full scan, lets OptCheck2 factor and flatten, and only then orders each AND-list, since
// the earlier steps change which lists exist. Both rewrites wrap former AND-lists in a group term,
// which then owns them. HoistShared moves a term out of a group only while each alternative has at
// least two terms: from (P and Q) or (P and Q) it takes Q, then leaves P, so no alternative
// becomes empty.
void CSearchCondList::HoistShared(CCompSimple* group, CCompSimpleList* list) {
    CSearchCondList* alternatives = group->GetAlternatives();
    if (alternatives->Count() < 2) return;
    CCompSimpleList* first = alternatives->Get(0)->GetList();
    for (int k = first->Count() - 1; k >= 0; --k) {
        CCompSimple* term = first->Get(k);
        bool everywhere = true;
        for (int a = 0; a < alternatives->Count() && everywhere; ++a) {
            CCompSimpleList* other = alternatives->Get(a)->GetList();
            everywhere = other->Count() >= 2 && other->IndexOfEqual(term) >= 0;
        }
        if (!everywhere) continue;
        for (int a = 1; a < alternatives->Count(); ++a) {
            CCompSimpleList* other = alternatives->Get(a)->GetList();
            delete static_cast<CCompSimple*>(other->Extract(other->IndexOfEqual(term)));
        }
        list->Add(static_cast<CCompSimple*>(first->Extract(k)));
    }
}

void CSearchCondList::Optimize() {
    for (int i = Count() - 1; i >= 0; --i) {
        CCompSimpleList* list = Get(i)->GetList();
        for (int k = 0; k < list->Count(); ++k) {
            if (!list->Get(k)) continue;
            // The index m moves on after a drop, so this relies on DropAt leaving a null in the
            // place; Pack closes the gaps afterwards.
            for (int m = k + 1; m < list->Count(); ++m)
                if (list->Get(m) && CompSimpleEqual(list->Get(k), list->Get(m))) list->DropAt(m);
        }
        list->Pack();
    }
    OptCheck1();
    OptCheck2(nullptr);
    for (int i = Count() - 1; i >= 0; --i) {
        // Each AND-list is ordered from an empty set of bound tables, because alternatives do not
        // feed each other.
        TStringList bound;
        Get(i)->GetList()->SetSearchCondHir(Get(i));
        Get(i)->GetList()->Optimize(&bound);
    }
}

// Merges for the first table that qualifies and returns at once, so one call makes at most one
// merge. The query is taken from the first AND-list and used for the whole list.
bool CSearchCondList::OptCheck1() {
    if (Count() == 0 || !Get(0)->GetRecSelect()) return false;
    CRecSelect* query = Get(0)->GetRecSelect();
    CTableInfoList* tables = query->GetTableInfoList();
    for (int a = 0; a < Count(); ++a) {
        CCompSimpleList* list = Get(a)->GetList();
        for (int t = 0; t < tables->Count(); ++t) {
            const AnsiString& table = tables->Get(t)->TableName;
            if (IsPseudoTable(table)) continue;
            int indexed, wild, joins;
            list->CountCond_A(table, indexed, wild, joins);
            // Only a table with wild terms and no indexed one in this AND-list is a candidate for
            // the merge.
            if (indexed > 0 || wild == 0) continue;
            if (joins > 0) {
                // The join could read the table from a table that has an index retrieval.
                TStringList others;
                list->GetRefTables(table, &others);
                bool reached = false;
                for (int o = 0; o < others.Count() && !reached; ++o) {
                    int i2, w2, j2;
                    list->CountCond_A(others[o], i2, w2, j2);
                    // One other table with an indexed term is enough to keep the join, as the scan
                    // can then be avoided.
                    reached = i2 > 0;
                }
                if (reached) continue;
            }
            // One pass over every record of the table, with the former AND-lists as alternatives.
            auto* merged = new CSearchCond(query);
            auto* scan = new CCompSimpleRtv(merged);
            scan->SetTableName(table);
            scan->SetColName(oxr::kRecIdColumn);
            scan->SetCode(oxr::OpAll);
            merged->GetList()->Add(scan);
            auto* group = new CCompSimple(merged);
            // Ownership passes to the group, in reverse order: lists 0, 1, 2 become alternatives
            // 2, 1, 0. With a single AND-list the group has one alternative, which OptCheck2
            // flattens again.
            for (int i = Count() - 1; i >= 0; --i) group->GetAlternatives()->Add(Get(i));
            // The base Clear drops only the pointers; ClearObj here would delete the AND-lists the
            // group has just taken over.
            TList::Clear();
            merged->GetList()->Add(group);
            TList::Add(merged);
            return true;
        }
    }
    return false;
}

// The first loop factors shared terms into new AND-lists; the second goes down into group terms
// and flattens them. The caller's bound list is copied, so tables added here do not reach it.
void CSearchCondList::OptCheck2(TStringList* bound) {
    TStringList local;
    if (bound) local.Assign(*bound);
    for (int a = 0; a < Count(); ++a) {
        CSearchCond* andList = Get(a);
        CCompSimpleList* list = andList->GetList();
        if (list->Count() < 2) continue;
        list->Sort_b(&local);
        int highest = INT_MIN;
        for (int k = 0; k < list->Count(); ++k) {
            CCompSimple* q = list->Get(k);
            const int pri = q->GetPri_b(&local);
            // Only terms scoring at least the highest score so far may be factored out. With
            // scores 50, 50, 40 the first two qualify and the third does not. INT_MIN lets the
            // first term through.
            const bool candidate = pri >= highest;
            if (pri > highest) highest = pri;
            if (!candidate || IsExtTable(q->GetTableName())) continue;
            if ((q->TypeIs("rtv2") || q->TypeIs("cmp2")) && IsExtTable(static_cast<CCompSimpleRtv2*>(q)->GetTableName2()))
                continue;
            bool shared = false;
            // Only later AND-lists are searched, as the earlier ones had their own turn. A list
            // with a single term does not count, because taking that term would leave it empty.
            for (int x = Count() - 1; x > a && !shared; --x)
                shared = Get(x)->GetList()->Count() >= 2 && Get(x)->GetList()->IndexOfEqual(q) >= 0;
            if (!shared) continue;
            // q runs once; the AND-lists holding it follow as alternatives, without it.
            auto* factored = new CSearchCond(andList->GetRecSelect());
            auto* group = new CCompSimple(factored);
            // Runs downwards so that deleting entry x moves only entries already handled. For (P
            // and X), (Q and Z), (P and Y) with a = 0, the result is P and (Y or X), followed by
            // (Q and Z).
            for (int x = Count() - 1; x >= a; --x) {
                CSearchCond* other = Get(x);
                CCompSimpleList* terms = other->GetList();
                if (terms->Count() < 2) continue;
                const int at = x == a ? k : terms->IndexOfEqual(q);
                if (at < 0) continue;
                auto* term = static_cast<CCompSimple*>(terms->Extract(at));
                // The copy of q from list a is kept for the factored list; equal terms from the
                // other lists are deleted.
                if (x != a) {
                    delete term;
                    TList::Delete(x);
                }
                group->GetAlternatives()->Add(other);
            }
            // Slot a is overwritten only now, after its former AND-list has gone into the group.
            SetItem(a, factored);
            factored->GetList()->Add(q);
            factored->GetList()->Add(group);
            if (!q->GetTableName().IsEmpty()) local.Add(q->GetTableName());
            // AND-list a now sits inside the group, so its remaining terms are no longer examined
            // here; the recursion below reaches them.
            break;
        }
    }
    for (int a = 0; a < Count(); ++a) {
        CCompSimpleList* list = Get(a)->GetList();
        // The count is fixed beforehand: terms appended by hoisting or flattening are not visited
        // in this loop.
        const int count = list->Count();
        for (int k = 0; k < count; ++k) {
            CCompSimple* term = list->Get(k);
            if (!term) continue;
            if (term->TypeIs("base")) {
                // The recursion comes first because factoring can reduce the alternatives to one,
                // which is then flattened below.
                term->GetAlternatives()->OptCheck2(&local);
                HoistShared(term, list);
                if (term->AlternativeCount() == 1) {
                    // The terms are moved out before the group is dropped, since the group owns
                    // this AND-list. Taking entry 0 each time keeps their order.
                    CCompSimpleList* only = term->GetAlternatives()->Get(0)->GetList();
                    while (only->Count() > 0) list->Add(static_cast<CCompSimple*>(only->Extract(0)));
                }
                if (term->AlternativeCount() <= 1) list->DropAt(k);
                continue;
            }
            const AnsiString& table = term->GetTableName();
            // Tables of terms passed so far count as bound when a later group is optimised.
            if (!table.IsEmpty() && StrListIndexOf(&local, table, false) < 0) local.Add(table);
        }
        list->Pack();
    }
}
