// XmlTags: stepping from tag to tag through an XML text held whole, for the small rewrites of workbook
// parts (CXlsxPackage) that must leave every other byte as it was. Comments, processing instructions,
// CDATA sections and declarations are stepped over; quoted attribute values may hold '>' and '<'.
// Names keep their namespace prefix; LocalName drops it.
#pragma once
#include <cstddef>
#include <string_view>

struct XmlTag {
    size_t begin = 0, end = 0;  // the tag's bytes [begin, end), '<' to '>' inclusive
    std::string_view name;      // the qualified name ("x:c", "c")
    bool closing = false;       // </name>
    bool empty = false;         // <name ... />
    // The name without its prefix.
    std::string_view LocalName() const;
    // The prefix with its colon ("x:"), empty when the name has none.
    std::string_view Prefix() const;
};

// The next element tag at or after pos (other markup stepped over); false when there is none or the text
// ends inside one. pos moves past the tag.
bool NextXmlTag(std::string_view xml, size_t& pos, XmlTag& tag);

// Finds attribute name (qualified, compared exactly) in the tag's text: its value's bytes [valueBegin,
// valueEnd) within xml, quotes excluded. False when the tag has no such attribute.
bool FindXmlAttribute(std::string_view xml, const XmlTag& tag, std::string_view name, size_t& valueBegin,
                      size_t& valueEnd);
// The attribute's value as written (entities not decoded); empty when absent.
std::string_view XmlAttribute(std::string_view xml, const XmlTag& tag, std::string_view name);
