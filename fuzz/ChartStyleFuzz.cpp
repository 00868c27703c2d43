// Fuzzes the chart style text: any text reads into the looks and a current chart without fault, and the
// text written from them reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "charts/ChartStyleCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(std::string(reinterpret_cast<const char*>(data), size));
    TChartLooks looks;
    TChart chart;
    ChartStyle::Read(text, {}, looks, &chart);
    const AnsiString written = ChartStyle::Write(looks, &chart);
    TChartLooks looks2;
    TChart chart2;
    ChartStyle::Read(written, {}, looks2, &chart2);
    if (ChartStyle::Write(looks2, &chart2) != written) std::abort();
    // A selection of fields reads only those.
    TChartLooks partial;
    ChartStyle::Read(text, {3, 40, 76, 107}, partial, nullptr);
    ChartStyle::Write(partial, nullptr);
    return 0;
}
