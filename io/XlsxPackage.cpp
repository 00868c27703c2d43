// The .xlsx package examined and, where the filter would miss parts or cells, copied in the form it reads.
#include "io/XlsxPackage.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "io/PackageCopy.h"
#include "io/PackageIndex.h"
#include "io/PackagePartName.h"
#include "io/XmlTags.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"

namespace {

constexpr std::string_view kRelTypeBase = "/relationships/";
constexpr const char* kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr const char* kSharedStringsContent =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The target that names part relative to a source part in folder ("worksheets/sheet1.xml", "../media/a.png").
std::string RelativeTarget(const std::string& folder, const std::string& part) {
    size_t common = 0;
    for (size_t i = 0; i < folder.size() && i < part.size() && folder[i] == part[i]; ++i)
        if (folder[i] == '/') common = i + 1;
    std::string target;
    for (size_t i = common; i < folder.size(); ++i)
        if (folder[i] == '/') target += "../";
    return target + part.substr(common);
}

// Whether the part holds the mark of an inline string cell in either quotes, read in chunks.
bool HoldsInlineStrings(unzFile zip, const CPackageIndex& index, const std::string& name) {
    static const char kMark[] = "\"inlineStr\"";
    static const char kMark2[] = "'inlineStr'";
    const size_t markLength = sizeof kMark - 1;
    if (!index.Locate(zip, name) || unzOpenCurrentFile(zip) != UNZ_OK) return false;
    std::vector<char> buffer(65536 + markLength);
    size_t kept = 0;  // bytes carried over from the last chunk, so a mark across chunks is found
    bool found = false;
    for (;;) {
        const int got = unzReadCurrentFile(zip, buffer.data() + kept, static_cast<unsigned>(buffer.size() - kept));
        if (got <= 0) break;
        const size_t have = kept + static_cast<size_t>(got);
        const std::string_view chunk(buffer.data(), have);
        if (chunk.find(kMark) != std::string_view::npos || chunk.find(kMark2) != std::string_view::npos) {
            found = true;
            break;
        }
        kept = std::min(have, markLength - 1);
        std::memmove(buffer.data(), buffer.data() + have - kept, kept);
    }
    unzCloseCurrentFile(zip);
    return found;
}

struct Relationship {
    std::string id, type, part;  // the part resolved from the target
};

// The internal relationships of a relationships part, their targets resolved from folder.
std::vector<Relationship> ReadRelationships(const std::string& xml, const std::string& folder) {
    std::vector<Relationship> rels;
    size_t pos = 0;
    XmlTag tag;
    while (NextXmlTag(xml, pos, tag)) {
        if (tag.closing || tag.LocalName() != "Relationship") continue;
        if (XmlAttribute(xml, tag, "TargetMode") == "External") continue;
        rels.push_back({std::string(XmlAttribute(xml, tag, "Id")), std::string(XmlAttribute(xml, tag, "Type")),
                        ResolvePartTarget(folder, XmlAttribute(xml, tag, "Target"))});
    }
    return rels;
}

// The relationships part with every absolute internal target made relative to folder; false when none was.
bool RelativeTargets(std::string& xml, const std::string& folder) {
    std::string out;
    size_t copied = 0, pos = 0;
    XmlTag tag;
    while (NextXmlTag(xml, pos, tag)) {
        if (tag.closing || tag.LocalName() != "Relationship" || XmlAttribute(xml, tag, "TargetMode") == "External")
            continue;
        size_t b = 0, e = 0;
        if (!FindXmlAttribute(xml, tag, "Target", b, e) || b == e || xml[b] != '/') continue;
        out.append(xml, copied, b - copied);
        out += RelativeTarget(folder, ResolvePartTarget(folder, std::string_view(xml).substr(b, e - b)));
        copied = e;
    }
    if (copied == 0) return false;
    out.append(xml, copied, std::string::npos);
    xml.swap(out);
    return true;
}

// The root element's start tag; false when the text has none.
bool RootTag(const std::string& xml, XmlTag& root) {
    size_t pos = 0;
    while (NextXmlTag(xml, pos, root))
        if (!root.closing) return true;
    return false;
}

// The root element's prefix with its colon ("x:"), empty when it has none.
std::string RootPrefix(const std::string& xml) {
    XmlTag root;
    return RootTag(xml, root) ? std::string(root.Prefix()) : std::string();
}

// Adds text as the last content of the root element (opening one written empty); false without a root.
bool AppendToRoot(std::string& xml, const std::string& text) {
    XmlTag root;
    if (!RootTag(xml, root)) return false;
    if (root.empty) {
        const std::string close = ">" + text + "</" + std::string(root.name) + ">";
        xml.replace(root.end - 2, 2, close);
        return true;
    }
    const size_t at = xml.rfind("</");
    if (at == std::string::npos || at < root.end) return false;
    xml.insert(at, text);
    return true;
}

// The number of shared string items (top-level si elements) of a shared strings part.
size_t CountItems(const std::string& xml) {
    size_t count = 0, pos = 0;
    XmlTag tag;
    while (NextXmlTag(xml, pos, tag))
        if (!tag.closing && tag.LocalName() == "si") ++count;
    return count;
}

// The worksheet with each cell of an inline string (t="inlineStr") made a cell of a shared string: its text
// (the <t> texts of <is> outside phonetic runs, as written) appended to items as <si> elements of the prefix
// itemPrefix, the cell given the index from next on. False when the sheet has no such cell.
bool SharedInlineStrings(std::string& xml, size_t& next, const std::string& itemPrefix, std::string& items) {
    std::string out;
    size_t copied = 0, pos = 0;
    XmlTag tag;
    bool changed = false;
    while (NextXmlTag(xml, pos, tag)) {
        if (tag.closing || tag.empty || tag.LocalName() != "c") continue;
        size_t tb = 0, te = 0;
        if (!FindXmlAttribute(xml, tag, "t", tb, te) || std::string_view(xml).substr(tb, te - tb) != "inlineStr") continue;
        const std::string cellPrefix(tag.Prefix());
        // The cell's children up to its end: the <is> element and the texts in it.
        size_t isBegin = std::string::npos, isEnd = std::string::npos, cellEnd = std::string::npos;
        int phonetic = 0;
        std::string text;
        XmlTag inner;
        size_t scan = tag.end;
        while (NextXmlTag(xml, scan, inner)) {
            const std::string_view local = inner.LocalName();
            if (inner.closing && local == "c") {
                cellEnd = inner.begin;
                break;
            }
            if (local == "is") {
                if (!inner.closing) isBegin = inner.begin;
                if (inner.closing || inner.empty) isEnd = inner.end;
            } else if (local == "rPh") {
                if (!inner.empty) phonetic += inner.closing ? -1 : 1;
            } else if (local == "t" && !inner.closing && !inner.empty && phonetic == 0 && isBegin != std::string::npos &&
                       isEnd == std::string::npos) {
                XmlTag close;
                size_t after = inner.end;
                while (NextXmlTag(xml, after, close) && !(close.closing && close.LocalName() == "t")) {
                }
                text.append(xml, inner.end, close.begin - inner.end);
                scan = after;
            }
        }
        if (cellEnd == std::string::npos) break;  // the text ends inside the cell: the filter reports it
        // An empty text makes a cell without a value (the filter does not keep an empty shared string apart).
        std::string value;
        if (!text.empty()) {
            value = "<" + cellPrefix + "v>" + std::to_string(next++) + "</" + cellPrefix + "v>";
            items += "<" + itemPrefix + "si><" + itemPrefix + "t xml:space=\"preserve\">" + text + "</" + itemPrefix +
                     "t></" + itemPrefix + "si>";
        }
        out.append(xml, copied, tb - copied);
        out += text.empty() ? "n" : "s";
        if (isBegin != std::string::npos && isEnd != std::string::npos) {
            out.append(xml, te, isBegin - te);
            out += value;
            out.append(xml, isEnd, cellEnd - isEnd);
        } else {
            out.append(xml, te, cellEnd - te);
            out += value;
        }
        copied = cellEnd;
        pos = cellEnd;
        changed = true;
    }
    if (!changed) return false;
    out.append(xml, copied, std::string::npos);
    xml.swap(out);
    return true;
}

}  // namespace

