// The file dialog of the folder layer's definition files (table definitions ".tld", folder files ".flx"):
// the window installs it into FolderHooks().FileDialog. A batch run has nobody to ask: it answers cancel.
#pragma once

class QWidget;

// Installs the dialog with parent as its owner (null: removes it).
void InstallFolderFileDialog(QWidget* parent);
