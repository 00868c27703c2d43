// The main window's summary commands bound to the analysis windows: marks, the change view and basket
// analysis, each given the main view's summary, grid and rows when its command runs.
#pragma once
#include "app/commands/SumAnalysisHooks.h"

class TFormMain;

TSumAnalysisHooks SumAnalysisWindows(TFormMain* form);
