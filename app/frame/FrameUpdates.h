// What the boards of result frames (TMultiForm on the page layout, TQvBoardForm with docked views) do alike:
// taking a private copy of the top folder for a refresh, ordering the waiting frames and aborting them.
#pragma once
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class CDbFolder;
class CTopRuleFolder;
class TGridChartFrame;

using TFrameUpdateList = std::vector<QPointer<TGridChartFrame>>;

// A copy of the main top folder (given by mainTop, which may be empty or give null) to refresh against; an
// empty top folder when there is none or the copy is not a top folder.
std::unique_ptr<CTopRuleFolder> CopyTopRuleFolder(const std::function<CDbFolder*()>& mainTop);
// Partners first (more frames to sync with), then the shallowest folder; equal ones keep their order.
void SortFrameUpdates(TFrameUpdateList& list);
// Drops the gone and idle frames, then stops the running ones until the list is empty.
void AbortFrameUpdates(TFrameUpdateList& list);
