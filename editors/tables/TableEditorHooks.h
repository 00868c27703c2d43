// Installs the windows of table definitions into the folders' seams: the table definition editor and the
// write dialog (TableEditHooks), the question whether a read definition's scripts may stay, the logged-in
// user's ids, the table update window and the display-format editor (ColumnEditorHooks). The application calls it once at start-up with the tree's
// folder icons (not owned; they outlive every editor), and with null at exit, which removes them all.
#pragma once

class TImageList;

void InstallTableEditorHooks(TImageList* icons);
