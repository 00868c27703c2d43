// Definition changes that must not search again (NoSearchEdit): the tree is rebuilt with NoSearchEdit and
// TreeRefreshOff set, and the rebuild summarises the rows the window already shows with the folder's
// summary columns instead of running the search. The chart settings window and the change-class window
// report their definition changes through RuleFolderChange_ns; the summary-value folder command sets the
// flags itself.
#pragma once

class CDbFolder;
class CRuleFolder;
class TFormMain;

// RuleFolderChange with both flags set, then the folder's node expanded; the flags are given back their
// values (NoSearchEdit is also the user's "検索しないで更新" option).
void RuleFolderChange_ns(TFormMain* form, CRuleFolder* folder);
// The summary made again from the rows at hand with folder's summary columns (none without a folder).
void ResummariseRows(TFormMain* form, CDbFolder* folder);
