// The folder tree file step of the main window: the root of the definitions made for the base path and
// filled from "<base name>.fld" in the working directory, and its saves. Until the definition stream
// exists the root stays empty (as when the file cannot be opened) and nothing is written.
#pragma once
#include "rtl/AnsiString.h"

class CRuleFolder;

// A new root for the base path's tree file; read tells whether the file was read into it. The caller owns
// the root.
CRuleFolder* ReadTopFolder(const AnsiString& baseIniName, bool& read);
// Saves the tree file with its backups; false when it could not be written.
bool WriteTopFolder(CRuleFolder* root);
// Writes the working copy of the tree file, without backups.
void WriteTopFolderCurrent(CRuleFolder* root);
// Unsaved changes of the tree, and the count's adjustment after a save.
int TopFolderModCount(CRuleFolder* root);
void TopFolderModCountPlus(CRuleFolder* root, int delta);
