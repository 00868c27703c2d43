// A small summary fixture: source columns, summary captions, records that live as long as the fixture,
// and readers of the rows a summary shows.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"

namespace sumtest {

enum { kCount, kMin, kMax, kRange, kSum, kAverage, kFormula, kDistinct, kVariance, kStdDev };

// Message boxes shown while a test runs, as "caption|text".
inline std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}
// Collects the message boxes shown while it lives.
struct BoxCapture {
    BoxCapture() {
        Boxes().clear();
        SetMessageBoxHook([](const AnsiString& text, const AnsiString& caption, int) {
            Boxes().push_back(caption.str() + "|" + text.str());
            return IDOK;
        });
    }
    ~BoxCapture() { SetMessageBoxHook(nullptr); }
};

struct Fixture {
    CCapInfoList src;   // source columns
    CCapInfoList caps;  // the summary definition
    std::vector<std::unique_ptr<TStringList>> records;
    CSummaryMod sum;

    // A source column "T.<name>" of a type (0 string, 1 integer, 2 real).
    CCapInfo* Source(const char* name, int type = 0) {
        auto* cap = new CCapInfo;
        cap->DbName = std::string("T.") + name;
        cap->Name = name;
        cap->Type = type;
        cap->SrcType = type;
        src.Add(cap);
        return cap;
    }
    // A shown viewpoint over source column name, with a date bucket (0 none).
    CCapInfo* View(const char* name, int bucket = 0) {
        CCapInfo* cap = Caption(name, name);
        cap->Viewpoint = true;
        cap->SumType = bucket;
        return cap;
    }
    // A shown aggregate of method over source column name.
    CCapInfo* Agg(const char* name, int method, const char* heading = nullptr) {
        CCapInfo* cap = Caption(name, heading ? heading : name);
        cap->SumType = method;
        cap->Align = 2;
        return cap;
    }
    CCapInfo* Caption(const char* name, const char* heading) {
        auto* cap = new CCapInfo;
        cap->DbName = std::string("T.") + name;
        cap->Name = heading;
        cap->Visible = true;
        for (int i = 0; i < src.Count(); ++i)
            if (src.Get(i)->DbName == cap->DbName) cap->SrcType = src.Get(i)->SrcType;
        caps.Add(cap);
        return cap;
    }
    void Reset() { sum.Reset(nullptr, &caps, &src); }
    // Adds a record of cells in source column order.
    void Add(const std::vector<std::string>& cells) {
        auto record = std::make_unique<TStringList>();
        for (const std::string& cell : cells) record->Add(AnsiString(cell));
        sum.AddSource(record.get());
        records.push_back(std::move(record));
    }
    // The texts of a column position over the rows in view, top to bottom.
    std::vector<std::string> Column(int pos) const {
        std::vector<std::string> texts;
        for (int r = 0; r < sum.CurDst->Count(); ++r) texts.push_back(sum.CurDst->Get(r)->Strings(pos).str());
        return texts;
    }
    // Each row in view as its cells joined by "|", without the value-list slot.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int r = 0; r < sum.CurDst->Count(); ++r) {
            const TStringList* row = sum.CurDst->Get(r);
            std::string line;
            for (int c = 0; c < sum.ColCount; ++c) line += (c ? "|" : "") + row->Strings(c).str();
            rows.push_back(line);
        }
        return rows;
    }
};

// Viewpoints "地域" and "店" over the source columns of the same names, the region's total of "金額" as
// "地域計" between them (a group total merged into each region's first row) and the shop's sum "売上".
inline void RegionTotals(Fixture& f) {
    f.Source("地域");
    f.Source("店");
    f.Source("金額", 1);
    f.View("地域");
    f.Agg("金額", kSum, "地域計");
    f.View("店");
    f.Agg("金額", kSum, "売上");
}

}  // namespace sumtest
