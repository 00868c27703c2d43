// The program talvenor: the application object, the main window and the long-lived windows, and the
// message loop. The first argument may name the folder tree to work on (its ".ini" and ".fld" siblings).
#include "app/main/ProgramMain.h"

int main(int argc, char** argv) { return RunTalvenor(argc, argv, nullptr, RunEnd::EndBatchProcess); }
