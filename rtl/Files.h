// File and path functions of the class library over CP932 names ('/' separates folders).
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

bool FileExists(const AnsiString& name);
bool DirectoryExists(const AnsiString& name);
bool DeleteFile(const AnsiString& name);
bool RenameFile(const AnsiString& from, const AnsiString& to);
bool CreateDir(const AnsiString& name);
// access(2) with mode 0 (exists), 2 (write), 4 (read), 6 (both); 0 when allowed, -1 otherwise.
int FileAccess(const AnsiString& name, int mode);
// Absolute path: relative names are taken against the working directory; "." and ".." are folded.
AnsiString ExpandFileName(const AnsiString& name);
AnsiString ExtractFilePath(const AnsiString& name);  // folder part with its trailing '/'
AnsiString ExtractFileDir(const AnsiString& name);   // folder part without the trailing '/'
AnsiString ExtractFileName(const AnsiString& name);
AnsiString ExtractFileExt(const AnsiString& name);   // ".ext" of the name part, or empty
AnsiString ChangeFileExt(const AnsiString& name, const AnsiString& ext);
AnsiString GetCurrentDir();
// The program's own file, as an absolute path (the class library's ParamStr(0)); empty when unknown.
AnsiString ExeFileName();
// Makes dir the working directory; false when it cannot be entered.
bool SetCurrentDir(const AnsiString& dir);
// The names (without the folder) of the entries of folder dir that match mask (MatchesMask): sub-folders
// when folders is true, else ordinary files. Names beginning with '.' ("." and "..", hidden entries) are
// left out; the names come sorted by their bytes. A folder that cannot be read gives none.
std::vector<AnsiString> FindEntries(const AnsiString& dir, const AnsiString& mask, bool folders);
// The largest file read whole into memory (settings, folder trees, scripts, record-file headers).
constexpr long long kMaxWholeFile = 256ll << 20;
// Reads a whole file, or replaces one whole (ReplaceFileContents on the OS file system, never through a
// link); false on failure. Only a regular file of at most maxBytes is read: a FIFO, a device or a folder
// is refused without waiting on it (errno ENODEV, EISDIR), a larger file too (EFBIG).
bool ReadWholeFile(const AnsiString& name, std::string& out, long long maxBytes = kMaxWholeFile);
bool WriteWholeFile(const AnsiString& name, const std::string& data);
