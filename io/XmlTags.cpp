// Stepping over the markup of an XML text.
#include "io/XmlTags.h"

namespace {
bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The end (one past) of the markup that starts with opener at begin and ends with closer; npos when the
// text ends first.
size_t EndOf(std::string_view xml, size_t begin, std::string_view closer) {
    // The search starts at begin, which callers set just past the opener, so an opener's own
    // characters cannot serve as its closer: in "<!-->" the two dashes do not end the comment.
    const size_t at = xml.find(closer, begin);
    return at == std::string_view::npos ? at : at + closer.size();
}
}  // namespace

std::string_view XmlTag::LocalName() const {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view XmlTag::Prefix() const {
    const size_t colon = name.find(':');
    // The cut falls one past the first colon, so "x:c" gives "x:", ready to be put before another
    // local name.
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon + 1);
}

// The name left in tag is a view into xml, and begin and end are offsets into it, so a tag is only
// good with the text it was read from, unchanged. When no tag is found, tag may hold partial
// values.
bool NextXmlTag(std::string_view xml, size_t& pos, XmlTag& tag) {
    for (;;) {
        const size_t begin = xml.find('<', pos);
        if (begin == std::string_view::npos) return false;
        const std::string_view rest = xml.substr(begin);
        size_t skip = std::string_view::npos;
        // Comments and CDATA sections are tested before the general "<!" case, which would end
        // them at the first '>' in their content.
        if (rest.compare(0, 4, "<!--") == 0) {
            skip = EndOf(xml, begin + 4, "-->");
        } else if (rest.compare(0, 9, "<![CDATA[") == 0) {
            skip = EndOf(xml, begin + 9, "]]>");
        } else if (rest.compare(0, 2, "<?") == 0) {
            skip = EndOf(xml, begin + 2, "?>");
        } else if (rest.compare(0, 2, "<!") == 0) {
            skip = EndOf(xml, begin + 2, ">");
        } else {
            size_t i = begin + 1;
            tag.closing = i < xml.size() && xml[i] == '/';
            if (tag.closing) ++i;
            const size_t nameBegin = i;
            while (i < xml.size() && !IsXmlSpace(xml[i]) && xml[i] != '/' && xml[i] != '>') ++i;
            tag.name = xml.substr(nameBegin, i - nameBegin);
            char quote = 0;
            // Only a '>' outside quotes ends the tag; the other kind of quote inside a value is
            // plain text, as in a="it's > 1".
            for (; i < xml.size(); ++i) {
                const char c = xml[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (i >= xml.size() || tag.name.empty()) return false;
            tag.begin = begin;
            tag.end = i + 1;
            // The name is not empty, so i - 1 lies past the '<'; in "<c/>" i is 3 and xml[2] is
            // the slash.
            tag.empty = !tag.closing && xml[i - 1] == '/';
            pos = tag.end;
            return true;
        }
        if (skip == std::string_view::npos) return false;
        pos = skip;
    }
}

bool FindXmlAttribute(std::string_view xml, const XmlTag& tag, std::string_view name, size_t& valueBegin,
                      size_t& valueEnd) {
    // Starts just past the name. For <c r="A1"> at offset 0, i is 2, end is 9 (the '>'), and the
    // value found is [6, 8).
    size_t i = tag.begin + 1 + (tag.closing ? 1 : 0) + tag.name.size();
    const size_t end = tag.end - 1;
    while (i < end) {
        while (i < end && (IsXmlSpace(xml[i]) || xml[i] == '/')) ++i;
        const size_t nameBegin = i;
        while (i < end && !IsXmlSpace(xml[i]) && xml[i] != '=' && xml[i] != '/') ++i;
        const std::string_view attribute = xml.substr(nameBegin, i - nameBegin);
        while (i < end && IsXmlSpace(xml[i])) ++i;
        if (i >= end || xml[i] != '=') continue;  // a name without a value: not well-formed, passed over
        ++i;
        while (i < end && IsXmlSpace(xml[i])) ++i;
        if (i >= end || (xml[i] != '"' && xml[i] != '\'')) return false;
        const char quote = xml[i++];
        const size_t close = xml.find(quote, i);
        // The search for the quote runs over the whole text, so a match beyond this tag is
        // refused.
        if (close == std::string_view::npos || close > end) return false;
        if (attribute == name) {
            valueBegin = i;
            valueEnd = close;
            return true;
        }
        // Resuming past the closing quote keeps text inside a value from being taken for an
        // attribute name.
        i = close + 1;
    }
    return false;
}

// An attribute written as "" also gives an empty view; FindXmlAttribute tells it from an absent
// one.
std::string_view XmlAttribute(std::string_view xml, const XmlTag& tag, std::string_view name) {
    size_t b = 0, e = 0;
    return FindXmlAttribute(xml, tag, name, b, e) ? xml.substr(b, e - b) : std::string_view();
}
