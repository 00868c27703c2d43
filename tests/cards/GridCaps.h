// Column descriptor set-up for the window tests of the card grid, whose font type differs from the model's
// (the descriptor's header never meets the window layer's in one file).
#pragma once

class CCapInfo;
class CCapInfoList;

namespace gridcaps {
// Appends a shown descriptor with a caption and a width; returns it (owned by list).
CCapInfo* Add(CCapInfoList& list, const char* name, int width);
void SetDitto(CCapInfo* cap, bool on);
void SetRuled(CCapInfo* cap, bool on);
void SetSortOrder(CCapInfo* cap, int order);
void SetVerticalHead(CCapInfo* cap, bool on);
}  // namespace gridcaps
