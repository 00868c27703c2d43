// The index of a zip package's parts by name, and the reading of a part found through it.
#include "io/PackageIndex.h"

#include <algorithm>

bool CurrentPartInfo(void* zip, unz_file_info64& info, std::string& name) {
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // Room for the terminator that minizip writes only when the name is shorter than the buffer.
    std::string buffer(static_cast<size_t>(info.size_filename) + 1, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return false;
    buffer.resize(static_cast<size_t>(info.size_filename));
    name.swap(buffer);
    return true;
}

bool CPackageIndex::Build(void* zip) {
    names_.clear();
    positions_.clear();
    for (int rc = unzGoToFirstFile(zip); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        std::string name;
        unz64_file_pos position;
        if (rc != UNZ_OK || !CurrentPartInfo(zip, info, name) || unzGetFilePos64(zip, &position) != UNZ_OK) return false;
        positions_.emplace(name, position);
        names_.push_back(std::move(name));
    }
    return true;
}

bool CPackageIndex::Locate(void* zip, const std::string& name) const {
    const auto found = positions_.find(name);
    if (found == positions_.end()) return false;
    unz64_file_pos position = found->second;
    return unzGoToFilePos64(zip, &position) == UNZ_OK;
}

bool ReadPackagePart(void* zip, const CPackageIndex& index, const std::string& name, std::string& out) {
    out.clear();
    if (!index.Locate(zip, name)) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    out.resize(static_cast<size_t>(info.uncompressed_size));
    size_t have = 0;
    bool ok = true;
    while (have < out.size()) {
        const int got =
            unzReadCurrentFile(zip, out.data() + have, static_cast<unsigned>(std::min<size_t>(out.size() - have, 1u << 20)));
        if (got <= 0) {
            ok = false;
            break;
        }
        have += static_cast<size_t>(got);
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;  // a CRC that does not match
    return ok;
}
