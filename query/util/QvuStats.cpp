// Series statistics with population moments.
#include "query/util/QvuStats.h"

#include <algorithm>
#include <cmath>

namespace {

// Requires n above 0, because the mean of no elements would be 0.0 / 0, a NaN; every public
// function below tests its count first. Floating-point addition depends on order, so summing in
// the other direction can change the last digits of a result.
double Mean(const double* x, int n) {
    double sum = 0;
    for (int i = n - 1; i >= 0; --i) sum += x[i];
    return sum / n;
}

// Σ(x - mx)(y - my) / n; with x == y the variance.
double CoMoment(const double* x, double mx, const double* y, double my, int n) {
    double sum = 0;
    for (int i = n - 1; i >= 0; --i) sum += (x[i] - mx) * (y[i] - my);
    return sum / n;
}

// Elements past the shorter count are ignored everywhere: counts 5 and 3 give 3.
int PairCount(const CQvuBuf<double>& x, const CQvuBuf<double>& y) { return std::min(x.Count, y.Count); }

}  // namespace

bool QvuMean(const CQvuBuf<double>& x, double& mean) {
    if (x.Count <= 0) return false;
    mean = Mean(x.Data, x.Count);
    return true;
}

bool QvuVariance(const CQvuBuf<double>& x, double& variance) {
    if (x.Count <= 0) return false;
    double mx = Mean(x.Data, x.Count);
    variance = CoMoment(x.Data, mx, x.Data, mx, x.Count);
    return true;
}

bool QvuCovariance(const CQvuBuf<double>& x, const CQvuBuf<double>& y, double& covariance) {
    int n = PairCount(x, y);
    if (n <= 0) return false;
    // Both means cover the same n elements as the products; the mean of a longer whole series
    // would shift the result.
    covariance = CoMoment(x.Data, Mean(x.Data, n), y.Data, Mean(y.Data, n), n);
    return true;
}

bool QvuCorrelationCoefficient(const CQvuBuf<double>& x, const CQvuBuf<double>& y, double& r) {
    int n = PairCount(x, y);
    if (n <= 0) return false;
    double mx = Mean(x.Data, n), my = Mean(y.Data, n);
    double sy = std::sqrt(CoMoment(y.Data, my, y.Data, my, n));
    double sx = std::sqrt(CoMoment(x.Data, mx, x.Data, mx, n));
    r = CoMoment(x.Data, mx, y.Data, my, n) / (sy * sx);
    return true;
}

bool QvuLinearRegression(const CQvuBuf<double>& x, const CQvuBuf<double>& y, double& slope, double& intercept) {
    int n = PairCount(x, y);
    if (n <= 0) return false;
    double mx = Mean(x.Data, n), my = Mean(y.Data, n);
    // The division by n cancels out here. For x = 1, 2, 3 and y = 2, 4, 6 the moments are 4/3 and
    // 2/3, so the slope is 2 and the intercept 4 - 2 * 2 = 0.
    slope = CoMoment(x.Data, mx, y.Data, my, n) / CoMoment(x.Data, mx, x.Data, mx, n);
    intercept = my - slope * mx;
    return true;
}
