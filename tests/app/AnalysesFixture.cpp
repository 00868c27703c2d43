// AnalysesFixture over the summary tests' fixture and the analysis tree.
#include "AnalysesFixture.h"

#include "tests/summary/AnalysisTree.h"
#include "tests/summary/SummaryTestUtil.h"

// Shops builds a summary in f from blocks of records and hangs it on the tree's folder, and
// Visible reads back the rows that summary currently shows. Members are destroyed in reverse
// order, so f goes before the tree its summary points into.
struct AnalysesFixture::Impl {
    analysistest::Tree tree;
    sumtest::Fixture f;
    CCapInfoList basket;
};

AnalysesFixture::AnalysesFixture() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
AnalysesFixture::~AnalysesFixture() = default;

CRuleFolder* AnalysesFixture::Folder() { return impl_->tree.folder; }

CSummaryMod* AnalysesFixture::Shops(const std::vector<std::vector<std::vector<std::string>>>& blocks) {
    sumtest::Fixture& f = impl_->f;
    f.Source("店");
    f.Source("金額", 1);
    f.View("店");
    f.Agg("金額", sumtest::kSum, "売上");
    f.sum.RuleFolder = impl_->tree.folder;
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (b == 0) {
            f.sum.SetName("1月");
            f.Reset();
        } else {
            // The index is zero-based, so the second block (b = 1) becomes "2月".
            f.sum.AppendSum(AnsiString((std::to_string(b + 1) + "月").c_str()));
        }
        for (const auto& r : blocks[b]) f.Add(r);
    }
    f.sum.Sort();
    f.sum.PostSort();
    return &f.sum;
}

std::vector<std::string> AnalysesFixture::Visible() {
    std::vector<std::string> out;
    CStringsList* rows = impl_->f.sum.GetVisibleData();
    for (int r = 0; rows && r < rows->Count(); ++r) out.push_back(rows->Get(r)->Strings(0).str());
    return out;
}

CCapInfoList* AnalysesFixture::BasketCaps() {
    // Each call appends both columns again to the same list.
    for (const char* n : {"T.伝票", "T.商品"}) {
        auto* c = new CCapInfo;
        c->DbName = n;
        c->Visible = true;
        impl_->basket.Add(c);
    }
    return &impl_->basket;
}
