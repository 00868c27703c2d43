// The table editor's columns from a sample file: the import dialog in column-definition mode behind the
// column tabs' CSV button.
#pragma once

// Installs (on) or removes the hook of the column tabs.
void InstallTableCsvColumns(bool on);
