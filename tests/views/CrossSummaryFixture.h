// A summary of shops by year and quarter, shown as a cross table or a mixed view, made where the summary's
// headers may be seen (they bring the model's font type, which never meets the window layer's).
#pragma once
#include <memory>

class CCapInfoList;
class CStringsList;
class CSummaryMod;

class CrossSummaryFixture {
public:
    // kind: the cross kind (1 aggregate first, 2 value first); mix: the mixed view split by method.
    CrossSummaryFixture(int kind, bool mix);
    ~CrossSummaryFixture();
    CCapInfoList* GridCaps();
    CStringsList* GridData();

private:
    struct Data;
    std::unique_ptr<Data> data_;
};
