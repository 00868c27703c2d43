// Well-formedness of a workbook's XML parts, streamed from the archive through libxml2's reader.
#include "io/workbooks/XmlPartCheck.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <minizip/unzip.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "io/PackageIndex.h"
#include "io/PackagePartName.h"

namespace {

struct ReaderFreer {
    void operator()(xmlTextReaderPtr r) const { xmlFreeTextReader(r); }
};
struct XmlFreer {
    void operator()(xmlChar* p) const { xmlFree(p); }
};

bool EndsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A relationship read from a relationships part: its type and the part its internal target names, both
// as resolved ("." and ".." taken away) and as joined to the source's folder letter for letter, since a
// reader may look a part up by either.
struct Relationship {
    std::string type, part, joined;
};

// Relationship types whose parts hold no markup the filter reads (pictures, sounds, embedded binaries,
// printer settings, and the legacy drawings of comments and controls, whose VML the spreadsheet programs
// write loosely): the filter reads none of them, and they are not judged as XML.
bool HoldsNoMarkup(const std::string& type) {
    static const char* const kBinary[] = {"/image", "/printerSettings", "/oleObject", "/package", "/vbaProject",
                                          "/vmlDrawing", "/vbaProjectSignature", "/audio", "/video", "/media",
                                          "/font", "/customProperty", "/attachedToolbars",
                                          "/activeXControlBinary", "/thumbnail", "/hdphoto"};
    for (const char* tail : kBinary)
        if (EndsWith(type, tail)) return true;
    return false;
}

int ReadPart(void* zip, char* buffer, int len) {
    const int n = unzReadCurrentFile(zip, buffer, static_cast<unsigned>(len));
    return n < 0 ? -1 : n;
}

// The first error libxml2 reports on the part, as "line N: message".
void KeepFirstError(void* arg, xmlErrorPtr error) {
    auto* detail = static_cast<std::string*>(arg);
    if (!detail->empty() || !error) return;
    std::string message = error->message ? error->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    *detail = "line " + std::to_string(error->line) + ": " + message;
}

// The attribute of the reader's current element; empty when it has none.
std::string Attribute(xmlTextReaderPtr reader, const char* name) {
    std::unique_ptr<xmlChar, XmlFreer> value(xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name)));
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

// Reads the archive's current part to its end; true when it is well-formed XML, else false with detail.
// With rels given, the internal relationships of the part (a relationships part of a source part in
// folder) are appended to it.
bool PartIsWellFormed(void* zip, const std::string& name, std::string& detail, std::vector<Relationship>* rels,
                      const std::string& folder) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        detail = "the part cannot be unpacked";
        return false;
    }
    // No network, no external DTD, no entity substitution: only the markup itself is judged. libxml2's
    // own bounds hold (no XML_PARSE_HUGE): nesting deeper than its limit is refused at once, rather than
    // growing the parser's stacks with every open element; the archive check bounds every part's size.
    std::unique_ptr<xmlTextReader, ReaderFreer> reader(xmlReaderForIO(
        ReadPart, nullptr, zip, name.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    bool ok = false;
    if (reader) {
        xmlTextReaderSetStructuredErrorHandler(reader.get(), KeepFirstError, &detail);
        int rc;
        while ((rc = xmlTextReaderRead(reader.get())) == 1) {
            if (!rels || xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) continue;
            const xmlChar* local = xmlTextReaderConstLocalName(reader.get());
            if (!local || std::string(reinterpret_cast<const char*>(local)) != "Relationship") continue;
            if (Attribute(reader.get(), "TargetMode") == "External") continue;
            const std::string target = Attribute(reader.get(), "Target");
            rels->push_back({Attribute(reader.get(), "Type"), ResolvePartTarget(folder, target),
                             !target.empty() && target[0] == '/' ? target.substr(1) : folder + target});
        }
        ok = rc == 0 && detail.empty();
    }
    // A part cut short in the archive (a bad checksum) is damaged too.
    if (unzCloseCurrentFile(zip) != UNZ_OK && ok) {
        ok = false;
        detail = "the part is damaged in the archive";
    }
    if (!ok && detail.empty()) detail = "not well-formed";
    return ok;
}

}  // namespace

bool FindMalformedXmlPart(const char* path, bool ods, std::string& part, std::string& detail) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    const CPackageFile package(path);
    void* const zip = package.Zip();
    if (!zip) return false;
    CPackageIndex index;
    if (!index.Build(zip)) return false;
    // Faults libxml2 reports outside a parser's context (a failed encoding conversion) go to this
    // thread's handler: kept in detail while the parts are read rather than printed, then restored.
    const xmlStructuredErrorFunc oldHandler = xmlStructuredError;
    void* const oldContext = xmlStructuredErrorContext;
    struct Restore {
        xmlStructuredErrorFunc handler;
        void* context;
        ~Restore() { xmlSetStructuredErrorFunc(context, handler); }
    } restore{oldHandler, oldContext};
    xmlSetStructuredErrorFunc(&detail, KeepFirstError);
    std::set<std::string> checked;
    std::vector<Relationship> rels;
    // True when the part of that name is there and not well-formed (part and detail then tell).
    const auto malformed = [&](const std::string& name, bool relationships) {
        if (!checked.insert(name).second || !index.Locate(zip, name)) return false;
        detail.clear();
        if (PartIsWellFormed(zip, name, detail, relationships ? &rels : nullptr, SourceFolderOfRels(name)))
            return false;
        part = name;
        return true;
    };
    if (ods) return malformed("content.xml", false) || malformed("styles.xml", false);
    // The relationships parts first, whose relationships lead to the parts the filter reads.
    for (const std::string& name : index.Names())
        if (EndsWith(name, ".rels") && malformed(name, true)) return true;
    for (const std::string& name : index.Names())
        if ((EndsWith(name, ".xml") || name == "[Content_Types].xml") && malformed(name, false)) return true;
    // A part is read by whatever name a relationship gives it (sheet1.bin, strings.dat ...).
    for (const Relationship& r : rels)
        if (!HoldsNoMarkup(r.type) && (malformed(r.part, false) || malformed(r.joined, false))) return true;
    return false;
}
