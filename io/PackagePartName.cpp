// Part names of an .xlsx package resolved from folders and relationship targets.
#include "io/PackagePartName.h"

#include <vector>

// Handles part names purely as text; nothing here looks into a package. PartFolderOf keeps the
// closing slash, so ResolvePartTarget can append a relative target to its result directly, and an
// empty folder stands for the package root. The result of ResolvePartTarget has no leading slash.
std::string PartFolderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string RelsPartOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    return part.substr(0, base) + "_rels/" + part.substr(base) + ".rels";
}

std::string SourceFolderOfRels(const std::string& rels) {
    const size_t at = rels.rfind("_rels/");
    return at == std::string::npos ? std::string() : rels.substr(0, at);
}

std::string ResolvePartTarget(const std::string& folder, std::string_view target) {
    std::string joined = !target.empty() && target[0] == '/' ? std::string(target.substr(1)) : folder + std::string(target);
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        const std::string segment = joined.substr(start, slash - start);
        if (segment == "..") {
            // A ".." at the root has nothing to pop and is dropped. Folder "xl/worksheets/" with
            // target "../media/a.png" pushes xl and worksheets, pops worksheets, and gives
            // "xl/media/a.png".
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string part;
    for (const std::string& s : segments) part += (part.empty() ? "" : "/") + s;
    return part;
}
