// Installs the import worker's table copy (TReadingTh's table-update run behind TReadingDlg, caption
// "保存中・・・") as the copy of a table restructuring in the folder layer.
#pragma once

void InstallTableCopyRun();
