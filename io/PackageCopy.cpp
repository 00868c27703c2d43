// Copying a workbook's package with some parts changed.
#include "io/PackageCopy.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {
// Moves the part over still compressed: it is read raw and written raw, so nothing is inflated or
// deflated again.
bool CopyRaw(unzFile zip, const CPackageIndex& index, zipFile out, const std::string& name) {
    if (!index.Locate(zip, name)) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return false;
    zip_fileinfo zi = {};
    // Either size reaching 0xFFFFFFFF no longer fits the 32-bit header fields, so the entry then
    // needs the zip64 form.
    const int zip64 = info.uncompressed_size >= 0xFFFFFFFFull || info.compressed_size >= 0xFFFFFFFFull;
    bool ok = zipOpenNewFileInZip2_64(out, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, method, level, 1, zip64) == ZIP_OK;
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0) ok = false;
        if (got <= 0) break;
        ok = zipWriteInFileInZip(out, buffer.data(), static_cast<unsigned>(got)) == ZIP_OK;
    }
    unzCloseCurrentFile(zip);
    // The raw writer never sees the plain bytes, so their size and CRC are handed over from the
    // source entry.
    return zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK && ok;
}

bool WritePart(zipFile out, const std::string& name, const std::string& bytes) {
    zip_fileinfo zi = {};
    if (zipOpenNewFileInZip64(out, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1,
                              bytes.size() >= 0xFFFFFFFFull) != ZIP_OK)
        return false;
    bool ok = true;
    // The write call takes an unsigned length, hence steps of 16 MiB: 40 MiB goes out as 16, 16
    // and 8. An empty part skips the loop but still gets its entry.
    for (size_t at = 0; ok && at < bytes.size(); at += 1u << 24) {
        const size_t n = std::min<size_t>(bytes.size() - at, 1u << 24);
        ok = zipWriteInFileInZip(out, bytes.data() + at, static_cast<unsigned>(n)) == ZIP_OK;
    }
    return zipCloseFileInZip(out) == ZIP_OK && ok;
}

}  // namespace

CPackageCopy::~CPackageCopy() { Remove(); }

// The file goes first because rmdir only takes an empty folder. Clearing both names makes a
// repeated call harmless.
void CPackageCopy::Remove() {
    if (!copy_.empty()) ::unlink(copy_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
    copy_.clear();
    folder_.clear();
}

bool CPackageCopy::Write(void* zip, const CPackageIndex& index, const std::map<std::string, std::string>& changed) {
    Remove();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/talvenor-book-XXXXXX";
    if (!::mkdtemp(pattern.data())) return false;
    // Recorded before the zip is created, so that Remove can clean up after any later failure.
    folder_ = pattern;
    copy_ = folder_ + "/book.zip";
    zipFile out = zipOpen64(copy_.c_str(), APPEND_STATUS_CREATE);
    bool ok = out != nullptr;
    const std::vector<std::string>& names = index.Names();
    // Changed parts are left out here and appended afterwards, so they end up last in the copy.
    for (size_t i = 0; ok && i < names.size(); ++i)
        if (!changed.count(names[i])) ok = CopyRaw(zip, index, out, names[i]);
    for (auto it = changed.begin(); ok && it != changed.end(); ++it) ok = WritePart(out, it->first, it->second);
    // Closing writes the central directory, without which the copy cannot be opened, so its
    // failure counts too.
    if (out && zipClose(out, nullptr) != ZIP_OK) ok = false;
    if (!ok) Remove();
    return ok;
}
