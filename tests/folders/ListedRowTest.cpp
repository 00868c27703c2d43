// The one road by which the fetches take a folder's rows (TakeListedRow over ListNextPackedNB): the rows it
// keeps equal those of the plain listing (ListNextNB) over a table of conditions, as do the texts of the
// rows listed as values (ListNextValuesNB); its first row comes with the first step that has one and stays
// packed, repeats are dropped through the registry, and a change another writer makes between two requests
// shows in the rows listed after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TableTreeUtil.h"
#include "folders/base/StringsList.h"
#include "folders/workers/ListPorts.h"
#include "folders/workers/ResultRing.h"
#include "recfile/values/OxrValue.h"

using tabletree::TableTree;

namespace {

// Record i: a = i, name "k" (i % 3) then i, so that names share prefixes and three records in ten hold
// "k1...".
std::string Name(int i) { return "k" + std::to_string(i % 3) + "_" + std::to_string(i); }

// Every cell of a row joined, whatever its form.
std::string Joined(const TStringList& row) {
    std::string text;
    for (int c = 0; c < row.Count(); ++c) text += std::string(row.Cell(c)) + "|";
    return text;
}

std::vector<std::string> SortedRows(const std::vector<TStringList>& rows) {
    std::vector<std::string> joined;
    for (const TStringList& row : rows) joined.push_back(Joined(row));
    std::sort(joined.begin(), joined.end());
    return joined;
}

std::vector<std::string> SortedRows(const CStringsList& rows) {
    std::vector<std::string> joined;
    for (int i = 0; i < rows.Count(); ++i) joined.push_back(Joined(*rows.Get(i)));
    std::sort(joined.begin(), joined.end());
    return joined;
}

// Takes every row of the node's listing under cond through the one road into rows; the steps made.
int TakeAll(TableTree& t, const AnsiString& cond, CStringsList& rows, CRecidRegistry* recids = nullptr) {
    t.node.ListStart2(cond);
    int steps = 0;
    for (int r; (r = TakeListedRow(&t.node, recids, &rows, rows.Count(), 0, nullptr)) >= 0;) ++steps;
    t.node.ListEnd();
    return steps;
}

// A registry that takes each value of the first cell once.
struct FirstCellOnce : CRecidRegistry {
    std::set<std::string> seen;
    int AddRec(TStringList* row) override { return seen.insert(std::string(row->Cell(0))).second ? 0 : -1; }
};

}  // namespace

TEST(ListedRow, SameRowsAsThePlainListing) {
    TableTree t(300, nullptr, Name);
    const char* const conds[] = {
        "",                                  // every record: the body walk
        "T.a < 30",                          // an indexed int range
        "T.a >= 100 AND T.a < 130",          // a closed range
        "T.name = 'k1_7'",                   // equality on an indexed text column, one record
        "T.name LIKE 'k1%'",                 // a third of the records, by a text prefix
        "T.name LIKE 'k1%' AND T.a >= 250",  // two driving columns
        "T.a < 5 OR T.name LIKE 'k2_1%'",    // two AND-lists: each record once
        "T.a > 1000",                        // nothing
    };
    for (const char* cond : conds) {
        const std::vector<TStringList> plain = t.List(cond);
        CStringsList taken;
        TakeAll(t, cond, taken);
        EXPECT_EQ(SortedRows(taken), SortedRows(plain)) << cond;
        for (int i = 0; i < taken.Count(); ++i) ASSERT_TRUE(taken.Get(i)->Packed()) << cond;
        // The rows as values (the writers' road) show the same texts.
        ASSERT_TRUE(t.node.ListsValues());
        t.node.ListStart2(cond);
        std::vector<std::string> fromValues;
        std::vector<const COxrValue*> values;
        for (int r; (r = t.node.ListNextValuesNB(values)) >= 0;) {
            if (r != 1) continue;
            std::string text;
            for (const COxrValue* v : values) text += (v ? v->ToDisp().str() : std::string()) + "|";
            fromValues.push_back(text);
        }
        t.node.ListEnd();
        std::sort(fromValues.begin(), fromValues.end());
        EXPECT_EQ(fromValues, SortedRows(plain)) << cond;
    }
    EXPECT_EQ(t.List("T.name LIKE 'k1%'").size(), 100u);
}

TEST(ListedRow, FirstRowAndRepeats) {
    TableTree t(50, nullptr, Name);
    const std::vector<TStringList> plain = t.List("T.a >= 40");

    // The first step that has a row keeps it: the rows come in the plain listing's order.
    t.node.ListStart2("T.a >= 40");
    CStringsList rows;
    int r;
    while ((r = TakeListedRow(&t.node, nullptr, &rows, 0, 0, nullptr)) == 0) {
    }
    ASSERT_EQ(r, 1);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(Joined(*rows.Get(0)), Joined(plain.front()));
    t.node.ListEnd();

    // Rows the registry knows already are dropped and freed; the ring keeps the others.
    FirstCellOnce recids;
    CStringsList once;
    TakeAll(t, "T.a >= 40", once, &recids);
    TakeAll(t, "T.a >= 45", once, &recids);
    EXPECT_EQ(once.Count(), 10);
    for (int i = 0; i < once.Count(); ++i) EXPECT_TRUE(once.Get(i)->Packed());
}

TEST(ListedRow, WriterBetweenRequestsIsSeen) {
    TableTree t(200, nullptr, Name);
    // Another writer of the same file, through a handle of its own.
    CRuleFolderTbl writer(nullptr);
    writer.TableName = "T";
    writer.FileName = t.table.FileName;
    writer.InitTable();
    const int a = t.Col("T.a"), name = t.Col("T.name");

    for (const char* cond : {"", "T.a >= 0", "T.name LIKE 'k%'"}) {
        SCOPED_TRACE(cond);
        t.node.ListStart2(cond);
        CStringsList rows;
        while (rows.Count() < 10) ASSERT_GE(TakeListedRow(&t.node, nullptr, &rows, rows.Count(), 0, nullptr), 0);
        const int lastA = std::stoi(std::string(rows.Get(rows.Count() - 1)->Cell(a)));
        ASSERT_LT(lastA, 150);

        // Between two requests: a record not listed yet changes its name and another is deleted.
        TStringList values;
        values.Add("changed");
        ASSERT_TRUE(writer.GetDbHandle()->Update("T.name", "T", &values, "T.a = 180"));
        ASSERT_TRUE(writer.GetDbHandle()->Delete("T", "T.a = 190"));

        while (TakeListedRow(&t.node, nullptr, &rows, rows.Count(), 0, nullptr) >= 0) {
        }
        t.node.ListEnd();
        std::map<int, std::string> names;
        for (int i = 0; i < rows.Count(); ++i)
            names[std::stoi(std::string(rows.Get(i)->Cell(a)))] = std::string(rows.Get(i)->Cell(name));
        EXPECT_EQ(names.count(190), 0u);
        // A condition on the name no longer holds for the changed record.
        if (std::string(cond).find("name") == std::string::npos)
            EXPECT_EQ(names[180], "changed");
        else
            EXPECT_EQ(names.count(180), 0u);
        EXPECT_EQ(names.count(199), 1u);

        // The records back for the next condition.
        TStringList back;
        back.Add(Name(180).c_str());
        writer.GetDbHandle()->Update("T.name", "T", &back, "T.a = 180");
        TStringList insert;
        insert.Add("190");
        insert.Add(Name(190).c_str());
        writer.GetDbHandle()->Insert("T.a,T.name", "T", &insert);
    }
}
