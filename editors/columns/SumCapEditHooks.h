// Installs the summary column list editor behind CRuleFolder::EditSumCapInfo (ColumnEditorHooks); on
// false the hook is removed again. Part of the definition editors' start-up (InstallTableEditorHooks).
#pragma once

void InstallSumCapEditHook(bool on);
