// CPackageIndex: the parts of a zip package found by name through an index made in one pass over the
// archive's directory, so that locating any part costs no walk of the directory (a package of many
// thousand parts is read in seconds). Part names of any length are read whole: minizip leaves a name that
// fills the buffer without its terminator, so the buffer is made for the name's own length. Used by the
// program's package readers and by the workbook filter module alike (minizip only, no other library).
// CPackageFile opens a package with reads in blocks.
#pragma once
#include <minizip/unzip.h>

#include <string>
#include <unordered_map>
#include <vector>

// A zip package opened for minizip through reads of the file in blocks of its own: the directory's entries
// and the parts' headers are read from a block in hand rather than with a seek and a read of the system
// for each, so a directory of many thousand entries costs a few reads. Zip() is null when the file cannot
// be opened or is no zip archive.
class CPackageFile {
public:
    explicit CPackageFile(const std::string& path);
    ~CPackageFile();
    CPackageFile(const CPackageFile&) = delete;
    CPackageFile& operator=(const CPackageFile&) = delete;
    // minizip's unzFile of the package, owned by this object.
    void* Zip() const { return zip_; }

    // The reads of the file the package's streams made so far (each a system call).
    unsigned long long Reads() const { return source_.reads; }

    // The open file the streams read.
    struct Source {
        int fd = -1;
        unsigned long long size = 0;
        mutable unsigned long long reads = 0;
    };

private:
    Source source_;
    void* zip_ = nullptr;
};

class CPackageIndex {
public:
    // Reads the directory of the open archive zip (minizip's unzFile) once. False when the directory is
    // damaged; the index then holds the parts read before the damage.
    bool Build(void* zip);
    // The part names in the archive's order.
    const std::vector<std::string>& Names() const { return names_; }
    bool Has(const std::string& name) const { return positions_.count(name) != 0; }
    // Makes the part of that name the archive's current part (the first of that name); false when the
    // package has none.
    bool Locate(void* zip, const std::string& name) const;

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, unz64_file_pos> positions_;
};

// The information and the whole name of the archive's current part; false when the directory entry
// cannot be read.
bool CurrentPartInfo(void* zip, unz_file_info64& info, std::string& name);

// Reads the part of that name of the open package zip whole; false when it cannot (a CRC that does not
// match included).
bool ReadPackagePart(void* zip, const CPackageIndex& index, const std::string& name, std::string& out);
