// XmlPartCheck: refuses a workbook whose XML parts are not well-formed before the filter reads them. The
// filter's own XML parser stops the whole process on some damaged markup (a failed assertion) rather than
// throwing, so every part it may parse is first read through libxml2's streaming reader, which keeps no
// tree and holds no more than the current node of a part in memory.
#pragma once
#include <string>

// The first part of the zip archive at path that the filter would parse and that is not well-formed XML:
// true with its name (as the archive lists it) and libxml2's account of the fault (line and message) in
// detail. An .xlsx (ods false) has every .xml and .rels part checked, and every part a relationship leads
// to whatever its name (but pictures and other parts without markup); an .ods its content and styles.
// False when every such part is well-formed, or when the archive cannot be opened (left to the filter).
bool FindMalformedXmlPart(const char* path, bool ods, std::string& part, std::string& detail);
