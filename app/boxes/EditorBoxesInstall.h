// Shows the text editors' message boxes (editors/formula) as the program's own boxes.
#pragma once

void InstallEditorBoxes();
void RemoveEditorBoxes();
