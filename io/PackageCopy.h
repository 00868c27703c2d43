// CPackageCopy: a workbook's zip package copied into a temporary folder of its own (mode 0700) with some of
// its parts replaced or added; the other parts are copied as they are, still compressed. The copy goes with
// the object. ReadPackagePart reads one part of an open package whole.
#pragma once
#include <map>
#include <string>
#include <vector>

class CPackageCopy {
public:
    CPackageCopy() = default;
    ~CPackageCopy();
    CPackageCopy(const CPackageCopy&) = delete;
    CPackageCopy& operator=(const CPackageCopy&) = delete;

    // Writes the copy of the open package zip (minizip's unzFile), whose parts are names, with the parts of
    // changed (name: bytes) in place of theirs or added. False when it cannot be written (nothing is left).
    bool Write(void* zip, const std::vector<std::string>& names, const std::map<std::string, std::string>& changed);
    // The copy's path; empty before Write succeeded.
    const std::string& Path() const { return copy_; }
    // Removes the copy and its folder.
    void Remove();

private:
    std::string folder_, copy_;
};

// Reads the part of that name of the open package zip whole; false when it cannot (a CRC that does not
// match included).
bool ReadPackagePart(void* zip, const std::string& name, std::string& out);
// The part names of the open package in their order.
std::vector<std::string> PackagePartNames(void* zip);