bool CXlsxPackage::Prepare(const std::string& path, AnsiString& error) {
    copy_.Remove();
    path_ = path;
    activeTab_ = -1;
    const CPackageFile package(path);
    void* const zip = package.Zip();
    if (!zip) {
        error = "表計算のブック (zip 形式) ではないか、壊れています。";
        return false;
    }
    const auto cannotRead = [&error](const std::string& part) {
        error = CFormat("ブックの部分 %s を読めません。", Utf8ToCp932(part).c_str());
        return false;
    };
    // A relationship to a part that holds the workbook's cells which the package lacks: a damaged package.
    const auto missing = [&error](const std::string& part, const std::string& rels) {
        error = CFormat("ブックの部分 %s がありません (%s が指しています)。", Utf8ToCp932(part).c_str(),
                        Utf8ToCp932(rels).c_str());
        return false;
    };
    CPackageIndex index;
    if (!index.Build(zip)) {
        error = "zip の目次が壊れています。";
        return false;
    }
    const std::vector<std::string>& names = index.Names();
    std::map<std::string, std::string> changed;  // part name: its new bytes

    // Every relationships part: absolute targets made relative.
    std::string workbook = "xl/workbook.xml";
    std::string text;
    for (const std::string& name : names) {
        if (!EndsWith(name, ".rels")) continue;
        if (!ReadPackagePart(zip, index, name, text)) return cannotRead(name);
        const std::string folder = SourceFolderOfRels(name);
        if (name == "_rels/.rels")
            for (const Relationship& r : ReadRelationships(text, folder)) {
                if (!EndsWith(r.type, std::string(kRelTypeBase) + "officeDocument")) continue;
                if (!index.Has(r.part)) return missing(r.part, name);
                workbook = r.part;
            }
        if (RelativeTargets(text, folder)) changed[name] = text;
    }

    // The workbook's active tab.
    if (!ReadPackagePart(zip, index, workbook, text)) return cannotRead(workbook);
    {
        size_t pos = 0;
        XmlTag tag;
        while (NextXmlTag(text, pos, tag)) {
            if (tag.closing || tag.LocalName() != "workbookView") continue;
            const std::string_view tab = XmlAttribute(text, tag, "activeTab");
            if (!tab.empty() && tab.size() < 6 && tab.find_first_not_of("0123456789") == std::string_view::npos)
                activeTab_ = std::stoi(std::string(tab));
            break;
        }
    }

    // The worksheets and the shared strings, from the workbook's relationships.
    const std::string workbookRels = RelsPartOf(workbook);
    std::string relsText;
    if (index.Has(workbookRels) && !ReadPackagePart(zip, index, workbookRels, relsText)) return cannotRead(workbookRels);
    std::vector<std::string> sheets;
    std::string strings;
    // (text holds the workbook.) A sheet the workbook lists whose part is missing, or missing shared
    // strings, make the package damaged; a relationship to a sheet the workbook does not list is unused.
    const auto listed = [&text](const std::string& id) {
        return !id.empty() && (text.find("\"" + id + "\"") != std::string::npos || text.find("'" + id + "'") != std::string::npos);
    };
    std::vector<std::string> listedSheets;
    for (const Relationship& r : ReadRelationships(relsText, PartFolderOf(workbook))) {
        const bool sheet = EndsWith(r.type, std::string(kRelTypeBase) + "worksheet");
        const bool table = EndsWith(r.type, std::string(kRelTypeBase) + "sharedStrings");
        if (((sheet && listed(r.id)) || table) && !index.Has(r.part)) return missing(r.part, workbookRels);
        if (sheet && !index.Has(r.part)) continue;
        if (sheet) sheets.push_back(r.part);
        if (sheet && listed(r.id)) listedSheets.push_back(r.part);
        if (table) strings = r.part;
    }
    // Each sheet the workbook lists is a worksheet part of its own: the filter reads a part once, so two
    // sheets on one part would leave one of them empty, and the workbook, a relationships part or the
    // shared strings read as a sheet give no cells.
    {
        size_t pos = 0, count = 0;
        XmlTag tag;
        while (NextXmlTag(text, pos, tag))
            if (!tag.closing && tag.LocalName() == "sheet") ++count;
        if (count == 0) {
            error = CFormat("ブックにシートがありません (%s にシートの一覧がありません)。", Utf8ToCp932(workbook).c_str());
            return false;
        }
    }
    std::vector<std::string> seen;
    for (const std::string& part : listedSheets) {
        const char* why = nullptr;
        if (part == workbook || part == strings || EndsWith(part, ".rels")) why = "はシートの部分ではありません";
        else if (std::find(seen.begin(), seen.end(), part) != seen.end()) why = "を二つ以上のシートが指しています";
        if (why) {
            error = CFormat("ブックの部分 %s %s (%s が指しています)。", Utf8ToCp932(part).c_str(), why,
                            Utf8ToCp932(workbookRels).c_str());
            return false;
        }
        seen.push_back(part);
    }
    std::vector<std::string> inlineSheets;
    for (const std::string& sheet : sheets)
        if (HoldsInlineStrings(zip, index, sheet)) inlineSheets.push_back(sheet);

    if (!inlineSheets.empty()) {
        // The inline strings become items appended to the shared strings, which are made when there are none.
        std::string table;
        const bool newTable = strings.empty();
        if (newTable) {
            table = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"") +
                    kMainNamespace + "\"></sst>";
        } else if (!ReadPackagePart(zip, index, strings, table)) {
            return cannotRead(strings);
        }
        XmlTag root;
        if (!RootTag(table, root)) return cannotRead(strings);
        const std::string itemPrefix(root.Prefix());
        size_t next = CountItems(table);
        std::string items;
        for (const std::string& sheet : inlineSheets) {
            if (!ReadPackagePart(zip, index, sheet, text)) return cannotRead(sheet);
            if (SharedInlineStrings(text, next, itemPrefix, items)) changed[sheet] = text;
        }
        if (newTable) {
            const std::string folder = PartFolderOf(workbook);
            strings = folder + "sharedStrings.xml";
            for (int n = 2; index.Has(strings); ++n) strings = folder + "sharedStrings" + std::to_string(n) + ".xml";
            std::string rels = changed.count(workbookRels) ? changed[workbookRels] : relsText;
            std::string id = "rIdSharedStrings";
            while (rels.find("\"" + id + "\"") != std::string::npos) id += "x";
            if (!AppendToRoot(rels, "<" + RootPrefix(rels) + "Relationship Id=\"" + id + "\" Type=\"" +
                                                 kSharedStringsType + "\" Target=\"" +
                                                 RelativeTarget(folder, strings) + "\"/>"))
                return cannotRead(workbookRels);
            changed[workbookRels] = rels;
            std::string types;
            if (!ReadPackagePart(zip, index, "[Content_Types].xml", types)) return cannotRead("[Content_Types].xml");
            if (!AppendToRoot(types, "<" + RootPrefix(types) + "Override PartName=\"/" + strings +
                                                  "\" ContentType=\"" + kSharedStringsContent + "\"/>"))
                return cannotRead("[Content_Types].xml");
            changed["[Content_Types].xml"] = types;
        }
        if (!AppendToRoot(table, items)) return cannotRead(strings);
        changed[strings] = table;
    }
    if (changed.empty()) return true;

    if (!copy_.Write(zip, index, changed)) {
        error = "ブックの読み替えた写しを書けません。";
        return false;
    }
    return true;
}
