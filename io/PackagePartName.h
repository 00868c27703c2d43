// Part names of an .xlsx package (Open Packaging Conventions): the folder of a part, the relationships
// part that belongs to a part, and the part a relationship's target names. Shared by the program's package
// reader (CXlsxPackage) and the workbook filter module's part check, so that both follow a relationship to
// the same part.
#pragma once
#include <string>
#include <string_view>

// The folder of a part name, with its slash ("xl/" of "xl/workbook.xml"; empty at the root).
std::string PartFolderOf(const std::string& part);
// The relationships part of a part ("xl/_rels/workbook.xml.rels").
std::string RelsPartOf(const std::string& part);
// The folder of the source part of a relationships part: "xl/" for "xl/_rels/workbook.xml.rels", the root
// for "_rels/.rels".
std::string SourceFolderOfRels(const std::string& rels);
// The part name a target names from a source part in folder: from the package root when it begins with
// '/', else relative to the folder, "." and ".." resolved.
std::string ResolvePartTarget(const std::string& folder, std::string_view target);
