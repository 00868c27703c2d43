// Well-formedness of a workbook's XML parts, streamed from the archive through libxml2's reader.
#include "io/workbooks/XmlPartCheck.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <minizip/unzip.h>

#include <memory>
#include <mutex>
#include <string>

namespace {

struct ArchiveCloser {
    void operator()(void* z) const { unzClose(z); }
};
struct ReaderFreer {
    void operator()(xmlTextReaderPtr r) const { xmlFreeTextReader(r); }
};

bool EndsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The parts the filter parses: of an .xlsx every XML part and relations part (it follows the relations
// from part to part), of an .ods the content and the styles.
bool IsParsedPart(const std::string& name, bool ods) {
    if (ods) return name == "content.xml" || name == "styles.xml";
    return EndsWith(name, ".xml") || EndsWith(name, ".rels");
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

// Reads the archive's current part to its end; true when it is well-formed XML, else false with detail.
bool PartIsWellFormed(void* zip, const std::string& name, std::string& detail) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        detail = "the part cannot be unpacked";
        return false;
    }
    // No network, no external DTD, no entity substitution: only the markup itself is judged. Large
    // text nodes of big workbooks are allowed; the archive check bounds every part's size already.
    std::unique_ptr<xmlTextReader, ReaderFreer> reader(xmlReaderForIO(
        ReadPart, nullptr, zip, name.c_str(), nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE));
    bool ok = false;
    if (reader) {
        xmlTextReaderSetStructuredErrorHandler(reader.get(), KeepFirstError, &detail);
        int rc;
        while ((rc = xmlTextReaderRead(reader.get())) == 1) {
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
    std::unique_ptr<void, ArchiveCloser> zip(unzOpen64(path));
    if (!zip) return false;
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
    for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
        unz_file_info64 info;
        char name[512];
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        const std::string n(name);
        if (!IsParsedPart(n, ods)) continue;
        detail.clear();
        if (!PartIsWellFormed(zip.get(), n, detail)) {
            part = n;
            return true;
        }
    }
    return false;
}
