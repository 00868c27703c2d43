// Whole files through the FileSystem interface (so that tests can inject faults), and the safe
// replacement of a file's whole content through FileReplacement: at every moment either the old or the new
// content is there whole, never a part of it.
#pragma once
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/FileSystem.h"

// Reads the whole file into out; false (out unspecified) when it cannot be opened or read.
bool ReadFileContents(FileSystem& fs, const AnsiString& name, std::string& out);
// Creates or empties the file, writes data and flushes it to the disk; false when any step fails (the
// file may then hold a part of data).
bool WriteFileContents(FileSystem& fs, const AnsiString& name, const std::string& data);
// Writes data to a temporary file of its own beside name, flushes it, renames it over name and flushes the
// folder (FileReplacement). False, with name untouched and the temporary file removed, when any step up to
// the rename fails; false also when the folder cannot be flushed after the rename (name then holds data,
// but a power loss may undo the rename). A link at name is replaced, never written through.
bool ReplaceFileContents(FileSystem& fs, const AnsiString& name, const std::string& data);
