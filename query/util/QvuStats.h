// Statistics over series of doubles with population moments (divided by n, not n - 1). Each function
// returns false and writes nothing when a series it takes is empty. With two series only the first n
// elements of each count, n being the smaller count. Sums run from the last element to the first. A
// series without spread makes the correlation's and the regression's divisor zero: the result is then
// not finite (NaN or an infinity).
#pragma once
#include "query/util/QvuBuf.h"

// Σx / n.
bool QvuMean(const CQvuBuf<double>& x, double& mean);
// Σ(x - mx)² / n.
bool QvuVariance(const CQvuBuf<double>& x, double& variance);
// Σ(x - mx)(y - my) / n.
bool QvuCovariance(const CQvuBuf<double>& x, const CQvuBuf<double>& y, double& covariance);
// Pearson's coefficient: the covariance over the product of both standard deviations.
bool QvuCorrelationCoefficient(const CQvuBuf<double>& x, const CQvuBuf<double>& y, double& r);
// Least squares of y on x: slope = covariance / variance of x; intercept = my - slope * mx.
bool QvuLinearRegression(const CQvuBuf<double>& x, const CQvuBuf<double>& y, double& slope, double& intercept);
