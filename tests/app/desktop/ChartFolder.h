// The folder tree of the chart tab's desktop check: the sample's tables copied beside a tree file with one
// folder whose summary sums 金額 by 担当者 ("担当者別売上"). In a file of its own: the folder headers and the
// window headers do not mix.
#pragma once
#include <QString>

bool WriteChartTree(const QString& dataDir, const QString& workDir);
