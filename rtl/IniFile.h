// TIniFile: the settings file in the ini format ([section] and key=value lines, CP932 text). Section and
// key names match without regard to letter case. Every write goes to the file at once, as the class
// library's ini file does.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TIniFile {
public:
    explicit TIniFile(const AnsiString& fileName);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const AnsiString& FileName() const { return fileName_; }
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
    // Writes the file; false when it cannot be written.
    bool UpdateFile();

private:
    struct Entry {
        AnsiString key, value;
    };
    struct Section {
        AnsiString name;
        std::vector<Entry> entries;
    };
    const Section* FindSection(const AnsiString& name) const;
    Section* FindSection(const AnsiString& name);

    AnsiString fileName_;
    std::vector<Section> sections_;
};
