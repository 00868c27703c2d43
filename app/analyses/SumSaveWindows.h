// The windows of saving a summary as table rows, installed as the summary engine's hooks (SumSaveHooks):
// the table selection dialog with 表作成, the save dialog TSaveSumDlg, and the import worker's save run
// behind its progress dialog "保存中・・・".
#pragma once

class QWidget;
class TImageList;

// Installs the hooks over owner (the main window) with its folder icons; off removes them.
void InstallSumSaveWindows(bool on, QWidget* owner = nullptr, TImageList* images = nullptr);
