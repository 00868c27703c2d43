// The ini-format settings file.
#include "rtl/IniFile.h"

#include <strings.h>

#include "rtl/Files.h"

namespace {
bool SameName(const AnsiString& a, const AnsiString& b) { return a.UpperCase() == b.UpperCase(); }
}  // namespace

TIniFile::TIniFile(const AnsiString& fileName) : fileName_(fileName) {
    std::string text;
    if (!ReadWholeFile(fileName, text)) return;
    TStringList lines;
    lines.SetText(AnsiString(text));
    Section* cur = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        AnsiString line = lines[i].Trim();
        if (line.IsEmpty() || line[1] == ';') continue;
        if (line[1] == '[') {
            int close = line.Pos("]");
            AnsiString name = line.SubString(2, (close > 0 ? close : line.Length() + 1) - 2).Trim();
            cur = FindSection(name);
            if (!cur) {
                sections_.push_back(Section{name, {}});
                cur = &sections_.back();
            }
            continue;
        }
        int eq = line.Pos("=");
        if (!cur || eq <= 0) continue;
        AnsiString key = line.SubString(1, eq - 1).Trim();
        AnsiString value = line.SubString(eq + 1, line.Length()).Trim();
        bool found = false;
        for (Entry& e : cur->entries)
            if (SameName(e.key, key)) {
                found = true;  // the first of repeated keys holds
                break;
            }
        if (!found) cur->entries.push_back(Entry{key, value});
    }
}

const TIniFile::Section* TIniFile::FindSection(const AnsiString& name) const {
    for (const Section& s : sections_)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::FindSection(const AnsiString& name) {
    return const_cast<Section*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& def) const {
    const Section* s = FindSection(section);
    if (s)
        for (const Entry& e : s->entries)
            if (SameName(e.key, key)) return e.value;
    return def;
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key, int def) const {
    return ReadString(section, key, AnsiString()).ToIntDef(def);
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    bool set = false;
    for (Entry& e : s->entries)
        if (SameName(e.key, key)) {
            e.value = value;
            set = true;
            break;
        }
    if (!set) s->entries.push_back(Entry{key, value});
    UpdateFile();
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& key, int value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const AnsiString& section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const AnsiString& section, const AnsiString& key) const {
    const Section* s = FindSection(section);
    if (s)
        for (const Entry& e : s->entries)
            if (SameName(e.key, key)) return true;
    return false;
}

void TIniFile::ReadSection(const AnsiString& section, TStringList& keys) const {
    keys.Clear();
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries) keys.Add(e.key);
}

void TIniFile::ReadSections(TStringList& sections) const {
    sections.Clear();
    for (const Section& s : sections_) sections.Add(s.name);
}

void TIniFile::EraseSection(const AnsiString& section) {
    for (size_t i = 0; i < sections_.size(); ++i)
        if (SameName(sections_[i].name, section)) {
            sections_.erase(sections_.begin() + static_cast<long>(i));
            UpdateFile();
            return;
        }
}

void TIniFile::DeleteKey(const AnsiString& section, const AnsiString& key) {
    Section* s = FindSection(section);
    if (!s) return;
    for (size_t i = 0; i < s->entries.size(); ++i)
        if (SameName(s->entries[i].key, key)) {
            s->entries.erase(s->entries.begin() + static_cast<long>(i));
            UpdateFile();
            return;
        }
}

bool TIniFile::UpdateFile() {
    std::string out;
    for (const Section& s : sections_) {
        out += "[" + s.name.str() + "]\r\n";
        for (const Entry& e : s.entries) out += e.key.str() + "=" + e.value.str() + "\r\n";
        out += "\r\n";
    }
    return WriteWholeFile(fileName_, out);
}
