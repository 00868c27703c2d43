// Helpers of the table-object tests: a table with one column of every type in a scratch folder, inserts
// by column name, rows read back through the body, and key counts of the file's indexes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OxTestUtil.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/values/OxrValue.h"
#include "rtl/StringList.h"

namespace oxrtest {

using Texts = std::vector<std::string>;

inline TStringList List(const Texts& texts) {
    TStringList l;
    for (const auto& t : texts) l.Add(AnsiString(t));
    return l;
}

// Column names and types of the standard test table, in column order after __REC__ID__.
inline const Texts& Names() {
    static const Texts names = {"i", "u", "s", "r", "k"};
    return names;
}

// Opens (creating when needed) a table whose columns are i int, u unsigned, s string, r real, k keyword.
inline std::unique_ptr<COxRecord> MakeTable(const std::string& file) {
    auto t = std::make_unique<COxRecord>();
    t->SetFileName(AnsiString(file));
    static const int types[] = {OxrTypeInt, OxrTypeUnsigned, OxrTypeString, OxrTypeReal, OxrTypeKeyword};
    for (size_t i = 0; i < Names().size(); ++i) EXPECT_TRUE(t->AddColumn(AnsiString(Names()[i]), types[i], 0));
    EXPECT_EQ(t->Open(), 1);
    return t;
}

inline std::unique_ptr<COxRecord> OpenTable(const std::string& file) {
    auto t = std::make_unique<COxRecord>();
    t->SetFileName(AnsiString(file));
    EXPECT_EQ(t->Open(), 0);
    return t;
}

// Inserts a row of the standard table by column names; the new id, 0 on failure.
inline uint32_t Insert(COxRecord& t, const Texts& values, uint32_t id = 0) {
    uint32_t out = 0;
    return t.InsertSp(List(Names()), List(values), &out, id) ? out : 0;
}

// The display texts of the row's columns after __REC__ID__; false when the body cannot be read.
inline bool Row(COxRecord& t, uint32_t id, Texts& out) {
    unsigned char key[4];
    oxrbe::Put32(key, id);
    COxrBuffer body(64);
    COxrValueList values;
    out.clear();
    if (!t.ReadBody(key, body) || !t.MakeValueList(values, body, *t.GetColInfoList())) return false;
    for (int i = 1; i < values.Count(); ++i) out.push_back(values.Get(i)->ToDisp().str());
    return true;
}

inline Texts Row(COxRecord& t, uint32_t id) {
    Texts out;
    EXPECT_TRUE(Row(t, id, out)) << id;
    return out;
}

// Number of keys in index idx.
inline int CountKeys(COxRecord& t, int idx) {
    COrvex& f = *t.GetOrvex();
    std::vector<unsigned char> key(256);
    if (!f.SetIdx(idx) || !f.GetLstKey(key.data())) return 0;
    int n = 1;
    while (f.GetNxtKey(key.data())) ++n;
    return n;
}

// The record ids of every body, in id order.
inline std::vector<uint32_t> BodyIds(COxRecord& t) {
    std::vector<uint32_t> ids;
    COrvex& f = *t.GetOrvex();
    unsigned char key[8];
    if (!f.SetIdx(2) || !f.GetLstKey(key)) return ids;
    do ids.push_back(oxrbe::Get32(key));
    while (f.GetNxtKey(key));
    return ids;
}

// Reference count of a text's dictionary record in column colNo; -1 when the text has none.
inline int RefCount(COxRecord& t, int colNo, const char* text) {
    COxrBuffer rec(256);
    COxrValue v(text);
    if (!t.GetStrEqlRec(rec, *t.GetColInfoList()->Get(colNo), v, colNo)) return -1;
    return static_cast<int>(oxrbe::Get32(rec.Data() + 30));
}

// An older-layout table file: 21 indexes, the counter record (unless withCounters is false) without a
// version record, and with withColumns the __REC__ID__ column.
inline void MakeOldLayoutFile(const std::string& name, bool withColumns, bool withCounters = true) {
    COrvex f;
    std::vector<int16_t> idx = oxr::EngineIndexList(0);
    ASSERT_EQ(idx[0], 21);
    ASSERT_TRUE(f.CreateMI(name.c_str(), 1024, 2048, idx.data()));
    ASSERT_TRUE(f.Open(name.c_str()));
    COxrTableInfo info;
    info.ColCount = 1;
    if (withCounters) {
        ASSERT_TRUE(info.Write_a(f));
    }
    if (!withColumns) return;
    COxrColInfoList cols;
    COxrColInfo* id = cols.CreateItem();
    id->Name = "__REC__ID__";
    id->KeyLen = 4;
    id->Type = OxrTypeUnsigned;
    id->IdxNo = 2;
    ASSERT_TRUE(cols.Write(f, 0));
}

}  // namespace oxrtest
