// Installs the summary column list editor behind CRuleFolder::EditSumCapInfo (ColumnEditorHooks), and
// the summary column dialog and that editor behind the summary's SumColumnHooks; on false they are
// removed again. Part of the definition editors' start-up (InstallTableEditorHooks).
#pragma once

void InstallSumCapEditHook(bool on);
