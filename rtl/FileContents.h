// Whole files through the FileSystem interface (so that tests can inject faults), and the safe
// replacement of a file: the new content goes to a temporary file beside it, is flushed to the disk, and
// only then renamed over the old file, so that at every moment either the old or the new content is there
// whole, never a part of it.
#pragma once
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/FileSystem.h"

// Reads the whole file into out; false (out unspecified) when it cannot be opened or read.
bool ReadFileContents(FileSystem& fs, const AnsiString& name, std::string& out);
// Creates or empties the file, writes data and flushes it to the disk; false when any step fails (the
// file may then hold a part of data).
bool WriteFileContents(FileSystem& fs, const AnsiString& name, const std::string& data);
// The name of the temporary file that ReplaceFileContents writes name's new content to.
AnsiString TempFileName(const AnsiString& name);
// Writes data to TempFileName(name), flushes it, renames it over name and flushes the folder. False, with
// name untouched and the temporary file removed, when any step up to the rename fails; false also when the
// folder cannot be flushed after the rename (name then holds data, but a power loss may undo the rename).
bool ReplaceFileContents(FileSystem& fs, const AnsiString& name, const std::string& data);
