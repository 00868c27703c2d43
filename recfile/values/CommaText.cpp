// Writing and reading the system's comma text.
#include "recfile/values/CommaText.h"

#include <string>

#include "rtl/CodePage.h"

namespace {
bool NeedsQuotes(char c) {
    return c == '"' || c == '\'' || c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\0';
}

// Appends item to out, quoted when force is set or a character calls for it.
void AppendItem(const std::string& item, bool force, std::string& out) {
    bool quote = force;
    std::string body;
    body.reserve(item.size() + 2);
    for (size_t i = 0; i < item.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(item[i]);
        if (IsLeadByte(c)) {
            // A lead byte without its second byte is dropped, at the end and before a NUL (where the reading
            // ends the field), so it never takes the quote or comma after it.
            if (i + 1 < item.size() && item[i + 1] != '\0') {
                body += item[i];
                body += item[++i];
            }
            continue;
        }
        if (!quote && NeedsQuotes(item[i])) quote = true;
        body += item[i];
        if (item[i] == '"') body += '"';
    }
    if (quote) out += '"';
    out += body;
    if (quote) out += '"';
}
}  // namespace

AnsiString List2CommaText(const TStringList& list) { return List2CommaText_a(list, false); }

AnsiString List2CommaText_a(const TStringList& list, bool force) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) out += ',';
        AppendItem(list.Strings(i).str(), force, out);
    }
    return AnsiString(std::move(out));
}

int GetCsvColumn(const char* position, AnsiString& out) {
    const char* p = position;
    while (*p == ' ') ++p;
    std::string& field = out.str();
    char quote = 0;
    size_t trailingSpaces = 0;
    while (*p) {
        if (IsLeadByte(static_cast<unsigned char>(*p))) {
            if (!p[1]) {  // a lead byte directly before the end is dropped
                ++p;
                break;
            }
            field.append(p, 2);
            p += 2;
            trailingSpaces = 0;
            continue;
        }
        if (!quote) {
            if (*p == ',' || *p == '\r' || *p == '\n') break;
            if (*p == '"' || *p == '\'') {
                quote = *p++;
                continue;
            }
            field += *p;
            trailingSpaces = *p == ' ' ? trailingSpaces + 1 : 0;
            ++p;
            continue;
        }
        if (*p == quote) {
            if (p[1] == quote) {
                field += quote;
                p += 2;
            } else {
                quote = 0;
                ++p;
            }
        } else {
            field += *p++;
        }
        trailingSpaces = 0;
    }
    field.resize(field.size() - trailingSpaces);
    return static_cast<int>(p - position);
}

void CommaText2List(const AnsiString& text, TStringList& list) {
    const int n = text.Length();
    const char* s = text.c_str();
    int p = 0;
    bool first = true;
    while (p < n) {
        int start = first ? p : p + 1;
        first = false;
        AnsiString field;
        p = start + GetCsvColumn(s + start, field);
        list.Add(field);
    }
}
