// FolderSummary: a finished summary of a folder's records, built where no main view is at hand (the HTML
// output's summary and total tables), and the step that gives a folder a summary caption list of its own
// before its summary columns are changed from the main window.
#pragma once

class CDbFolder;
class CSummaryMod;

// A new summary of node's records (a shortcut's target node when it has one): the rows of its derived
// search, or of its full search when it is not derived, summarised by its summary captions, with the ratio
// and cross mode of its definition's action flags, sorted by its sort keys. The caller owns the summary,
// whose source records are gone (GetSrcList answers null).
CSummaryMod* MakeSummaryMod(CDbFolder* node);
// When node's definition has no summary caption list of its own, it takes over the list object of the
// nearest definition above that has one, which receives a copy in its place; whatever referred to the list
// then refers to node's definition's. Nothing when there is no such ancestor.
void AttachSumCaps(CDbFolder* node);
