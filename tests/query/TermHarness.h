// A driver of compiled terms for the tests: a query whose tables are added by hand, a condition compiled
// into AND-lists the way the select prepares them (every table reached, each list ordered), and the
// combinations of record ids that the AND-lists yield, each combination once.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "query/conditions/CondTree.h"
#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/select/TableInfo.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv.h"
#include "query/terms/CompSimpleRtv2.h"
#include "recfile/table/OxRecord.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace qtest {

struct ColumnSpec {
    std::string name;
    int type;
};

// A new table file of the columns holding the rows (texts per column after __REC__ID__), opened.
inline std::unique_ptr<COxRecord> MakeTable(const std::string& file, const std::vector<ColumnSpec>& columns,
                                            const std::vector<std::vector<std::string>>& rows) {
    std::vector<condtest::Column> defs;
    for (const ColumnSpec& c : columns) defs.push_back({c.name, c.type});
    auto t = condtest::MakeTable(file, defs);
    condtest::InsertRows(*t, rows);
    return t;
}

class TermHarness {
public:
    CRecSelect query{nullptr};

    // Adds table name over its opened table object (the query takes it).
    CTableInfo* AddTable(const std::string& name, std::unique_ptr<COxRecord> rec) {
        auto* info = new CTableInfo(AnsiString(name));
        info->Rec = rec.release();
        info->Rec->ListCol(&info->ColNames);
        query.GetTableInfoList()->Add(info);
        return info;
    }

    // Compiles the condition into the query's OR-list; false when it does not parse.
    bool Prepare(const std::string& condition, bool optimize = true) {
        CSearchCondList* orList = query.GetSearchList();
        orList->ClearObj();
        CCondTree tree;
        if (!tree.Create(AnsiString(condition), nullptr)) return false;
        for (int i = 0; i < tree.AndListCount(); ++i) {
            auto* cond = new CSearchCond(&query);
            cond->SetCond(tree.AndList(i));
            Complete(cond);
            orList->Add(cond);
        }
        if (orList->Count() == 0) {
            auto* cond = new CSearchCond(&query);
            cond->SetNullCond();
            orList->Add(cond);
        }
        if (optimize) {
            for (int i = orList->Count() - 1; i >= 0; --i) {
                TStringList bound;
                orList->Get(i)->GetList()->SetSearchCondHir(orList->Get(i));
                orList->Get(i)->GetList()->Optimize(&bound);
            }
        }
        return true;
    }

    // Every combination the AND-lists yield: per table of the query its record id text, joined by "|".
    std::vector<std::string> Run() {
        std::vector<std::string> rows;
        CSearchCondList* orList = query.GetSearchList();
        for (int b = 0; b < orList->Count(); ++b) {
            CSearchCond* cond = orList->Get(b);
            cond->Reset();
            for (int guard = 0; guard < 10000000; ++guard) {
                const int r = cond->FetchNB();
                if (r < 0) break;
                if (r == 0) continue;
                bool earlier = false;
                for (int e = 0; e < b && !earlier; ++e) earlier = orList->Get(e)->Compare();
                if (!earlier) rows.push_back(Combination());
            }
        }
        return rows;
    }

    std::string Combination() {
        std::string out;
        CTableInfoList* infos = query.GetTableInfoList();
        for (int t = 0; t < infos->Count(); ++t) {
            const COxrValue* id = infos->Get(t)->Values.Get(0);
            out += (t ? "|" : "") + (id ? id->ToDisp().str() : std::string("-"));
        }
        return out;
    }

    CCompSimpleList* List(int branch) { return query.GetSearchList()->Get(branch)->GetList(); }

    // The terms of AND-list branch as "kind table.column" lines.
    std::vector<std::string> Terms(int branch) {
        std::vector<std::string> out;
        CCompSimpleList* list = List(branch);
        for (int i = 0; i < list->Count(); ++i) {
            CCompSimple* term = list->Get(i);
            std::string line = std::string(term->GetType()) + " " + term->GetTableName().str();
            if (!term->TypeIs("base")) line += "." + static_cast<CCompSimpleRtv*>(term)->GetColName().str();
            if (term->TypeIs("rtv2") || term->TypeIs("cmp2"))
                line += "=" + static_cast<CCompSimpleRtv2*>(term)->GetTableName2().str() + "." +
                        static_cast<CCompSimpleRtv2*>(term)->GetColName2().str();
            out.push_back(line);
        }
        return out;
    }

private:
    // Adds a full scan of every table no retrieval or join of the AND-list reaches.
    void Complete(CSearchCond* cond) {
        CTableInfoList* infos = query.GetTableInfoList();
        CCompSimpleList* list = cond->GetList();
        for (int t = 0; t < infos->Count(); ++t) {
            const AnsiString& name = infos->Get(t)->TableName;
            bool reached = false;
            for (int i = 0; i < list->Count() && !reached; ++i) {
                CCompSimple* term = list->Get(i);
                reached = (term->TypeIs("rtv") && term->GetTableName() == name) ||
                          (term->TypeIs("rtv2") && (term->GetTableName() == name ||
                                                    static_cast<CCompSimpleRtv2*>(term)->GetTableName2() == name));
            }
            if (reached) continue;
            CCondTreeNodeComp leaf;
            leaf.LeftVar = CCondTreeNodeVar(TK_NAME, name + "." + infos->Get(t)->ColNames[0]);
            cond->AddRtvAll(&leaf);
        }
    }
};

}  // namespace qtest
