// The run of the program talvenor: the application object, the long-lived windows, the main window and the
// message loop, from the process's arguments. The program's entry calls it; a driver that checks the
// program on a display calls it too, with a function that runs inside the message loop once the main
// window exists.
#pragma once
#include <functional>

class TFormMain;

// How a run ends once its windows are gone and with them every table, log and output file it had open:
// by returning the exit code, or, for a batch run of the program itself, by ending the process there and
// then (the application object's teardown and the libraries' exit work would serve nobody).
enum class RunEnd { Return, EndBatchProcess };

// Runs the program to its end and returns its exit code. started, when given, runs once from the message
// loop after the main window was made.
int RunTalvenor(int argc, char** argv, const std::function<void(TFormMain* main)>& started = nullptr,
                RunEnd end = RunEnd::Return);
