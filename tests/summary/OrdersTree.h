// A folder tree over a real orders table for the searches over summary columns: table O (no int, customer
// string, amount int) under a table folder whose summary groups by customer with the count "件数" and the
// sum "合計" of amount; folders are added under it and their run-time nodes found by name. Record ids
// keep duplicates out through a small registry installed for the fixture's life.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/ListPorts.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/ErrorReport.h"
#include "summary/search/SumColSearch.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace orderstree {

struct Order {
    int no;
    std::string customer;
    int amount;
};

// The orders: n rows over the given number of customers, scattered unevenly (a fixed pseudo-random walk),
// so that some customers have one or two orders and others many.
inline std::vector<Order> MakeOrders(int n, int customers) {
    std::vector<Order> orders;
    uint32_t x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        const uint32_t r = (x >> 8) % 1000;
        // Squaring the draw crowds the low customer numbers.
        const int c = static_cast<int>((r * r) / 1000 * customers / 1000);
        x = x * 1103515245u + 12345u;
        orders.push_back({i, "c" + std::to_string(c), static_cast<int>((x >> 8) % 1000)});
    }
    return orders;
}

struct IdRegistry : CRecidRegistry {
    int column;
    std::set<std::string> ids;
    explicit IdRegistry(int c) : column(c) {}
    int AddRec(TStringList* row) override {
        if (!row) return -1;
        if (column < 0 || column >= row->Count()) return 0;
        return ids.insert(row->Strings(column).str()).second ? 0 : -1;
    }
};

struct OrdersTree {
    explicit OrdersTree(const std::vector<Order>& rows) : orders(rows) {
        SilentPrintErr = true;
        const std::string file = dir.File("O.oxr");
        auto t = condtest::MakeTable(file, {{"no", OxrTypeInt}, {"customer", OxrTypeString}, {"amount", OxrTypeInt}});
        std::vector<std::vector<std::string>> texts;
        for (const Order& o : orders) texts.push_back({std::to_string(o.no), o.customer, std::to_string(o.amount)});
        condtest::InsertRows(*t, texts);
        t.reset();
        table.Name = "O";
        table.TableName = "O";
        table.FileName = file.c_str();
        table.InitTable();
        table.CapInfoList = std::make_unique<CCapInfoList>();
        table.UpdateCapInfoList();
        table.SumCapInfoList = std::make_unique<CCapInfoList>();
        SumCap(table.SumCapInfoList.get(), "O.customer", "customer", 0, true);
        SumCap(table.SumCapInfoList.get(), "O.no", "件数", 0, false);
        SumCap(table.SumCapInfoList.get(), "O.amount", "合計", 4, false);
        top.RuleFolder = &table;
        top.Name = "O";
        NewSearchRecids = [](CCapInfoList* caps) -> std::unique_ptr<CRecidRegistry> {
            return std::make_unique<IdRegistry>(caps ? caps->GetByDbName("O.__REC__ID__") : -1);
        };
    }
    ~OrdersTree() {
        NewSearchRecids = nullptr;
        SilentPrintErr = false;
    }

    static CCapInfo* SumCap(CCapInfoList* list, const char* dbName, const char* heading, int method, bool viewpoint) {
        auto* cap = new CCapInfo;
        cap->DbName = dbName;
        cap->Name = heading;
        cap->Viewpoint = viewpoint;
        cap->SumType = method;
        cap->Visible = true;
        cap->SrcType = viewpoint ? 0 : 1;
        cap->Type = viewpoint ? 0 : 1;
        list->Add(cap);
        return cap;
    }
    // A condition folder under parent.
    static CRuleFolder* Folder(CRuleFolder* parent, const char* name, const char* cond) {
        CRuleFolder* folder = parent->CreateChild();
        folder->Name = name;
        folder->Cond = cond;
        return folder;
    }
    // Gives folder a caption list of its own: the table's columns, then summary columns with the headings.
    void OwnCaps(CRuleFolder* folder, const std::vector<std::string>& sumHeadings) {
        folder->CapInfoList = std::make_unique<CCapInfoList>();
        folder->CapInfoList->Assign(table.CapInfoList.get());
        for (const std::string& heading : sumHeadings) {
            auto* cap = new CCapInfo;
            cap->DbName = AnsiString(std::string(CCapInfo::SumTable) + "." + heading);
            cap->Name = AnsiString(heading);
            cap->Type = CCapInfo::TypeInteger;
            cap->Visible = true;
            folder->CapInfoList->Add(cap);
        }
    }
    // The run-time node of the folder path under the table's node ("Many/Big"), the levels expanded.
    CDbFolder* Node(const std::string& path) {
        CDbFolder* node = &top;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            if (node->Children.Count() == 0) node->UpdateChildren();
            CDbFolder* next = nullptr;
            for (int i = 0; i < node->Children.Count() && !next; ++i)
                if (node->Children.Get(i)->Name == name.c_str()) next = node->Children.Get(i);
            if (!next) return nullptr;
            node = next;
            start = end + 1;
        }
        return node;
    }
    // The order numbers of rows laid out as node's captions, sorted.
    static std::vector<int> Numbers(CDbFolder* node, CStringsList& rows) {
        const int c = node->GetCapInfoList()->GetByDbName("O.no");
        std::vector<int> numbers;
        for (int r = 0; r < rows.Count(); ++r) numbers.push_back(std::stoi(rows.Get(r)->Strings(c).str()));
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // Per customer: the number and the sum of amounts of its orders.
    std::map<std::string, std::pair<int, int>> Groups() const {
        std::map<std::string, std::pair<int, int>> groups;
        for (const Order& o : orders) {
            ++groups[o.customer].first;
            groups[o.customer].second += o.amount;
        }
        return groups;
    }

    std::vector<Order> orders;
    oxtest::TempDir dir;
    CRuleFolderTbl table{nullptr};
    CDbFolder top{nullptr};
};

// Batch mode for a scope: workers run to their end and no box is shown.
struct BatchScope {
    bool saved = CommandMode;
    BatchScope() { CommandMode = true; }
    ~BatchScope() { CommandMode = saved; }
};

}  // namespace orderstree
