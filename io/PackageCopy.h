// CPackageCopy: a workbook's zip package copied into a temporary folder of its own (mode 0700) with some of
// its parts replaced or added; the other parts are copied as they are, still compressed. The copy goes with
// the object.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "io/PackageIndex.h"

class CPackageCopy {
public:
    CPackageCopy() = default;
    ~CPackageCopy();
    CPackageCopy(const CPackageCopy&) = delete;
    CPackageCopy& operator=(const CPackageCopy&) = delete;

    // Writes the copy of the open package zip (minizip's unzFile), whose parts index holds, with the parts
    // of changed (name: bytes) in place of theirs or added. False when it cannot be written (nothing is left).
    bool Write(void* zip, const CPackageIndex& index, const std::map<std::string, std::string>& changed);
    // The copy's path; empty before Write succeeded.
    const std::string& Path() const { return copy_; }
    // Removes the copy and its folder.
    void Remove();

private:
    std::string folder_, copy_;
};
