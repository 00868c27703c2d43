// The summary behind the grid filler's cross-table tests.
#include "tests/views/CrossSummaryFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "summary/SummaryMod.h"

// Builds a summary over twelve fixed records and hands out its grid columns and data. The
// constructor fills both column lists, resets the summary on them, feeds it the records, then
// sorts and sets the view flags. The summary is given raw pointers to lists and records; declared
// last, it is destroyed before them.
struct CrossSummaryFixture::Data {
    CCapInfoList src, caps;
    std::vector<std::unique_ptr<TStringList>> records;
    CSummaryMod sum;
};

CrossSummaryFixture::CrossSummaryFixture(int kind, bool mix) : data_(std::make_unique<Data>()) {
    Data& d = *data_;
    auto column = [&](const char* name, int type, bool viewpoint, int method, const char* heading) {
        auto* source = new CCapInfo;
        source->DbName = std::string("T.") + name;
        source->Name = name;
        source->Type = source->SrcType = type;
        d.src.Add(source);
        auto* cap = new CCapInfo;
        cap->DbName = source->DbName;
        cap->Name = heading;
        cap->Visible = true;
        cap->Viewpoint = viewpoint;
        cap->SumType = method;
        cap->SrcType = type;
        cap->Align = viewpoint ? 0 : 2;
        d.caps.Add(cap);
    };
    column("shop", 0, true, 0, "店");
    column("year", 0, true, 0, "年");
    column("quarter", 0, true, 0, "四半期");
    column("amount", 1, false, 4, "金額");
    d.sum.Reset(nullptr, &d.caps, &d.src);
    for (const char* shop : {"東京", "大阪"})
        for (const char* year : {"2023", "2024"})
            for (const char* quarter : {"Q1", "Q2", "Q3"}) {
                // Cells go in the order of the column calls above: shop, year, quarter, amount.
                auto record = std::make_unique<TStringList>();
                for (const char* cell : {shop, year, quarter}) record->Add(cell);
                // 東 starts with byte 0x93 in Shift-JIS, so 東京 Q3 gives 1 * 3 = 3 and 大阪 Q3 gives 2
                // * 3 = 6, the same in both years.
                record->Add(std::to_string((shop[0] == '\x93' ? 1 : 2) * (quarter[1] - '0')).c_str());
                d.sum.AddSource(record.get());
                d.records.push_back(std::move(record));
            }
    d.sum.SetCrossNum(2);
    d.sum.Sort();
    d.sum.PostSort();
    d.sum.SetFlagCross(kind);
    d.sum.SetMixOption(1);
    d.sum.SetFlagMix(mix);
}

// Defaulted here because unique_ptr needs Data complete to delete it.
CrossSummaryFixture::~CrossSummaryFixture() = default;

CCapInfoList* CrossSummaryFixture::GridCaps() { return data_->sum.GetGridCaps(); }
CStringsList* CrossSummaryFixture::GridData() { return data_->sum.GetGridData(); }
