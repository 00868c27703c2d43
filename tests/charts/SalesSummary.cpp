// SalesSummary: the summary fixture of the chart window's tests.
#include "SalesSummary.h"

#include <vector>

#include "folders/defs/RuleFolder.h"
#include "tests/summary/SummaryTestUtil.h"

// Each constructor declares source columns, view columns and aggregates on a sumtest::Fixture,
// calls Reset, adds its rows and ends in Finish. Finish sorts the summary, ties it to the folder
// and fills the public pointers, which have no value before that. Impl owns everything those
// pointers reach, so they are valid only as long as the SalesSummary lives. Its members are
// destroyed in reverse order, which removes the extra folders and then folder before the top they
// were given.
struct SalesSummary::Impl {
    sumtest::Fixture f;
    CRuleFolder top{nullptr}, folder{&top};
    std::vector<std::unique_ptr<CRuleFolder>> more;
};

SalesSummary::SalesSummary(int rows) : impl_(std::make_unique<Impl>()) {
    sumtest::Fixture& f = impl_->f;
    f.Source("担当者");
    f.Source("金額", 1);
    f.Source("数量", 1);
    f.View("担当者");
    f.Agg("金額", sumtest::kSum, "売上");
    // A single row also means a single aggregate, although the row still carries its 数量 value.
    if (rows > 1) f.Agg("数量", sumtest::kSum, "個数");
    f.Reset();
    const char* data[3][3] = {{"佐藤", "30", "3"}, {"鈴木", "10", "1"}, {"田中", "60", "5"}};
    // There are three persons in the table, so rows must not exceed 3.
    for (int i = 0; i < rows; ++i) f.Add({data[i][0], data[i][1], data[i][2]});
    Finish();
}

SalesSummary::SalesSummary(Regions) : impl_(std::make_unique<Impl>()) {
    sumtest::Fixture& f = impl_->f;
    f.Source("地域");
    f.Source("店");
    f.Source("金額", 1);
    f.View("地域");
    f.View("店");
    f.Agg("金額", sumtest::kSum, "売上");
    f.Reset();
    const char* data[4][3] = {{"東", "A", "10"}, {"東", "B", "20"}, {"西", "C", "30"}, {"西", "D", "40"}};
    for (auto& row : data) f.Add({row[0], row[1], row[2]});
    Finish();
}

SalesSummary::SalesSummary(Millions) : impl_(std::make_unique<Impl>()) {
    sumtest::Fixture& f = impl_->f;
    f.Source("担当者");
    f.Source("金額", 1);
    f.Source("件数", 1);
    f.View("担当者");
    f.Agg("金額", sumtest::kSum, "売上");
    f.Agg("件数", sumtest::kSum, "件数");
    f.Reset();
    const char* data[5][3] = {{"佐藤", "3120500", "30"}, {"鈴木", "2410000", "22"}, {"高橋", "1985300", "25"},
                              {"田中", "2903340", "28"}, {"伊藤", "2510000", "15"}};
    for (auto& row : data) f.Add({row[0], row[1], row[2]});
    Finish();
}

void SalesSummary::Finish() {
    sumtest::Fixture& f = impl_->f;
    f.sum.Sort();
    f.sum.PostSort();
    f.sum.RuleFolder = &impl_->folder;
    sum = &f.sum;
    top = &impl_->top;
    folder = &impl_->folder;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
SalesSummary::~SalesSummary() = default;

CRuleFolder* SalesSummary::Sibling() {
    // The vector holds pointers, so folders handed out earlier stay where they are when it grows.
    impl_->more.push_back(std::make_unique<CRuleFolder>(top));
    return impl_->more.back().get();
}

void SalesSummary::SetChartStyle(CRuleFolder* f, const char* style) { f->ChartStyle = style; }
