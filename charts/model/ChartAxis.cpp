// TChartAxis: value<->pixel conversion.
#include "charts/model/ChartAxis.h"

#include <cmath>

int TChartAxis::CalcPosValue(double value) const {
    double range = Maximum - Minimum;
    if (range == 0) return horizontal_ != Inverted ? IStartPos : IEndPos;
    double f = (value - Minimum) / range;
    // Vertical axes grow upwards: the start of the span is the top pixel.
    bool fromStart = horizontal_ != Inverted;
    double pos = fromStart ? IStartPos + f * (IEndPos - IStartPos) : IEndPos - f * (IEndPos - IStartPos);
    return static_cast<int>(std::lround(pos));
}

double TChartAxis::CalcPosPoint(int pixel) const {
    int span = IEndPos - IStartPos;
    if (span == 0) return Minimum;
    bool fromStart = horizontal_ != Inverted;
    double f = fromStart ? double(pixel - IStartPos) / span : double(IEndPos - pixel) / span;
    return Minimum + f * (Maximum - Minimum);
}
