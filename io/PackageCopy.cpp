// Copying a workbook's package with some parts changed.
#include "io/PackageCopy.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

namespace {
bool CopyRaw(unzFile zip, zipFile out, const std::string& name) {
    if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return false;
    zip_fileinfo zi = {};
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
    return zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK && ok;
}

bool WritePart(zipFile out, const std::string& name, const std::string& bytes) {
    zip_fileinfo zi = {};
    if (zipOpenNewFileInZip64(out, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1,
                              bytes.size() >= 0xFFFFFFFFull) != ZIP_OK)
        return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size(); at += 1u << 24) {
        const size_t n = std::min<size_t>(bytes.size() - at, 1u << 24);
        ok = zipWriteInFileInZip(out, bytes.data() + at, static_cast<unsigned>(n)) == ZIP_OK;
    }
    return zipCloseFileInZip(out) == ZIP_OK && ok;
}

}  // namespace

bool ReadPackagePart(void* zip, const std::string& name, std::string& out) {
    out.clear();
    if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    out.resize(static_cast<size_t>(info.uncompressed_size));
    size_t have = 0;
    bool ok = true;
    while (have < out.size()) {
        const int got = unzReadCurrentFile(zip, out.data() + have, static_cast<unsigned>(std::min<size_t>(out.size() - have, 1u << 20)));
        if (got <= 0) {
            ok = false;
            break;
        }
        have += static_cast<size_t>(got);
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;  // a CRC that does not match
    return ok;
}


std::vector<std::string> PackagePartNames(void* zip) {
    std::vector<std::string> names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512];
        if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        names.emplace_back(name);
    }
    return names;
}

CPackageCopy::~CPackageCopy() { Remove(); }

void CPackageCopy::Remove() {
    if (!copy_.empty()) ::unlink(copy_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
    copy_.clear();
    folder_.clear();
}

bool CPackageCopy::Write(void* zip, const std::vector<std::string>& names, const std::map<std::string, std::string>& changed) {
    Remove();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/talvenor-book-XXXXXX";
    if (!::mkdtemp(pattern.data())) return false;
    folder_ = pattern;
    copy_ = folder_ + "/book.zip";
    zipFile out = zipOpen64(copy_.c_str(), APPEND_STATUS_CREATE);
    bool ok = out != nullptr;
    for (size_t i = 0; ok && i < names.size(); ++i)
        if (!changed.count(names[i])) ok = CopyRaw(zip, out, names[i]);
    for (auto it = changed.begin(); ok && it != changed.end(); ++it) ok = WritePart(out, it->first, it->second);
    if (out && zipClose(out, nullptr) != ZIP_OK) ok = false;
    if (!ok) Remove();
    return ok;
}
