// The folder tree file step of the main window: the root of the definitions made for the base path and
// filled from "<base name>.fld" in the working directory, and its saves with their backups. A root whose
// file cannot be opened stays empty.
#pragma once
#include "rtl/AnsiString.h"

class CRuleFolder;

// A new root for the base path's tree file; read tells whether the file was read into it. The caller owns
// the root.
CRuleFolder* ReadTopFolder(const AnsiString& baseIniName, bool& read);
// Saves the tree file with its backups; false (reported) when it could not be written, and when a tree that
// could be read only in part is not confirmed to replace its file.
bool WriteTopFolder(CRuleFolder* root);
// Writes the working copy of the tree file, without backups.
void WriteTopFolderCurrent(CRuleFolder* root);
// Unsaved changes of the tree, and the count's adjustment after a save.
int TopFolderModCount(CRuleFolder* root);
void TopFolderModCountPlus(CRuleFolder* root, int delta);
