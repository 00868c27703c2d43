// The password of a command-mode login read from a stream (standard input, as a rule), so that it never
// has to stand in the command line, where other processes can read it.
#pragma once
#include <cstdio>

#include "rtl/AnsiString.h"

// Reads one line from in into password, without its line end (LF or CR LF). When in is a terminal its
// echo is off while the line is typed. The bytes are taken as UTF-8 and converted to the system's text.
// False, password empty, when the input ends before anything was read.
bool ReadPasswordLine(std::FILE* in, AnsiString& password);
