// The question a save of the folder tree asks when another copy of the program saved the tree file since
// this one read it: reload theirs, save ours under another name, or leave theirs in place (the default,
// also for Escape and the title bar's close).
#pragma once
#include "folders/defs/TopRuleFolder.h"

class QWidget;

// Asks about treeFile over owner; for SaveAs, other receives the name to save under (a file beside the
// tree file that does not exist yet).
CTopRuleFolder::FileChangedChoice AskTreeFileChanged(QWidget* owner, const AnsiString& treeFile, AnsiString& other);
