// Gives the card window what it reaches above its layer: the column chooser of its "カラムの表示／非表示"
// command and the opener of the documents a document column names (asked, local files only).
#pragma once

// on: install; off: remove (the commands then do nothing).
void InstallCardCommandHooks(bool on);
