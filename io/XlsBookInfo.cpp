// The workbook stream of an .xls read from its compound file, and the records of it that tell the active tab,
// the worksheets and their boolean cells. Every offset and chain is checked against the file: a damaged file
// gives no answers rather than wrong ones.
#include "io/XlsBookInfo.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "io/SheetBook.h"
#include "rtl/CodePage.h"
#include "rtl/FileSystem.h"

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16; }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The compound file held whole, its sectors and the streams of its directory.
class CompoundFile {
public:
    bool Open(const std::string& path) {
        const int fd = OpenRegularPath(path.c_str());
        std::unique_ptr<std::FILE, FileCloser> f(fd < 0 ? nullptr : ::fdopen(fd, "rb"));
        if (fd >= 0 && !f) ::close(fd);
        if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
        const long size = std::ftell(f.get());
        if (size < 512 || static_cast<uint64_t>(size) > CSheetBook::kMaxTotalBytes) return false;
        std::rewind(f.get());
        bytes_.resize(static_cast<size_t>(size));
        if (std::fread(bytes_.data(), 1, bytes_.size(), f.get()) != bytes_.size()) return false;
        if (!CSheetBook::IsCompoundFile(reinterpret_cast<const unsigned char*>(bytes_.data()))) return false;
        const uint16_t shift = U16(bytes_, 0x1E), miniShift = U16(bytes_, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6) return false;
        sector_ = size_t(1) << shift;
        miniCutoff_ = U32(bytes_, 0x38);
        // The sectors of the allocation table: 109 in the header, the rest in a chain of its own. That chain
        // visits no sector twice and so holds no more sectors than the file: one that loops or outgrows the
        // file is damage.
        std::vector<uint32_t> tableSectors;
        for (size_t i = 0; i < 109; ++i) tableSectors.push_back(U32(bytes_, 0x4C + 4 * i));
        std::vector<bool> visited(bytes_.size() / sector_);
        uint32_t next = U32(bytes_, 0x44);
        for (uint32_t n = 0; next < kEndOfChain && n < U32(bytes_, 0x48); ++n) {
            if (!SectorFits(next) || visited[next]) return false;
            visited[next] = true;
            const size_t at = Offset(next);
            for (size_t i = 0; i + 1 < sector_ / 4; ++i) tableSectors.push_back(U32(bytes_, at + 4 * i));
            next = U32(bytes_, at + sector_ - 4);
        }
        // The table's own sectors are distinct sectors of the file: one named twice would make the table,
        // and every chain through it, grow past what the file holds.
        const uint32_t tableCount = U32(bytes_, 0x2C);
        if (tableCount > visited.size()) return false;
        std::vector<bool> inTable(visited.size());
        for (uint32_t i = 0; i < tableCount && i < tableSectors.size(); ++i) {
            if (!SectorFits(tableSectors[i]) || inTable[tableSectors[i]]) return false;
            inTable[tableSectors[i]] = true;
            const size_t at = Offset(tableSectors[i]);
            for (size_t k = 0; k < sector_ / 4; ++k) fat_.push_back(U32(bytes_, at + 4 * k));
        }
        std::string directory;
        if (!Chain(U32(bytes_, 0x30), fat_, directory)) return false;
        directory_ = directory;
        if (!Chain(U32(bytes_, 0x3C), fat_, directory)) return false;
        for (size_t i = 0; i + 4 <= directory.size(); i += 4) miniFat_.push_back(U32(directory, i));
        return directory_.size() >= 128;
    }

    // The stream of that name (ASCII, compared without case) in the directory.
    bool Stream(const char* wanted, std::string& out) {
        for (size_t at = 0; at + 128 <= directory_.size(); at += 128) {
            const uint16_t length = U16(directory_, at + 0x40);
            if (directory_[at + 0x42] != 2 || length < 2 || length > 64) continue;
            std::string name;
            for (size_t i = 0; i + 2 < length; i += 2) name += static_cast<char>(U16(directory_, at + i));
            bool same = name.size() == std::char_traits<char>::length(wanted);
            for (size_t i = 0; same && i < name.size(); ++i)
                same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(wanted[i]));
            if (!same) continue;
            const uint32_t start = U32(directory_, at + 0x74);
            const uint64_t size = sector_ == 512 ? U32(directory_, at + 0x78) : U32(directory_, at + 0x78) |
                                                                                   static_cast<uint64_t>(U32(directory_, at + 0x7C)) << 32;
            if (size > bytes_.size()) return false;
            if (size < miniCutoff_) {
                std::string mini;
                if (!Chain(U32(directory_, 0x74), fat_, mini)) return false;  // the root's: the mini stream
                if (!MiniChain(start, mini, out)) return false;
            } else if (!Chain(start, fat_, out)) {
                return false;
            }
            if (out.size() < size) return false;
            out.resize(static_cast<size_t>(size));
            return true;
        }
        return false;
    }

