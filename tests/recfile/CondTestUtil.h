// Helpers of the condition tests: tables of chosen columns in a scratch folder, rows inserted by texts,
// and the matching records of a conjunction read the way the fetches read them (ids from the condition
// module, bodies, body check), with the number of bodies examined.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recfile/conditions/CondMod.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/StringList.h"

namespace condtest {

struct Column {
    std::string name;
    int type;
    unsigned flags = 0;
    std::vector<int> pairs = {};
};

struct Cond {
    std::string column;
    int code;
    std::string text;
};

// Opens a new table of the columns (flags and pairs written into the definitions).
inline std::unique_ptr<COxRecord> MakeTable(const std::string& file, const std::vector<Column>& columns) {
    auto t = std::make_unique<COxRecord>();
    t->SetFileName(AnsiString(file));
    for (const Column& c : columns) {
        EXPECT_TRUE(t->AddColumn(AnsiString(c.name), c.type, 0));
    }
    EXPECT_EQ(t->Open(), 1);
    bool changed = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        COxrColInfo* info = t->GetColInfoList()->Get(static_cast<int>(i) + 1);
        if (columns[i].flags || !columns[i].pairs.empty()) {
            info->Flags = columns[i].flags;
            info->Pairs = columns[i].pairs;
            changed = true;
        }
    }
    if (changed) {
        EXPECT_TRUE(t->WriteColInfoList());
    }
    return t;
}

// Inserts rows of texts, one per column after __REC__ID__, inside one update batch.
inline void InsertRows(COxRecord& t, const std::vector<std::vector<std::string>>& rows) {
    TStringList names;
    for (int i = 1; i < t.GetColInfoList()->Count(); ++i) names.Add(t.GetColInfoList()->Get(i)->Name);
    t.UpdBgn();
    for (const auto& row : rows) {
        TStringList texts;
        for (const auto& v : row) texts.Add(AnsiString(v));
        uint32_t id = 0;
        ASSERT_TRUE(t.InsertSp(names, texts, &id, 0));
    }
    t.UpdEnd();
}

struct Result {
    std::vector<uint32_t> ids;  // matching records, ascending
    int bodies = 0;             // bodies read and checked
    bool failed = false;        // the iteration ended on a failure of the file
};

// Collects the matching records of the table's present conditions through the non-blocking requests (or
// the blocking ones), reading and checking each body as the fetches do.
inline Result Collect(COxRecord& t, bool blocking = false) {
    Result r;
    CCondMod* mod = t.GetCondMod();
    if (!mod) return r;
    COrvex& file = *t.GetOrvex();
    unsigned char id[4];
    COxrBuffer body(512);
    COxrValueList values;
    for (;;) {
        int got;
        if (blocking)
            got = mod->GetRecId_1(file, id) ? 1 : -1;
        else
            got = mod->GetRecIdNB_1(file, id);
        if (got < 0) break;
        if (got == 0) continue;
        ++r.bodies;
        values.ClearObj();
        if (!t.ReadBody(id, body) || !t.MakeValueList(values, body, *t.GetColInfoList())) continue;
        if (mod->BodyCheck(values)) r.ids.push_back(oxrbe::Get32(id));
    }
    r.failed = mod->GetFault().Failed();
    std::sort(r.ids.begin(), r.ids.end());
    return r;
}

// Sets the conditions and collects the matching records.
inline Result Query(COxRecord& t, const std::vector<Cond>& conds, bool blocking = false) {
    t.ClearCond();
    for (const Cond& c : conds) t.AddCond(AnsiString(c.column), c.code, AnsiString(c.text));
    t.AddCondEnd();
    return Collect(t, blocking);
}

inline std::vector<uint32_t> Ids(COxRecord& t, const std::vector<Cond>& conds, bool blocking = false) {
    return Query(t, conds, blocking).ids;
}

}  // namespace condtest
