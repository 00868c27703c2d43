// The run of the program talvenor: the application object, the long-lived windows, the main window and the
// message loop, from the process's arguments. The program's entry calls it; a driver that checks the
// program on a display calls it too, with a function that runs inside the message loop once the main
// window exists.
#pragma once
#include <functional>

class TFormMain;

// Runs the program to its end and returns its exit code. started, when given, runs once from the message
// loop after the main window was made.
int RunTalvenor(int argc, char** argv, const std::function<void(TFormMain* main)>& started = nullptr);
