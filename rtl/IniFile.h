// TIniFile: the settings file in the ini format ([section] and key=value lines, CP932 text). Section and
// key names match without regard to letter case; of repeated keys the first holds, and a section named
// twice reads as one. A write changes only the line of the key written: comments, blank lines, spacing,
// order, repeated keys and whatever else the file holds stay byte for byte. Writes are kept in memory and
// reach the file together, replaced once by UpdateFile (or when the object ends), and only when one of
// them changed something: a window writing back dozens of keys replaces the file once, or not at all. The
// file is replaced as rtl/FileReplacement replaces files: it keeps its permissions, a link at its name is
// replaced and never written through (nothing is made where it points), and a temporary of its own that
// a stopped process left (unchanged for a minute) is removed at the next write.
#pragma once
#include <string>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TIniFile {
public:
    explicit TIniFile(const AnsiString& fileName);
    // Writes what is still unwritten (see UpdateFile); a failure is not reported here.
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const AnsiString& FileName() const { return fileName_; }
    // Why a settings file that is there could not be read (errno: not a regular file, too large, no
    // right); 0 when it was read or is not there. Its keys then read as their defaults, and UpdateFile
    // leaves the file alone (false).
    int ReadError() const { return readError_; }
    AnsiString ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& def) const;
    int ReadInteger(const AnsiString& section, const AnsiString& key, int def) const;
    bool ReadBool(const AnsiString& section, const AnsiString& key, bool def) const;
    void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
    void WriteInteger(const AnsiString& section, const AnsiString& key, int value);
    void WriteBool(const AnsiString& section, const AnsiString& key, bool value);
    bool SectionExists(const AnsiString& section) const;
    bool ValueExists(const AnsiString& section, const AnsiString& key) const;
    void ReadSection(const AnsiString& section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;
    void EraseSection(const AnsiString& section);
    void DeleteKey(const AnsiString& section, const AnsiString& key);
    // Writes the file when a write since it was read or last written changed something; false when it
    // cannot be written (the changes then stay unwritten). Without a file name the settings stay in memory.
    bool UpdateFile();
    // True while a change is not yet in the file.
    bool Modified() const { return modified_; }
    // The file's bytes as they stand.
    std::string Text() const;

private:
    // One line of the file as it was read or written, with its line end.
    struct Line {
        std::string raw;
        enum Kind { Other, Header, Key } kind = Other;
        AnsiString name;   // the section of a header, the key of a key line
        AnsiString value;  // a key line's value, trimmed
    };
    static Line Parse(std::string raw);
    // Index of the first key line of `key` in the section, or -1.
    int FindKey(const AnsiString& section, const AnsiString& key) const;
    // Index one past the last line of the section's last appearance, or -1 when it is missing.
    int SectionEnd(const AnsiString& section) const;
    std::string Eol() const;

    AnsiString fileName_;
    std::vector<Line> lines_;
    bool modified_ = false;
    int readError_ = 0;
};
