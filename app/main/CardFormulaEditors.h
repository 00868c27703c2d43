// Puts the formula editors behind the formula menu of the card text frame settings dialog (the function
// picker, the formula editor and the condition editor on the dialog's text field).
#pragma once

// on: install; off: remove (the dialog's entries are disabled again).
void InstallCardFormulaEditors(bool on);