private:
    size_t Offset(uint32_t sector) const { return (static_cast<size_t>(sector) + 1) * sector_; }
    bool SectorFits(uint32_t sector) const { return Offset(sector) + sector_ <= bytes_.size(); }

    // The sectors of a chain joined; false for a chain that leaves the file, loops, or is longer than the
    // file has sectors.
    bool Chain(uint32_t sector, const std::vector<uint32_t>& table, std::string& out) const {
        out.clear();
        const size_t sectors = bytes_.size() / sector_;
        for (size_t steps = 0; sector != kEndOfChain; ++steps) {
            if (sector == kFreeSector || steps >= sectors || sector >= table.size() || !SectorFits(sector)) return false;
            out.append(bytes_, Offset(sector), sector_);
            sector = table[sector];
        }
        return true;
    }
    bool MiniChain(uint32_t sector, const std::string& mini, std::string& out) const {
        out.clear();
        for (size_t steps = 0; sector != kEndOfChain; ++steps) {
            const size_t at = static_cast<size_t>(sector) * 64;
            if (steps >= mini.size() / 64 || sector >= miniFat_.size() || at + 64 > mini.size()) return false;
            out.append(mini, at, 64);
            sector = miniFat_[sector];
        }
        return true;
    }

    std::string bytes_;
    size_t sector_ = 512;
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_, miniFat_;
    std::string directory_;
};

// The records of a BIFF substream from at: calls each(type, data offset, length) until the substream's EOF
// (substreams nested in it, such as a chart's, are stepped over). False when the stream ends, or a record
// runs past it, before that EOF.
template <typename Each>
bool Records(const std::string& s, size_t at, Each each) {
    int depth = 0;
    while (at + 4 <= s.size()) {
        const uint16_t type = U16(s, at), length = U16(s, at + 2);
        const size_t data = at + 4;
        if (data + length > s.size()) return false;
        if (type == 0x0809) ++depth;  // BOF
        if (depth == 1) each(type, data, length);
        if (type == 0x000A && --depth <= 0) return true;  // EOF
        at = data + length;
    }
    return false;
}

}  // namespace

bool CXlsBookInfo::Read(const std::string& path) {
    sheets_.clear();
    active_ = -1;
    CompoundFile file;
    std::string stream;
    if (!file.Open(path) || (!file.Stream("Workbook", stream) && !file.Stream("Book", stream))) return false;
    if (Parse(stream)) return true;
    sheets_.clear();
    active_ = -1;
    return false;
}

bool CXlsBookInfo::Parse(const std::string& s) {
    if (s.size() < 8 || U16(s, 0) != 0x0809) return false;
    const bool biff8 = U16(s, 4) == 0x0600;
    int tab = -1, tabs = 0;
    std::vector<size_t> starts;
    bool encrypted = false;
    const bool whole = Records(s, 0, [&](uint16_t type, size_t data, uint16_t length) {
        if (type == 0x002F) encrypted = true;  // FILEPASS: what follows is not readable as it is
        if (type == 0x003D && length >= 12 && tab < 0) tab = U16(s, data + 10);  // WINDOW1: itabCur
        if (type != 0x0085 || length < 8) return;                             // BOUNDSHEET
        const int index = tabs++;
        if (static_cast<unsigned char>(s[data + 5]) != 0) return;  // a chart, macro or module sheet
        Sheet sheet;
        const size_t count = static_cast<unsigned char>(s[data + 6]);
        if (biff8) {
            const bool wide = (s[data + 7] & 1) != 0;
            UnicodeString name;
            for (size_t i = 0; i < count && data + 8 + (wide ? 2 * i + 1 : i) < data + length; ++i)
                name += wide ? static_cast<char16_t>(U16(s, data + 8 + 2 * i)) : static_cast<char16_t>(static_cast<unsigned char>(s[data + 8 + i]));
            sheet.name = Utf16ToUtf8(name);
        }
        if (index == tab) active_ = static_cast<int>(sheets_.size());
        sheets_.push_back(sheet);
        starts.push_back(U32(s, data));
    });
    if (encrypted) {
        // Past FILEPASS the records are not readable as they are: the library tells of the password.
        sheets_.clear();
        active_ = -1;
        return true;
    }
    if (!whole || tabs == 0) return false;
    if (tab >= tabs) active_ = -1;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (starts[i] + 4 > s.size() || U16(s, starts[i]) != 0x0809) return false;
        std::vector<Boolean>& booleans = sheets_[i].booleans;
        std::vector<Cell>& errors = sheets_[i].errors;
        const bool sheetWhole = Records(s, starts[i], [&](uint16_t type, size_t data, uint16_t length) {
            if (type == 0x0205 && length >= 8) {  // BOOLERR: a boolean, or an error value
                if (s[data + 7] == 0) booleans.push_back({U16(s, data), U16(s, data + 2), s[data + 6] != 0});
                else errors.push_back({U16(s, data), U16(s, data + 2)});
            }
            // FORMULA whose saved result is a boolean or an error: the result's bytes 0x01 (0x02) .. 0xFFFF.
            if (type == 0x0006 && length >= 14 && U16(s, data + 12) == 0xFFFF) {
                if (s[data + 6] == 1) booleans.push_back({U16(s, data), U16(s, data + 2), s[data + 8] != 0});
                if (s[data + 6] == 2) errors.push_back({U16(s, data), U16(s, data + 2)});
            }
        });
        if (!sheetWhole) return false;
    }
    return true;
}
