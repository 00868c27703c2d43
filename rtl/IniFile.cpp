// The ini-format settings file, kept as its lines so that a write changes only the line it writes.
#include "rtl/IniFile.h"

#include <cerrno>

#include "rtl/FileReplacement.h"
#include "rtl/Files.h"

namespace {
bool SameName(const AnsiString& a, const AnsiString& b) { return a.UpperCase() == b.UpperCase(); }

// The line without its line end.
std::string Body(const std::string& raw) {
    size_t n = raw.size();
    if (n && raw[n - 1] == '\n') --n;
    if (n && raw[n - 1] == '\r') --n;
    return raw.substr(0, n);
}
}  // namespace

TIniFile::Line TIniFile::Parse(std::string raw) {
    Line l;
    l.raw = std::move(raw);
    AnsiString line = AnsiString(Body(l.raw)).Trim();
    if (line.IsEmpty() || line[1] == ';') return l;
    if (line[1] == '[') {
        int close = line.Pos("]");
        l.kind = Line::Header;
        l.name = line.SubString(2, (close > 0 ? close : line.Length() + 1) - 2).Trim();
        return l;
    }
    int eq = line.Pos("=");
    if (eq <= 0) return l;
    l.kind = Line::Key;
    l.name = line.SubString(1, eq - 1).Trim();
    l.value = line.SubString(eq + 1, line.Length()).Trim();
    return l;
}

TIniFile::TIniFile(const AnsiString& fileName) : fileName_(fileName) {
    std::string text;
    if (fileName.IsEmpty()) return;
    // Settings are small: a bound far above any kept, so that a name linked to a device or a huge file
    // is refused rather than read into memory.
    constexpr long long kMaxSettingsBytes = 16ll << 20;
    if (!ReadWholeFile(fileName, text, kMaxSettingsBytes)) {
        if (errno != ENOENT && errno != ENOTDIR) readError_ = errno;
        return;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines_.push_back(Parse(text.substr(pos, end - pos)));
        pos = end;
    }
}

TIniFile::~TIniFile() { (void)UpdateFile(); }

std::string TIniFile::Eol() const {
    for (const Line& l : lines_)
        if (!l.raw.empty() && l.raw.back() == '\n')
            return l.raw.size() >= 2 && l.raw[l.raw.size() - 2] == '\r' ? "\r\n" : "\n";
    return "\r\n";
}

int TIniFile::FindKey(const AnsiString& section, const AnsiString& key) const {
    bool in = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Line::Header) in = SameName(l.name, section);
        else if (in && l.kind == Line::Key && SameName(l.name, key)) return static_cast<int>(i);
    }
    return -1;
}

int TIniFile::SectionEnd(const AnsiString& section) const {
    int end = -1;
    bool in = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Line::Header) in = SameName(l.name, section);
        // A new key goes after the section's last key or header, before the blank lines and comments
        // that lead to the next section.
        if (in && l.kind != Line::Other) end = static_cast<int>(i) + 1;
    }
    return end;
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& def) const {
    int i = FindKey(section, key);
    return i < 0 ? def : lines_[i].value;
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key, int def) const {
    return ReadString(section, key, AnsiString()).ToIntDef(def);
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
    const std::string eol = Eol();
    int i = FindKey(section, key);
    if (i >= 0) {
        Line& l = lines_[i];
        if (l.value == value.Trim()) return;
        // The key as the file spells it, and the spacing around '=', stay.
        std::string body = Body(l.raw);
        size_t eq = body.find('=');
        size_t start = body.find_first_not_of(" \t", eq + 1);
        std::string head = body.substr(0, start == std::string::npos ? body.size() : start);
        l = Parse(head + value.str() + l.raw.substr(body.size()));
    } else {
        if (!lines_.empty() && lines_.back().raw.back() != '\n') lines_.back().raw += eol;
        int at = SectionEnd(section);
        if (at < 0) {
            if (!lines_.empty() && !Body(lines_.back().raw).empty()) lines_.push_back(Parse(eol));
            lines_.push_back(Parse("[" + section.str() + "]" + eol));
            at = static_cast<int>(lines_.size());
        }
        lines_.insert(lines_.begin() + at, Parse(key.str() + "=" + value.str() + eol));
    }
    modified_ = true;
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& key, int value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const AnsiString& section) const { return SectionEnd(section) >= 0; }

bool TIniFile::ValueExists(const AnsiString& section, const AnsiString& key) const {
    return FindKey(section, key) >= 0;
}

void TIniFile::ReadSection(const AnsiString& section, TStringList& keys) const {
    keys.Clear();
    bool in = false;
    for (const Line& l : lines_) {
        if (l.kind == Line::Header) in = SameName(l.name, section);
        if (!in || l.kind != Line::Key) continue;
        bool seen = false;
        for (int k = 0; k < keys.Count() && !seen; ++k) seen = SameName(keys[k], l.name);
        if (!seen) keys.Add(l.name);
    }
}

void TIniFile::ReadSections(TStringList& sections) const {
    sections.Clear();
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Line::Header) continue;
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j)
            seen = lines_[j].kind == Line::Header && SameName(lines_[j].name, lines_[i].name);
        if (!seen) sections.Add(lines_[i].name);
    }
}

void TIniFile::EraseSection(const AnsiString& section) {
    bool in = false, erased = false;
    std::vector<Line> kept;
    for (Line& l : lines_) {
        if (l.kind == Line::Header) in = SameName(l.name, section);
        if (in) erased = true;
        else kept.push_back(std::move(l));
    }
    lines_ = std::move(kept);
    if (erased) modified_ = true;
}

void TIniFile::DeleteKey(const AnsiString& section, const AnsiString& key) {
    // Every line of the key goes, so that a repeated one does not take its place.
    bool erased = false;
    for (int i; (i = FindKey(section, key)) >= 0; erased = true) lines_.erase(lines_.begin() + i);
    if (erased) modified_ = true;
}

std::string TIniFile::Text() const {
    std::string out;
    for (const Line& l : lines_) out += l.raw;
    return out;
}

bool TIniFile::UpdateFile() {
    if (fileName_.IsEmpty() || !modified_) return true;
    // A file that is there but could not be read is not written over with the few keys written here.
    if (readError_ != 0) {
        errno = readError_;
        return false;
    }
    // A temporary of this file that a process stopped in the middle of a write left behind goes first:
    // one not written for a minute (the settings are written in well under a second).
    FileReplacement::RemoveLeftovers(fileName_, 60);
    if (!WriteWholeFile(fileName_, Text())) return false;
    modified_ = false;
    return true;
}
