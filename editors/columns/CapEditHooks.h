// Installs the display-format editor behind CRuleFolder::EditCapInfo (ColumnEditorHooks); on false the
// hook is removed again. Part of the definition editors' start-up (InstallTableEditorHooks).
#pragma once

void InstallCapEditHook(bool on);
