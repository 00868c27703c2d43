// The result view of the card text frames' modes 10 to 12: a result frame (TGridChartFrame) of the
// summary, expandable summary or chart kind. InstallCardResultViews puts its factory under the card
// frames (cards/CardResultFrame.h); the card window binds each view to its frame's text.
#pragma once

// On: card text frames make their result views from here; off: they show their text again.
void InstallCardResultViews(bool on);
